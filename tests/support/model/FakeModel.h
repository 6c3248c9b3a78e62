// A fakes kit of the document model's host seam: an in-memory document of
// frames with fakes of every helper, an iterator that honours the ten option
// flags and a factory that makes the model's page items over the frames.
// Every fake writes its calls to the document's call log ("doc.getNumPages",
// "item.move", ...) and answers its neutral value for an operation the log is
// told to fail.
#pragma once

#include "host/Database.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fakes {

// The calls made, in order, and the operations told to fail.
class CallLog {
public:
    // Records the call; true when it is to fail.
    bool call(const std::string& name);
    bool call(const char* name) { return active() && call(std::string(name)); }
    // Whether calls are to be looked at; off in benchmarks, where only the
    // model's own work should count.
    bool active() const { return fRecording || !fFail.empty(); }
    int count(const std::string& name) const;
    // The calls whose names start with the prefix, in order.
    std::vector<std::string> calls(const std::string& prefix = "") const;
    void clear() { fCalls.clear(); }

    std::vector<std::string> fCalls;
    std::set<std::string> fFail;
    bool fRecording = true;  // also what the model records of updates and layer actions
};

enum class Kind { kText, kGraphic, kGroup, kTable, kButton, kMultiState };

// One frame of the fake document.
struct FakeFrame {
    std::uint32_t fUID = 0;
    Kind fKind = Kind::kGraphic;
    std::int32_t fPage = 0;
    std::int32_t fSpread = 0;
    std::wstring fLayer;
    dtpBounds fBounds;
    dtpTOVAPageItemDataHolder fData;
    dtpPlacedPosition fPosition;  // the frame's place record
    bool fLocked = false;         // cannot be modified
    bool fPositionLocked = false; // cannot move
    bool fMaster = false;
    bool fHostRejects = false;  // fails the host filter (top-level items only)
    bool fDeleted = false;
    // Deleted after the walk: iterators still yield it, the factory makes nothing.
    bool fDeletedLater = false;
    bool fGone = false;  // the host reports it gone, though its bounds still read
    // A member of a group (its group's UID) or an inline or anchored item of
    // a text frame (the frame's UID).
    std::uint32_t fParent = 0;
    bool fAnchored = true;           // a table anchored in the frame's own text
    bool fOutsideFrameText = false;  // an inline item of the story outside the frame's text
    // Frames of one threaded story share a number; the story's text is the model's.
    std::int32_t fStory = 0;
    std::optional<dtpBounds> fSectionBounds;  // what the whole template section covers
    std::optional<double> fBottomAfterSplitMarker;
    bool fNoBounds = false;
    // An explicit identity instead of the document's database and the UID.
    std::optional<dtpPageItemIDData> fIdentity;
    std::wstring fButtonURL;  // what a button's URL behaviour holds
    // The update records the frame's content places (with its queries).
    std::function<void(dtpFrameUpdateDataManipulator&, dtpQueryHolder&)> fPlace;
};

// What an item's update, layer action or relink was given.
struct UpdateCall {
    std::uint32_t fUID;
    dtpUpdateOptions fOptions;
};
struct LayerActionCall {
    std::uint32_t fUID;
    dtpLayerVersionMap fLayers;
    bool fFirst;
    bool fTryTable;
    std::int32_t fMode;
    bool fRepeatArea;
};

// The fake document: frames, layers, stories and document data.
class FakeDocumentModel {
public:
    explicit FakeDocumentModel(const std::string& name = "fake document");
    FakeDocumentModel(const FakeDocumentModel&) = delete;
    FakeDocumentModel& operator=(const FakeDocumentModel&) = delete;

    // Adds a frame with the next UID (from 1) and answers it.
    FakeFrame& add(Kind kind, std::int32_t page = 0, const std::wstring& layer = L"Layer 1");
    // Frames of a threaded story, first to last; the story's text is set.
    std::vector<std::uint32_t> addStory(std::int32_t frames, const std::wstring& text = L"");
    FakeFrame* find(std::uint32_t uid);
    FakeFrame* find(const dtpPageItemIDData& identity);
    dtpPageItemIDData identity(std::uint32_t uid);
    dtpPageItemIDData identity(const FakeFrame& frame);
    // The UIDs of a story's frames in order.
    std::vector<std::uint32_t> storyFrames(std::int32_t story) const;

    std::deque<FakeFrame> fFrames;  // references stay valid as frames are added
    std::map<std::int32_t, std::wstring> fStories;
    std::set<std::wstring> fLockedLayers;
    std::set<std::wstring> fLayers;
    // The version each layer is mounted from, as its items report it.
    dtpLayerVersionMap fMountedLayers;
    dtpTOVADocDataHolder fDocData;
    std::int32_t fPages = 1;
    std::int32_t fSpreads = 1;
    // The bottom of each page's column data; 842 where none is given.
    std::map<std::int32_t, double> fPageBottoms;
    // Groups, buttons and multi-state objects are made as the model's own
    // kinds over the fake helpers instead of as FakePageItem.
    bool fModelKinds = false;
    // The show-state calls of buttons: (button UID, show).
    std::vector<std::pair<std::uint32_t, bool>> fShowStates;
    std::int32_t fDocDataStores = 0;
    std::vector<std::wstring> fSavedPaths;
    std::vector<bool> fSavedRelative;  // the second argument of each save

    CallLog fLog;
    std::vector<dtpPageItemIteratorOptions> fIteratorOptions;  // one per iterator made
    std::vector<UpdateCall> fUpdates;
    // Layer actions on items whose layer the map names.
    std::vector<LayerActionCall> fLayerActions;
    std::vector<std::uint32_t> fRelinked;
    // How an item compares one record with the server; none: changed.
    std::function<bool(dtpAttributeUpdateData&, const dtpFrameUpdateKey&, bool)> fCompare;

    host::IDataBase fDB;

private:
    std::uint32_t fNextUID = 1;
    std::map<std::int32_t, std::vector<std::uint32_t>> fStoryFrames;  // as added by addStory
};

class FakeDocumentHelper : public dtpDocumentHelper {
public:
    explicit FakeDocumentHelper(FakeDocumentModel& model) : fModel(model) {}

    std::unique_ptr<dtpDocumentHelper> clone() override;
    void close(bool deleteLocalCopy) override;
    bool getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) override;
    bool getColumnData(dtpPagePlaceData& data, std::int32_t pageIndex, bool withUsedSpace,
                       const dtpPageItemSet& leaveOut) override;
    bool getColumnDataAt(dtpPagePlaceData& data, double x, double y, bool withUsedSpace) override;
    bool getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace, const dtpPageItemSet& leaveOut,
                           bool& pageCreated) override;
    bool setColumns(std::int32_t pageIndex, const dtpPagePlaceData& data) override;
    bool getPageDimensions(double& top, double& left, double& right, double& bottom, std::int32_t pageIndex) override;
    bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                 std::int32_t spreadIndex) override;
    bool unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>& objects, bool skip,
                              dtpPlaceData& placeData) override;
    bool unplacePathPlacements(const ObjectPath& path) override;
    bool takeOverPlacement(dtpPlaceData& placeData) override;
    void markPlacedItemsDefault(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                const dtpLayerMap& layers) override;
    void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                           const dtpLayerMap& layers, double x, double y) override;
    const dtpTOVADocDataHolder& getTOVADocData() override;
    void setTOVADocData(const dtpTOVADocDataHolder& data) override;
    std::wstring getDocumentName() override;
    void saveDocument() override;
    bool saveDocumentAs(const std::wstring& path, bool relativeToDocumentFolder) override;
    dtpByteVector getDocumentData() override;
    std::int32_t getNumPages() override;
    std::int32_t getNumSpreads() override;
    std::int32_t getRelativePageNumber(std::int32_t pageNumber) override;
    std::wstring getPageNumberPrefix(std::int32_t pageIndex) override;
    std::int32_t getPageNumber(std::int32_t pageIndex) override;
    std::wstring getPageNumberStr(std::int32_t pageIndex) override;
    void recomposeDocument() override;
    dtpByteVector getPagePreview(std::int32_t pageIndex, bool itemsOnly, std::int32_t zoomPercent) override;
    bool moveItems(std::int32_t targetPageIndex, const dtpPageItemSet& items, double verticalOffset,
                   double horizontalOffset) override;
    double resizeToAllowPageBelowMargin() override;
    void setPageHeight(double height) override;
    void setVisibleLayers(const std::set<std::wstring>& layerNames) override;
    bool getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) override;
    double convertMillimetresToPoints(double millimetres) override;
    void convertDTPToMillimetres(double& value) override;
    bool getPageNCoordinates(std::int32_t pageNumber, double& x, double& y) override;
    std::int32_t getPageNumberAtLocation(double x, double y) override;
    void openLayoutWindow() override;
    std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID, double horizontalOffset) override;
    void tidyTags() override;
    void applyMasterPage(const std::wstring& masterName, std::int32_t pageIndex) override;
    std::wstring getMasterPageName(std::int32_t pageIndex) override;
    std::unique_ptr<dtpPageItemIterator> createPageItemIteratorForNthPage(const dtpPageItemIteratorOptions& options,
                                                                          std::int32_t pageIndex) override;
    std::int32_t getPageIndex(std::int32_t spreadNumber, bool flag, bool quiet) override;
    bool copyToDestination(std::int32_t destinationPageIndex, const dtpPageItemSet& sources,
                           dtpDocumentHelper& destination, const dtpLayerMapping& layerMapping,
                           dtpPageItemList& copies, double verticalOffset, double horizontalOffset) override;
    bool deletePages(std::int32_t firstPageIndex, std::int32_t endPageIndex, double* x, double* y,
                     std::int32_t sectionStart) override;
    dtpPageItemList collectMountedItems(const dtpTOVAObjectRef& object) override;
    dtpPageItemList collectMountedItemsForRef(const dtpPlaceData& placeData) override;
    dtpMountedItemMap collectMountedItemsPlaceData() override;
    void relinkDocument(const dtpRelinkMap& planMap, const dtpRelinkMap& sectionMap) override;
    bool open(const std::wstring& path, bool withoutWindow) override;
    void setSectionStart(std::int32_t startPageNumber) override;
    std::unique_ptr<dtpDocumentHelper> openCopy() override;
    std::vector<dtpTOVAObjectRef> getPlacedItems(std::int32_t pageNumber) override;
    bool canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer) override;
    std::vector<dtpNoteChange> noteChanges(std::int32_t pageIndex) override;
    void noteDeletes(std::int32_t pageNumber, const std::wstring& layerName) override;
    std::set<std::wstring> getLayers(bool visibleOnly) override;
    void notifyPlacement() override;
    bool isValid() override;
    bool pageItemExists(const dtpPageItemIDData& item) override;
    bool adoptOpenDocument(const std::wstring& path) override;
    void makeSinglePage(std::int32_t spreadNumber, bool keepKindZero, const dtpLayerMapping& layerMapping,
                        bool defaultDeleteData) override;
    bool insertPages(std::int32_t count, std::int32_t afterPageIndex) override;
    bool createLayer(const std::wstring& layerName) override;
    bool createMessageFrame() override;
    void markPage(std::int32_t pageNumber, const dtpPlaceData& placeData) override;
    void addPageMarkings(dtpPagePlanCounts& counts) override;
    void updatePlanMarking(std::int32_t pageIndex, const std::wstring& planName) override;
    bool unplaceElement(const std::wstring& placeElement, std::set<std::wstring>& versionIDs) override;
    void closeDocument(std::int32_t closeMode, bool deleteLocalCopy) override;
    bool appendDocument(std::int32_t spreadValue, const dtpPageItemIDData& sourceDocument) override;
    bool flattenDocument() override;

    FakeDocumentModel& fModel;
};

class FakePageItemHelper : public dtpPageItemHelper {
public:
    FakePageItemHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}

    bool isSameFrame(const dtpPageItemHelper* other) const override;
    bool isInItemBox(double x, double y) override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::wstring getLayerName() const override;
    bool getBounds(double& left, double& top, double& right, double& bottom) const override;
    const dtpTOVAPageItemDataHolder& getTOVAPageItemData() const override;
    void setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override;
    dtpVersionedRef* getVersionedRef() override;
    bool move(double dx, double dy) override;
    void destroy() override;
    bool itemExists() const override;
    double setBottom(double y) override;
    double setTop(double y) override;
    std::unique_ptr<dtpPageItemHelper> clone() const override;
    bool isGroupItem(bool directOnly) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    void updateSplitMarker() override;
    bool canModify() const override;
    bool canMove() const override;
    std::int32_t getPageIndex() const override;
    std::int32_t getSpreadNumber() const override;
    std::unique_ptr<dtpPageItem> duplicate() override;
    bool isRectangularBox() const override;
    dtpPlacedPosition getPlaceDataHolder() const override;
    bool setPlaceDataHolder(const dtpPlacedPosition& record) override;
    void setFillSwatch(const std::wstring& swatchName, double tintPercent) override;
    dtpBounds getLocation() const override;
    dtpPageItemIDData getFrameUIDRef() const override;

    FakeFrame* frame() const { return fModel.find(fUID); }
    bool call(const char* name) const {
        return fModel.fLog.active() && fModel.fLog.call(std::string("item.") + name);
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
    std::int32_t fDataStores = 0;
};

// The kinds' helpers: every operation is logged under "asset.", "assetNew.",
// "group.", "button.", "multiState.", "text.", "table." or "textNew." and
// answers a neutral value; what the text helper reads comes from the story.
std::unique_ptr<dtpPageItemAssetHelper> makeAssetHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemAssetNewHelper> makeAssetNewHelper(FakeDocumentModel& model);
std::unique_ptr<dtpPageItemGroupHelper> makeGroupHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemButtonHelper> makeButtonHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemMultiStateHelper> makeMultiStateHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemTextHelper> makeTextHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemTableHelper> makeTableHelper(FakeDocumentModel& model, std::uint32_t uid);
std::unique_ptr<dtpPageItemTextNewHelper> makeTextNewHelper(FakeDocumentModel& model);

// The page item the factory, the iterators and duplicate make over a frame.
std::unique_ptr<dtpPageItem> makePageItem(FakeDocumentModel& model, std::uint32_t uid);

// The model page item the factory makes over a frame: the base item with a
// fake page item helper and the kind's fake helper, recording what the
// document passes ask of it.
class FakePageItem : public dtpPageItem {
public:
    FakePageItem(FakeDocumentModel& model, std::uint32_t uid);

    bool getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                   bool checkExists) const override;
    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags) override;
    bool update(const dtpUpdateOptions& options) override;
    void addVersionQueries(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version) override;
    bool layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                     bool repeatArea) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool flag) override;
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                      const dtpFrameUpdateKey& key, bool cellsOnly) override;
    void getMountedLayerVersionData(dtpLayerVersionMap& layers) override;
    std::vector<dtpPageItemIDData> getPageItemDataList() override;
    void relinkDocument(const dtpRelinkMap& sectionMap, const dtpRelinkDetails& versions,
                        const dtpUpdateOptions& options) override;
    std::string getTypeName() const override;
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override;

    std::uint32_t uid() const { return fUID; }
    dtpBaseClass* typeHelper() const { return fTypeHelper.get(); }

    mutable bool fLastSection = false;
    mutable bool fLastExistence = false;

private:
    FakeDocumentModel& fModel;
    std::uint32_t fUID;
    std::unique_ptr<dtpBaseClass> fTypeHelper;
};

// Walks the frames of the model that the options choose (see FakeModel.cpp).
class FakeIterator : public dtpPageItemIterator {
public:
    // Top-level frames (page -1: every page), or a container's children.
    FakeIterator(FakeDocumentModel& model, const dtpPageItemIteratorOptions& options, std::int32_t page = -1,
                 std::uint32_t container = 0);
    bool next() override;
    std::unique_ptr<dtpPageItem> getPageItem() override;
    std::int32_t getPageIndex() const override;
    std::int32_t getTextIndex() const override { return 0; }

    // The UIDs the walk yields, in order.
    const std::vector<std::uint32_t>& order() const { return fOrder; }

private:
    void visit(const FakeFrame& frame);
    bool wanted(Kind kind) const;

    FakeDocumentModel& fModel;
    const dtpPageItemIteratorOptions& fOptions;
    std::vector<std::uint32_t> fOrder;
    std::size_t fNext = 0;
    std::map<std::uint32_t, std::vector<const FakeFrame*>> fChildren;
};

// Makes page items and iterators over one model; installed while it lives.
class FakeFactory : public dtpPageItemFactory {
public:
    explicit FakeFactory(FakeDocumentModel& model);
    ~FakeFactory() override;

    std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) override;
    std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                                   dtpDocument& document) override;
    std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(const dtpPageItemIteratorOptions& options,
                                                                      dtpPageItem& item) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                dtpPageItem& item) override;
    std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item) override;
    std::unique_ptr<dtpPageItem> createPageItemTextNew() override;
    std::unique_ptr<dtpPageItem> createPageItemAssetNew() override;
    // Over a fake story's text helper (FakeStory.h); none for other helpers.
    std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) override;

    FakeDocumentModel& fModel;

private:
    dtpPageItemFactory* fPrevious;
};

// A model, its factory and a document over it: what most tests need.
struct FakeDocumentKit {
    explicit FakeDocumentKit(const std::string& name = "fake document")
        : fModel(name), fFactory(fModel), fDocument(std::make_unique<FakeDocumentHelper>(fModel)) {}
    FakeDocumentModel fModel;
    FakeFactory fFactory;
    dtpDocument fDocument;
};

// Makes the page item of a frame before the kit's own kinds; a maker that
// answers none leaves the frame to them. Installing answers the one before.
using PageItemMaker = std::function<std::unique_ptr<dtpPageItem>(FakeDocumentModel&, std::uint32_t)>;
PageItemMaker installPageItemMaker(PageItemMaker maker);

}  // namespace fakes

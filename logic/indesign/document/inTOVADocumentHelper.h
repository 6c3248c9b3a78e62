// The host document helper over a document's root reference: pages,
// spreads, columns and the space used in them, page numbers, masters, page
// geometry, saving and the document's stored data. A missing host interface
// is reported under its name and answers the operation's neutral value;
// every change is a host command inside the caller's sequence. Operations of
// the document helpers still to come answer neutral values.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/model/dtpDocumentHelper.h"

namespace host {
class IPageList;
class ISpread;
struct XMLReference;
}
class AbstractPlaceTagVisitor;
class dtpPlacedPosition;
struct dtpAppliedVersion;

class inTOVADocumentHelper : public dtpDocumentHelper {
public:
    explicit inTOVADocumentHelper(const host::UIDRef& document);

    const host::UIDRef& getDocumentUIDRef() const { return fDocument; }
    host::IDataBase* getDataBase() const { return fDocument.GetDataBase(); }

    std::unique_ptr<dtpDocumentHelper> clone() override;
    std::int32_t getNumPages() override;
    std::int32_t getNumSpreads() override;
    // Number, location, margin area and columns, in pasteboard coordinates.
    bool getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) override;
    // The content layers' names; with the flag, the visible ones only.
    std::set<std::wstring> getLayers(bool visibleOnly) override;
    bool isValid() override;
    bool pageItemExists(const dtpPageItemIDData& item) override;
    bool createLayer(const std::wstring& layerName) override;
    bool createMessageFrame() override;
    std::wstring getDocumentName() override;

    void close(bool deleteLocalCopy) override;
    bool getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) override;
    bool getColumnData(dtpPagePlaceData& data, std::int32_t pageIndex, bool withUsedSpace, const dtpPageItemSet& leaveOut) override;
    bool getColumnDataAt(dtpPagePlaceData& data, double x, double y, bool withUsedSpace) override;
    bool getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace, const dtpPageItemSet& leaveOut, bool& pageCreated) override;
    bool setColumns(std::int32_t pageIndex, const dtpPagePlaceData& data) override;
    bool getPageDimensions(double& top, double& left, double& right, double& bottom, std::int32_t pageIndex) override;
    bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom, std::int32_t spreadIndex) override;
    bool unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>& objects, bool skip, dtpPlaceData& placeData) override;
    bool unplacePathPlacements(const ObjectPath& path) override;
    bool takeOverPlacement(dtpPlaceData& placeData) override;
    void markPlacedItemsDefault(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items, const dtpLayerMap& layers) override;
    void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items, const dtpLayerMap& layers, double x, double y) override;
    const dtpTOVADocDataHolder& getTOVADocData() override;
    void setTOVADocData(const dtpTOVADocDataHolder& data) override;
    void saveDocument() override;
    bool isModified() override;
    bool saveDocumentAs(const std::wstring& path, bool relativeToDocumentFolder) override;
    dtpByteVector getDocumentData() override;
    std::int32_t getRelativePageNumber(std::int32_t pageNumber) override;
    std::wstring getPageNumberPrefix(std::int32_t pageIndex) override;
    std::int32_t getPageNumber(std::int32_t pageIndex) override;
    std::wstring getPageNumberStr(std::int32_t pageIndex) override;
    void recomposeDocument() override;
    dtpByteVector getPagePreview(std::int32_t pageIndex, bool itemsOnly, std::int32_t zoomPercent) override;
    bool moveItems(std::int32_t targetPageIndex, const dtpPageItemSet& items, double verticalOffset, double horizontalOffset) override;
    double resizeToAllowPageBelowMargin() override;
    void setPageHeight(double height) override;
    void setVisibleLayers(const std::set<std::wstring>& layerNames) override;
    double convertMillimetresToPoints(double millimetres) override;
    void convertDTPToMillimetres(double& value) override;
    bool getPageNCoordinates(std::int32_t pageNumber, double& x, double& y) override;
    std::int32_t getPageNumberAtLocation(double x, double y) override;
    void openLayoutWindow() override;
    std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID, double horizontalOffset) override;
    void tidyTags() override;
    void applyMasterPage(const std::wstring& masterName, std::int32_t pageIndex) override;
    std::wstring getMasterPageName(std::int32_t pageIndex) override;
    std::unique_ptr<dtpPageItemIterator> createPageItemIteratorForNthPage( const dtpPageItemIteratorOptions& options, std::int32_t pageIndex) override;
    bool forEachItemBoundsOnPage(const dtpPageItemIteratorOptions& options, std::int32_t pageIndex,
                                 const std::function<void(double, double, double, double)>& visit) override;
    std::int32_t getPageIndex(std::int32_t spreadNumber, bool flag, bool quiet) override;
    bool copyToDestination(std::int32_t destinationPageIndex, const dtpPageItemSet& sources, dtpDocumentHelper& destination, const dtpLayerMapping& layerMapping, dtpPageItemList& copies, double verticalOffset, double horizontalOffset) override;
    bool deletePages(std::int32_t firstPageIndex, std::int32_t endPageIndex, double* x, double* y, std::int32_t sectionStart) override;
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
    void notifyPlacement() override;
    bool adoptOpenDocument(const std::wstring& path) override;
    void makeSinglePage(std::int32_t spreadNumber, bool keepKindZero, const dtpLayerMapping& layerMapping, bool defaultDeleteData) override;
    bool insertPages(std::int32_t count, std::int32_t afterPageIndex) override;
    void markPage(std::int32_t pageNumber, const dtpPlaceData& placeData) override;
    void addPageMarkings(dtpPagePlanCounts& counts) override;
    void updatePlanMarking(std::int32_t pageIndex, const std::wstring& planName) override;
    bool unplaceElement(const std::wstring& placeElement, std::set<std::wstring>& versionIDs) override;
    void closeDocument(std::int32_t closeMode, bool deleteLocalCopy) override;
    bool appendDocument(std::int32_t spreadValue, const dtpPageItemIDData& sourceDocument) override;
    bool flattenDocument() override;

    // Index of the page's spread in the spread list; 0 on any failure.
    std::int32_t getSpreadIndex(std::int32_t pageIndex);
    // Appends to each column of the record the vertical spans that the
    // page items of the page's spread take in it (overlapping items merge);
    // items of the exclusion list and items without page data take none.
    bool getUsedSpace(const host::UIDRef& page, dtpPagePlaceData& data, const dtpPageItemSet& leaveOut);
    // One page after the last page of the last spread, with its master;
    // refused beyond the host's page limit.
    bool createPage();
    // The spread that holds a page; the index becomes the page's index
    // within that spread. None beyond the last spread.
    host::InterfacePtr<host::ISpread> queryISpreadForPageIndex(std::int32_t& pageIndex);

    // Deletes the content layers the set does not name and shows those it
    // names.
    void setLayers(const std::set<std::wstring>& layerNames);
    // Renames, duplicates and deletes content layers so that the document's
    // layers are the mapping's destinations (never the last layer).
    void applyLayerMapping(const dtpLayerMapping& layerMapping);
    // A new layer in the list's document; kInvalidUID (alerted) on failure.
    static host::UID createLayer(const host::UIDRef& layerList, const std::wstring& layerName);
    // Keeps one spread: the numbered one (from 1), else the first.
    void makeSingleSpread(std::int32_t spreadNumber);

    // The document's tag of that name, made when missing; kInvalidUID when
    // it cannot be made, 0 without a tag list.
    static host::UID acquireTag(host::IDataBase* db, const std::wstring& tagName);
    // The first place element of an object; the tag kInvalidUID: "TOVAPLACE".
    host::XMLReference queryPlaceElement(const dtpTOVAObjectRef& object, host::UID tag);
    // The place element of one placement of a path's entry.
    host::XMLReference queryPlaceElement(const ObjectPath& path, std::size_t index, host::UID tag);
    // The place element of the record's placement, made when missing; an
    // existing one lends the record its offsets unless they are kept.
    host::XMLReference queryPlaceElement(host::UID tag, dtpPlacedPosition& wanted, bool keepOffsets);
    // Every place element the visitor accepts; false when the walk broke off.
    bool visitItems(AbstractPlaceTagVisitor& visitor);
    // Deletes a placement's frames and its place element; the frames'
    // version IDs are added to the set.
    bool unplaceElement(const host::XMLReference& placeElement, std::set<std::wstring>& versionIDs);
    // Writes or updates the placement's place element, hangs the items'
    // elements under it and brings their versions in line with their layers.
    void markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                         const dtpLayerMap& layers, dtpPlacedPosition record, bool keepOffsets);
    // Hangs the XML element of one placed item under the place element.
    void tagPageItem(host::UID tag, dtpPageItem* item, const host::XMLReference& placeElement,
                     std::int32_t& position);
    static void applyLayerVersion(dtpPageItem& item, const dtpAppliedVersion& version,
                                  const dtpWorkspaceID& ownWorkspace);
    // The frames on a page (each item reduced to its enclosing frame).
    std::set<host::UID> getItemsOnPage(std::int32_t pageIndex);
    // Deletes a TOVA element left without content; true when it went.
    bool tidyElement(const host::XMLReference& element);

private:
    // A page by index with its bounds in pasteboard coordinates: false for an
    // index outside the page list, and (reported) without the page list or
    // the geometry, which is reported under the caller's name for it.
    bool pageWithBox(std::int32_t pageIndex, host::UIDRef& page, host::PMRect& box, const char* geometryName);
    // Page box, page side and columns of one page into the record.
    bool fillColumns(const host::UIDRef& page, const host::PMRect& box, dtpPagePlaceData& data,
                     std::int32_t pageIndex);
    // Column fill of a page with used space when asked.
    bool fillPage(const host::UIDRef& page, const host::PMRect& box, dtpPagePlaceData& data,
                  std::int32_t pageIndex, bool withUsedSpace, const dtpPageItemSet& leaveOut);
    // The index of the page with that number, past the last page when the
    // number follows it; -1 when no page carries it.
    std::int32_t pageIndexOfNumber(host::IPageList& pages, std::int32_t pageNumber);
    // The content layers' names, all and the visible ones (either may be
    // null), in one read; true when every listed layer was read and none of
    // the content layers is hidden.
    bool readContentLayers(std::set<std::wstring>* all, std::set<std::wstring>* visible);

    host::UIDRef fDocument;
};

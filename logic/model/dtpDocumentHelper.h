// The host side of one document. The model reaches a host document only
// through these operations; a document without a helper answers neutral
// values and never calls here. Host bindings implement every operation;
// failures are answered by the result (false, empty, -1, none), never thrown.
//
// The operations stand in the order the model relies on: 72 of them. The
// host binding's description speaks of 75 without naming the other three;
// this list holds, and a host binding keeps any more to itself.
#pragma once

#include "logic/core/dtpBaseClass.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpPageInfo;
class dtpPageItemIterator;
class dtpPagePlaceData;
class dtpPlaceData;
class dtpTOVADocDataHolder;
class dtpTOVAObjectRef;
struct dtpPageItemIteratorOptions;
struct ObjectPath;

class dtpDocumentHelper : public dtpBaseClass {
public:
    ~dtpDocumentHelper() override;

    // A new helper on the same document, owned by the caller.
    virtual std::unique_ptr<dtpDocumentHelper> clone() = 0;
    virtual void close(bool deleteLocalCopy) = 0;
    virtual bool getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) = 0;
    virtual bool getColumnData(dtpPagePlaceData& data, std::int32_t pageIndex, bool withUsedSpace,
                               const dtpPageItemSet& leaveOut) = 0;
    // The page that holds the point, else the nearest.
    virtual bool getColumnDataAt(dtpPagePlaceData& data, double x, double y, bool withUsedSpace) = 0;
    // In: the current page; out: the next, added at the end when needed.
    virtual bool getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace, const dtpPageItemSet& leaveOut,
                                   bool& pageCreated) = 0;
    virtual bool setColumns(std::int32_t pageIndex, const dtpPagePlaceData& data) = 0;
    virtual bool getPageDimensions(double& top, double& left, double& right, double& bottom,
                                   std::int32_t pageIndex) = 0;
    virtual bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                         std::int32_t spreadIndex) = 0;
    // True when the place data has a current item afterwards.
    virtual bool unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>& objects, bool skip,
                                      dtpPlaceData& placeData) = 0;
    virtual bool unplacePathPlacements(const ObjectPath& path) = 0;
    virtual bool takeOverPlacement(dtpPlaceData& placeData) = 0;
    virtual void markPlacedItemsDefault(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                        const dtpLayerMap& layers) = 0;
    virtual void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                   const dtpLayerMap& layers, double x, double y) = 0;
    // Valid while the helper lives; an empty record when the host has none.
    virtual const dtpTOVADocDataHolder& getTOVADocData() = 0;
    virtual void setTOVADocData(const dtpTOVADocDataHolder& data) = 0;
    virtual std::wstring getDocumentName() = 0;
    virtual void saveDocument() = 0;
    virtual bool saveDocumentAs(const std::wstring& path, bool relativeToDocumentFolder) = 0;
    // The saved file; empty on failure.
    virtual dtpByteVector getDocumentData() = 0;
    virtual std::int32_t getNumPages() = 0;
    virtual std::int32_t getNumSpreads() = 0;
    virtual std::int32_t getRelativePageNumber(std::int32_t pageNumber) = 0;
    virtual std::wstring getPageNumberPrefix(std::int32_t pageIndex) = 0;
    virtual std::int32_t getPageNumber(std::int32_t pageIndex) = 0;
    virtual std::wstring getPageNumberStr(std::int32_t pageIndex) = 0;
    virtual void recomposeDocument() = 0;
    // A JPEG file, or empty.
    virtual dtpByteVector getPagePreview(std::int32_t pageIndex, bool itemsOnly, std::int32_t zoomPercent) = 0;
    virtual bool moveItems(std::int32_t targetPageIndex, const dtpPageItemSet& items, double verticalOffset,
                           double horizontalOffset) = 0;
    // The first page's height.
    virtual double resizeToAllowPageBelowMargin() = 0;
    virtual void setPageHeight(double height) = 0;
    virtual void setVisibleLayers(const std::set<std::wstring>& layerNames) = 0;
    virtual bool getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) = 0;
    virtual double convertMillimetresToPoints(double millimetres) = 0;
    virtual void convertDTPToMillimetres(double& value) = 0;
    // The top left of the page.
    virtual bool getPageNCoordinates(std::int32_t pageNumber, double& x, double& y) = 0;
    // -1 when no page is there.
    virtual std::int32_t getPageNumberAtLocation(double x, double y) = 0;
    virtual void openLayoutWindow() = 0;
    // One record per plan cell; an empty plan ID gives every plan.
    virtual std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID,
                                                            double horizontalOffset) = 0;
    virtual void tidyTags() = 0;
    virtual void applyMasterPage(const std::wstring& masterName, std::int32_t pageIndex) = 0;
    virtual std::wstring getMasterPageName(std::int32_t pageIndex) = 0;
    // The options record must outlive the iterator.
    virtual std::unique_ptr<dtpPageItemIterator> createPageItemIteratorForNthPage(
        const dtpPageItemIteratorOptions& options, std::int32_t pageIndex) = 0;
    virtual std::int32_t getPageIndex(std::int32_t spreadNumber, bool flag, bool quiet) = 0;
    // The copies are appended to the output, owned by the caller.
    virtual bool copyToDestination(std::int32_t destinationPageIndex, const dtpPageItemSet& sources,
                                   dtpDocumentHelper& destination, const dtpLayerMapping& layerMapping,
                                   dtpPageItemList& copies, double verticalOffset, double horizontalOffset) = 0;
    // endPageIndex is exclusive, -1 for the page count; sectionStart 0 or less: none.
    virtual bool deletePages(std::int32_t firstPageIndex, std::int32_t endPageIndex, double* x, double* y,
                             std::int32_t sectionStart) = 0;
    virtual dtpPageItemList collectMountedItems(const dtpTOVAObjectRef& object) = 0;
    virtual dtpPageItemList collectMountedItemsForRef(const dtpPlaceData& placeData) = 0;
    virtual dtpMountedItemMap collectMountedItemsPlaceData() = 0;
    // The first map is keyed by PL values, the second by S values.
    virtual void relinkDocument(const dtpRelinkMap& planMap, const dtpRelinkMap& sectionMap) = 0;
    virtual bool open(const std::wstring& path, bool withoutWindow) = 0;
    virtual void setSectionStart(std::int32_t startPageNumber) = 0;
    // A new helper on an opened copy, or none.
    virtual std::unique_ptr<dtpDocumentHelper> openCopy() = 0;
    virtual std::vector<dtpTOVAObjectRef> getPlacedItems(std::int32_t pageNumber) = 0;
    virtual bool canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer) = 0;
    virtual std::vector<dtpNoteChange> noteChanges(std::int32_t pageIndex) = 0;
    virtual void noteDeletes(std::int32_t pageNumber, const std::wstring& layerName) = 0;
    virtual std::set<std::wstring> getLayers(bool visibleOnly) = 0;
    virtual void notifyPlacement() = 0;
    // Whether the helper refers to a document.
    virtual bool isValid() = 0;
    // Whether the page item is still there (an undo may have removed it).
    virtual bool pageItemExists(const dtpPageItemIDData& item) = 0;
    virtual bool adoptOpenDocument(const std::wstring& path) = 0;
    virtual void makeSinglePage(std::int32_t spreadNumber, bool keepKindZero, const dtpLayerMapping& layerMapping,
                                bool defaultDeleteData) = 0;
    virtual bool insertPages(std::int32_t count, std::int32_t afterPageIndex) = 0;
    // True when a layer was created.
    virtual bool createLayer(const std::wstring& layerName) = 0;
    virtual bool createMessageFrame() = 0;
    virtual void markPage(std::int32_t pageNumber, const dtpPlaceData& placeData) = 0;
    virtual void addPageMarkings(dtpPagePlanCounts& counts) = 0;
    virtual void updatePlanMarking(std::int32_t pageIndex, const std::wstring& planName) = 0;
    virtual bool unplaceElement(const std::wstring& placeElement, std::set<std::wstring>& versionIDs) = 0;
    virtual void closeDocument(std::int32_t closeMode, bool deleteLocalCopy) = 0;
    virtual bool appendDocument(std::int32_t spreadValue, const dtpPageItemIDData& sourceDocument) = 0;
    virtual bool flattenDocument() = 0;
    // Whether the document has changes its file lacks; helpers that cannot
    // tell answer true, so a save writes the file first.
    virtual bool isModified() { return true; }
    // The bounds of every item the page's iterator with these options hands
    // out, in its order, as each page item gives them after its existence
    // check (getBounds(..., false, true)); items that fail it are left out.
    // False when the page cannot be walked. This default makes each page
    // item; a binding may answer without making them.
    virtual bool forEachItemBoundsOnPage(const dtpPageItemIteratorOptions& options, std::int32_t pageIndex,
                                         const std::function<void(double, double, double, double)>& visit);
};

#include "logic/indesign/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemIterator.h"

inTOVADocumentHelper::inTOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

bool inTOVADocumentHelper::isValid() {
    return fDocument.GetDataBase() && fDocument.GetDataBase()->Exists(fDocument.GetUID());
}

std::wstring inTOVADocumentHelper::getDocumentName() {
    host::InterfacePtr<host::IDocument> doc(fDocument, host::kDocumentIID);
    return doc ? doc->GetName().GetWString() : std::wstring();
}

// Not yet bound to the host: neutral answers.
bool inTOVADocumentHelper::getAllColumnData(dtpPagePlaceData&/*data*/, std::int32_t /*pageIndex*/) { return false; }
bool inTOVADocumentHelper::getColumnData(dtpPagePlaceData&/*data*/, std::int32_t /*pageIndex*/, bool /*withUsedSpace*/, const dtpPageItemSet&/*leaveOut*/) { return false; }
bool inTOVADocumentHelper::getColumnDataAt(dtpPagePlaceData&/*data*/, double /*x*/, double /*y*/, bool /*withUsedSpace*/) { return false; }
bool inTOVADocumentHelper::getNextColumnData(dtpPagePlaceData&/*data*/, bool /*withUsedSpace*/, const dtpPageItemSet&/*leaveOut*/, bool&/*pageCreated*/) { return false; }
bool inTOVADocumentHelper::setColumns(std::int32_t /*pageIndex*/, const dtpPagePlaceData&/*data*/) { return false; }
bool inTOVADocumentHelper::getPageDimensions(double&/*top*/, double&/*left*/, double&/*right*/, double&/*bottom*/, std::int32_t /*pageIndex*/) { return false; }
bool inTOVADocumentHelper::getPasteboardDimensions(double&/*top*/, double&/*left*/, double&/*right*/, double&/*bottom*/, std::int32_t /*spreadIndex*/) { return false; }
bool inTOVADocumentHelper::unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>&/*objects*/, bool /*skip*/, dtpPlaceData&/*placeData*/) { return false; }
bool inTOVADocumentHelper::unplacePathPlacements(const ObjectPath&/*path*/) { return false; }
bool inTOVADocumentHelper::takeOverPlacement(dtpPlaceData&/*placeData*/) { return false; }
void inTOVADocumentHelper::markPlacedItemsDefault(const dtpPlaceData&/*placeData*/, const std::vector<dtpPageItem*>&/*items*/, const dtpLayerMap&/*layers*/) {}
void inTOVADocumentHelper::markPlacedItemsAt(const dtpPlaceData&/*placeData*/, const std::vector<dtpPageItem*>&/*items*/, const dtpLayerMap&/*layers*/, double /*x*/, double /*y*/) {}
const dtpTOVADocDataHolder& inTOVADocumentHelper::getTOVADocData() {
    static const dtpTOVADocDataHolder empty;
    return empty;
}
void inTOVADocumentHelper::setTOVADocData(const dtpTOVADocDataHolder&/*data*/) {}
void inTOVADocumentHelper::saveDocument() {}
bool inTOVADocumentHelper::saveDocumentAs(const std::wstring&/*path*/, bool /*relativeToDocumentFolder*/) { return false; }
dtpByteVector inTOVADocumentHelper::getDocumentData() { return {}; }
std::int32_t inTOVADocumentHelper::getNumPages() { return 0; }
std::int32_t inTOVADocumentHelper::getNumSpreads() { return 0; }
std::int32_t inTOVADocumentHelper::getRelativePageNumber(std::int32_t /*pageNumber*/) { return 0; }
std::wstring inTOVADocumentHelper::getPageNumberPrefix(std::int32_t /*pageIndex*/) { return {}; }
std::int32_t inTOVADocumentHelper::getPageNumber(std::int32_t /*pageIndex*/) { return 0; }
std::wstring inTOVADocumentHelper::getPageNumberStr(std::int32_t /*pageIndex*/) { return {}; }
void inTOVADocumentHelper::recomposeDocument() {}
dtpByteVector inTOVADocumentHelper::getPagePreview(std::int32_t /*pageIndex*/, bool /*itemsOnly*/, std::int32_t /*zoomPercent*/) { return {}; }
bool inTOVADocumentHelper::moveItems(std::int32_t /*targetPageIndex*/, const dtpPageItemSet&/*items*/, double /*verticalOffset*/, double /*horizontalOffset*/) { return false; }
double inTOVADocumentHelper::resizeToAllowPageBelowMargin() { return 0.0; }
void inTOVADocumentHelper::setPageHeight(double /*height*/) {}
void inTOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>&/*layerNames*/) {}
bool inTOVADocumentHelper::getPageInfo(dtpPageInfo&/*info*/, std::int32_t /*pageIndex*/) { return false; }
double inTOVADocumentHelper::convertMillimetresToPoints(double /*millimetres*/) { return 0.0; }
void inTOVADocumentHelper::convertDTPToMillimetres(double&/*value*/) {}
bool inTOVADocumentHelper::getPageNCoordinates(std::int32_t /*pageNumber*/, double&/*x*/, double&/*y*/) { return false; }
std::int32_t inTOVADocumentHelper::getPageNumberAtLocation(double /*x*/, double /*y*/) { return 0; }
void inTOVADocumentHelper::openLayoutWindow() {}
std::vector<ObjectPath> inTOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&/*planID*/, double /*horizontalOffset*/) { return {}; }
void inTOVADocumentHelper::tidyTags() {}
void inTOVADocumentHelper::applyMasterPage(const std::wstring&/*masterName*/, std::int32_t /*pageIndex*/) {}
std::wstring inTOVADocumentHelper::getMasterPageName(std::int32_t /*pageIndex*/) { return {}; }
std::unique_ptr<dtpPageItemIterator> inTOVADocumentHelper::createPageItemIteratorForNthPage(const dtpPageItemIteratorOptions&/*options*/, std::int32_t /*pageIndex*/) { return nullptr; }
std::int32_t inTOVADocumentHelper::getPageIndex(std::int32_t /*spreadNumber*/, bool /*flag*/, bool /*quiet*/) { return 0; }
bool inTOVADocumentHelper::copyToDestination(std::int32_t /*destinationPageIndex*/, const dtpPageItemSet&/*sources*/, dtpDocumentHelper&/*destination*/, const dtpLayerMapping&/*layerMapping*/, dtpPageItemList&/*copies*/, double /*verticalOffset*/, double /*horizontalOffset*/) { return false; }
bool inTOVADocumentHelper::deletePages(std::int32_t /*firstPageIndex*/, std::int32_t /*endPageIndex*/, double*/*x*/, double*/*y*/, std::int32_t /*sectionStart*/) { return false; }
dtpPageItemList inTOVADocumentHelper::collectMountedItems(const dtpTOVAObjectRef&/*object*/) { return {}; }
dtpPageItemList inTOVADocumentHelper::collectMountedItemsForRef(const dtpPlaceData&/*placeData*/) { return {}; }
dtpMountedItemMap inTOVADocumentHelper::collectMountedItemsPlaceData() { return {}; }
void inTOVADocumentHelper::relinkDocument(const dtpRelinkMap&/*planMap*/, const dtpRelinkMap&/*sectionMap*/) {}
void inTOVADocumentHelper::setSectionStart(std::int32_t /*startPageNumber*/) {}
std::vector<dtpTOVAObjectRef> inTOVADocumentHelper::getPlacedItems(std::int32_t /*pageNumber*/) { return {}; }
bool inTOVADocumentHelper::canCreateOnLayer(const std::wstring&/*layerName*/, bool /*answerForMissingLayer*/) { return false; }
std::vector<dtpNoteChange> inTOVADocumentHelper::noteChanges(std::int32_t /*pageIndex*/) { return {}; }
void inTOVADocumentHelper::noteDeletes(std::int32_t /*pageNumber*/, const std::wstring&/*layerName*/) {}
std::set<std::wstring> inTOVADocumentHelper::getLayers(bool /*visibleOnly*/) { return {}; }
void inTOVADocumentHelper::notifyPlacement() {}
bool inTOVADocumentHelper::adoptOpenDocument(const std::wstring&/*path*/) { return false; }
void inTOVADocumentHelper::makeSinglePage(std::int32_t /*spreadNumber*/, bool /*keepKindZero*/, const dtpLayerMapping&/*layerMapping*/, bool /*defaultDeleteData*/) {}
bool inTOVADocumentHelper::insertPages(std::int32_t /*count*/, std::int32_t /*afterPageIndex*/) { return false; }
bool inTOVADocumentHelper::createLayer(const std::wstring&/*layerName*/) { return false; }
bool inTOVADocumentHelper::createMessageFrame() { return false; }
void inTOVADocumentHelper::markPage(std::int32_t /*pageNumber*/, const dtpPlaceData&/*placeData*/) {}
void inTOVADocumentHelper::addPageMarkings(dtpPagePlanCounts&/*counts*/) {}
void inTOVADocumentHelper::updatePlanMarking(std::int32_t /*pageIndex*/, const std::wstring&/*planName*/) {}
bool inTOVADocumentHelper::unplaceElement(const std::wstring&/*placeElement*/, std::set<std::wstring>&/*versionIDs*/) { return false; }
bool inTOVADocumentHelper::appendDocument(std::int32_t /*spreadValue*/, const dtpPageItemIDData&/*sourceDocument*/) { return false; }
bool inTOVADocumentHelper::flattenDocument() { return false; }

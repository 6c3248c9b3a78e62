#include "logic/indesign/inTOVADocumentHelper.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/inTOVAFileUtils.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemIterator.h"

namespace {

host::InterfacePtr<host::IDocument> hostDocument(const host::UIDRef& ref) {
    if (!ref.GetDataBase()) return {};
    return host::InterfacePtr<host::IDocument>(ref, host::kDocumentIID);
}

// A failed command is reported with the host's code and text; the code is
// cleared so later commands run.
bool processReporting(host::ICommand* cmd, const char* what) {
    const host::ErrorCode code = host::CmdUtils::ProcessCommand(cmd);
    if (code == host::kSuccess) return true;
    const std::wstring text = host::ErrorUtils::PMGetGlobalErrorString().GetWString();
    alertError(DTP_POS, "%s failed: %d %ls", what, static_cast<int>(code), text.c_str());
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    return false;
}

}  // namespace

host::UIDRef openDocumentFile(const host::IDFile& file, bool asCopy) {
    host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "openDocCmd");
        return host::UIDRef::gNull;
    }
    host::InterfacePtr<host::IOpenFileCmdData> data(cmd.get(), host::IOpenFileCmdData::kDefaultIID);
    if (!data) {
        logSoftwareAssert(DTP_POS, "openFileCmdData");
        return host::UIDRef::gNull;
    }
    host::OpenFileSpec spec;
    spec.file = file;
    spec.uiFlags = host::kSuppressUI;
    spec.asCopy = asCopy;
    data->Set(spec);
    if (!processReporting(cmd.get(), "Open document")) return host::UIDRef::gNull;
    const host::UIDList& items = cmd->GetItemList();
    return items.Length() == 1 ? items.GetRef(0) : host::UIDRef::gNull;
}

inTOVADocumentHelper::inTOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

inTOVADocumentHelper::~inTOVADocumentHelper() = default;

std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

void inTOVADocumentHelper::close(bool deleteLocalCopy) { closeDocument(1, deleteLocalCopy); }

void inTOVADocumentHelper::closeDocument(std::int32_t closeMode, bool deleteLocalCopy) {
    if (!fDocument.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "db");
        return;
    }
    std::wstring localCopy;
    if (deleteLocalCopy) {
        if (auto doc = hostDocument(fDocument); doc && !doc->GetFile().empty())
            localCopy = getPosixPath(doc->GetFile()).GetWString();
    }
    host::SDKLayoutHelper().CloseDocument(fDocument, false, 0, false, closeMode);
    // The file goes once the document no longer reads from it.
    if (!localCopy.empty()) deleteFile(localCopy);
}

bool inTOVADocumentHelper::open(const std::wstring& path, bool withoutWindow) {
    const host::UIDRef opened = openDocumentFile(
        host::FileUtils::PMStringToSysFile(
            host::PMString(dtpTOVAStringUtils::toUTF8(path), host::PMString::kDontTranslateDuringCall)),
        false);
    if (!opened.GetDataBase()) return false;
    fDocument = opened;
    if (!withoutWindow) host::SDKLayoutHelper().OpenLayoutWindow(fDocument);
    return true;
}

std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::openCopy() {
    auto doc = hostDocument(fDocument);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return nullptr;
    }
    if (doc->GetSavedState() != 1) {
        alertError(DTP_POS, "Document has never been saved - can't open copy");
        return nullptr;
    }
    const host::UIDRef copy = openDocumentFile(doc->GetFile(), true);
    if (!copy.GetDataBase()) return nullptr;
    return std::make_unique<inTOVADocumentHelper>(copy);
}

bool inTOVADocumentHelper::isValid() { return !(fDocument == host::UIDRef::gNull); }

std::wstring inTOVADocumentHelper::getDocumentName() {
    auto doc = hostDocument(fDocument);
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

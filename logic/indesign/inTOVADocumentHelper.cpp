#include "logic/indesign/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/inTOVALogicUtils.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemIterator.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"

#include <utility>

inTOVADocumentHelper::inTOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

bool inTOVADocumentHelper::isValid() {
    return fDocument.GetDataBase() && fDocument.GetDataBase()->Exists(fDocument.GetUID());
}

std::int32_t inTOVADocumentHelper::getNumPages() {
    host::InterfacePtr<host::IPageList> pages(fDocument);
    return pages ? pages->GetPageCount() : 0;
}

std::int32_t inTOVADocumentHelper::getNumSpreads() {
    host::InterfacePtr<host::ISpreadList> spreads(fDocument);
    return spreads ? spreads->GetCount() : 0;
}

bool inTOVADocumentHelper::getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages(fDocument);
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount())
        return false;
    const host::UIDRef page(fDocument.GetDataBase(), pages->GetNthPageUID(pageIndex));
    host::InterfacePtr<host::IGeometry> geometry(page);
    host::InterfacePtr<host::IMargins> margins(page);
    if (!geometry || !margins)
        return false;
    bool numbered = false;
    const std::int32_t number = pages->GetPageString(page.GetUID(), false).GetAsNumber(&numbered);
    info.fPageNumber = numbered ? number : pageIndex + 1;
    const host::PMRect inner = geometry->GetBoundingBox();
    const host::PMRect insets = margins->GetMargins();
    host::PMRect location = inner;
    host::PMRect marginArea{inner.left + insets.left, inner.top + insets.top, inner.right - insets.right,
                            inner.bottom - insets.bottom};
    host::Geometry::TransformInnerRectToPasteboard(page, location);
    host::Geometry::TransformInnerRectToPasteboard(page, marginArea);
    info.fLocation = dtpBounds(location.left, location.top, location.right, location.bottom);
    info.fMarginArea = dtpBounds(marginArea.left, marginArea.top, marginArea.right, marginArea.bottom);
    info.fColumns.clear();
    if (host::InterfacePtr<host::IColumns> columns(page); columns) {
        for (const auto& [left, right] : columns->GetColumns()) {
            host::PMRect column{left, inner.top + insets.top, right, inner.bottom - insets.bottom};
            host::Geometry::TransformInnerRectToPasteboard(page, column);
            info.fColumns.emplace_back(column.left, column.top, column.right, column.bottom);
        }
    }
    info.fFrames.clear();
    return true;
}

std::set<std::wstring> inTOVADocumentHelper::getLayers(bool visibleOnly) {
    std::set<std::wstring> names;
    host::InterfacePtr<host::ILayerList> layers(fDocument);
    if (!layers)
        return names;
    for (host::UID uid : layers->GetUIDs()) {
        host::InterfacePtr<host::IDocumentLayer> layer(fDocument.GetDataBase(), uid);
        if (layer && layer->IsContentLayer() && (!visibleOnly || layer->IsVisible()))
            names.insert(layer->GetName().GetWString());
    }
    return names;
}

bool inTOVADocumentHelper::createLayer(const std::wstring& layerName) {
    return getLayerUID(fDocument.GetDataBase(), fDocument.GetUID(), layerName, true).IsValid();
}

bool inTOVADocumentHelper::createMessageFrame() { return ::createMessageFrame(fDocument); }

std::wstring inTOVADocumentHelper::getDocumentName() {
    host::InterfacePtr<host::IDocument> document = queryDocument(fDocument.GetDataBase());
    return document ? document->GetName().GetWString() : std::wstring();
}

// Served by the document helpers still to come.
bool inTOVADocumentHelper::getAllColumnData(dtpPagePlaceData&, std::int32_t) { return false; }
bool inTOVADocumentHelper::getColumnData(dtpPagePlaceData&, std::int32_t, bool, const dtpPageItemSet&) { return false; }
bool inTOVADocumentHelper::getColumnDataAt(dtpPagePlaceData&, double, double, bool) { return false; }
bool inTOVADocumentHelper::getNextColumnData(dtpPagePlaceData&, bool, const dtpPageItemSet&, bool&) { return false; }
bool inTOVADocumentHelper::setColumns(std::int32_t, const dtpPagePlaceData&) { return false; }
bool inTOVADocumentHelper::getPageDimensions(double&, double&, double&, double&, std::int32_t) { return false; }
bool inTOVADocumentHelper::getPasteboardDimensions(double&, double&, double&, double&, std::int32_t) { return false; }
bool inTOVADocumentHelper::unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>&, bool, dtpPlaceData&) { return false; }
bool inTOVADocumentHelper::unplacePathPlacements(const ObjectPath&) { return false; }
bool inTOVADocumentHelper::takeOverPlacement(dtpPlaceData&) { return false; }
void inTOVADocumentHelper::markPlacedItemsDefault(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const dtpLayerMap&) {}
void inTOVADocumentHelper::markPlacedItemsAt(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const dtpLayerMap&, double, double) {}
const dtpTOVADocDataHolder& inTOVADocumentHelper::getTOVADocData() { static const dtpTOVADocDataHolder kNone; return kNone; }
void inTOVADocumentHelper::setTOVADocData(const dtpTOVADocDataHolder&) {}
void inTOVADocumentHelper::saveDocument() {}
bool inTOVADocumentHelper::saveDocumentAs(const std::wstring&, bool) { return false; }
dtpByteVector inTOVADocumentHelper::getDocumentData() { return {}; }
std::int32_t inTOVADocumentHelper::getRelativePageNumber(std::int32_t) { return 0; }
std::wstring inTOVADocumentHelper::getPageNumberPrefix(std::int32_t) { return {}; }
std::int32_t inTOVADocumentHelper::getPageNumber(std::int32_t) { return 0; }
std::wstring inTOVADocumentHelper::getPageNumberStr(std::int32_t) { return {}; }
void inTOVADocumentHelper::recomposeDocument() {}
dtpByteVector inTOVADocumentHelper::getPagePreview(std::int32_t, bool, std::int32_t) { return {}; }
bool inTOVADocumentHelper::moveItems(std::int32_t, const dtpPageItemSet&, double, double) { return false; }
double inTOVADocumentHelper::resizeToAllowPageBelowMargin() { return 0; }
void inTOVADocumentHelper::setPageHeight(double) {}
void inTOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>&) {}
double inTOVADocumentHelper::convertMillimetresToPoints(double) { return 0; }
void inTOVADocumentHelper::convertDTPToMillimetres(double&) {}
bool inTOVADocumentHelper::getPageNCoordinates(std::int32_t, double&, double&) { return false; }
std::int32_t inTOVADocumentHelper::getPageNumberAtLocation(double, double) { return 0; }
void inTOVADocumentHelper::openLayoutWindow() {}
std::vector<ObjectPath> inTOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&, double) { return {}; }
void inTOVADocumentHelper::tidyTags() {}
void inTOVADocumentHelper::applyMasterPage(const std::wstring&, std::int32_t) {}
std::wstring inTOVADocumentHelper::getMasterPageName(std::int32_t) { return {}; }
std::unique_ptr<dtpPageItemIterator> inTOVADocumentHelper::createPageItemIteratorForNthPage(const dtpPageItemIteratorOptions&, std::int32_t) { return nullptr; }
std::int32_t inTOVADocumentHelper::getPageIndex(std::int32_t, bool, bool) { return 0; }
bool inTOVADocumentHelper::copyToDestination(std::int32_t, const dtpPageItemSet&, dtpDocumentHelper&, const dtpLayerMapping&, dtpPageItemList&, double, double) { return false; }
bool inTOVADocumentHelper::deletePages(std::int32_t, std::int32_t, double*, double*, std::int32_t) { return false; }
dtpPageItemList inTOVADocumentHelper::collectMountedItems(const dtpTOVAObjectRef&) { return {}; }
dtpPageItemList inTOVADocumentHelper::collectMountedItemsForRef(const dtpPlaceData&) { return {}; }
dtpMountedItemMap inTOVADocumentHelper::collectMountedItemsPlaceData() { return {}; }
void inTOVADocumentHelper::relinkDocument(const dtpRelinkMap&, const dtpRelinkMap&) {}
void inTOVADocumentHelper::setSectionStart(std::int32_t) {}
std::vector<dtpTOVAObjectRef> inTOVADocumentHelper::getPlacedItems(std::int32_t) { return {}; }
bool inTOVADocumentHelper::canCreateOnLayer(const std::wstring&, bool) { return false; }
std::vector<dtpNoteChange> inTOVADocumentHelper::noteChanges(std::int32_t) { return {}; }
void inTOVADocumentHelper::noteDeletes(std::int32_t, const std::wstring&) {}
void inTOVADocumentHelper::notifyPlacement() {}
bool inTOVADocumentHelper::adoptOpenDocument(const std::wstring&) { return false; }
void inTOVADocumentHelper::makeSinglePage(std::int32_t, bool, const dtpLayerMapping&, bool) {}
bool inTOVADocumentHelper::insertPages(std::int32_t, std::int32_t) { return false; }
void inTOVADocumentHelper::markPage(std::int32_t, const dtpPlaceData&) {}
void inTOVADocumentHelper::addPageMarkings(dtpPagePlanCounts&) {}
void inTOVADocumentHelper::updatePlanMarking(std::int32_t, const std::wstring&) {}
bool inTOVADocumentHelper::unplaceElement(const std::wstring&, std::set<std::wstring>&) { return false; }
bool inTOVADocumentHelper::appendDocument(std::int32_t, const dtpPageItemIDData&) { return false; }
bool inTOVADocumentHelper::flattenDocument() { return false; }

/*
 * Gives the host-independent document model its access to one host document, named by the UIDRef
 * in fDocument. The methods hold no host objects between calls: each one queries the interfaces it
 * needs from that reference, so a document that has gone shows up as a null interface or a failed
 * check. Layer creation and the message frame are handed on to free functions that receive the
 * same reference.
 */
#include "logic/indesign/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/inTOVALogicUtils.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"

#include <utility>

inTOVADocumentHelper::inTOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

// The clone shares the document, not a copy of it: both helpers hold the same reference, and a
// change made through one is seen through the other.
std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

// The database pointer is tested before it is used, so a helper with a null reference is merely
// invalid. A reference whose UID is no longer in the database also counts as invalid.
bool inTOVADocumentHelper::isValid() {
    return fDocument.GetDataBase() && fDocument.GetDataBase()->Exists(fDocument.GetUID());
}

// The names come back in a sorted set, so two layers of the same name give one entry and the order
// is not the stacking order. The free createMessageFrame relies on this when it takes the first
// entry as its layer. Without a layer list the set is empty, which callers must expect before they
// read its first element.
std::set<std::wstring> inTOVADocumentHelper::getLayers(bool visibleOnly) {
    std::set<std::wstring> names;
    host::InterfacePtr<host::ILayerList> layers(fDocument);
    if (!layers)
        return names;
    // Layers that are not content layers are left out in either mode; hidden ones are left out
    // only when visibleOnly is set.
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

// The leading :: selects the free function; without it the name would resolve to this method.
bool inTOVADocumentHelper::createMessageFrame() { return ::createMessageFrame(fDocument); }

// Served by the document helpers still to come.
bool inTOVADocumentHelper::unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>&, bool, dtpPlaceData&) { return false; }
bool inTOVADocumentHelper::unplacePathPlacements(const ObjectPath&) { return false; }
bool inTOVADocumentHelper::takeOverPlacement(dtpPlaceData&) { return false; }
void inTOVADocumentHelper::markPlacedItemsDefault(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const dtpLayerMap&) {}
void inTOVADocumentHelper::markPlacedItemsAt(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const dtpLayerMap&, double, double) {}
dtpByteVector inTOVADocumentHelper::getDocumentData() { return {}; }
void inTOVADocumentHelper::recomposeDocument() {}
void inTOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>&) {}
void inTOVADocumentHelper::openLayoutWindow() {}
std::vector<ObjectPath> inTOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&, double) { return {}; }
void inTOVADocumentHelper::tidyTags() {}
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
void inTOVADocumentHelper::markPage(std::int32_t, const dtpPlaceData&) {}
void inTOVADocumentHelper::addPageMarkings(dtpPagePlanCounts&) {}
void inTOVADocumentHelper::updatePlanMarking(std::int32_t, const std::wstring&) {}
bool inTOVADocumentHelper::unplaceElement(const std::wstring&, std::set<std::wstring>&) { return false; }
bool inTOVADocumentHelper::appendDocument(std::int32_t, const dtpPageItemIDData&) { return false; }
bool inTOVADocumentHelper::flattenDocument() { return false; }

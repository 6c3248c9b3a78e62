// What the place handlers ask of a variant: the version mapping that sends
// template layers onto the variant's layers, which template items a layout
// pickup takes, and the price template frames that replace a price
// location frame.
#include "logic/placement/dtpVariantFlatPlanHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

namespace {

const char* const kVariantMappingCategory = "dtpVariantPlanHandler";
// Joins a variant label and a layer name, as in "Summer - Text". The mapping methods build names
// with it and tailOf splits on it, so both must use the same string.
const std::wstring kSeparator = L" - ";

// The part from the last separator on, separator included; empty without one.
std::wstring tailOf(const std::wstring& layer) {
    // The last separator counts, so a label may itself contain one: "Summer - FR - Text" gives " -
    // Text", while "Text" gives an empty string.
    const std::size_t at = layer.rfind(kSeparator);
    return at == std::wstring::npos ? std::wstring() : layer.substr(at);
}

// A layer of another variant goes to the own label with its tail; a plain
// layer to the own label, the separator and its name.
std::wstring relabel(const std::wstring& layer, const std::wstring& ownLabel) {
    // With the own label "Summer", both "Base - Text" and plain "Text" become "Summer - Text". The
    // tail already starts with the separator, so it is added only in the plain case.
    const std::wstring tail = tailOf(layer);
    return tail.empty() ? ownLabel + kSeparator + layer : ownLabel + tail;
}

// Keeps the layer's name and ties it to the detail's version, context and workspace, which must
// therefore be set before the call.
void mapOntoItself(dtpVersionDetail& detail, const std::wstring& layer) {
    detail.fMappings[layer] = dtpVersionDetail::Mapping(layer, detail.fVersionID, detail.fContextID,
                                                        detail.fWorkspaceID);
}

// Layer mappings can be added only to a single detail that has none yet. With no detail, several,
// or one already mapped, the warning is logged and the callers return the list as they received
// it.
bool usable(const std::vector<dtpVersionDetail>& details) {
    if (details.size() == 1 && details.front().fMappings.empty())
        return true;
    logMessage(DTP_POS, kLogWarning, "Variant mount layer mapping overridden\n");
    return false;
}

}  // namespace

// With asIs the label is the complete target name, so callers pass one layer at a time; otherwise
// it is a prefix, and "Summer - " with layer "Text" gives "Summer - Text". An existing mapping for
// the same layer is overwritten. The added entries are also returned on their own, which
// adaptPriceLayers relies on.
std::map<std::wstring, dtpVersionDetail::Mapping> dtpVariantFlatPlanHandler::addLayerMappings(
    dtpVersionDetail& detail, const std::set<std::wstring>& layers, const std::wstring& label, bool asIs) {
    std::map<std::wstring, dtpVersionDetail::Mapping> added;
    for (const std::wstring& layer : layers) {
        const dtpVersionDetail::Mapping mapping(asIs ? label : label + layer, detail.fVersionID, detail.fContextID,
                                                detail.fWorkspaceID);
        added[layer] = mapping;
        detail.fMappings[layer] = mapping;
    }
    return added;
}

// The mount layers listed for the own variant win over the document's layers, which are read only
// when that list is empty or the variant is unknown. Without a document or helper the result is
// empty, and callers then add no mappings.
std::set<std::wstring> dtpVariantFlatPlanHandler::variantLayers(dtpDocument* document) const {
    const auto own = fVariants.find(fVariantKey);
    if (own != fVariants.end() && !own->second.fMountLayers.empty())
        return {own->second.fMountLayers.begin(), own->second.fMountLayers.end()};
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    return helper ? helper->getLayers(false) : std::set<std::wstring>();
}

std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getVersionMapping(dtpPlaceData& placeData,
                                                                           dtpDocument* templateDoc) {
    // A pickup page in the plan takes precedence over the mount type, so this test has to come
    // first.
    if (fPagePlan && !fPagePlan->fPickupPage.isEmpty())
        return getPagePickupVersionMapping(placeData, templateDoc);
    if (placeData.fMountType == 3)
        return getPickupVersionMapping(placeData, templateDoc);
    // The mapping is built on the first call and kept as long as it is not empty. Later calls
    // return it unchanged, even with other versions in placeData or another template document.
    if (fVersionDetails.empty()) {
        fVersionDetails = dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
        if (usable(fVersionDetails))
            addLayerMappings(fVersionDetails.front(), variantLayers(templateDoc), getVariantLabel() + kSeparator,
                             false);
    }
    return fVersionDetails;
}

// Looks for a mounted layer that carries the version itself. False means nothing was added, so the
// caller can go on to its next fallback; true means the layer was found, whether or not price
// layers were found too.
bool dtpVariantFlatPlanHandler::mapVersionLayers(const dtpLayerVersionMap& layerData, const std::wstring& versionID) {
    if (fPickupVersionDetailList.empty())
        return false;
    const auto layer = std::find_if(layerData.begin(), layerData.end(),
                                    [&](const auto& entry) { return entry.second.fVersionID == versionID; });
    if (layer == layerData.end())
        return false;
    // An empty prefix maps the layer onto its own name, since it already belongs to the wanted
    // version.
    addLayerMappings(fPickupVersionDetailList.front(), {layer->first}, std::wstring(), false);
    if (!fPagePlan)
        return true;
    // The version's price variants are picked up along with it, provided their layers are mounted
    // too.
    for (const dtpPlanVariant& variant : fPagePlan->fPlanVariants) {
        if (variant.fVersionObjectID != versionID)
            continue;
        for (const dtpPlanVariant& price : variant.fPriceVariants)
            for (const auto& [name, entry] : layerData) {
                if (entry.fVersionID != price.fVersionObjectID)
                    continue;
                // Each price layer gets a detail of its own, because a detail stands for one
                // version. It is copied from the first for the context and workspace, and the
                // mappings are cleared so that the price version does not claim the variant's
                // layers. Being a copy, it is unaffected when push_back moves the list's elements.
                dtpVersionDetail extra = fPickupVersionDetailList.front();
                extra.fVersionID = price.fVersionObjectID;
                extra.fMappings.clear();
                mapOntoItself(extra, name);
                fPickupVersionDetailList.push_back(extra);
            }
    }
    return true;
}

// Finds layers by name when no version matches. An empty label searches for the own label. With
// own label "Summer" and label "Base", "Base - Text" is mapped to "Summer - Text"; a search for
// the own label leaves "Summer - Text" as it is. Returns false, with nothing added, if no layer
// name fits.
bool dtpVariantFlatPlanHandler::mapLabelledLayers(const dtpLayerVersionMap& layerData, const std::wstring& ownLabel,
                                                  const std::wstring& label) {
    if (fPickupVersionDetailList.empty())
        return false;
    const std::wstring& prefix = label.empty() ? ownLabel : label;
    bool mapped = false;
    for (const auto& [layer, entry] : layerData) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (layer.rfind(prefix, 0) != 0)
            continue;
        addLayerMappings(fPickupVersionDetailList.front(), {layer}, relabel(layer, ownLabel), true);
        mapped = true;
    }
    return mapped;
}

// The last fallback of a page pickup: the layers are treated as plain template layers and put
// behind the own label.
void dtpVariantFlatPlanHandler::mapMountLayers(dtpDocument* templateDoc, const std::wstring& ownLabel) {
    if (!fPickupVersionDetailList.empty())
        addLayerMappings(fPickupVersionDetailList.front(), variantLayers(templateDoc), ownLabel + kSeparator, false);
}

void dtpVariantFlatPlanHandler::traceLayoutMapping() const {
    // Checked first so that the text is not put together when nobody will read it.
    if (!dtpLog::getInstance().isLevelEnabled(kLogDebug, kVariantMappingCategory))
        return;
    std::wstring text;
    for (const dtpVersionDetail& detail : fPickupVersionDetailList)
        text += detail.toString();
    logMessageInCategory(DTP_POS, kLogDebug, kVariantMappingCategory, "layout mapping is %ls\n", text.c_str());
}

std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPagePickupVersionMapping(dtpPlaceData& placeData,
                                                                                     dtpDocument* templateDoc) {
    // Built once and then reused, like fVersionDetails. includeItemInLayoutPickup and
    // buildLayoutPickupTables read this list, so a pickup mapping must have been requested before
    // they are used.
    if (fPickupVersionDetailList.empty()) {
        fPickupVersionDetailList = dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
        if (usable(fPickupVersionDetailList)) {
            const dtpLayerVersionMap layerData =
                templateDoc ? templateDoc->getMountedLayerVersionData() : dtpLayerVersionMap();
            const std::wstring ownLabel = getVariantLabel();
            const auto base = fVariants.find(fBaseVariantKey);
            // If the base variant is unknown the label stays empty and mapLabelledLayers searches
            // for the own label again. That search has already failed by then, so the mount layers
            // are used.
            const std::wstring baseLabel = base == fVariants.end() ? std::wstring() : formatVariantLabel(base->second);
            for (const std::wstring& version : placeData.fVersionIDs) {
                // The base variant's layers may stand in only for this handler's own variant, not
                // for other versions being placed.
                const bool ownOfBase = !fBaseVariantKey.empty() && version == fVariantKey;
                // The order matters, because each call adds its mappings as it succeeds and the
                // first success ends the chain: layers of the version, layers with the own label,
                // layers of the base version, layers with the base label. A failed call adds
                // nothing, so no partial mapping is left behind.
                if (mapVersionLayers(layerData, version) || mapLabelledLayers(layerData, ownLabel, std::wstring()) ||
                    (ownOfBase && mapVersionLayers(layerData, fBaseVariantKey)) ||
                    (ownOfBase && mapLabelledLayers(layerData, ownLabel, baseLabel)))
                    continue;
                mapMountLayers(templateDoc, ownLabel);
            }
        }
    }
    traceLayoutMapping();
    return fPickupVersionDetailList;
}

// Unlike a page pickup, this falls back on the placed object: if no layer carries the version, an
// item with the same object is sought in the template, and the layers of that item's version are
// mapped onto the variant's names.
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPickupVersionMapping(dtpPlaceData& placeData,
                                                                                 dtpDocument* templateDoc) {
    if (fPickupVersionDetailList.empty()) {
        fPickupVersionDetailList = dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
        if (usable(fPickupVersionDetailList) && templateDoc) {
            const dtpLayerVersionMap layerData = templateDoc->getMountedLayerVersionData();
            const std::wstring ownLabel = getVariantLabel();
            // A current item index past the end gives an empty reference, which skips the search
            // below.
            const dtpTOVAObjectRef object = placeData.fCurrentItem < placeData.fPlaceItems.size()
                                                ? placeData.getCurrentPlaceItem().fObject
                                                : dtpTOVAObjectRef();
            static const dtpPageItemIteratorOptions options(true, true, true, true, true, false, true, false, false,
                                                            false);
            for (const std::wstring& version : placeData.fVersionIDs) {
                // Without an object there is nothing to compare items with, so a version that has
                // no layer stays unmapped.
                if (mapVersionLayers(layerData, version) || object.isEmpty())
                    continue;
                std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(options, *templateDoc);
                while (iterator && iterator->next()) {
                    std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
                    if (!item) {
                        logMessage(DTP_POS, kLogError, "Problem with obtaining page item from iterator");
                        continue;
                    }
                    if (!(item->getPlaceData().fObject == object))
                        continue;
                    const auto entry = layerData.find(item->getLayerName());
                    const dtpVersionDetail& first = fPickupVersionDetailList.front();
                    // The item's layer must be a mounted one from the same context and workspace
                    // as the mapping. Otherwise the search continues, as the object may occur
                    // again on another layer.
                    if (entry == layerData.end() || entry->second.fContextID != first.fContextID ||
                        entry->second.fWorkspaceID != first.fWorkspaceID)
                        continue;
                    // The item only identifies the version; all layers of that version are taken.
                    // If it sits on "Base - Text" and "Base - Image" has the same version, both
                    // are mapped, to "Summer - Text" and "Summer - Image".
                    for (const auto& [layer, other] : layerData)
                        if (other.fVersionID == entry->second.fVersionID)
                            addLayerMappings(fPickupVersionDetailList.front(), {layer}, relabel(layer, ownLabel),
                                             true);
                    // The first suitable item decides; a further one could bring in the layers of
                    // a second version.
                    break;
                }
            }
        }
    }
    traceLayoutMapping();
    return fPickupVersionDetailList;
}

bool dtpVariantFlatPlanHandler::includeItemInLayoutPickup(dtpPageItem* item) {
    // An empty list means that no pickup mapping was built before, so the item is refused and the
    // error logged.
    if (fPickupVersionDetailList.empty()) {
        logMessage(DTP_POS, kLogError, "Invalid fPickupVersionDetailList size %d\n", 0);
        return false;
    }
    const std::wstring layer = item ? item->getLayerName() : std::wstring();
    for (const dtpVersionDetail& detail : fPickupVersionDetailList)
        if (detail.fMappings.count(layer))
            return true;
    return false;
}

void dtpVariantFlatPlanHandler::buildLayoutPickupTables(
    std::set<std::wstring>& pickupLayers, dtpLayerMapping& layerMappings,
    std::map<std::wstring, dtpVersionDetail>& layerVersions,
    std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) {
    for (const dtpVersionDetail& detail : fPickupVersionDetailList)
        for (const auto& [layer, mapping] : detail.fMappings) {
            pickupLayers.insert(layer);
            // The sets cover the whole detail list, so they are built once, at the first mapping.
            // A table the caller has already filled is kept.
            if (layerMappings.empty())
                layerMappings = buildVersionMappingSets(fPickupVersionDetailList, {});
            dtpVersionDetail owner;
            owner.fVersionID = mapping.fOwnerVersionID;
            owner.fContextID = mapping.fOwnerContextID;
            owner.fWorkspaceID = mapping.fOwnerWorkspaceID;
            // If several details map the same layer, the last one sets the owner here, while
            // layerVersionIDs collects the versions of them all.
            layerVersions[layer] = owner;
            layerVersionIDs[layer].insert(detail.fVersionID);
        }
}

// Copies the variant's text items that carry a variant info tag onto the price variant's layers.
// For template layer "Text", own label "Summer" and price label "Club", items on "Summer - Text"
// are copied to "Club - Text". The mappings are those addLayerMappings returned for one price
// version.
void dtpVariantFlatPlanHandler::adaptPriceLayers(dtpModularPlaceHandler& handler,
                                                 const std::map<std::wstring, dtpVersionDetail::Mapping>& mappings) {
    dtpDocument* destination = handler.fDestDoc;
    dtpDocumentHelper* helper = destination ? destination->getDocumentHelper() : nullptr;
    if (!helper)
        return;
    const auto page = static_cast<std::int32_t>(handler.fPagePlaceData.fPageIndex);
    const std::wstring ownLabel = getVariantLabel();
    const dtpDocument::LayerVersionUsage notes = destination->getNotes(page);
    std::set<std::wstring> layers = helper->getLayers(false);
    static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false, false);
    const dtpAttribID variantInfo = dtpAttribID::pseudoVariantInfoAttribID();
    for (const auto& [layer, mapping] : mappings) {
        const std::wstring& priceLayer = mapping.fDocumentLayer;
        const auto noted = notes.find(priceLayer);
        // A price layer that already has an entry in the page's notes is left alone. The notes
        // were read before the loop, so copies made in it do not affect this test.
        if (noted != notes.end() && !noted->second.empty())
            continue;
        if (!layers.count(priceLayer) && helper->createLayer(priceLayer))
            layers.insert(priceLayer);
        const std::wstring infoLayer = ownLabel + kSeparator + layer;
        // Owns the matching items. The source set below holds plain pointers into it, so it has to
        // live until the copy is done.
        dtpPageItemList kept;
        std::unique_ptr<dtpPageItemIterator> iterator = helper->createPageItemIteratorForNthPage(options, page);
        while (iterator && iterator->next()) {
            std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
            dtpPageItemTextHelper* text = item ? item->getPageItemTextHelper() : nullptr;
            if (!text || item->getLayerName() != infoLayer)
                continue;
            std::unique_ptr<dtpTOVATextIterator> tags = createTextIterator(*text);
            bool info = false;
            // Reading stops at the first variant info tag; one is enough to select the item.
            while (!info && tags && tags->next() != dtpTOVATextIterator::kNothing)
                info = dtpAttribID(*tags).compareAttribID(variantInfo) == 0;
            if (info)
                kept.push_back(std::move(item));
        }
        if (kept.empty())
            continue;
        dtpPageItemSet sources;
        for (const auto& item : kept)
            sources.insert(item.get());
        dtpPageItemList copies;
        // Source and destination are the same document, so only the layer changes: the map sends
        // the info layer to the price layer.
        helper->copyToDestination(page, sources, *helper, {{infoLayer, {priceLayer}}}, copies, 0.0, 0.0);
        std::vector<dtpPageItem*> copied;
        for (const auto& copy : copies)
            copied.push_back(copy.get());
        markPlacedItems(destination, copied);
        dtpLayerVersionMap versions;
        // The copies come from the variant's layer, so they are given the version that owns the
        // price mapping.
        versions[priceLayer].fVersionID = mapping.fOwnerVersionID;
        for (dtpPageItem* copy : copied)
            copy->layerAction(versions, true, false, 0, false);
    }
}

// Replaces the first price location frame among the copied items with the price template's frames,
// one set for all price variants of the own variant. Without a source document, a page plan or
// such a frame, the items stay unchanged.
void dtpVariantFlatPlanHandler::adaptCopiedItems(dtpModularPlaceHandler& handler, dtpPageItemList& items) {
    if (!fSourceDocument || !fPagePlan)
        return;
    constexpr std::int32_t kPriceLocation = 12;
    auto location = std::find_if(items.begin(), items.end(), [](const std::unique_ptr<dtpPageItem>& item) {
        return item && item->getTOVAPageItemData().fFrameType == kPriceLocation;
    });
    if (location == items.end())
        return;
    // The bounds have to be read before the frame is destroyed, because its top left corner
    // becomes the place position of the price frames.
    double left = 0, top = 0, right = 0, bottom = 0;
    (*location)->getBounds(left, top, right, bottom, false, true);
    (*location)->destroy();
    // Erased before anything is appended, so the caller's list does not keep the destroyed frame,
    // even if no price frames follow.
    items.erase(location);

    for (const dtpPlanVariant& variant : fPagePlan->fPlanVariants) {
        if (variant.fVersionObjectID != fVariantKey)
            continue;
        std::vector<std::wstring> keys;
        std::map<std::wstring, dtpPlanVariant> prices;
        // The keys are for the version request; the map finds the price variant again by version
        // ID, so the order of the returned details does not matter.
        for (const dtpPlanVariant& price : variant.fPriceVariants) {
            keys.push_back(price.fVersionObjectID);
            prices[price.fVersionObjectID] = price;
        }
        std::vector<dtpVersionDetail> details = dtpVersionInterface::instance().getMapping(keys);
        for (dtpVersionDetail& detail : details) {
            // A detail that arrives with mappings gets no price layers here, but it stays in the
            // list passed on to the copy below.
            if (!detail.fMappings.empty()) {
                logMessage(DTP_POS, kLogError, "Price variant %ls has layer mapping\n", detail.fVersionID.c_str());
                continue;
            }
            const auto price = prices.find(detail.fVersionID);
            const std::wstring label = formatVariantLabel(price == prices.end() ? dtpPlanVariant() : price->second);
            // Fills the detail's mappings, so it has to run before copyTemplateFramesToDestination
            // receives the details. Template layer "Text" goes to "Club - Text" for a price
            // variant labelled "Club".
            adaptPriceLayers(handler,
                             addLayerMappings(detail, variantLayers(fSourceDocument.get()), label + kSeparator, false));
        }
        dtpPlaceData placeData;
        placeData.setPlacePosition(left, top);
        dtpModularPlaceHandler priceHandler(fSourceDocument.get(), handler.fDestDoc, &placeData);
        dtpPageItemList copies;
        bool mismatch = false;
        priceHandler.copyTemplateFramesToDestination(copies, details, mismatch, true);
        // The location frame is already gone at this point, so the user is told when the price
        // template yields nothing to put in its place.
        if (copies.empty())
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoPriceTemplateDataMountedKey", false);
        std::vector<dtpPageItem*> copied;
        for (const auto& copy : copies)
            copied.push_back(copy.get());
        if (handler.fDestDoc)
            handler.fDestDoc->markPlacedItems(placeData, copied, details);
        // Ownership passes to the caller's list last. The plain pointers in copied stay valid,
        // since moving a unique_ptr does not move the item.
        for (auto& copy : copies)
            items.push_back(std::move(copy));
    }
}

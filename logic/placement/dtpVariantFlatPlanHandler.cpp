// Plan variants: labels and layer names, which cells a variant mounts itself,
// the copies of the base (or a sibling) variant's items onto the variant's
// layers, their removal, and the cell actions.
#include "logic/placement/dtpVariantFlatPlanHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>

namespace {


// Text, graphic and table items inside groups, all layers.
const dtpPageItemIteratorOptions kSourceWalk(true, true, false, true, true, false, true, false, false, false);
// Text, graphic and group items as they stand on the pages, visible layers only.
const dtpPageItemIteratorOptions kVisibleWalk(true, true, true, false, false, true, true, false, false, false);
// The same on every layer.
const dtpPageItemIteratorOptions kAllWalk(true, true, true, false, false, false, true, false, false, false);

bool lists(const std::vector<std::wstring>& list, const std::wstring& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Joins the parts of a label and also a label to a layer name. copyContent looks such names up
// among the layers a document already has, so a different text here would make it create new
// layers beside the old ones.
std::wstring separator() { return L" - "; }

// The layer version map applied to an item and, for a text, its inline items.
void applyLayerVersions(dtpPageItem& item, const dtpLayerVersionMap& layers) {
    item.layerAction(layers, true, false, 0, false);
    // Only a text can hold inline items, so other kinds are done after their own call.
    if (!item.getPageItemTextHelper())
        return;
    static const dtpPageItemIteratorOptions inlineItems;
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(inlineItems, item);
    while (children && children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            child->layerAction(layers, true, false, 0, false);
}

}  // namespace

dtpVariantFlatPlanHandler::dtpVariantFlatPlanHandler(const dtpObjectDetail* plan, const std::wstring& variantKey)
    : fPlan(plan), fPagePlan(plan ? &plan->fPagePlan : nullptr), fVariantKey(variantKey) {
    // From here on the handler hears the logic events and is the one adaptor of the process, even
    // when there is no plan. It keeps pointers into the plan, which therefore has to outlive it.
    observe(&dtpTOVALogicEvent::instance());
    dtpPlaceHandler::setPlaceAdaptor(this);
    if (!fPagePlan)
        return;
    // The context of the own variant is looked up in a pass of its own, because the default
    // variant may stand before it in the list. A key the plan does not know leaves the context
    // empty.
    dtpContextID own;
    for (const dtpPlanVariant& variant : fPagePlan->fPlanVariants)
        if (variant.fVersionObjectID == fVariantKey) {
            own = variant.fContextID;
            break;
        }
    for (const dtpPlanVariant& variant : fPagePlan->fPlanVariants) {
        // The base is the default variant of the same context. With A (default, context 1), B
        // (context 1) and C (default, context 2), the key B gets A as its base. A default variant
        // is its own base, which collectSourceLayers later turns into "no source".
        if (variant.fIsDefault && variant.fContextID == own)
            fBaseVariantKey = variant.fVersionObjectID;
        fVariants[variant.fVersionObjectID] = variant;
    }
}

dtpVariantFlatPlanHandler::~dtpVariantFlatPlanHandler() {
    // A handler made later may have taken the slot, and its registration must survive the end of
    // this one.
    if (dtpPlaceHandler::getPlaceAdaptor() == this)
        dtpPlaceHandler::setPlaceAdaptor(nullptr);
    fSourceDocument.reset();
    stopObserving(&dtpTOVALogicEvent::instance());
}

dtpObjectDetail dtpVariantFlatPlanHandler::variantPlan() const {
    // The plan is copied and its version list cut down to this one variant, so that
    // dtpFlatPlanHandler works for the variant alone while the caller's plan stays as it was.
    // Without a plan the copy starts from an empty detail.
    dtpObjectDetail copy = fPlan ? *fPlan : dtpObjectDetail();
    copy.fPagePlan.fVersionObjectIDs = {fVariantKey};
    return copy;
}

std::unique_ptr<dtpDocumentHelper> dtpVariantFlatPlanHandler::createDocFromPlan() {
    if (!fPlan)
        return nullptr;
    return dtpFlatPlanHandler::createDocFromPlan(variantPlan(), fPlan->fContextID, fPlan->fWorkspaceID, L".indd");
}

// Labels and layer names.

std::wstring dtpVariantFlatPlanHandler::formatVariantLabel(const dtpPlanVariant& variant) {
    // With T for the translated default word and C for the context name, a variant X is labelled
    // "X", "X (T)", "X (C)" or "X (T - C)". Layers are found by this text, so the label has to
    // come out the same on each run for existing layers to be matched.
    std::wstring label = variant.fName;
    const bool context = !variant.fContextID.isEmpty();
    if (!variant.fIsDefault && !context)
        return label;
    label += L" (";
    if (variant.fIsDefault)
        label += dtpPlatformServices::current().getTranslatedString("0xa7a00kTOVADefaultVariantKey");
    if (variant.fIsDefault && context)
        label += separator();
    if (context)
        label += dtpDBInterface::instance().getContextName(variant.fContextID);
    return label + L")";
}

std::wstring dtpVariantFlatPlanHandler::getVariantLabel() const {
    // A key that is not in the plan gives an empty label, which copyContent takes as a reason to
    // copy nothing.
    const auto found = fVariants.find(fVariantKey);
    return found == fVariants.end() ? std::wstring() : formatVariantLabel(found->second);
}

std::wstring dtpVariantFlatPlanHandler::getVariantLayerName(const std::wstring& layerName,
                                                            const std::wstring& baseLabel,
                                                            const std::wstring& variantLabel) {
    std::wstring name = layerName;
    // Only the first occurrence is replaced. With base label "Base" and variant label "V1", "Base
    // - Text" becomes "V1 - Text", and a layer "Text" without the label also becomes "V1 - Text".
    // An empty base label would be found at position 0 and lose the separator, so the callers turn
    // empty labels away beforehand.
    const std::size_t at = name.find(baseLabel);
    if (at != std::wstring::npos) {
        name.replace(at, baseLabel.size(), variantLabel);
        return name;
    }
    return variantLabel + separator() + name;
}

bool dtpVariantFlatPlanHandler::isVariantVersion(const std::wstring& versionID) const {
    // A variant's content spans its own version and those of its price variants;
    // removeVariantItems uses this to take both away together.
    if (versionID == fVariantKey)
        return true;
    const auto found = fVariants.find(fVariantKey);
    if (found == fVariants.end())
        return false;
    for (const dtpPlanVariant& price : found->second.fPriceVariants)
        if (price.fVersionObjectID == versionID)
            return true;
    return false;
}

// Content.

std::wstring dtpVariantFlatPlanHandler::collectSourceLayers(VariantContentContext& context, const std::wstring& key,
                                                            std::set<std::wstring>& layers) const {
    // An empty return means there is nothing to copy from, because the source is missing or is the
    // variant itself; the layer set is then left untouched. In the other cases the key comes back,
    // even if no layer was found.
    if (key == fVariantKey || key.empty())
        return {};
    layers.clear();
    if (!context.document || !fPlan)
        return key;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kSourceWalk, *context.document);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        const dtpPlacedPosition placed = item->getPlaceData();
        // Only items that this plan placed count, and furniture and plan notes do not make a layer
        // a source layer.
        if (placed.fPlannedPageID != fPlan->fObjectRef.fObjectID || placed.fObject.fObjectType == L"Furniture" ||
            placed.fObject.fObjectType == L"PlanNote")
            continue;
        // An item can carry several versions, so the key is looked up among all of them and not
        // just compared with the main one.
        if (item->getTOVAPageItemData().fVersions.count(key))
            layers.insert(item->getLayerName());
    }
    return key;
}

void dtpVariantFlatPlanHandler::classifyPlanCells(VariantContentContext& context,
                                                  const std::wstring& sourceKey) const {
    // Sorts the cells by the version filters of their mounts. For source S and variant V, a filter
    // {V} means the variant mounts the cell itself, {S} means its content is not copied, and {S,
    // V} means it is copied if the mount is a template and mounted if not. Cells that land in
    // neither set are shared and get copied.
    context.cellsToMount.clear();
    context.cellsNotCopied.clear();
    if (!fPagePlan)
        return;
    for (std::size_t index = 0; index < fPagePlan->fCells.size(); ++index) {
        const dtpPageCell& cell = fPagePlan->fCells[index];
        for (const dtpCellMount& mount : cell.fMounts) {
            // A mount without a filter applies to every variant, so it gives no reason to treat
            // the cell differently.
            if (mount.fFilterVersionObjectIDs.empty())
                continue;
            const bool source = lists(mount.fFilterVersionObjectIDs, sourceKey);
            const bool variant = lists(mount.fFilterVersionObjectIDs, fVariantKey);
            // One such mount is enough to claim the whole cell, whatever its other mounts say, and
            // the cell may stand in both sets. The stored value is the position in fCells that
            // mountPlanCell expects; if two cells share an ID, the later one wins.
            if ((variant && !source) || (variant && source && !mount.fIsTemplate))
                context.cellsToMount[cell.fCellID] = index;
            else if (source && !variant)
                context.cellsNotCopied.insert(cell.fCellID);
        }
    }
}

void dtpVariantFlatPlanHandler::processLayerItems(VariantContentContext& context, const std::wstring& variantLayer,
                                                  const std::wstring& sourceLayer, dtpPageItemSet& items,
                                                  const std::wstring& cellID, const std::wstring& versionID) {
    dtpDocumentHelper* helper = context.document ? context.document->getDocumentHelper() : nullptr;
    if (!helper)
        return;
    // The walk below sees visible layers only, so showing just these two limits it to them. The
    // visibility is left changed here, and copyContent restores it at the end.
    helper->setVisibleLayers({sourceLayer, variantLayer});
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kVisibleWalk, *context.document);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        const std::wstring layer = item->getLayerName();
        if (layer == variantLayer) {
            const std::wstring version = item->getTOVAPageItemData().getVersionID();
            // A target layer that already shows another version must not be mixed with this one.
            // The false result stops the copying, and duplicateCollectedItems then frees what has
            // been gathered so far. Items without a version are let through.
            if (!version.empty() && version != versionID) {
                alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerMismatchKey", false);
                context.result = false;
                return;
            }
            continue;
        }
        if (layer != sourceLayer)
            continue;
        const dtpPlacedPosition placed = item->getPlaceData();
        const std::wstring& cell = placed.fCell.fColumnID;
        // Leaves out items of other plans and of cells the variant mounts itself or does not
        // share. An empty cellID stands for all cells; a given one narrows the copy to that cell.
        if (!fPlan || placed.fPlannedPageID != fPlan->fObjectRef.fObjectID || context.cellsToMount.count(cell) ||
            context.cellsNotCopied.count(cell) || (!cellID.empty() && cellID != cell))
            continue;
        // The set holds plain pointers and now owns the item until duplicateCollectedItems deletes
        // it.
        items.insert(item.release());
    }
}

void dtpVariantFlatPlanHandler::duplicateCollectedItems(VariantContentContext& context, dtpPageItemSet& items) {
    dtpDocumentHelper* helper = context.document ? context.document->getDocumentHelper() : nullptr;
    // Takes over the set in every case: on an earlier failure the items are freed without being
    // copied, so the caller never has to clean up.
    if (!context.result || items.empty() || !helper) {
        for (dtpPageItem* item : items)
            delete item;
        items.clear();
        return;
    }
    // copyToDestination takes one page at a time, so each round picks the page of the first item
    // left and moves all items of that page out of the set. Items on pages 2, 5 and 2 take two
    // rounds. The first item always matches its own page, so the set shrinks each time and the
    // loop ends.
    while (!items.empty()) {
        dtpPageItem* first = *items.begin();
        const std::int32_t page = first->getPageItemHelper() ? first->getPageItemHelper()->getPageIndex() : 0;
        dtpPageItemSet onPage;
        for (auto it = items.begin(); it != items.end();) {
            dtpPageItemHelper* itemHelper = (*it)->getPageItemHelper();
            if ((itemHelper ? itemHelper->getPageIndex() : 0) == page) {
                onPage.insert(*it);
                it = items.erase(it);
            } else {
                ++it;
            }
        }
        dtpPageItemList copies;
        // Source and destination are the same helper: the copies stay in the document and only
        // change layer, as layerCopies maps them.
        helper->copyToDestination(page, onPage, *helper, context.layerCopies, copies, 0.0, 0.0);

        // This frees the objects the iterator handed out, not the page content; taking content
        // away needs destroy(), as in removeVariantItems.
        for (dtpPageItem* item : onPage)
            delete item;
        dtpUpdateCounts::instance().reset();
        for (auto it = copies.rbegin(); it != copies.rend(); ++it)
            applyLayerVersions(**it, context.layerVersions);
    }
}

// Copies the items of the source's layers (of a sibling only the layers
// that carry its label) onto the variant's layers, then the price variants'.
void dtpVariantFlatPlanHandler::copyContent(VariantContentContext& context, const std::wstring& sourceKey,
                                            const std::set<std::wstring>& sourceLayers, bool fromSibling,
                                            const std::wstring& cellID) {
    const auto source = fVariants.find(sourceKey);
    const std::wstring sourceLabel = source == fVariants.end() ? std::wstring() : formatVariantLabel(source->second);
    const std::wstring ownLabel = getVariantLabel();
    dtpDocumentHelper* helper = context.document ? context.document->getDocumentHelper() : nullptr;
    // Without both labels no target layer name can be formed. The method then returns with
    // context.result as the caller left it.
    if (sourceLabel.empty() || ownLabel.empty() || !helper)
        return;
    const dtpVersionDetail detail = dtpVersionInterface::instance().getVersionDetail(fVariantKey);
    // Both sets are taken before processLayerItems changes the visibility: the first tells which
    // target layers exist, the second is what gets restored.
    std::set<std::wstring> all = helper->getLayers(false);
    std::set<std::wstring> visible = helper->getLayers(true);
    context.result = true;
    dtpPageItemSet items;
    for (const std::wstring& sourceLayer : sourceLayers) {
        // The base may use layers without any label, and all of them are taken. A sibling's layer
        // without its label is not its own, so it is passed over.
        if (fromSibling && sourceLayer.find(sourceLabel) == std::wstring::npos)
            continue;
        const std::wstring variantLayer = getVariantLayerName(sourceLayer, sourceLabel, ownLabel);
        if (!all.count(variantLayer)) {
            if (helper->createLayer(variantLayer)) {
                all.insert(variantLayer);
                visible.insert(variantLayer);
            } else {
                // The loop ends after this layer, and since the copying only starts once it is
                // through, none of the layers gathered before are copied either.
                context.result = false;
            }
        }
        // The two maps run in opposite roles: layerCopies is keyed by source layer and says where
        // the copies go, layerVersions is keyed by target layer and says which version they get
        // there.
        context.layerCopies[sourceLayer].insert(variantLayer);
        context.layerVersions[variantLayer] =
            dtpLayerVersionMap::Entry{detail.fVersionID, detail.fContextID, detail.fWorkspaceID, false, false};
        processLayerItems(context, variantLayer, sourceLayer, items, cellID, fVariantKey);
        if (!context.result)
            break;
    }
    // This has to come before the price variants, because copyPriceVariantContent clears both maps
    // and fills them for its own layers.
    duplicateCollectedItems(context, items);
    copyPriceVariantContent(context, cellID, visible, fromSibling);
    // Brings back the layers that were visible at the start, together with those created on the
    // way.
    helper->setVisibleLayers(visible);
}

void dtpVariantFlatPlanHandler::copySourceContent(VariantContentContext& context, const std::wstring& cellID) {
    copyContent(context, context.sourceKey, context.sourceLayers, false, cellID);
}

void dtpVariantFlatPlanHandler::copySiblingContent(VariantContentContext& context, const std::wstring& siblingKey,
                                                   const std::wstring& cellID) {
    copyContent(context, siblingKey, context.siblingLayers, true, cellID);
}

void dtpVariantFlatPlanHandler::copyPriceVariantContent(VariantContentContext& context, const std::wstring& cellID,
                                                        std::set<std::wstring>& visibleLayers, bool fromSibling) {
    // The source's first price variant serves as the pattern for every price variant of this one.
    // With a pattern label "P1" and own labels "P2" and "P3", the layer "P1 - Text" is copied to
    // "P2 - Text" and to "P3 - Text". Having no price variants on the source side is no error.
    const auto source = fVariants.find(fromSibling ? context.siblingKey : context.sourceKey);
    const auto own = fVariants.find(fVariantKey);
    dtpDocumentHelper* helper = context.document ? context.document->getDocumentHelper() : nullptr;
    if (source == fVariants.end() || source->second.fPriceVariants.empty() || own == fVariants.end() || !helper)
        return;
    const std::wstring sourcePriceLabel = formatVariantLabel(source->second.fPriceVariants.front());
    if (sourcePriceLabel.empty())
        return;
    for (const dtpPlanVariant& price : own->second.fPriceVariants) {
        const std::wstring priceLabel = formatVariantLabel(price);
        if (priceLabel.empty())
            continue;
        const dtpVersionDetail detail = dtpVersionInterface::instance().getVersionDetail(price.fVersionObjectID);
        std::set<std::wstring> all = helper->getLayers(false);
        // The loop runs over a copy because new layers are added to the other set meanwhile, and a
        // walk over that one could come upon them.
        const std::set<std::wstring> snapshot = all;
        // Each price variant has its own version and target layers, so entries of the one before
        // must not carry over.
        context.layerVersions = dtpLayerVersionMap();
        context.layerCopies.clear();
        dtpPageItemSet items;
        for (const std::wstring& layer : snapshot) {
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the layer name begins with the label.
            if (layer.rfind(sourcePriceLabel, 0) != 0)
                continue;
            const std::wstring variantLayer = getVariantLayerName(layer, sourcePriceLabel, priceLabel);
            if (!all.count(variantLayer) && helper->createLayer(variantLayer)) {
                all.insert(variantLayer);
                // The caller's set is extended, since copyContent sets the visibility once after
                // all price variants are done.
                visibleLayers.insert(variantLayer);
            }
            context.layerCopies[layer].insert(variantLayer);
            context.layerVersions[variantLayer] =
                dtpLayerVersionMap::Entry{detail.fVersionID, detail.fContextID, detail.fWorkspaceID, false, false};
            processLayerItems(context, variantLayer, layer, items, cellID, detail.fVersionID);
        }
        duplicateCollectedItems(context, items);
    }
}

bool dtpVariantFlatPlanHandler::removeVariantItems(VariantContentContext& context,
                                                   const std::set<std::wstring>& cellsKept,
                                                   const std::set<std::wstring>& cellsOnly) {
    std::unique_ptr<dtpPageItemIterator> iterator =
        context.document ? createDocumentItemIterator(kAllWalk, *context.document) : nullptr;
    if (!iterator)
        return false;
    // Items are gathered first and destroyed after the walk has ended, because removing them
    // underneath a running iterator would change what it walks over.
    std::vector<std::unique_ptr<dtpPageItem>> doomed;
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper() || !isVariantVersion(item->getTOVAPageItemData().getVersionID()))
            continue;
        const dtpPlacedPosition placed = item->getPlaceData();
        const std::wstring& cell = placed.fCell.fColumnID;
        // An empty cellsOnly means all cells, and cellsKept wins over it: with kept {A} and only
        // {A, B}, just the items of B go.
        if (!fPlan || placed.fPlannedPageID != fPlan->fObjectRef.fObjectID || cellsKept.count(cell) ||
            (!cellsOnly.empty() && !cellsOnly.count(cell)))
            continue;
        doomed.push_back(std::move(item));
    }
    iterator.reset();
    for (const auto& item : doomed)
        item->destroy();
    // Finding nothing to remove also counts as success; only a missing document or iterator gives
    // false.
    return true;
}

bool dtpVariantFlatPlanHandler::mountPlanVariants(dtpDocument& document) {
    VariantContentContext context;
    context.handler = this;
    context.document = &document;
    context.sourceKey = collectSourceLayers(context, fBaseVariantKey, context.sourceLayers);
    context.result = false;
    const dtpObjectDetail plan = variantPlan();
    // Without a base to copy from, or when the plan names a pickup page, the variant is mounted
    // like an ordinary page from the narrowed plan.
    if (context.sourceKey.empty() || !fPagePlan || !fPagePlan->fPickupPage.isEmpty()) {
        dtpFlatPlanHandler handler(&document);
        return handler.mountPlannedPage(plan);
    }
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    // The events carry the full plan, not the narrowed copy. This handler hears them too and
    // clears its pickup versions before the content arrives.
    events.fireBeforeMountPlan(&document, *fPlan);
    classifyPlanCells(context, context.sourceKey);
    // The copy skips the cells listed in cellsToMount, and the loop below fills exactly those, so
    // no cell is filled by both ways.
    copySourceContent(context, std::wstring());
    if (!context.cellsToMount.empty()) {
        dtpFlatPlanHandler handler(&document);
        for (const auto& [cellID, index] : context.cellsToMount)
            handler.mountPlanCell(plan, static_cast<std::int64_t>(index));
    }
    events.fireAfterMountPlan(&document, *fPlan);
    return context.result;
}

bool dtpVariantFlatPlanHandler::mountPageCell(VariantContentContext& context, std::int64_t cellIndex) {
    // A cell is either mounted from the plan, when the variant has its own content there, or
    // copied from the base. If its content belongs to the base alone, it is left as it is and the
    // result stays false.
    context.result = false;
    context.sourceKey = collectSourceLayers(context, fBaseVariantKey, context.sourceLayers);
    const dtpObjectDetail plan = variantPlan();
    dtpFlatPlanHandler handler(context.document);
    if (context.sourceKey.empty()) {
        logMessage(DTP_POS, kLogError, "Mount page cell called without a variant - should never happen");
        return handler.mountPlanCell(plan, cellIndex);
    }
    std::wstring cellID;
    if (fPagePlan && cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < fPagePlan->fCells.size())
        cellID = fPagePlan->fCells[static_cast<std::size_t>(cellIndex)].fCellID;
    classifyPlanCells(context, context.sourceKey);
    const auto own = context.cellsToMount.find(cellID);
    // The map keeps one index per cell ID, so the index is compared as well, in case another cell
    // has the same ID.
    if (own != context.cellsToMount.end() && static_cast<std::int64_t>(own->second) == cellIndex) {
        context.result = handler.mountPlanCell(plan, cellIndex);
    } else if (!context.cellsNotCopied.count(cellID)) {
        dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
        events.fireBeforeMountPlanCell(context.document, *fPlan);
        copySourceContent(context, cellID);
        events.fireAfterMountPlanCell(context.document, *fPlan);
    }
    return context.result;
}

namespace {

// Copies the shared content of one source (the base or a sibling) onto the
// variant's layers, or removes the copies of every cell the variant does not
// mount itself.
bool processContent(dtpVariantFlatPlanHandler& handler, dtpDocument& document, const std::wstring& key,
                    bool sibling, bool remove, const char* missing) {
    dtpVariantFlatPlanHandler::VariantContentContext context;
    context.handler = &handler;
    context.document = &document;
    // The key is stored in the context and not just in a local, because copyPriceVariantContent
    // reads it there to find the source's price variants.
    std::wstring& source = sibling ? context.siblingKey : context.sourceKey;
    source = handler.collectSourceLayers(context, key, sibling ? context.siblingLayers : context.sourceLayers);
    if (source.empty()) {
        logMessage(DTP_POS, kLogError, "%s", missing);
        return false;
    }
    handler.classifyPlanCells(context, source);
    if (!remove) {
        if (sibling)
            handler.copySiblingContent(context, source, std::wstring());
        else
            handler.copySourceContent(context, std::wstring());
        return context.result;
    }
    // Cells the variant mounts itself hold its own content and not copies, so they are kept.
    std::set<std::wstring> kept;
    for (const auto& entry : context.cellsToMount)
        kept.insert(entry.first);
    return handler.removeVariantItems(context, kept, {});
}

}  // namespace

bool dtpVariantFlatPlanHandler::processVariantContent(dtpDocument& document, bool remove) {
    // Fails with a log entry when the variant is itself the base or when the plan has no default
    // variant in its context.
    return processContent(*this, document, fBaseVariantKey, false, remove,
                          remove ? "Remove of copied content requested but base not found"
                                 : "Copy variant content requested but base not found");
}

bool dtpVariantFlatPlanHandler::processCopySiblingVariantContent(dtpDocument& document,
                                                                 const std::wstring& siblingKey, bool remove) {
    return processContent(*this, document, siblingKey, true, remove,
                          remove ? "Remove of common sibling content requested but source not found"
                                 : "Copy sibling variant content requested but source not found");
}

// Unmounts all given cells before it mounts any, so a cell that is in both lists is emptied before
// it is filled again. A failure does not stop the remaining cells, but the answer is true only if
// each step went through.
bool dtpVariantFlatPlanHandler::cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                                           const std::vector<CellToUnmount>& cellsToUnmount,
                                           const std::vector<std::int64_t>& cellsToMount,
                                           const std::wstring& variantKey) {
    bool failed = false;
    auto report = [&failed](bool ok) {
        // The user sees one alert for the whole action, however many cells fail.
        if (!ok && !failed)
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVAMountPageErrorStringKey", false);
        failed = failed || !ok;
    };
    if (plan.fPagePlan.fUseMarkets) {
        // Lives through both loops, so it is the active adaptor for every placement they start.
        dtpVariantFlatPlanHandler handler(&plan, variantKey);
        for (const CellToUnmount& cell : cellsToUnmount) {
            // Without a variant there is no version to select items by, so the placements are
            // found by the cell's objects and the planned page.
            if (variantKey.empty()) {
                ObjectPath path;
                path.fObjects = cell.fObjects;
                path.fPlannedPageID = plan.fObjectRef.fObjectID;
                report(document.getDocumentHelper() && document.getDocumentHelper()->unplacePathPlacements(path));
                continue;
            }
            VariantContentContext context;
            context.handler = &handler;
            context.document = &document;
            report(handler.removeVariantItems(context, {}, {cell.fCellID}));
        }
        for (std::int64_t index : cellsToMount) {
            // Each cell gets a fresh context, because the source layers, cell sets and result in
            // it belong to one run.
            VariantContentContext context;
            context.handler = &handler;
            context.document = &document;
            report(handler.mountPageCell(context, index));
        }
        return !failed;
    }
    dtpFlatPlanHandler handler(&document);
    for (const CellToUnmount& cell : cellsToUnmount) {
        ObjectPath record;
        record.fObjects = cell.fObjects;
        record.fPlannedPageID = plan.fObjectRef.fObjectID;
        record.fCell.fColumnID = cell.fCellID;
        report(handler.unmountPlanCell(record));
    }
    for (std::int64_t index : cellsToMount)
        report(handler.mountPlanCell(plan, index));
    return !failed;
}

// Observer and marking.

void dtpVariantFlatPlanHandler::update(Subject* subject) {
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    if (subject != &events)
        return;
    switch (events.fEventKind) {
    case dtpTOVALogicEvent::kBeforeMount: {
        const dtpPlaceData* placeData = events.getPlaceData();
        // The object is the price template the placement brings; without it,
        // or without a version to open it in, there is no source document.
        const dtpTOVAObjectRef object = placeData ? placeData->fPriceTemplate : dtpTOVAObjectRef();
        // A null place data yields an empty object reference, so the first test also keeps the
        // second from reading through the null pointer.
        if (object.isEmpty() || placeData->fVersionIDs.empty()) {
            fSourceDocument.reset();
            return;
        }
        // Only the first version decides the context the template is opened in; a version the plan
        // does not list gives an empty context.
        const auto found = fVariants.find(placeData->fVersionIDs.front());
        const dtpPlanVariant record = found == fVariants.end() ? dtpPlanVariant() : found->second;
        std::unique_ptr<dtpCachedDoc> opened = dtpCachedDoc::open(record.fContextID, object, 0);
        // If the new handle leads to the same document helper as the one held, the old handle
        // stays and the new one is dropped. A failed open replaces the held document with none.
        if (!fSourceDocument || !opened || fSourceDocument->getCachedDocHelper() != opened->getCachedDocHelper())
            fSourceDocument = std::move(opened);
        break;
    }
    case dtpTOVALogicEvent::kBeforeMountPlan:
    case dtpTOVALogicEvent::kBeforeMountPlanCell:
        // Versions noted for pickup belong to one mount and must not reach the next.
        fPickupVersionDetailList.clear();
        break;
    default:
        break;
    }
}

void dtpVariantFlatPlanHandler::markPlacedItems(dtpDocument* document, const std::vector<dtpPageItem*>& items) {
    if (!document || items.empty())
        return;
    // Builds the place data that a real placement would have brought, with the first version and
    // the plan as the asset. Without version details the items are still marked, and only a
    // warning is logged.
    dtpPlaceData placeData;
    if (fVersionDetails.empty())
        logMessage(DTP_POS, kLogWarning, "Variant items marked without version details\n");
    else
        placeData.setVersion(fVersionDetails.front());
    if (fPlan)
        placeData.fAssetRef = fPlan->fObjectRef;
    document->markPlacedItems(placeData, items, fVersionDetails);
    // The table is filled in a loop of its own so that each item is handed all the others,
    // including those later in the list.
    dtpTemplateResult ids;
    for (dtpPageItem* item : items)
        if (item)
            ids[item->getPageItemIDData()].fPageItem = item;
    for (dtpPageItem* item : items)
        if (item)
            item->applyToTemplate(placeData, true, &ids, nullptr, nullptr);
}

void dtpVariantFlatPlanHandler::markDocumentPlacedItems(dtpDocument* document) {
    if (!document)
        return;
    dtpPageItemList items;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kAllWalk, *document);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            items.push_back(std::move(item));
    // The list above owns the items and must live until markPlacedItems returns, since only plain
    // pointers are passed on.
    std::vector<dtpPageItem*> pointers;
    for (const auto& item : items)
        pointers.push_back(item.get());
    markPlacedItems(document, pointers);
}

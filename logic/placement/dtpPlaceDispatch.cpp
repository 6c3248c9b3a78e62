// The dispatcher: property placements into one frame, object placements
// through a template and a place handler, the publication template's layer
// check and the application of place data to template items.
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/model/dtpPlacementSeam.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpGalleyPlaceHandler.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <sstream>

namespace {

// The three arguments are wide strings, in this order: the version being mounted, the layer, and
// the version already there.
constexpr const char* kMismatchFormat =
    "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is already mounted on this "
    "layer";

// Text or asset frames (by kind) and tables, inside groups; no containers.
dtpPageItemIteratorOptions propertyFrameOptions(bool asset) {
    // Text and graphic frames exclude each other here, so a text property cannot land in an asset
    // frame, nor an asset in a text frame.
    dtpPageItemIteratorOptions options;
    options.fTextFrames = !asset;
    options.fGraphicFrames = asset;
    options.fGroups = false;
    options.fTables = true;
    options.fDescend = true;
    return options;
}

// Asks the version interface directly, whereas dtpPlaceHandler::getVersionMapping gives an
// installed place adaptor the first say.
std::vector<dtpVersionDetail> versionMappingOf(const dtpPlaceData& placeData) {
    return dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
}

// The engine behind the model's placement seam.
class dtpPlacementEngineImpl final : public dtpPlacementEngine {
public:
    // The leading colons reach the free function; without them this member would call itself
    // without end.
    bool dispatchPlace(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& layerName) override {
        return ::dispatchPlace(document, placeData, layerName);
    }
    // The version text is ignored, and the object is taken from the current place item, so
    // fCurrentItem must point at a valid item.
    void applyPlaceDataToTemplateItems(const dtpPageItemSet& items, const dtpPlaceData& placeData,
                                       const std::wstring& /*versionText*/,
                                       const std::vector<dtpVersionDetail>& versions) override {
        ::applyPlaceDataToTemplateItems(items, placeData, placeData.getCurrentPlaceItem().fObject, versions);
    }
};

}  // namespace

// The engine is a local static, so the installed pointer stays valid after this function returns,
// and a repeated call installs the same object again.
void installPlacementEngine() {
    static dtpPlacementEngineImpl engine;
    dtpPlacementEngine::install(&engine);
}

// Chooses the route from the kind of the current item: 2 goes into an asset frame, 1, 3, 7 and 8
// into a text frame, and any other kind is placed through a template. Returns false when
// fCurrentItem is already past the last item, which is also the state a successful placeProperty
// leaves behind.
bool dispatchPlace(dtpDocument& destination, dtpPlaceData& placeData, const std::wstring& layerName) {
    if (placeData.fCurrentItem >= placeData.fPlaceItems.size())
        return false;
    dtpObjectRetrievalInterface::instance().clearCaches(false);
    int32_t kind = placeData.getCurrentTextType();
    // With mount type 0 the object's type code can overrule the text type, so an object with code
    // 2 takes the asset route whatever getCurrentTextType said.
    if (placeData.fMountType == 0 && dtpDBInterface::getObjectTypeCode(placeData.getCurrentPlaceItem().fObject) == 2)
        kind = 2;
    switch (kind) {
    case 2:
        return placeProperty(destination, placeData, true, layerName);
    case 1:
    case 3:
    case 7:
    case 8:
        return placeProperty(destination, placeData, false, layerName);
    default:
        return placeObject(destination, placeData);
    }
}

// Uses the frame under the place position, or makes one, and then runs three steps in a fixed
// order: the publication template check, which may relink layers, the version comparison against
// the frame's layer, and the application of the data. Returning true means that the whole list of
// place items is used up, not just the current one.
bool placeProperty(dtpDocument& destination, dtpPlaceData& placeData, bool asset, const std::wstring& layerName) {
    // The search is confined by layerName, while a new frame goes onto placeData.fLayer.
    std::unique_ptr<dtpPageItem> frame = findPageItemAtLocation(destination, placeData.fPlaceX, placeData.fPlaceY,
                                                                propertyFrameOptions(asset), layerName);
    // Tells a frame created here from one the user already had, because only the former may be
    // destroyed if the placement is refused.
    bool madeFrame = false;
    // A refused placement says why: a drop would otherwise place nothing silently.
    if (!frame) {
        if (!destination.canCreateOnLayer(placeData.fLayer, true)) {
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerIsLocked", false);
            return false;
        }
        if (!createFrameForProperty(placeData, destination, asset, frame)) {
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
            return false;
        }
        madeFrame = true;
    }

    // Remembers that the item is a real object and not an attribute. The missing version warning
    // and the marking of the frame further down depend on it.
    bool mappingRead = false;
    const dtpTOVAObjectRef& object = placeData.getCurrentPlaceItem().fObject;
    if (placeData.fCurrentItem < placeData.fPlaceItems.size() && !object.fObjectID.empty() &&
        object.fObjectType != L"Attribute") {
        checkPublicationTemplate(destination, versionMappingOf(placeData));
        mappingRead = true;
    }

    // The frame's own layer counts here, since a frame that was found need not lie on
    // placeData.fLayer. The mounted versions are read only now because the template check above
    // may have relinked them; an earlier copy could report a mismatch that the user has just
    // agreed to resolve.
    const std::wstring layer = frame->getLayerName();
    const dtpLayerVersionMap mounted = destination.getMountedLayerVersionData();
    auto entry = mounted.find(layer);
    // A layer without an entry, or with an empty version, accepts any version. If it carries V1,
    // only V1 may be mounted.
    if (entry != mounted.end() && !entry->second.fVersionID.empty() &&
        entry->second.fVersionID != placeData.fVersion.fVersionID) {
        alertError(DTP_POS, kMismatchFormat, placeData.fVersion.fVersionID.c_str(), layer.c_str(),
                   entry->second.fVersionID.c_str());
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerMismatchKey", false);
        // Removes the empty frame made above, so that a refused placement leaves no trace; an
        // existing frame stays.
        if (madeFrame)
            frame->destroy();
        return false;
    }
    // Only a warning: the placement goes on without a version.
    if (placeData.fVersion.fVersionID.empty() && mappingRead)
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoVersionMountedKey", false);

    if (!frame->applyPlaceData(placeData)) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
        return false;
    }

    if (mappingRead) {
        if (dtpDocumentHelper* helper = destination.getDocumentHelper()) {
            // Marking works on a copy, because its position is replaced by the one recorded on the
            // first item already mounted for this object. The caller's place position must not
            // move with it.
            dtpPlaceData marking(placeData);
            dtpPageItemList mountedItems = helper->collectMountedItems(object);
            if (!mountedItems.empty() && mountedItems.front()) {
                const dtpPlacedPosition record = mountedItems.front()->getPlaceData();
                marking.setPlacePosition(record.fX, record.fY);
            }
            mountedItems.clear();
            helper->markPlacedItemsDefault(marking, {frame.get()}, dtpLayerMap());
        }
    }
    // One frame takes the whole list, so the index jumps to the end and a further dispatchPlace
    // with the same data returns false.
    placeData.fCurrentItem = placeData.fPlaceItems.size();
    return true;
}

// Works out a rectangle from the place position, the columns and the size option, then creates the
// frame there. The frame argument is set only on success; on failure it keeps its former value.
bool createFrameForProperty(dtpPlaceData& placeData, dtpDocument& destination, bool asset,
                            std::unique_ptr<dtpPageItem>& frame) {
    dtpPagePlaceData columns;
    destination.getColumnData(columns, placeData.fPlaceX, placeData.fPlaceY, false);
    if (placeData.fBalancing && placeData.fColumnModel == 3 &&
        placeData.fCurrentBalancePage == placeData.fLastBalancePage)
        for (size_t column = 0; column < columns.fColumns.size(); ++column)
            columns.setColumnBottom(column, placeData.fBalanceBottom);

    // Snapping takes the first column whose right edge is not left of the position. With columns
    // 50 to 150 and 170 to 270, a position of 100 snaps to 50, and 160, in the gap, snaps to 170.
    // Beyond the last column the position stays as it is.
    double left = placeData.fPlaceX;
    if (!columns.fColumns.empty() && placeData.fSnapToColumn)
        for (const dtpPagePlaceData::ColumnData& column : columns.fColumns)
            if (column.fRight >= left) {
                left = column.fLeft;
                break;
            }
    const double top = placeData.fPlaceY;
    // The default of 100 by 100 stands for each side that the size option does not set, and for
    // values of zero or less.
    double right = left + 100.0;
    double bottom = top + 100.0;
    const double value = placeData.fAssetSizeValue;
    // Options 0 and 6 give a width, 1 and 7 a height, and 3 a number of columns.
    switch (placeData.fAssetSizeOption) {
    case 0:
    case 6:
        if (value > 0)
            right = left + value;
        break;
    case 1:
    case 7:
        if (value > 0)
            bottom = top + value;
        break;
    case 3: {
        // The fraction is cut off, so 2.7 spans two columns and 0.5 none, which keeps the default
        // width. The width is measured from the first column and then applied at left: with
        // columns 50 to 150 and 170 to 270, a span of 2 is 220 wide, so a left of 170 gives a
        // right of 390. A span larger than the number of columns is ignored.
        const size_t span = value > 0 ? static_cast<size_t>(value) : 0;
        if (!columns.fColumns.empty() && value > 0 && span >= 1 && columns.fColumns.size() >= span) {
            right = columns.fColumns[span - 1].fRight + left - columns.fColumns.front().fLeft;
            placeData.fAssetSizeOption = 0;
        }
        break;
    }
    default:
        break;
    }

    std::unique_ptr<dtpPageItem> created;
    bool ok = false;
    // Location, document and layer have to be set before create(), which takes no arguments and
    // depends on them. If the factory returns nothing or another type, ok stays false.
    if (asset) {
        created = createPageItemAssetNew();
        if (auto* item = dynamic_cast<dtpPageItemAssetNew*>(created.get())) {
            item->setLocation(dtpBounds(left, top, right, bottom));
            item->setDocument(destination);
            item->setLayer(placeData.fLayer, true);
            ok = item->create();
        }
    } else {
        created = createPageItemTextNew();
        if (auto* item = dynamic_cast<dtpPageItemTextNew*>(created.get())) {
            // The creation takes a square; the height follows once the frame stands.
            item->setLocation(left, top, right - left);
            item->setDocument(destination);
            item->setLayer(placeData.fLayer, true);
            ok = item->create();
            if (ok && item->getPageItemHelper())
                item->getPageItemHelper()->setBottom(bottom);
        }
    }
    if (!ok)
        return false;
    frame = std::move(created);
    return true;
}

// Gives each remaining item its own template document and handler, while all of them share
// placeData and thus the place position, which moves on after each item. A template that cannot be
// opened ends the run with fCurrentItem still on that item; a handler that fails ends it with
// fCurrentItem one further.
bool placeObject(dtpDocument& destination, dtpPlaceData& placeData) {
    // Asked once before the loop, so the user is not questioned again for each item of the list.
    checkPublicationTemplate(destination, versionMappingOf(placeData));
    if (placeData.fCurrentItem >= placeData.fPlaceItems.size())
        return true;
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    while (placeData.fCurrentItem < placeData.fPlaceItems.size()) {
        logMessage(DTP_POS, kLogInfo, "Mount start\n");
        // Fired before the template is opened, so whatever a listener changes in the place data
        // already counts for the choice of template.
        events.fireBeforeMount(&placeData, &destination);
        std::unique_ptr<dtpCachedDoc> templateDoc;
        if (!openDocFromCache(placeData, templateDoc, destination))
            return false;
        if (!templateDoc->getDocumentHelper())
            return false;

        // Galley placement wins over the mount type, so a mount type of 3 matters only outside a
        // galley.
        std::unique_ptr<dtpPlaceHandler> handler;
        if (placeData.fPlaceInGalley)
            handler = std::make_unique<dtpGalleyPlaceHandler>(templateDoc.get(), &destination, &placeData);
        else if (placeData.fMountType == 3)
            handler = std::make_unique<dtpLayoutPlaceHandler>(templateDoc.get(), &destination, &placeData, false);
        else
            handler = std::make_unique<dtpModularPlaceHandler>(templateDoc.get(), &destination, &placeData);

        const dtpTOVAObjectRef& object = placeData.getCurrentPlaceItem().fObject;
        logMessageInCategory(DTP_POS, kLogDebug, "dtpPlaceHandler", "placing %ls-%ls at %f/%f\n",
                             object.fObjectID.c_str(), object.fObjectType.c_str(), placeData.fPlaceX,
                             placeData.fPlaceY);
        if (dtpLog::getInstance().isLevelEnabled(kLogDebug, "writePlaceScript"))
            writePlaceScript(destination, placeData);
        const bool ok = handler->place();
        // A galley placement leaves the place position alone. Otherwise the next item starts from
        // the columns the handler ended on, plus the gap, which is why this must run while the
        // handler still exists.
        if (!placeData.fPlaceInGalley) {
            logMessageInCategory(DTP_POS, kLogDebug, "dtpPlaceHandler", "ended at %f/%f, increasing by %f\n",
                                 placeData.fPlaceX, placeData.fPlaceY, placeData.fMultiPlaceGap);
            placeData.advancePlacePosition(handler->fPagePlaceData, placeData.fMultiPlaceGap);
            if (dtpDocumentHelper* helper = destination.getDocumentHelper())
                placeData.fDocumentBalanceGap = helper->convertMillimetresToPoints(placeData.fBalanceGap);
        }
        // Fired after failed placements too, and before the handler is released, because listeners
        // receive a pointer to it.
        events.fireAfterMount(&placeData, &destination, handler.get());
        logMessage(DTP_POS, kLogInfo, "Mount done\n");
        // The handler holds a plain pointer to the template document, so it has to go first.
        handler.reset();
        templateDoc.reset();
        ++placeData.fCurrentItem;
        if (!ok)
            return false;
    }
    return true;
}

// Fills the slot only when the document opens. Otherwise the user gets an alert with the template
// name, the override flag and the template path, and the slot is left untouched.
bool openDocFromCache(dtpPlaceData& placeData, std::unique_ptr<dtpCachedDoc>& slot, dtpDocument& destination) {
    std::unique_ptr<dtpCachedDoc> opened = dtpCachedDoc::openReferencedDocument(placeData, destination);
    if (opened) {
        slot = std::move(opened);
        return true;
    }
    std::wostringstream text;
    text << L"Template name: " << placeData.fMountSource << L" Override default: "
         << (placeData.fOverrideDefaultTemplate ? 1 : 0) << L" Template path: "
         << getTOVAAppDataHolder().fTemplatePath;
    alertWithTextByKind(DTP_POS, "0xa7a00kTOVANoTemplateNotPlaced", text.str(), 1);
    return false;
}

// Turns a publication template into an ordinary document and brings its mounted layers to the
// versions being placed. Returns false only when the user cancels; a document without a helper or
// of another type returns true unchanged.
bool checkPublicationTemplate(dtpDocument& destination, const std::vector<dtpVersionDetail>& versions) {
    dtpDocumentHelper* helper = destination.getDocumentHelper();
    if (!helper)
        return true;
    // Copied only to be written back: most documents are no publication
    // template, and placement asks once per product.
    const dtpTOVADocDataHolder& stored = helper->getTOVADocData();
    if (stored.fTemplateType != dtpTOVADocDataHolder::kPublicationTemplate)
        return true;
    dtpTOVADocDataHolder docData = stored;

    // Every question is asked before anything is written, so that a Cancel
    // leaves the document as it was and the check runs again next time.
    dtpLayerVersionMap relink;
    const dtpLayerVersionMap mounted = destination.getMountedLayerVersionData();
    for (const auto& [layer, entry] : mounted) {
        if (entry.fVersionID.empty())
            continue;
        // Looks for the first version that maps something onto this document layer. A single
        // version without mappings stands for every layer. For example, if layer A carries V1 and
        // only an unmapped V2 is placed, the user is asked whether A should change to V2.
        const dtpVersionDetail* version = nullptr;
        for (const dtpVersionDetail& candidate : versions) {
            for (const auto& [templateLayer, mapping] : candidate.fMappings)
                if (mapping.fDocumentLayer == layer) {
                    version = &candidate;
                    break;
                }
            if (version)
                break;
        }
        if (!version && versions.size() == 1 && versions.front().fMappings.empty())
            version = &versions.front();
        // Layers that no version claims, or that already carry the right one, are passed over
        // without a question.
        if (!version || version->fVersionID == entry.fVersionID)
            continue;
        // The four translated pieces enclose the new version, the layer and the old version in
        // that fixed order, so a translation has to fit it.
        const std::wstring question =
            getTranslatedString("0xa7a00kTOVADifferentVersionOnLayer1Key") + L" " + version->fVersionID + L" " +
            getTranslatedString("0xa7a00kTOVADifferentVersionOnLayer2Key") + L" " + layer + L" " +
            getTranslatedString("0xa7a00kTOVADifferentVersionOnLayer3Key") + L" " + entry.fVersionID + L" " +
            getTranslatedString("0xa7a00kTOVADifferentVersionOnLayer4Key");
        if (!askOkCancelWithText(DTP_POS, "", question))
            return false;
        logMessage(DTP_POS, kLogError, "Found layer version mismatch, updating all objects on layer(%ls) to version(%ls)",
                   layer.c_str(), version->fVersionID.c_str());
        dtpLayerVersionMap::Entry& target = relink[layer];
        target.fVersionID = version->fVersionID;
        target.fContextID = version->fContextID;
        target.fWorkspaceID = version->fWorkspaceID;
    }

    // Written even if no layer needs relinking. The object references are emptied along with the
    // type.
    docData.fTemplateType = 3;
    docData.fObject = dtpTOVAObjectRef();
    docData.fParentObject = dtpTOVAObjectRef();
    helper->setTOVADocData(docData);
    if (!relink.empty())
        destination.layerAction(relink, false, 0, false);
    return true;
}

// The list owns its items: each is deleted and then removed, so the list is empty afterwards.
void releasePageItems(std::vector<dtpPageItem*>& items) {
    while (!items.empty()) {
        delete items.back();
        items.pop_back();
    }
}

// The keys stay and the pointers become null, so a second call on the same map deletes nothing
// twice.
void releasePageItemMap(std::map<dtpPageItemIDData, dtpPageItem*>& items) {
    for (auto& entry : items) {
        delete entry.second;
        entry.second = nullptr;
    }
}

// Applies one object to a set of template items, giving each item the version that is mapped to
// its layer. Null items are skipped.
void applyPlaceDataToTemplateItems(const dtpPageItemSet& items, const dtpPlaceData& placeData,
                                   const dtpTOVAObjectRef& object, const std::vector<dtpVersionDetail>& versions) {
    // The object may be a reference into the caller's place data, so only the copy is emptied
    // before the object is added back as its single place item.
    dtpPlaceData copy(placeData);
    dtpTemplateResult idMap;
    for (dtpPageItem* item : items)
        if (item)
            idMap[item->getPageItemIDData()].fPageItem = item;
    copy.clearPlaceItems();
    copy.addObjectPlace(object);
    copy.fLayerVersions = versions;

    // Built once for each layer and passed on by reference, so items on the same layer share one
    // place data.
    std::map<std::wstring, dtpPlaceData> perLayer;
    for (dtpPageItem* item : items) {
        if (!item)
            continue;
        const std::wstring layer = item->getLayerName();
        auto found = perLayer.find(layer);
        if (found == perLayer.end()) {
            dtpPlaceData layerData(copy);
            layerData.fVersionIDs.clear();
            layerData.fVersion = findVersionDetailWithMapping(versions, layer);
            found = perLayer.emplace(layer, layerData).first;
        }
        // Each item gets a fresh copy of the map, because applyPlaceDataToItem enters pointers to
        // members that it destroys on return. In a shared map they would dangle for the next item.
        dtpTemplateResult freshMap(idMap);
        applyPlaceDataToItem(*item, found->second, freshMap);
    }
}

// Applies the data to the item itself first and then to its members, which are told apart by the
// second argument of applyToTemplate.
void applyPlaceDataToItem(dtpPageItem& item, dtpPlaceData& placeData, dtpTemplateResult& idMap) {
    item.applyToTemplate(placeData, true, &idMap, nullptr, nullptr);
    static const dtpPageItemIteratorOptions options;
    std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(options, item);
    std::vector<std::unique_ptr<dtpPageItem>> collected;
    std::set<dtpPageItemIDData> seen;
    // All members are gathered before the first is changed, so each finds the others in idMap and
    // the iterator never runs over items already being altered. A member met twice is kept once,
    // or it would be applied twice.
    while (members && members->next()) {
        std::unique_ptr<dtpPageItem> member = members->getPageItem();
        if (!member || !seen.insert(member->getPageItemIDData()).second)
            continue;
        // The map only borrows the pointer; collected owns the member and must live until the last
        // loop is done.
        idMap[member->getPageItemIDData()].fPageItem = member.get();
        collected.push_back(std::move(member));
    }
    for (const auto& member : collected)
        member->applyToTemplate(placeData, false, &idMap, nullptr, nullptr);
}

// The asset frame's version queries, layer actions, layer version report,
// templates and template sections, update data, frame and cell descriptions,
// table cell update and conversion into a template frame.

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpMainWorkspace.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemAssetSupport.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

using namespace assetframe;

namespace {

// The frame's versioned tag as its page data gives it: VO, VC, C and W.
dtpXMLElement versionedTag(const dtpTOVAPageItemDataHolder& data) {
    dtpXMLElement tag(L"TOVAVERSION");
    const std::wstring version = data.getVersionID();
    // An empty value leaves its attribute out altogether, which is what lets hasCompleteVersion
    // judge the tag by the presence of its attributes alone.
    if (!version.empty())
        tag.setAttribute(L"VO", version);
    if (!data.fMountContextID.isEmpty())
        tag.setAttribute(L"VC", data.fMountContextID.fID);
    if (!data.fContextID.isEmpty())
        tag.setAttribute(L"C", data.fContextID.fID);
    const dtpWorkspaceID workspace = data.getWorkspaceID();
    if (!workspace.isEmpty())
        tag.setAttribute(L"W", workspace.fID);
    return tag;
}

// A version object, a workspace and a context ("C", else "VC").
bool hasCompleteVersion(const dtpXMLElement& tag) {
    return tag.hasAttribute(L"VO") && tag.hasAttribute(L"W") && (tag.hasAttribute(L"C") || tag.hasAttribute(L"VC"));
}

// Wraps the entries in an otherwise default cell so that the table's own test decides.
// updateTableCell thus holds the frame's entries to the same rule as those of the cell it was
// given.
bool hasPlaceableContent(const std::vector<dtpMountedItemRecord>& entries) {
    dtpTable::Cell probe;
    probe.fEntries = entries;
    return dtpTable::cellHasPlaceableContent(probe);
}

// The list is taken by value, so the caller's assets keep their own reference types.
std::vector<dtpAssetDetail> withReferenceType(std::vector<dtpAssetDetail> assets, const dtpAttribID& attribute) {
    for (dtpAssetDetail& asset : assets)
        asset.fReferenceType = attribute;
    return assets;
}

}  // namespace

// A frame without source reference queries its own record. In a template section only the last
// part adds the parent and child levels; any other part adds nothing here, which keeps one section
// from being queried once per part.
void dtpPageItemAsset::addVersionQueries(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version) {
    const dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    if (!hasSourceRef(data))
        applyVersion(queries, version, 0);
    else if (isLastSectionPart())
        addSectionLevels(queries, *this, data, false, &version);
}

// The version goes into a copy of the record and from there into the query; the frame's stored
// record stays as it was. With a source reference no query is added, since addVersionQueries
// handles sections.
void dtpPageItemAsset::applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t) {
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    applyMountVersion(data, version);
    if (!hasSourceRef(data))
        addAssetVersionQuery(queries, data);
}

// Changes the caller's record: a missing attribute becomes the content attribute before the query
// is added. A frame with neither attribute nor assets adds no query at all.
void dtpPageItemAsset::addAssetVersionQuery(dtpQueryHolder& queries, dtpTOVAPageItemDataHolder& data) {
    if (data.fAttribID.isEmpty()) {
        if (frameAssets(false).empty())
            return;
        data.fAttribID = contentAttribute();
    }
    queries.addPageItemData(data, getPlannedPageID());
}

bool dtpPageItemAsset::layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                                   bool repeatArea) {
    // Must be read before the base class runs, because the context afterwards is compared with it
    // to tell whether the layer action moved the frame to another one.
    const dtpContextID before = getTOVAPageItemData().getContextID();
    const bool result = dtpPageItem::layerAction(layers, first, second, mode, repeatArea);
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    const bool contextChanged = before.compare(data.getContextID()) != 0;
    // For a section frame the answer of the section update replaces the base class's. When first
    // is false, such a frame goes on to the plain import below.
    if (first && hasSourceRef(data))
        return updateTemplateSection(layers, second, mode, contextChanged);
    if (data.fObject.isEmpty() && data.fAttribID.isEmpty())
        return result;
    // Only a frame whose layer is in the map imports again. The import's outcome is not passed on:
    // the caller gets the base class's result either way.
    if (layers.find(getLayerName()) != layers.end())
        importAssetData(false, contextChanged, false, mode);
    return result;
}

std::int32_t dtpPageItemAsset::layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers,
                                                   bool first, std::int32_t mode, bool repeatArea) {
    const dtpContextID before = getTOVAPageItemData().getContextID();
    const std::int32_t result = dtpPageItem::layerActionOnObject(object, layers, first, mode, repeatArea);
    if (!result || layers.find(getLayerName()) == layers.end() || getTOVAPageItemData().fAttribID.isEmpty())
        return result;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    bool forced = false;
    // The new object has to be stored before the import, which takes no object argument. A changed
    // object also forces the import, even if the context stayed the same.
    if (data.fObject != object) {
        data.fObject = object;
        setTOVAPageItemData(data);
        // An empty object empties the frame and ends here, except in mode 2, where the forced
        // import still runs with the empty object.
        if (mode != 2 && object.isEmpty()) {
            if (fAssetHelper)
                fAssetHelper->clear();
            return result;
        }
        forced = true;
    }
    // repeatArea counts as a version change by itself, so a repeated area is imported as changed
    // even when its context equals the one before.
    const bool versionChanged = repeatArea || before.compare(getTOVAPageItemData().getContextID()) != 0;
    importAssetData(forced, versionChanged, false, mode);
    return result;
}

// Reports the frame's version under its layer name. A record with VO, W and VC is enough; one with
// only VO and W has no context, so the map is left alone and the frame is just logged as skipped.
void dtpPageItemAsset::getMountedLayerVersionData(dtpLayerVersionMap& layers) {
    if (!getPageItemHelper())
        return;
    const dtpXMLElement tag = versionedTag(getTOVAPageItemData());
    if (hasCompleteVersion(tag))
        setLayerMap(tag, layers, getLayerName());
    else
        logMessageInCategory(DTP_POS, kLogDebug, "getMountedLayerVersionData", "asset skipped - invalid dtpVersionedRef\n");
}

// Answers 2 when the frame was destroyed, so the caller must not go on using it, and 1 when the
// plain path kept it. A section's answer other than 2 is passed on unchanged.
std::int32_t dtpPageItemAsset::applyToTemplate(dtpPlaceData& placeData, bool section, dtpTemplateResult* result,
                                               std::int64_t* count, dtpTemplateItem* parent) {
    if (section && hasSourceRef(getTOVAPageItemData())) {
        dtpPageItem::applyToTemplate(placeData, true, result, count, nullptr);
        const std::int32_t answer = processTemplateSection(placeData, result, count, parent);
        if (answer != 2)
            return answer;
        destroyFrame();
        return 2;
    }
    // A frame with a source reference that is not treated as a section skips the base class step
    // and goes straight to its own import.
    if (!hasSourceRef(getTOVAPageItemData()))
        dtpPageItem::applyToTemplate(placeData, section, result, count, nullptr);
    // As the record stands before the import; copied only to be changed.
    const bool deleteWhenEmpty = getTOVAPageItemData().fDeleteWhenEmpty;
    // Without an attribute the object is dropped too, so the import does not start from an object
    // left over in the record.
    if (getTOVAPageItemData().fAttribID.isEmpty()) {
        dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
        data.fObject = dtpTOVAObjectRef();
        setTOVAPageItemData(std::move(data));
    }
    // With fDeleteWhenEmpty set, 0 mounted assets destroy the frame and give 2, while 3 or -1 keep
    // it and give 1. The count receives the number as it is, -1 included.
    const std::int32_t mounted = importAssetData(false, false, true, 0);
    if (count)
        *count = mounted;
    // Only a frame that truly has nothing to show goes: a failed read or
    // mount (-1) must not delete it.
    if (mounted != 0 || !deleteWhenEmpty)
        return 1;
    destroyFrame();
    return 2;
}

std::int32_t dtpPageItemAsset::applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                                      dtpTemplateResult* result) {
    // Passing false for section skips the section branch of applyToTemplate, so an asset frame
    // applied this way imports its own asset instead of starting the section processing again.
    return item.applyToTemplate(placeData, false, result);
}

// Binds the frame to the attribute of the first asset of the object whose name equals one of the
// frame's file names. The object's order decides: with the names a and b in the frame and b listed
// first in the object, b's reference type is taken. Exactly one of the two counters grows by one
// per call.
void dtpPageItemAsset::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                         std::int32_t& created, std::int32_t& noContent) {
    // Names can only come from an existing helper, so the fAssetHelper call inside the loop needs
    // no test of its own. Without names the loop is empty and the frame gets the fill.
    const std::vector<std::wstring> names = fAssetHelper ? fAssetHelper->getAssetFilenames() : std::vector<std::wstring>();
    for (const dtpAssetDetail& asset : names.empty() ? std::vector<dtpAssetDetail>() : object.fAssets) {
        for (const std::wstring& name : names) {
            if (name != asset.fName)
                continue;
            fAssetHelper->clear();
            // Starting from a fresh record drops the old object, context and version; the
            // attribute is all that the template frame keeps.
            dtpTOVAPageItemDataHolder fresh;
            fresh.fAttribID = asset.fReferenceType;
            setTOVAPageItemData(fresh);
            logMessageInCategory(DTP_POS, kLogDebug, "convertToTemplate", "Asset match found. Name: %ls, Ref Type: %ls\n",
                                 asset.fName.c_str(), asset.fReferenceType.fID.c_str());
            ++created;
            return;
        }
    }
    if (dtpPageItemHelper* helper = getPageItemHelper())
        helper->setFillSwatch(fillName, 100.0);
    ++noContent;
}

dtpFrameUpdateData dtpPageItemAsset::getUpdateData(dtpQueryHolder& queries, bool empty) {
    if (empty)
        return dtpFrameUpdateData();
    dtpFrameUpdateData base = dtpPageItem::getUpdateData(queries, false);
    // The base class's update lists are moved into the manipulator under the same context and
    // version, so the asset records below are added to them rather than replacing them.
    dtpFrameUpdateDataManipulator records(base.context, base.version);
    records.getData().updateLists = std::move(base.updateLists);
    const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    if (!hasSourceRef(data)) {
        dtpTOVAPageItemDataHolder copy = data;
        addAssetUpdateRecord(queries, records, copy);
        return records.takeData();
    }
    // The outer level stands for the parent: the parent object, and the attribute without its ID
    // string. The child's query has to be added between addPageItemData and leave to end up inside
    // this level.
    dtpTOVAPageItemDataHolder outer = data;
    outer.fObject = data.fParentObject;
    outer.fAttribID.clearIDString();
    queries.addPageItemData(outer, getPlannedPageID());
    dtpTOVAPageItemDataHolder child = getTemplateSectionChildPageItemDataHolder(data);
    addAssetUpdateRecord(queries, records, child);
    queries.leave(outer);
    // The last part reports for the whole section. The set keeps an object shown by several parts
    // from counting twice: parts with objects A, A and B give A and B.
    if (isLastSectionPart()) {
        std::set<dtpTOVAObjectRef> objects;
        for (const auto& part : collectSectionParts(true))
            objects.insert(part->getTOVAPageItemData().fObject);
        records.addSectionUpdate(outer.getContextID(), outer.getWorkspaceID(), data.fParentObject, objects,
                                 data.fAttribID.fSourceRef, true, -1, -1);
    }
    return records.takeData();
}

void dtpPageItemAsset::addAssetUpdateRecord(dtpQueryHolder& queries, dtpFrameUpdateDataManipulator& records,
                                            dtpTOVAPageItemDataHolder& data) {
    const std::vector<dtpAssetDetail> assets = frameAssets(false);
    // With neither attribute nor reference object there is nothing to query, but assets in the
    // frame are still recorded, under the content attribute. An empty frame leaves no record.
    if (data.fAttribID.isEmpty() && data.fRefObject.isEmpty()) {
        if (!assets.empty()) {
            data.fAttribID = contentAttribute();
            records.addAssetUpdate(data, assets);
        }
        return;
    }
    // The query is added before the default is filled in, so it carries the attribute as the
    // record has it, while the update record has an attribute in either case.
    queries.addPageItemData(data, getPlannedPageID());
    if (data.fAttribID.isEmpty())
        data.fAttribID = contentAttribute();
    records.addAssetUpdate(data, assets);
}

void dtpPageItemAsset::getFrameDetails(dtpPageInfo::FrameRecord& record) {
    dtpPageItem::getFrameDetails(record);
    dtpBounds bounds;
    getBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, true, false);
    if (!fAssetHelper)
        return;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (data.fAttribID.isEmpty()) {
        record.fUsages.emplace_back(2, std::vector<dtpBounds>{bounds}, std::wstring());
        return;
    }
    // The reference points into record.fUsages. Nothing may be appended to that vector until the
    // fields below are filled, or the reference could dangle.
    dtpPageInfo::UsageRecord& usage = record.fUsages.emplace_back(3, std::vector<dtpBounds>{bounds}, std::wstring());
    usage.fAttribID = data.fAttribID;
    usage.fObject = data.fObject;
    usage.fAssets = fAssetHelper->getBasicAssetDetails(false);
}

// Extra data of the asset wins over the record: its entries replace those of the base class and
// mark the usage as final. Otherwise a frame with attribute and helper adds one entry built from
// its record, and without these the base class's entries stand.
dtpUsageDetails dtpPageItemAsset::getUsageDetails() {
    dtpUsageDetails usage = dtpPageItem::getUsageDetails();
    const std::vector<dtpMountedItemRecord> extra = getAssetExtraData();
    usage.fFinal = !extra.empty();
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    const dtpAttribID attribute = data.fAttribID.fID == L"asset" ? contentAttribute() : data.fAttribID;
    const bool withAssets = !data.fAttribID.isEmpty() && fAssetHelper;
    if (!extra.empty()) {
        usage.fEntries = extra;
        if (withAssets) {
            const std::vector<dtpAssetDetail> assets = frameAssets(false);
            // Only the first entry receives asset references, and only if the first asset names a
            // reference object.
            if (!assets.empty() && !assets.front().fRefObject.isEmpty())
                usage.fEntries.front().fAssetRefs = withReferenceType(assets, attribute);
        }
    } else if (withAssets) {
        dtpMountedItemRecord entry(data.fObject, attribute, 0, 0, 0, std::wstring(), std::wstring());
        entry.fAssetRefs = withReferenceType(frameAssets(false), attribute);
        usage.fEntries.push_back(std::move(entry));
    }
    return usage;
}

void dtpPageItemAsset::updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable&,
                                       dtpPageItemTableHelper*, const dtpUpdateOptions& options) {
    std::vector<dtpMountedItemRecord> entries = cell.fEntries;
    // A cell without placeable content falls back to what the frame itself shows. Only when that
    // has none either is the call reported and dropped.
    if (!dtpTable::cellHasPlaceableContent(cell)) {
        entries = getUsageDetails().fEntries;
        if (!hasPlaceableContent(entries)) {
            alertError(DTP_POS, "dtpPageItemAsset::updateTableCell - shouldn't be called for text cells.");
            return;
        }
    }
    // updateCellFrame is handed the first entry, so an empty list must not get there; the frame is
    // then updated from its own record. Of the caller's options only fForced is carried over.
    if (entries.empty()) {
        dtpUpdateOptions cellOptions(true, true, true);
        cellOptions.fForced = options.fForced;
        update(cellOptions);
        return;
    }
    updateCellFrame(*this, entries.front(), tag, options);
}

bool dtpPageItemAsset::applyTableVersion(dtpTOVAPageItemDataHolder& data, const dtpXMLElement& tableTag) {
    std::wstring version;
    tableTag.getAttribute(L"VO", version);
    dtpContextID context, mountContext;
    dtpWorkspaceID workspace;
    tableTag.readContextIDAttribute(L"C", context);
    // The mount context falls back to C. A tag with C 5 alone gives 5 for both contexts; with C 5
    // and VC 7 the context is 5 and the mount context 7.
    tableTag.readContextIDAttribute(tableTag.hasAttribute(L"VC") ? L"VC" : L"C", mountContext);
    tableTag.readIDAttribute(L"W", workspace);
    // The main workspace stands in only when a version is named; without version an empty
    // workspace stays empty.
    if (workspace.isEmpty() && !version.empty())
        workspace = dtpMainWorkspace::get();
    return data.setMountVersion(version, mountContext, workspace, context);
}

void dtpPageItemAsset::updateCellFrame(dtpPageItem& frame, const dtpMountedItemRecord& entry,
                                       const dtpXMLElement& tableTag, const dtpUpdateOptions& options) {
    dtpUpdateOptions cellOptions(true, true, true);
    cellOptions.fForced = options.fForced;
    dtpTOVAPageItemDataHolder data = frame.getTOVAPageItemData();
    if (applyTableVersion(data, tableTag))
        cellOptions.fVersionChange = 1;
    // For kinds 1 and 2 the object comes from the first asset reference, if there is one, instead
    // of the entry itself.
    dtpTOVAObjectRef object = entry.fObjectRef;
    if ((entry.fKind == 1 || entry.fKind == 2) && !entry.fAssetRefs.empty())
        object = entry.fAssetRefs.front().fRefObject;
    if (data.fObject != object) {
        data.fObject = object;
        cellOptions.fForced = true;
    }
    // The changed copy must be stored before the update, which works on the frame and not on this
    // copy.
    frame.setTOVAPageItemData(data);
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    dtpObjectRetrievalInterface::TemporaryAssets added;
    // The cell's assets are lent to the retrieval for this one update, under the context,
    // workspace and object just stored. They have to be added before it and removed after it, or
    // later reads could still find them.
    retrieval.addTemporaryAttrGroupValues(added, data.getContextID(), data.getWorkspaceID(), object, entry.fAssetRefs);
    frame.update(cellOptions);
    retrieval.removeTemporaryAttrGroupValues(added);
}

// The passes of a document over all its page items: update from the server,
// update data and queries, the database update of chosen records, layer
// versions and layer actions, relinking and tidying of mount tags.

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpFrameUpdateComparison.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// The iterator options of each pass, flags in their order: text, graphic,
// groups, tables, descend, host filter, anchored tables, masters, inline,
// keep groups. Static: an iterator keeps a reference to its record.
const dtpPageItemIteratorOptions kFrameUpdateOptions(1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
// Groups are off and descend is on, so a walk goes into a group for its members and does not hand
// out the group itself. The two passes that only read mounted versions use the same pairing.
const dtpPageItemIteratorOptions kUpdateQueryOptions(1, 1, 0, 1, 1, 1, 1, 0, 0, 0);
const dtpPageItemIteratorOptions kLayerVersionOptions(1, 1, 0, 1, 1, 0, 1, 1, 0, 0);
const dtpPageItemIteratorOptions kLayerActionOptions(1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
// Groups and descend are both on, unlike in the later relink walks, which take groups without
// descending. Both versions of the record leave tables off but anchored tables on.
const dtpPageItemIteratorOptions kRelinkFirstOptions(1, 1, 1, 0, 1, 0, 1, 1, 0, 0);
const dtpPageItemIteratorOptions kRelinkLaterOptions(1, 1, 1, 0, 0, 0, 1, 1, 0, 0);
// Every flag up to masters is set, because the erasing pass empties the document's version list
// afterwards and so has to reach as many items as it can.
const dtpPageItemIteratorOptions kTidyEraseOptions(1, 1, 1, 1, 1, 1, 1, 1, 0, 0);
const dtpPageItemIteratorOptions kTidyVersionOptions(1, 1, 0, 1, 1, 0, 1, 0, 0, 0);

const char* const kIteratorFailed = "Page item iterator creation failed.";

// Null means there is nothing to walk, and callers must test for it. A document without a helper
// gives null silently, as that is a normal state; the error is logged only when a helper exists
// and still no iterator came.
std::unique_ptr<dtpPageItemIterator> iterate(const dtpPageItemIteratorOptions& options, dtpDocument& document) {
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(options, document);
    if (!iterator && document.getDocumentHelper())
        logMessage(DTP_POS, kLogError, "%s", kIteratorFailed);
    return iterator;
}

// Calls the action for every item the iterator yields.
void forEachItem(dtpPageItemIterator& iterator, const std::function<void(dtpPageItem&)>& action) {
    // The item lives only for the duration of the action, so an action must copy whatever it wants
    // to keep. A position for which the iterator gives no item is passed over.
    while (iterator.next())
        if (std::unique_ptr<dtpPageItem> item = iterator.getPageItem())
            action(*item);
}

// The walk shared by the update and the layer action: each item not yet
// updated has its parts worked on from the last to the first, each part once.
bool walkParts(dtpPageItemIterator& iterator, const std::function<void(dtpPageItem&)>& beforeItem,
               const std::function<bool(dtpPageItem&)>& work, const std::function<void(dtpPageItem&)>& afterPart) {
    // The counters are process-wide and decide below which items are skipped. Whoever starts a
    // walk has to reset them first, or items noted by an earlier pass would be left out of this
    // one.
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    bool result = true;
    while (iterator.next()) {
        std::unique_ptr<dtpPageItem> item = iterator.getPageItem();
        // Parts are noted as updated further down, so when several frames belong to one story, the
        // first one met handles the whole part list and the others are skipped here. A missing
        // item is skipped without making the walk fail.
        if (!item || counts.isItemUpdated(item->getPageItemIDData()))
            continue;
        beforeItem(*item);
        // The list is held as a copy made before any work starts, so the parts to visit stay fixed
        // while the work changes the document.
        const std::vector<dtpPageItemIDData> parts = item->getPageItemDataList();
        for (auto id = parts.rbegin(); id != parts.rend(); ++id) {
            // Each part is made afresh from its ID just before its turn, after the parts behind it
            // have been worked on.
            std::unique_ptr<dtpPageItem> part = createPageItemFromIDData(*id, -1);
            if (!part) {
                logMessage(DTP_POS, kLogError, "Null item part for %ls", id->toString().c_str());
                result = false;
            } else {
                // A part that cannot be modified is passed over and does not count as a failure. A
                // part whose work fails turns the result false, but the walk continues with the
                // remaining parts.
                if (part->canModify() && !work(*part)) {
                    logMessage(DTP_POS, kLogError, "Problem updating part %ls", id->toString().c_str());
                    result = false;
                }
                afterPart(*part);
            }
            // Noted whether the part succeeded, failed, was locked or could not be made, so it is
            // not tried again in the same pass.
            counts.addUpdatedItemID(*id);
        }
    }
    return result;
}

// Ranges are half open: 0 to 5 and 5 to 9 only touch and do not overlap, while 0 to 6 and 5 to 9
// do. A record with -1 for both start and end has no range and overlaps nothing.
bool overlaps(const dtpAttributeUpdateData& a, const dtpAttributeUpdateData& b) {
    if ((a.start == -1 && a.end == -1) || (b.start == -1 && b.end == -1))
        return false;
    return a.start < b.end && a.end > b.start;
}

// A part's records, largest start first, without records nested in others.
std::vector<const dtpAttributeUpdateData*> recordsToApply(const dtpFrameUpdateData& frame) {
    // The pointers refer to records inside the frame's lists, so the frame data must stay alive
    // and unchanged while the result is used.
    std::vector<const dtpAttributeUpdateData*> records;
    for (const auto& [key, list] : frame.updateLists)
        for (const dtpAttributeUpdateData& record : list)
            records.push_back(&record);
    // With the largest start first, a record that changes the length of its text does not shift
    // the positions of the records still to come. Records without a range have start -1 and
    // therefore come last.
    std::stable_sort(records.begin(), records.end(),
                     [](const dtpAttributeUpdateData* a, const dtpAttributeUpdateData* b) { return a->start > b->start; });
    // Works from the smallest start upwards and lets each record remove the overlapping ones that
    // start later. With 30-40, 12-15, 10-20 in sorted order, 10-20 is taken first, leaves 30-40
    // and removes 12-15; the result is 30-40, 10-20.
    for (std::size_t current = records.size(); current-- > 0;) {
        for (std::size_t before = 0; before < current;) {
            if (overlaps(*records[before], *records[current])) {
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(before));
                // The erased entry stood before the current one, which has moved down by one
                // place. The index has to follow it, and the position in the inner loop stays, as
                // it now holds the next candidate.
                --current;
            } else {
                ++before;
            }
        }
    }
    return records;
}

}  // namespace

dtpPageItemIteratorOptions dtpDocument::getUpdateIteratorOptions(const dtpUpdateOptions& options, bool sections) {
    dtpPageItemIteratorOptions result(false, false, true, true, false, false, true, true, false, false);
    // Nearly every kind of update can occur in text, so text frames are left out only when none of
    // these is asked for. Graphic frames are walked just for assets and template sections. Tables,
    // anchored tables and masters stay on whatever the options say.
    result.fTextFrames = options.fAllAttr || options.fAllTable || options.fAllAsset || !options.fAttrList.empty() ||
                         !options.fTableList.empty() || !options.fAssetList.empty() || options.fRepeatArea ||
                         options.fTemplateSection || options.fAttrGroup;
    result.fGraphicFrames = options.fAllAsset || !options.fAssetList.empty() || options.fTemplateSection;
    if (sections) {
        // Exactly one of the two is set: a template section update needs the group itself, any
        // other update needs the members.
        result.fGroups = options.fTemplateSection;
        result.fDescend = !options.fTemplateSection;
    }
    return result;
}

dtpUpdateOptions dtpDocument::getRecordUpdateOptions(const dtpAttributeUpdateData& record) {
    const std::int32_t type = record.updateType;
    const bool match = record.tableStructureMatch;
    // With a matching table structure the contents are updated through attributes and assets
    // instead of the whole table. A table record with a match gives allAttr and allAsset true and
    // allTable false; without a match only allTable is true.
    bool allAttr = match, allAsset = match, allTable = false;
    if (type == dtpAttributeUpdateData::kAttr || type == dtpAttributeUpdateData::kCondRef)
        allAttr = true;
    else if (type == dtpAttributeUpdateData::kAsset)
        allAsset = true;
    else
        allTable = type == dtpAttributeUpdateData::kTable && !match;
    // The record's start and end limit the update to its range. For a template section, repeat
    // area or attribute group without a match, the three general flags are all false and only the
    // flag set below chooses the work.
    dtpUpdateOptions options(allAttr, allAsset, allTable, record.start, record.end);
    options.fTryTableContent = match;
    options.fTemplateSection = type == dtpAttributeUpdateData::kTemplateSection;
    options.fRepeatArea = type == dtpAttributeUpdateData::kRepeatArea;
    options.fAttrGroup = type == dtpAttributeUpdateData::kAttrGroup;
    return options;
}

bool dtpDocument::update(const dtpUpdateOptions& options) {
    // Must outlive both iterators made from it below, because an iterator keeps a reference to its
    // options.
    const dtpPageItemIteratorOptions iteratorOptions = getUpdateIteratorOptions(options, false);
    std::unique_ptr<dtpPageItemIterator> iterator = iterate(iteratorOptions, *this);
    if (!iterator)
        return false;
    dtpQueryHolder queries;
    // This walk changes nothing; it gathers the requests so that the data can be fetched in one
    // batch before the second walk needs it. Items that cannot be modified ask for nothing, since
    // the second walk would not work on them either.
    forEachItem(*iterator, [&](dtpPageItem& item) {
        if (item.canModify())
            item.addUpdateQueries(queries, options, 0);
    });
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    retrieval.prefetchData(queries.getRequests(), true);
    // The first iterator has run to its end, so the second walk needs a new one. If that fails,
    // the result stays false, but the counts are still logged and the caches cleared.
    iterator = iterate(iteratorOptions, *this);
    bool result = false;
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    counts.reset();
    if (iterator)
        result = updateIteratorItems(*iterator, options);
    counts.logUpdates(options.fDisplayUpdateCount);
    retrieval.clearCaches(false);
    return result;
}

// Resets no counters and fetches no data: a caller with its own iterator has to reset the update
// counts first, or items already noted as updated are skipped.
bool dtpDocument::updateIteratorItems(dtpPageItemIterator& iterator, const dtpUpdateOptions& options) {
    return walkParts(
        iterator, [](dtpPageItem&) {}, [&](dtpPageItem& part) { return part.update(options); },
        [](dtpPageItem&) {});
}

dtpFrameUpdateDataMap dtpDocument::getFrameUpdateData(bool final) {
    dtpFrameUpdateDataMap frames;
    dtpQueryHolder queries;
    if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kFrameUpdateOptions, *this))
        forEachItem(*iterator, [&](dtpPageItem& item) { item.addFrameUpdateData(frames, queries, final); });
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    if (!frames.empty()) {
        // Without final the second argument is true, as in the other passes; with final it is
        // false. When no item supplied update data, neither the fetch nor the comparison takes
        // place.
        retrieval.prefetchData(queries.getRequests(), !final);
        dtpFrameUpdateComparison::removeCompositeAttributeUpdates(frames, final);
    }
    // Only the final call empties the caches, so after any other call the fetched data is left in
    // place. The other passes here clear with false, this one with true.
    if (final)
        retrieval.clearCaches(true);
    return frames;
}

// Only collects: nothing is sent to the server, and neither the caches nor the update counters are
// touched. A failed iterator gives an empty list.
std::vector<dtpObjectDetailRequest> dtpDocument::collectUpdateQueries() {
    dtpQueryHolder queries;
    if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kUpdateQueryOptions, *this))
        forEachItem(*iterator, [&](dtpPageItem& item) { item.getUpdateData(queries, false); });
    return queries.getRequests();
}

bool dtpDocument::databaseUpdate(const dtpFrameUpdateDataMap& frames) {
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    counts.reset();
    // A part is taken once: each frame of a story is listed, and the first
    // listing met takes them all. What this walk took, not the pass's updated
    // items: a frame's update marks the tables in its text as updated after
    // walking them with the frame's own records only, which would drop a
    // table's own listing.
    std::set<dtpPageItemIDData> taken;
    bool result = true;
    for (auto entry = frames.begin(); result && entry != frames.end(); ++entry) {
        // A frame without records is not used as a starting point, but it can still be visited as
        // a part of another frame's item.
        if (entry->second.updateLists.empty())
            continue;
        std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(entry->first, -1);
        // An item that no longer exists or cannot be modified is passed over, and the update goes
        // on.
        if (!item || !item->canModify())
            continue;
        const std::vector<dtpPageItemIDData> parts = item->getPageItemDataList();
        // If frames A and B form one story and both have records, meeting A first applies B's
        // records and then A's. When the outer loop reaches B, both IDs are already taken and
        // nothing is applied twice.
        for (auto id = parts.rbegin(); result && id != parts.rend(); ++id) {
            // An unset ID identifies no part, so it is not recorded as taken and does not block
            // another unset one.
            if (id->isSet() && !taken.insert(*id).second)
                continue;
            counts.addUpdatedItemID(*id);
            const auto found = frames.find(*id);
            // The part list can name parts that have no chosen records of their own; there is
            // nothing to apply to them.
            if (found == frames.end() || found->second.updateLists.empty())
                continue;
            std::unique_ptr<dtpPageItem> part = createPageItemFromIDData(*id, -1);
            if (!part) {
                logMessage(DTP_POS, kLogError, "Null item part for %ls", id->toString().c_str());
                result = false;
                break;
            }
            for (const dtpAttributeUpdateData* record : recordsToApply(found->second)) {
                // The range is tested immediately before each record, after the earlier ones have
                // changed the part. A range the part does not contain ends the whole update as a
                // failure. Records applied before that stay applied, as nothing here takes them
                // back.
                if (!part->containsTextRange(record->start, record->end) ||
                    !part->update(getRecordUpdateOptions(*record))) {
                    logMessage(DTP_POS, kLogError, "Problem updating part %ls", id->toString().c_str());
                    result = false;
                    break;
                }
            }
        }
    }
    // Reached after a failure too, so the caches are cleared either way.
    dtpObjectRetrievalInterface::instance().clearCaches(false);
    return result;
}

dtpLayerVersionMap dtpDocument::getMountedLayerVersionData() {
    dtpLayerVersionMap layers;
    if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kLayerVersionOptions, *this))
        forEachItem(*iterator, [&](dtpPageItem& item) { item.getMountedLayerVersionData(layers); });
    return layers;
}

bool dtpDocument::layerAction(const dtpLayerVersionMap& layers, bool first, std::int32_t mode, bool repeatArea) {
    // A copy, because the version list is compared with the original at the end and written back
    // only when it differs.
    dtpTOVADocDataHolder data = getTOVADocData();
    std::set<std::wstring> kept;
    std::map<std::wstring, std::wstring> moved;  // old version to new version
    dtpQueryHolder queries;
    std::unique_ptr<dtpPageItemIterator> iterator = iterate(kLayerActionOptions, *this);
    if (!iterator)
        return false;
    // Besides the server requests, this walk notes which versions the items carry before the
    // action changes them: kept holds those on layers the action does not touch, moved those that
    // get a new version.
    forEachItem(*iterator, [&](dtpPageItem& item) {
        if (!item.canModify())
            return;
        const dtpTOVAPageItemDataHolder& itemData = item.getTOVAPageItemData();
        const auto entry = layers.find(item.getLayerName());
        if (entry == layers.end()) {
            if (!data.fDocumentVersions.empty())
                kept.insert(itemData.fVersions.begin(), itemData.fVersions.end());
            return;
        }
        item.addVersionQueries(queries, entry->second);
        for (const std::wstring& version : itemData.fVersions)
            moved[version] = entry->second.fVersionID;
        // An item without a version list can still name a single version, which is then moved in
        // the same way.
        if (itemData.fVersions.empty()) {
            const std::wstring version = itemData.getVersionID();
            if (!version.empty())
                moved[version] = entry->second.fVersionID;
        }
    });
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    retrieval.prefetchData(queries.getRequests(), true);
    iterator = iterate(kLayerActionOptions, *this);
    dtpUpdateCounts::instance().reset();
    // Mode 2 turns off both the caller's first flag and the repeat areas. The caller's flag
    // arrives as the second argument of the item walk, whose own first is always true here.
    const bool result = iterator && layerActionIteratorItems(*iterator, layers, true, first && mode != 2, mode,
                                                             repeatArea && mode != 2);
    retrieval.clearCaches(false);

    // Rebuilds the document's list in its old order. Take A, B, C, where A is used on an untouched
    // layer and also moved to A2, B is only moved to B2, and C was found on no item: the new list
    // is A, A2, B2.
    std::vector<std::wstring> versions;
    for (const std::wstring& version : data.fDocumentVersions) {
        if (kept.count(version))
            versions.push_back(version);
        const auto to = moved.find(version);
        if (to != moved.end())
            versions.push_back(to->second);
    }
    if (versions != data.fDocumentVersions) {
        data.fDocumentVersions = std::move(versions);
        setTOVADocData(data);
    }
    return result;
}

// Like the update walk, it relies on the counters having been reset by the caller. The two extra
// functions only write debug lines around the work.
bool dtpDocument::layerActionIteratorItems(dtpPageItemIterator& iterator, const dtpLayerVersionMap& layers, bool first,
                                           bool second, std::int32_t mode, bool repeatArea) {
    return walkParts(
        iterator,
        [](dtpPageItem& item) {
            logMessageInCategory(DTP_POS, kLogDebug, "layerAction", "Iterator item ID %ls - type %s\n",
                                 item.getPageItemIDData().toString().c_str(), item.getTypeName().c_str());
        },
        [&](dtpPageItem& part) { return part.layerAction(layers, first, second, mode, repeatArea); },
        [](dtpPageItem& part) {
            logMessageInCategory(DTP_POS, kLogDebug, "layerAction", "  processed item ID %ls - type %s\n",
                                 part.getPageItemIDData().toString().c_str(), part.getTypeName().c_str());
        });
}

void dtpDocument::relinkDocument(const dtpRelinkMap& versionMapping, const dtpRelinkMap& planMap,
                                 dtpRelinkMap& sectionMap, bool allValues, bool updateValues,
                                 std::int32_t tryTableContent) {
    const char* const category = "relinkDocument";
    logMessageInCategory(DTP_POS, kLogDebug, category, "enter\n");
    if (!fDocumentHelper) {
        logMessage(DTP_POS, kLogError, "Document helper is null");
        return;
    }
    // Each target version is requested once, and unchanged versions only with allValues. For A to
    // A2, B to A2 and C to C, the request names A2 alone, or A2 and C with allValues.
    std::vector<std::wstring> targets;
    for (const auto& [from, to] : versionMapping)
        if ((allValues || to != from) && std::find(targets.begin(), targets.end(), to) == targets.end())
            targets.push_back(to);
    const std::vector<dtpVersionDetail> details = dtpVersionInterface::instance().getMapping(targets);
    // Keyed by the old version, so that an item can look up its replacement by the version it
    // carries. An old version whose target came back without a detail gets no entry.
    dtpRelinkDetails recorded;
    for (const auto& [from, to] : versionMapping)
        for (const dtpVersionDetail& detail : details)
            if (detail.fVersionID == to) {
                recorded[from] = detail;
                break;
            }

    logMessageInCategory(DTP_POS, kLogDebug, category, "starting to relink\n");
    dtpUpdateOptions options(false);
    options.fDontUpdateValue = !updateValues;
    options.fTryTableContent = tryTableContent != 0;
    options.fVersionChange = allValues ? 2 : 1;
    // Needed for the last walk below, which skips items already noted as updated.
    dtpUpdateCounts::instance().reset();

    // Has to run before the helper's relinking at the end: sectionMap is handed to the items here,
    // and the helper then receives it as they left it.
    if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kRelinkFirstOptions, *this))
        forEachItem(*iterator, [&](dtpPageItem& item) {
            if (item.canModify())
                item.relinkDocument(sectionMap, recorded, options);
            else
                logMessage(DTP_POS, kLogWarning, "Page item cannot be modified - relink is skipping\n");
        });
    // The queries are built after the items were relinked, so they are asked for in the new state.
    // When values are not updated there is nothing to fetch, but the last walk still runs, with
    // fDontUpdateValue set.
    if (updateValues) {
        logMessageInCategory(DTP_POS, kLogDebug, category, "build updateQuery\n");
        dtpQueryHolder queries;
        if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kRelinkLaterOptions, *this))
            forEachItem(*iterator, [&](dtpPageItem& item) {
                if (item.canModify())
                    item.addUpdateQueries(queries, options, 0);
            });
        dtpObjectRetrievalInterface::instance().prefetchData(queries.getRequests(), true);
    }
    // As the update walks them: a story's frames from the last to the first,
    // so that a condition a frame break cuts takes its values after the
    // next frame updated those it shows.
    if (std::unique_ptr<dtpPageItemIterator> iterator = iterate(kRelinkLaterOptions, *this))
        updateIteratorItems(*iterator, options);
    logMessageInCategory(DTP_POS, kLogDebug, category, "doing document\n");
    // The document's own plan and section values come last. A part that failed in the walk above
    // has been logged and does not prevent this step.
    fDocumentHelper->relinkDocument(planMap, sectionMap);
    logMessageInCategory(DTP_POS, kLogDebug, category, "done\n");
}

void dtpDocument::tidyTags() {
    if (!fDocumentHelper) {
        logMessage(DTP_POS, kLogError, "Document helper is null");
        return;
    }
    fDocumentHelper->tidyTags();
    // Read after the host's tidying, and as a copy: a change reaches the document only through
    // setTOVADocData.
    dtpTOVADocDataHolder data = getTOVADocData();
    const std::int32_t type = data.fTemplateType;
    // For these template types the version information is removed from the items and then from the
    // document. For other types the items are left alone, and the document's list is cleared only
    // if no item found still carries versions.
    if (type == 1 || type == 4 || type == 6 || type == 7) {
        std::unique_ptr<dtpPageItemIterator> iterator = iterate(kTidyEraseOptions, *this);
        if (!iterator)
            return;  // items keep their versions, so the list stays
        forEachItem(*iterator, [](dtpPageItem& item) { item.eraseVersionInformation(); });
        // An already empty list is not written back, which spares the document a needless change.
        if (!data.fDocumentVersions.empty()) {
            data.fDocumentVersions.clear();
            setTOVADocData(data);
        }
        return;
    }
    if (data.fDocumentVersions.empty())
        return;
    // Without an iterator nothing is known of the items' versions: the list stays.
    std::unique_ptr<dtpPageItemIterator> iterator = iterate(kTidyVersionOptions, *this);
    if (!iterator)
        return;
    // A loop of its own instead of forEachItem, because the first item with versions settles the
    // question and ends the walk.
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item) {
            logMessage(DTP_POS, kLogError, "Didn't get page item from iterator.");
            continue;
        }
        if (!item->getTOVAPageItemData().fVersions.empty()) {
            logMessage(DTP_POS, kLogInfo, "Item found with versions applied - not clearing drop version list");
            return;
        }
    }
    data.fDocumentVersions.clear();
    setTOVADocData(data);
}

// Layer actions on tables: point the tag at the layer's version, fetch the
// table for it, then take the server values, rebuild the table or update the
// cells by the update choice. A free-text table passes the action to its cells.
#include "logic/model/dtpPageItemTable.h"

#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"

namespace {

// All attributes, assets and tables, as a version change.
dtpUpdateOptions layerActionOptions() {
    dtpUpdateOptions options(true, true, true, -1, -1);
    options.fVersionChange = 1;
    return options;
}

// Points the tag at the entry's version; true when the tag changed. A layer
// whose context overrides its version's drops the tag's own context.
bool applyEntry(dtpTableRef& tag, const dtpLayerVersionMap::Entry& entry) {
    bool changed = tag.setVersionObject(entry.fVersionID);
    // The setter stands left of the || so that it runs even when an earlier one already reported a
    // change. Swapping the operands would skip it and leave the tag half updated.
    changed = tag.setVersionContextID(entry.fContextID) || changed;
    changed = tag.setWorkspaceID(entry.fWorkspaceID) || changed;
    if (entry.fContextOverride && tag.hasAttribute(L"C")) {
        tag.removeAttribute(L"C");
        changed = true;
    }
    return changed;
}

}  // namespace

// A table that is not a server table hands the action to its cells. For a server table, the first
// frame does the work for all frames, so the action runs once per table. With compare set the
// user's choice decides, otherwise the table is rebuilt.
bool dtpPageItemTable::layerAction(const dtpLayerVersionMap& layers, bool first, bool compare, std::int32_t mode,
                                   bool cellFlag) {
    const bool base = dtpPageItem::layerAction(layers, first, compare, mode, cellFlag);
    if (!fTableHelper)
        return base;
    std::unique_ptr<dtpTableRef> tag = readTag();
    // The base result is kept only if the walk over the cells reports success; otherwise the
    // action returns false.
    if (!isServerTable(*tag))
        return forEachCell([&](dtpPageItem& cell) { return cell.layerAction(layers, false, compare, mode, cellFlag); })
                   ? base
                   : false;
    const auto entry = layers.fEntries.find(getLayerName());
    if (entry == layers.fEntries.end())
        return base;
    // Later frames report success without doing anything, as the first frame reaches them through
    // the story.
    if (!isFirstTableFrame(*tag))
        return true;
    dtpUpdateOptions options = layerActionOptions();
    std::unique_ptr<dtpPageItemText> story = makeStoryItem(&options);
    dtpTable server;
    dtpTable page;
    // Without a comparison this value stays, so the table is rebuilt and no question is asked.
    std::int32_t choice = kTOVAUpdateTable;
    if (!compare) {
        story->setLayerFlags(entry->second);
        if (mode == 0)
            options.fForced = true;
    } else {
        // The tag has to point at the layer's version before the fetch, since retrieveTable works
        // from the tag.
        applyEntry(*tag, entry->second);
        tag->retrieveTable(server, story.get());
        // The choice gets copies because it may replace the options with a forced set. The update
        // below continues with the layer's own options.
        dtpUpdateOptions choiceOptions = options;
        dtpTable choicePage = page;
        choice = chooseUpdateOption(server, choiceOptions, choicePage, *story, *tag);
    }
    // A match with a valid table updates each frame from its own part. A match without a valid
    // table cannot be split and goes to applyLayerUpdateOption.
    if (choice == kStructureMatch && server.isValid()) {
        tag->setPlacedTable(server.toXML());
        tag->resetMountResponse();
        forEachTableFrame(*story, *tag, true, [&](dtpPageItemTable& frame) {
            const dtpTable part = mountedPart(*tag, frame);
            frame.updateCellsFromTable(*tag, part, dtpUpdateOptions(options), false);
            noteFrameProcessed(frame, "layerAction");
            return true;
        });
    } else {
        applyLayerUpdateOption(choice, *tag, page, server, options, layers, mode, *story);
    }
    return base;
}

// Carries out a choice already made. A skip falls through to the default and leaves both the tag
// and the cells alone.
void dtpPageItemTable::applyLayerUpdateOption(std::int32_t choice, dtpTableRef& tag, const dtpTable& page,
                                              const dtpTable& server, const dtpUpdateOptions& options,
                                              const dtpLayerVersionMap& layers, std::int32_t mode,
                                              dtpPageItemText& story) {
    switch (choice) {
    case kStructureMatch:
        updateCellsFromTable(tag, server, options, true);
        break;
    case kTOVAUpdateTable:
        updateTable(tag, story, true, mode);
        break;
    case kTOVADBValue: {
        tag.setPlacedTable(std::wstring());
        writeTag(tag);
        const CellPositionMap positions = getCellPositionMap(page, server);
        forEachCell([&](dtpPageItem& cell) {
            // The lookup uses the helper's current iterator position, so it has to happen inside
            // the walk, while the iterator still stands on this cell.
            const auto mapped =
                positions.find(CellPosition(fTableHelper->getIteratorRow(), fTableHelper->getIteratorNthCell()));
            const dtpTable::Cell* record =
                mapped == positions.end() ? nullptr : cellAt(server, mapped->second.first, mapped->second.second);
            if (record)
                updateCellFrom(cell, *record, tag, server, options);
            else
                cell.layerAction(layers, false, false, mode, false);
            return true;
        });
        // The table update is finished once, after the last cell, instead of after each cell.
        fTableHelper->finishTableUpdate();
        break;
    }
    default:
        break;
    }
}

// Works like layerAction but also points the tag at the given object, and compares the item as a
// whole instead of frame by frame. Zero means failure: a cell returning 0 makes the result 0.
std::int32_t dtpPageItemTable::layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers,
                                                   bool compare, std::int32_t mode, bool cellFlag) {
    const std::int32_t base = dtpPageItem::layerActionOnObject(object, layers, compare, mode, cellFlag);
    const auto entry = layers.fEntries.find(getLayerName());
    if (entry == layers.fEntries.end() || !fTableHelper)
        return base;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!isServerTable(*tag))
        return forEachCell([&](dtpPageItem& cell) {
                   return cell.layerActionOnObject(object, layers, compare, mode, cellFlag) != 0;
               })
                   ? base
                   : 0;
    dtpUpdateOptions options = layerActionOptions();
    std::unique_ptr<dtpPageItemText> story = makeStoryItem(&options);
    dtpTable server;
    std::int32_t choice = kTOVAUpdateTable;
    if (!compare) {
        story->setLayerFlags(entry->second);
        // The update is forced for any mode here, whereas layerAction forces it for mode 0 only.
        options.fForced = true;
    } else {
        bool changed = applyEntry(*tag, entry->second);
        changed = tag->setObjectRef(object) || changed;
        tag->retrieveTable(server, story.get());
        // The whole server table against this item's, once; the choice may
        // replace the options and the replacement stays in effect.
        dtpTable page;
        choice = getUpdateOption(server, options, page);
        // getUpdateOption may have replaced the options with a new forced set, so the version
        // change is marked again when the tag changed.
        if (changed)
            options.fVersionChange = 1;
    }
    switch (choice) {
    case kStructureMatch:
        updateCellsFromTable(*tag, server, options, true);
        break;
    case kTOVADBValue:
        tag->setPlacedTable(std::wstring());
        writeTag(*tag);
        // Mode 0 is passed to the cells as 1, other modes unchanged. The comma expression drops
        // each cell's result, so one failing cell does not stop the rest.
        forEachCell([&](dtpPageItem& cell) { return cell.layerAction(layers, false, false, mode == 0 ? 1 : mode, false), true; });
        fTableHelper->finishTableUpdate();
        break;
    case kTOVAUpdateTable:
        updateTable(*tag, *story, true, mode);
        break;
    default:
        break;
    }
    return base;
}

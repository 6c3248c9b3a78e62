// Updating a placed table from the server: as a whole through its tag, or
// cell by cell after the comparison and choice; a paginated table frame by
// frame, each frame against its part of the server table.
#include "logic/model/dtpPageItemTable.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"

namespace {

constexpr std::int32_t kKeepValues = 2;  // update mode that keeps the placed values

std::int32_t updateMode(const dtpUpdateOptions& options) { return options.fDontUpdateValue ? kKeepValues : 0; }

}  // namespace

void dtpPageItemTable::updateCellFrom(dtpPageItem& cell, const dtpTable::Cell& record, const dtpTableRef& tag,
                                      const dtpTable& table, const dtpUpdateOptions& options) {
    cell.updateTableCell(record, tag, table, fTableHelper.get(), options);
}

void dtpPageItemTable::noteFrameProcessed(dtpPageItemTable& frame, const char* category) const {
    const dtpPageItemIDData id = frame.getPageItemIDData();
    logMessageInCategory(DTP_POS, kLogDebug, category, "  processed item ID %ls - type %s\n", id.toString().c_str(),
                         getTypeName().c_str());
    dtpUpdateCounts::instance().addUpdatedItemID(id);
}

bool dtpPageItemTable::update(const dtpUpdateOptions& options) {
    if (!fTableHelper)
        return true;
    std::unique_ptr<dtpTableRef> tag = readTag();
    std::unique_ptr<dtpPageItemText> story = makeStoryItem(&options);
    if (isServerTable(*tag) && !options.isObjectIncluded(getPlaceData().fObject))
        return true;
    // The first frame updates all frames of the table.
    if (options.fTryTableContent && !isFirstTableFrame(*tag))
        return true;
    const bool asksTables = options.fAllTable || !options.fTableList.empty();
    if (asksTables && options.isTableIncluded(tag->getAttribID())) {
        if (options.fTryTableContent) {
            dtpUpdateOptions tableOptions(options.fForced);
            tableOptions.fTryTableContent = options.fTryTableContent;
            tableOptions.fVersionChange = options.fVersionChange;
            // Asked to keep the placed values, the cells keep them: the
            // content tried is the document's, not the server's.
            tableOptions.fDontUpdateValue = options.fDontUpdateValue;
            return handleTableUpdate(tableOptions, *tag, *story);
        }
        story->setUpdateFlags();
        updateTable(*tag, *story, options.fVersionChange != 0, updateMode(options));
        return true;
    }
    if (!options.fAllAttr && options.fAttrList.empty() && !options.fAllAsset && options.fAssetList.empty())
        return true;
    dtpUpdateOptions cellOptions = options;
    const bool updated = handleTableUpdate(cellOptions, *tag, *story);
    const dtpPageItemIDData storyFrame = story->getPageItemIDData();
    if (storyFrame.isSet())
        setPageItemIDData(storyFrame);
    return updated;
}

bool dtpPageItemTable::isFirstTableFrame(dtpTableRef& tag) {
    if (!tag.hasPlacedTable() || !fTableHelper)
        return true;
    std::unique_ptr<dtpPageItemTextHelper> story = fTableHelper->createTextHelper();
    if (!story)
        return true;
    // As getPageItemDataList answers (an item that is none of the table's
    // frames is its own first), but the walk stops at this frame: every frame
    // of a long table asks, and listing all frames each time grew with the
    // square of the frames.
    const dtpPageItemIDData self = getPageItemIDData();
    bool first = true;
    bool seen = false;
    forEachTableFrame(*story, tag, true, [&](dtpPageItemTable& frame) {
        if (frame.getPageItemIDData() == self) {
            seen = true;
            return false;
        }
        first = false;
        return true;
    });
    return first || !seen;
}

bool dtpPageItemTable::handleTableUpdate(dtpUpdateOptions& options, dtpTableRef& tag, dtpPageItemText& story) {
    if (!fTableHelper)
        return true;
    if (options.fVersionChange != 0) {
        const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
        const std::wstring version = data.getVersionID();
        if (!version.empty()) {
            bool changed = tag.setVersionObject(version);
            if (!data.getContextID().isEmpty())
                changed = tag.setVersionContextID(data.getContextID()) || changed;
            if (!data.getWorkspaceID().isEmpty())
                changed = tag.setWorkspaceID(data.getWorkspaceID()) || changed;
            if (changed)
                writeTag(tag);
        }
    }
    dtpTable server;
    dtpTable page;
    bool serverValues = false;
    bool structureMatch = false;
    if (options.fDontUpdateValue) {
        bool requested = false;
        page = buildPageTable(options, requested);
    } else if (options.fTryTableContent) {
        tag.retrieveTable(server, &story);
        dtpUpdateOptions choiceOptions = options;
        // The choice compares into a copy: the page table stays empty, so a
        // choice of the server's values maps no cell and each cell updates itself.
        dtpTable choicePage = page;
        switch (chooseUpdateOption(server, choiceOptions, choicePage, story, tag)) {
        case kTOVADBValue:
            serverValues = true;
            break;
        case kTOVAUpdateTable:
            options.fForced = true;
            story.setUpdateOptions(&options);
            updateTable(tag, story, options.fVersionChange != 0, updateMode(options));
            return true;
        case kStructureMatch:
            structureMatch = true;
            break;
        case kTOVASkip:
            return true;
        default:
            break;
        }
    }
    const bool writeBack = structureMatch;
    bool updated = true;
    if (!server.isValid()) {
        updated = performTableUpdate(page, server, structureMatch, options, tag, serverValues);
        if (writeBack) {
            // The server's table becomes the placed one, its formatting too,
            // while the document keeps the user's: a placed table that kept
            // its own layout would list a change of formatting after every update.
            tag.setPlacedTable(server.toXML());
            writeTag(tag);
        }
    } else {
        tag.resetMountResponse();
        forEachTableFrame(story, tag, false, [&](dtpPageItemTable& frame) {
            const dtpTable part = mountedPart(tag, frame);
            if (!frame.performTableUpdate(page, part, true, options, tag, serverValues))
                updated = false;
            if (writeBack) {
                tag.setPlacedTable(server.toXML());
                frame.writeTag(tag);
            }
            noteFrameProcessed(frame, "TableMountPlugin");
            return true;
        });
    }
    fTableHelper->finishTableUpdate();
    return updated;
}

bool dtpPageItemTable::performTableUpdate(const dtpTable& page, const dtpTable& server, bool structureMatch,
                                          const dtpUpdateOptions& options, dtpTableRef& tag, bool serverValues) {
    if (!fTableHelper)
        return true;
    const CellPositionMap positions = getCellPositionMap(page, server);
    return forEachCell([&](dtpPageItem& cell) {
        const std::int32_t row = fTableHelper->getIteratorRow();
        const std::int32_t nth = fTableHelper->getIteratorNthCell();
        if (options.fDontUpdateValue) {
            // The placed values go back unchanged.
            if (const dtpTable::Cell* placed = cellAt(page, row, nth))
                updateCellFrom(cell, *placed, tag, page, options);
            return true;
        }
        if (structureMatch) {
            const std::size_t cells =
                row >= 0 && static_cast<std::size_t>(row) < server.fRows.size()
                    ? server.fRows[static_cast<std::size_t>(row)].fCells.size()
                    : 0;
            logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItemTable",
                                 "Checking isUpdateRequested for row %d : cell : %d, dbTable::Row has %d cells", row,
                                 nth, static_cast<std::int32_t>(cells));
            const dtpTable::Cell* fromServer = cellAt(server, row, nth);
            if (fromServer && isUpdateRequested(*fromServer, options))
                updateCellFrom(cell, *fromServer, tag, server, options);
            return true;
        }
        if (serverValues) {
            const auto mapped = positions.find(CellPosition(row, nth));
            if (mapped != positions.end()) {
                const dtpTable::Cell* fromServer = cellAt(server, mapped->second.first, mapped->second.second);
                if (fromServer && isUpdateRequested(*fromServer, options))
                    updateCellFrom(cell, *fromServer, tag, server, options);
                return true;
            }
        }
        return cell.update(options);
    });
}

bool dtpPageItemTable::updateTable(dtpTableRef& tag, dtpPageItemText& story, bool versionChange, std::int32_t mode) {
    if (!fTableHelper)
        return true;
    const bool heldTable = tag.hasPlacedTable();
    if (!isFirstTableFrame(tag))
        return true;
    std::unique_ptr<dtpTOVATextIterator> iterator = fTableHelper->createTOVATextIterator();
    dtpUpdateOptions options(false);
    options.fTryTableContent = true;
    options.fVersionChange = 1;
    if (mode == kKeepValues) {
        options.fDontUpdateValue = true;
        story.setDontUpdateValue();
    }
    const bool processed = tag.process(iterator.get(), &story, heldTable ? 1 : 0);
    // A placed table the process left as it stands (its values kept, or the
    // same on the server) still changes version: its cells' value tags go
    // with it, or the document would carry two versions. One the process
    // could not handle is left alone.
    const std::int32_t result = tag.getProcessResult();
    const bool inPlace = result == dtpTableRef::kTaggingRefreshed ||
                         (processed && heldTable && result == dtpTableRef::kNothing);
    const bool refreshed = inPlace && versionChange;
    if (!heldTable) {
        if (!refreshed)
            return true;
        dtpUpdateOptions cellOptions = options;
        return handleTableUpdate(cellOptions, tag, story);
    }
    bool updated = true;
    forEachTableFrame(story, tag, true, [&](dtpPageItemTable& frame) {
        if (refreshed) {
            bool requested = false;
            const dtpTable page = frame.buildPageTable(options, requested);
            const dtpTable part = mode == kKeepValues
                                      ? dtpTable()
                                      : mountedPart(tag, frame);
            if (!frame.performTableUpdate(page, part, true, options, tag, false))
                updated = false;
        }
        noteFrameProcessed(frame, "TableMountPlugin");
        return true;
    });
    return updated;
}

void dtpPageItemTable::updateCellsFromTable(dtpTableRef& tag, const dtpTable& table, const dtpUpdateOptions& options,
                                            bool storeInTag) {
    if (!fTableHelper)
        return;
    if (storeInTag)
        tag.setPlacedTable(table.toXML());
    writeTag(tag);
    forEachCell([&](dtpPageItem& cell) {
        if (const dtpTable::Cell* record =
                cellAt(table, fTableHelper->getIteratorRow(), fTableHelper->getIteratorNthCell()))
            updateCellFrom(cell, *record, tag, table, options);
        return true;
    });
    fTableHelper->finishTableUpdate();
}

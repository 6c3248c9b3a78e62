// Comparing the table on the page with the server's table, the update choice
// that follows (asked of the user when the structures differ), the quiet
// check of a table frame and its frame update data.
#include "logic/model/dtpPageItemTable.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"

#include <algorithm>

namespace {

// These constants are translation keys rather than visible text. The alerts and logUpdateOptions
// both take them, so the question put to the user and the log line that records the answer refer
// to the same string.
constexpr const char* kStructErr = "0xa7a00kTOVATableStructErrKey";
constexpr const char* kObjectErr = "0xa7a00kTOVATableObjectErrKey";
constexpr const char* kFreeTextStructErr = "0xa7a00kTOVATableFreeTextStructErrKey";
constexpr const char* kDBValue = "0xa7a00kTOVADBValue";
constexpr const char* kUpdateTable = "0xa7a00kTOVAUpdateTable";
constexpr const char* kSkip = "0xa7a00kTOVASkip";

// Row, cell and reference counts are logged with %d and stored in CellPosition as 32-bit integers,
// so sizes are narrowed here in one place.
std::int32_t count(std::size_t size) { return static_cast<std::int32_t>(size); }

// Tells whether two cells hold the same references in the same order. Shown text is not compared,
// so a cell whose value changed on the server still matches. Two cells without references also
// count as equal, because the loop then has nothing to reject.
bool sameCellReferences(const dtpTable::Cell& a, const dtpTable::Cell& b) {
    if (a.fEntries.size() != b.fEntries.size())
        return false;
    for (std::size_t k = 0; k < a.fEntries.size(); ++k) {
        const dtpMountedItemRecord& x = a.fEntries[k];
        const dtpMountedItemRecord& y = b.fEntries[k];
        if (x.fKind != y.fKind || x.fAttribID.fID != y.fAttribID.fID || x.fObjectRef != y.fObjectRef)
            return false;
        // The position fields matter for two kinds only: kind 5 must agree on fStart and kind 1 on
        // fEnd. For the other kinds a different start or end does not break the match.
        if ((x.fKind == 5 && x.fStart != y.fStart) || (x.fKind == 1 && x.fEnd != y.fEnd))
            return false;
    }
    return true;
}

// Whether every asset of the page reference has its object and version in
// the server reference.
bool sameAssets(const dtpMountedItemRecord& page, const dtpMountedItemRecord& server) {
    for (const dtpAssetDetail& asset : page.fAssetRefs) {
        const auto match = [&](const dtpAssetDetail& other) {
            return other.fRefObject == asset.fRefObject && other.fRefObjectVersion == asset.fRefObjectVersion;
        };
        if (std::none_of(server.fAssetRefs.begin(), server.fAssetRefs.end(), match))
            return false;
    }
    return true;
}

// Free text is a reference that names neither an attribute nor an object. compareTableToPage
// tolerates a mismatch on such a reference instead of calling it a structural difference.
bool isFreeTextReference(const dtpMountedItemRecord& reference) {
    return reference.fAttribID.isEmpty() && reference.fObjectRef.isEmpty();
}

// The values of the check that differ between a page and a server cell with
// the same number of references.
void noteCellChanges(const dtpTable::Cell& page, const dtpTable::Cell& server, dtpAttributeUpdateData& record) {
    // Placeable content in either cell is enough to compare assets instead of text, so a cell that
    // changes from text to an asset takes the asset path.
    const bool placeable = dtpTable::cellHasPlaceableContent(page) || dtpTable::cellHasPlaceableContent(server);
    // A text cell is reported under its own attribute only when it has exactly one reference. With
    // none, or with several, the pseudo table text attribute is recorded, since no single
    // attribute can stand for the whole text.
    if (!placeable) {
        if (page.fContent == server.fContent)
            return;
        // A cell without references stands for its text as a whole.
        record.attribChanges.insert(page.fEntries.size() == 1 ? page.fEntries.front().fAttribID
                                                              : dtpAttribID::pseudoTableTextAttribID());
        return;
    }
    if (page.fEntries.empty())
        return;
    // Reading the server's first reference here relies on the caller having checked that both
    // cells have the same number of references. The page side was just found not to be empty.
    const dtpMountedItemRecord& p = page.fEntries.front();
    const dtpMountedItemRecord& s = server.fEntries.front();
    // The size test is needed because sameAssets looks in one direction. With page assets A and
    // server assets A and B, every page asset is found, and only the count shows the change.
    if (p.fAssetRefs.size() != s.fAssetRefs.size() || !sameAssets(p, s))
        record.attribChanges.insert(p.fAttribID);
}

}  // namespace

// True as soon as one reference of the cell is covered by the options. The cell's content decides
// which list is asked: the asset list for a cell with content, the attribute list otherwise. A
// cell without references is not requested.
bool dtpPageItemTable::isUpdateRequested(const dtpTable::Cell& cell, const dtpUpdateOptions& options) {
    const bool content = dtpTable::cellHasContent(cell);
    for (const dtpMountedItemRecord& reference : cell.fEntries) {
        // The id is a copy, so the substitution below leaves the cell untouched. An empty id
        // becomes a pseudo id the options can be asked about, and in a content cell the plain
        // "asset" id is mapped to the asset content id as well.
        dtpAttribID id = reference.fAttribID;
        if (id.isEmpty())
            id = content ? dtpAttribID::assetContentAttribID({}) : dtpAttribID::pseudoTableTextAttribID();
        else if (content && id.fID == L"asset")
            id = dtpAttribID::assetContentAttribID({});
        if (content ? options.isAssetIncluded(id) : options.isAttrIncluded(id))
            return true;
    }
    return false;
}

// Reads the page back into a dtpTable by walking the host's cells, so that both sides can be
// compared in one form. The flag is raised but not cleared here, so the caller must start it as
// false. Without a table helper the result is empty and the flag stays as it was.
dtpTable dtpPageItemTable::buildPageTable(const dtpUpdateOptions& options, bool& requested) {
    dtpTable page;
    if (!fTableHelper)
        return page;
    page.fTableType = readTag()->getAttribID();
    forEachCell([&](dtpPageItem& item) {
        const std::int32_t row = fTableHelper->getIteratorRow();
        // A negative row gives no place in the table, so the cell is left out and the walk goes
        // on.
        if (row < 0)
            return true;
        dtpTable::Cell cell = toTableCell(item.getUsageDetails());
        if (isUpdateRequested(cell, options))
            requested = true;
        // The cell is moved into its row, so the request test above has to come first. Cells land
        // in the order of the walk, which makes their index in the row the column position used by
        // the comparison.
        page.getRow(row).fCells.push_back(std::move(cell));
        return true;
    });
    return page;
}

// Compares type, row counts, cell counts and references, and reports the gravest finding. The page
// table and page number are handed back for the caller's log lines. With quiet set, each object
// difference is reported even if its update was requested. With a record given, changed attributes
// are collected on the way.
std::int32_t dtpPageItemTable::compareTableToPage(const dtpTable& server, const dtpUpdateOptions& options,
                                                  dtpTable& page, std::int32_t& pageNumber, bool quiet,
                                                  dtpAttributeUpdateData* record) {
    bool requested = false;
    page = buildPageTable(options, requested);
    // This exit comes before any structural test, so a table with no requested cell is reported as
    // such even when its structure differs from the server's.
    if (!requested)
        return kNothingRequested;
    if (std::unique_ptr<dtpDocument> document = getDocument(*this))
        if (dtpDocumentHelper* helper = document->getDocumentHelper(); helper && getPageItemHelper())
            pageNumber = helper->getPageNumber(getPageItemHelper()->getPageIndex());

    const wchar_t* type = page.fTableType.fID.c_str();
    std::int32_t state = kStructureMatches;
    if (page.fTableType.compareAttribID(server.fTableType) != 0) {
        logMessage(DTP_POS, kLogInfo, "Table types differ (Table type %ls page %d) %ls != %ls", type, pageNumber,
                   page.fTableType.toDebugString().c_str(), server.fTableType.toDebugString().c_str());
        state = kStructureDiffers;
    }
    if (page.fRows.size() != server.fRows.size()) {
        logMessage(DTP_POS, kLogInfo, "Table row counts differ (Table type %ls page %d) %d != %d", type, pageNumber,
                   count(page.fRows.size()), count(server.fRows.size()));
        state = kStructureDiffers;
    }
    bool freeTextMet = false;
    bool freeTextRequested = false;
    bool objectsDiffer = false;
    bool objectNotRequested = false;
    // A count mismatch is noted but does not end the comparison. The part both tables share is
    // still walked, because the free-text flags and the change record depend on it. With 5 page
    // rows and 3 server rows, rows 0 to 2 are compared.
    const std::size_t rows = std::min(page.fRows.size(), server.fRows.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::vector<dtpTable::Cell>& pageCells = page.fRows[i].fCells;
        const std::vector<dtpTable::Cell>& serverCells = server.fRows[i].fCells;
        if (pageCells.size() != serverCells.size()) {
            logMessage(DTP_POS, kLogInfo, "Table row/cell counts differ (Table type %ls page %d) row %d, %d != %d",
                       type, pageNumber, count(i), count(pageCells.size()), count(serverCells.size()));
            state = kStructureDiffers;
        }
        const std::size_t cells = std::min(pageCells.size(), serverCells.size());
        for (std::size_t j = 0; j < cells; ++j) {
            const dtpTable::Cell& p = pageCells[j];
            const dtpTable::Cell& s = serverCells[j];
            // noteCellChanges needs equal reference counts, so changes are recorded only in this
            // branch.
            if (p.fEntries.size() == s.fEntries.size()) {
                if (record)
                    noteCellChanges(p, s, *record);
            } else {
                // A page cell whose single reference is free text of kind 0 may face any number of
                // server references without the structure counting as different. The mismatch is
                // still logged.
                const bool freeText = p.fEntries.size() == 1 && p.fEntries.front().fKind == 0 &&
                                      isFreeTextReference(p.fEntries.front());
                if (!freeText)
                    state = kStructureDiffers;
                logMessage(DTP_POS, kLogInfo,
                           "Table row/cell/attribute counts differ (Table type %ls page %d) row %d/cell %d, %d != %d. %ls",
                           type, pageNumber, count(i), count(j), count(p.fEntries.size()), count(s.fEntries.size()),
                           freeText ? L"Page cell contains free text - ignoring structural mismatch" : L"");
            }
            // Comparing up to the smaller count keeps both indexes in range. With 1 page reference
            // and 0 server references nothing is compared here.
            const std::size_t references = std::min(p.fEntries.size(), s.fEntries.size());
            for (std::size_t k = 0; k < references; ++k) {
                const dtpMountedItemRecord& pe = p.fEntries[k];
                const dtpMountedItemRecord& se = s.fEntries[k];
                // Attributes are compared first and objects only when the attribute ids agree. A
                // different attribute is a structural matter, while a different object under the
                // same attribute is weighed separately below.
                if (pe.fAttribID.fID != se.fAttribID.fID) {
                    const bool freeText = isFreeTextReference(pe);
                    if (!freeText)
                        state = kStructureDiffers;
                    logMessage(DTP_POS, kLogInfo,
                               "Table row/cell/attribute differ (Table type %ls page %d) row %d/cell %d, %ls != %ls. %ls",
                               type, pageNumber, count(i), count(j), pe.fAttribID.toDebugString().c_str(),
                               se.fAttribID.toDebugString().c_str(),
                               freeText ? L"Page cell reference is free text - ignoring structural mismatch" : L"");
                } else if (pe.fObjectRef == se.fObjectRef) {
                    if (isFreeTextReference(pe)) {
                        freeTextMet = true;
                        freeTextRequested = isUpdateRequested(p, options);
                    }
                } else {
                    // Another object in the same place leaves the structure state alone. It
                    // matters to the result only if no structural difference is found.
                    objectsDiffer = true;
                    if (!isUpdateRequested(p, options)) {
                        logMessage(DTP_POS, kLogInfo,
                                   "Table row/cell/objects differ (Table type %ls page %d) row %d/cell %d, %ls != %ls",
                                   type, pageNumber, count(i), count(j), pe.fObjectRef.toString().c_str(),
                                   se.fObjectRef.toString().c_str());
                        objectNotRequested = true;
                    }
                }
            }
        }
    }
    // Structural differences outrank object differences. They are softened to kFreeTextDiffers
    // when matching free text was met and its update is requested, which leads to a simple
    // confirmation instead of the three-way question.
    if (state == kStructureDiffers)
        return freeTextMet && freeTextRequested ? kFreeTextDiffers : kStructureDiffers;
    if (!objectsDiffer)
        return kStructureMatches;
    // A loud comparison reports differing objects when one of them lies in a cell that was not
    // requested. If all of them were requested, the check below can still let the update go ahead
    // without a question.
    if (quiet || objectNotRequested)
        return kObjectsDiffer;
    return freeTextMet && !freeTextRequested ? kObjectsDiffer : kStructureMatches;
}

// Pairs each page cell with the first server cell, row by row, that has the same references. If a
// row was inserted at the top of the server table, page cell (1, 0) maps to server cell (2, 0).
// Cells without a partner are logged and have no entry, so callers must expect a failed lookup.
dtpPageItemTable::CellPositionMap dtpPageItemTable::getCellPositionMap(const dtpTable& page, const dtpTable& server) {
    CellPositionMap positions;
    for (std::size_t r = 0; r < page.fRows.size(); ++r) {
        const std::vector<dtpTable::Cell>& cells = page.fRows[r].fCells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const dtpTable::Cell& cell = cells[c];
            // A page cell knows where it came from by its cell references.
            if (cell.fEntries.empty())
                logMessage(DTP_POS, kLogInfo, "Page cell (%d, %d) does not have origin info", count(r), count(c));
            bool found = false;
            for (std::size_t sr = 0; sr < server.fRows.size() && !found; ++sr) {
                const std::vector<dtpTable::Cell>& serverCells = server.fRows[sr].fCells;
                for (std::size_t sc = 0; sc < serverCells.size() && !found; ++sc) {
                    // A matched server cell is not used up. Several page cells with equal
                    // references, empty ones included, therefore map to the same first match.
                    if (!sameCellReferences(cell, serverCells[sc]))
                        continue;
                    positions.emplace(CellPosition(count(r), count(c)), CellPosition(count(sr), count(sc)));
                    found = true;
                }
            }
            if (!found)
                logMessage(DTP_POS, kLogInfo, "Page cell (%d, %d) could not be found in db table.", count(r),
                           count(c));
        }
    }
    return positions;
}

void dtpPageItemTable::logUpdateOptions(const char* messageKey, const char* choiceKey, const dtpTable& page,
                                        std::int32_t pageNumber) {
    const std::wstring text = L"InDesign: " + getTranslatedString(messageKey) + L" " + getTranslatedString(choiceKey) +
                              L". Table type " + page.fTableType.fID + L" page " + std::to_wstring(pageNumber);
    logNotice(DTP_POS, "%s", dtpTOVAStringUtils::toUTF8(text).c_str());
}

// Turns the comparison result into an update choice. The two similar names are different things:
// kStructureMatches is a comparison result, while kStructureMatch is the choice to keep the table
// and update its cells. The options may be replaced on the way, so a caller that needs its own set
// should pass a copy.
std::int32_t dtpPageItemTable::getUpdateOption(const dtpTable& server, dtpUpdateOptions& options, dtpTable& page) {
    std::int32_t pageNumber = -1;
    const std::int32_t result = compareTableToPage(server, options, page, pageNumber, false, nullptr);
    const dtpPageItemIDData item = getPageItemIDData();
    // With fDontUpdateValue set the questions below are still asked, but each answer ends as a
    // skip.
    const bool mayUpdate = !options.fDontUpdateValue;
    switch (result) {
    case kNothingRequested:
        return kTOVASkip;
    case kStructureDiffers: {
        // The answers follow the order of the buttons: 1 takes the database values into the
        // existing cells, 2 rebuilds the table, and anything else skips.
        const std::int32_t answer = alertWithDetails(DTP_POS, kStructErr, kDBValue, kUpdateTable, kSkip, item,
                                                     getTOVAAppDataHolder().fTableMismatchAnswer, false);
        if (mayUpdate && answer == 1) {
            logUpdateOptions(kStructErr, kDBValue, page, pageNumber);
            return kTOVADBValue;
        }
        if (mayUpdate && answer == 2) {
            logUpdateOptions(kStructErr, kUpdateTable, page, pageNumber);
            return kTOVAUpdateTable;
        }
        logUpdateOptions(kStructErr, kSkip, page, pageNumber);
        return kTOVASkip;
    }
    case kObjectsDiffer:
    case kFreeTextDiffers: {
        const bool objects = result == kObjectsDiffer;
        const char* messageKey = objects ? kObjectErr : kFreeTextStructErr;
        // The question stands first in the condition, so it is asked even when updating is turned
        // off. A refusal leaves the table as it is.
        if (!askOkCancelForItem(DTP_POS, messageKey, item) || !mayUpdate) {
            logUpdateOptions(messageKey, kSkip, page, pageNumber);
            return kTOVASkip;
        }
        logUpdateOptions(messageKey, kUpdateTable, page, pageNumber);
        if (!objects)
            return kTOVAUpdateTable;
        // Cells naming other objects are updated with everything forced.
        options = dtpUpdateOptions(true);
        // The structure was found equal in this case, so the cells can be filled in place. The log
        // line above names the table update all the same, as that is what was confirmed.
        return kStructureMatch;
    }
    default:
        return kStructureMatch;
    }
}

// Asks frame by frame, each frame against its own part of the server table. The first answer other
// than kStructureMatch ends the walk and decides for the whole table. An invalid server table
// cannot be split into parts, so the item is compared with it as a whole.
std::int32_t dtpPageItemTable::chooseUpdateOption(const dtpTable& server, dtpUpdateOptions& options, dtpTable& page,
                                                  dtpPageItemText& story, dtpTableRef& tag) {
    if (!server.isValid())
        return getUpdateOption(server, options, page);
    std::int32_t answer = kStructureMatch;
    forEachTableFrame(story, tag, false, [&](dtpPageItemTable& frame) {
        const dtpTable part = mountedPart(tag, frame);
        dtpTable fresh;
        // The options are passed on by reference, so once the user has accepted other objects in
        // one frame, the following frames are compared with everything forced.
        answer = frame.getUpdateOption(part, options, fresh);
        return answer == kStructureMatch;
    });
    return answer;
}

// Runs the comparison without questions and stores the outcome in the record. All attributes,
// assets and tables are included, so the result does not depend on what a user selected.
bool dtpPageItemTable::setUpdateStructureMatch(const dtpTable& server, dtpAttributeUpdateData& record) {
    const dtpUpdateOptions options(true, true, true, 0, 0);
    dtpTable page;
    std::int32_t pageNumber = -1;
    switch (compareTableToPage(server, options, page, pageNumber, true, &record)) {
    // A table in which nothing can be requested counts as a match. Differing values are logged
    // here but do not change the result.
    case kNothingRequested:
        if (record.dataValue != server.toXML())
            logSoftwareAssert(DTP_POS, "Structure match but values differ");
        record.tableStructureMatch = true;
        return true;
    case kStructureMatches:
        record.tableStructureMatch = true;
        return true;
    case kStructureDiffers:
    case kObjectsDiffer:
    case kFreeTextDiffers:
        record.tableStructureMatch = false;
        return false;
    default:
        return record.tableStructureMatch;
    }
}

// Takes one of three ways. A server table is fetched and compared frame by frame, an attribute
// record is passed to the cell it lies in, and if no valid server table was obtained the item is
// compared with an empty one. Success needs both a matching structure and identical XML.
bool dtpPageItemTable::compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                                    const dtpFrameUpdateKey& key, bool cellsOnly) {
    dtpTable server;
    bool match = true;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (tag->fName == dtpTableRef::getTagName() && isServerTable(*tag) && !cellsOnly) {
        std::unique_ptr<dtpPageItemText> story = makeStoryItem(nullptr);
        tag->retrieveTable(server, story.get());
        if (server.isValid())
            forEachTableFrame(*story, *tag, true, [&](dtpPageItemTable& part) {
                const dtpTable mounted = mountedPart(*tag, part);
                match = part.setUpdateStructureMatch(mounted, record);
                // Returning false stops at the first frame that differs, so a later matching frame
                // cannot overwrite the result.
                return match;
            });
    } else if (record.updateType == dtpAttributeUpdateData::kAttr) {
        bool answered = false;
        bool answer = false;
        forEachCell([&](dtpPageItem& cell) {
            dtpPageItemTextHelper* text = cell.getPageItemTextHelper();
            if (!text)
                return true;
            // Only the cell's start and end route the record: what the cell
            // shows is not needed.
            const dtpTextRange range = text->getTextExtent();
            // A cell's fFrameEnd is its last character, not the index after
            // it: a record that starts there is the cell's too.
            if (!(record.start <= range.fFrameEnd && range.fFrameStart < record.end))
                return true;
            // The first overlapping cell answers for the record and ends the walk. For a cell from
            // 10 to 14, a record 14 to 15 belongs to it, while records 8 to 10 and 15 to 16 do
            // not.
            answer = cell.compareFrameUpdateDataWithDB(frame, record, key, cellsOnly);
            answered = true;
            return false;
        });
        if (answered)
            return answer;
    }
    // This covers both a table that was not fetched at all and a fetch that brought nothing valid.
    if (!server.isValid())
        match = setUpdateStructureMatch(server, record);
    record.dbValue = server.toXML();
    return match && record.dbValue == record.dataValue;
}

// Collects the records that compareFrameUpdateDataWithDB checks later. Both methods use the same
// condition to tell a server table from a table of separate cells, so a change to one has to be
// made in the other.
dtpFrameUpdateData dtpPageItemTable::getUpdateData(dtpQueryHolder& queries, bool cellsOnly) {
    dtpFrameUpdateDataManipulator records;
    records.getData() = dtpPageItem::getUpdateData(queries, cellsOnly);
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (tag->fName == dtpTableRef::getTagName() && isServerTable(*tag) && !cellsOnly) {
        // A table may run through several frames. The first one adds the table's record, and the
        // others return just the base records, so the table is not added once per frame.
        if (!isFirstTableFrame(*tag))
            return records.takeData();
        std::unique_ptr<dtpTOVATextIterator> iterator = fTableHelper->createTOVATextIterator();
        // The comparison reads the table in the frame's planned page: so asks
        // the prefetch, else it misses and the table is read once more.
        tag->addTableUpdate(records, queries, iterator.get(), iterator ? iterator->getOffset() : 0,
                            getPlannedPageID(), false);
        return records.takeData();
    }
    forEachCell([&](dtpPageItem& cell) {
        // Each cell fills a fresh set that is then merged, because assigning straight to the
        // shared records would discard those of earlier cells.
        dtpFrameUpdateDataManipulator cellRecords;
        cellRecords.getData() = cell.getUpdateData(queries, cellsOnly);
        records.merge(cellRecords);
        return true;
    });
    return records.takeData();
}

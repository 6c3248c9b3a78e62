// Column balancing: a run of objects that the server marks with the balancing
// column model ends at the same height in every column of a page. Nothing is
// measured in advance: the objects are mounted, measured, deleted again, and
// mounted anew below an artificial column bottom until the columns end within
// a point of each other or the attempts are spent.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace autopage;

namespace {

// Balancing is a retry loop spread over many calls, not one pass. checkForColumnBalancing records
// where a run starts and closes it when the model or the columns change; preMountBalance and
// postMountBalance hand the mounted page to doColumnBalancing. Its first call measures the items,
// sets a trial bottom and deletes them; each later call judges the mount that followed, moves the
// bottom and deletes again, or accepts the result. Between calls the state lives in members, above
// all fBalanceBottom, fColumnToBalanceFrom, fPageToBalanceFrom and the restart point. A false
// return means that the balance is not complete, so the caller has to come back.
constexpr std::int32_t kMaxAttempts = 100;

// The lowest used bottom of a column above its bottom; the bottom without one.
double usedBottom(const dtpPagePlaceData::ColumnData& column, bool& any) {
    // Preset to the column bottom so that a column without a matching span still returns a defined
    // value; callers must look at any to tell that case from a real used bottom.
    double lowest = column.fBottom;
    any = false;
    // Spans that reach the column bottom are left out by the strict comparison. With a bottom of
    // 700 and spans ending at 300, 450 and 700 the result is 450; with the 700 span alone it is
    // 700 and any stays false.
    for (const auto& span : column.fUsed)
        if (span.second < column.fBottom && (!any || span.second > lowest)) {
            lowest = span.second;
            any = true;
        }
    return lowest;
}

}  // namespace

// Returns a number counted from 1, so callers subtract 1 before indexing. A point up to half a
// point left of a column still belongs to it: with columns 50-250 and 270-470, x 269.6 gives 2. A
// point in the gap, such as 260, matches none and falls back to 1.
std::uint64_t dtpAutoPlaceHandler2::getColumnAtPoint(double x) const {
    for (std::size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i)
        if (x + 0.5 >= fPagePlaceData.fColumns[i].fLeft && x < fPagePlaceData.fColumns[i].fRight)
            return i + 1;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
    return 1;
}

// The result holds indices into the records of the current balance page, in record order, so that
// page must be selected first and the indices are void once its records are erased. The columns
// are passed in because an earlier page is searched with its own saved columns, not with those of
// the page at hand.
std::vector<std::size_t> dtpAutoPlaceHandler2::getItemsInColumn(std::uint64_t columnNumber, dtpPlaceData& placeData,
                                                                const dtpPagePlaceData& columns) const {
    std::vector<std::size_t> found;
    // The number is unsigned and counts from 1, so 0 has to be refused here: subtracting 1 from it
    // would wrap to a huge index.
    if (columnNumber < 1 || columnNumber > columns.fColumns.size()) {
        logMessage(DTP_POS, kLogError,
                   "getItemsInColumn WARNING Illegal columnNumber has been supplied column(%d) columns on page(%d)",
                   static_cast<int>(columnNumber) - 1, static_cast<int>(columns.fColumns.size()));
        return found;
    }
    const dtpPagePlaceData::ColumnData& column = columns.fColumns[columnNumber - 1];
    const std::vector<dtpPlaceData::PositionData>& records = placeData.getCurrentBalancePage().fPositions;
    // A record belongs to a column by its left edge alone, with half a point of tolerance; its
    // width plays no part here.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (column.fLeft <= records[i].fX + 0.5 && records[i].fX < column.fRight)
            found.push_back(i);
    return found;
}

// Measures the extent from the highest top to the lowest bottom, so gaps between items count.
// Items at 100-150 and 180-260 give 160, not 130. The indices must come from the balance page that
// is current now.
double dtpAutoPlaceHandler2::getItemsHeight(const std::vector<std::size_t>& indices, dtpPlaceData& placeData) const {
    const std::vector<dtpPlaceData::PositionData>& records = placeData.getCurrentBalancePage().fPositions;
    bool any = false;
    double top = 0.0, bottom = 0.0;
    for (std::size_t index : indices)
        for (const dtpPageItemIDData& id : records[index].fItems) {
            auto item = createPageItemFromIDData(id);
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            // An ID whose item can't be created or has no bounds is skipped, so it neither
            // stretches the extent nor stops the measuring.
            if (!item || !item->getBounds(l, t, r, b, false, true))
                continue;
            // The first measured item sets both edges; otherwise the initial 0.0 would win as the
            // smallest top and inflate the height.
            top = any ? std::min(top, t) : t;
            bottom = any ? std::max(bottom, b) : b;
            any = true;
        }
    return any ? bottom - top : 0.0;
}

// Reads the columns afresh on each call, which drops any artificial bottom set earlier; that is
// why the trial bottom is applied again below.
bool dtpAutoPlaceHandler2::loadPageColumns() {
    fPagePlaceData.clear();
    if (!fTargetDoc->getDocumentHelper() ||
        !fTargetDoc->getColumnData(fPagePlaceData, fPlaceData.fPlaceX, fPlaceData.fPlaceY, fPlaceData.fUseFreeSpace))
        return false;
    // Columns left of fColumnToBalanceFrom keep their real bottom because they are already settled
    // or lie outside the run. The number counts from 1, so it must be at least 1 here or the index
    // wraps.
    if (onLastBalancePage())
        for (std::size_t i = fColumnToBalanceFrom - 1; i < fPagePlaceData.fColumns.size(); ++i)
            fPagePlaceData.setColumnBottom(i, fBalanceBottom);
    return true;
}

// Returns false in one case only: preMountBalance has not completed. Without a template document
// there is no column model to compare, and the method returns true with nothing changed.
bool dtpAutoPlaceHandler2::checkForColumnBalancing() {
    std::unique_ptr<dtpCachedDoc> templateDoc = dtpCachedDoc::openReferencedDocument(fPlaceData, *fTargetDoc);
    if (!templateDoc || !templateDoc->getDocumentHelper())
        return true;
    dtpPagePlaceData columns;
    // The gap is applied before the model check so that the columns are looked up at the adjusted
    // position. A value of -12 moves the position back by 12, a value of 12 moves it forward.
    if (fPlaceData.fPreMountGapAdjust != 0.0) {
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        if (fPlaceData.fPreMountGapAdjust < 0.0)
            fPlaceData.retreatPlacePosition(columns, -fPlaceData.fPreMountGapAdjust);
        else
            fPlaceData.advancePlacePosition(columns, fPlaceData.fPreMountGapAdjust);
    }
    const bool changed = checkColumnModelChange(fTargetDoc, fPlaceData, templateDoc.get());
    const std::int32_t previous = fPlaceData.fPreviousColumnModel, current = fPlaceData.fColumnModel;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                         "checkForColumnBalancing() columnModelChanged(%d) previousColumnModel(%d) "
                         "currentColumnModel(%d) currentPageColumnCount(%d)",
                         changed, previous, current, static_cast<int>(fPagePlaceData.fColumns.size()));
    // A run in model 3 closes when another model follows, and also when model 3 goes on with a
    // different column layout, since columns of two layouts can't be balanced together.
    if (previous == 3 && (current != 3 || changed)) {
        fPreMountBalancePending = true;
        // This leaves before fPreviousColumnModel is updated, so a repeated call still sees that
        // model 3 is being left and resumes the same balance.
        if (!preMountBalance())
            return false;
        // The balance may have moved the place position below the finished columns, so the columns
        // are looked up again before the gap is added there.
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        fPlaceData.advancePlacePosition(columns, fPlaceData.fDocumentBalanceGap);
    }
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (changed && helper) {
        dtpPagePlaceData templateColumns;
        templateDoc->getColumnData(templateColumns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        // The page takes over the template's columns. This comes after the closing balance above,
        // which still needs the old columns.
        helper->setColumns(static_cast<std::int32_t>(columns.fPageIndex), templateColumns);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "CHANGE PAGE COLUMN MODEL!!!! -> (%d) columns",
                             static_cast<int>(templateColumns.fColumns.size()));
    }
    fPlaceData.fPreviousColumnModel = current;
    if (current != 2 && current != 3)
        return true;
    // Read after setColumns so that the start recorded below refers to the new columns and not to
    // the previous layout.
    readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
    if (fPlaceData.fBalancing && current != 3)
        return true;
    // Model 2 needed no more than the column change above. From here on the model is 3 and there
    // is at least one column, which front() relies on.
    if (current != 3 || columns.fColumns.empty())
        return true;
    const bool pageHasItems = fMountRecord.fPages.count(static_cast<std::int32_t>(columns.fPageIndex)) &&
                              !fMountRecord.fPages[static_cast<std::int32_t>(columns.fPageIndex)].empty();
    // A new start is recorded when the run begins or its layout changes; otherwise the earlier
    // start stays, as further objects belong to the same run. Clearing fBalanceGivenUp lets the
    // new run be balanced even if the last one was abandoned.
    if (previous != 3 || changed) {
        fBalanceGivenUp = false;
        fPlaceData.fBalanceStartX = columns.fColumns.front().fLeft;
        fPlaceData.fBalanceStartY = fPlaceData.fPlaceY;
        fPlaceData.fBalanceStartObject = fPlaceData.fAutopageMountObject;
        fPlaceData.fBalanceStartMountSource = fPlaceData.fMountSource;
        fPlaceData.fBalanceStartSection = fPlaceData.fSectionObjectID;
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "COLUMN BALANCE FROM HERE YSTART(%f) object(%ls) mountSource(%ls)",
                             fPlaceData.fBalanceStartY, fPlaceData.fBalanceStartObject.fObjectID.c_str(),
                             fPlaceData.fBalanceStartMountSource.c_str());
        // A pending offset replaces the start with a point measured from the page corner. With a
        // page left of 0 and an offset of 280, the start x is 280; fReflowBalance then makes
        // columnBalancingStart derive the start column from that x, which is column 2 for columns
        // 50-250 and 270-470.
        if (fPlaceData.fStartOffsetPending) {
            fPlaceData.fBalanceStartX = columns.fPageLeft + fPlaceData.fStartOffsetX;
            fPlaceData.fBalanceStartY = columns.fPageTop + fPlaceData.fStartOffsetY;
            fReflowBalance = true;
        }
        fBalanceStartPageIndex = static_cast<std::int32_t>(columns.fPageIndex);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             "Balance change fPageNumber(%d) fNthOnPage(%d) fNthInColumn(%d) fColumn(%d)",
                             static_cast<int>(fPageNumber), fNthOnPage, fNthInColumn, static_cast<int>(fColumn));
        fPlaceData.resetBalancePages(fBalanceStartPageIndex);
    } else if (pageHasItems && fPlaceData.fBalanceStartY > fPlaceData.fPlaceY && fPlaceData.fCurrentBalancePage == 0) {
        // On the first balance page the run's columns share one top. If the run starts at 200 and
        // the next column is free from 50, the object is moved down to 200. Later pages are left
        // alone, as they have no content above the run.
        fPlaceData.fPlaceY = fPlaceData.fBalanceStartY;
    }
    // After a change of columns the old x belongs to the previous layout, so placing goes on in
    // the first new column at the same height. This needs room below the position; 0.001 absorbs
    // rounding.
    if (changed && !fPlaceData.fStartOffsetPending && pageHasItems &&
        columns.fPageBottom > fPlaceData.fPlaceY + 0.001)
        fPlaceData.fPlaceX = columns.fColumns.front().fLeft;
    return true;
}

// Decides whether the page may switch to the template's columns. It must run while
// fPreviousColumnModel still holds the old model. True makes the caller replace the page's
// columns; false leaves them as they are.
bool dtpAutoPlaceHandler2::checkColumnModelChange(dtpDocument* destination, dtpPlaceData& placeData,
                                                  dtpDocument* templateDoc) {
    dtpPagePlaceData page;
    // A previous model of 0 marks the first check, and the page's own columns are kept in slot 1
    // before anything can replace them. Slot 0 is filled below with the template's columns.
    if (placeData.fPreviousColumnModel == 0) {
        readColumnsAtPoint(page, placeData.fPlaceX, placeData.fPlaceY, false);
        placeData.fPagePlaceData[1] = page;
    }
    const std::int32_t current = placeData.fColumnModel;
    // Model 1 counts only directly after model 3, where the balanced columns have to be undone; in
    // other cases it leaves the page's columns as they are.
    if (!(current == 2 || current == 3 || (current == 1 && placeData.fPreviousColumnModel == 3)))
        return false;
    readColumnsAtPoint(page, placeData.fPlaceX, placeData.fPlaceY, false);
    dtpPagePlaceData templatePage;
    templateDoc->getColumnData(templatePage, placeData.fPlaceX, placeData.fPlaceY, false);
    placeData.fPagePlaceData[0] = templatePage;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "template doc(%ls) column count(%d) page column count(%d)",
                         placeData.fMountSource.c_str(), static_cast<int>(templatePage.fColumns.size()),
                         static_cast<int>(page.fColumns.size()));
    if (page.hasSameColumnLayout(templatePage))
        return false;
    const auto entry = fMountRecord.fPages.find(static_cast<std::int32_t>(page.fPageIndex));
    // A page without mounted items can take new columns at any position, as nothing on it would
    // lose its column.
    if (entry == fMountRecord.fPages.end() || entry->second.empty()) {
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "page empty columnModelChanged = TRUE");
        return true;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "page not empty");
    // Model 2 does not switch columns on a page that already holds items. The place location is
    // moved instead, and false keeps the caller from calling setColumns in this pass.
    if (current == 2) {
        double x = placeData.fPlaceX, y = placeData.fPlaceY;
        createPageAndEnsurePlaceLocation(page, x, y);
        placeData.setPlacePosition(x, y);
        return false;
    }
    // Models 3 and 1 may change columns in the middle of a page, but only with room left below the
    // position; on a full page the change is not made.
    if (page.fPageBottom > placeData.fPlaceY + 0.001) {
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Balancing turned off or balancing columnModelChange = TRUE");
        return true;
    }
    (void)destination;
    return false;
}

// Moves the place position below the balanced block, at the left of the first column, and resets
// the run's flags. With onlyFirstColumn the first column alone decides the height. Without columns
// the position stays, and the result is true either way.
bool dtpAutoPlaceHandler2::finishBalance(bool onlyFirstColumn) {
    dtpPagePlaceData columns;
    if (onlyFirstColumn) {
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, true);
        if (!columns.fColumns.empty()) {
            // A copy is needed: the next call fills the same columns object again, and a reference
            // into it would not survive that.
            const dtpPagePlaceData::ColumnData first = columns.fColumns.front();
            readColumnsAtPoint(columns, first.fLeft, first.fTop, true);
        }
    } else {
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, true);
    }
    if (!columns.fColumns.empty()) {
        // Starts far below any real coordinate so that the first column always sets it.
        double lowest = -1.0e300;
        for (std::size_t i = 0; i < (onlyFirstColumn ? 1 : columns.fColumns.size()); ++i) {
            bool any = false;
            const double bottom = usedBottom(columns.fColumns[i], any);
            // An empty later column is skipped, since its fallback is the full column bottom and
            // would push the position to the end of the page. Columns used down to 410 and 405
            // plus an empty one give 410. The first column is not skipped; with onlyFirstColumn
            // and no usable span its top is taken.
            if (i > 0 && !any)
                continue;
            lowest = std::max(lowest, onlyFirstColumn && !any ? columns.fColumns[i].fTop : bottom);
        }
        fPlaceData.setPlacePosition(columns.fColumns.front().fLeft, lowest);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "set initial place to point(%lf,%lf)", fPlaceData.fPlaceX,
                             fPlaceData.fPlaceY);
    }
    fPlaceData.clearLastPlacedPositionData();
    fBalanceJustFinished = true;
    // The reflow start applies to one run only; the next one begins at column 1 unless the flag is
    // set again.
    fReflowBalance = false;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Balancing has finished!!!!");
    return true;
}

// Reading the flag also clears it, so an abandoned balance suppresses exactly one later attempt.
// Call it only where the answer is acted on.
bool dtpAutoPlaceHandler2::givenUp() {
    const bool was = fBalanceGivenUp;
    fBalanceGivenUp = false;
    return was;
}

// True means that nothing is left to do here, whether the columns were balanced, need no balance
// or can't be balanced. False means that the columns could not be read or that another attempt has
// to be mounted from the balance start.
bool dtpAutoPlaceHandler2::preMountBalance() {
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "do preMountBalance");
    // The columns are loaded before the pending check, so fPagePlaceData is refreshed even when no
    // balance is due.
    if (!loadPageColumns())
        return false;
    if (!fPreMountBalancePending)
        return true;
    if (fPagePlaceData.fColumns.size() <= 1) {
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             "Current document column count (%d). No column balancing required.",
                             static_cast<int>(fPagePlaceData.fColumns.size()));
        fPreMountBalancePending = false;
        // A single column is level by nature, but the place position still has to move below its
        // content, so the run is finished in the normal way.
        return finishBalance(false);
    }
    // The test for refusal runs only before the first attempt. While fBalancing is set it is
    // bypassed, because the items are already being deleted and mounted again and the search has
    // to reach its end.
    if (!fPlaceData.fBalancing && (givenUp() || !checkItemsPaginatedAreBalanceable())) {
        fPreMountBalancePending = false;
        return true;
    }
    if (!doColumnBalancing(fTargetDoc, fPlaceData, fPagePlaceData)) {
        // doColumnBalancing may have set the position to the restart point; the balance start
        // takes precedence, so the next attempt is mounted from there.
        fPlaceData.setPlacePosition(fPlaceData.fBalanceStartX, fPlaceData.fBalanceStartY);
        return false;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Finished balance current location(%lf,%lf)",
                         fPlaceData.fPlaceX, fPlaceData.fPlaceY);
    return finishBalance(false);
}

// Works like preMountBalance with two differences: a single column ends the balance without moving
// the place position, and success continues below the first column alone instead of below the
// lowest column.
bool dtpAutoPlaceHandler2::postMountBalance() {
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "do postMountBalance");
    if (!loadPageColumns())
        return false;
    if (!fPostMountBalancePending)
        return true;
    if (!fPlaceData.fBalancing && (givenUp() || !checkItemsPaginatedAreBalanceable())) {
        fPostMountBalancePending = false;
        return true;
    }
    if (fPagePlaceData.fColumns.size() <= 1) {
        fPostMountBalancePending = false;
        return true;
    }
    if (!doColumnBalancing(fTargetDoc, fPlaceData, fPagePlaceData)) {
        fPlaceData.setPlacePosition(fPlaceData.fBalanceStartX, fPlaceData.fBalanceStartY);
        return false;
    }
    return finishBalance(true);
}

// One record that is too wide makes the whole current balance page unfit, because an item spanning
// columns can't be moved from one to the next.
bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() {
    const std::vector<dtpPlaceData::PositionData>& records = fPlaceData.getCurrentBalancePage().fPositions;
    const std::vector<dtpPagePlaceData::ColumnData>& columns = fPagePlaceData.fColumns;
    for (const dtpPlaceData::PositionData& record : records) {
        bool fits = false;
        for (std::size_t i = 0; i < columns.size() && !fits; ++i) {
            // An item may run into the gap up to the next column, while the last column ends at
            // its own right edge. With columns 50-250 and 270-470, a width of 215 fits in the
            // first (265 against 270) but not in the last (485 against 470).
            const double limit = i + 1 < columns.size() ? columns[i + 1].fLeft : columns[i].fRight;
            fits = columns[i].fLeft <= record.fX + 0.5 && record.fX + record.fExtent - 0.5 <= limit;
        }
        if (fits)
            continue;
        logMessage(DTP_POS, kLogError, "Object(%ls) is too wide to column balance. Page %d/column count(%d) PlacePoint(%f/%f)",
                   record.fAutopageMountObject.fObjectID.c_str(), static_cast<int>(fPagePlaceData.fPageIndex),
                   static_cast<int>(columns.size()), fPlaceData.fPlaceX, fPlaceData.fPlaceY);
        for (std::size_t i = 0; i < columns.size(); ++i)
            logMessage(DTP_POS, kLogError, "Column(%d) coordinates(%f/%f)", static_cast<int>(i), columns[i].fLeft,
                       columns[i].fRight);
        fPlaceData.traceBalancePositionData();
        return false;
    }
    return true;
}

// Cuts the columns still being balanced at the start height of the run. With three columns,
// starting from 1, includeLast covers 1 to 3 and otherwise 1 and 2.
void dtpAutoPlaceHandler2::truncateBalancedColumns(dtpPagePlaceData& columns, bool includeLast) {
    const std::size_t count = columns.fColumns.size();
    for (std::size_t number = fColumnToBalanceFrom; number + (includeLast ? 0 : 1) <= count; ++number)
        columns.truncateColumn(number, fPlaceData.fBalanceStartY);
}

// Takes the average height of the columns as the first guess. Heights of 300, 200 and 100 below a
// start at 120 give 600 / 3 = 200 and a bottom of 320. fLastBalancePage must be set before the
// call, as the removal below turns fCurrentBalancePage back.
void dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument* destination, dtpPlaceData& placeData,
                                                     dtpPagePlaceData& columns, const std::wstring& restartObjectID) {
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "makeInitialBalanceAttempt.\n");
    const std::size_t count = columns.fColumns.size();
    // Columns before the start column are left out only on the page where the balance begins; on a
    // later page the run fills the columns from the first one.
    const std::uint64_t first =
        placeData.fCurrentBalancePage == fPageToBalanceFrom ? fColumnToBalanceFrom : std::uint64_t{1};
    double total = 0.0;
    // The heights have to be measured before the removal below, which deletes the very items being
    // measured.
    for (std::uint64_t column = first; column <= count; ++column)
        total += getItemsHeight(getItemsInColumn(column, placeData, columns), placeData);
    double divisor = static_cast<double>(count);
    // Only the columns that take part share the height: three columns balanced from column 2 give
    // a divisor of 2.
    if (placeData.fCurrentBalancePage == fPageToBalanceFrom)
        divisor -= static_cast<double>(fColumnToBalanceFrom - 1);
    const double average = divisor > 0 ? total / divisor : total;
    // This is the one call that asks for the restart point; later attempts reuse the point and the
    // remount object it stores.
    removePaginatedItemsFromPage(destination, placeData, columns, restartObjectID, true, false);
    // After a page break the content starts at the column top, while on the first page it starts
    // where the run began.
    const double base = placeData.fLastBalancePage != 0 && !columns.fColumns.empty() ? columns.fColumns.front().fTop
                                                                                  : placeData.fBalanceStartY;
    // Rounding up keeps the trial from missing by a fraction: an average of 200.3 becomes 201.
    fBalanceBottom = std::ceil(average) + base;
    placeData.fBalanceBottom = fBalanceBottom;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "InitialBalance Use a page bottom of(%f)", fBalanceBottom);
    if (placeData.fLastBalancePage == 0)
        for (std::size_t i = fColumnToBalanceFrom - 1; i < count; ++i)
            columns.setColumnBottom(i, fBalanceBottom);
    truncateBalancedColumns(columns, true);
    fBalanceAttempts = 1;
    // From now on doColumnBalancing judges the mounted result instead of starting over. Bisecting
    // stays off until a trial fails, since there are no bounds to search between yet.
    placeData.fBalancing = true;
    fBisecting = false;
}

// Finds the page and column from which objects have to be mounted again, then makes the first
// attempt. A run on one page is redone in full. If it spans pages, only the last page is balanced,
// together with earlier parts of the object at its top.
void dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument* destination, dtpPlaceData& placeData,
                                                dtpPagePlaceData& columns) {
    fLowestBottomKnown = false;
    fColumnToBalanceFrom = 1;
    if (fReflowBalance) {
        fColumnToBalanceFrom = getColumnAtPoint(placeData.fBalanceStartX);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Balancing from a reflow calc column(%d) coord(%f)",
                             static_cast<int>(fColumnToBalanceFrom), placeData.fBalanceStartX);
    }
    // An empty ID matches every record in removePaginatedItemsFromPage, which is what a run on a
    // single page needs.
    fRestartObjectID.clear();
    if (placeData.fCurrentBalancePage == 0) {
        fPageToBalanceFrom = 0;
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "no splits overlapping part of balance, pageToBalanceFrom(%d)",
                             fPageToBalanceFrom);
    } else {
        const std::vector<std::size_t> firstColumn = getItemsInColumn(1, placeData, columns);
        // Without a record in the first column there is no object to restart from, so the ID stays
        // empty and the balance goes back to page 0.
        if (firstColumn.empty()) {
            fPageToBalanceFrom = 0;
            placeData.fLastBalancePage = placeData.fCurrentBalancePage;
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                                 "PROBLEM: no items found on page. Make roughly first balance guess "
                                 "pageToBalanceFrom(%d) last balance page now(%d)",
                                 fPageToBalanceFrom, placeData.fLastBalancePage);
            makeInitialBalanceAttempt(destination, placeData, columns, fRestartObjectID);
            return;
        }
        const dtpPlaceData::PositionData top = placeData.getCurrentBalancePage().fPositions[firstColumn.front()];
        fRestartObjectID = top.fObject.fObjectID;
        if (!columns.fColumns.empty())
            placeData.setBalanceStart(top, columns.fColumns.front());
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             "Multiple balance pages top item last page FIRST OBJECT(%ls) FIRST MOUNT SOURCE(%ls)",
                             placeData.fBalanceStartObject.fObjectID.c_str(), placeData.fBalanceStartMountSource.c_str());
        fBalanceStartPageIndex = static_cast<std::int32_t>(columns.fPageIndex);
        const std::int32_t current = placeData.fCurrentBalancePage;
        std::int32_t startPage = current;
        std::uint64_t startColumn = 1;
        bool split = false, ended = false;
        // Walks back through pages, columns and records in reverse mounting order until a record
        // of another object turns up. An object that begins in column 2 of page 0 and continues on
        // page 1 gives start page 0 and start column 2.
        for (std::int32_t page = current - 1; page >= 0 && !ended; --page) {
            placeData.setCurrentBalancePage(page);
            // Each earlier page has to be searched with the columns saved for it, since its layout
            // can differ from the current one.
            const dtpPagePlaceData& earlier = placeData.getCurrentBalancePage().fPagePlaceData;
            for (std::size_t column = earlier.fColumns.size(); column >= 1 && !ended; --column) {
                const std::vector<std::size_t> records = getItemsInColumn(column, placeData, earlier);
                for (auto it = records.rbegin(); it != records.rend(); ++it) {
                    const dtpPlaceData::PositionData& record = placeData.getCurrentBalancePage().fPositions[*it];
                    // A record belongs to the restart object if either its own object or the
                    // object it was mounted for has that ID; both must differ to end the walk.
                    if (record.fObject.fObjectID != fRestartObjectID &&
                        record.fAutopageMountObject.fObjectID != fRestartObjectID) {
                        ended = true;
                        break;
                    }
                    // Heights within 0.001 count as equal, and then the record further left is the
                    // earlier one.
                    const bool higher = record.fY < placeData.fBalanceStartY - 0.001 ||
                                        (std::abs(record.fY - placeData.fBalanceStartY) <= 0.001 &&
                                         record.fX < placeData.fBalanceStartX);
                    if (!split || higher) {
                        placeData.fBalanceStartX = record.fX;
                        placeData.fBalanceStartY = record.fY;
                    }
                    split = true;
                    startPage = page;
                    startColumn = column;
                }
            }
        }
        // The walk changed the current balance page, which the lines below and the measuring in
        // the first attempt depend on.
        placeData.setCurrentBalancePage(current);
        fPageToBalanceFrom = startPage;
        fColumnToBalanceFrom = std::max<std::uint64_t>(startColumn, 1);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             split ? "found split, balance from page(%d) column(%d) object(%ls)"
                                   : "No split, balance from page(%d) column(%d) object(%ls)",
                             fPageToBalanceFrom, static_cast<int>(fColumnToBalanceFrom), fRestartObjectID.c_str());
    }
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                         "about to make first balance attempt, set last balance page to current balance page is (%d)",
                         placeData.fCurrentBalancePage);
    placeData.fLastBalancePage = placeData.fCurrentBalancePage;
    makeInitialBalanceAttempt(destination, placeData, columns, fRestartObjectID);
}

// Takes one step of the search. The first call sets up a trial; a failed trial raises the bottom;
// a trial that fitted after a failure lowers it; otherwise the column is accepted. False means
// that items were deleted and must be mounted again, true that the balance is complete.
bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument* destination, dtpPlaceData& placeData,
                                             dtpPagePlaceData& columns) {
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "doColumnBalancing. Current balance page(%d)\n",
                         placeData.fCurrentBalancePage);
    if (!placeData.fBalancing) {
        columnBalancingStart(destination, placeData, columns);
        return false;
    }
    if (placeData.fBalancePreparationFailed) {
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "doColumnBalancing: We have run out of space.");
        return columnBalancingHasFailed(destination, placeData, columns);
    }
    // The last trial fitted and a lower one is known to fail, so the middle between them is tried.
    // With 300 failed and 400 fitted the next bottom is 350.
    if (fBisecting) {
        const double next = fFailedBottom + (fBalanceBottom - fFailedBottom) * 0.5;
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "newCalculatedBottom(%f) previousBottom(%f) min_calculated_gap(%f)",
                             next, fBalanceBottom, 1.0);
        // The search stops once the next step would move the bottom by a point or less; the bottom
        // that has just fitted is then kept.
        if (std::abs(next - fBalanceBottom) > 1.0) {
            // The bottom that fitted becomes the upper bound before it is overwritten, so a
            // failure of the lower trial can go back towards it.
            fPreviousBottom = fBalanceBottom;
            fBalanceBottom = next;
            placeData.fBalanceBottom = next;
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "doColumnBalancing Use a page bottom of(%f)", next);
            ++fBalanceAttempts;
            truncateBalancedColumns(columns, false);
            removePaginatedItemsFromPage(destination, placeData, columns, fRestartObjectID, false, false);
            fForceRemount = true;
            placeData.setPlacePosition(fRestartPoint[0], fRestartPoint[1]);
            return false;
        }
    }
    // Reached when the average fitted without any failure or when the search has closed in. The
    // mounted items stay as they are.
    fPageToBalanceFrom = placeData.fCurrentBalancePage;
    // Keeps the largest bottom over the balances of successive columns. The first time the place
    // position counts too, as content may end below the trial bottom.
    if (!fLowestBottomKnown) {
        fLowestBalanceBottom = std::max(placeData.fPlaceY, fBalanceBottom);
        fLowestBottomKnown = true;
    } else {
        fLowestBalanceBottom = std::max(fLowestBalanceBottom, fBalanceBottom);
    }
    ++fColumnToBalanceFrom;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Completed balancing for this column, move onto column(%d)",
                         static_cast<int>(fColumnToBalanceFrom));
    fRemountObject = dtpTOVAObjectRef();
    fRemountSource.clear();

    const std::size_t count = columns.fColumns.size();
    // With the first column settled, the remaining ones can still be uneven. They are balanced
    // again among themselves if at least two are left and the run is still on its first page.
    if (fColumnToBalanceFrom < count && placeData.fCurrentBalancePage == 0) {
        placeData.fBalanceStartX = columns.fColumns[fColumnToBalanceFrom - 1].fLeft;
        const std::vector<std::size_t> here = getItemsInColumn(fColumnToBalanceFrom, placeData, columns);
        const std::vector<std::size_t> before = getItemsInColumn(fColumnToBalanceFrom - 1, placeData, columns);
        const auto& records = placeData.getCurrentBalancePage().fPositions;
        // True when an object flows over from the previous column into this one; restarting at its
        // first record here would mount the object again from its beginning.
        const bool sameAsBefore =
            !before.empty() && !here.empty() &&
            records[here.front()].fAutopageMountObject == records[before.back()].fAutopageMountObject &&
            records[here.front()].fSection == records[before.back()].fSection;
        if (here.size() >= 2 && !records[here.front()].fContinued && (fReflowBalance || !sameAsBefore)) {
            // Whole points are compared, so 200.2 and 200.9 count as level and do not start
            // another round.
            const double height = std::floor(getItemsHeight(here, placeData));
            for (std::uint64_t later = fColumnToBalanceFrom + 1; later <= count; ++later) {
                if (std::floor(getItemsHeight(getItemsInColumn(later, placeData, columns), placeData)) == height)
                    continue;
                placeData.fBalanceStartObject = records[here.front()].fAutopageMountObject;
                placeData.fBalanceStartMountSource = records[here.front()].fMountSource;
                logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "DO INNER BALANCE, USE FIRST OBJECT AS(%ls) mountSource(%ls)",
                                     placeData.fBalanceStartObject.fObjectID.c_str(),
                                     placeData.fBalanceStartMountSource.c_str());
                // Starts a new search with its own average and attempt count while fBalancing
                // stays set. Columns of 150 and 90 left over give a height of 120 for both. The
                // empty ID takes in every object from this column on.
                makeInitialBalanceAttempt(destination, placeData, columns, L"");
                return false;
            }
        }
    }
    fRemountSection.clear();
    placeData.fBalancePreparationFailed = false;
    placeData.fBalancing = false;
    fPreMountBalancePending = fPostMountBalancePending = fForceRemount = false;
    fBalanceAttempts = 0;
    fBisecting = false;
    // Fired after the flags are reset, so a listener sees the balance as finished.
    dtpTOVALogicEvent::instance().fireAfterColumnBalancing(destination, &placeData);
    return true;
}

// Raises the bottom after a trial that ran out of space, or gives up. It returns false in both
// cases, because the items are deleted either way and have to be mounted again.
bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument* destination, dtpPlaceData& placeData,
                                                    dtpPagePlaceData& columns) {
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Run out of space. Attempt(%d)\n", fBalanceAttempts);
    bool giveUp = false;
    if (fBalanceAttempts >= kMaxAttempts) {
        alertError(DTP_POS, "Tried %d times to balance object %ls, giving up.\n", kMaxAttempts,
                   placeData.fAutopageMountObject.fObjectID.c_str());
        giveUp = true;
    } else if (fBisecting && fPreviousBottom == fBalanceBottom) {
        // The trial at the upper bound itself has failed, so no larger bottom is left. The exact
        // comparison of doubles works because the bound is copied into fBalanceBottom further down
        // and not computed.
        alertError(DTP_POS, "Reached the bottom of the page and unable to balance object %ls, giving up.\n",
                   placeData.fAutopageMountObject.fObjectID.c_str());
        giveUp = true;
    }
    if (giveUp) {
        // The last attempt ran out of space, so what it could not place is
        // missing from it: the block is mounted once more, unbalanced, as it
        // stood before the balance, and is not balanced again.
        placeData.fBalancePreparationFailed = false;
        placeData.fBalancing = false;
        fBalanceAttempts = 0;
        fPreMountBalancePending = fPostMountBalancePending = fBisecting = false;
        fLowestBalanceBottom = fBalanceBottom;
        // The remount can raise a pending flag again; this flag then makes preMountBalance or
        // postMountBalance let it pass without a new balance.
        fBalanceGivenUp = true;
        removePaginatedItemsFromPage(destination, placeData, columns, fRestartObjectID, false, true);
        fForceRemount = true;
        placeData.setPlacePosition(fRestartPoint[0], fRestartPoint[1]);
        return false;
    }
    // Must be cleared before the next mount, or the next call would take that trial for a failure
    // whatever its result.
    placeData.fBalancePreparationFailed = false;
    // The failed bottom is the lower bound for the search that doColumnBalancing continues after a
    // fit.
    fFailedBottom = fBalanceBottom;
    if (fBisecting) {
        fBalanceBottom += (fPreviousBottom - fBalanceBottom) * 0.5;
        // Closer than a point to the upper bound, the bound itself is tried. With 350 failed and
        // 351.5 as the bound, the middle 350.75 is replaced by 351.5, so the search ends on a
        // value and does not creep towards it.
        if (std::abs(fPreviousBottom - fBalanceBottom) < 1.0)
            fBalanceBottom = fPreviousBottom;
    } else {
        fBisecting = true;
        // The columns at hand end at the trial bottom already: the upper
        // bound of the search is where the page's own columns end.
        double pageBottom = columns.fColumns.empty() ? columns.fPageBottom : columns.fColumns.front().fBottom;
        dtpPagePlaceData page;
        dtpDocumentHelper* helper = destination ? destination->getDocumentHelper() : nullptr;
        if (helper && helper->getColumnData(page, static_cast<std::int32_t>(columns.fPageIndex), false, {}) &&
            !page.fColumns.empty())
            pageBottom = page.fColumns.front().fBottom;
        // The bound must not lie above the trial on the page, or the next step would shrink the
        // columns after a failure.
        fPreviousBottom = std::max(pageBottom, fBalanceBottom);
        // The first step covers a quarter of the way, which stays nearer to the average: from 300
        // with a page bottom of 700 it goes to 400. Later steps halve the interval.
        fBalanceBottom += (fPreviousBottom - fBalanceBottom) * 0.25;
    }
    placeData.fBalanceBottom = fBalanceBottom;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "columnBalancingHasFailed Use a page bottom of(%lf)",
                         fBalanceBottom);
    truncateBalancedColumns(columns, true);
    // The object that failed is deleted as well, since parts of it may already be on the page and
    // would otherwise be mounted twice.
    removePaginatedItemsFromPage(destination, placeData, columns, fRestartObjectID, false, true);
    fForceRemount = true;
    placeData.setPlacePosition(fRestartPoint[0], fRestartPoint[1]);
    ++fBalanceAttempts;
    return false;
}

// Works in stages: collect the keys of the objects from the records, delete the matching page
// items, drop the records, and go back to the page where the balance begins. The columns passed in
// must belong to the current balance page.
void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument* destination, dtpPlaceData& placeData,
                                                        dtpPagePlaceData& columns, const std::wstring& restartObjectID,
                                                        bool computeRestart, bool addFailedObject) {
    // Keyed by object and mount source together, because the same object can be mounted from
    // different sources. As a set it takes duplicates, such as an object split over columns, once.
    std::set<std::pair<dtpTOVAObjectRef, std::wstring>> doomed;
    if (addFailedObject && !placeData.fAutopageMountObject.isEmpty()) {
        // The walk below finds only objects with a recorded position, so the object that failed is
        // added by hand, both as the mounted object and as the current place item.
        doomed.insert({placeData.fAutopageMountObject, placeData.fMountSource});
        doomed.insert({placeData.getCurrentPlaceItem().fObject, placeData.fMountSource});
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             "Add failed mount object to delete list object(%ls/%ls) mountSource(%ls)",
                             placeData.fAutopageMountObject.fObjectID.c_str(),
                             placeData.getCurrentPlaceItem().fObject.fObjectID.c_str(), placeData.fMountSource.c_str());
    }
    const std::int32_t current = placeData.fCurrentBalancePage;
    bool restartSet = false;
    for (std::int32_t page = current; page >= fPageToBalanceFrom && page >= 0; --page) {
        placeData.setCurrentBalancePage(page);
        const dtpPagePlaceData& pageColumns =
            page == current ? columns : placeData.getCurrentBalancePage().fPagePlaceData;
        const auto& records = placeData.getCurrentBalancePage().fPositions;
        bool found = false, ended = false;
        // On the first page of the balance the columns before the start column keep their items;
        // on later pages each column is cleared.
        const std::uint64_t startColumn = page == fPageToBalanceFrom ? fColumnToBalanceFrom : 1;
        for (std::uint64_t column = pageColumns.fColumns.size(); column >= startColumn && column >= 1 && !ended;
             --column) {
            const std::vector<std::size_t> inColumn = getItemsInColumn(column, placeData, pageColumns);
            for (auto it = inColumn.rbegin(); it != inColumn.rend(); ++it) {
                const dtpPlaceData::PositionData& record = records[*it];
                const bool ofRestart = restartObjectID.empty() || record.fObject.fObjectID == restartObjectID ||
                                       record.fAutopageMountObject.fObjectID == restartObjectID;
                // The restart point is the highest matching record in the start column of the
                // start page. The walk runs backwards, so records at 300 and then 120 end with
                // 120.
                if (computeRestart && page == fPageToBalanceFrom && column == startColumn && ofRestart &&
                    (!restartSet || record.fY < fRestartPoint[1])) {
                    fRemountSection = placeData.fBalanceStartSection;
                    fRemountObject = placeData.fBalanceStartObject;
                    fRemountSource = placeData.fBalanceStartMountSource;
                    fForceRemount = true;
                    fRestartPoint[0] = record.fX;
                    fRestartPoint[1] = record.fY;
                    restartSet = true;
                    logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                                         "Restart mount from object(%ls) section(%ls) mountSource(%ls) at %f/%f",
                                         fRemountObject.fObjectID.c_str(), fRemountSection.c_str(),
                                         fRemountSource.c_str(), record.fX, record.fY);
                    placeData.setPlacePosition(record.fX, record.fY);
                }
                // Once the restart object has been met, the first record of another object before
                // it ends the walk. Records of other objects mounted after it are still collected,
                // as they have to follow it again. With an empty ID found stays false and the walk
                // covers the full range.
                if (found && !ofRestart) {
                    ended = true;
                    break;
                }
                if (ofRestart && !restartObjectID.empty())
                    found = true;
                if (doomed.insert({record.fObject, record.fMountSource}).second)
                    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Add object to delete list object(%ls) mountSource(%ls)",
                                         record.fObject.fObjectID.c_str(), record.fMountSource.c_str());
            }
        }
        if (ended)
            break;
    }
    // The collecting loop selected earlier pages, so the current one is restored before going on.
    placeData.setCurrentBalancePage(current);

    // One walk collects every item to delete (a group goes whole when one of
    // its members matches); deleting during the walk would restart it.
    dtpDocumentHelper* helper = destination ? destination->getDocumentHelper() : nullptr;
    if (!doomed.empty() && helper) {
        static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false,
                                                        false);
        // An item can carry the key in its own object or in the object it was mounted for, and
        // either one is enough.
        const auto matches = [&doomed](const dtpPlacedPosition& key) {
            return doomed.count({key.fObject, key.fMountSource}) || doomed.count({key.fMountObject, key.fMountSource});
        };
        std::vector<std::unique_ptr<dtpPageItem>> delete_;
        auto walk = createDocumentItemIterator(options, *destination);
        while (walk && walk->next()) {
            auto item = walk->getPageItem();
            if (!item || !item->getPageItemHelper())
                continue;
            bool hit = matches(item->getPageItemHelper()->getPlaceDataHolder());
            // A group may have no matching key of its own, so its members are checked until the
            // first match; the whole group is then deleted.
            if (!hit && item->getPageItemHelper()->isGroupItem(false)) {
                static const dtpPageItemIteratorOptions members;
                auto children = createChildItemIterator(members, *item);
                while (!hit && children && children->next()) {
                    auto child = children->getPageItem();
                    hit = child && child->getPageItemHelper() && matches(child->getPageItemHelper()->getPlaceDataHolder());
                }
            }
            if (hit) {
                const dtpPlacedPosition key = item->getPageItemHelper()->getPlaceDataHolder();
                logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Delete pageItem object (%ls) or (%ls) mountSource(%ls)",
                                     key.fObject.fObjectID.c_str(), key.fMountObject.fObjectID.c_str(),
                                     key.fMountSource.c_str());
                // Ownership moves to the list, which keeps the item alive after the walk has gone
                // on.
                delete_.push_back(std::move(item));
            }
        }
        // The iterator is released before anything is destroyed, so it doesn't outlive the items
        // it walks over.
        walk.reset();
        for (auto& item : delete_) {
            // The mount record is rolled back first because it is given the item, which must still
            // exist at that point.
            fMountRecord.rollbackItem(item.get());
            item->destroy();
        }
    }

    // Pages after the start page are mounted anew from the top, so their records are dropped
    // completely.
    for (std::int32_t page = fPageToBalanceFrom + 1; page < static_cast<std::int32_t>(placeData.fBalancePages.size());
         ++page)
        placeData.fBalancePages[static_cast<std::size_t>(page)].fPositions.clear();
    if (fPageToBalanceFrom >= 0 && fPageToBalanceFrom < static_cast<std::int32_t>(placeData.fBalancePages.size())) {
        auto& records = placeData.fBalancePages[static_cast<std::size_t>(fPageToBalanceFrom)].fPositions;
        // On the start page records are taken off the end while they belong to the restart object;
        // the first one of another object stops this, so what was mounted before it stays known.
        // An empty ID drops them all.
        while (!records.empty() &&
               (restartObjectID.empty() || records.back().fObject.fObjectID == restartObjectID ||
                records.back().fAutopageMountObject.fObjectID == restartObjectID))
            records.pop_back();
    }
    // The next attempt is recorded from the page where the balance begins, so that page becomes
    // the current one again, whatever page the last attempt had reached.
    placeData.setCurrentBalancePage(fPageToBalanceFrom);
}

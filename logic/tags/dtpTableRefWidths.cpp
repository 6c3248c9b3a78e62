/*
 * Converts a table's measures through the item's text helper and works out its column widths in
 * points. transformTableForDTP tidies the rows, converts the sizes and fills in missing asset
 * sizes with a temporary frame. createWorkerTextBox calculates with those converted values, so it
 * has to come second: it keeps given widths, measures the cells of columns without one in a worker
 * text frame, and then spreads or removes the difference to the table's target width. Both change
 * the table in place and destroy their temporary frames before they return.
 */
#include "logic/tags/dtpTableRef.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRefSupport.h"
#include "logic/tags/dtpTagTableItem.h"
#include "logic/tags/dtpTagTextItem.h"

#include <algorithm>
#include <numeric>

using namespace dtpTableRefSupport;

namespace {

// In points. Used for a column in which nothing could be measured, and as the width a column is
// cut down to when the table is too wide.
constexpr double kEmptyColumnWidth = 5.0;
// Replaces each inset that is 0, so a text cell without insets gets 4 + 4 = 8 added to its used
// width.
constexpr double kZeroInset = 4.0;
constexpr double kAssetGap = 0.5;
// About 56.7 points. It replaces a relative column's width when its share comes out at zero or
// less.
constexpr double kMinimumRelativeMillimetres = 20.0;
constexpr std::int32_t kPoints = 3;

void convert(dtpPageItemTextHelper& helper, dtpTable::Dimension& measure)
{
    helper.convertTableUnit(measure.fUnit, measure.fSize);
}

// A frame made on the pasteboard of the item's spread with the item's size,
// else placed like the item; none when it cannot be created.
dtpTagPageItem makeMeasuringFrame(dtpTagPageItem frame, dtpPageItem& like, bool pasteboardFirst)
{
    // The creation object is reached through the frame, so the holder must stay alive until
    // create() has run. Returning null drops the holder as well.
    dtpTagNewFrame* creation = tagTableModel().newFrame(frame.get());
    if (!creation)
        return nullptr;
    dtpTagDocument document = tagTableModel().getDocument(like);
    const Bounds bounds = boundsOf(like);
    double top = 0, left = 0, right = 0, bottom = 0;
    // Top is passed before left here, while setLocation takes left first. Without a document the
    // flag is false and the pasteboard is not used.
    const bool pasteboard =
        document && tagTableModel().getPasteboardDimensions(*document, top, left, right, bottom,
                                                              tagTableModel().getSpreadNumber(like));
    if (pasteboardFirst && pasteboard) {
        creation->setDocument(*document);
        creation->setLayer(tagTableModel().getLayerName(like), false);
        creation->setLocation(left, top, left + (bounds.fRight - bounds.fLeft), top + (bounds.fBottom - bounds.fTop));
        return creation->create() ? std::move(frame) : nullptr;
    }
    creation->setFromPageItem(like);
    if (creation->create())
        return frame;
    // With pasteboardFirst set, this point is reached only when no pasteboard was found, so there
    // is no other place to try.
    if (pasteboardFirst)
        return nullptr;
    // A text frame placed like the item may be refused where the item stands.
    logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                         "Failed to create a worker text box. Trying at top left of pasteboard instead");
    if (!pasteboard) {
        logMessage(DTP_POS, kLogError, "Failed to find pasteboard location.  Table columns will most likely be wrong");
        return nullptr;
    }
    // The same creation object is used for the second attempt, with the item's size kept and just
    // the position moved.
    creation->setLocation(left, top, left + (bounds.fRight - bounds.fLeft), top + (bounds.fBottom - bounds.fTop));
    if (creation->create())
        return frame;
    logMessage(DTP_POS, kLogError, "Failed to create text frame on pasteboard.  Table columns will most likely be wrong");
    return nullptr;
}

void destroyFrame(dtpTagPageItem& frame)
{
    // Resetting the holder only runs its deleter, which calls deletePageItem, so destroy() has to
    // be called first, while the pointer is still held. An empty holder is accepted, so callers
    // need not check.
    if (frame)
        tagTableModel().destroy(*frame);
    frame.reset();
}

// The width one cell needs: its insets and its assets, or its text set in
// the worker frame.
double measureCell(dtpTable& table, std::uint32_t row, std::uint32_t column, const dtpTable::Cell& cell,
                   dtpPageItemTextHelper* worker, const dtpLineStyleMap& styles)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    table.getInsets(row, column, styles, left, top, right, bottom);
    for (double* inset : {&left, &top, &right, &bottom})
        if (*inset == 0.0)
            *inset = kZeroInset;
    if (dtpTable::cellHasPlaceableContent(cell)) {
        // Assets are scaled, up or down, to the height of the rows the cell spans less its insets.
        // With rows 58 high and insets of 4, 50 remain, so an asset of 200 by 100 counts as 200 *
        // 50 / 100 = 100 wide.
        const auto spanned = static_cast<std::int32_t>(std::max(cell.fRowSpan, 1));
        const double available = table.getRowsHeight(static_cast<std::int32_t>(row),
                                                     static_cast<std::int32_t>(row) + spanned) - top - bottom;
        double sum = 0.0;
        for (const dtpMountedItemRecord& entry : cell.fEntries)
            for (std::size_t k = 0; k < entry.fAssetRefs.size(); ++k) {
                // The gap counts between assets of the same entry; k starts again at 0 for the
                // next entry.
                const dtpAssetDetail& asset = entry.fAssetRefs[k];
                if (k > 0)
                    sum += kAssetGap;
                // Without a positive height on both sides there is no ratio to scale by, so the
                // asset's own width counts.
                sum += available <= 0 || asset.fHeight <= 0 ? asset.fWidth
                                                            : asset.fWidth * (available / asset.fHeight);
            }
        return left + right + sum;
    }
    // A zero never wins the maximum in calculateColumnWidth, so such a cell has no say in the
    // width.
    if (cell.fContent.empty() || !worker)
        return 0.0;
    const dtpTextRange range = worker->getTextRange();
    // One worker serves all cells of a column. Text left from the previous cell would be measured
    // together with this one.
    worker->deleteText(range.fStoryStart, range.fStoryLast);
    if (!cell.fTextStyle.empty())
        worker->applyStyle(cell.fTextStyle, 0, 0);
    worker->insertTaggedText(cell.fContent, 0, true);
    const double width = worker->getUsedWidth() + left + right;
    logMessageInCategory(__FILE__, __LINE__, "calculateColumnWidth", kLogDebug, "Table",
                         "Cell %d/%d content %ls, width %f\n", static_cast<int>(row), static_cast<int>(column),
                         cell.fContent.c_str(), width);
    return width;
}

// The widest cell that starts in the column and spans only it.
double calculateColumnWidth(dtpTable& table, std::uint32_t column, dtpPageItemTextHelper* worker,
                            const dtpLineStyleMap& styles)
{
    // A cell from an earlier row that still reaches into the rows below: its first column, the
    // columns it covers and how many further rows it blocks.
    struct OpenSpan {
        std::int32_t fFirst;
        std::int32_t fColumns;
        std::int32_t fRowsLeft;
    };
    std::vector<OpenSpan> open;
    double widest = 0.0;
    for (std::uint32_t r = 0; r < table.fRows.size(); ++r) {
        const dtpTable::Row& row = table.fRows[r];
        // Spans of this row are kept apart until the row is done, so they neither block their own
        // row nor lose a count to it. A cell over 3 rows enters with 2 left, blocks the next two
        // rows and is then erased.
        std::vector<OpenSpan> opened;
        std::int32_t position = 0;
        for (const dtpTable::Cell& cell : row.fCells) {
            // Skipping one span can land on the start of another that was already passed in the
            // list, so the search repeats until nothing starts at the position. Each skip moves on
            // by at least 1, so it ends.
            for (bool moved = true; moved;) {
                moved = false;
                for (const OpenSpan& span : open)
                    if (span.fFirst == position) {
                        position += std::max(span.fColumns, 1);
                        moved = true;
                    }
            }
            // The cell where the walk stops opens its span too: a cell over
            // rows below in the measured column keeps their cells out of it.
            if (cell.fRowSpan >= 2)
                opened.push_back({position, cell.fColSpan, cell.fRowSpan - 1});
            // A position beyond the column means a span covers it in this row, and nothing is
            // measured. With a cell over columns 0 and 1, the next one stands at 2, so the walk
            // for column 1 stops there empty-handed.
            if (position >= static_cast<std::int32_t>(column)) {
                if (position == static_cast<std::int32_t>(column) && cell.fColSpan <= 1)
                    widest = std::max(widest, measureCell(table, r, column, cell, worker, styles));
                break;
            }
            // A cell over several columns covers them in its own row as well:
            // the next cell stands after them, as the placed table has it.
            position += std::max(cell.fColSpan, 1);
        }
        // Spans opened past the column are never met: a row's walk stops at it.
        for (OpenSpan& span : open)
            --span.fRowsLeft;
        open.erase(std::remove_if(open.begin(), open.end(), [](const OpenSpan& s) { return s.fRowsLeft <= 0; }),
                   open.end());
        open.insert(open.end(), opened.begin(), opened.end());
    }
    return widest;
}

}  // namespace

// The row clean-up needs no item and is done in any case; without a text helper the method stops
// there and leaves the sizes unconverted.
void dtpTableRef::transformTableForDTP(dtpTable& table, dtpTagTextItem* item, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace)
{
    table.mergeEmpties();
    table.removeBadHeaderRows();
    table.removeBadFooterRows();
    dtpPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    dtpPageItem* frame = tagTableModel().pageItem(item);
    if (!helper)
        return;
    convert(*helper, table.fHeight);
    convert(*helper, table.fWidth);
    for (dtpTable::Column& column : table.fColumns)
        convert(*helper, column.fWidth);
    for (dtpTable::Row& row : table.fRows)
        convert(*helper, row.fHeight);

    // Made at the first asset that lacks a width or height and reused for the later ones. After a
    // failed attempt it stays empty, so the next such asset tries again.
    dtpTagPageItem measuring;
    for (dtpTable::Row& row : table.fRows)
        for (dtpTable::Cell& cell : row.fCells)
            for (dtpMountedItemRecord& entry : cell.fEntries)
                for (dtpAssetDetail& asset : entry.fAssetRefs) {
                    dtpTable::Dimension width{2, asset.fWidth};
                    dtpTable::Dimension height{2, asset.fHeight};
                    if (asset.fWidth == 0.0 || asset.fHeight == 0.0) {
                        if (!measuring && frame)
                            measuring = makeMeasuringFrame(tagTableModel().createAssetFrame(), *frame, true);
                        if (!measuring) {
                            alertError(DTP_POS, "Failed to create asset for table asset size measuring");
                            continue;
                        }
                        // Both sizes are taken from the measurement even if only one was 0. When
                        // it fails, the asset is skipped and no size is written back.
                        if (!tagTableModel().measureAsset(*measuring, asset, context, workspace, width.fSize,
                                                            height.fSize))
                            continue;
                        width.fUnit = height.fUnit = kPoints;
                    }
                    convert(*helper, width);
                    convert(*helper, height);
                    // Only the numbers are written back. A second run over the same table would
                    // label them with unit 2 and convert them again.
                    asset.fWidth = width.fSize;
                    asset.fHeight = height.fSize;
                }
    destroyFrame(measuring);
}

void dtpTableRef::createWorkerTextBox(dtpTable& table, dtpTagTextItem* item)
{
    dtpPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    dtpPageItem* itemFrame = tagTableModel().pageItem(item);
    if (!helper || !itemFrame)
        return;
    // A table laid out afresh through its own page item comes with its
    // story, whose helper measures no frame of its own: the columns share
    // the width of the frame the table stands in, and the worker is made
    // like it, as when the table was placed from that frame.
    dtpTagPageItem held;
    // The frame may be owned by `held`, which therefore has to live as long as the frame is used.
    dtpPageItem* frame = layoutFrame(*itemFrame, held);
    if (frame != itemFrame)
        helper = tagTableModel().getTextHelper(*frame);
    dtpTagDocument document = tagTableModel().getDocument(*frame);
    static const dtpLineStyleMap kNoStyles;
    const dtpLineStyleMap& styles = document ? tagTableModel().getLineStyles(*document) : kNoStyles;
    const double minWidth = document ? tagTableModel().convertMillimetresToPoints(*document, kMinimumRelativeMillimetres)
                                     : kMinimumRelativeMillimetres;
    const std::vector<std::wstring> columnRules = table.getRowColumnRules().first;
    const bool rulesInWidth = table.fIncludeRulesInWidth;
    const std::size_t last = table.fColumns.empty() ? 0 : table.fColumns.size() - 1;
    // Half the outer rule on the table's edge at this column (none inside).
    auto outerRule = [&](std::size_t i) {
        if (!rulesInWidth)
            return 0.0;
        if (i == 0)
            return dtpTable::getRuleStyle(columnRules, styles, static_cast<std::int32_t>(i)) / 2;
        if (i == last)
            return dtpTable::getNextRuleStyle(columnRules, styles, static_cast<std::int32_t>(i)) / 2;
        return 0.0;
    };

    // Columns fall into three groups: a size with a unit is final, a size with unit 0 is a weight,
    // and size 0 is measured. `fixed` collects the final and measured widths, which is what the
    // weighted columns cannot have.
    double fixed = 0.0;
    double weights = 0.0;
    std::vector<std::size_t> relative;
    std::vector<std::size_t> measured;
    dtpTagPageItem worker;
    for (std::size_t i = 0; i < table.fColumns.size(); ++i) {
        dtpTable::Column& column = table.fColumns[i];
        if (column.fWidth.fSize != 0.0 && column.fWidth.fUnit != 0) {
            fixed += column.fWidth.fSize + outerRule(i);
            continue;
        }
        if (column.fWidth.fSize != 0.0) {
            weights += column.fWidth.fSize;
            relative.push_back(i);
            continue;
        }
        destroyFrame(worker);
        worker = makeMeasuringFrame(tagTableModel().createTextFrame(), *frame, false);
        dtpTagNewFrame* creation = tagTableModel().newFrame(worker.get());
        dtpPageItemTextHelper* workerText = creation ? creation->getNewTextHelper() : nullptr;
        // Without a worker text helper no cell is looked at, not even those with assets, and the
        // column gets kEmptyColumnWidth.
        const double widest =
            workerText ? calculateColumnWidth(table, static_cast<std::uint32_t>(i), workerText, styles) : 0.0;
        double width = widest != 0.0 ? widest : kEmptyColumnWidth;
        if (rulesInWidth && (i == 0 || i == last)) {
            const double half = outerRule(i);
            width -= half;
            // The first column sets the allowance afresh and the last adds to it, so halves of 0.5
            // on both edges give 1.0.
            table.fRuleAllowance = i == 0 ? half : table.fRuleAllowance + half;
        }
        column.fWidth = {kPoints, width, column.fWidth.fNoGrow};
        column.fMarked = true;
        fixed += width;
        measured.push_back(i);
    }

    const double tableWidth = table.fWidth.fSize;
    // Measured only where the table's width leaves the columns to it.
    const auto frameWidth = [helper] { return helper->getFrameWidth(); };
    // Weighted columns absorb whatever `fixed` leaves, so measured columns are not adjusted when
    // there are any.
    if (weights != 0.0 && !relative.empty()) {
        double target = tableWidth;
        if (tableWidth == 0.0)
            target = frameWidth();
        else if (tableWidth > 0.0 && table.fWidth.fUnit == 0)
            target = frameWidth() * tableWidth / 100.0;  // W percent of the frame, not the frame divided by W
        for (std::size_t i : relative) {
            dtpTable::Column& column = table.fColumns[i];
            // With a target of 500, 100 fixed and weights 1 and 3, the columns get 1 * 400 / 4 =
            // 100 and 3 * 400 / 4 = 300, each less its outer rule.
            double width = column.fWidth.fSize * (target - fixed) / weights - outerRule(i);
            // Happens when the other columns already use up the target. The table then becomes
            // wider than the target.
            if (width <= 0.0)
                width = minWidth;
            column.fWidth = {kPoints, width, column.fWidth.fNoGrow};
            column.fMarked = true;
        }
    } else if (!measured.empty()) {
        const double target = tableWidth != 0.0 ? tableWidth : frameWidth();
        const bool fit = getTOVAAppDataHolder().fTableFit;
        if (target > fixed && fit) {
            // Equal parts, whatever the measured widths: a target of 400 with 300 used and two
            // measured columns adds 50 to each. Columns with a given width keep it.
            const double share = (target - fixed) / static_cast<double>(measured.size());
            for (std::size_t i : measured) {
                table.fColumns[i].fWidth.fSize += share;
                table.fColumns[i].fMarked = true;
            }
        } else if (target < fixed && !table.isWidthRepeatEnabled() && (tableWidth > 0.0 || fit)) {
            std::vector<std::size_t> widestFirst = measured;
            std::stable_sort(widestFirst.begin(), widestFirst.end(), [&](std::size_t a, std::size_t b) {
                return table.fColumns[a].fWidth.fSize > table.fColumns[b].fWidth.fSize;
            });
            // The widest columns give way first. For widths 150, 120 and 80 and a target of 200
            // the surplus is 150: the first drops to 5 and leaves 5 over, the second becomes 115,
            // the third stays, and the sum is 200.
            double surplus = fixed - target;
            for (std::size_t i : widestFirst) {
                dtpTable::Column& column = table.fColumns[i];
                column.fMarked = true;
                if (surplus >= column.fWidth.fSize) {
                    surplus -= column.fWidth.fSize - kEmptyColumnWidth;
                    column.fWidth.fSize = kEmptyColumnWidth;
                    continue;
                }
                column.fWidth.fSize -= surplus;
                break;
            }
        }
    }
    destroyFrame(worker);
}

// The pagination questions about a table: the space left below it, whether
// it fills its last frame, which rows a part holds and where it lies, and
// cutting it back to the rows that fit. An uncomposed table is never
// measured: the answer is "no space".
#include "host/Layout.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/model/dtpPageItemFactory.h"

#include <cmath>

using TableMeasuresHelper = inTOVAPageItemTableHelper;

namespace {

const char* const kTableMeasuresCategory = "inTOVAPageItemTableHelper";
const char* const kTableMeasuresTableRefCategory = "dtpTableRef";

// A table frame reports its bounds in its own inner coordinates. They are transformed to the
// pasteboard so that they can be compared with page and text frame bounds.
host::PMRect pasteboardBounds(const host::ITableFrame& frame) {
    return frame.GetInnerToPasteboard().Transform(frame.GetBounds());
}

bool isComposed(const host::ITableFrame& frame) { return frame.IsValid() && frame.IsComposed(); }

// The page that holds a page item and its index in the document; -1 when none.
std::int32_t pageIndexOf(const host::UIDRef& item) {
    if (item.IsNull())
        return -1;
    const host::UID page = host::LayoutUtils::GetPageOf(item);
    host::InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(item.GetDataBase()));
    return page.IsValid() && pages ? pages->GetPageIndex(page) : -1;
}

}  // namespace

// Works in two stages. The table's own story is recomposed if it has frames and reports damage.
// With lastParts set, a last part that is still uncomposed then triggers a recompose of every
// story in the document. Even that does not promise a composed part, so the measuring methods test
// isComposed again before they read bounds.
void TableMeasuresHelper::recompose(bool lastParts) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableTextContainer> container(modelRef);
    host::InterfacePtr<host::ITextModel> story(container ? container->GetTextModelRef() : host::UIDRef::gNull);
    if (story) {
        host::InterfacePtr<host::IFrameList> frames(fDB, story->GetFrameListUID());
        // An index of -1 means nothing is damaged, so a clean story is not composed again on each
        // measurement.
        if (frames && frames->GetFrameCount() > 0 && story->GetFirstDamagedIndex() != -1)
            story->Recompose();
    }
    if (!lastParts)
        return;
    host::InterfacePtr<host::ITableLayout> layout(modelRef);
    for (int part = 0; layout && part < layout->GetPartCount(); ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        // Earlier parts are passed over even when uncomposed; just a last part justifies the
        // costly document-wide pass.
        if (!frame || !frame->IsLastPart() || isComposed(*frame))
            continue;
        host::InterfacePtr<host::IGlobalRecompose> global(host::LayoutUtils::GetDocument(fDB));
        if (!global) {
            logSoftwareAssert(DTP_POS, "globalRecompose");
            return;
        }
        global->RecomposeAllStories();
    }
}

// Gives the item's bottom, capped at the bottom of the page's first column, and that column's
// height. With a column from 36 to 756, an item ending at 800 yields bottom 756 and height 720;
// one ending at 500 keeps 500, again with height 720. Without column data the bottom stays
// uncapped and height is 0. A null item returns true with both values 0, so true alone does not
// mean there is a usable limit.
bool TableMeasuresHelper::getLimits(dtpPageItem* item, double& bottom, double& height) {
    bottom = height = 0;
    if (!item || !item->getPageItemHelper())
        return true;
    double left = 0, top = 0, right = 0;
    item->getBounds(left, top, right, bottom, false, false);
    const std::int32_t pageIndex = item->getPageItemHelper()->getPageIndex();
    logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresCategory, "t: %f, pFrameBottom: %f, pageIndex %d\n", top, bottom, pageIndex);
    std::unique_ptr<dtpDocument> document = getDocument(*item);
    dtpPagePlaceData columns;
    if (document && document->getDocumentHelper() && pageIndex >= 0 &&
        document->getDocumentHelper()->getAllColumnData(columns, pageIndex) && !columns.fColumns.empty()) {
        const auto& column = columns.fColumns.front();
        if (column.fBottom < bottom) {
            bottom = column.fBottom;
            logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresCategory, "pFrameBottom adjusted to: %f\n", bottom);
        }
        height = column.fBottom - column.fTop;
        return true;
    }
    // Reached when no column data was found. An index of -1 is the one case reported as failure.
    if (pageIndex == -1) {
        logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresCategory, "Page item is not on the page\n");
        return false;
    }
    return true;
}

// Returns the distance from the bottom of the part holding the row down to limit, which must be in
// pasteboard coordinates. The answer is -1 when nothing can be measured, but a part that ends
// below limit gives a negative value too, so callers should treat any negative as no space.
double TableMeasuresHelper::getRemainingSpace(double limit, std::int32_t row, bool ignoreExtraRow) {
    const host::UIDRef modelRef = getModelUIDRef();
    if (!queryReported<host::ITableTextContainer>(modelRef, "tableTextContainer"))
        return -1;
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(modelRef, "tableLayout");
    if (!layout)
        return -1;
    // Must come before the search, because composing can move rows from one part to another.
    recompose(true);
    int found = -1;
    for (int part = 0; part < layout->GetPartCount() && found < 0; ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        if (frame && frame->GetBodyRows().Contains(row))
            found = part;
    }
    if (found < 0)
        return -1;
    host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(found));
    // A part with another after it normally has no space left. The exception is a following last
    // part with at most one body row. If this part holds rows 0 to 8 and the next just row 9, this
    // part is measured; if the next holds rows 9 and 10, the result is -1. With ignoreExtraRow
    // set, the exception does not apply.
    if (!frame->IsLastPart()) {
        if (ignoreExtraRow || found + 1 >= layout->GetPartCount())
            return -1;
        // Only the extra row follows in the last part: measure this one.
        host::InterfacePtr<host::ITableFrame> next(fDB, layout->GetNthFrame(found + 1));
        if (!next || !next->IsLastPart() || next->GetBodyRows().count > 1)
            return -1;
    }
    if (!isComposed(*frame)) {
        logMessage(DTP_POS, kLogInfo, "Table composition isn't composed - returning no space left.\n");
        return -1;
    }
    const host::PMRect bounds = pasteboardBounds(*frame);
    double bottom = bounds.bottom;
    // The last body row of the last part is treated as the extra row, and its height counts as
    // free space. With a bottom of 500, a row height of 12 and a limit of 700, the result is 700 -
    // 488 = 212. For an earlier part nothing is taken off, since the extra row lies in the next
    // one.
    if (!ignoreExtraRow && frame->IsLastPart()) {
        const host::RowRange rows = frame->GetBodyRows();
        const double fake = getRowHeight(rows.start + rows.count - 1);
        bottom -= fake;
        logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresTableRefCategory,
                             "table bounds top: %f, bottom: %f, fake row height: %f, limit: %f\n", bounds.top, bottom,
                             fake, limit);
    } else {
        logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresTableRefCategory, "table bounds top: %f, bottom: %f, limit: %f\n",
                             bounds.top, bottom, limit);
    }
    return limit - bottom;
}

// Folds failure into 0, so a result of 0 can mean either a full frame or a table that could not be
// measured.
double TableMeasuresHelper::getDistanceToFrameEnd(bool includeLaterFrames) {
    double distance = 0;
    bool isLast = true;
    return getDistanceToFrameEnd(includeLaterFrames, distance, isLast) ? distance : 0;
}

// Picks the part where the real content ends, measures from its bottom to the usable end of its
// frame, and can add the heights of the frames that follow. Both outputs get defaults first, so a
// failure before the frame lookup leaves distance 0 and isLast true; isLastFrame depends on that.
bool TableMeasuresHelper::getDistanceToFrameEnd(bool includeLaterFrames, double& distance, bool& isLast) {
    distance = 0;
    isLast = true;
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableTextContainer> container(modelRef);
    host::InterfacePtr<host::ITextModel> story(container ? container->GetTextModelRef() : host::UIDRef::gNull);
    host::InterfacePtr<host::IFrameList> frames(story ? host::UIDRef(fDB, story->GetFrameListUID()) : host::UIDRef::gNull);
    host::InterfacePtr<host::ITableLayout> layout(modelRef);
    if (!frames || frames->GetFrameCount() == 0 || !layout)
        return false;
    recompose(true);
    host::InterfacePtr<host::ITableGeometry> geometry = queryReported<host::ITableGeometry>(modelRef, "tableGeometry");
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!geometry || !model)
        return false;

    // The last part, unless it holds no more than the extra row after another part.
    host::UID chosen;
    host::UID remembered;
    double subtract = 0;
    for (int part = 0; part < layout->GetPartCount(); ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        if (!frame)
            continue;
        if (!frame->IsLastPart()) {
            remembered = layout->GetNthFrame(part);
            continue;
        }
        // Read only for a last part: a table no column shows has none, and
        // the host measures its rows afresh for the height.
        const double lastRowHeight = geometry->GetRowHeight(model->GetTotalRows().End() - 1);
        const host::PMRect bounds = pasteboardBounds(*frame);
        // The tolerance absorbs rounding when a part is exactly one row high. With a last row of
        // 12, a last part 40 high is chosen and 12 is subtracted later. One 12 high is passed over
        // for the remembered part, and subtract stays 0 because that part does not contain the
        // last row.
        if (!remembered.IsValid() || bounds.bottom - bounds.top > lastRowHeight + 1e-8) {
            chosen = layout->GetNthFrame(part);
            subtract = lastRowHeight;
            break;
        }
    }
    if (!chosen.IsValid())
        chosen = remembered;
    host::InterfacePtr<host::ITableFrame> frame(fDB, chosen);
    if (!frame)
        return false;
    host::PMRect part = pasteboardBounds(*frame);
    part.bottom -= subtract;
    if (!isComposed(*frame)) {
        logMessage(DTP_POS, kLogDebug, "Last frame isn't composed %f, %f, %f, %f, %d.\n", part.left, part.top,
                   part.right, part.bottom, frame->GetRowCount());
        logMessage(DTP_POS, kLogInfo, "Table composition isn't composed - returning false, no space left.\n");
        return false;
    }
    // Two identities are in play: the frame list is indexed by the column's UID, while the
    // geometry is read from the spline item that owns the column.
    const host::UIDRef textFrame = getOwningSplineItem(host::UIDRef(fDB, frame->GetTextFrameUID()));
    logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresCategory, "is the frame UID %d\n", static_cast<int>(textFrame.GetUID().Get()));
    if (textFrame.IsNull())
        return false;
    const host::PMRect frameBounds = inTOVAPageItemHelper::getPasteboardBounds(textFrame);
    // A part lying wholly to the left or right of the frame takes up none of its height, so the
    // full frame height counts as free.
    if (part.right < frameBounds.left - 1e-8 || frameBounds.right + 1e-8 < part.left) {
        distance = frameBounds.bottom - frameBounds.top;
    } else {
        const host::UID page = host::LayoutUtils::GetPageOf(textFrame);
        host::InterfacePtr<host::IMargins> margins(fDB, page);
        if (!page.IsValid() || !margins)
            return false;
        const host::PMRect pageBounds = host::Geometry::GetBoundsInPasteboard(host::UIDRef(fDB, page));
        // Space ends at the bottom margin or the frame's bottom, whichever is higher on the page.
        // With a page bottom of 792 and a margin of 36 the margin line is 756: a frame ending at
        // 780 is cut to 756, and one ending at 600 keeps 600.
        double limit = pageBounds.bottom - margins->GetMargins().bottom;
        if (!(frameBounds.bottom > limit + 1e-8))
            limit = frameBounds.bottom;
        distance = limit - part.bottom;
    }
    // The column's index in the story's frames decides what follows it.
    const int index = frames->GetFrameIndex(frame->GetTextFrameUID());
    isLast = index == frames->GetFrameCount() - 1;
    if (!isLast && includeLaterFrames) {
        // Starts with the current frame, so its remaining columns add nothing. Each spline is
        // compared with the previous one alone, which relies on the columns of one frame being
        // neighbours in the list. Later frames count with their full height, without a cut at the
        // margin.
        host::UID previousSpline = textFrame.GetUID();
        for (int later = index + 1; later < frames->GetFrameCount(); ++later) {
            const host::UIDRef spline = getOwningSplineItem(host::UIDRef(fDB, frames->GetNthFrameUID(later)));
            if (spline.GetUID() == previousSpline)
                continue;  // another column of a frame already counted
            previousSpline = spline.GetUID();
            if (!host::InterfacePtr<host::IGeometry>(spline)) {
                logSoftwareAssert(DTP_POS, "laterFrameGeom");
                return false;
            }
            const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(spline);
            distance += bounds.bottom - bounds.top;
        }
    }
    return true;
}

// A table that cannot be measured counts as filled. Otherwise no frame may follow and the distance
// must be zero or less; content running past the limit gives a negative distance and is filled as
// well.
bool TableMeasuresHelper::isFilledToEndOfLastFrame(double) {
    double distance = 0;
    bool isLast = true;
    if (!getDistanceToFrameEnd(true, distance, isLast))
        return true;
    logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresTableRefCategory, "space %f, last %d\n", distance, isLast ? 1 : 0);
    return isLast && distance <= 0.0;
}

bool TableMeasuresHelper::isLastFrame() {
    double distance = 0;
    bool isLast = true;
    if (getDistanceToFrameEnd(true, distance, isLast))
        logMessageInCategory(DTP_POS, kLogDebug, kTableMeasuresTableRefCategory, "space %f, last %d\n", distance, isLast ? 1 : 0);
    // If measuring failed early, this is still the default, true.
    return isLast;
}

// For a table frame, counts the rows of this part alone; for any other kind, the rows of the whole
// table.
std::int32_t TableMeasuresHelper::getPartRowCount() {
    if (fKind != kTableFrame) {
        logMessage(DTP_POS, kLogInfo, "Asked for part row count, but working with table model");
        return getNumRows();
    }
    recompose(false);
    host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(host::UIDRef(fDB, fUID), "tableFrame");
    if (!frame)
        return 0;
    // The row count depends on composition, so a part left uncomposed by the story pass forces a
    // document-wide one before it is read.
    if (!isComposed(*frame)) {
        host::InterfacePtr<host::IGlobalRecompose> global(host::LayoutUtils::GetDocument(fDB));
        if (!global) {
            logSoftwareAssert(DTP_POS, "globalRecompose");
            return 0;
        }
        global->RecomposeAllStories();
    }
    const std::int32_t rows = frame->GetRowCount();
    // The extra row is taken off when this part holds as many rows as getNumRows reports. With the
    // flag set and 5 rows in total, a part of 5 gives 4, while a part of 3 gives 3.
    return getERFlag() && getNumRows() == rows ? rows - 1 : rows;
}

// For a table frame the row goes to the frame unchecked; the range test in getRowHeight covers the
// other kinds.
double TableMeasuresHelper::getPartRowHeight(std::int32_t row) {
    if (fKind != kTableFrame)
        return getRowHeight(row);
    if (!queryReported<host::ITableLayout>(getModelUIDRef(), "tableLayout"))
        return 0;
    host::InterfacePtr<host::ITableFrame> frame(fDB, fUID);
    return frame ? frame->GetRowHeight(row) : 0;
}

double TableMeasuresHelper::getRowHeight(std::int32_t row) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!model)
        return 0;
    const host::RowRange rows = model->GetTotalRows();
    // The end of the range is exclusive: with start 0 and 5 rows, row 4 is the last one accepted.
    if (!rows.Contains(row)) {
        logMessage(DTP_POS, kLogError, "Requested row not in table range %d vs %d:%d", row, rows.start, rows.End());
        return 0;
    }
    host::InterfacePtr<host::ITableGeometry> geometry = queryReported<host::ITableGeometry>(modelRef, "tableGeometry");
    return geometry ? geometry->GetRowHeight(row) : 0;
}

double TableMeasuresHelper::getColWidth(std::int32_t column) {
    const host::UIDRef modelRef = getModelUIDRef();
    const std::int32_t count = getNumCols();
    if (column < 0 || column >= count) {
        logMessage(DTP_POS, kLogError, "invalid column %d vs %d on page index %d\n", column, count, getPartPageIndex());
        return 0;
    }
    host::InterfacePtr<host::ITableGeometry> geometry = queryReported<host::ITableGeometry>(modelRef, "tableGeometry");
    return geometry ? geometry->GetColumnWidth(column) : 0;
}

// A table frame answers for its own page. Otherwise the first part that lies on a page decides,
// and parts that are on none are skipped.
std::int32_t TableMeasuresHelper::getPartPageIndex() {
    if (fKind == kTableFrame) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, fUID);
        return frame ? pageIndexOf(getOwningSplineItem(host::UIDRef(fDB, frame->GetTextFrameUID()))) : -1;
    }
    host::InterfacePtr<host::ITableLayout> layout(getModelUIDRef());
    for (int part = 0; layout && part < layout->GetPartCount(); ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        const std::int32_t index = frame ? pageIndexOf(getOwningSplineItem(host::UIDRef(fDB, frame->GetTextFrameUID()))) : -1;
        if (index >= 0)
            return index;
    }
    return -1;
}

// Finds the page through the composed line that holds the table's text position, then compares
// height with the margin area of that page. From 36 to 756 there is room for 720, so 720 fits and
// 721 exceeds. If the line, column or page cannot be found, the answer is false.
bool TableMeasuresHelper::exceedsPageHeight(double height) {
    host::InterfacePtr<host::ITableTextContainer> container(getModelUIDRef());
    host::InterfacePtr<host::ITextModel> story(container ? container->GetTextModelRef() : host::UIDRef::gNull);
    if (!story)
        return false;
    const int line = story->FindWaxLine(container->GetTextIndex());
    host::InterfacePtr<host::IFrameList> frames(fDB, story->GetFrameListUID());
    if (line < 0 || !frames)
        return false;
    const host::UID column = story->GetWaxLines()[static_cast<std::size_t>(line)].column;
    const std::int32_t pageIndex = pageIndexOf(getOwningSplineItem(host::UIDRef(fDB, column)));
    double top = 0, left = 0, right = 0, bottom = 0;
    inTOVADocumentHelper document(host::LayoutUtils::GetDocument(fDB));
    // The margin area's top already includes the top margin.
    return pageIndex >= 0 && document.getPageDimensions(top, left, right, bottom, pageIndex) && height > bottom - top;
}

// Deletes from this part's first body row to the end of the table. Helpers of another kind, and a
// table frame that is the first part, delete the whole table. If no part matches fUID, nothing is
// deleted.
void TableMeasuresHelper::deleteToTableEnd() {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableCommands> commands = queryReported<host::ITableCommands>(modelRef, "tableCommands");
    if (!commands)
        return;
    if (fKind != kTableFrame) {
        chkSuccess(commands->DeleteTable(), "Error deleting table %d\n");
        return;
    }
    host::InterfacePtr<host::ITableLayout> layout(modelRef);
    host::InterfacePtr<host::ITableModel> model(modelRef);
    if (!layout || !model)
        return;
    std::int32_t firstRow = 0;
    for (int part = 0; part < layout->GetPartCount(); ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        // Stops here because the body rows of a skipped part would be missing from firstRow, and
        // the deletion would start too early.
        if (!frame) {
            logSoftwareAssert(DTP_POS, "tableFrame");
            return;
        }
        if (part == 0)
            firstRow = model->GetHeaderRows().count;
        // Header rows are counted once, then the body rows of each earlier part. With 1 header row
        // and parts of 10 and 8 body rows, the second part starts at row 11; of 19 rows in total,
        // n is 8.
        if (layout->GetNthFrame(part) != fUID) {
            firstRow += frame->GetBodyRows().count;
            continue;
        }
        if (firstRow == 0 || part == 0) {
            chkSuccess(commands->DeleteTable(), "Error deleting table %d\n");
            return;
        }
        const std::int32_t n = model->GetTotalRows().count - firstRow;
        // The single remaining row is the extra row itself, so the flag is cleared before that row
        // goes.
        if (n == 1 && getERFlag()) {
            logMessage(DTP_POS, kLogDebug, "Deleting empty last row %d\n", firstRow);
            setERFlag(false);
        }
        chkSuccess(commands->DeleteRows({firstRow, n}), "Error deleting rows %d\n");
        return;
    }
}

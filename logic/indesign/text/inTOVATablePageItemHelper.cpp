/*
 * Answers page item questions about a table by passing them to the objects that know: the table's
 * laid-out parts for its area, the text frames of its story for layer, page, spread and placed
 * data. The class behind the reference sets the kind, and the kind decides how the table model is
 * reached. From the model the path runs through its text container to the story's frame list, then
 * to one column and the frame item around it. A step that fails hands on a null reference, which
 * the getters turn into a neutral answer such as -1, false or an empty string.
 */
#include "logic/indesign/text/inTOVATablePageItemHelper.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/place/dtpPlacedPosition.h"

#include <algorithm>

namespace {

// Slack for the hit test, so that a point right on an edge is not lost to rounding in the
// coordinate transform.
constexpr double kTablePageItemHelperPointTolerance = 1e-8;
const char* const kTablePageItemHelperCategory = "inTOVATablePageItemHelper";

// The class stored in the database decides, so one constructor serves both models and parts. A
// reference without a database gets a default class ID, and a class that is neither of the two
// yields the caller's fallback.
inTOVATablePageItemHelper::Kind tablePageItemHelperKindOf(const host::UIDRef& ref, inTOVATablePageItemHelper::Kind otherwise) {
    const host::ClassID cls = ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : host::ClassID();
    if (cls == host::kTableModelBoss)
        return inTOVATablePageItemHelper::kTableModel;
    if (cls == host::kTableFrameBoss)
        return inTOVATablePageItemHelper::kTableFrame;
    return otherwise;
}

// A part that is still part of its table and composed.
bool usable(const host::ITableFrame& frame) { return frame.IsValid() && frame.IsComposed(); }

// Bounds are kept in the part's inner coordinates; only after this transform can areas of
// different parts, or a point on the pasteboard, be compared.
host::PMRect partArea(const host::ITableFrame& frame) { return frame.GetInnerToPasteboard().Transform(frame.GetBounds()); }

// The story's frame list of a table model.
host::InterfacePtr<host::IFrameList> storyFrames(const host::UIDRef& model, std::int32_t* anchor) {
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(model, "tableTextContainer");
    if (!container)
        return {};
    host::InterfacePtr<host::ITextModel> story = queryReported<host::ITextModel>(container->GetTextModelRef(), "textModel");
    if (!story)
        return {};
    // Written only once the story is found, so a caller's variable keeps its starting value on
    // failure. Callers that need no anchor pass null.
    if (anchor)
        *anchor = container->GetTextIndex();
    return queryReported<host::IFrameList>(host::UIDRef(model.GetDataBase(), story->GetFrameListUID()), "frameList");
}

}  // namespace

// The two bad coordinates mark the helper as standing for the whole table; getLocation tests for
// them.
inTOVATablePageItemHelper::inTOVATablePageItemHelper(const host::UIDRef& table)
    : inTOVATablePageItemHelper(table, host::kBadCoord, host::kBadCoord) {}

inTOVATablePageItemHelper::inTOVATablePageItemHelper(const host::UIDRef& table, std::int32_t row, std::int32_t column)
    : inTOVAPageItemHelper(table), fKind(tablePageItemHelperKindOf(table, kNeither)), fRow(row), fColumn(column) {}

void inTOVATablePageItemHelper::setPageItemIDData(const dtpPageItemIDData& item) {
    inTOVAPageItemHelper::setPageItemIDData(item);
    // Must follow the base call, since the kind is read from the reference that call has just
    // stored. The old kind is the fallback for a class that is not recognised.
    fKind = tablePageItemHelperKindOf(getUIDRef(), fKind);
}

std::unique_ptr<dtpPageItemHelper> inTOVATablePageItemHelper::clone() const {
    return std::make_unique<inTOVATablePageItemHelper>(getUIDRef());
}

host::UIDRef inTOVATablePageItemHelper::getModelUIDRef() const {
    if (fKind == kTableModel)
        return getUIDRef();
    if (fKind != kTableFrame)
        return host::UIDRef::gNull;
    host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(getUIDRef(), "tableFrame");
    return frame ? frame->GetTableModel() : host::UIDRef::gNull;
}

// Walks the columns and takes each span off the anchor index until the rest falls inside one. With
// spans 100, 50 and 80, anchor 120 leaves 20 after the first column, and 20 < 50 picks the second.
// A column that can't be opened counts as span 0 and is passed over.
host::UIDRef inTOVATablePageItemHelper::getFrameIndex() const {
    const host::UIDRef model = getModelUIDRef();
    std::int32_t index = 0;
    host::InterfacePtr<host::IFrameList> frames = storyFrames(model, &index);
    if (!frames || frames->GetFrameCount() == 0)
        return host::UIDRef::gNull;
    logMessageInCategory(DTP_POS, kLogDebug, kTablePageItemHelperCategory, "Anchor is %d", index);
    const int count = frames->GetFrameCount();
    int at = 0;
    for (; at < count; ++at) {
        host::InterfacePtr<host::ITextFrameColumn> column(model.GetDataBase(), frames->GetNthFrameUID(at));
        const std::int32_t span = column ? column->GetTextSpan() : 0;
        if (index < span)
            break;
        index -= span;
    }
    // An anchor past all the text ends the loop with at equal to count, so the index is held to
    // the last column: with three columns, 3 becomes 2.
    return host::UIDRef(model.GetDataBase(), frames->GetNthFrameUID(std::min(at, count - 1)));
}

// Layer lock, page data and planned page depend on this item. A null column is handed back before
// the interface query, so the query is made only on a reference that has a database.
host::UIDRef inTOVATablePageItemHelper::anchorSpline() const {
    const host::UIDRef column = getFrameIndex();
    if (!column.GetDataBase())
        return column;
    if (!queryReported<host::ITextFrameColumn>(column, "textFrame"))
        return host::UIDRef::gNull;
    return getOwningSplineItem(column);
}

// Page index and spread number are taken from this item, the first frame of the story, and not
// from the frame that holds the anchor.
host::UIDRef inTOVATablePageItemHelper::firstSpline() const {
    const host::UIDRef model = getModelUIDRef();
    host::InterfacePtr<host::IFrameList> frames = storyFrames(model, nullptr);
    if (!frames || frames->GetFrameCount() == 0)
        return host::UIDRef::gNull;
    return getOwningSplineItem(host::UIDRef(model.GetDataBase(), frames->GetNthFrameUID(0)));
}

// ---- Place and layer ----

dtpBounds inTOVATablePageItemHelper::getLocation() const {
    host::PMRect area;
    // A model answers with the area of its first part only, and cell coordinates play no role
    // here. If no usable part is found, the area keeps its default value.
    if (fKind == kTableModel) {
        host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(getUIDRef(), "tableLayout");
        if (layout && layout->GetPartCount() > 0) {
            host::InterfacePtr<host::ITableFrame> frame =
                queryReported<host::ITableFrame>(host::UIDRef(getUIDRef().GetDataBase(), layout->GetNthFrame(0)), "tableFrame");
            if (frame && usable(*frame))
                area = partArea(*frame);
        }
    } else if (host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(getUIDRef(), "tableFrame");
               frame && usable(*frame)) {
        // One missing coordinate is enough to fall back to the whole part.
        if (fRow == host::kBadCoord || fColumn == host::kBadCoord) {
            area = partArea(*frame);
        } else {
            // A table can run over several frames, so the row must belong to this part before its
            // cell area is asked for. If the part holds rows 4 to 6 and the cell is in row 2, the
            // area stays at its default.
            const std::vector<std::int32_t> rows = frame->GetRows();
            host::PMRect cell;
            if (std::find(rows.begin(), rows.end(), fRow) != rows.end() &&
                frame->GetCellArea(host::GridAddress{fRow, fColumn}, &cell))
                area = frame->GetInnerToPasteboard().Transform(cell);
        }
    }
    return dtpBounds(area.left, area.top, area.right, area.bottom);
}

// Tests the parts one at a time instead of one box around them all, so a point in the gap between
// two frames is outside the table. Without a layout the loop never starts and the answer is false.
bool inTOVATablePageItemHelper::isInItemBox(double x, double y) {
    const host::UIDRef model = getModelUIDRef();
    host::InterfacePtr<host::ITableLayout> layout(model);
    for (int i = 0; layout && i < layout->GetPartCount(); ++i) {
        host::InterfacePtr<host::ITableFrame> frame(model.GetDataBase(), layout->GetNthFrame(i));
        if (frame && partArea(*frame).Contains(host::PMPoint{x, y}, kTablePageItemHelperPointTolerance))
            return true;
    }
    return false;
}

std::wstring inTOVATablePageItemHelper::getLayerName() const {
    const host::UIDRef column = getFrameIndex();
    // Calls the base class overload that takes a reference. The override without arguments would
    // hide it if the header did not bring it in with a using declaration.
    return column.GetDataBase() ? getLayerName(column) : std::wstring();
}

// A missing spread layer means no, but a spread layer whose document layer can't be opened counts
// as unlocked.
bool inTOVATablePageItemHelper::canModify() const {
    const host::UIDRef spline = anchorSpline();
    host::InterfacePtr<host::ISpreadLayer> spreadLayer = querySpreadLayer(spline);
    if (!spreadLayer)
        return false;
    host::InterfacePtr<host::IDocumentLayer> layer(spline.GetDataBase(), spreadLayer->GetDocLayerUID());
    return !(layer && layer->IsLocked());
}

// Every composed part has to sit in a text frame whose parents are unlocked, so one locked frame
// blocks the whole table. Parts that are not composed are skipped, and a table without any
// composed part passes. This only reports on locks; move(double, double) still refuses.
bool inTOVATablePageItemHelper::canMove() const {
    const host::UIDRef model = getModelUIDRef();
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(model, "tableLayout");
    if (!layout)
        return false;
    for (int i = 0; i < layout->GetPartCount(); ++i) {
        host::InterfacePtr<host::ITableFrame> frame =
            queryReported<host::ITableFrame>(host::UIDRef(model.GetDataBase(), layout->GetNthFrame(i)), "tableFrame");
        if (!frame)
            return false;
        if (!usable(*frame))
            continue;
        const host::UIDRef column(model.GetDataBase(), frame->GetTextFrameUID());
        if (!queryReported<host::ITextFrameColumn>(column, "textFrame") || !parentsUnlocked(column))
            return false;
    }
    return true;
}

std::int32_t inTOVATablePageItemHelper::getPageIndex() const {
    const host::UIDRef spline = firstSpline();
    // A short-lived base helper on the frame item does the work; -1 means that no frame was found.
    return spline.GetDataBase() ? inTOVAPageItemHelper(spline).getPageIndex() : -1;
}

std::int32_t inTOVATablePageItemHelper::getSpreadNumber() const {
    const host::UIDRef spline = firstSpline();
    return spline.GetDataBase() ? inTOVAPageItemHelper(spline).getSpreadNumber() : -1;
}

dtpPageItemIDData inTOVATablePageItemHelper::getFrameUIDRef() const {
    const host::UIDRef column = getFrameIndex();
    return toPageItemID(column.GetDataBase() ? getOwningSplineItem(column) : host::UIDRef::gNull);
}

dtpPageItemIDData inTOVATablePageItemHelper::getItemIDData() const { return toPageItemID(getUIDRef()); }

// ---- Records ----

const dtpTOVAPageItemDataHolder& inTOVATablePageItemHelper::getTOVAPageItemData() const {
    // Allocated once and not deleted, because callers get a reference that has to stay valid for
    // as long as the program runs.
    static const dtpTOVAPageItemDataHolder* const kEmpty = new dtpTOVAPageItemDataHolder();
    const host::UIDRef spline = anchorSpline();
    if (!spline.GetDataBase())
        return *kEmpty;
    host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(spline, "itemData");
    // Lives with the text frame, beyond the interface pointer.
    return data ? data->getHolder() : *kEmpty;
}

dtpPlacedPosition inTOVATablePageItemHelper::getPlaceDataHolder() const {
    const host::UIDRef spline = anchorSpline();
    return spline.GetDataBase() ? inTOVAPageItemHelper(spline).getPlaceDataHolder() : dtpPlacedPosition();
}

std::wstring inTOVATablePageItemHelper::getPlannedPageID() const {
    const host::UIDRef spline = anchorSpline();
    return spline.GetDataBase() ? inTOVAPageItemHelper(spline).getPlannedPageID() : std::wstring();
}

// A table changes with its story: none of these apply to it.
void inTOVATablePageItemHelper::setTOVAPageItemData(const dtpTOVAPageItemDataHolder&) {}
bool inTOVATablePageItemHelper::move(double, double) { return false; }
void inTOVATablePageItemHelper::destroy() {}
double inTOVATablePageItemHelper::setBottom(double) { return 0; }

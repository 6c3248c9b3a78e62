// The table side of the text item's passes: tables are tags (TOVATABLE) in
// the story whose parts are table page items among the frame's inline items.
#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTable.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTextOptions.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTagTableItem.h"

namespace {

// Null comes back both for a null item and for an item that is no table item, since dynamic_cast
// passes null through. Callers therefore need a single check on the helper.
dtpPageItemTableHelper* tableHelperOf(dtpPageItem* item) {
    auto* table = dynamic_cast<dtpTagTableItem*>(item);
    return table ? table->getTableHelper() : nullptr;
}

// Compares attribute IDs alone, so two tags with the same attribute match even when they refer to
// different objects.
bool sameTableAttribute(const dtpRef& a, const dtpRef& b) { return a.getAttribID().compareAttribID(b.getAttribID()) == 0; }

}  // namespace

std::unique_ptr<dtpRef> dtpPageItemText::createTableTag(const dtpPlaceData& placeData) {
    return std::make_unique<dtpTableRef>(placeData, nullptr);
}

// Gives the table's frames the object this pass works on, so that they stay in step with the tag
// in the story. Parts without a table helper are passed over.
void dtpPageItemText::bringTableFramesAlong(dtpRef& tag) {
    dtpTableRef table(tag, nullptr);
    dtpTableRef::PageItems parts;
    table.collectTableFrames(parts, *this, false, false);
    for (const dtpTagPageItem& part : parts)
        if (dtpPageItemTableHelper* helper = tableHelperOf(part.get())) {
            dtpTableRef partTag(helper->getXMLElement(), nullptr);
            // The element is written back to the part only when setObjectRef returns true.
            if (partTag.setObjectRef(fObjectRef))
                helper->setXMLElement(partTag);
        }
}

// Picks, among the placed tables that start above splitY, the one that reaches lowest. With splitY
// 100 and tables at 10-60, 50-120 and 110-150, the second is returned and count is 3.
std::unique_ptr<dtpPageItem> dtpPageItemText::findSplitTable(double splitY, std::int32_t& count) {
    count = 0;
    std::unique_ptr<dtpPageItem> candidate;
    double candidateBottom = 0.0;
    std::unique_ptr<dtpPageItemIterator> items = createChildItemIterator(dtpTextItemOptions::kTables, *this);
    while (items && items->next()) {
        std::unique_ptr<dtpPageItem> item = items->getPageItem();
        dtpPageItemTableHelper* helper = tableHelperOf(item.get());
        if (!helper || !dtpTableRef(helper->getXMLElement(), nullptr).hasPlacedTable())
            continue;
        // Counted before the position is looked at, so count includes tables below the split.
        // testTableSplit relies on this to know whether the table is alone in the frame.
        ++count;
        double left = 0, top = 0, right = 0, bottom = 0;
        if (!item->getBounds(left, top, right, bottom, false, false))
            continue;
        const bool degenerate = top == bottom && left == right;
        if (top < splitY && !degenerate && (!candidate || bottom > candidateBottom)) {
            candidate = std::move(item);
            candidateBottom = bottom;
        }
    }
    return candidate;
}

// Expects the frame to be cut at *splitY already, as canSplitFrame does. Without a table above the
// split the question falls to testTextSplit; otherwise the table is mounted on trial and its reply
// decides.
bool dtpPageItemText::testTableSplit(double* splitY, double oldBottom, bool ok) {
    std::int32_t count = 0;
    std::unique_ptr<dtpPageItem> table = findSplitTable(*splitY, count);
    dtpPageItemTableHelper* helper = tableHelperOf(table.get());
    if (!helper)
        return testTextSplit(*splitY, oldBottom);
    double left = 0, tableTop = 0, right = 0, tableBottom = 0;
    table->getBounds(left, tableTop, right, tableBottom, false, false);
    dtpTableRef tableTag(helper->getXMLElement(), nullptr);
    auto* pending = dynamic_cast<dtpTableRef*>(fPendingRef.get());
    // A pending tag for this same table means its rows are still being placed, so the trial runs
    // even if the part seen here ends above the split.
    const bool sameTable = pending && sameTableAttribute(*pending, tableTag);
    // A table that ends above the split is not cut.
    if (tableBottom <= *splitY && !sameTable)
        return ok;
    std::int32_t continueRow = pending ? static_cast<std::int32_t>(pending->getEndRow()) : 0;
    logMessageInCategory(DTP_POS, kLogDebug, "dtpTableRef", "%ls vs %ls continueRow %d\n",
                         tableTag.getAttribID().fID.c_str(), pending ? pending->getAttribID().fID.c_str() : L"null",
                         static_cast<int>(continueRow));
    dtpTable mounted;
    // The continue row is passed only when the pending tag belongs to this table; a row count from
    // another table would be meaningless here. The reply can be read from the tag only after this
    // call.
    tableTag.processMountedTableWithDefaults(mounted, table.get(), true, sameTable ? &continueRow : nullptr);
    const std::int32_t reply = tableTag.mountResponse().fPaginationReply;
    const bool noSplitAbove = reply == dtpTableMount::TryThis || reply == dtpTableMount::ContinueWithThis ||
                              reply == dtpTableMount::ContinueInNewColumn;
    // With several placed tables neither the position nor ok is changed. With one, a table at 80
    // in a frame that starts at 50 moves the split to 80; a table at 50 leaves nothing above it,
    // so ok becomes false.
    if (!noSplitAbove && count == 1) {
        double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
        getBounds(frameLeft, frameTop, frameRight, frameBottom, false, false);
        // The split moves up to the table's top, or cannot be made.
        if (tableTop > frameTop)
            *splitY = tableTop;
        else
            ok = false;
    }
    return ok;
}

// False means the split has to be undone: the mount call answered but did not handle the table. No
// pending table, or a frame item that cannot be created, counts as success.
bool dtpPageItemText::continueTableInPart(dtpPageItemText& part) {
    auto* pending = dynamic_cast<dtpTableRef*>(fPendingRef.get());
    if (!pending)
        return true;
    dtpTableRef::PageItems frames;
    // The order matters: index 0 is the frame being split and index 1 the new part. release()
    // hands each item over to the list.
    frames.emplace_back(createPageItemFromIDData(getPageItemIDData(), -1).release());
    frames.emplace_back(createPageItemFromIDData(part.getPageItemIDData(), -1).release());
    if (!frames[0] || !frames[1])
        return true;
    bool answered = false;
    const bool handled = pending->callMountPlugin(frames, 0, this, answered, dtpTableRef::kSplitting);
    return handled || !answered;
}

bool dtpPageItemText::isServerTableEmpty(dtpFrameUpdateData&, dtpAttributeUpdateData& record,
                                         const dtpFrameUpdateKey& key) {
    dtpTable table;
    dtpTableRef::getValue(table, key.context, key.workspace, key.object, record.attribID, this, key.version);
    // A table lacking either dimension counts as empty, for example one with three columns and no
    // rows.
    return table.fRows.empty() || table.fColumns.empty();
}

/*
 * Gives a table, reached through its model or through one of its frames, as a run of cell items
 * and carries out changes to its rows, columns and XML element. Nearly all work first resolves the
 * model reference and then asks it for the host interface needed. The cell walk has state:
 * firstItem collects the cell addresses, and nextItem and the iterator getters depend on that list
 * and its current position. Edits go through the host's table commands, and the ER flag is kept as
 * an attribute on the table's element, where appendRows clears it once the last row is reached.
 */
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"

#include "host/Database.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTable.h"
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/indesign/text/inTOVATextIterator.h"
#include "logic/indesign/text/inTOVATextIteratorTextHelperAdaptor.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpVersionedRef.h"

#include <algorithm>
#include <iterator>
#include <vector>

using TableHelper = inTOVAPageItemTableHelper;

namespace {

// Cell lookups by location log under the first category, row changes under the second.
const char* const kPageItemTableHelperCategory = "inTOVAPageItemTableHelper";
const char* const kTableRefCategory = "dtpTableRef";

host::InterfacePtr<host::ITableCommands> queryCommands(const host::UIDRef& model) {
    return queryReported<host::ITableCommands>(model, "tableCommands");
}

}  // namespace

// The class of the UID decides once how the model is found later; a null database leaves the class
// at its default. The position starts at the end of the empty list, so the walk has no current
// item until firstItem is called.
TableHelper::inTOVAPageItemTableHelper(host::IDataBase* db, host::UID uid) : fDB(db), fUID(uid) {
    const host::ClassID cls = db ? db->GetClass(uid) : host::ClassID();
    fKind = cls == host::kTableModelBoss ? kTableModel : cls == host::kTableFrameBoss ? kTableFrame : kOther;
    fCurrent = fCells.end();
}

TableHelper::~inTOVAPageItemTableHelper() { fCells.clear(); }

// A model answers with itself and a frame with the model it shows, so the other methods need not
// tell the two apart. Any other kind, or a frame that can't be queried, gives the null reference.
host::UIDRef TableHelper::getModelUIDRef() const {
    if (fKind == kTableModel)
        return host::UIDRef(fDB, fUID);
    if (fKind == kTableFrame) {
        host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(host::UIDRef(fDB, fUID), "tableFrame");
        return frame ? frame->GetTableModel() : host::UIDRef::gNull;
    }
    return host::UIDRef::gNull;
}

// The range is half-open: a text index of 40 with a span of 12 gives 40 to 52. On failure start
// and end keep the caller's values.
bool TableHelper::getPositionRange(std::int32_t& start, std::int32_t& end) const {
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(getModelUIDRef(), "tableTextContainer");
    if (!container)
        return false;
    start = container->GetTextIndex();
    end = start + container->GetTextSpan();
    return true;
}

// ---- cells ----

std::unique_ptr<dtpPageItem> TableHelper::makeCellItem(host::UID uid, const CellAddress& cell) const {
    // The table's own page item helper stands for the cell: a general one
    // would ask the table for a frame's interfaces it does not have.
    return std::make_unique<dtpPageItemText>(
        std::make_unique<inTOVATablePageItemHelper>(host::UIDRef(fDB, uid), cell.first, cell.second),
        std::make_unique<inTOVAPageItemTextTableCellHelper>(fDB, uid, cell.first, cell.second), nullptr);
}

// The item is built anew at each call and belongs to the caller. It gets fUID, which is the
// frame's for a helper made on a frame, whereas getItemAt and getItemForTableLocation pass the
// model's.
std::unique_ptr<dtpPageItem> TableHelper::currentItem() {
    return fCurrent == fCells.end() ? nullptr : makeCellItem(fUID, *fCurrent);
}

// Rebuilds the list of cells and puts the position on its first entry. A model lists the whole
// table, a frame only the cells of its own rows, and the last frame also the rows after them.
// Calling it again restarts the walk with the table's present cells.
std::unique_ptr<dtpPageItem> TableHelper::firstItem() {
    fCells.clear();
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model(modelRef);
    if (model && fKind == kTableModel) {
        // Column -1 lies just before the first cell, so that NextCell answers the first cell
        // itself; the walk ends at the first invalid address.
        for (host::GridAddress at = model->NextCell({0, -1}); at.IsValid(); at = model->NextCell(at))
            fCells.emplace(at.row, at.col);
    } else if (model && fKind == kTableFrame) {
        host::InterfacePtr<host::ITableFrame> bound(fDB, fUID);
        const host::ColRange columns = model->GetTotalCols();
        std::int32_t lastRow = -1;
        // The cells over the row, each once by its top-left: a position a
        // merged cell covers is no cell of its own (it has no text).
        auto addRow = [&](std::int32_t row) {
            for (std::int32_t c = columns.start; c < columns.End(); ++c) {
                // With a cell merged over rows 1 and 2 and columns 1 and 2, all four positions
                // answer the anchor (1, 1), so the same address is put in each time.
                const host::GridAddress anchor = model->GetCellAnchor({row, c});
                if (anchor.IsValid())
                    fCells.emplace(anchor.row, anchor.col);
            }
        };
        if (bound)
            for (std::int32_t row : bound->GetRows()) {
                addRow(row);
                // The highest row this frame shows is remembered for the last part below; it stays
                // -1 for a frame without rows.
                lastRow = std::max(lastRow, row);
            }
        host::InterfacePtr<host::ITableLayout> layout(modelRef);
        // Looks for this frame's place among the layout's parts, because only its place tells
        // whether it is the last one.
        for (int part = 0; layout && part < layout->GetPartCount(); ++part) {
            host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
            if (!frame) {
                logSoftwareAssert(DTP_POS, "layoutFrame");
                // The cells collected so far are left behind the position: with it at the end,
                // currentItem and nextItem answer null.
                fCurrent = fCells.end();
                return nullptr;
            }
            if (layout->GetNthFrame(part) != fUID)
                continue;
            // The last part also answers for the rows no frame shows.
            if (part + 1 == layout->GetPartCount()) {
                // With rows counted from 0, a last frame that ends at row 4 of a table of 7 rows
                // adds rows 5 and 6. If it shows no rows, lastRow is -1 and the loop begins at the
                // first row.
                const host::RowRange rows = model->GetTotalRows();
                for (std::int32_t row = lastRow + 1 + rows.start; row < rows.End(); ++row)
                    addRow(row);
            }
            break;
        }
    }
    // For an empty list the beginning is also the end, and currentItem answers null.
    fCurrent = fCells.begin();
    return currentItem();
}

std::unique_ptr<dtpPageItem> TableHelper::nextItem() {
    // Once the end is reached the position stays there, since moving it further would be
    // undefined; repeated calls keep answering null.
    if (fCurrent == fCells.end())
        return nullptr;
    ++fCurrent;
    return currentItem();
}

// -1 means that there is no current cell, either before firstItem or after the last cell.
std::int32_t TableHelper::getIteratorRow() { return fCurrent == fCells.end() ? -1 : fCurrent->first; }

std::int32_t TableHelper::getIteratorColumn() { return fCurrent == fCells.end() ? -1 : fCurrent->second; }

// Turns the grid column into the index of the cell within its row, counted from 0, by leaving out
// the covered positions to its left.
std::int32_t TableHelper::getIteratorNthCell() {
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(getModelUIDRef(), "tableModel");
    if (!model || fCurrent == fCells.end())
        return -1;
    const auto [row, column] = *fCurrent;
    std::int32_t covered = 0;
    // A position whose anchor is elsewhere is covered, be it from the left or from above. If the
    // cell in column 0 spans two columns, column 1 is covered and the cell in column 3 has index 3
    // - 1 = 2.
    for (std::int32_t c = 0; c < column; ++c)
        if (model->GetCellAnchor({row, c}) != host::GridAddress{row, c})
            ++covered;
    return column - covered;
}

// Finds a cell without touching the walk's position. The count begins at the anchor of the row's
// first position, so cellIndex 0 answers that cell; it steps over cells, not grid columns.
std::unique_ptr<dtpPageItem> TableHelper::getItemAt(std::int32_t row, std::int32_t cellIndex) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!model)
        return nullptr;
    host::GridAddress at{row, 0};
    if (!model->IsValidCell(at))
        return nullptr;
    at = model->GetCellAnchor(at);
    for (std::int32_t n = 0; n < cellIndex && at.IsValid() && model->IsValidCell(at); ++n)
        at = model->NextCell(at);
    // The loop also stops when the cells run out, so the address has to be checked again before an
    // item is made from it.
    if (!at.IsValid() || !model->IsValidCell(at))
        return nullptr;
    return makeCellItem(modelRef.GetUID(), {at.row, at.col});
}

// The point is compared in the pasteboard's coordinates, into which the bounds of each part are
// brought first. Parts are tried in order and the search does not stop at a hit, so the last part
// with a cell at the point wins.
std::unique_ptr<dtpPageItem> TableHelper::getItemForTableLocation(double x, double y) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(modelRef, "tableLayout");
    if (!layout)
        return nullptr;
    std::unique_ptr<dtpPageItem> found;
    for (int part = 0; part < layout->GetPartCount(); ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        if (!frame) {
            logSoftwareAssert(DTP_POS, "tableFrame");
            break;
        }
        host::PMRect bounds = frame->GetBounds();
        bounds = frame->GetInnerToPasteboard().Transform(bounds);
        // The small tolerance keeps a point on the very edge from being lost to rounding in the
        // transform.
        if (x < bounds.left - 1e-8 || x > bounds.right + 1e-8 || y < bounds.top - 1e-8 || y > bounds.bottom + 1e-8)
            continue;
        // GetCellAt is given the point relative to the part's top-left corner: with the corner at
        // (100, 50), the point (130, 70) becomes (30, 20).
        const host::GridAddress cell = frame->GetCellAt(host::PMPoint{x - bounds.left, y - bounds.top});
        if (!cell.IsValid())
            continue;
        logMessageInCategory(DTP_POS, kLogDebug, kPageItemTableHelperCategory, "Row %d, Col %d\n", cell.row, cell.col);
        found = makeCellItem(modelRef.GetUID(), {cell.row, cell.col});
    }
    return found;
}

// ---- the table's element ----

host::InterfacePtr<host::IIDXMLElement> TableHelper::queryElement() {
    // A table without an element is an ordinary case and gives null without a report; a valid
    // reference that yields no element is logged. Callers must test the result in both cases.
    host::InterfacePtr<host::IXMLReferenceData> data = queryReported<host::IXMLReferenceData>(getModelUIDRef(), "xmlRefData");
    if (!data || !data->GetReference().IsValid())
        return {};
    host::InterfacePtr<host::IIDXMLElement> hostElement(data->GetReference().Instantiate());
    if (!hostElement)
        logSoftwareAssert(DTP_POS, "xmlElement");
    return hostElement;
}

dtpXMLElement TableHelper::getXMLElement() {
    dtpXMLElement element;
    if (host::InterfacePtr<host::IIDXMLElement> hostElement = queryElement())
        copyToDtpXMLElement(element, hostElement.get());
    return element;
}

// Reads just the named attributes, which spares copying the whole element. Attributes the element
// lacks are left out, and a table without an element gives an element with neither name nor
// attributes.
dtpXMLElement TableHelper::getXMLElementAttributes(const std::vector<std::wstring_view>& names) {
    dtpXMLElement element;
    host::InterfacePtr<host::IIDXMLElement> hostElement = queryElement();
    if (!hostElement)
        return element;
    element.setName(hostElement->GetTagString().ToWString());
    // Stored in one block, as a full copy stores them.
    thread_local std::wstring chars;
    // The buffers outlive the call so that their memory is used again, one set for each thread.
    // They must therefore be emptied before the loop.
    thread_local std::wstring value;
    thread_local std::vector<dtpXMLElement::TextSpan> spans;
    chars.clear();
    spans.clear();
    for (std::wstring_view name : names) {
        const host::WideString key{name};
        if (!hostElement->HasAttribute(key))
            continue;
        WideStringToWString(hostElement->GetAttributeValue(key), value);
        // Offsets are kept instead of pointers because chars may move in memory while it grows. An
        // attribute ER with the value 1 makes the text "ER1" with the spans (0, 2) and (2, 1).
        spans.push_back({chars.size(), name.size()});
        chars += name;
        spans.push_back({chars.size(), value.size()});
        chars += value;
    }
    // Each attribute took two spans, name before value, hence the half.
    element.assignAttributes(chars, spans.data(), spans.size() / 2);
    return element;
}

dtpXMLElement TableHelper::getVersionElement() {
    // Built once and shared by later calls. The list holds views, so the key constants must stay
    // alive as long as it does.
    static const std::vector<std::wstring_view> names = {dtpRefKeys::kContext, dtpRefKeys::kWorkspace,
                                                         dtpRefKeys::kVersionObject, dtpRefKeys::kVersionContext};
    return getXMLElementAttributes(names);
}

void TableHelper::setXMLElement(const dtpXMLElement& tag) {
    if (host::InterfacePtr<host::IIDXMLElement> hostElement = queryElement())
        setElementAttributes(hostElement.get(), tag);
}

// The reference is made from the element as it is now and stays owned by this helper. The next
// call replaces it, so a pointer from an earlier call must not be used after that.
dtpVersionedRef* TableHelper::getVersionedRef() {
    fTagRef = std::make_unique<dtpVersionedRef>(getXMLElement(), nullptr);
    return fTagRef.get();
}

// The iterator works on an adaptor that this helper owns. It must not be used after the helper is
// gone or after another call here, which replaces the adaptor.
std::unique_ptr<dtpTOVATextIterator> TableHelper::createTOVATextIterator() {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(modelRef, "tableTextContainer");
    if (!container)
        return nullptr;
    fAdaptor = std::make_unique<inTOVATextIteratorTextHelperAdaptor>(container->GetTextModelRef(), modelRef);
    auto iterator = std::make_unique<inTOVATextIterator>(fAdaptor.get());
    // The iterator is placed right behind the table's text: for a text index of 40 and a span of
    // 12 it moves to 52, and its start is set to 12.
    iterator->moveTo(container->GetTextIndex() + container->GetTextSpan());
    iterator->setStart(container->GetTextSpan());
    return iterator;
}

std::unique_ptr<dtpPageItemTextHelper> TableHelper::createTextHelper() {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(modelRef, "tableTextContainer");
    if (!container)
        return nullptr;
    // Unlike the adaptor behind the iterator, this one belongs to the caller and is not tied to
    // the helper's lifetime.
    return std::make_unique<inTOVATextIteratorTextHelperAdaptor>(container->GetTextModelRef(), modelRef);
}

// ---- rows and columns ----

void TableHelper::resize(double size, std::int32_t kind, std::int32_t first, std::int32_t end, bool autoGrow) {
    host::InterfacePtr<host::ITableCommands> commands = queryCommands(getModelUIDRef());
    if (!commands || end <= first)
        return;
    if (kind == 1) {
        chkSuccess(commands->ResizeColumns({first, end - first}, size), "Error resizing columns %d\n");
        return;
    }
    // If the rows can't be resized, their auto-grow setting is left alone as well.
    if (!chkSuccess(commands->ResizeRows({first, end - first}, size), "Error resizing rows %d\n"))
        return;
    chkSuccess(commands->ApplyRowAttributes({first, end - first},
                                            {{host::kRowAttrAutoGrow, host::AttrValue::Number(autoGrow ? 1 : 0)}}),
               "Error setting row auto-grow %d\n");
}

// Turns a change into the absolute size that resize expects: a row 20 high with a delta of 5 is
// set to 25. The range covers just the one index, and a row is also set to auto-grow.
void TableHelper::increaseSize(bool isColumn, std::int32_t index, double delta) {
    host::InterfacePtr<host::ITableGeometry> geometry = queryReported<host::ITableGeometry>(getModelUIDRef(), "tableGeometry");
    if (!geometry)
        return;
    const double current = isColumn ? geometry->GetColumnWidth(index) : geometry->GetRowHeight(index);
    resize(current + delta, isColumn ? 1 : 0, index, index + 1, true);
}

// Fits a column to the widest content among its cells and answers that width.
double TableHelper::setColumnWidthToUsed(std::int32_t column) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!model)
        return 0;
    double widest = 0;
    const host::RowRange rows = model->GetTotalRows();
    for (std::int32_t row = rows.start; row < rows.End(); ++row) {
        const host::GridAddress at{row, column};
        // A covered position has no content of its own, and a cell over several columns says
        // nothing about the width that one of them needs. A cell merged over rows only is measured
        // once, at its top row.
        if (model->GetCellAnchor(at) != at || model->GetCellSpan(at).cols != 1)
            continue;
        inTOVAPageItemTextTableCellHelper cell(fDB, modelRef.GetUID(), row, column);
        widest = std::max(widest, cell.getUsedWidth());
    }
    // When nothing could be measured the column keeps its width and the answer is 0.
    if (widest > 0)
        resize(widest, 1, column, column + 1, true);
    return widest;
}

void TableHelper::appendRows(const dtpTable& table, std::int32_t startRow, std::int32_t endRow) {
    const std::int32_t rows = static_cast<std::int32_t>(table.fRows.size());
    // An endRow below the table's row count is taken as it is, otherwise one is taken off: of 10
    // rows, starting at 2, endRow 5 adds 3 rows and endRow 10 adds 7.
    const std::int32_t last = endRow < rows ? endRow : endRow - 1;
    const std::int32_t count = last - startRow;
    if (count > 0) {
        logMessageInCategory(DTP_POS, kLogDebug, kTableRefCategory,
                             "Appending rows to table %d. pStartRow(%d) pEndRow(%d) tableRows(%d)\n", count, startRow,
                             endRow, rows);
        const host::UIDRef modelRef = getModelUIDRef();
        host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
        host::InterfacePtr<host::ITableCommands> commands = model ? queryCommands(modelRef) : host::InterfacePtr<host::ITableCommands>();
        // This return also skips the flag below, so ER stays as it was when the table can't be
        // reached.
        if (!commands)
            return;
        const host::RowRange body = model->GetBodyRows();
        // The index is that of the last body row, so header and footer rows are not the point of
        // insertion: a body that starts at 1 with 4 rows gives 1 + 4 - 1 = 4.
        chkSuccess(commands->InsertRows(body.start + body.count - 1, count, true, 1.0, 2), "Error inserting rows %d\n");
        logMessageInCategory(DTP_POS, kLogDebug, kTableRefCategory, "Finished insertRows.\n");
    }
    // Does not depend on rows having been added: with count at 0 or less the flag is still cleared
    // once endRow reaches the row count.
    if (endRow >= rows) {
        logMessageInCategory(DTP_POS, kLogDebug, kTableRefCategory, "pEndRow(%d) >= numberOfTablesRows(%d).\n", endRow,
                             rows);
        setERFlag(false);
    }
}

// Takes the rows from first up to but without end, so 3 and 6 delete the rows 3, 4 and 5. An empty
// or reversed range does nothing.
void TableHelper::deleteRows(std::int32_t first, std::int32_t end) {
    if (end <= first)
        return;
    const host::UIDRef modelRef = getModelUIDRef();
    // The model serves only the log line here; without it the deletion is still tried.
    if (host::InterfacePtr<host::ITableModel> model{modelRef}) {
        const host::RowRange rows = model->GetTotalRows();
        logMessageInCategory(DTP_POS, kLogDebug, kTableRefCategory, "delete rows %d - %d, table has %d - %d\n", first,
                             end, rows.start, rows.End());
    }
    logMessageInCategory(DTP_POS, kLogDebug, kTableRefCategory, "Deleting rows from table %d.\n", end - first);
    host::InterfacePtr<host::ITableCommands> commands = queryCommands(modelRef);
    if (commands)
        chkSuccess(commands->DeleteRows({first, end - first}), "Error deleting rows %d\n");
}

// Counts the rows of the whole table, not only those of the frame this helper may stand for. A
// missing model also answers 0.
std::int32_t TableHelper::getNumRows() {
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(getModelUIDRef(), "tableModel");
    return model ? model->GetTotalRows().count : 0;
}

std::int32_t TableHelper::getNumCols() {
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(getModelUIDRef(), "tableModel");
    return model ? model->GetTotalCols().count : 0;
}

// Both rows are inclusive. A header has to begin at row 0 and may not take up the whole table:
// with 5 rows, last 4 is refused, while last 1 turns the rows 0 and 1 into the header. A refusal
// is logged and shown to the user, and the table stays as it is.
void TableHelper::setHeader(std::int32_t first, std::int32_t last) {
    if (first != 0 || getNumRows() == last + 1) {
        const char* key = "0xa7a00kTOVATableHeaderInvalid";
        const std::wstring text = getTranslatedString(key);
        logMessage(DTP_POS, kLogError, "%ls", text.c_str());
        dtpPlatformServices::current().showAlert(dtpPlatformServices::kWarningAlert, text);
        return;
    }
    host::InterfacePtr<host::ITableCommands> commands = queryCommands(getModelUIDRef());
    if (commands)
        chkSuccess(commands->ConvertToHeaderRows({0, last + 1}), "Error setting header rows %d\n");
}

void TableHelper::setFooter(std::int32_t first, std::int32_t last) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!model)
        return;
    // The footer has to end with the table's last row and leave a row between itself and the
    // header. With 10 rows of which 2 are header rows, first 2 is refused; first 3 leaves row 2 as
    // body, and with last 9 the footer gets 9 - 3 + 1 = 7 rows.
    if (last + 1 != model->GetTotalRows().count || model->GetHeaderRows().count >= first) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableFooterInvalid", true);
        return;
    }
    host::InterfacePtr<host::ITableCommands> commands = queryCommands(modelRef);
    if (commands)
        chkSuccess(commands->ConvertToFooterRows({first, last - first + 1}), "Error setting footer rows %d\n");
}

// Only switches the attribute on, for this single row; no call here takes it off again.
void TableHelper::setKeepNext(std::int32_t row) {
    host::InterfacePtr<host::ITableCommands> commands = queryCommands(getModelUIDRef());
    if (commands)
        chkSuccess(commands->ApplyRowAttributes({row, 1}, {{host::kRowAttrKeepWithNext, host::AttrValue::Number(1)}}),
                   "Error setting keep with next %d\n");
}

// The lock asked is that of the story which holds the table's text, so a locked story blocks the
// table too. If the container or the lock data is missing, the answer is no.
bool TableHelper::canModify() {
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(getModelUIDRef(), "tableTextContainer");
    if (!container)
        return false;
    host::InterfacePtr<host::IItemLockData> lock = queryReported<host::IItemLockData>(container->GetTextModelRef(), "itemLockData");
    return lock && !lock->IsLocked(host::IItemLockData::kInsertLock);
}

void TableHelper::updateTableExtension() { inTOVAExtensions::tableUpdated(getModelUIDRef()); }

// Goes from the table's first part to its text frame and on to the page item that owns the frame.
// A table running through several frames is thus represented by the item of its first part, and
// one without any part has no owner.
std::unique_ptr<dtpPageItem> TableHelper::getOwner() {
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(getModelUIDRef(), "tableLayout");
    if (!layout || layout->GetPartCount() == 0)
        return nullptr;
    host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(host::UIDRef(fDB, layout->GetNthFrame(0)), "tableFrame");
    if (!frame)
        return nullptr;
    const host::UIDRef spline = getOwningSplineItem(host::UIDRef(fDB, frame->GetTextFrameUID()));
    if (spline.IsNull()) {
        logSoftwareAssert(DTP_POS, "ownedItem");
        return nullptr;
    }
    return std::make_unique<dtpPageItemText>(std::make_unique<inTOVAPageItemHelper>(spline),
                                             std::make_unique<inTOVAPageItemTextHelper>(spline), nullptr);
}

bool TableHelper::getERFlag() {
    bool flag = false;
    getXMLElement().getBoolAttribute(L"ER", flag);
    return flag;
}

// Changes the attributes directly on the host's element and does nothing for a table without one.
void TableHelper::setERFlag(bool value) {
    host::InterfacePtr<host::IIDXMLElement> element = queryElement();
    if (!element)
        return;
    host::InterfacePtr<host::IXMLAttributeCommands> commands(host::QueryUtils<host::IXMLAttributeCommands>());
    if (!commands) {
        logSoftwareAssert(DTP_POS, "xmlAttrUtils");
        return;
    }
    // What writing the element back with the flag changed did, without
    // rewriting the values that stay: attributes without a value go (from
    // the last down, so the indices still to visit stay put), a cleared flag
    // goes, a set flag is "1".
    const host::XMLReference reference = element->GetXMLReference();
    const host::WideString flag(L"ER");
    for (int index = element->GetAttributeCount() - 1; index >= 0; --index) {
        const host::WideString name = element->GetAttributeNameAt(index);
        if (element->GetAttributeValueAt(index).empty() || (!value && name == flag))
            chkSuccess(commands->DeleteAttribute(reference, name), "DeleteAttribute %d\n");
    }
    if (!value)
        return;
    const host::WideString set(L"1");
    // Asked after the loop on purpose: an ER without a value was deleted there and has to be
    // created again, while one that still has a value is just set.
    if (element->HasAttribute(flag))
        chkSuccess(commands->SetAttributeValue(reference, flag, set), "SetAttributeValue %d\n");
    else
        chkSuccess(commands->CreateAttribute(reference, flag, set), "CreateAttribute %d\n");
}

// Answers no generic code relies on yet.
void TableHelper::finishTableUpdate() { updateTableExtension(); }
double TableHelper::adjustToBottom(double) { return 0; }
// As the host answers for a table, fitting or not: 0 would have a table
// item's fit give back the bottom its frame grew to.
std::int32_t TableHelper::getOversetState() { return 2; }
// Nothing is split: an item the caller passed in is released and the answer is false, whatever the
// other arguments are.
void TableHelper::splitTable(double, std::unique_ptr<dtpPageItem>& newItem, bool, bool& answer) {
    newItem.reset();
    answer = false;
}
// Kept only in this object, unlike the ER flag, so it is not written to the table's element and
// another helper on the same table does not see it.
void TableHelper::setILFlag(bool flag) { fILFlag = flag; }
bool TableHelper::getILFlag() { return fILFlag; }

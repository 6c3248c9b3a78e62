// Writing one cell of the server's table into a host table cell: spans and
// merging, strokes and insets from line styles, paragraph style, fill,
// rotation and justification, then its text as plain and tagged ranges, or
// an image that the row grows to hold; and updating a placed cell.
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Units.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/Utilities.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/pageitems/inTOVAInlineFrames.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/tags/dtpVersionedRef.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

using Cell = inTOVAPageItemTextTableCellHelper;

namespace {

constexpr const char* kCellCategory = "inTOVAPageItemTextTableCellHelper";

// Names alerted once per process.
std::set<std::wstring>& reportedLineStyles() {
    static std::set<std::wstring> names;
    return names;
}
std::set<std::wstring>& reportedColours() {
    static std::set<std::wstring> names;
    return names;
}
struct SwatchCache {
    host::IDataBase* db = nullptr;
    std::uint64_t serial = 0;
    std::map<std::wstring, host::UID> uids;
};
SwatchCache& swatchCache() {
    static SwatchCache cache;
    return cache;
}

// The swatch that stands in for a missing one.
host::UID defaultSwatch(host::IDataBase* db) { return host::TextUtils::FindSwatch(db, host::PMString("Black")); }

std::wstring number(std::int32_t value) { return std::to_wstring(value); }

}  // namespace

void Cell::resetReportedNames() {
    reportedLineStyles().clear();
    reportedColours().clear();
    swatchCache() = SwatchCache();
}

host::UID Cell::getSwatchUID(host::IDataBase* db, const std::wstring& name) {
    SwatchCache& cache = swatchCache();
    const std::uint64_t serial = db ? db->GetSerial() : 0;
    if (cache.db != db || cache.serial != serial) {
        cache.uids.clear();
        cache.db = db;
        cache.serial = serial;
    }
    if (name.empty())
        return defaultSwatch(db);
    if (auto found = cache.uids.find(name); found != cache.uids.end())
        return found->second;
    host::InterfacePtr<host::ISwatchUtils> utils = queryUtilsReported<host::ISwatchUtils>("swatchUtils");
    host::UID uid = utils ? utils->FindSwatch(db, host::PMString(host::WideString(name))) : host::kInvalidUID;
    if (!uid.IsValid()) {
        alertError(DTP_POS, "Swatch not found %ls", name.c_str());
        uid = defaultSwatch(db);
    }
    cache.uids[name] = uid;
    return uid;
}

bool Cell::setTableCellInset(const dtpTable& table, const dtpLineStyleMap& styles, host::ITableCommands& commands) {
    double left = 0, top = 0, right = 0, bottom = 0;
    table.getInsets(static_cast<std::uint32_t>(fRow), static_cast<std::uint32_t>(fColumn), styles, left, top, right,
                    bottom);
    host::AttrMap insets;
    const std::pair<std::uint32_t, double> values[] = {{host::kCellAttrInsetLeft, left},
                                                       {host::kCellAttrInsetTop, top},
                                                       {host::kCellAttrInsetRight, right},
                                                       {host::kCellAttrInsetBottom, bottom}};
    for (const auto& [attribute, value] : values)
        if (value != 0)
            insets[attribute] = host::AttrValue::Number(value);
    if (insets.empty())
        return true;
    return chkSuccess(commands.ApplyCellAttributes({fRow, fColumn, fRow + 1, fColumn + 1}, insets),
                      "Error apply insets to cells %d\n");
}

void Cell::setTableCellStroke(const dtpTable::Cell& cell, host::ITableCommands& commands, const host::GridArea& area,
                              const dtpTable& table) {
    // The setting is read for each cell, as it may change; its name is made once.
    static const std::wstring kSkipEmptyName = L"DTPSettingsTableSkipEmptyCellEntry";
    const std::wstring skipEmpty = dtpAuthenticateInterface::instance().getConfigValue(kSkipEmptyName);
    host::InterfacePtr<IinTOVALogicDocPersistData> docData(host::LayoutUtils::GetDocument(fDB));
    if (!docData)
        return;  // without the document's line styles neither insets nor strokes
    const dtpLineStyleMap& styles = docData->getHolder().fLineStyles;
    setTableCellInset(table, styles, commands);

    struct Side {
        std::int32_t mask;
        const std::wstring& name;
        bool done;
    };
    Side sides[] = {{host::kTopSide, cell.fRuleAbove, false},
                    {host::kBottomSide, cell.fRuleBelow, false},
                    {host::kLeftSide, cell.fRuleLeft, false},
                    {host::kRightSide, cell.fRuleRight, false}};
    for (Side& open : sides) {
        if (open.done)
            continue;
        // One application per line style: the sides that name it together.
        std::int32_t mask = 0;
        for (Side& side : sides)
            if (!side.done && side.name == open.name) {
                mask |= side.mask;
                side.done = true;
            }
        if (open.name.empty() && skipEmpty != L"N")
            continue;
        host::CellStrokeSpec stroke;
        stroke.sides = mask;
        stroke.attributes = 111;
        const auto style = styles.find(open.name);
        if (style != styles.end()) {
            stroke.weight = style->getNumberValue(0);
            stroke.color = getSwatchUID(fDB, style->getStringValue(1));
            stroke.strokeType = host::ClassID(static_cast<std::uint32_t>(style->getLineType(0)));
            stroke.tint = style->getNumberValue(5);
            stroke.gapColor = getSwatchUID(fDB, style->getStringValue(2));
            stroke.gapTint = style->getNumberValue(6);
        } else {
            if (!open.name.empty() && reportedLineStyles().insert(open.name).second)
                alertError(DTP_POS, "Line style not found %ls", open.name.c_str());
            stroke.weight = 0;
            stroke.color = stroke.gapColor = defaultSwatch(fDB);
            stroke.tint = 100;
            stroke.gapTint = 0;
            stroke.strokeType = host::kSolidStrokeType;
        }
        chkSuccess(commands.ApplyCellStroke(area, stroke), "Error apply stroke to cells %d\n");
    }
}

void Cell::setParagraphStyle(const std::wstring& styleName, const dtpTextRange& range) {
    if (styleName.empty())
        return;
    const host::UIDRef story = storyRef();
    host::InterfacePtr<host::ITextModel> model = queryReported<host::ITextModel>(story, "textModel");
    host::InterfacePtr<host::ITextModelCmds> cmds = queryReported<host::ITextModelCmds>(story, "textModelCmds");
    if (!model || !cmds)
        return;
    const std::int32_t length = std::max(range.fFrameEnd + 1 - range.fFrameStart, 0);
    const host::UID charStyle = model->GetCharStyleUID(range.fFrameStart);
    if (charStyle.IsValid()) {
        host::InterfacePtr<host::ICommand> cmd(
            cmds->ApplyStyleCmd(range.fFrameStart, length, host::StyleKind::kCharacter, charStyle, false));
        if (cmd)
            processCommand(cmd.get());
    }
    host::InterfacePtr<host::IDocument> document = queryDocument(fDB);
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    const host::UID style = getStyleUID(styleName, document->GetDocWorkSpace());
    if (!style.IsValid())
        return;
    host::InterfacePtr<host::ICommand> cmd(
        cmds->ApplyStyleCmd(range.fFrameStart, std::max(length, 1), host::StyleKind::kParagraph, style, false));
    if (cmd)
        processCommand(cmd.get());
}

namespace {

// The part of the cell's text that a record's value covers, within the text.
struct ValueSpan {
    std::int64_t fStart;
    std::int64_t fEnd;
};

ValueSpan valueSpan(const dtpMountedItemRecord& record, const std::wstring& text) {
    const auto size = static_cast<std::int64_t>(text.size());
    const std::int64_t start = std::clamp<std::int64_t>(record.fStart, 0, size);
    return {start, std::clamp<std::int64_t>(record.fEnd, start, size)};
}

// A record tags its part of the cell only when the part has text or the
// record names an attribute.
bool tagsValue(const dtpMountedItemRecord& record, const ValueSpan& span) {
    return span.fEnd > span.fStart || !record.fAttribID.isEmpty();
}

// A record over the whole text: its tag lives on the cell's own element.
bool coversText(const dtpMountedItemRecord& record, const std::wstring& text) {
    return record.fStart <= 0 && record.fEnd >= static_cast<std::int32_t>(text.size());
}

}  // namespace

bool Cell::insertCellValue(const dtpMountedItemRecord& record, const std::wstring& text, std::int64_t& position,
                           const dtpXMLElement& tableTag) {
    const auto [start, end] = valueSpan(record, text);
    bool inserted = false;
    if (position < start) {
        inserted = true;
        inTOVAPageItemBaseTextHelper::insertText(text.substr(static_cast<std::size_t>(position),
                                                             static_cast<std::size_t>(start - position)),
                                                 std::int64_t{getThreadRange().fFrameEnd + 1}, true);
    }
    if (tagsValue(record, {start, end})) {
        const std::wstring value =
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        inserted = true;
        dtpTextRef tag(nullptr);
        tag.copyVersionAttributes(tableTag);
        tag.setObjectRef(record.fObjectRef);
        tag.setAttribID(record.fAttribID);
        tag.setPlacedValue(value);
        tag.setCATAttribute(record.fCAT);
        tag.setCAOAttribute(record.fCAO);
        // Plain server text like the rest of the cell: unescaped, a "<" or a
        // backslash in it would be read as tagged-text markup and the value garbled.
        insertTaggedText(dtpRef::escapeAngleBrackets(value), tag, std::int64_t{getThreadRange().fFrameEnd + 1});
    }
    position = end;
    return inserted;
}

namespace {

// The server cell covering (row, column); null outside the table.
const dtpTable::Cell* serverCell(const dtpTable& table, std::int32_t row, std::int32_t column) {
    if (row < 0 || row >= static_cast<std::int32_t>(table.fRows.size()))
        return nullptr;
    const dtpTable::Row& serverRow = table.fRows[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<std::int32_t>(serverRow.fColumnCells.size()))
        return nullptr;
    return table.cellAt(serverRow.fColumnCells[static_cast<std::size_t>(column)]);
}

// Whether writing the cell puts a tag on it, on its value or on its asset:
// the tag takes the table element's version attributes.
bool tagsCell(const dtpTable::Cell& cell) {
    if (dtpTable::cellHasPlaceableContent(cell) || cell.fEntries.size() > 1)
        return true;
    if (cell.fEntries.empty())
        return false;
    const dtpMountedItemRecord& record = cell.fEntries.front();
    return coversText(record, cell.fContent) || tagsValue(record, valueSpan(record, cell.fContent));
}

}  // namespace

void Cell::setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) {
    if (const dtpTable::Cell* cell = serverCell(table, row, column)) {
        inTOVAPageItemTableHelper tableHelper(fDB, getModelUIDRef().GetUID());
        // A cell takes only the table element's version attributes, for the
        // tag on its value or its asset: a plain cell of a tagged table never
        // looks at them, nor does one whose record tags nothing, and an
        // untagged table has none.
        setTableCellData(*cell, tagsCell(*cell) ? tableHelper.getVersionElement() : dtpXMLElement(), table,
                         &tableHelper);
    }
}

void Cell::updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                           dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) {
    auto* hostHelper = dynamic_cast<inTOVAPageItemTableHelper*>(tableHelper);
    std::optional<inTOVAPageItemTableHelper> own;
    if (!hostHelper)
        hostHelper = &own.emplace(fDB, getModelUIDRef().GetUID());
    updateTableCell(cell, static_cast<const dtpXMLElement&>(tag), table, hostHelper, options);
}

namespace {

inTOVAExtensions::CellData extensionData(const dtpTable::Cell& cell, std::int32_t row, std::int32_t column) {
    inTOVAExtensions::CellData data;
    data.row = row;
    data.column = column;
    data.text = cell.fContent;
    data.rowSpan = cell.fRowSpan;
    data.columnSpan = cell.fColSpan;
    data.ts = cell.fTextStyle;
    data.bg = cell.fBackgroundColor;
    data.ra = cell.fRuleAbove;
    data.rb = cell.fRuleBelow;
    data.rl = cell.fRuleLeft;
    data.rr = cell.fRuleRight;
    data.vj = number(cell.fVJust);
    data.placeable = dtpTable::cellHasPlaceableContent(cell);
    data.pf = cell.fProcessingFlags;
    data.ro = number(cell.fRotation);
    data.sd = number(cell.fStoryDirection);
    return data;
}

// The cell's data is made only for a table that has the extension to take it.
void tellCellWillChange(const host::UIDRef& tableModel, const dtpTable::Cell& cell, std::int32_t row,
                        std::int32_t column) {
    if (host::InterfacePtr<IinTOVATableExtension>{tableModel})
        inTOVAExtensions::cellWillChange(tableModel, extensionData(cell, row, column));
}

}  // namespace

void Cell::setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                            inTOVAPageItemTableHelper* tableHelper) {
    if (!tagTable(tableTag))
        return;
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(modelRef, "tableModel");
    if (!model)
        return;
    tellCellWillChange(modelRef, cell, fRow, fColumn);
    host::InterfacePtr<host::ITableCommands> commands = queryReported<host::ITableCommands>(modelRef, "tableCommands");
    if (!commands)
        return;

    const host::RowRange tableRows = model->GetTotalRows();
    const host::ColRange tableColumns = model->GetTotalCols();
    std::int32_t rows = std::min(cell.fRowSpan, tableRows.End() - fRow);
    std::int32_t columns = std::min(cell.fColSpan, tableColumns.End() - fColumn);
    if (rows < 1 && fRow < tableRows.End()) {
        rows = 1;
        logMessage(DTP_POS, kLogWarning, "Table cell had invalid rowSpan %d/%d", fRow, fColumn);
    }
    if (columns < 1 && fColumn < tableColumns.End()) {
        columns = 1;
        logMessage(DTP_POS, kLogWarning, "Table cell had invalid colSpan %d/%d", fRow, fColumn);
    }
    const host::GridArea area{fRow, fColumn, fRow + rows, fColumn + columns};
    if (rows > 1 || columns > 1) {
        if (model->CanMerge(area))
            chkSuccess(commands->MergeCells(area), "Error merging cells %d\n");
        else
            logMessage(DTP_POS, kLogWarning,
                       "Cell merge is invalid, ignored top-left row %d/col %d, bottom-right row %d/col %d\n", fRow,
                       fColumn, fRow + rows - 1, fColumn + columns - 1);
    }
    setTableCellStroke(cell, *commands, area, table);
    // The cell's text range, read once: strokes, styles and attributes leave
    // the text as it is, so it holds until text goes into the cell.
    std::optional<dtpTextRange> range;
    if (!cell.fTextStyle.empty()) {
        range = getThreadRange();
        setParagraphStyle(cell.fTextStyle, *range);
    }

    host::AttrMap attributes;
    if (!cell.fBackgroundColor.empty()) {
        const host::UID swatch = host::TextUtils::FindSwatch(fDB, host::PMString(host::WideString(cell.fBackgroundColor)));
        if (swatch.IsValid())
            attributes[host::kCellAttrFillSwatch] = host::AttrValue::Number(swatch.Get());
        else if (reportedColours().insert(cell.fBackgroundColor).second)
            alertError(DTP_POS, "Color not found %ls", cell.fBackgroundColor.c_str());
    }
    if (cell.fRotation != 0)
        attributes[host::kCellAttrRotation] = host::AttrValue::Number(cell.fRotation);
    if (cell.fVJust != -1)
        attributes[host::kCellAttrVerticalJustification] = host::AttrValue::Number(cell.fVJust);
    if (cell.fStoryDirection == 1)
        attributes[host::kCellAttrForceVertical] = host::AttrValue::Number(2);

    setCellOrigins(cell);

    if (dtpTable::cellHasPlaceableContent(cell))
        setAssetCell(cell, table, columns, rows, tableTag, tableHelper);
    else
        writeCellText(cell, tableTag, range);
    if (!attributes.empty())
        chkSuccess(commands->ApplyCellAttributes(area, attributes), "Error apply attributes to cells %d\n");
}

namespace {

// The record whose tag placing puts on the cell's own element: a value
// over the whole text, or for several values one without object or
// attribute; none when the values are tagged inside the text.
std::optional<dtpMountedItemRecord> elementRecord(const dtpTable::Cell& cell) {
    const std::vector<dtpMountedItemRecord>& records = cell.fEntries;
    if (records.size() == 1 && coversText(records.front(), cell.fContent))
        return records.front();
    if (records.size() < 2)
        return std::nullopt;
    dtpMountedItemRecord joined;
    joined.fStart = records.front().fStart;
    joined.fEnd = records.front().fEnd;
    return joined;
}

}  // namespace

void Cell::writeCellText(const dtpTable::Cell& cell, const dtpXMLElement& tableTag,
                         std::optional<dtpTextRange>& range) {
    const std::wstring& text = cell.fContent;
    if (const std::optional<dtpMountedItemRecord> own = elementRecord(cell)) {
        // The whole cell is the value: its tag lives on the cell's element.
        replaceCellText(text);
        updateCellReference(*own, text, tableTag);
        return;
    }
    std::int64_t position = 0;
    if (!cell.fEntries.empty() && insertCellValue(cell.fEntries.front(), text, position, tableTag))
        range.reset();
    if (position < static_cast<std::int64_t>(text.size())) {
        if (!range)
            range = getThreadRange();
        inTOVAPageItemBaseTextHelper::insertText(text.substr(static_cast<std::size_t>(position)),
                                                 std::int64_t{range->fFrameEnd + 1}, true);
    }
}

void Cell::rewriteCellText(const dtpTable::Cell& cell, const dtpXMLElement& tableTag) {
    // The cell's old tag goes with its old text; its origins stay.
    if (host::InterfacePtr<host::IIDXMLElement> element = queryCellElement()) {
        dtpXMLElement kept(element->GetTagString().ToWString());
        if (element->HasAttribute(host::WideString(L"CELLORIGINS")))
            kept.setAttribute(L"CELLORIGINS", element->GetAttributeValue(host::WideString(L"CELLORIGINS")).ToWString());
        setElementAttributes(element.get(), kept);
    }
    const dtpTextRange old = getThreadRange();
    if (old.fFrameEnd >= old.fFrameStart)
        deleteText(std::int64_t{old.fFrameStart}, std::int64_t{old.fFrameEnd + 1});
    std::optional<dtpTextRange> range;
    writeCellText(cell, tableTag, range);
}

void Cell::updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                           inTOVAPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) {
    const host::UIDRef modelRef = getModelUIDRef();
    if (!queryReported<host::ITableModel>(modelRef, "tableModel"))
        return;
    tellCellWillChange(modelRef, cell, fRow, fColumn);
    const dtpTextRange range = getTextRange();
    const std::vector<dtpMountedItemRecord>& records = cell.fEntries;
    const std::wstring& text = cell.fContent;

    if (dtpTable::cellHasPlaceableContent(cell) || showsPlacedPicture(cell)) {
        host::InterfacePtr<host::ITextModel> model = queryReported<host::ITextModel>(storyRef(), "textModel");
        if (!model)
            return;
        const std::vector<host::UID> inlines =
            model->GetOwnedItems(range.fFrameStart, range.fFrameEnd + 1 - range.fFrameStart);
        if (!inlines.empty()) {
            // The cell's origins name the server's picture, as placing
            // writes them: the comparison reads them, and a cell that
            // became the picture cell (its row moved) would keep naming
            // the text it held.
            setCellOrigins(cell);
            updateCellImages(inlines, cell, tableTag, options);
            // A value the user tagged beside the picture is the check's as
            // any cell's is: left alone, the check would list it for good.
            updateValueTags(tableTag, options);
            return;
        }
        host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
        if (!element) {
            logSoftwareAssert(DTP_POS, "elem");
            return;
        }
        // The cell's tag moves off the cell: the image carries its own.
        dtpXMLElement kept(element->GetTagString().ToWString());
        if (element->HasAttribute(host::WideString(L"CELLORIGINS")))
            kept.setAttribute(L"CELLORIGINS", element->GetAttributeValue(host::WideString(L"CELLORIGINS")).ToWString());
        if (dtpLog::getInstance().isLevelEnabled(kLogFinest, kCellCategory)) {
            dtpXMLElement old(kept.fName);
            for (int i = 0; i < element->GetAttributeCount(); ++i)
                old.setAttribute(element->GetAttributeNameAt(i).ToWString(),
                                 element->GetAttributeValueAt(i).ToWString());
            logMessageInCategory(DTP_POS, kLogFinest, kCellCategory,
                                 "Inserting image into cell.  Old cell markings: %ls\n",
                                 old.toIndentedString().c_str());
            logMessageInCategory(DTP_POS, kLogFinest, kCellCategory,
                                 "Inserting image into cell.  New cell markings: %ls\n",
                                 kept.toIndentedString().c_str());
        }
        setElementAttributes(element.get(), kept);
        setCellOrigins(cell);
        setAssetCell(cell, table, std::max(cell.fColSpan, 1), std::max(cell.fRowSpan, 1), tableTag, tableHelper);
        dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kAsset);
        return;
    }

    // Placing leaves a value on the cell's element only when one record
    // covers the whole text; any other cell's placed value is the text it
    // shows, so that an unchanged cell keeps the user's formatting and the
    // value tags inside it, under a version change too. What those tags
    // show is theirs: each takes its own value, as the check compares it.
    const std::optional<std::wstring> elementValue = cellElementValue();
    // A changed cell is written again as placing writes it: its value's tag
    // put on the cell's element, whatever the record covers, made the whole
    // cell the value that a write-back sends.
    auto rewrite = [&] {
        rewriteCellText(cell, tableTag);
        dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kText);
        updateValueTags(tableTag, options);
    };
    if (cell.fTyped) {
        // Read against the origins placing left, before they take the server's.
        const bool changed = !options.fDontUpdateValue && (elementValue ? *elementValue != text : !showsText(cell));
        setCellOrigins(cell);
        const std::optional<dtpMountedItemRecord> own = elementRecord(cell);
        const dtpMountedItemRecord reference = own ? *own : records.empty() ? dtpMountedItemRecord() : records.front();
        if (changed || options.fForced)
            rewrite();
        else if (!elementValue)
            // Not stamped with the record as the whole cell's tag: a value
            // inside the cell would then be written back as the whole cell.
            updateValueTags(tableTag, options);
        else if (!own && !reference.fAttribID.isEmpty() && !options.fDontUpdateValue)
            rewrite();  // a value inside it stood as the whole cell's
        else {
            // An element that holds the cell's text and names no value (a
            // plain cell stamped by a version change): the values the user
            // tagged in the text are still the update's, each to take its
            // placed value, as in a cell without the stamp.
            if (reference.fAttribID.isEmpty())
                updateValueTags(tableTag, options);
            updateCellReference(reference, options.fDontUpdateValue ? *elementValue : text, tableTag);
        }
        return;
    }
    // A cell read from the document comes here, to keep its values: a value
    // stamped as the whole cell is kept as it stands, as the typed road keeps
    // it then; the next update that takes the server's values writes it again.
    if (records.size() != 1) {
        logMessage(DTP_POS, kLogError, "inTOVAPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference");
        return;
    }
    const dtpMountedItemRecord& record = records.front();
    const bool hasAttribute = !record.fAttribID.isEmpty();
    if (hasAttribute && record.fEnd < static_cast<std::int32_t>(text.size())) {
        // Its text stays (a placed value's record keeps no positions, so the
        // document's own values come here too); the value tags in it, and
        // the tag of a kept value on the cell's element, still take a new
        // version where they stand.
        updateValueTags(tableTag, options);
        if (elementValue && options.fDontUpdateValue)
            updateCellReference(record, *elementValue, tableTag);
        return;
    }
    const bool same = hasAttribute && elementValue ? *elementValue == text : showsText(cell);
    // Kept values keep what the document shows: the cell read from it holds
    // its placed values, not what the user typed since, which writing it
    // again would lose.
    if (options.fForced || (!same && !options.fDontUpdateValue)) {
        rewrite();
        return;
    }
    // An element that names no value holds the cell's text (placed so, or
    // stamped by a version change): the values tagged in it are the cell's
    // to update, as where the element holds nothing.
    if (!elementValue || !hasAttribute)
        updateValueTags(tableTag, options);
    // A value inside the cell is not stamped as the whole cell's: it would
    // be written back as the whole cell.
    if (options.fVersionChange && (elementValue || !hasAttribute))
        updateCellReference(record, text, tableTag);
}

std::vector<Cell::ValueTag> Cell::valueTags() {
    std::vector<ValueTag> tags;
    host::InterfacePtr<host::ITextModel> model = queryReported<host::ITextModel>(storyRef(), "textModel");
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    if (!model || !utils)
        return tags;
    const dtpTextRange range = getThreadRange();
    const host::XMLReference own = getFrameXMLReference();
    // The values placed in the cell's text are the elements marked in it;
    // one inside another is its to show.
    for (host::UID uid : model->GetElementsIn(range.fFrameStart, range.fFrameEnd + 1)) {
        const host::XMLReference reference(storyRef().GetDataBase(), uid);
        host::InterfacePtr<host::IIDXMLElement> element(reference.Instantiate());
        std::int32_t first = 0, last = 0;
        if (!element || reference == own || element->GetTagString().ToWString() != dtpRefKeys::kTextRef ||
            !utils->GetElementIndices(reference, &first, &last) || first < range.fFrameStart ||
            last > range.fFrameEnd)
            continue;
        if (!tags.empty() && first < tags.back().fLast)
            continue;
        tags.push_back({uid, first, last});
    }
    return tags;
}

namespace {

// Whether the text, its pieces standing apart where a user's value tag
// stands (which may show anything), is the server's text.
bool matchesAround(const std::vector<std::wstring>& pieces, std::wstring_view text) {
    if (pieces.size() == 1)
        return pieces.front() == text;
    const std::wstring& head = pieces.front();
    const std::wstring& tail = pieces.back();
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::size_t end = text.size() - tail.size();
    std::size_t at = head.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t found = text.find(pieces[i], at);
        if (found == std::wstring_view::npos || found + pieces[i].size() > end)
            return false;
        at = found + pieces[i].size();
    }
    return true;
}

bool namesValue(const dtpMountedItemRecord& record, const std::wstring& object, const std::wstring& attribute) {
    return record.fObjectRef.fObjectID == object && record.fAttribID.fID == attribute;
}

}  // namespace

bool Cell::showsText(const dtpTable::Cell& cell) {
    const std::wstring& text = cell.fContent;
    // The server's own values, as placing tags them inside the text; what
    // they show is theirs to update. The text around them is the server's
    // and must match exactly: else text the server added beside a value
    // would pass for the value and be lost.
    // A cell read from the document holds what its own tags show, and its
    // records are where placing put them, not where its text now has them:
    // there every tag may show anything.
    const bool fromServer = cell.fTyped;
    std::vector<const dtpMountedItemRecord*> values;
    if (fromServer && cell.fEntries.size() == 1 && !coversText(cell.fEntries.front(), text) &&
        tagsValue(cell.fEntries.front(), valueSpan(cell.fEntries.front(), text)))
        values.push_back(&cell.fEntries.front());
    // A tag naming a value the server placed here, or places now, is the
    // server's; any other the user added, and it may show anything.
    const std::vector<dtpMountedItemRecord> placed = fromServer ? getCellReferences() : std::vector<dtpMountedItemRecord>();
    auto serversOwn = [&](const std::wstring& object, const std::wstring& attribute) {
        const auto names = [&](const dtpMountedItemRecord& record) { return namesValue(record, object, attribute); };
        return fromServer && (std::any_of(placed.begin(), placed.end(), names) ||
                              std::any_of(cell.fEntries.begin(), cell.fEntries.end(), names));
    };

    const dtpTextRange range = getThreadRange();
    std::vector<std::wstring> pieces;
    std::int64_t from = range.fFrameStart;
    std::size_t nth = 0;        // the server's values met so far
    std::int64_t serverAt = 0;  // where the server's text after the last of them begins
    auto piecesMatch = [&](std::int64_t serverEnd) {
        const auto begin = static_cast<std::size_t>(serverAt);
        return matchesAround(pieces, std::wstring_view(text).substr(begin, static_cast<std::size_t>(serverEnd) - begin));
    };
    for (const ValueTag& tag : valueTags()) {
        pieces.push_back(getText(from, std::int64_t{tag.fFirst}, false));
        from = tag.fLast + 1;
        host::InterfacePtr<host::IIDXMLElement> element(
            host::XMLReference(storyRef().GetDataBase(), tag.fElement).Instantiate());
        const std::wstring object = element ? element->GetAttributeValue(host::WideString(L"O")).ToWString() : L"";
        const std::wstring attribute = element ? element->GetAttributeValue(host::WideString(L"A")).ToWString() : L"";
        if (!serversOwn(object, attribute))
            continue;
        // In the server's order, each naming the same value.
        if (nth == values.size() || !namesValue(*values[nth], object, attribute))
            return false;
        const ValueSpan span = valueSpan(*values[nth], text);
        if (span.fStart < serverAt || !piecesMatch(span.fStart))
            return false;
        pieces.clear();
        serverAt = span.fEnd;
        ++nth;
    }
    pieces.push_back(getText(from, std::int64_t{range.fFrameEnd + 1}, false));
    return nth == values.size() && piecesMatch(static_cast<std::int64_t>(text.size()));
}

void Cell::updateValueTags(const dtpXMLElement& tableTag, const dtpUpdateOptions& options) {
    const std::vector<ValueTag> tags = valueTags();
    // From the last: a value written moves only what follows it.
    for (auto at = tags.rbegin(); at != tags.rend(); ++at) {
        host::InterfacePtr<host::IIDXMLElement> element(
            host::XMLReference(storyRef().GetDataBase(), at->fElement).Instantiate());
        if (!element)
            continue;
        dtpXMLElement attributes;
        copyToDtpXMLElement(attributes, element.get());
        dtpTextRef tag(attributes, nullptr);
        if (!options.isAttrIncluded(tag.getAttribID()))
            continue;
        if (options.fVersionChange)
            tag.copyVersionAttributes(tableTag);
        if (options.fDontUpdateValue) {
            // Kept as the document has it, to be written back in that
            // version, as a kept value on the cell's element is.
            if (options.fVersionChange)
                setElementAttributes(element.get(), tag);
            continue;
        }
        if (!tag.isPlainAttributeRef())
            continue;
        const dtpAttributeValue record = tag.getValueRecord(nullptr);
        std::wstring value = record.valuesToString(tag.resolveSeparator(L"RS"));
        if (value.empty())
            value = tag.getDefaultText();
        // Without a text value (none, or assets) it keeps its version with
        // its text: the new version's keys would stand over another's value.
        if (value.empty() || !record.fAssets.empty())
            continue;
        const std::wstring placed = tag.getPlacedValue();
        tag.setPlacedValue(value);
        if (options.fForced || tag.getPlacedValue() != placed) {
            inTOVAPageItemBaseTextHelper::modifyResolvedAttrib(dtpRef::escapeAngleBrackets(value), tag,
                                                               std::int64_t{at->fFirst}, std::int64_t{at->fLast + 1});
            dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kText);
        } else if (options.fVersionChange) {
            setElementAttributes(element.get(), tag);
        }
    }
}

std::optional<std::wstring> Cell::cellElementValue() const {
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    static const host::WideString kPlacedValue(L"PV");
    if (!element || !element->HasAttribute(kPlacedValue))
        return std::nullopt;
    return element->GetAttributeValue(kPlacedValue).ToWString();
}

void Cell::updateCellImages(const std::vector<host::UID>& inlines, const dtpTable::Cell& cell,
                            const dtpXMLElement& tableTag, const dtpUpdateOptions& options) {
    if (cell.fEntries.empty())
        return;
    for (host::UID inlineItem : inlines) {
        host::InterfacePtr<host::IHierarchy> anchor =
            queryReported<host::IHierarchy>(host::UIDRef(fDB, inlineItem), "hier");
        if (!anchor)
            continue;
        std::unique_ptr<dtpPageItem> frame;
        for (host::UID child : anchor->GetChildren())
            if (fDB->Exists(child)) {
                frame = createPageItem(host::UIDRef(fDB, child));
                break;
            }
        if (!frame)
            continue;
        if (options.fDontUpdateValue) {
            // Kept as the document shows it, as a picture frame keeps its
            // picture then; only its keys go to the table's version, as
            // the cell's value tags do.
            dtpTOVAPageItemDataHolder data = frame->getTOVAPageItemData();
            if (options.fVersionChange && dtpPageItemAsset::applyTableVersion(data, tableTag))
                frame->setTOVAPageItemData(data);
            continue;
        }
        dtpPageItemAsset::updateCellFrame(*frame, cell.fEntries.front(), tableTag, options);
    }
}

bool Cell::showsPlacedPicture(const dtpTable::Cell& cell) {
    // A cell read from the document carries its origins, which name the
    // picture's object but not its assets: a picture placed from the server
    // there is the cell's content, not text to write over it. A picture the
    // user put in a cell names nothing.
    if (cell.fTyped || cell.fEntries.empty() || cell.fEntries.front().fObjectRef.isEmpty())
        return false;
    host::InterfacePtr<host::ITextModel> model(storyRef());
    if (!model)
        return false;
    const dtpTextRange range = getTextRange();
    for (host::UID inlineItem : model->GetOwnedItems(range.fFrameStart, range.fFrameEnd + 1 - range.fFrameStart)) {
        host::InterfacePtr<host::IHierarchy> anchor(host::UIDRef(fDB, inlineItem));
        if (!anchor)
            continue;
        for (host::UID child : anchor->GetChildren())
            if (fDB->Exists(child)) {
                std::unique_ptr<dtpPageItem> frame = createPageItem(host::UIDRef(fDB, child));
                if (frame && !frame->getTOVAPageItemData().fObject.isEmpty())
                    return true;
                break;
            }
    }
    return false;
}

bool Cell::parseImageSize(const std::wstring& link, double& width, double& height) {
    return dtpPageItemAssetNew::getAssetSizeFromURL(width, height, link);
}

void Cell::setAssetCell(const dtpTable::Cell& cell, const dtpTable& table, std::int32_t columnSpan,
                        std::int32_t rowSpan, const dtpXMLElement& tableTag, inTOVAPageItemTableHelper* tableHelper) {
    const double v = getTopBottomInsets();
    const double h = getLeftRightInsets();
    const double columnsWidth = table.getColumnsWidth(fColumn, fColumn + columnSpan);
    const double rowsHeight = table.getRowsHeight(fRow, fRow + rowSpan);
    double width = columnsWidth > h ? columnsWidth - h : h;
    double height = rowsHeight > v ? rowsHeight - v : v;

    const host::UIDRef story = storyRef();
    if (!queryReported<host::ITextModel>(story, "textModel"))
        return;
    const dtpTextRange range = getThreadRange();
    if (range.fFrameEnd >= range.fFrameStart)
        deleteText(std::int64_t{range.fFrameStart}, std::int64_t{range.fFrameEnd + 1});

    const std::vector<dtpMountedItemRecord>& records = cell.fEntries;
    bool sizedByLink = false;
    if (!records.empty() && !records.front().fAssetRefs.empty())
        sizedByLink = parseImageSize(records.front().fAssetRefs.front().fTransformation, width, height);

    const host::UIDRef frame = createInlineGraphicFrame(story, getThreadRange().fFrameStart, width, height);
    std::unique_ptr<dtpPageItem> item = frame.IsNull() ? nullptr : createPageItem(frame);
    if (!item || records.empty())
        return;
    // A fixed row lower than the frame cuts off the frame's line, and a
    // frame with no place on the page cannot be fitted to its picture: the
    // row holds the frame while it is placed, then what the picture needs.
    const host::InterfacePtr<host::ITableModel> model(getModelUIDRef());
    const double rowBefore = getRowHeight(1), rowsBefore = getRowHeight(rowSpan);
    const bool grown = tableHelper && model && model->GetRowAttribute(fRow, host::kRowAttrAutoGrow).number == 0 &&
                       v + height > rowsBefore;
    if (grown)
        tableHelper->resize(v + height, 0, fRow, fRow + 1, true);

    const dtpMountedItemRecord& record = records.front();
    dtpPlaceData placeData;
    const dtpVersionedRef version(tableTag, nullptr);
    const std::vector<dtpVersionDetail> mapping = dtpVersionInterface::instance().getMapping({version.getVersionObject()});
    placeData.setVersion(mapping.empty() ? dtpVersionDetail() : mapping.front());
    if (record.fKind == 3)
        placeData.addAttribPlace(record.fObjectRef, record.fAttribID, 2);
    else if (!record.fAssetRefs.empty())
        placeData.addAttribPlace(record.fAssetRefs.front().fRefObject,
                                 dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID()), 2);
    if (sizedByLink) {
        placeData.fAssetSizeOption = 4;
        placeData.fAssetSizeValue = cell.fImageScale != 0 ? cell.fImageScale : 100;
    } else if (cell.fImageScale != 0) {
        placeData.fAssetSizeOption = 5;
        placeData.fAssetSizeValue = cell.fImageScale;
    } else if (!table.isColumnMarked(fColumn) && columnsWidth > h) {
        placeData.fAssetSizeOption = 6;
    } else if (!table.isRowMarked(fRow) && rowsHeight > v) {
        placeData.fAssetSizeOption = 7;
    } else {
        placeData.fAssetSizeOption = 5;
        placeData.fAssetSizeValue = 100;
    }

    // The frame keeps the size value as the largest scale of the image (the
    // placement passes it on only for a percentage). Without a mapped
    // version the asset is read where the table was read: in the tag's own
    // context and workspace.
    dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
    data.setAssetSize(placeData.fAssetSizeOption, &placeData.fAssetSizeValue);
    if (placeData.fVersion.fContextID.isEmpty()) {
        data.setContextID(version.getEffectiveContextID());
        data.setWorkspaceID(version.getWorkspaceID());
    }
    item->setTOVAPageItemData(data);

    // The asset's values are lent to the cache for this placement only.
    dtpObjectRetrievalInterface::TemporaryAssets lent;
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    retrieval.addTemporaryAttrGroupValues(lent, placeData.fVersion.fContextID, placeData.fVersion.fWorkspaceID,
                                          record.fObjectRef, record.fAssetRefs);
    item->applyPlaceData(placeData);
    if (auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get()); asset && asset->getAssetHelper())
        asset->getAssetHelper()->sizeFrameToContent();
    // The frame takes the table's version keys as the cell's update gives
    // them: else the next update finds them changed and places the picture
    // again, though nothing changed.
    if (!version.getVersionObject().empty()) {
        dtpTOVAPageItemDataHolder placed = item->getTOVAPageItemData();
        if (dtpPageItemAsset::applyTableVersion(placed, tableTag))
            item->setTOVAPageItemData(placed);
    }

    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(frame);
    const double needed = v + (bounds.bottom - bounds.top);
    if (grown && needed <= rowsBefore)
        tableHelper->resize(rowBefore, 0, fRow, fRow + 1, false);
    else if (tableHelper && needed > (grown ? rowsBefore : getRowHeight(rowSpan)))
        tableHelper->resize(needed, 0, fRow, fRow + 1, true);
    retrieval.removeTemporaryAttrGroupValues(lent);
}

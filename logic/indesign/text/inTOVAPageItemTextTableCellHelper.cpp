#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/graphics/Render.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/tags/dtpTextRef.h"

#include <algorithm>

using Cell = inTOVAPageItemTextTableCellHelper;

namespace {

const wchar_t* const kCellOrigins = L"CELLORIGINS";

std::int32_t kindOf(host::IDataBase* db, host::UID uid) {
    const host::ClassID cls = db ? db->GetClass(uid) : host::ClassID();
    return cls == host::kTableModelBoss ? 1 : cls == host::kTableFrameBoss ? 2 : 0;
}

// The element's attributes, CELLORIGINS included.
dtpXMLElement describe(const host::IIDXMLElement& element) {
    dtpXMLElement out;
    copyToDtpXMLElement(out, &element);
    return out;
}

// A cell's composed lines that its area holds, in the part that shows it.
struct ShownLines {
    host::InterfacePtr<host::ITableFrame> part;
    host::PMPoint origin;  // of the text in the part's coordinates
    std::vector<host::WaxLine> lines;
    bool cut = false;  // lines below the area were left out
};

// The lines of the cell that `frame` (else any part of the table) shows,
// down to the first line that reaches below the cell's area less its
// insets, as a frame's column holds its lines: a fixed row keeps its
// height, and what it cuts off is overset. The host's origin already
// places the lines kept as its vertical justification asks. False when no
// part shows the cell.
bool shownLines(host::IDataBase* db, const host::UIDRef& modelRef, const host::ITableModel& model,
                host::InterfacePtr<host::ITableFrame> frame, const host::GridAddress& at, ShownLines& out) {
    if (!frame || !frame->GetCellLines(at, &out.origin, &out.lines)) {
        // A part bound to other rows (the last one answers for the rows no
        // frame shows) asks the table's other parts.
        frame = {};
        host::InterfacePtr<host::ITableLayout> layout(modelRef);
        for (int part = 0, parts = layout ? layout->GetPartCount() : 0; part < parts && !frame; ++part) {
            host::InterfacePtr<host::ITableFrame> candidate(db, layout->GetNthFrame(part));
            if (candidate && candidate->GetCellLines(at, &out.origin, &out.lines))
                frame = candidate;
        }
        if (!frame)
            return false;
    }
    host::PMRect area;
    if (!frame->GetCellArea(at, &area))
        return false;
    out.part = frame;
    const double top = model.GetCellAttribute(at, host::kCellAttrInsetTop).number;
    const double room = area.Height() - top - model.GetCellAttribute(at, host::kCellAttrInsetBottom).number;
    // The host's own tolerance for a cell's text that fits its rows.
    constexpr double kFits = 1e-6;
    std::size_t kept = 0;
    while (kept < out.lines.size() && out.lines[kept].top + out.lines[kept].height <= room + kFits)
        ++kept;
    if (kept == out.lines.size())
        return true;
    out.lines.resize(kept);
    out.cut = true;
    return true;
}

}  // namespace

Cell::inTOVAPageItemTextTableCellHelper(host::IDataBase* db, host::UID uid, std::int32_t row, std::int32_t column)
    : fDB(db), fUID(uid), fKind(kindOf(db, uid)), fRow(row), fColumn(column) {}

host::UIDRef Cell::getModelUIDRef() const {
    if (fKind == 1)
        return host::UIDRef(fDB, fUID);
    if (fKind == 2) {
        host::InterfacePtr<host::ITableFrame> frame = queryReported<host::ITableFrame>(host::UIDRef(fDB, fUID), "tableFrame");
        return frame ? frame->GetTableModel() : host::UIDRef::gNull;
    }
    return host::UIDRef::gNull;
}

host::InterfacePtr<host::ITableModel> Cell::queryModel() const {
    return queryReported<host::ITableModel>(getModelUIDRef(), "tableModel");
}

bool Cell::getThread(std::int32_t& start, std::int32_t& length) const {
    host::InterfacePtr<host::ITableModel> model = queryModel();
    if (!model)
        return false;
    start = model->GetCellTextStart({fRow, fColumn});
    length = model->GetCellTextLength({fRow, fColumn});
    if (start < 0) {
        logSoftwareAssert(DTP_POS, "storyThread");
        return false;
    }
    return true;
}

host::InterfacePtr<host::ITableFrame> Cell::queryTableFrame() const {
    if (fKind == 2)
        return queryReported<host::ITableFrame>(host::UIDRef(fDB, fUID), "tableFrame");
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(getModelUIDRef(), "tableLayout");
    // The layout is only read here, so its part count holds for the loop.
    const int parts = layout ? layout->GetPartCount() : 0;
    // Parts show their body rows in order: a body row's part is found by
    // halving, where trying each part in turn made a table's walk over its
    // cells grow with its rows times its parts. A header or footer row (no
    // part's body) is shown first by the first part that repeats it.
    host::InterfacePtr<host::ITableModel> model = parts > 0 ? queryModel() : host::InterfacePtr<host::ITableModel>();
    const std::int32_t row = model ? model->GetCellAnchor({fRow, fColumn}).row : -1;
    for (int low = 0, high = parts; row >= 0 && low < high;) {
        const int middle = low + (high - low) / 2;
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(middle));
        if (!frame)
            break;
        const host::RowRange body = frame->GetBodyRows();
        if (row < body.start) {
            high = middle;
        } else if (row >= body.End()) {
            low = middle + 1;
        } else {
            host::PMRect area;
            if (frame->GetCellArea({fRow, fColumn}, &area))
                return frame;
            break;
        }
    }
    for (int part = 0; part < parts; ++part) {
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        if (!frame) {
            logSoftwareAssert(DTP_POS, "tableFrame");
            return {};
        }
        host::PMRect area;
        if (frame->GetCellArea({fRow, fColumn}, &area))
            return frame;
    }
    return {};
}

std::unique_ptr<dtpPageItemTextHelper> Cell::clone() { return std::make_unique<Cell>(fDB, fUID, fRow, fColumn); }

void Cell::setPageItemIDData(const dtpPageItemIDData& item) {
    const host::UIDRef ref = toUIDRef(item);
    fDB = ref.GetDataBase();
    fUID = ref.GetUID();
    if (const std::int32_t kind = kindOf(fDB, fUID))
        fKind = kind;
}

dtpPageItemIDData Cell::getTextModel() {
    host::InterfacePtr<host::ITableModel> model(getModelUIDRef());
    return model ? toPageItemID(model->GetStoryRef()) : dtpPageItemIDData();
}

dtpPageItemIDData Cell::getFrameUIDRef() { return toPageItemID(getModelUIDRef()); }

bool Cell::isTableCellText() { return true; }

bool Cell::threadRange(dtpTextRange& range, std::int32_t& length) const {
    std::int32_t start = 0;
    if (!getThread(start, length)) {
        logMessage(DTP_POS, kLogInfo, "table cell has no thread - how can this happen?");
        return false;
    }
    range.fFrameStart = range.fStoryStart = range.fShownEnd = start;
    range.fFrameEnd = range.fStoryLast = start + length - 1;
    return true;
}

dtpTextRange Cell::getThreadRange() const {
    dtpTextRange range;
    std::int32_t length = 0;
    threadRange(range, length);
    return range;
}

dtpTextRange Cell::getTextRange() {
    dtpTextRange range;
    std::int32_t length = 0;
    if (!threadRange(range, length))
        return range;
    host::InterfacePtr<host::ITableFrame> frame = queryTableFrame();
    if (!frame || !frame->IsValid() || !frame->IsComposed())
        return range;
    // The shown end is the index after the last character shown, as a
    // story's is; held to the cell's last index, it left out the last
    // character of a wholly shown cell. Only the lines the cell's area holds
    // show: counted whole, a fixed row's cut-off text was taken as shown,
    // its rectangles in the row below and none of it overset.
    host::InterfacePtr<host::ITableModel> model = queryModel();
    if (!model)
        return range;
    // A cell of one row in the part that shows it is cut exactly when the
    // host finds it overset: its area is its row. Its lines are read only
    // then, not for every cell of a table walked.
    if (fKind == 1 && model->GetCellSpan(model->GetCellAnchor({fRow, fColumn})).rows == 1) {
        host::InterfacePtr<host::ITableLayout> layout(getModelUIDRef());
        if (layout && !layout->IsCellOverset({fRow, fColumn})) {
            range.fShownEnd = range.fFrameStart + length;
            return range;
        }
    }
    ShownLines shown;
    if (!shownLines(fDB, getModelUIDRef(), *model, std::move(frame), {fRow, fColumn}, shown))
        return range;  // no part shows the cell (its row is overset): none of it shows
    if (!shown.cut)
        range.fShownEnd = range.fFrameStart + length;
    else if (!shown.lines.empty())
        range.fShownEnd = std::clamp(shown.lines.back().textStart + shown.lines.back().span, range.fFrameStart,
                                     range.fFrameStart + length);
    return range;
}

bool Cell::getOwnLines(std::vector<host::WaxLine>& lines, std::vector<host::PMPoint>& origins) {
    // The cell's text is composed in the cell, not on the story's lines;
    // only the lines its area holds take room on the page.
    host::InterfacePtr<host::ITableModel> model = queryModel();
    ShownLines shown;
    if (!model || !shownLines(fDB, getModelUIDRef(), *model, queryTableFrame(), {fRow, fColumn}, shown))
        return true;
    lines = std::move(shown.lines);
    const host::PMMatrix toPasteboard = shown.part->GetInnerToPasteboard();
    origins.reserve(lines.size());
    for (const host::WaxLine& line : lines)
        origins.push_back(
            toPasteboard.Transform(host::PMPoint{shown.origin.x + line.x, shown.origin.y + line.baseline}));
    return true;
}

std::int32_t Cell::getInsertPos(double x, double y) {
    std::int32_t start = 0, length = 0;
    if (!getThread(start, length))
        return 0;
    host::InterfacePtr<host::ITableFrame> frame = queryTableFrame();
    if (frame) {
        host::PMPoint inner{x, y};
        const host::PMMatrix matrix = frame->GetInnerToPasteboard();
        inner = host::PMPoint{x - matrix.tx, y - matrix.ty};
        const std::int32_t index = frame->HitTestText(inner);
        if (index >= start && index < start + length)
            return index;
    }
    return start + length;
}

std::int32_t Cell::getOversetState() {
    host::InterfacePtr<host::ITableLayout> layout = queryReported<host::ITableLayout>(getModelUIDRef(), "cbAccessor");
    if (!layout)
        return 0;
    return layout->IsCellOverset({fRow, fColumn}) ? 1 : 2;
}

std::int32_t Cell::isOverset() { return getOversetState() == 1 ? 1 : 0; }

double Cell::insets(bool horizontal) const {
    host::InterfacePtr<host::ITableModel> model = queryReported<host::ITableModel>(getModelUIDRef(), "attrAccessor");
    if (!model)
        return 0;
    const host::GridAddress at{fRow, fColumn};
    return horizontal ? model->GetCellAttribute(at, host::kCellAttrInsetLeft).number +
                            model->GetCellAttribute(at, host::kCellAttrInsetRight).number
                      : model->GetCellAttribute(at, host::kCellAttrInsetTop).number +
                            model->GetCellAttribute(at, host::kCellAttrInsetBottom).number;
}

double Cell::getUsedWidth() {
    std::int32_t start = 0, length = 0;
    host::InterfacePtr<host::ITextModel> model(storyRef());
    host::InterfacePtr<host::IFontMgr> fonts(host::GetExecutionContextSession(), host::IFontMgr::kDefaultIID);
    host::InterfacePtr<host::IPMFont> font(fonts ? fonts->QueryDefaultFont() : nullptr);
    host::InterfacePtr<host::IFontInstance> instance(font ? font->QueryFontInstance(host::PMMatrix()) : nullptr);
    if (!getThread(start, length) || !model || !instance) {
        logSoftwareAssert(DTP_POS, "fontInstance");
        return 0;
    }
    double widest = 0, width = 0;
    for (std::int32_t i = start; i <= start + length; ++i) {
        const char16_t c = i < start + length ? model->GetChar(i) : u'\r';
        if (c == u'\r') {
            widest = std::max(widest, width + getParaIndents(storyRef(), i - 1, i));
            width = 0;
            continue;
        }
        if (c == 0xFEFF || c == 0xFFFC)
            continue;  // markers take no room; inline items stand apart
        instance->SetSize(model->GetAttribute(i, host::kTextAttrPointSize).number);
        double w = 0, h = 0;
        instance->MeasureWText(host::WideString(std::u16string(1, c)), w, h);
        width += w;
    }
    return widest > 0 ? widest + getLeftRightInsets() : 0;
}

double Cell::getRowHeight(std::int32_t count) const {
    if (count < 1)
        return 0;
    host::InterfacePtr<host::ITableGeometry> geometry = queryReported<host::ITableGeometry>(getModelUIDRef(), "rowHeight");
    double height = 0;
    for (std::int32_t row = fRow; geometry && row < fRow + count; ++row)
        height += geometry->GetRowHeight(row);
    return height;
}

// ---- the cell's element ----

host::XMLReference Cell::getFrameXMLReference() const {
    host::InterfacePtr<host::ITableModel> model = queryModel();
    return model ? model->GetCellElement({fRow, fColumn}) : host::XMLReference();
}

host::InterfacePtr<host::IIDXMLElement> Cell::queryCellElement() const {
    const host::XMLReference ref = getFrameXMLReference();
    return ref.IsValid() ? host::InterfacePtr<host::IIDXMLElement>(ref.Instantiate()) : host::InterfacePtr<host::IIDXMLElement>();
}

dtpXMLElement Cell::getFrameTextRef() const {
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    if (!element || element->GetAttributeCount() == 0)
        return dtpTextRef(nullptr);
    dtpXMLElement attributes = describe(*element);
    return dtpTextRef(attributes, nullptr);
}

std::vector<dtpMountedItemRecord> Cell::getCellReferences() const {
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    if (!element || !element->HasAttribute(host::WideString(kCellOrigins)))
        return {};
    return dtpTOVAPageItemDataHolder(element->GetAttributeValue(host::WideString(kCellOrigins)).ToWString()).fCellOrigins;
}

std::vector<dtpMountedItemRecord> Cell::getMountedItemRecords() { return getCellReferences(); }

bool Cell::checkStoryTag() {
    host::InterfacePtr<host::ITableModel> model = queryModel();
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return false;
    }
    const host::UIDRef story = model->GetStoryRef();
    host::InterfacePtr<host::IXMLReferenceData> data = queryReported<host::IXMLReferenceData>(story, "xmlRefData");
    if (!data)
        return false;
    if (data->GetReference().IsValid())
        return true;
    host::InterfacePtr<host::IXMLUtils> utils = queryUtilsReported<host::IXMLUtils>("xmlUtils");
    const host::XMLReference root = utils ? utils->GetRootElement(fDB) : host::XMLReference();
    if (!root.IsValid()) {
        logSoftwareAssert(DTP_POS, "rootXMLElement");
        return false;
    }
    host::InterfacePtr<host::IXMLElementCommands> commands = queryUtilsReported<host::IXMLElementCommands>("xmlElementCmds");
    const host::UIDRef tag = acquireTag(host::LayoutUtils::GetDocument(fDB), L"Story");
    if (!commands || tag.IsNull())
        return false;
    return chkSuccess(commands->CreateElement(tag.GetUID(), story, root, -1), "checkStoryTag CreateElement failed %d\n");
}

host::UIDRef Cell::acquireTag(const host::UIDRef& document, const std::wstring& name) {
    if (document.IsNull()) {
        logSoftwareAssert(DTP_POS, "document");
        return host::UIDRef::gNull;
    }
    host::InterfacePtr<host::IXMLUtils> utils = queryUtilsReported<host::IXMLUtils>("xmlUtils");
    host::InterfacePtr<host::IXMLTagList> tags(utils ? utils->QueryTagList(document.GetDataBase()) : nullptr);
    if (!tags) {
        logSoftwareAssert(DTP_POS, "tagList");
        return host::UIDRef::gNull;
    }
    host::UID tag = tags->GetTag(host::WideString(name));
    if (!tag.IsValid()) {
        host::InterfacePtr<host::IXMLElementCommands> commands = queryUtilsReported<host::IXMLElementCommands>("xmlElementCmds");
        if (!commands ||
            !chkSuccess(commands->CreateTag(utils->GetTagList(document.GetDataBase()), host::WideString(name),
                                            host::kInvalidUID, &tag),
                        "acquireTag Create Tag failed %d\n"))
            return host::UIDRef::gNull;
    }
    return host::UIDRef(document.GetDataBase(), tag);
}

bool Cell::tagTable(const dtpXMLElement& tableTag) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::IXMLReferenceData> data = queryReported<host::IXMLReferenceData>(modelRef, "xmlRefData");
    if (!data)
        return false;
    if (data->GetReference().IsValid())
        return true;
    host::InterfacePtr<host::ITableCommands> commands = queryReported<host::ITableCommands>(modelRef, "tableCommands");
    if (!checkStoryTag() || !commands)
        return false;
    host::XMLReference created;
    if (!chkSuccess(commands->TagTable(host::WideString(tableTag.fName), host::WideString(L"TOVAREF"), &created),
                    "inTOVAPageItemTextTableCellHelper::markRange CreateElement failed %d\n"))
        return false;
    host::InterfacePtr<host::IIDXMLElement> element(created.Instantiate());
    if (element)
        setElementAttributes(element.get(), tableTag);
    return true;
}

bool Cell::markRange(const dtpXMLElement& element, std::int64_t start, std::int64_t end) {
    const host::UIDRef modelRef = getModelUIDRef();
    host::InterfacePtr<host::IXMLReferenceData> data = queryReported<host::IXMLReferenceData>(modelRef, "xmlRefData");
    if (!data)
        return false;
    if (!data->GetReference().IsValid()) {
        // Tagging the table moves the cell's text on by its new markers.
        const std::int64_t before = getTextRange().fFrameStart;
        host::InterfacePtr<host::ITableCommands> commands = queryReported<host::ITableCommands>(modelRef, "tableCommands");
        if (!checkStoryTag() || !commands ||
            !chkSuccess(commands->TagTable(host::WideString(L"Table"), host::WideString(L"TOVAREF")),
                        "inTOVAPageItemTextTableCellHelper::markRange CreateElement failed %d\n"))
            return false;
        const std::int64_t shift = getTextRange().fFrameStart - before;
        start += shift;
        end += shift;
    }
    const host::XMLReference cellElement = getFrameXMLReference();
    if (!cellElement.IsValid()) {
        logSoftwareAssert(DTP_POS, "cellXmlRefData");
        return false;
    }
    const host::UIDRef tag = acquireTag(host::LayoutUtils::GetDocument(fDB), element.fName);
    if (tag.IsNull())
        return false;
    // The host files text elements inside a cell under the cell's element.
    return inTOVAPageItemBaseTextHelper::markRange(tag, element, start, end, host::UIDRef::gNull, true);
}

void Cell::convertCellElementToInline(std::int64_t& position) {
    const dtpTextRange range = getTextRange();
    if (position != range.fFrameStart && position != range.fFrameEnd + 1)
        return;
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    if (!element || element->GetAttributeCount() == 0)
        return;
    dtpXMLElement moved = describe(*element);
    std::wstring origins;
    moved.getAttribute(kCellOrigins, origins);
    moved.removeAttribute(kCellOrigins);
    if (moved.fAttributes.empty())
        return;
    const bool atEnd = position != range.fFrameStart;
    if (!inTOVAPageItemBaseTextHelper::markRange(moved, range.fFrameStart, range.fFrameEnd + 1))
        return;
    dtpXMLElement kept(moved.fName);
    if (!origins.empty())
        kept.setAttribute(kCellOrigins, origins);
    setElementAttributes(element.get(), kept);
    if (atEnd)
        position += 2;
}

bool Cell::insertText(const std::wstring& text, std::int32_t index, bool plain) {
    std::int64_t position = index;
    // A leading "<name:value>" carries formatting that must not land inside the cell's tag.
    const std::size_t colon = text.find(L':');
    const std::size_t close = text.find(L'>');
    if (!text.empty() && text[0] == L'<' && colon != std::wstring::npos && close != std::wstring::npos &&
        colon > 1 && close > colon + 1)
        convertCellElementToInline(position);
    return inTOVAPageItemBaseTextHelper::insertText(text, position, plain);
}

bool Cell::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index) {
    std::int64_t position = index;
    convertCellElementToInline(position);
    return insertTaggedText(text, tag, position);
}

bool Cell::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& element, std::int64_t start,
                                std::int64_t end) {
    const dtpTextRange range = getTextRange();
    host::InterfacePtr<host::IIDXMLElement> cellElement = queryCellElement();
    if (start == range.fFrameStart && end == range.fFrameEnd + 1 && cellElement &&
        cellElement->GetAttributeCount() > 0) {
        setElementAttributes(cellElement.get(), element);
        return replaceTextInsertFirst(text, start, end);
    }
    return inTOVAPageItemBaseTextHelper::modifyResolvedAttrib(text, element, start, end);
}

bool Cell::replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end) {
    const dtpTextRange range = getTextRange();
    host::InterfacePtr<host::IIDXMLElement> cellElement = queryCellElement();
    if (start == range.fFrameStart && end == range.fFrameEnd + 1 && cellElement) {
        setElementAttributes(cellElement.get(), dtpXMLElement(cellElement->GetTagString().ToWString()));
        return replaceTextInsertFirst(text, start, end);
    }
    return inTOVAPageItemBaseTextHelper::replaceResolvedAttrib(text, std::int64_t{start}, std::int64_t{end});
}

void Cell::setCellOrigins(const dtpTable::Cell& cell) {
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    if (!element) {
        if (getFrameXMLReference().IsValid())
            logSoftwareAssert(DTP_POS, "elem");
        return;
    }
    host::InterfacePtr<host::IXMLAttributeCommands> commands(host::QueryUtils<host::IXMLAttributeCommands>());
    if (!commands) {
        logSoftwareAssert(DTP_POS, "xmlAttrUtils");
        return;
    }
    // What writing back all the element's attributes with the origins among
    // them did, without copying them out: attributes without a value go (from
    // the last down, so the indices still to visit stay put), the others stay.
    const host::XMLReference reference = element->GetXMLReference();
    static const host::WideString origins(kCellOrigins);
    for (int index = element->GetAttributeCount() - 1; index >= 0; --index) {
        if (!element->GetAttributeValueAt(index).empty())
            continue;
        const host::WideString name = element->GetAttributeNameAt(index);
        if (name != origins)
            chkSuccess(commands->DeleteAttribute(reference, name), "DeleteAttribute %d\n");
    }
    // One record and one text per thread serve every cell: only the origins
    // are ever set, and each cell's copy reuses the storage of the cell before.
    thread_local dtpTOVAPageItemDataHolder holder;
    thread_local std::wstring text;
    holder.fCellOrigins = cell.fEntries;
    holder.writeTo(text);
    const host::WideString value(text);
    if (element->HasAttribute(origins))
        chkSuccess(commands->SetAttributeValue(reference, origins, value), "SetAttributeValue %d\n");
    else
        chkSuccess(commands->CreateAttribute(reference, origins, value), "CreateAttribute %d\n");
}

void Cell::updateCellReference(const dtpMountedItemRecord& record, const std::wstring& text,
                               const dtpXMLElement& tableTag) {
    host::InterfacePtr<host::IIDXMLElement> element = queryCellElement();
    if (!element)
        return;
    dtpTextRef tag(nullptr);
    tag.copyVersionAttributes(tableTag);
    tag.setObjectRef(record.fObjectRef);
    tag.setAttribID(record.fAttribID);
    tag.setCATAttribute(record.fCAT);
    tag.setCAOAttribute(record.fCAO);
    if (element->HasAttribute(host::WideString(kCellOrigins)))
        tag.setAttribute(kCellOrigins, element->GetAttributeValue(host::WideString(kCellOrigins)).ToWString());
    tag.setPlacedValue(text);
    setElementAttributes(element.get(), tag);
}

void Cell::replaceCellText(const std::wstring& text) {
    const dtpTextRange range = getThreadRange();
    if (range.fFrameEnd >= range.fFrameStart)
        deleteText(std::int64_t{range.fFrameStart}, std::int64_t{range.fFrameEnd + 1});
    inTOVAPageItemBaseTextHelper::insertText(text, std::int64_t{getThreadRange().fFrameEnd + 1}, true);
}

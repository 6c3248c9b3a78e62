#include "logic/data/dtpTable.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"
#include "logic/data/dtpMountedItemRecord.h"

#include <algorithm>
#include <locale>

dtpTable::Cell::Cell() = default;
dtpTable::Cell::Cell(const Cell& other) = default;
dtpTable::Cell::Cell(Cell&& other) noexcept = default;
dtpTable::Cell& dtpTable::Cell::operator=(const Cell& other) = default;
dtpTable::Cell& dtpTable::Cell::operator=(Cell&& other) noexcept = default;
dtpTable::Cell::~Cell() = default;

dtpTable::dtpTable(const dtpTable& source)
{
    copyFrom(source, true);
}

dtpTable& dtpTable::operator=(const dtpTable& source)
{
    if (this != &source)
        copyFrom(source, true);
    return *this;
}

void dtpTable::copyFrom(const dtpTable& source, bool keepColumnCells)
{
    fRuleAllowance = 0.0;
    fTableType = source.fTableType;
    fHeight = source.fHeight;
    fWidth = source.fWidth;
    if (this != &source) {
        fColumns = source.fColumns;
        fRows = source.fRows;
    }
    fMountPlugin = source.fMountPlugin;
    fMountPluginData = source.fMountPluginData;
    fUseScriptMountPlugin = source.fUseScriptMountPlugin;
    fValid = source.fValid;
    fStrokeDrawingOrder = source.fStrokeDrawingOrder;
    fIncludeRulesInWidth = source.fIncludeRulesInWidth;
    if (keepColumnCells) {
        rebuildColumnCells(source);
    } else {
        // The index is only trusted once the grid has been repaired again.
        for (Row& row : fRows)
            std::fill(row.fColumnCells.begin(), row.fColumnCells.end(), CellIndex());
    }
}

void dtpTable::rebuildColumnCells(const dtpTable& reference)
{
    const size_t rowCount = std::min(reference.fRows.size(), fRows.size());
    for (size_t i = 0; i < rowCount; ++i) {
        const Row& referenceRow = reference.fRows[i];
        Row& row = fRows[i];
        const size_t columnCount =
            std::min({row.fColumnCells.size(), reference.fColumns.size(), referenceRow.fColumnCells.size()});
        for (size_t j = 0; j < columnCount; ++j) {
            const CellIndex index = referenceRow.fColumnCells[j];
            const bool inReference = !index.isNone() && size_t(index.fRow) < reference.fRows.size() &&
                                     size_t(index.fCell) < reference.fRows[index.fRow].fCells.size();
            const bool inThis = inReference && size_t(index.fRow) < fRows.size() &&
                                size_t(index.fCell) < fRows[index.fRow].fCells.size();
            row.fColumnCells[j] = inThis ? index : CellIndex();
        }
    }
}

dtpTable::dtpTable(const dtpTable& source, int32_t maxRows, int32_t maxColumns) : dtpTable(source)
{
    const size_t rowLimit = size_t(std::max(maxRows, 0));
    const size_t columnLimit = size_t(std::max(maxColumns, 0));
    if (fRows.size() > rowLimit)
        fRows.resize(rowLimit);
    if (fColumns.size() > columnLimit)
        fColumns.resize(columnLimit);
}

// ---------------------------------------------------------------------------
// Table XML

namespace {

void setDimension(dtpXMLElement& element, const wchar_t* sizeKey, const wchar_t* unitKey,
                  const dtpTable::Dimension& dimension)
{
    element.setDoubleAttribute(sizeKey, dimension.fSize);
    element.setIntAttribute(unitKey, dimension.fUnit);
}

void readDimension(const dtpXMLElement& element, const wchar_t* sizeKey, const wchar_t* unitKey,
                   dtpTable::Dimension& dimension)
{
    element.getDoubleAttribute(sizeKey, dimension.fSize);
    element.getIntAttribute(unitKey, dimension.fUnit);
}

bool isContentEntry(const dtpTable::Cell& cell, const dtpMountedItemRecord& entry, bool placeable)
{
    if (cell.fTyped) {
        if (entry.fKind == 2 || entry.fKind == 3)
            return true;
        return placeable && (entry.fKind == 1 || entry.fKind == 5) && !entry.fAssetRefs.empty();
    }
    return !entry.fAssetRefs.empty();
}

void appendAssetTexts(std::wstring& out, const dtpMountedItemRecord& entry)
{
    for (const dtpAssetDetail& asset : entry.fAssetRefs)
        out += asset.toString();
}

// The text a cell shows: its first entry's assets where they stand for it,
// its content otherwise; assets is where their texts are put together.
const std::wstring& cellText(const dtpTable::Cell& cell, std::wstring& assets)
{
    if (cell.fEntries.empty())
        return cell.fContent;
    const dtpMountedItemRecord& entry = cell.fEntries.front();
    const int32_t kind = entry.fKind;
    assets.clear();
    if (cell.fTyped && (kind == 2 || kind == 3)) {
        appendAssetTexts(assets, entry);
        return assets;
    }
    if (!cell.fTyped || kind == 1 || kind == 5) {
        if (entry.fAssetRefs.empty())
            return cell.fContent;
        appendAssetTexts(assets, entry);
        return assets;
    }
    return cell.fContent;
}

// Keys of the cell tag, made once rather than for every cell.
const std::wstring kRowSpan = L"rowspan";
const std::wstring kColSpan = L"colspan";
const std::wstring kVJust = L"VJ";
const std::wstring kRotation = L"RO";
const std::wstring kImageScale = L"IS";
const std::wstring kStoryDirection = L"SD";
constexpr std::wstring_view kTextStyle = L"TS";
constexpr std::wstring_view kBackgroundColor = L"BG";
constexpr std::wstring_view kRuleAbove = L"RA";
constexpr std::wstring_view kRuleBelow = L"RB";
constexpr std::wstring_view kRuleLeft = L"RL";
constexpr std::wstring_view kRuleRight = L"RR";
constexpr std::wstring_view kProcessingFlags = L"PF";

// The names of a cell as the cell before had them.
struct CellNames {
    dtpTableName fTextStyle;
    dtpTableName fBackgroundColor;
    dtpTableName fRuleAbove;
    dtpTableName fRuleBelow;
    dtpTableName fRuleLeft;
    dtpTableName fRuleRight;
    dtpTableName fProcessingFlags;
};

// What the reader takes from each key of a cell tag: a number, or a name
// (kept beside the one the cell before had).
struct CellKey {
    std::wstring_view key;
    int32_t dtpTable::Cell::*number;
    dtpTableName dtpTable::Cell::*name;
    dtpTableName CellNames::*last;
};
const CellKey kCellKeys[] = {
    {kRowSpan, &dtpTable::Cell::fRowSpan, nullptr, nullptr},
    {kColSpan, &dtpTable::Cell::fColSpan, nullptr, nullptr},
    {kTextStyle, nullptr, &dtpTable::Cell::fTextStyle, &CellNames::fTextStyle},
    {kBackgroundColor, nullptr, &dtpTable::Cell::fBackgroundColor, &CellNames::fBackgroundColor},
    {kRuleAbove, nullptr, &dtpTable::Cell::fRuleAbove, &CellNames::fRuleAbove},
    {kRuleBelow, nullptr, &dtpTable::Cell::fRuleBelow, &CellNames::fRuleBelow},
    {kRuleLeft, nullptr, &dtpTable::Cell::fRuleLeft, &CellNames::fRuleLeft},
    {kRuleRight, nullptr, &dtpTable::Cell::fRuleRight, &CellNames::fRuleRight},
    {kVJust, &dtpTable::Cell::fVJust, nullptr, nullptr},
    {kProcessingFlags, nullptr, &dtpTable::Cell::fProcessingFlags, &CellNames::fProcessingFlags},
    {kRotation, &dtpTable::Cell::fRotation, nullptr, nullptr},
    {kImageScale, &dtpTable::Cell::fImageScale, nullptr, nullptr},
    {kStoryDirection, &dtpTable::Cell::fStoryDirection, nullptr, nullptr},
};
constexpr size_t kCellKeyCount = sizeof kCellKeys / sizeof kCellKeys[0];

// An element written again and again, for one row or cell after another.
// It keeps what the one before set, so only the attributes that differ are
// set again: the rows and cells of a table mostly share their formats, and
// each set searches the element's attributes, may allocate the value and,
// for a number, formats it. held is what the element has: 0, false and
// empty stand for no attribute.
class ReusedTag {
public:
    explicit ReusedTag(std::wstring_view name) : fElement(name) {}

protected:
    // Sets key to value unless the element holds it already.
    template <typename Key, typename T>
    void set(const Key& key, T& held, const T& value)
    {
        // Equal non-zero doubles are written alike; 0 and -0 are both left out.
        if (!(value == held)) {
            apply(key, value);
            held = value;
        }
    }

    void apply(const std::wstring& key, int32_t value) { fElement.setIntAttribute(key, value); }
    void apply(const std::wstring& key, double value) { fElement.setDoubleAttribute(key, value); }
    void apply(const std::wstring& key, bool value) { fElement.setBoolAttribute(key, value); }
    void apply(std::wstring_view key, const dtpTableName& value) { fElement.setAttribute(key, value); }

    dtpXMLElement fElement;
};

const std::wstring kHeight = L"H";
const std::wstring kHeightUnit = L"HU";
const std::wstring kNoGrow = L"HG";
const std::wstring kKeepWithNext = L"KN";
const std::wstring kRowType = L"HD";

class RowWriter : public ReusedTag {
public:
    RowWriter() : ReusedTag(L"tr") {}

    void start(std::wstring& out, const dtpTable::Row& row)
    {
        set(kHeight, fHeight, row.fHeight.fSize);
        set(kHeightUnit, fHeightUnit, row.fHeight.fUnit);
        set(kNoGrow, fNoGrow, row.fHeight.fNoGrow);
        set(kKeepWithNext, fKeepWithNext, row.fKeepWithNext);
        set(kRowType, fType, row.fType);
        out += L'\t';
        fElement.write(out, dtpXMLElement::kStartTag);
        out += L'\n';
    }
    void end(std::wstring& out)
    {
        out += L'\t';
        fElement.write(out, dtpXMLElement::kEndTag);
        out += L'\n';
    }

private:
    double fHeight = 0.0;
    int32_t fHeightUnit = 0;
    bool fNoGrow = false;
    bool fKeepWithNext = false;
    int32_t fType = 0;
};

class CellWriter : public ReusedTag {
public:
    CellWriter() : ReusedTag(L"td") {}

    void write(std::wstring& out, const dtpTable::Cell& cell)
    {
        set(kRowSpan, fRowSpan, cell.fRowSpan);
        set(kColSpan, fColSpan, cell.fColSpan);
        set(kTextStyle, fNames.fTextStyle, cell.fTextStyle);
        set(kBackgroundColor, fNames.fBackgroundColor, cell.fBackgroundColor);
        set(kRuleAbove, fNames.fRuleAbove, cell.fRuleAbove);
        set(kRuleBelow, fNames.fRuleBelow, cell.fRuleBelow);
        set(kRuleLeft, fNames.fRuleLeft, cell.fRuleLeft);
        set(kRuleRight, fNames.fRuleRight, cell.fRuleRight);
        set(kVJust, fVJust, cell.fVJust);
        set(kProcessingFlags, fNames.fProcessingFlags, cell.fProcessingFlags);
        set(kRotation, fRotation, cell.fRotation);
        set(kImageScale, fImageScale, cell.fImageScale);
        set(kStoryDirection, fStoryDirection, cell.fStoryDirection);
        out += L"\t\t";
        fElement.write(out, dtpXMLElement::kStartTag);
        // Tagged text and asset texts carry markup of their own: unescaped,
        // they would make the stored table unreadable.
        dtpXMLElement::appendEscaped(out, cellText(cell, fAssets));
        fElement.write(out, dtpXMLElement::kEndTag);
        out += L'\n';
    }

private:
    int32_t fRowSpan = 0;
    int32_t fColSpan = 0;
    int32_t fVJust = 0;
    int32_t fRotation = 0;
    int32_t fImageScale = 0;
    int32_t fStoryDirection = 0;
    CellNames fNames;
    std::wstring fAssets;
};

// The length of the text of rows [first, end), about: their cells' texts
// and attribute values plus the usual markup and numbers.
constexpr size_t kElementLength = 64;
size_t rowsLength(const std::vector<dtpTable::Row>& rows, size_t first, size_t end)
{
    size_t length = kElementLength * (end - first);
    for (size_t r = first; r < end; ++r) {
        for (const dtpTable::Cell& cell : rows[r].fCells) {
            length += kElementLength + cell.fContent.size() + cell.fTextStyle.size() +
                      cell.fBackgroundColor.size() + cell.fRuleAbove.size() + cell.fRuleBelow.size() +
                      cell.fRuleLeft.size() + cell.fRuleRight.size() + cell.fProcessingFlags.size();
        }
    }
    return length;
}

// The table element's single values; H and W with their units apart.
template <class Table, class Walk>
void tableFields(Table& table, Walk& walk)
{
    walk.text(L"UP", table.fMountPlugin);
    walk.integer(L"SO", table.fStrokeDrawingOrder);
    walk.flag(L"RW", table.fIncludeRulesInWidth);
}

} // namespace

std::wstring dtpTable::toXML() const
{
    std::wstring out;
    if (fColumns.empty() || fRows.empty())
        return out;

    // Room for the text is measured a batch of rows at a time, just before
    // they are written: a walk ahead over the whole of a large table misses
    // the cache on every cell, and so would the write after it. The first
    // batch stands for the rest, so a table of like rows gets its string in
    // one allocation; a batch that does not fit makes room for the rest at
    // its own rate, and at least half as much again.
    constexpr size_t kBatch = 64;
    const size_t rowCount = fRows.size();
    {
        const size_t end = std::min(kBatch, rowCount);
        out.reserve(kElementLength * (2 + fColumns.size()) + rowsLength(fRows, 0, end) / end * rowCount);
    }

    dtpXMLElement table(L"table");
    setDimension(table, L"H", L"HU", fHeight);
    setDimension(table, L"W", L"WU", fWidth);
    dtpXMLFieldWriter writer(table);
    tableFields(*this, writer);
    table.write(out, dtpXMLElement::kStartTag);
    out += L'\n';

    for (const Column& column : fColumns) {
        dtpXMLElement col(L"col");
        setDimension(col, L"W", L"WU", column.fWidth);
        out += L'\t';
        col.write(out, dtpXMLElement::kEmptyElement);
        out += L'\n';
    }
    RowWriter rows;
    CellWriter cells;
    for (size_t r = 0; r < rowCount; ++r) {
        if (r % kBatch == 0 && r > 0) {
            const size_t end = std::min(r + kBatch, rowCount);
            const size_t length = rowsLength(fRows, r, end);
            if (out.capacity() - out.size() < length) {
                const size_t needed = out.size() + length / (end - r) * (rowCount - r) + length;
                out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
            }
        }
        const Row& row = fRows[r];
        rows.start(out, row);
        for (const Cell& cell : row.fCells)
            cells.write(out, cell);
        rows.end(out);
    }
    table.write(out, dtpXMLElement::kEndTag);
    out += L'\n';
    return out;
}

namespace {

// Columns and rows of the table text, taken one child element at a time as
// the text is read: a large table never stands as a whole element tree.
class TableTextReader : public dtpXMLElement::ChildReader {
    using Column = dtpTable::Column;
    using Row = dtpTable::Row;
    using Cell = dtpTable::Cell;

public:
    explicit TableTextReader(dtpTable& table)
        : fTable(table), fColumnCount(table.fColumns.size()), fRowCount(table.fRows.size()),
          fClassicLocale(std::locale() == std::locale::classic())
    {
    }

    void child(const dtpXMLElement& top, dtpXMLElement& child) override
    {
        if (!sameKey(top.fName, kTableTag))
            return;
        if (sameKey(child.fName, kColTag)) {
            if (fRowsStarted)
                return;
            Column column;
            readDimension(child, L"W", L"WU", column.fWidth);
            fTable.fColumns.push_back(std::move(column));
        } else if (sameKey(child.fName, kRowTag)) {
            fRowsStarted = true;
            fTable.fRows.push_back(readRow(child));
        }
    }

    void restart() override
    {
        fTable.fColumns.erase(fTable.fColumns.begin() + std::ptrdiff_t(fColumnCount), fTable.fColumns.end());
        fTable.fRows.erase(fTable.fRows.begin() + std::ptrdiff_t(fRowCount), fTable.fRows.end());
        fRowsStarted = false;
    }

private:
    static constexpr std::wstring_view kTableTag = L"table";
    static constexpr std::wstring_view kColTag = L"col";
    static constexpr std::wstring_view kRowTag = L"tr";
    static constexpr std::wstring_view kCellTag = L"td";

    // What the reader knows of an attribute place of the cell tag, from the
    // cell before: its cell key, where its key text lay, and the text and
    // value of its last number.
    struct Place {
        static constexpr size_t kValueRoom = 8;
        static constexpr size_t kNoValue = size_t(-1);
        size_t fKey = kCellKeyCount;
        const wchar_t* fKeyData = nullptr;
        size_t fKeySize = 0;
        size_t fValueSize = kNoValue;
        wchar_t fValue[kValueRoom] = {};
        int32_t fNumber = 0;
    };

    Row readRow(const dtpXMLElement& tr)
    {
        Row row;
        readDimension(tr, L"H", L"HU", row.fHeight);
        int32_t noGrow = 0;
        tr.getIntAttribute(L"HG", noGrow);
        row.fHeight.fNoGrow = noGrow != 0;
        tr.getBoolAttribute(L"KN", row.fKeepWithNext);
        tr.getIntAttribute(L"HD", row.fType);
        row.fCells.reserve(tr.fChildren.size());
        // Key texts are only known to stay put while this row's cells are.
        for (Place& place : fPlaces)
            place.fKeyData = nullptr;
        for (const dtpXMLElement& td : tr.fChildren) {
            if (sameKey(td.fName, kCellTag))
                readCell(td, row.fCells.emplace_back());
        }
        return row;
    }

    // One pass over the tag's attributes, each key found in the table of
    // cell keys (mostly at the place the cell before had it); a key that is
    // not there leaves its field 0 or empty, as a new cell has it.
    void readCell(const dtpXMLElement& td, Cell& cell)
    {
        const size_t count = td.fAttributes.size();
        if (count > fPlaces.size())
            fPlaces.resize(count);
        Place* place = fPlaces.data();
        for (const auto& [key, value] : td.fAttributes) {
            const std::wstring_view name = key;
            size_t k = place->fKey;
            // The cells of a row were read from one text: a key lying where
            // the cell before had its key is that key, without a look.
            if (name.data() != place->fKeyData || name.size() != place->fKeySize) {
                if (k == kCellKeyCount || !sameKey(kCellKeys[k].key, name)) {
                    k = 0;
                    while (k < kCellKeyCount && !sameKey(kCellKeys[k].key, name))
                        ++k;
                    place->fKey = k;
                    place->fValueSize = Place::kNoValue;
                }
                place->fKeyData = name.data();
                place->fKeySize = name.size();
            }
            if (k != kCellKeyCount) {
                const CellKey& known = kCellKeys[k];
                if (known.number)
                    cell.*known.number = readNumber(*place, value);
                else
                    readName(known, value, cell);
            }
            ++place;
        }
        cell.fTyped = true;
    }

    // Spans and the like repeat from cell to cell: a number whose text is
    // the one before at its place is not read again.
    int32_t readNumber(Place& place, std::wstring_view text)
    {
        if (text.size() == place.fValueSize && sameKey(text, {place.fValue, place.fValueSize}))
            return place.fNumber;
        int32_t number = 0;
        if (!(fClassicLocale && dtpXMLElement::plainIntFromText(text, number)))
            number = dtpXMLElement::intFromText(text);
        if (text.size() <= Place::kValueRoom) {
            std::copy(text.begin(), text.end(), place.fValue);
            place.fValueSize = text.size();
            place.fNumber = number;
        } else {
            place.fValueSize = Place::kNoValue;
        }
        return number;
    }

    // A name as the cell before had it is taken from there, which is
    // cheaper than finding its shared text again.
    void readName(const CellKey& known, std::wstring_view text, Cell& cell)
    {
        dtpTableName& last = fLast.*known.last;
        if (!sameKey(last, text))
            last = text;
        fStocks[&known - kCellKeys].assign(cell.*known.name, last);
    }

    // Keys are a few characters: compared in place, without a library call.
    static bool sameKey(std::wstring_view a, std::wstring_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    CellNames fLast;
    // Counts for the names given to cells, a stock for each cell key.
    dtpTableName::Stock fStocks[kCellKeyCount];
    std::vector<Place> fPlaces;
    dtpTable& fTable;
    const size_t fColumnCount;
    const size_t fRowCount;
    // Plain numbers read as the stream would: the locale asked once a text.
    const bool fClassicLocale;
    bool fRowsStarted = false;
};

} // namespace

void dtpTable::fromXML(const std::wstring& text)
{
    dtpXMLElement table;
    TableTextReader reader(*this);
    table.parse(text, reader);
    if (table.fName != L"table")
        return;

    readDimension(table, L"H", L"HU", fHeight);
    readDimension(table, L"W", L"WU", fWidth);
    dtpXMLFieldReader fields(table);
    tableFields(*this, fields);
}

void dtpTable::applyMountResponse(const dtpTable& mounted)
{
    const size_t rowCount = std::min(fRows.size(), mounted.fRows.size());
    for (size_t i = 0; i < rowCount; ++i) {
        std::vector<Cell>& cells = fRows[i].fCells;
        const std::vector<Cell>& mountedCells = mounted.fRows[i].fCells;
        const size_t cellCount = std::min(cells.size(), mountedCells.size());
        for (size_t k = 0; k < cellCount; ++k) {
            Cell& cell = cells[k];
            const Cell& mountedCell = mountedCells[k];
            if (cell.fEntries.empty() || !isContentEntry(cell, cell.fEntries.front(), true)) {
                cell.fContent = mountedCell.fContent;
                continue;
            }
            // Nothing to take over from a mounted cell without an entry.
            if (mountedCell.fEntries.empty())
                continue;
            const dtpMountedItemRecord& source = mountedCell.fEntries.front();
            dtpMountedItemRecord& entry = cell.fEntries.front();
            entry.fKind = source.fKind;
            entry.fStart = source.fStart;
            entry.fEnd = source.fEnd;
            entry.fAttribID = source.fAttribID;
            entry.fObjectRef = source.fObjectRef;
            entry.fAssetRefs = source.fAssetRefs;
            entry.fCAO.clear();
            entry.fCAT.clear();
        }
    }
}

// ---------------------------------------------------------------------------
// Queries

dtpTable::Row& dtpTable::getRow(int32_t index)
{
    const size_t wanted = size_t(std::max(index, 0));
    if (fRows.size() <= wanted)
        fRows.resize(wanted + 1);
    return fRows[wanted];
}

double dtpTable::getRowsHeight(int32_t first, int32_t end, bool* marked) const
{
    if (marked)
        *marked = false;
    if (first < 0 || first >= end)
        return 0.0;
    double sum = 0.0;
    for (size_t i = size_t(first); i < size_t(end) && i < fRows.size(); ++i) {
        const Row& row = fRows[i];
        if (marked && row.fMarked)
            *marked = true;
        if (row.fHeight.fSize == 0.0)
            return 0.0;
        sum += row.fHeight.fSize;
    }
    return sum;
}

double dtpTable::getColumnsWidth(int32_t first, int32_t end, bool* marked) const
{
    if (marked)
        *marked = false;
    if (first < 0 || first >= end)
        return 0.0;
    double sum = 0.0;
    for (size_t i = size_t(first); i < size_t(end) && i < fColumns.size(); ++i) {
        const Column& column = fColumns[i];
        if (marked && column.fMarked)
            *marked = true;
        if (column.fWidth.fSize == 0.0 || column.fWidth.fUnit == 0)
            return 0.0;
        sum += column.fWidth.fSize;
    }
    return sum;
}

bool dtpTable::isColumnMarked(int32_t column) const
{
    return column >= 0 && size_t(column) < fColumns.size() && fColumns[column].fMarked;
}

bool dtpTable::isRowMarked(int32_t row) const
{
    return row >= 0 && size_t(row) < fRows.size() && fRows[row].fMarked;
}

bool dtpTable::isValid() const
{
    return !fMountPlugin.empty() || fValid;
}

bool dtpTable::isWidthRepeatEnabled() const
{
    return fMountPluginData.find(L"widthRepeatEnabled=\"true\"") != std::wstring::npos;
}

bool dtpTable::cellHasContent(const Cell& cell)
{
    return std::any_of(cell.fEntries.begin(), cell.fEntries.end(),
                       [&](const dtpMountedItemRecord& entry) { return isContentEntry(cell, entry, false); });
}

bool dtpTable::cellHasPlaceableContent(const Cell& cell)
{
    return std::any_of(cell.fEntries.begin(), cell.fEntries.end(),
                       [&](const dtpMountedItemRecord& entry) { return isContentEntry(cell, entry, true); });
}

const dtpTable::Cell* dtpTable::cellAt(const CellIndex& index) const
{
    if (index.isNone() || size_t(index.fRow) >= fRows.size())
        return nullptr;
    const std::vector<Cell>& cells = fRows[index.fRow].fCells;
    return size_t(index.fCell) < cells.size() ? &cells[index.fCell] : nullptr;
}

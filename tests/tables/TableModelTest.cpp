/*
 * Checks the table model without a server: writing it as XML and reading it back, deciding what a
 * cell contains, adding up sizes, the index from columns to cells, and taking over a mount
 * response. The text does not carry the whole model, and reading appends to the table it is called
 * on, so several tests fix what is lost, replaced or kept. Most tables come from tableFrom, whose
 * description separates rows by bars and whose cells hold their row and cell number, such as
 * "0.1", as content. fullTable and entry build the richer inputs.
 */
#include "TableTestSupport.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMountedItemRecord.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Fills the fields the XML carries and also some it does not, such as column marks, type IDs and
// the plug-in data, so that the round trip can show which get lost. The cells are all alike, while
// the two rows differ in height (6 and 7), no-grow flag, keep-with-next and type.
dtpTable fullTable()
{
    dtpTable table;
    // The braces give the unit, the size and the no-grow flag, in that order.
    table.fHeight = {2, 12.5, true};
    table.fWidth = {2, 100, false};
    table.fMountPlugin = L"pager";
    table.fMountPluginData = L"widthRepeatEnabled=\"true\"";
    table.fStrokeDrawingOrder = 3;
    table.fIncludeRulesInWidth = true;
    table.fColumns.push_back({{2, 40.25, true}, true, L"ct1", 0});
    table.fColumns.push_back({{3, 59.75, false}, false, L"ct2", 0});
    for (int r = 0; r < 2; ++r) {
        dtpTable::Row row;
        row.fHeight = {2, 6.0 + r, r == 0};
        row.fKeepWithNext = r == 0;
        row.fType = r == 0 ? 1 : 99;
        row.fRowTypeID = L"rt";
        for (int k = 0; k < 2; ++k) {
            dtpTable::Cell cell;
            cell.fRowSpan = 1;
            cell.fColSpan = 1;
            cell.fTextStyle = L"Body \u00e9";
            cell.fBackgroundColor = L"Red";
            cell.fRuleAbove = L"a";
            cell.fRuleBelow = L"b";
            cell.fRuleLeft = L"l";
            cell.fRuleRight = L"r";
            cell.fVJust = -1;
            cell.fProcessingFlags = L"pf";
            cell.fRotation = 90;
            cell.fImageScale = 50;
            cell.fStoryDirection = 2;
            cell.fContent = L"<ParaStyle:Body>A & B \"quoted\" <b>bold</b> \u20ac";
            row.fCells.push_back(cell);
        }
        table.fRows.push_back(row);
    }
    return table;
}

TEST_F(TableTest, XmlTextOfASmallTable)
{
    dtpTable table;
    table.fColumns.push_back({{1, 50, true}, false, L"", 0});
    dtpTable::Row row;
    row.fHeight = {1, 5, false};
    dtpTable::Cell cell;
    cell.fVJust = -1;
    cell.fContent = L"a<b & c>";
    row.fCells.push_back(cell);
    table.fRows.push_back(row);

    // Fields with nothing to say leave no attribute, so the cell shows only VJ. SO="1" is there
    // because a new table starts with a drawing order of 1. The column's no-grow flag is set but
    // has no place in the text.
    EXPECT_EQ(table.toXML(), L"<table SO=\"1\" >\n"
                             L"\t<col W=\"50\" WU=\"1\" />\n"
                             L"\t<tr H=\"5\" HU=\"1\" >\n"
                             L"\t\t<td VJ=\"-1\" >a&lt;b &amp; c&gt;</td>\n"
                             L"\t</tr>\n"
                             L"</table>\n");

    // A table lacking columns, rows or both writes no text at all, not an empty table element.
    EXPECT_EQ(dtpTable().toXML(), L"");
    dtpTable rowsOnly = table;
    rowsOnly.fColumns.clear();
    EXPECT_EQ(rowsOnly.toXML(), L"");
    dtpTable columnsOnly = table;
    columnsOnly.fRows.clear();
    EXPECT_EQ(columnsOnly.toXML(), L"");
}

TEST_F(TableTest, XmlRoundTripKeepsWhatTheTextCarries)
{
    const dtpTable source = fullTable();
    const std::wstring xml = source.toXML();

    dtpTable read;
    read.fromXML(xml);
    EXPECT_EQ(read.fHeight.fSize, 12.5);
    EXPECT_EQ(read.fHeight.fUnit, 2);
    // The source has this flag set, but the text does not carry it for the table. The same goes
    // for the plug-in data, the column flags and marks, and the type IDs checked below, which come
    // back at their defaults.
    EXPECT_FALSE(read.fHeight.fNoGrow);
    EXPECT_EQ(read.fWidth.fSize, 100);
    EXPECT_EQ(read.fMountPlugin, L"pager");
    EXPECT_TRUE(read.fMountPluginData.empty());
    EXPECT_EQ(read.fStrokeDrawingOrder, 3);
    EXPECT_TRUE(read.fIncludeRulesInWidth);
    ASSERT_EQ(read.fColumns.size(), 2u);
    EXPECT_EQ(read.fColumns[0].fWidth.fSize, 40.25);
    EXPECT_EQ(read.fColumns[1].fWidth.fUnit, 3);
    EXPECT_FALSE(read.fColumns[0].fWidth.fNoGrow);
    EXPECT_FALSE(read.fColumns[0].fMarked);
    EXPECT_TRUE(read.fColumns[0].fColumnTypeID.empty());
    ASSERT_EQ(read.fRows.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        const dtpTable::Row& row = read.fRows[r];
        const dtpTable::Row& expected = source.fRows[r];
        EXPECT_EQ(row.fHeight.fSize, expected.fHeight.fSize);
        EXPECT_EQ(row.fHeight.fNoGrow, expected.fHeight.fNoGrow);
        EXPECT_EQ(row.fKeepWithNext, expected.fKeepWithNext);
        EXPECT_EQ(row.fType, expected.fType);
        EXPECT_TRUE(row.fRowTypeID.empty());
        ASSERT_EQ(row.fCells.size(), 2u);
        for (const dtpTable::Cell& cell : row.fCells) {
            // The first cell can stand for both because fullTable fills every cell alike.
            const dtpTable::Cell& want = expected.fCells[0];
            EXPECT_EQ(cell.fRowSpan, want.fRowSpan);
            EXPECT_EQ(cell.fColSpan, want.fColSpan);
            EXPECT_EQ(cell.fTextStyle, want.fTextStyle);
            EXPECT_EQ(cell.fBackgroundColor, want.fBackgroundColor);
            // Joining the four different letters in a fixed order also catches two rules that were
            // swapped.
            EXPECT_EQ(cell.fRuleAbove + cell.fRuleBelow + cell.fRuleLeft + cell.fRuleRight, L"ablr");
            EXPECT_EQ(cell.fVJust, -1);
            EXPECT_EQ(cell.fProcessingFlags, L"pf");
            EXPECT_EQ(cell.fRotation, 90);
            EXPECT_EQ(cell.fImageScale, 50);
            EXPECT_EQ(cell.fStoryDirection, 2);
            // Reading marks each cell as typed and does not take over its text, although the
            // source text had content in every cell.
            EXPECT_TRUE(cell.fTyped);
            EXPECT_TRUE(cell.fContent.empty());
        }
    }
    // What was read writes the same text again, apart from the content.
    dtpTable withoutContent = source;
    for (dtpTable::Row& row : withoutContent.fRows)
        for (dtpTable::Cell& cell : row.fCells)
            cell.fContent.clear();
    // The fields lost in reading are never written either, so clearing the source's content is
    // enough to make the two texts equal.
    EXPECT_EQ(read.toXML(), withoutContent.toXML());
}

// Cells that differ from the one before in which keys they carry, where the
// keys stand and what they say, within a row and from row to row: every
// cell reads as its element says, key by key.
TEST_F(TableTest, XmlReadTakesEachCellAsItsElementSays)
{
    const wchar_t* const numberKeys[] = {L"rowspan", L"colspan", L"VJ", L"RO", L"IS", L"SD"};
    const wchar_t* const nameKeys[] = {L"TS", L"BG", L"RA", L"RB", L"RL", L"RR", L"PF"};
    const wchar_t* const otherKeys[] = {L"XX", L"a", L"zz9"};
    const wchar_t* const numbers[] = {L"1", L"2", L"-3", L"0", L"12", L"123456789", L"-2147483648", L"007"};
    const wchar_t* const names[] = {L"Body", L"Head", L"a", L"thin", L"&amp;x", L"Body Text"};

    // A fixed seed gives the same text on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition, and the shift takes the upper bits because the low
    // bits of such a generator repeat after short periods.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::wstring xml = L"<table><col W=\"1\" WU=\"1\" />";
    for (int r = 0; r < 40; ++r) {
        xml += L"<tr>";
        // A count of 0 is possible and gives a row without cells.
        const uint32_t cells = next(8);
        for (uint32_t c = 0; c < cells; ++c) {
            // About one time in nine a foreign element stands before the cell; it must not become
            // a cell or pass its TS on to the next one.
            if (next(9) == 0)
                xml += L"<x TS=\"no\" />";
            xml += L"<td";
            // Rows mostly repeat one shape, as written tables do; others vary.
            const bool plain = r % 3 == 0;
            // In plain rows the test on the key's letters keeps only rowspan and colspan, with the
            // value 1 or 2 in turn, and further down only TS. Other rows take each key with an
            // even chance and any of the values, down to the smallest 32-bit number.
            for (const wchar_t* key : numberKeys) {
                if (plain ? key[0] == L'r' || key[0] == L'c' : next(2) == 0)
                    xml += std::wstring(L" ") + key + L"=\"" + numbers[plain ? c % 2 : next(8)] + L"\"";
            }
            for (const wchar_t* key : nameKeys) {
                if (plain ? key[1] == L'S' : next(2) == 0)
                    xml += std::wstring(L" ") + key + L"=\"" + names[plain ? 0 : next(6)] + L"\"";
            }
            if (next(4) == 0)
                xml += std::wstring(L" ") + otherKeys[next(3)] + L"=\"5\"";
            xml += next(2) ? L" />" : L">text</td>";
        }
        xml += L"</tr>";
    }
    xml += L"</table>";

    // The general element tree is the yardstick: the same text goes through both readers, and the
    // table must agree with what the tree says of each element.
    dtpXMLElement tree;
    tree.parse(xml);
    dtpTable read;
    read.fromXML(xml);
    // The tree's first child is the col element, so it has one child more than the table has rows,
    // and row r is child r + 1.
    ASSERT_EQ(read.fRows.size(), tree.fChildren.size() - 1);
    for (size_t r = 0; r < read.fRows.size(); ++r) {
        std::vector<const dtpXMLElement*> tds;
        for (const dtpXMLElement& child : tree.fChildren[r + 1].fChildren) {
            if (child.fName == L"td")
                tds.push_back(&child);
        }
        const std::vector<dtpTable::Cell>& cells = read.fRows[r].fCells;
        ASSERT_EQ(cells.size(), tds.size()) << r;
        for (size_t c = 0; c < cells.size(); ++c) {
            const dtpTable::Cell& cell = cells[c];
            // The order must match numberKeys, as the two arrays are compared by index. A key the
            // element lacks leaves want at 0, so a value carried over from the cell before would
            // show.
            const int32_t got[] = {cell.fRowSpan, cell.fColSpan, cell.fVJust,
                                   cell.fRotation, cell.fImageScale, cell.fStoryDirection};
            for (size_t k = 0; k < std::size(numberKeys); ++k) {
                int32_t want = 0;
                tds[c]->getIntAttribute(numberKeys[k], want);
                EXPECT_EQ(got[k], want) << "row " << r << " cell " << c << " key " << numberKeys[k];
            }
            // This order has to follow nameKeys in the same way: TS, BG, then the rules above,
            // below, left and right, then PF.
            const dtpTableName* gotNames[] = {&cell.fTextStyle, &cell.fBackgroundColor, &cell.fRuleAbove,
                                              &cell.fRuleBelow, &cell.fRuleLeft,        &cell.fRuleRight,
                                              &cell.fProcessingFlags};
            for (size_t k = 0; k < std::size(nameKeys); ++k) {
                std::wstring want;
                tds[c]->getAttribute(nameKeys[k], want);
                EXPECT_EQ(gotNames[k]->str(), want) << "row " << r << " cell " << c << " key " << nameKeys[k];
            }
            EXPECT_TRUE(cell.fTyped);
            EXPECT_TRUE(cell.fContent.empty());
        }
    }
}

TEST_F(TableTest, XmlWithTaggedContentIsWellFormed)
{
    // The process ID in the name keeps test programs running at the same time from writing to one
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillon-table-" + std::to_string(getpid()) + ".xml");
    {
        const std::wstring xml = fullTable().toXML();
        // The stream lives in an inner block so that it is flushed and closed before xmllint opens
        // the file.
        std::ofstream out(file, std::ios::binary);
        for (wchar_t c : xml) {
            // The table text is ASCII apart from two characters written as UTF-8.
            if (c == L'\u00e9')
                out << "\xc3\xa9";
            else if (c == L'\u20ac')
                out << "\xe2\x82\xac";
            else
                out << char(c);
        }
    }
    // The test needs xmllint on the search path: if it is absent the shell's exit status is not 0
    // and the check fails, just as for malformed text.
    const std::string command = "xmllint --noout '" + file.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}

TEST_F(TableTest, XmlReadingAppendsAndIgnoresLateColumns)
{
    dtpTable table = tableFrom(1, "1x1");
    table.fValid = true;
    table.fTableType = dtpAttribID(L"7");
    table.fWidth.fNoGrow = true;
    table.fStrokeDrawingOrder = 5;
    // The table starts with one column and one row. The col before the first tr is added, which
    // makes two columns; the one after it is ignored. Two tr elements make three rows, and the x
    // and other elements are skipped.
    table.fromXML(L"<table W=\"3\" >\n<col W=\"1\" WU=\"1\" />\n<tr HG=\"2\" KN=\"1\" ><td /><x /><td rowspan=\"2\" "
                  L"/></tr>\n<col W=\"9\" />\n<tr />\n<other />\n</table>\n");
    EXPECT_EQ(table.fColumns.size(), 2u);
    ASSERT_EQ(table.fRows.size(), 3u);
    EXPECT_EQ(table.fRows[0].fCells[0].fContent, L"0.0");
    EXPECT_TRUE(table.fRows[1].fHeight.fNoGrow);
    EXPECT_TRUE(table.fRows[1].fKeepWithNext);
    ASSERT_EQ(table.fRows[1].fCells.size(), 2u);
    EXPECT_EQ(table.fRows[1].fCells[1].fRowSpan, 2);
    EXPECT_TRUE(table.fRows[2].fCells.empty());
    // Table attributes are replaced (a missing one reads as 0); the rest stays.
    EXPECT_EQ(table.fStrokeDrawingOrder, 0);
    EXPECT_EQ(table.fWidth.fSize, 3);
    EXPECT_TRUE(table.fWidth.fNoGrow);
    EXPECT_TRUE(table.fValid);
    EXPECT_EQ(table.fTableType.compareAttribID(dtpAttribID(L"7")), 0);

    // Rows are taken while the text is read; a text that turns out to need
    // the general reader (here for what follows the table) is read again,
    // and the rows taken the first time are not kept twice.
    dtpTable again = tableFrom(1, "1x1");
    // The "<>" after the table forces the second reading. One row of its own plus two read makes
    // 3; keeping the rows of both readings would make 5.
    again.fromXML(L"<table><col W=\"1\" WU=\"1\" /><tr><td TS=\"a\" /></tr><tr><td /></tr></table>\n<>");
    EXPECT_EQ(again.fColumns.size(), 2u);
    ASSERT_EQ(again.fRows.size(), 3u);
    ASSERT_EQ(again.fRows[1].fCells.size(), 1u);
    EXPECT_EQ(again.fRows[1].fCells[0].fTextStyle, L"a");
    dtpTable other = tableFrom(1, "1x1");
    other.fromXML(L"<table><tr><td /></tr></table><table><tr /></table>");
    EXPECT_EQ(other.fRows.size(), 1u) << "two top elements read as one named tabletable";

    // Text without a table element on top changes nothing. The drawing order of 1 shows this too,
    // since a table element without SO would have set it to 0.
    for (const wchar_t* text : {L"<tabel />", L"not xml", L""}) {
        dtpTable unchanged = tableFrom(2, "1x1 1x1");
        unchanged.fromXML(text);
        EXPECT_EQ(unchanged.fRows.size(), 1u) << text;
        EXPECT_EQ(unchanged.fStrokeDrawingOrder, 1) << text;
    }
}

TEST_F(TableTest, AttributesWithNothingToSayAreLeftOut)
{
    // Spans of 0 and the drawing order set to 0 are what make these attributes drop out; the
    // default order of 1 would be written.
    dtpTable table = tableFrom(1, "0x0");
    table.fStrokeDrawingOrder = 0;
    const std::wstring xml = table.toXML();
    for (const wchar_t* key : {L"HG=", L"KN=", L"HD=", L"rowspan=", L"colspan=", L"VJ=", L"SO=", L"RW="})
        EXPECT_EQ(xml.find(key), std::wstring::npos) << key;
}

// Makes an entry of the given kind with assets named asset0, asset1 and so on; the content test
// looks for "asset0" in the XML.
dtpMountedItemRecord entry(int32_t kind, int assets)
{
    dtpMountedItemRecord record;
    record.fKind = kind;
    for (int i = 0; i < assets; ++i) {
        dtpAssetDetail asset;
        asset.fName = L"asset" + std::to_wstring(i);
        record.fAssetRefs.push_back(asset);
    }
    return record;
}

// The first three fields set up the cell and its single entry, the last three are the expected
// answers.
struct ContentCase {
    bool fTyped;
    int32_t fKind;
    int fAssets;
    bool fContent;
    bool fPlaceable;
    bool fWritesContent;
};

TEST_F(TableTest, CellContentByEntryKind)
{
    // The kind alone does not decide: kind 4 with one asset counts as content in an untyped cell
    // but not in a typed one, and kind 1 in a typed cell becomes placeable only once it has an
    // asset. In all eight cases the cell's text is written exactly when nothing is placeable.
    const ContentCase cases[] = {
        {true, 2, 0, true, true, false},   {true, 3, 1, true, true, false},  {true, 1, 0, false, false, true},
        {true, 1, 1, false, true, false},  {true, 5, 2, false, true, false}, {true, 4, 1, false, false, true},
        {false, 4, 1, true, true, false},  {false, 2, 0, false, false, true},
    };
    for (const ContentCase& c : cases) {
        dtpTable table = tableFrom(1, "1x1");
        dtpTable::Cell& cell = table.fRows[0].fCells[0];
        cell.fTyped = c.fTyped;
        cell.fContent = L"TEXT";
        cell.fEntries.push_back(entry(c.fKind, c.fAssets));
        SCOPED_TRACE(testing::Message() << "typed " << c.fTyped << " kind " << c.fKind << " assets " << c.fAssets);
        EXPECT_EQ(dtpTable::cellHasContent(cell), c.fContent);
        EXPECT_EQ(dtpTable::cellHasPlaceableContent(cell), c.fPlaceable);
        const std::wstring xml = table.toXML();
        EXPECT_EQ(xml.find(L"TEXT") != std::wstring::npos, c.fWritesContent);
        // Text and assets exclude each other in the output: the typed cell of kind 4 has an asset,
        // but its text is written and the asset is not.
        EXPECT_EQ(xml.find(L"asset0") != std::wstring::npos, c.fAssets > 0 && !c.fWritesContent);
    }
}

TEST_F(TableTest, SumsStopAtTheTableAndAtItemsWithoutSize)
{
    dtpTable table = tableFrom(3, "1x1|1x1|1x1");
    table.fColumns[0].fWidth.fSize = 10;
    table.fColumns[1].fWidth.fSize = 20;
    table.fColumns[2].fWidth.fSize = 30;
    for (size_t r = 0; r < 3; ++r)
        table.fRows[r].fHeight.fSize = double(r + 1);
    table.fRows[2].fMarked = true;

    // Starts as true so that the false after the first sum proves the call sets it even when no
    // column is marked.
    bool marked = true;
    EXPECT_EQ(table.getColumnsWidth(0, 3, &marked), 60);
    EXPECT_FALSE(marked);
    EXPECT_EQ(table.getColumnsWidth(2, 2, &marked), 0);
    EXPECT_EQ(table.getColumnsWidth(-1, 2), 0);
    // A range past the last row adds up what is there: rows 1 and 2 give 2 + 3 = 5, and the mark
    // on row 2 is reported.
    EXPECT_EQ(table.getRowsHeight(1, 10, &marked), 5);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(table.isRowMarked(2));
    EXPECT_FALSE(table.isRowMarked(3));
    EXPECT_FALSE(table.isColumnMarked(-1));

    dtpTable noUnit = table;
    noUnit.fColumns[1].fWidth.fUnit = 0;
    // One column without a unit turns the whole sum into 0, not just its own share, and a column
    // of size 0 does the same below.
    EXPECT_EQ(noUnit.getColumnsWidth(0, 3), 0);
    dtpTable noSize = table;
    noSize.fColumns[1].fWidth.fSize = 0;
    EXPECT_EQ(noSize.getColumnsWidth(0, 3), 0);
    noSize.fRows[0].fHeight.fUnit = 0;  // rows do not look at the unit
    // Row 0 has lost its unit but still counts: 1 + 2 = 3.
    EXPECT_EQ(noSize.getRowsHeight(0, 2), 3);
}

TEST_F(TableTest, RowsOnDemandAndCutCopies)
{
    dtpTable table = tableFrom(3, "1x1 1x1 1x1|1x1 1x1 1x1");
    // Asking for row 5 of a two-row table adds four empty rows. The reference points into fRows,
    // so growing the table again could leave it dangling; getRow(1) below adds nothing.
    dtpTable::Row& row = table.getRow(5);
    EXPECT_EQ(table.fRows.size(), 6u);
    EXPECT_EQ(&row, &table.fRows[5]);
    EXPECT_TRUE(row.fCells.empty());
    EXPECT_EQ(row.fType, 0);
    EXPECT_EQ(&table.getRow(1), &table.fRows[1]);

    // The cut keeps one row and two columns, but the kept row still has all three of its cells.
    const dtpTable cut(table, 1, 2);
    EXPECT_EQ(cut.fRows.size(), 1u);
    EXPECT_EQ(cut.fColumns.size(), 2u);
    EXPECT_EQ(cut.fRows[0].fCells.size(), 3u);
}

TEST_F(TableTest, ValidityAndWidthRepeat)
{
    dtpTable table;
    EXPECT_FALSE(table.isValid());
    table.fValid = true;
    EXPECT_TRUE(table.isValid());
    // Either the flag or a mount plug-in name makes a table valid, so the name is enough after the
    // flag is cleared.
    table.fValid = false;
    table.fMountPlugin = L"pager";
    EXPECT_TRUE(table.isValid());
    // The setting is found only in its exact form, with lower-case true and the quotes; other
    // attributes may stand before it.
    for (const auto& [data, enabled] : std::initializer_list<std::pair<const wchar_t*, bool>>{
             {L"a=\"1\" widthRepeatEnabled=\"true\"", true},
             {L"widthRepeatEnabled=\"TRUE\"", false},
             {L"widthRepeatEnabled=true", false}}) {
        table.fMountPluginData = data;
        EXPECT_EQ(table.isWidthRepeatEnabled(), enabled) << data;
    }
}

TEST_F(TableTest, ColumnCellsSurviveCopiesAndGrowth)
{
    dtpTable table = tableFrom(3, "2x2 1x1|1x1|1x1 1x1 1x1");
    table.mergeEmpties();
    const std::string index = columnCellsOf(table);
    // The first cell spans two columns and two rows, so it fills columns 0 and 1 in rows 0 and 1.
    // That pushes the only cell of row 1, 1.0, to column 2.
    EXPECT_EQ(index, "0.0 0.0 0.1|0.0 0.0 1.0|2.0 2.1 2.2");

    dtpTable copy(table);
    dtpTable assigned;
    assigned = table;
    // Growth moves the rows and cells elsewhere; the index must follow.
    for (int i = 0; i < 64; ++i) {
        copy.fRows.push_back(copy.fRows[2]);
        copy.fRows[0].fCells.reserve(copy.fRows[0].fCells.capacity() + 8);
    }
    // Emptying the source shows whether a copy's index still leads into the source's cells instead
    // of its own.
    table.fRows.clear();
    // Only the beginning is compared because the copy now has 64 more rows.
    EXPECT_EQ(columnCellsOf(copy).substr(0, index.size()), index);
    EXPECT_EQ(columnCellsOf(assigned), index);
    // The entry for row 1, column 0 must lead to the spanning cell in row 0 of the copy itself.
    EXPECT_EQ(copy.cellAt(copy.fRows[1].fColumnCells[0]), &copy.fRows[0].fCells[0]);

    dtpTable unindexed;
    // With false the rows are copied without their index, so each position reads as "-".
    unindexed.copyFrom(assigned, false);
    EXPECT_EQ(columnCellsOf(unindexed), "- - -|- - -|- - -");
    EXPECT_EQ(unindexed.fRuleAllowance, 0.0);
}

TEST_F(TableTest, MountResponseMovesContentCellByCell)
{
    dtpTable own = tableFrom(2, "1x1 1x1 1x1|1x1");
    own.fRows[0].fCells[1].fTyped = true;
    own.fRows[0].fCells[1].fEntries = {entry(2, 0), entry(9, 0)};
    // This field and fCAT of the placed entry below are set so that the test can see both come out
    // empty: the merged entry keeps neither its own value nor the response's.
    own.fRows[0].fCells[1].fEntries[0].fCAO = L"composite";
    own.fRows[0].fCells[2].fTyped = true;
    own.fRows[0].fCells[2].fEntries = {entry(2, 0)};

    dtpTable mounted = tableFrom(2, "1x1 1x1|1x1 1x1");
    for (dtpTable::Row& row : mounted.fRows)
        for (dtpTable::Cell& cell : row.fCells)
            cell.fContent = L"m" + cell.fContent;
    dtpMountedItemRecord placed = entry(3, 2);
    placed.fStart = 4;
    placed.fCAT = L"type";
    mounted.fRows[0].fCells[1].fEntries = {placed};

    own.applyMountResponse(mounted);
    EXPECT_EQ(own.fRows[0].fCells[0].fContent, L"m0.0");
    const dtpTable::Cell& cell = own.fRows[0].fCells[1];
    // This cell keeps its own text although its partner says "m0.1"; what it takes over is the
    // entry. Entries pair up by position, so the first gets kind 3, start 4 and two assets, and
    // the second, without a partner, stays at kind 9.
    EXPECT_EQ(cell.fContent, L"0.1");
    ASSERT_EQ(cell.fEntries.size(), 2u);
    EXPECT_EQ(cell.fEntries[0].fKind, 3);
    EXPECT_EQ(cell.fEntries[0].fStart, 4);
    EXPECT_EQ(cell.fEntries[0].fAssetRefs.size(), 2u);
    EXPECT_TRUE(cell.fEntries[0].fCAO.empty());
    EXPECT_TRUE(cell.fEntries[0].fCAT.empty());
    EXPECT_EQ(cell.fEntries[1].fKind, 9);
    // The third cell has no partner; the second row's cell takes the text.
    EXPECT_EQ(own.fRows[0].fCells[2].fContent, L"0.2");
    EXPECT_EQ(own.fRows[1].fCells[0].fContent, L"m1.0");
}

} // namespace

/*
 * Checks how a table is written as XML for a mount script and how the script's edited answer is
 * applied. The full table stays in fTable, the two filter lists hold an entry for each of its rows
 * and columns, and fFilteredTable is the reduced copy. Control runs from setFromRequest, which
 * links a response and sets it to Error, through toXML to fromXML, which accepts an answer only
 * when useScriptMountPlugin is 1 and then updates cells, filters and the linked response. The
 * helpers build tables with predictable names and play the script by editing the parsed text.
 */
#include "logic/place/dtpMountedTable.h"

#include "logic/core/dtpXMLElement.h"
#include "tests/place/PlaceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// rows x columns, cell texts "r<row>c<column>", one covering entry per column.
dtpTable makeTable(int rows, int columns) {
    dtpTable table;
    table.fTableType = dtpAttribID(L"Specs");
    table.fMountPlugin = L"paginate";
    for (int c = 0; c < columns; ++c) {
        dtpTable::Column column;
        column.fColumnTypeID = L"col" + std::to_wstring(c);
        table.fColumns.push_back(column);
    }
    for (int r = 0; r < rows; ++r) {
        dtpTable::Row row;
        row.fRowTypeID = L"row" + std::to_wstring(r);
        for (int c = 0; c < columns; ++c) {
            dtpTable::Cell cell;
            cell.fContent = L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c);
            row.fCells.push_back(cell);
            // The pair names the row and cell that cover this position, here the cell's own place.
            // Under a row span it would point to the row where the span starts.
            row.fColumnCells.push_back({r, c});
        }
        table.fRows.push_back(row);
    }
    return table;
}

// Reduces filter entries to their index, which is the position in the filtered table, or
// kFilteredIndex for a row or column that was taken out.
std::vector<uint64_t> indices(const std::vector<dtpMountedTable::FilterEntry>& entries) {
    std::vector<uint64_t> out;
    for (const auto& entry : entries)
        out.push_back(entry.fIndex);
    return out;
}

dtpXMLElement parsed(const std::wstring& text) {
    dtpXMLElement element;
    element.parse(text);
    return element;
}

// The written text with the script's switch turned on and its changes made.
std::wstring scriptAnswer(const dtpMountedTable& table, const std::function<void(dtpXMLElement&)>& edit) {
    dtpXMLElement root = parsed(table.toXML());
    root.setAttribute(L"useScriptMountPlugin", L"1");
    // The edit sees columns first and rows after them, so with three columns row 1 is child 4. It
    // runs after the switch is set and can still change it.
    edit(root);
    return root.toString(dtpXMLElement::kWholeTree);
}

TEST(MountedTable, WritesOneElementPerColumnAndRow) {
    const dtpMountedTable mounted(makeTable(3, 2));
    EXPECT_EQ(indices(mounted.fRowFilter), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(indices(mounted.fColumnFilter), (std::vector<uint64_t>{0, 1}));

    const std::wstring text = mounted.toXML();
    // Only the start of the text is compared, which pins the attribute order and the space before
    // each closing bracket. The child count below covers the rest: two columns and three rows make
    // five.
    EXPECT_EQ(text.rfind(L"<FilteredTable mountPlugin=\"paginate\" tableType=\"Specs\" >"
                         L"<FilteredColumn columnTypeID=\"col0\" /><FilteredColumn columnTypeID=\"col1\" />"
                         L"<FilteredRow rowTypeID=\"row0\" ><Cell content=\"r0c0\" /><Cell content=\"r0c1\" /></FilteredRow>",
                         0),
              0u)
        << std::string(text.begin(), text.end());
    const dtpXMLElement root = parsed(text);
    ASSERT_EQ(root.fChildren.size(), 5u);
    // Marks and part numbers are optional attributes, and a table with no filter and no request
    // has none of them.
    for (const auto& child : root.fChildren) {
        EXPECT_FALSE(child.hasAttribute(L"isFiltered"));
        EXPECT_FALSE(child.hasAttribute(L"partColumnNumber"));
        EXPECT_FALSE(child.hasAttribute(L"partRowNumber"));
    }
    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(text, complaint)) << complaint;
}

TEST(MountedTable, RequestValuesNumberTheParts) {
    dtpMountedTable mounted(makeTable(3, 2));
    dtpTableMount::Request request;
    request.fColWidths = {10, 20};
    request.fRowHeights = {5, 5, 5};
    request.fFrameWidth = 30;
    request.fFrameHeight = 40;
    request.fPageColumnHeight = 50;
    request.fState = L"s1";
    request.fMountedOnLeftPage = true;
    dtpTableMount::Response response;
    // A new response starts as Done, so the Error checked below can only come from setFromRequest.
    EXPECT_EQ(response.fPaginationReply, dtpTableMount::Done);
    // The response stays linked after the call, and a later fromXML writes its answer into this
    // same object. It must therefore live as long as the mounted table may still receive an
    // answer.
    mounted.setFromRequest(request, response);
    EXPECT_EQ(response.fPaginationReply, dtpTableMount::Error) << "until a script answers";
    EXPECT_EQ(mounted.fRequest.fState, L"s1");
    EXPECT_EQ(mounted.fRequest.fFrameHeight, 40);
    EXPECT_TRUE(mounted.fRequest.fMountedOnLeftPage);
    EXPECT_FALSE(mounted.fRequest.fNextMountIsLeftPage);

    const dtpXMLElement root = parsed(mounted.toXML());
    // Once a request is set, parts are numbered. The first column and the first row carry no
    // number, the next ones count from 1, and rows start again after the columns, at child 2.
    EXPECT_FALSE(root.fChildren[0].hasAttribute(L"partColumnNumber"));
    EXPECT_EQ(root.fChildren[1].getAttributeRef(L"partColumnNumber"), L"1");
    EXPECT_FALSE(root.fChildren[2].hasAttribute(L"partRowNumber"));
    EXPECT_EQ(root.fChildren[3].getAttributeRef(L"partRowNumber"), L"1");
    EXPECT_EQ(root.fChildren[4].getAttributeRef(L"partRowNumber"), L"2");
}

TEST(MountedTable, ScriptFiltersRowsAndColumns) {
    dtpMountedTable mounted(makeTable(4, 3));
    // Three columns take children 0 to 2 and four rows take children 3 to 6, which is where the
    // indices in the edit come from.
    mounted.fromXML(scriptAnswer(mounted, [](dtpXMLElement& root) {
        root.fChildren[0].setAttribute(L"isFiltered", L"1");  // column 0
        root.fChildren[2].setAttribute(L"isFiltered", L"1");  // column 2
        root.fChildren[4].setAttribute(L"isFiltered", L"1");  // row 1
        root.fChildren[5].setAttribute(L"isFiltered", L"1");  // row 2
        root.fChildren[6].fChildren[1].setAttribute(L"content", L"changed");  // row 3, second cell
    }));

    EXPECT_EQ(mounted.fTable.fUseScriptMountPlugin, 1);
    // Kept entries are renumbered without gaps: row 3 is the second row to survive and gets index
    // 1.
    EXPECT_EQ(indices(mounted.fRowFilter),
              (std::vector<uint64_t>{0, dtpMountedTable::kFilteredIndex, dtpMountedTable::kFilteredIndex, 1}));
    EXPECT_EQ(indices(mounted.fColumnFilter),
              (std::vector<uint64_t>{dtpMountedTable::kFilteredIndex, 0, dtpMountedTable::kFilteredIndex}));

    const dtpTable& filtered = mounted.fFilteredTable;
    ASSERT_EQ(filtered.fRows.size(), 2u);
    EXPECT_EQ(filtered.fRows[0].fRowTypeID, L"row0");
    EXPECT_EQ(filtered.fRows[1].fRowTypeID, L"row3");
    ASSERT_EQ(filtered.fColumns.size(), 1u);
    EXPECT_EQ(filtered.fColumns[0].fColumnTypeID, L"col1");
    // Rows keep all their cells and lose only the covering entries of filtered columns, so fCell
    // stays 1 although a single column is left. fRow is renumbered: the entry {3, 1} of row 3
    // becomes {1, 1}.
    for (size_t r = 0; r < filtered.fRows.size(); ++r) {
        const auto& cells = filtered.fRows[r].fColumnCells;
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].fCell, 1) << "the entry of column 1 stays";
        EXPECT_EQ(cells[0].fRow, static_cast<int32_t>(r)) << "covering cells follow their rows";
    }
    // The new cell text goes into the full table and also reaches the filtered copy, where row 3
    // is now row 1.
    EXPECT_EQ(mounted.fTable.fRows[3].fCells[1].fContent, L"changed");
    EXPECT_EQ(filtered.fRows[1].fCells[1].fContent, L"changed");
    EXPECT_EQ(mounted.fTable.fRows.size(), 4u) << "the full table keeps everything";

    // Written again, the filter marks show.
    const dtpXMLElement root = parsed(mounted.toXML());
    // Child 0 is still column 0, because the text lists filtered columns as well and only marks
    // them.
    EXPECT_EQ(root.fChildren[0].getAttributeRef(L"isFiltered"), L"1");
    EXPECT_FALSE(root.fChildren[1].hasAttribute(L"isFiltered"));
}

TEST(MountedTable, ScriptTextIsIgnoredWithoutTheSwitch) {
    dtpMountedTable mounted(makeTable(2, 2));
    dtpTableMount::Response response;
    // Linking a response makes the action observable: if any of the answers below were accepted,
    // its action 5 would turn Error into Done.
    mounted.setFromRequest(dtpTableMount::Request(), response);
    // Just the exact text "1" turns the script on; "true" and "2" count as off. All rounds share
    // one table, so a wrongly accepted answer would also show in the rounds after it.
    for (const wchar_t* value : {L"", L"0", L"true", L"2"}) {
        dtpXMLElement root = parsed(mounted.toXML());
        root.setAttribute(L"useScriptMountPlugin", value);
        root.setAttribute(L"action", L"5");
        root.fChildren[2].setAttribute(L"isFiltered", L"1");
        mounted.fromXML(root.toString(dtpXMLElement::kWholeTree));
        EXPECT_EQ(mounted.fFilteredTable.fRows.size(), 2u) << value;
        EXPECT_EQ(response.fPaginationReply, dtpTableMount::Error) << value;
    }
    // Text that cannot be parsed is dropped quietly and leaves the filtered table as it was.
    mounted.fromXML(L"not xml");
    EXPECT_EQ(mounted.fFilteredTable.fRows.size(), 2u);
}

TEST(MountedTable, ScriptActionAnswersTheLinkedResponse) {
    struct Case {
        const wchar_t* action;
        int32_t reply;
    };
    // Numbers such as 7 and -1 and texts that are not wholly a number, such as "2x", end at Error,
    // which is also the value setFromRequest puts there.
    const Case cases[] = {
        {L"5", dtpTableMount::Done},       {L"0", dtpTableMount::Restart},
        {L"3", dtpTableMount::ContinueWithThis},
        {L"7", dtpTableMount::Error},      {L"-1", dtpTableMount::Error},
        {L"x", dtpTableMount::Error},      {L"2x", dtpTableMount::Error},
    };
    for (const Case& c : cases) {
        dtpMountedTable mounted(makeTable(3, 1));
        dtpTableMount::Response response;
        mounted.setFromRequest(dtpTableMount::Request(), response);
        mounted.fromXML(scriptAnswer(mounted, [&c](dtpXMLElement& root) {
            root.setAttribute(L"action", c.action);
            root.fChildren[2].setAttribute(L"isFiltered", L"1");  // row 1
        }));
        EXPECT_EQ(response.fPaginationReply, c.reply) << std::wstring(c.action);
        // The filtered table is handed over for every action, including those that end in Error.
        ASSERT_EQ(response.fTable.fRows.size(), 2u) << "the response gets the filtered table";
        EXPECT_EQ(response.fTable.fRows[1].fRowTypeID, L"row2");
    }

    // Without a linked response the action has nowhere to go.
    dtpMountedTable unlinked(makeTable(1, 1));
    unlinked.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"5\" />");
    // The stored switch shows that the answer was read and applied even though there was no
    // response to fill.
    EXPECT_EQ(unlinked.fTable.fUseScriptMountPlugin, 1);
}

TEST(MountedTable, ExtraChildrenAreIgnored) {
    dtpMountedTable mounted(makeTable(1, 1));
    // The root's name is not checked, and children are matched by position within their kind. The
    // table has one row, one column and one cell, so the second of each is surplus, and the marks
    // on the surplus ones must not filter anything.
    mounted.fromXML(L"<Anything useScriptMountPlugin=\"1\" >"
                    L"<FilteredRow ><Cell content=\"a\" /><Cell content=\"extra\" /></FilteredRow>"
                    L"<FilteredRow isFiltered=\"1\" /><FilteredColumn /><FilteredColumn isFiltered=\"1\" />"
                    L"<Other isFiltered=\"1\" /></Anything>");
    EXPECT_EQ(mounted.fTable.fRows[0].fCells[0].fContent, L"a");
    EXPECT_EQ(mounted.fTable.fRows[0].fCells[0].fRuleAbove, L"");
    EXPECT_EQ(mounted.fFilteredTable.fRows.size(), 1u);
    EXPECT_EQ(mounted.fFilteredTable.fColumns.size(), 1u);
}

TEST(MountedTable, CellsCoveringFromAFilteredRowAreDropped) {
    dtpTable table = makeTable(3, 1);
    // Row 1's cell spans two rows, so row 2 has no cell of its own showing in that column and its
    // entry points back to {1, 0}.
    table.fRows[1].fCells[0].fRowSpan = 2;
    table.fRows[2].fColumnCells[0] = {1, 0};  // covered from the row above
    dtpMountedTable mounted(table);
    // The mark is set on the filter directly and applied by hand, so no script text is involved.
    mounted.fRowFilter[1].fFiltered = true;
    mounted.applyFilter(true);
    ASSERT_EQ(mounted.fFilteredTable.fRows.size(), 2u);
    EXPECT_EQ(mounted.fFilteredTable.fRows[0].fColumnCells[0], (dtpTable::CellIndex{0, 0}));
    // Row 2 is now row 1 of the filtered table. Keeping {1, 0} would make the entry point at its
    // own row, so it becomes none once the covering row is gone.
    EXPECT_TRUE(mounted.fFilteredTable.fRows[1].fColumnCells[0].isNone());
    EXPECT_EQ(mounted.fTable.fRows[2].fColumnCells[0], (dtpTable::CellIndex{1, 0})) << "the full table is untouched";
}

}  // namespace

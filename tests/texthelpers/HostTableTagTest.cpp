// TOVATABLE tags in stand-in stories, run by the model's text and table
// items that the host's page factory hands out: a server table placed in
// text with its column widths and rows, and parts across linked frames.
// The server table comes from a retrieval fake that counts reads.
#include "TableHelperTestSupport.h"

#include "host/table/Table.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVAPageFactory.h"
#include "logic/indesign/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/tags/dtpTableRef.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

class HostTableTag : public TableHelperTest {
protected:
    void SetUp() override {
        TableHelperTest::SetUp();
        dtpUpdateCounts::instance().reset();
        fPlatform.fWorkspace.fTableFit = false;
    }

    // A server table of fixed rows (height in points, not growing) and
    // columns of the widths, each cell "r<row>c<column>".
    static dtpTable fixedTable(const std::vector<double>& widths, int rows, double height) {
        dtpTable t;
        for (double w : widths) {
            dtpTable::Column c;
            c.fWidth.fUnit = 3;
            c.fWidth.fSize = w;
            t.fColumns.push_back(c);
        }
        for (int r = 0; r < rows; ++r) {
            dtpTable::Row row;
            row.fHeight.fUnit = 3;
            row.fHeight.fSize = height;
            row.fHeight.fNoGrow = true;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                dtpTable::Cell cell;
                cell.fRowSpan = cell.fColSpan = 1;
                cell.fContent = L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c);
                row.fCells.push_back(cell);
            }
            t.fRows.push_back(row);
        }
        return t;
    }
    // Story text with a TOVATABLE tag over "[table]" after "Specs: ".
    static dtpXMLElement tableTagElement() {
        dtpXMLElement tag(L"TOVATABLE");
        tag.setAttribute(L"TT", L"TT-SPECS");
        tag.setAttribute(L"C", L"CTX-EN");
        tag.setAttribute(L"O", L"P-DRILL");
        tag.setAttribute(L"OT", L"Product");
        tag.setAttribute(L"W", L"WS-MAIN");
        return tag;
    }
    // Story text with a TOVATABLE tag written as text after "Specs: ", as
    // placing writes it.
    void placeTag(const host::UIDRef& story) {
        ASSERT_TRUE(host::SetStoryText(story, u"Specs: <TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                              u"OT=\"Product\" W=\"WS-MAIN\" />"));
    }
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }
    std::vector<host::UID> tables(const host::UIDRef& story) const {
        return host::InterfacePtr<host::ITableList>(story)->GetTables();
    }
    // The rows each part of the table shows, in order.
    std::vector<int> rowsPerPart(const host::UIDRef& model) {
        std::vector<int> rows;
        for (int i = 0, n = parts(model); i < n; ++i) {
            inTOVAPageItemTableHelper helper(fDB, part(model, i));
            rows.push_back(helper.getPartRowCount());
        }
        return rows;
    }
    std::wstring cellText(const host::UIDRef& model, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(model);
        host::InterfacePtr<host::ITextModel> t(m->GetStoryRef());
        const std::int32_t start = m->GetCellTextStart({row, column});
        return host::WideString(t->GetText(start, m->GetCellTextLength({row, column}))).ToWString();
    }
    static std::wstring storyText(const host::UIDRef& story) {
        host::InterfacePtr<host::ITextModel> m(story);
        return host::WideString(m->GetText(0, m->TotalLength())).ToWString();
    }
    static int tableCount() { return *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kTable); }

    fakes::FakeTableRetrieval fServer;
};

TEST_F(HostTableTag, AServerTableIsPlacedInTheStoryThroughTheDocument) {
    const host::UIDRef story = thread({600});
    placeTag(story);
    fServer.fTable = fixedTable({100, 60, 40}, 4, 20);
    ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
    EXPECT_EQ(fServer.fReads, 1);

    // The tag's text gave way to the table; the tag lives on its element
    // with the placed table.
    const std::vector<host::UID> placed = tables(story);
    ASSERT_EQ(placed.size(), 1u);
    const host::UIDRef model(fDB, placed[0]);
    inTOVAPageItemTableHelper table(fDB, placed[0]);
    EXPECT_EQ(table.getNumRows(), 4);
    EXPECT_EQ(table.getNumCols(), 3);
    EXPECT_EQ(table.getColWidth(0), 100);
    EXPECT_EQ(table.getColWidth(1), 60);
    EXPECT_EQ(table.getColWidth(2), 40);
    EXPECT_EQ(table.getRowHeight(3), 20);
    EXPECT_EQ(cellText(model, 2, 1), L"r2c1");
    EXPECT_EQ(storyText(story).find(L"TOVATABLE"), std::wstring::npos);
    EXPECT_EQ(storyText(story).find(L"Specs: "), 0u);
    const dtpXMLElement element = table.getXMLElement();
    EXPECT_EQ(element.fName, L"TOVATABLE");
    EXPECT_EQ(element.getAttributeRef(L"O"), L"P-DRILL");
    EXPECT_NE(element.getAttributeRef(L"PV").find(L"r3c2"), std::wstring::npos);
    EXPECT_EQ(tableCount(), 1);

    // The same server table again, comparing content: nothing is rebuilt.
    dtpUpdateOptions compare(false, false, true);
    compare.fTryTableContent = true;
    dtpUpdateCounts::instance().reset();
    ASSERT_TRUE(document()->update(compare));
    EXPECT_EQ(tables(story), placed);
    EXPECT_EQ(tableCount(), 0);

}

TEST_F(HostTableTag, ATallTableRunsOnInTheNextLinkedFrames) {
    // Three frames of 100 pt, rows of 20 pt: the tag line takes the first
    // frame's first line, so the parts hold 4, 5 and the rest.
    const host::UIDRef story = thread({100, 100, 100});
    placeTag(story);
    fServer.fTable = fixedTable({100, 100}, 12, 20);
    ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
    const std::vector<host::UID> placed = tables(story);
    ASSERT_EQ(placed.size(), 1u);
    const host::UIDRef model(fDB, placed[0]);
    EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed[0]).getNumRows(), 12);
    const std::vector<int> rows = rowsPerPart(model);
    ASSERT_EQ(rows.size(), 3u);
    int total = 0;
    for (int r : rows)
        total += r;
    EXPECT_EQ(total, 12);
    EXPECT_EQ(rows[1], 5) << "a whole frame of 100 pt holds five rows of 20";

    // Each part is a table item of the model.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dynamic_cast<dtpPageItemTable*>(createPageItem(host::UIDRef(fDB, part(model, i))).get()), nullptr);
}

}  // namespace
}  // namespace texthelpertest

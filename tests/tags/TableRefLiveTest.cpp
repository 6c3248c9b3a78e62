// The table pagination plug-in of the TOVA test server over loopback: what
// it received and the parts that follow its "row=N" states.
#include "logic/model/dtpPageItemText.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/tags/dtpTableRef.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeTableKit.h"
#include "tests/tags/TableTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

double numberAfter(const std::string& text, const std::string& key)
{
    std::smatch match;
    const std::regex pattern(key + "=\"([-0-9.eE]+)\"");
    return std::regex_search(text, match, pattern) ? std::stod(match[1]) : -1.0;
}

}  // namespace

class TableServer : public servertest::LiveServerTest {
protected:
    void TearDown() override
    {
        fFactory.reset();
        fWorld.reset();
        LiveServerTest::TearDown();
    }

    fakes::FakeDocumentModel fModel;
    std::unique_ptr<fakes::FakeTableStory> fWorld;
    std::unique_ptr<fakes::FakeTableFactory> fFactory;
};

TEST_F(TableServer, PartsFollowThePluginStates)
{
    dtpObjectRetrievalService::process();
    ASSERT_TRUE(login(httpServer()));
    fWorld = std::make_unique<fakes::FakeTableStory>(fModel, 2, 160.0, L"ab cd");
    fFactory = std::make_unique<fakes::FakeTableFactory>(*fWorld);

    dtpTableRef tag(tabletest::tagElement(), nullptr);
    tag.setObjectRef(dtpTOVAObjectRef(L"P-DRILL", L"Product"));
    tag.setAttribute(L"TT", L"TT-SPECS");
    dtpTable table = tabletest::makeTable(2, 2);
    table.fColumns[0].fMergedColumns = 1;  // one follower zero after the first width
    const std::uint32_t first = fWorld->insertPart(0, table, tag, 1, 2);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);

    // Each exchange mounts what the server hands on; the server's tables
    // name no plug-in, so each part ends its placement and is asked anew.
    std::uint32_t current = first;
    for (int exchange = 0; exchange < 3; ++exchange) {
        tag.fTablePageItem = tagTableModel().createPageItem(fModel.identity(current));
        tag.mountedTable() = dtpMountedTable(table);
        tag.fEndRow = 2;
        EXPECT_TRUE(tag.callMountPlugin(frame.get(), dtpTableRef::kPlacing, false));
        ASSERT_EQ(fWorld->parts().size(), static_cast<std::size_t>(exchange + 2));
        current = fWorld->parts().back()->fUID;
        if (exchange == 0) {
            const std::string body = sHttp->lastRequest("obj:tableMount").body;
            EXPECT_NEAR(numberAfter(body, "frameWidth"), 100.0, 1e-3) << body;
            EXPECT_EQ(occurrences(body, "<colWidths>"), 3) << body;
            EXPECT_NE(body.find("<colWidths>0</colWidths>"), std::string::npos) << body;
        }
    }
    std::vector<std::wstring> states;
    for (const fakes::FakeTablePart* part : fWorld->parts())
        states.push_back(part->fTag.getAttributeRef(L"PS"));
    EXPECT_EQ(states, std::vector<std::wstring>({L"", L"", L"row=1", L"row=2"}));
    EXPECT_NE(sHttp->lastRequest("obj:tableMount").body.find("row=2"), std::string::npos);
    // Header row and the one body row the 56-mm frame has room for.
    EXPECT_EQ(fWorld->rowsPerPart(), std::vector<std::size_t>({2, 2, 2, 2}));
}

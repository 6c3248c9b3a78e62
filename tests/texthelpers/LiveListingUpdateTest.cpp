// The update of what the check lists, as the update dialog hands it to the
// document's command, for a story of the drill that holds text values and
// the drill's table: the text frames are listed before the table, and each
// listed change is taken, the table's too; the next check finds nothing.
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "tests/support/DrillTableRows.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LiveListingUpdate : public texthelpertest::LiveStoryTest {
protected:
    LiveListingUpdate() : LiveStoryTest({36, 36, 536, 636}) {}

    void SetUp() override {
        LiveStoryTest::SetUp();
        connect(httpServer());
    }
    host::InterfacePtr<IinTOVALogicDocCmd> command() const {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(fDB));
    }
    // The rows each part of the table shows, header and footer rows included.
    std::vector<std::vector<std::int32_t>> partRows(host::UID table) const {
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        host::InterfacePtr<host::ITableLayout> layout(fDB, table);
        std::vector<std::vector<std::int32_t>> rows;
        for (int part = 0; part < layout->GetPartCount(); ++part)
            rows.push_back(host::InterfacePtr<host::ITableFrame>(fDB, layout->GetNthFrame(part))->GetRows());
        return rows;
    }
    // Another user's changes on the server: the drill's name and price, and
    // a value in the table's first part and one in the part after it.
    static void changeOnServer() {
        const auto rows = testsupport::drillTableRowsChanged("rows[1][\"cells\"][1][\"content\"] = \"20 V\"\n"
                                                             "rows[4][\"cells\"][1][\"content\"] = \"1.3 kg\"");
        ASSERT_EQ(rows.status, 0) << rows.out;
        ASSERT_EQ(rows.out.front(), '{');
        const std::string body = R"({"values": [{"objectID": "P-DRILL", "attribID": "A-PRICE", "values": ["149.00"]},)"
                                 R"( {"objectID": "P-DRILL", "attribID": "A-NAME", "values": ["Cordless drill CD-20"]}],)" +
                                 rows.out.substr(1);
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200) << body;
    }

    // The drill's name, its table and its price, as placing writes their tags.
    static constexpr const char16_t* kNameSpecsPrice =
        u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Price: <TOVAREF A=\"A-PRICE\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    host::UID fNext;  // the frame that continues the story, once threaded
};

// The text frames' listing was updated first and marked the table in their
// text as updated after a walk with their own records only: the table's own
// listing was skipped, the update reported success, and the next check
// listed the table again.
TEST_F(LiveListingUpdate, EveryListedChangeIsTakenTheTablesBesideTheTextValuesInItsStory) {
    struct Case {
        const char* what;
        double firstFrameHeight;  // a second frame below it continues the story
        bool structureMatch;      // the dialog's choice to take a matching table cell by cell
        std::vector<std::vector<std::int32_t>> parts;
    };
    const Case cases[] = {
        {"one frame", 600, true, {{0, 1, 2, 3, 4, 5, 6}}},
        {"one frame, the table laid out again", 600, false, {{0, 1, 2, 3, 4, 5, 6}}},
        {"a story through two frames, the table running on", 120, true, {{0, 1, 2, 6}, {0, 3, 4, 5, 6}}},
        {"two frames, the table laid out again", 120, false, {{0, 1, 2, 6}, {0, 3, 4, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
        ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}),
                                                   {host::PMRect{36, 36, 536, 36 + c.firstFrameHeight}}),
                  host::kSuccess);
        if (c.parts.size() > 1 && fNext == host::kInvalidUID) {
            fNext = host::AddTextFrame(fDB, 0, {36, 176, 536, 636});
            ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrame), host::UIDRef(fDB, fNext)),
                      host::kSuccess);
        }
        ASSERT_TRUE(host::SetStoryText(fStory, kNameSpecsPrice));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        ASSERT_EQ(partRows(table), c.parts);
        ASSERT_TRUE(command()->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

        ASSERT_NO_FATAL_FAILURE(changeOnServer());
        dtpFrameUpdateDataMap listed = command()->getFrameUpdateData(false);
        ASSERT_EQ(listed.size(), c.parts.size() + 1) << "each frame of the story and the table";
        ASSERT_NE(listed.begin()->first.uid(), table.Get()) << "a text frame is listed before the table";
        ASSERT_EQ(std::prev(listed.end())->first.uid(), table.Get());
        for (auto& [frame, data] : listed)
            for (auto& [key, records] : data.updateLists)
                for (dtpAttributeUpdateData& record : records)
                    record.tableStructureMatch = record.tableStructureMatch && c.structureMatch;
        command()->databaseUpdate(listed);

        const std::wstring text = storyText();
        EXPECT_NE(text.find(L"Cordless drill CD-20"), std::wstring::npos) << outLog();
        EXPECT_NE(text.find(L"149.00"), std::wstring::npos);
        ASSERT_EQ(tables().size(), 1u);
        EXPECT_EQ(tables().front() == table, c.structureMatch) << "in place, or laid out again";
        EXPECT_EQ(cellText(tables().front(), 1, 1), L"20 V");
        EXPECT_EQ(cellText(tables().front(), 4, 1), L"1.3 kg");
        EXPECT_EQ(partRows(tables().front()), c.parts);
        EXPECT_EQ(outLog().find("Problem updating part"), std::string::npos) << outLog();
        EXPECT_TRUE(command()->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";
        EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "nor to write back";
    }
}

}  // namespace

// A story of the drill placed from the TOVA test server into one frame that
// runs off the bottom of its 792 pt page onto the pasteboard: its name, its
// table lengthened to 47 rows on the server, and its price, whose value
// names a paragraph style and ends the story. The frame lies on the page it
// covers, so the table is placed whatever the frame's height, and the last
// paragraph takes the value's style; then the check and the update.
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"
#include "tests/support/DrillTableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LiveTallFrame : public texthelpertest::LiveStoryTest {
protected:
    LiveTallFrame() : LiveStoryTest({36, 36, 536, 636}) {}

    void SetUp() override {
        LiveStoryTest::SetUp();
        connect(httpServer());
    }
    int rowCount(host::UID table) const {
        return host::InterfacePtr<host::ITableModel>(fDB, table)->GetTotalRows().count;
    }
    // The paragraph style of the paragraph that holds the text.
    host::UID styleOf(const std::wstring& text) const {
        const std::size_t at = storyText().find(text);
        return at == std::wstring::npos
                   ? host::kInvalidUID
                   : host::InterfacePtr<host::ITextModel>(fStory)->GetParaStyleUID(static_cast<std::int32_t>(at));
    }

    // The drill's name, its table and its price, as placing writes their tags.
    static constexpr const char16_t* kNameSpecsPrice =
        u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Price: <TOVAREF A=\"A-PRICE\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    // The drill's table with its four value rows eleven times: 47 rows.
    static constexpr const char* kLongTable =
        "rows[:] = rows[:1] + [json.loads(json.dumps(r)) for r in rows[1:5] * 11] + rows[5:]";
};

// From 1,512 pt on, the frame's centre lies below its page: such a frame
// placed no table. A price that ends the story failed its paragraph style
// at every height ("range outside the story").
TEST_F(LiveTallFrame, AFrameRunningOffItsPagePlacesTheLongTableAndStylesThePrice) {
    const auto made = testsupport::drillTableRowsChanged(kLongTable);
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    host::UID priceStyle;
    ASSERT_EQ(host::TextCmds::CreateStyle(fDB, host::StyleKind::kParagraph, host::PMString("Price"), {}, &priceStyle),
              host::kSuccess);
    host::InterfacePtr<IinTOVALogicDocCmd> command(host::LayoutUtils::GetDocument(fDB));
    ASSERT_TRUE(command);

    for (const double height : {1500.0, 1600.0, 2400.0}) {
        SCOPED_TRACE(height);
        ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 536, 36 + height}}),
                  host::kSuccess);
        ASSERT_TRUE(host::SetStoryText(fStory, kNameSpecsPrice));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));

        ASSERT_EQ(tables().size(), 1u) << outLog();
        EXPECT_EQ(rowCount(tables().front()), 47);
        EXPECT_EQ(storyText().find(L"<TOVATABLE"), std::wstring::npos) << "the tag gave way to its table";
        EXPECT_NE(storyText().find(L"Cordless drill CD-18"), std::wstring::npos);
        EXPECT_NE(storyText().find(L"129.00"), std::wstring::npos);
        EXPECT_EQ(styleOf(L"Price: ").Get(), priceStyle.Get()) << "the price's paragraph takes its value's style";
        EXPECT_EQ(outLog().find("Process Command failed"), std::string::npos) << outLog();
        EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";
    }

    // Another user changes a value in the table's 41st row: the update of
    // the check's listing takes it in place, and leaves nothing to do.
    const auto changed = testsupport::drillTableRowsChanged(std::string(kLongTable) +
                                                            "\nrows[40][\"cells\"][1][\"content\"] = \"2.0 kg\"");
    ASSERT_EQ(changed.status, 0) << changed.out;
    ASSERT_EQ(sHttp->control("POST", "/uiviews", changed.out).status, 200) << changed.out;
    const host::UID table = tables().front();
    const dtpFrameUpdateDataMap listed = command->getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u) << "the table, once";
    command->databaseUpdate(listed);
    ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "a changed value is taken in place";
    EXPECT_EQ(cellText(table, 40, 1), L"2.0 kg");
    EXPECT_EQ(cellText(table, 36, 1), L"1.4 kg");
    EXPECT_EQ(styleOf(L"Price: ").Get(), priceStyle.Get());
    EXPECT_EQ(outLog().find("Process Command failed"), std::string::npos) << outLog();
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";
}

}  // namespace

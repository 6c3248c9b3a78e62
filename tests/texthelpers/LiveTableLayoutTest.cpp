// A server table laid out afresh through its own page item, as the user's
// next action after another user changed its rows on the server (an update
// trying the tables' content, or a relink doing so, that the user lets lay
// the table out again), or a relink keeping the placed values: the table
// takes the width of the frame it stands in, as placing it from that frame
// did, shows the server's rows, and the action logs no software assert. The
// same table in one frame and in the later, wider frame of a threaded story
// answer alike.
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "tests/support/DrillTableRows.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Answers the update's question whether to lay the table out again.
class LayOutAgainPlatform : public servertest::FakePlatform {
public:
    explicit LayOutAgainPlatform(const servertest::FakePlatform& platform) : FakePlatform(platform) {}
    bool showOkCancel(const std::wstring& text) override {
        fQuestions.push_back(text);
        return true;
    }
    std::vector<std::wstring> fQuestions;
};

class LiveTableLayout : public texthelpertest::LiveStoryTest {
protected:
    // 500 points wide: the drill's table shares it out 150 to 250.
    LiveTableLayout() : LiveStoryTest({36, 36, 536, 636}) {}

    void SetUp() override {
        fLogRules = rule("logic", "warning");
        LiveStoryTest::SetUp();
        connect(httpServer());
        fTableFrame = fFrame;
    }

    // The story threaded from a frame 300 points wide, which shows the
    // first lines, on into one 500 points wide, which shows the table.
    void threadIntoAWiderFrame() {
        if (fTableFrame != fFrame)
            return;
        ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 336, 96}}),
                  host::kSuccess);
        const host::UID wide = host::AddTextFrame(fDB, 0, {36, 120, 536, 736});
        ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrame), host::UIDRef(fDB, wide)), host::kSuccess);
        fTableFrame = wide;
    }
    host::InterfacePtr<IinTOVALogicDocCmd> commands() const {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(fDB));
    }
    std::vector<double> columnWidths(host::UID table) const {
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        host::InterfacePtr<host::ITableGeometry> geometry(fDB, table);
        std::vector<double> widths;
        for (int column = 0; column < model->GetTotalCols().count; ++column)
            widths.push_back(geometry->GetColumnWidth(column));
        return widths;
    }
    int rowCount(host::UID table) const {
        return host::InterfacePtr<host::ITableModel>(fDB, table)->GetTotalRows().count;
    }
    // The text frame that shows the table's first part.
    host::UID frameShowingTable(host::UID table) const {
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        host::InterfacePtr<host::ITableLayout> layout(fDB, table);
        if (!layout || layout->GetPartCount() == 0)
            return host::UID();
        host::InterfacePtr<host::ITableFrame> part(fDB, layout->GetNthFrame(0));
        host::InterfacePtr<host::ITextFrameColumn> column(fDB, part ? part->GetTextFrameUID() : host::UID());
        host::InterfacePtr<host::IMultiColumnTextFrame> frame(fDB, column ? column->GetMultiColumnUID() : host::UID());
        return frame ? frame->GetSplineUID() : host::UID();
    }
    // Another user's change of the drill's table on the server.
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
    // The error and warning lines logged since the log had `mark` characters.
    std::string problemsSince(std::size_t mark) const {
        const std::string log = outLog();
        std::istringstream lines(log.substr(std::min(mark, log.size())));
        std::string problems;
        for (std::string line; std::getline(lines, line);)
            if (line.find(" ERR ") != std::string::npos || line.find(" WRN ") != std::string::npos)
                problems += line + "\n";
        return problems;
    }
    static int softwareAsserts(const std::string& lines) {
        return occurrences(lines, "software assert");
    }

    host::UID fTableFrame;  // the frame that shows the table

    static constexpr const char16_t* kSpecs = u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                              u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    static constexpr const char16_t* kLines = u"Line 1\rLine 2\rLine 3\rLine 4\rLine 5\rLine 6\r";
    // The server's rows of the table, with a row inserted before the accessory.
    static constexpr const char* kSpeedRow =
        "rows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})";
};

struct Shape {
    const char* name;
    bool threaded;
};
const Shape kShapes[] = {{"one frame", false}, {"the table in the wider second frame of a thread", true}};

// The drill's table changed on the server (a row inserted), then the table's
// content tried by the user's next action; the update and the relink ask,
// the user lets them lay the table out again (the layer action of the
// frames' layer, which lays it out through the frame's text, asks nothing).
// The new table has the server's eight rows and the column widths that
// placing gave it in its frame (150 to 250 of the frame's 500 points), not
// the 20 millimetres a column gets when the frame's width is missing; both
// checks find nothing, and no software assert is logged.
TEST_F(LiveTableLayout, ATableLaidOutAgainAfterItsRowsChangedKeepsItsFramesWidthAndShowsTheNewRows) {
    struct Action {
        const char* what;
        std::function<void()> run;
        bool asks = true;  // whether to lay the table out again
    };
    dtpUpdateOptions tryContent(true, true, true);
    tryContent.fTryTableContent = true;
    const Action actions[] = {
        {"update trying the tables' content",
         [&] { EXPECT_TRUE(commands()->update(tryContent, host::UIDRef())); }},
        {"relink trying the tables' content",
         [&] {
             dtpDocument relinked = document();
             EXPECT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument tryTableContentUpdate=\"1\"/>"),
                       L"OK");
         }},
        {"layer action trying the tables' content",
         [&] {
             const dtpLayerVersionMap layers = commands()->getLayerMap();
             ASSERT_EQ(layers.size(), 1u) << "the frames' layer, in the base version";
             commands()->performLayerVersionUpdates(layers, true, 0, false);
         },
         false},
    };
    for (const Shape& shape : kShapes)
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(shape.name) + ", " + action.what);
            ASSERT_TRUE(sHttp->reset());
            ASSERT_TRUE(host::SetStoryText(fStory, u""));
            if (shape.threaded) {
                ASSERT_NO_FATAL_FAILURE(threadIntoAWiderFrame());
            }
            for (host::UID frame : {fFrame, fTableFrame})
                inTOVAPageItemHelper(host::UIDRef(fDB, frame)).setTOVAPageItemData(texthelpertest::drillInBaseVersion());
            ASSERT_TRUE(host::SetStoryText(fStory, std::u16string(kLines) + kSpecs));
            ASSERT_TRUE(commands()->update(dtpUpdateOptions(false, false, true), host::UIDRef()));
            ASSERT_EQ(tables().size(), 1u) << outLog();
            ASSERT_EQ(frameShowingTable(tables().front()), fTableFrame);
            const std::vector<double> placed = columnWidths(tables().front());
            ASSERT_EQ(placed, (std::vector<double>{187.5, 312.5}));
            ASSERT_NO_FATAL_FAILURE(changeRows(kSpeedRow));

            LayOutAgainPlatform answering(fPlatform);
            dtpScopedPlatformServices asking(answering);
            const std::size_t mark = outLog().size();
            action.run();

            EXPECT_EQ(answering.fQuestions, action.asks ? std::vector<std::wstring>{L"0xa7a00kTOVATableFreeTextStructErrKey"}
                                                        : std::vector<std::wstring>{});
            const std::string problems = problemsSince(mark);
            EXPECT_EQ(softwareAsserts(problems), 0) << problems;
            ASSERT_EQ(tables().size(), 1u);
            const host::UID table = tables().front();
            EXPECT_EQ(rowCount(table), 8);
            EXPECT_EQ(cellText(table, 5, 0), L"Speed");
            EXPECT_EQ(cellText(table, 5, 1), L"1500 rpm");
            EXPECT_NE(cellText(table, 6, 0).find(L"Accessory"), std::wstring::npos);
            EXPECT_EQ(columnWidths(table), placed) << "the table keeps its frame's width";
            EXPECT_EQ(frameShowingTable(table), fTableFrame);
            EXPECT_TRUE(commands()->getFrameUpdateData(false).empty()) << "nothing is left to update";
            EXPECT_TRUE(commands()->getFrameUpdateData(true).empty()) << "nor to write back";
        }
}

// The catalogue's case: a relink to the other version keeping the placed
// values goes through each table's own page item, which keeps the placed
// table as it stands: no software assert, the same columns and rows.
TEST_F(LiveTableLayout, ARelinkKeepingTheValuesLeavesTheTableAsPlacedAndLogsNoAssert) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_TRUE(sHttp->reset());
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
        if (shape.threaded) {
            ASSERT_NO_FATAL_FAILURE(threadIntoAWiderFrame());
        }
        ASSERT_TRUE(host::SetStoryText(fStory, std::u16string(kLines) + kSpecs));
        ASSERT_TRUE(commands()->update(dtpUpdateOptions(false, false, true), host::UIDRef()));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const std::vector<double> placed = columnWidths(tables().front());
        const int rows = rowCount(tables().front());

        const std::size_t mark = outLog().size();
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument updateAllValues=\"0\"><VersionChange "
                                                         L"oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>"),
                  L"OK");

        const std::string problems = problemsSince(mark);
        EXPECT_EQ(softwareAsserts(problems), 0) << problems;
        ASSERT_EQ(tables().size(), 1u);
        EXPECT_EQ(columnWidths(tables().front()), placed);
        EXPECT_EQ(rowCount(tables().front()), rows);
        EXPECT_EQ(frameShowingTable(tables().front()), fTableFrame);
    }
}

}  // namespace

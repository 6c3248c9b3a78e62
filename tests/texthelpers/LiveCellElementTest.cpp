// The element of a placed table's cell may carry the table's version keys
// and the cell's placed text without naming a value: a cell of two values
// placed as one tag naming neither object nor attribute, or a cell of free
// text that an update rewrote. The tag walk over the cell leaves such an
// element alone, so that no pass takes the cell's text for a value of no
// object: tidying a template's tags keeps the text, and the page's usage
// gives it as plain text.
#include "host/Layout.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPageInfo.h"
#include "tests/support/DrillTableRows.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The chuck's cell holds the SKUs of the drill and of its bits.
const std::string kTwoValues =
    "rows[3][\"cells\"][1][\"references\"] = ["
    "{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", \"attribID\": \"A-SKU\", "
    "\"startPos\": 0, \"endPos\": 5, \"refType\": 1}, "
    "{\"objectTypeID\": \"Product\", \"objectID\": \"P-BITS\", \"attribID\": \"A-SKU\", "
    "\"startPos\": 8, \"endPos\": 15, \"refType\": 1}]";

struct Case {
    const char* what;
    bool updated;  // the voltage changed on the server and updated into its cell
    int row, column;
    const wchar_t* text;
};
const Case kCases[] = {
    {"a cell of two values, as placed", false, 3, 1, L"CD-18-001 & DB-10"},
    {"a cell of free text that an update rewrote", true, 1, 1, L"20 V"},
};

class LiveCellElement : public texthelpertest::LiveStoryTest {
protected:
    LiveCellElement() : LiveStoryTest({36, 36, 536, 636}) {}

    void SetUp() override {
        LiveStoryTest::SetUp();
        connect(httpServer());
    }
    // The drill's table placed as the case has it.
    void place(const Case& c) {
        ASSERT_TRUE(sHttp->reset());
        changeRows(kTwoValues);
        ASSERT_TRUE(host::SetStoryText(fStory, u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                               u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />"));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u);
        host::InterfacePtr<host::IIDXMLElement> skus(
            host::InterfacePtr<host::ITableModel>(fDB, tables().front())->GetCellElement({3, 1}).Instantiate());
        ASSERT_TRUE(skus);
        ASSERT_EQ(skus->GetAttributeValue(host::WideString(L"VO")).ToWString(), L"V-BASE") << "the table's keys";
        ASSERT_TRUE(skus->GetAttributeValue(host::WideString(L"A")).ToWString().empty()) << "no value's";
        ASSERT_TRUE(skus->GetAttributeValue(host::WideString(L"O")).ToWString().empty());
        if (c.updated) {
            changeRows(kTwoValues + "\nrows[1][\"cells\"][1][\"content\"] = \"20 V\"");
            dtpUpdateOptions options(true, false, true);
            options.fTryTableContent = true;
            ASSERT_TRUE(document().update(options));
        }
        ASSERT_EQ(cellText(tables().front(), c.row, c.column), c.text);
    }
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
};

// Tidying a template's tags turns its values back into tags; the cell's
// text, which names no value, stays.
TEST_F(LiveCellElement, TidyingATemplatesTagsKeepsTheTextOfACellWhoseElementNamesNoValue) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        place(c);
        host::InterfacePtr<IinTOVALogicDocCmd> commands(host::LayoutUtils::GetDocument(fDB));
        ASSERT_TRUE(commands);
        dtpTOVADocDataHolder data = commands->getTOVADocData();
        data.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
        commands->setTOVADocData(data, false);

        commands->tidyMountTags();
        EXPECT_EQ(cellText(tables().front(), c.row, c.column), c.text);
        EXPECT_EQ(cellText(tables().front(), 1, 0), L"Voltage");
    }
}

// The page's usage gives the cell's text as plain text, as it gives the
// torque's, never as a value of no object.
TEST_F(LiveCellElement, ThePagesUsageGivesTheTextOfACellWhoseElementNamesNoValueAsPlainText) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        place(c);
        std::map<std::wstring, std::vector<int>> kinds;
        for (const auto& [version, entry] : document().getPageNotes(0))
            for (const dtpPageInfo::FrameRecord& frame : entry.fFrames)
                for (const dtpPageInfo::UsageRecord& usage : frame.fUsages)
                    // The cells' own usages; the table's name its object.
                    if (usage.fObject.isEmpty())
                        kinds[usage.fText].push_back(usage.fKind);
        EXPECT_EQ(kinds[c.text], std::vector<int>{0});
        EXPECT_EQ(kinds[L"45 Nm"], std::vector<int>{0});
    }
}

}  // namespace

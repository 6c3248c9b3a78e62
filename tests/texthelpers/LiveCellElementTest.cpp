// A cell of free text in a placed table whose text an update took from the
// server: its element keeps its origins, the table's version keys and its
// new text, but names no value. The tag walk over the cell leaves that
// element alone, so no pass treats the cell's text as a value: tidying a
// template's tags keeps it, and the page's usage gives it as plain text.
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

namespace {

class LiveCellElement : public texthelpertest::LiveStoryTest {
protected:
    LiveCellElement() : LiveStoryTest({36, 36, 536, 636}) {}

    // The drill's table placed, then the voltage changed on the server and
    // updated into its cell.
    void SetUp() override {
        LiveStoryTest::SetUp();
        connect(httpServer());
        ASSERT_TRUE(host::SetStoryText(fStory, u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                               u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />"));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u);
        const auto made = testsupport::drillTableRowsChanged("rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
        dtpUpdateOptions options(true, false, true);
        options.fTryTableContent = true;
        ASSERT_TRUE(document().update(options));
        ASSERT_EQ(cellText(tables().front(), 1, 1), L"20 V");
        host::InterfacePtr<host::ITableModel> model(fDB, tables().front());
        host::InterfacePtr<host::IIDXMLElement> element(model->GetCellElement({1, 1}).Instantiate());
        ASSERT_TRUE(element);
        ASSERT_EQ(element->GetAttributeValue(host::WideString(L"PV")).ToWString(), L"20 V");
        ASSERT_TRUE(element->GetAttributeValue(host::WideString(L"A")).ToWString().empty()) << "no value's";
    }
};

// Tidying a template's tags turns its values back into tags; the cell's
// text is no value and stays.
TEST_F(LiveCellElement, TidyingATemplatesTagsKeepsACellOfFreeTextAnUpdateRewrote) {
    host::InterfacePtr<IinTOVALogicDocCmd> commands(host::LayoutUtils::GetDocument(fDB));
    ASSERT_TRUE(commands);
    dtpTOVADocDataHolder data = commands->getTOVADocData();
    data.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
    commands->setTOVADocData(data, false);

    commands->tidyMountTags();
    EXPECT_EQ(cellText(tables().front(), 1, 1), L"20 V");
    EXPECT_EQ(cellText(tables().front(), 1, 0), L"Voltage");
}

// The page's usage gives the cell's text as plain text, as it gives the
// other cells of free text, not as a value of no object.
TEST_F(LiveCellElement, ThePagesUsageGivesACellOfFreeTextAnUpdateRewroteAsPlainText) {
    std::vector<int> kinds;
    for (const auto& [version, entry] : document().getPageNotes(0))
        for (const dtpPageInfo::FrameRecord& frame : entry.fFrames)
            for (const dtpPageInfo::UsageRecord& usage : frame.fUsages)
                // The cells' own usages; the table's name its object.
                if ((usage.fText == L"20 V" || usage.fText == L"45 Nm") && usage.fObject.isEmpty())
                    kinds.push_back(usage.fKind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 0})) << "the voltage and the torque, each as plain text";
}

}  // namespace

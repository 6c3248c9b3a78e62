/*
 * Drives diagnostic blocks and place data with log rules set, then reads the log back and looks
 * for the expected text. Each test starts logging before it touches the code under test, and
 * diagnostic blocks sit in an inner scope so that they have closed before their output is checked.
 */
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/place/dtpUIServiceAdapter.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/server/dtpPerformance.h"
#include "tests/log/LogTestSupport.h"

namespace {

// Matches the text anywhere within a line; an empty log gives false.
bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class PlaceLog : public LogTest {
protected:
    void startLogging() {
        std::string rules;
        // Two of the categories are source paths, not class names, and must match the text the
        // logging code uses.
        for (const char* category : {"dtpUIServiceAdapter", "columnBalancing", "logic/place/dtpPlaceData.cpp",
                                     "logic/place/dtpPlaceDataBalance.cpp"})
            rules += std::string("\t<dtpLogRule category=\"") + category + "\" level=\"debug\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
    }
};

TEST_F(PlaceLog, DiagnosticBlocksLogEntryMessagesAndExit) {
    startLogging();
    {
        dtpDiagnosticInfo block(L"Split item");
        block.addMessage(L"at %6.2f", 12.5);
        // Adds nothing to the log: the named block's ENTER, message and EXIT already make up the
        // three lines expected below.
        dtpDiagnosticInfo unnamed;
    }
    const std::vector<std::string> written = lines(outLog());
    ASSERT_EQ(written.size(), 3u) << outLog();
    EXPECT_NE(written[0].find("diagnostic info Split item - ENTER"), std::string::npos) << written[0];
    // %6.2f pads 12.5 to six characters, " 12.50", hence the two spaces after "at".
    EXPECT_NE(written[1].find("message at  12.50"), std::string::npos) << written[1];
    EXPECT_NE(written[2].find("diagnostic info Split item - EXIT"), std::string::npos) << written[2];
}

// Messages of diagnostic blocks while their debug lines are off: none is
// logged, a named block's record still keeps its formatted text, and an
// installed adapter still gets every message.
TEST_F(PlaceLog, QuietDiagnosticMessagesStillReachRecordsAndAdapters) {
    // The warning level holds back the debug lines that the previous test expects.
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"dtpUIServiceAdapter\" level=\"warning\" target=\"main\" />\n");
    {
        dtpDiagnosticInfo block(L"Quiet block");
        block.addMessage(L"at %6.2f of %ls", 12.5, L"page");
        dtpDiagnosticInfo unnamed;
        unnamed.addMessage(L"%d items", 3);
    }
    EXPECT_FALSE(hasLine(lines(outLog()), "message")) << outLog();
    const dtpXMLElement records = writePerformanceRecords(1);
    ASSERT_FALSE(records.fChildren.empty());
    // Locals are destroyed in reverse order, so the named block closes after the unnamed one.
    EXPECT_EQ(records.fChildren.back().getAttributeRef(L"Sub-Category"), L"Quiet block");
    EXPECT_EQ(records.fChildren.back().getAttributeRef(L"Information"), L"at  12.50 of page");

    struct Taking : dtpUIServiceAdapter {
        std::vector<std::wstring> fMessages;
        void sendDiagnosticMessage(const std::wstring& message) override { fMessages.push_back(message); }
    } taking;
    dtpUIServiceAdapter* previous = dtpUIServiceAdapter::install(&taking);
    {
        dtpDiagnosticInfo unnamed;
        unnamed.addMessage(L"%d items at %6.2f", 3, 1.5);
    }
    // The adapter is a local of this test, so the previous one goes back before it is destroyed
    // and leaves a dangling pointer installed.
    dtpUIServiceAdapter::install(previous);
    EXPECT_EQ(taking.fMessages, (std::vector<std::wstring>{L"3 items at   1.50"}));
}

TEST_F(PlaceLog, ColumnAndBalanceMisuseIsLogged) {
    startLogging();
    dtpPagePlaceData page;
    page.fColumns.resize(1);
    // With a single column and indexes from zero, 1 is the first index past the end.
    page.setColumnBottom(1, 10);
    page.setColumnTop(3, 10);

    dtpPlaceData data;
    data.setCurrentBalancePage(-1);
    data.resetBalancePages(2);
    dtpPlaceData::PositionData position;
    position.fX = 1.5;
    position.fY = 2;
    position.fExtent = 30;
    position.fObject = dtpTOVAObjectRef(L"P7", L"Product");
    data.pushLastPlacedPositionData(position);
    data.traceBalancePositionData();

    // The empty objectplace is reported with its count of 0; after that, the two children of
    // attribplace must draw no complaint.
    const dtpPlaceData wrong(L"<placedata ><objectplace /><attribplace ><a /><b /></attribplace></placedata>");

    const std::vector<std::string> written = lines(outLog());
    EXPECT_TRUE(hasLine(written, "setColumnBottom illegal column index")) << outLog();
    EXPECT_TRUE(hasLine(written, "setColumnTop illegal column index"));
    EXPECT_TRUE(hasLine(written, "setCurrentBalancePage(-1) failed"));
    // The position pushed above, 1.5/2 with extent 30, is printed with six decimals.
    EXPECT_TRUE(hasLine(written, "(0/0) place position data pt 1.500000/2.000000 -> 30.000000 item count 0 object P7"));
    EXPECT_TRUE(hasLine(written, "objectplace has wrong child element count 0"));
    EXPECT_FALSE(hasLine(written, "attribplace has wrong child element count")) << "skipped after objects";
}

}  // namespace

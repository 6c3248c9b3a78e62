/*
 * Runs exports against the test server and checks the progress bar they drive in the host. The
 * fixture swaps in the host page factory and a short polling interval, both shared by the whole
 * process, and puts the earlier ones back before the session stops. One test lets the export
 * finish; the other cancels it and counts the server's requests.
 */
#include "host/Alerts.h"
#include "host/Session.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/server/dtpExportProcess.h"
#include "tests/server/ServerTestSupport.h"

namespace indesigntest {
namespace {

// The export wait of the shipped plug-in: the host factory's progress bar
// over a background process of the TOVA test server.
class ExportWait : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        LiveServerTest::SetUp();
        connect(httpServer());
        host::Session::Start();
        host::ProgressLog::Clear();
        // Both must be saved before the lines below replace them, as TearDown restores from these
        // copies.
        fSavedPolling = dtpExportProcess::polling();
        fSavedFactory = dtpPageItemFactory::installed();
        installHostPageFactory();
        dtpExportProcess::polling().interval = std::chrono::milliseconds(5);
    }
    void TearDown() override {
        dtpExportProcess::polling() = fSavedPolling;
        dtpPageItemFactory::install(fSavedFactory);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    static std::wstring exportDrill() {
        return dtpExportProcess::exportAsset(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), dtpContextID(L"CTX-EN"),
                                             dtpWorkspaceID(L"WS-MAIN"));
    }

    dtpExportProcess::Polling fSavedPolling;
    dtpPageItemFactory* fSavedFactory = nullptr;
};

TEST_F(ExportWait, ShowsTheProcessProgressInAHostBar) {
    ASSERT_TRUE(sHttp->setExportSteps(4));
    EXPECT_NE(exportDrill().find(L"<Export"), std::wstring::npos);
    ASSERT_EQ(host::ProgressLog::Records().size(), 1u);
    const auto& bar = host::ProgressLog::Records()[0];
    EXPECT_EQ(bar.title.substr(bar.title.size() - 2), "42");
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 100);
    // Four export steps move the bar by 25 each, after the 0 it starts from.
    EXPECT_EQ(bar.positions, (std::vector<std::int32_t>{0, 25, 50, 75, 100}));
    EXPECT_FALSE(bar.cancelled);
    EXPECT_TRUE(bar.closed);
    EXPECT_EQ(count("export.attachment"), 1);
}

TEST_F(ExportWait, ACancelStopsTheWait) {
    ASSERT_TRUE(sHttp->setExportSteps(4));
    // The cancel comes at the third position.
    host::ProgressLog::CancelAt(50);
    EXPECT_TRUE(exportDrill().empty());
    ASSERT_EQ(host::ProgressLog::Records().size(), 1u);
    const auto& bar = host::ProgressLog::Records()[0];
    EXPECT_TRUE(bar.cancelled);
    EXPECT_EQ(bar.positions, (std::vector<std::int32_t>{0, 25, 50}));
    // Three status requests go with 0, 25 and 50; after the cancel there is no fourth, and the
    // attachment is not fetched.
    EXPECT_EQ(count("export.status"), 3);
    EXPECT_EQ(count("export.attachment"), 0);
}

}  // namespace
}  // namespace indesigntest

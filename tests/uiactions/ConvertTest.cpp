// Converting text or frames into links: the request built from the
// convert-to-links dialog reaches the logic plug-in as a script argument,
// never inside the script's source; its answer becomes one alert line per
// count; the document kind is restored when nothing was converted.
#include "tests/uiactions/ActionTestKit.h"

#include "host/Alerts.h"
#include "host/script/ScriptUtils.h"
#include "host/ui/Dialogs.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/dialogs/inTOVAUIConvertToTOVALinksDialogController.h"
#include "ui/models/dtpUIDBFacade.h"

namespace uiactionstest {
namespace {

class Convert : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        host::ScriptUtils::InstallScriptRunner(&fRunner);
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
        setKind(dtpTOVADocDataHolder::kNoTemplate);
    }
    void TearDown() override
    {
        fFacadeScope.reset();
        host::ScriptUtils::RemoveScriptRunner(&fRunner);
        host::ScriptUtils::ClearScriptArgs();
        ActionTest::TearDown();
    }
    void setKind(int32_t kind)
    {
        dtpTOVADocDataHolder data = documentData(fDb);
        data.fTemplateType = kind;
        setDocumentData(fDb, data);
    }
    void makeVersionCurrent() { fFacade.setContextWorkspace(L"V-DE", dtpContextID(L"CTX-DE"), false, true, false); }
    int32_t kind() const { return documentData(fDb).fTemplateType; }
    // What the dialog leaves when confirmed.
    void confirmWith(const std::wstring& defaultText, const std::wstring& colour)
    {
        uicoretest::onApply()[4730] = [defaultText, colour] {
            ConvertToTOVALinksState& state = inTOVAUIConvertToTOVALinksDialogController::state();
            state.fPlaceData.fDefaultText = defaultText;
            state.fColourName = colour;
        };
        host::DialogQueue::QueueOK(4730);
    }

    RecordingRunner fRunner;
    uicoretest::Versions fVersions;
    dtpScopedInstall<dtpVersionInterface> fVersionsScope{fVersions};
    // The server's path to the version, which makes it current in the facade.
    PathBelow fPaths{dtpTOVAObjectRef(L"CAT", L"Version")};
    dtpScopedInstall<dtpObjectRetrievalInterface> fPathsScope{fPaths};
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
};

TEST_F(Convert, TheDocumentRoadSendsVersionContextAndColourAsAValue)
{
    makeVersionCurrent();
    fTree.select({objectNode(L"P-1")});
    ASSERT_EQ(stateOf(0x34).second, "0xa7b00kinTOVAUIConvertToTOVAProductTemplateKey");
    const std::wstring tricky = L"a\\\"b\");\napp.quit();//";
    confirmWith(tricky, L"Sky \"blue\"\\\n2");
    ASSERT_TRUE(perform(0x34));

    ASSERT_EQ(fRunner.fSources.size(), 1u);
    // The script is fixed: nothing of the request is in its source.
    EXPECT_EQ(fRunner.fSources[0],
              "app.activeDocument.xmlAction(app.scriptArgs.getValue(\"quillonConvertRequest\"));");
    dtpXMLElement request;
    request.parse(fRunner.fRequests[0]);
    EXPECT_EQ(request.fName, L"convertToTOVALinks");
    EXPECT_EQ(request.getAttributeRef(L"bgColour"), L"Sky \"blue\"\\\n2");
    const dtpPlaceData placeData([&] {
        dtpXMLElement copy(request);
        copy.setName(L"placedata");
        return copy;
    }());
    EXPECT_EQ(placeData.fDefaultText, tricky);
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
    ASSERT_FALSE(placeData.fVersionIDs.empty());
    EXPECT_EQ(placeData.fVersionIDs.back(), L"V-DE");
    // The context goes with the version, which the logic looks up.
    ASSERT_EQ(placeData.fPlaceItems.size(), 1u);
    EXPECT_EQ(placeData.fPlaceItems[0].fObject.fObjectID, L"P-1");

    // One count, one line; the document holds linked content now.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    const std::wstring& alert = fPlatform.fAlerts[0].fText;
    EXPECT_NE(alert.find(L"0xa7b00kinTOVAUIC2SLCreatedLinksKey 3\n"), std::wstring::npos);
    EXPECT_EQ(alert.find(L"FramesNoContent"), std::wstring::npos);
    EXPECT_EQ(kind(), dtpTOVADocDataHolder::kProductTemplate);
    // The argument is not left behind.
    std::string left;
    host::ScriptUtils::GetScriptArg("quillonConvertRequest", left);
    EXPECT_TRUE(left.empty());
}

TEST_F(Convert, CancelAndFailedAnswersRestoreTheDocumentKind)
{
    fTree.select({objectNode(L"P-1")});
    ASSERT_TRUE(useRealDialog(4730));
    host::DialogQueue::QueueCancel(4730);
    ASSERT_TRUE(perform(0x34));
    EXPECT_TRUE(fRunner.fSources.empty());
    EXPECT_EQ(kind(), dtpTOVADocDataHolder::kNoTemplate);

    fRunner.fAnswer = L"Invalid Version specified";
    confirmWith(L"", L"");
    stateOf(0x34);
    ASSERT_TRUE(perform(0x34));
    ASSERT_EQ(fRunner.fSources.size(), 1u);
    EXPECT_EQ(kind(), dtpTOVADocDataHolder::kNoTemplate);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(Convert, WithoutExactlyOneNodeNothingIsSentAndNothingChanges)
{
    host::InterfacePtr<host::IActionComponent> component(static_cast<host::IActionComponent*>(
        host::CreateObject(host::ClassID(0xa7b0f), host::kActionComponentIID)));
    ASSERT_TRUE(component);
    for (size_t count : {0u, 2u}) {
        std::vector<dtpTreeNodeData> nodes;
        for (size_t n = 0; n < count; ++n)
            nodes.push_back(objectNode(L"P-" + std::to_wstring(n)));
        fTree.select(nodes);
        EXPECT_EQ(stateOf(0x34).first, 0);
        component->DoAction(context(), host::ActionID(0xa7b00 + 0x34));
    }
    EXPECT_TRUE(fRunner.fSources.empty());
    EXPECT_TRUE(host::DialogLog::Records().empty());
    EXPECT_EQ(kind(), dtpTOVADocDataHolder::kNoTemplate);
}

}  // namespace
}  // namespace uiactionstest

// A catalogue product's attribute dragged onto a layout view and placed
// through the logic plug-in loaded from its library, against the TOVA test
// server: at the drop point, for the document's versions, undone in one step.
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Environment.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/IinTOVALogicDocCmd.h"
#include "logic/indesign/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

namespace {

constexpr PMFlavor kTOVA = FlavorOf("TOVA");
constexpr uint32_t kSourcePanel = 0xb5530;
constexpr uint32_t kSourceWidget = 0xb5531;

// What the drag carries.
dtpPlaceData gDragged;

class LiveDragSource : public CDragDropSource {
public:
    explicit LiveDragSource(Boss* boss) : CDragDropSource(boss) {}
    bool DoAddDragContent(IDragDropController* controller) override
    {
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kTOVA));
        InterfacePtr<IinTOVAPlaceData> data(handler);
        if (!data)
            return false;
        data->getPlaceData() = gDragged;
        handler->SetEmpty(false);
        controller->SetSourceHandler(handler.get());
        controller->AddDragItem(1)->PromiseFlavor(kTOVA);
        return true;
    }
};
CREATE_PMINTERFACE(LiveDragSource, 0xb5530);
const BossRegistration sSource[] = {
    {ClassID(0xb5530), "kLiveTestDragSourceBoss", kGenericPanelWidgetBoss,
     {{kDragDropSourceIID, ImplementationID(0xb5530)}}},
};
const ViewResourceRegistration sSourceView(uilivetest::kUIPlugIn, 9953,
                                           {kPanelBoss, WidgetID(kSourcePanel), {0, 0, 200, 200}, "Live source", true,
                                            true, 0, {}, {},
                                            {{ClassID(0xb5530), WidgetID(kSourceWidget), {0, 0, 100, 100}}}});
const PanelRegistration sSourcePanel(WidgetID(kSourcePanel), {uilivetest::kUIPlugIn, 9953}, "Main:Live source");

class LiveDrop : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
        fPlatform.fWorkspace.fPlaceForVersions = false;
        fDb = openDocument({1, 2});
        InterfacePtr<ILayoutUIUtils> layoutUtils(QueryUtils<ILayoutUIUtils>());
        fView = InterfacePtr<IControlView>(layoutUtils->QueryLayoutView(fDb));
        // Page 2 (the first of the second spread) in view.
        InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(fDb));
        const PMRect page = Geometry::GetBoundsInPasteboard(UIDRef(fDb, pages->GetNthPageUID(1)));
        InterfacePtr<ILayoutControlData> layout(fView, kLayoutControlDataIID);
        layout->SetScroll({page.left - 10, page.top - 10});
        fExpected = {page.left - 10 + 20, page.top - 10 + 30};
        gDragged = dtpPlaceData();
        gDragged.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 1);
        InterfacePtr<IPanelMgr> panels(GetExecutionContextSession());
        panels->ShowPanel(WidgetID(kSourcePanel));
        InterfacePtr<IControlView> panel(panels->QueryPanelView(WidgetID(kSourcePanel)));
        InterfacePtr<IPanelControlData> children(panel, kPanelControlDataIID);
        fSource = children->FindWidget(WidgetID(kSourceWidget));
    }
    void TearDown() override
    {
        fView = InterfacePtr<IControlView>();
        LiveUISessionTest::TearDown();
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    std::vector<std::wstring> documentVersions() { return command()->getTOVADocData().fDocumentVersions; }
    void setDocumentVersions(const std::vector<std::wstring>& versions)
    {
        dtpTOVADocDataHolder data = command()->getTOVADocData();
        data.fDocumentVersions = versions;
        command()->setTOVADocData(data, false);
    }
    UIDrags::Result drag() { return UIDrags::DragAndDrop(fSource, fView.get(), {20, 30}); }
    std::vector<UID> newItems(const std::vector<UID>& before)
    {
        std::vector<UID> added;
        for (UID item : LayoutUtils::AllPageItems(fDb))
            if (std::find(before.begin(), before.end(), item) == before.end())
                added.push_back(item);
        return added;
    }

    IDataBase* fDb = nullptr;
    InterfacePtr<IControlView> fView;
    IControlView* fSource = nullptr;
    PMPoint fExpected;
};

TEST_F(LiveDrop, AnAttributeIsPlacedFromTheServerAtTheDropPointAsOneUndoStep)
{
    setDocumentVersions({L"V-BASE"});
    const std::vector<UID> before = LayoutUtils::AllPageItems(fDb);
    const UIDrags::Result result = drag();
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_TRUE(openedDialogs().empty());
    const std::vector<UID> added = newItems(before);
    ASSERT_EQ(added.size(), 1u);
    // The frame starts at the point dropped on, on page 2.
    const PMRect bounds = Geometry::GetBoundsInPasteboard(UIDRef(fDb, added[0]));
    EXPECT_NEAR(bounds.left, fExpected.x, 0.5);
    EXPECT_NEAR(bounds.top, fExpected.y, 0.5);
    InterfacePtr<ITextModel> text(StoryOf(fDb, added[0]));
    ASSERT_TRUE(text);
    EXPECT_NE(text->GetText(0, text->TotalLength()).find(u"drill"), std::u16string::npos);
    EXPECT_GE(requests("obj:getObjectList"), 1);
    ASSERT_TRUE(CmdUtils::Undo(fDb));
    EXPECT_EQ(LayoutUtils::AllPageItems(fDb), before);
}

TEST_F(LiveDrop, WithoutAskingTheDocumentsVersionsAreUsedAndWrittenBackWithoutRepeats)
{
    setDocumentVersions({L"V-DE", L"V-BASE", L"", L"V-DE"});
    const std::vector<UID> before = LayoutUtils::AllPageItems(fDb);
    ASSERT_EQ(drag().dropResult, kSuccess);
    EXPECT_TRUE(openedDialogs().empty());
    EXPECT_EQ(documentVersions(), (std::vector<std::wstring>{L"V-DE", L"V-BASE"}));
    // One placement for the listed versions.
    EXPECT_EQ(newItems(before).size(), 1u);
}

}  // namespace

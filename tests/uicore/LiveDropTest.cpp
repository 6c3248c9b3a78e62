// A catalogue product's attribute dragged onto a layout view and placed
// through the logic plug-in loaded from its library, against the TOVA test
// server: at the drop point, for the document's versions, undone in one step.
#include "tests/support/ui/LiveUISession.h"
#include "tests/support/ui/DragSourcePanel.h"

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
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

namespace {

// The drop handling and the logic plug-in both run for real here. The fixture logs in, opens a
// document and prepares one dragged attribute; the tests set the document's versions, drag, and
// compare the page items before and after.
class LiveDrop : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        // Stored before the login, so that the version is there when the session begins.
        storeVersion(L"V-BASE", L"CTX-EN");
        // An assertion in SetUp: if the login fails, the test body does not run and the cause
        // stays visible.
        ASSERT_TRUE(login());
        fPlatform.fWorkspace.fPlaceForVersions = false;
        fDb = openDocument({1, 2});
        // Page 2 (the first of the second spread) in view.
        dragsource::LayoutTarget target = dragsource::layoutTarget(fDb);
        fView = target.view;
        fExpected = target.expected;
        // Emptied first because the dragged data is shared between tests.
        dragsource::dragged() = dtpPlaceData();
        dragsource::dragged().addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 1);
        fSource = dragsource::showSource();
    }
    void TearDown() override
    {
        // Let go before the session's own teardown, while the view's document is still open.
        fView = InterfacePtr<IControlView>();
        LiveUISessionTest::TearDown();
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    std::vector<std::wstring> documentVersions() { return command()->getTOVADocData().fDocumentVersions; }
    // Reads the whole data holder, changes the one list and writes it back, so the document's
    // other data are kept.
    void setDocumentVersions(const std::vector<std::wstring>& versions)
    {
        dtpTOVADocDataHolder data = command()->getTOVADocData();
        data.fDocumentVersions = versions;
        command()->setTOVADocData(data, false);
    }
    UIDrags::Result drag() { return UIDrags::DragAndDrop(fSource, fView.get(), {20, 30}); }
    // The items in the document now that are not in the earlier list, in the document's order. The
    // linear search is enough for the few items here.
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
    // Taken after the versions are set and before the drag, so it is also the state that the undo
    // must return to.
    const std::vector<UID> before = LayoutUtils::AllPageItems(fDb);
    const UIDrags::Result result = drag();
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_TRUE(openedDialogs().empty());
    const std::vector<UID> added = newItems(before);
    ASSERT_EQ(added.size(), 1u);
    // The frame starts at the point dropped on, on page 2.
    const PMRect bounds = Geometry::GetBoundsInPasteboard(UIDRef(fDb, added[0]));
    // Half a point of tolerance, since the position passes through several coordinate conversions
    // before the frame is made.
    EXPECT_NEAR(bounds.left, fExpected.x, 0.5);
    EXPECT_NEAR(bounds.top, fExpected.y, 0.5);
    InterfacePtr<ITextModel> text(StoryOf(fDb, added[0]));
    ASSERT_TRUE(text);
    // The text has to hold the product's own value, which shows that the placeholder was filled
    // and the frame is not just empty.
    EXPECT_NE(text->GetText(0, text->TotalLength()).find(u"drill"), std::u16string::npos);
    // At least one request, not an exact number: the test shows that the server was asked and
    // leaves open how often.
    EXPECT_GE(requests("obj:getObjectList"), 1);
    ASSERT_TRUE(CmdUtils::Undo(fDb));
    // Compares the whole list and not its length, so an undo that removed another item would be
    // noticed.
    EXPECT_EQ(LayoutUtils::AllPageItems(fDb), before);
}

TEST_F(LiveDrop, WithoutAskingTheDocumentsVersionsAreUsedAndWrittenBackWithoutRepeats)
{
    // The repeat and the empty entry are dropped and the first occurrences keep their order,
    // giving V-DE, V-BASE.
    setDocumentVersions({L"V-DE", L"V-BASE", L"", L"V-DE"});
    const std::vector<UID> before = LayoutUtils::AllPageItems(fDb);
    ASSERT_EQ(drag().dropResult, kSuccess);
    EXPECT_TRUE(openedDialogs().empty());
    EXPECT_EQ(documentVersions(), (std::vector<std::wstring>{L"V-DE", L"V-BASE"}));
    // One placement for the listed versions.
    EXPECT_EQ(newItems(before).size(), 1u);
}

}  // namespace

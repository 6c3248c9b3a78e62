// The models' door to the front document: repairing pages whose plans lie
// outside a publication, choosing the plan variants a drop goes into, and
// the layer updates without a document.
#include "tests/uicore/UICoreTestKit.h"

#include "host/Commands.h"
#include "host/Layout.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpVariantHierarchyModel.h"

#include <deque>
#include <functional>

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;
using host::UIDRef;

// Each test starts with a session, a document made with {1, 2} and a publication named "Catalogue
// 2027". Tests place items from plans, script the answers to questions and dialogs, call the UI
// hooks or the adaptor, and then read back the document's plan map and the logs.
class DocumentAdaptor : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
        db = openDocument({1, 2});
        publication.fObjectRef = dtpTOVAObjectRef(L"PUB-1", L"Publication");
        publication.fName = L"Catalogue 2027";
        // Runs when dialog 4320 is confirmed and stands in for the user picking a plan: it writes
        // the next prepared path into the chooser's current plan state. It does not run for a
        // cancelled dialog, so a cancel uses up no path.
        onApply()[4320] = [this] {
            dtpPagePlanState* state = inTOVAUIChooseState::current().fPlanState;
            ASSERT_NE(state, nullptr);
            ASSERT_FALSE(fChosenPaths.empty());
            state->fPlanPath = fChosenPaths.front();
            // The ID comes from the number of paths left before the pop. With two prepared, the
            // first pick becomes PP-2 and the second PP-1, which tells the picks apart later.
            state->fPlanID = L"PP-" + std::to_wstring(fChosenPaths.size());
            fChosenPaths.pop_front();
        };
    }
    // Reduces the document's page-to-plan counts to one plan ID for each page. A page without
    // plans has no entry, so the map's size is the number of pages that hold planned items.
    std::map<int32_t, std::wstring> planOfPages()
    {
        InterfacePtr<IinTOVALogicDocCmd> command(host::LayoutUtils::GetDocument(db));
        std::map<int32_t, std::wstring> plans;
        for (const auto& [page, counts] : command->getDocumentToPlanMap())
            plans[page] = counts.begin()->first;
        return plans;
    }
    // Pages of a point in the middle of a page (by index).
    host::PMPoint onPage(int index)
    {
        InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
        const host::PMRect bounds =
            host::Geometry::GetBoundsInPasteboard(UIDRef(db, pages->GetNthPageUID(index)));
        // The bounds are in pasteboard coordinates, so the centre can be passed on as a drop point
        // without converting it.
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }

    host::IDataBase* db = nullptr;
    dtpObjectDetail publication;
    // Used up from the front, one path for each confirmed chooser. Running out fails the assertion
    // in the apply handler.
    std::deque<std::wstring> fChosenPaths;
    Retrieval retrieval;
    // Declared after the retrieval it installs: members are destroyed in reverse order, so the
    // installation ends while the retrieval still exists.
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval{retrieval};
};

TEST_F(DocumentAdaptor, ADocumentWithoutPlansIsNotAskedAbout)
{
    fHooks.verifyPlansForPublication(publication);
    EXPECT_TRUE(fPlatform.fQuestions.empty());
    // With no plans on the pages, there is nothing to check with the retrieval, so neither the
    // user nor the server side is asked.
    EXPECT_TRUE(retrieval.fChecked.empty());
}

TEST_F(DocumentAdaptor, APageWithAForeignPlanIsRepairedByAChosenPlanBelowThePublication)
{
    placeFromPlan(db, 0, L"PP-GOOD");
    placeFromPlan(db, 1, L"PP-BAD");
    // Both pages must hold a plan before the check, or the final comparison would prove nothing
    // about the good page being left alone.
    ASSERT_EQ(planOfPages().size(), 2u);
    retrieval.fBad = {L"PP-BAD"};
    // OK; the chooser is cancelled, so the question comes again; OK; a plan
    // named like the publication itself, refused; then one below it.
    fPlatform.fAnswers = {true, true};
    host::DialogQueue::QueueCancel(4320);
    host::DialogQueue::QueueOK(4320);
    host::DialogQueue::QueueOK(4320);
    // The first path equals the publication's name and is refused; the second has a further part
    // after the slash and so lies below the publication.
    fChosenPaths = {L"Catalogue 2027", L"Catalogue 2027/Page 2"};
    fHooks.verifyPlansForPublication(publication);
    // One check for each of the two plans. The plan chosen as the replacement is not checked
    // through the retrieval again.
    EXPECT_EQ(retrieval.fChecked.size(), 2u);
    EXPECT_EQ(fPlatform.fQuestions.size(), 2u);
    EXPECT_EQ(openedDialogs(), (std::vector<int32_t>{4320, 4320, 4320}));
    // The single alert belongs to the refused path; neither the cancel nor the accepted plan
    // raises one.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"BadPlanChosen"), std::wstring::npos);
    const std::map<int32_t, std::wstring> plans = planOfPages();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans.begin()->second, L"PP-GOOD");
    // PP-1 is the ID given to the last prepared path. PP-2 here would mean that the refused choice
    // had been written to the page.
    EXPECT_EQ(plans.rbegin()->second, L"PP-1");
}

TEST_F(DocumentAdaptor, CancellingTheQuestionLeavesThePageAsItIs)
{
    // Nothing is placed on the first page, so the plan map has one entry and its first one is the
    // page in question.
    placeFromPlan(db, 1, L"PP-BAD");
    retrieval.fBad = {L"PP-BAD"};
    fPlatform.fAnswers = {false};
    fHooks.verifyPlansForPublication(publication);
    EXPECT_EQ(fPlatform.fQuestions.size(), 1u);
    EXPECT_TRUE(openedDialogs().empty());
    // Declining must leave the foreign plan in place: it is neither replaced nor removed.
    EXPECT_EQ(planOfPages().begin()->second, L"PP-BAD");
}

// Each case opens a fresh document, places items on page 2 and asks for the variants at that
// page's centre. The return value says whether the drop may go on, and the filled list says which
// variants it goes into.
TEST_F(DocumentAdaptor, TheVariantsOfADropFollowWhatThePageHolds)
{
    retrieval.fPlans[L"PP-V"] = variantPlan(L"PP-V", {L"EN", L"DE", L"FR"});
    // A known plan without any variants, which differs from a page with no plan at all; both let
    // the drop go on with an empty list.
    retrieval.fPlans[L"PP-N"] = dtpObjectDetail();
    struct Case {
        const char* name;
        // Each set makes one placed item. {{}} is therefore one item without versions, while {} is
        // a page with no items.
        std::vector<std::set<std::wstring>> placed;  // versions of the items on page 2
        std::wstring plan;
        bool confirm;
        bool expected;
        std::vector<std::wstring> variants;
        std::vector<int32_t> dialogs;
    };
    // The dialog is opened from two variants on. With one, EN is taken without asking, although
    // the plan also offers DE and FR. A cancel gives false and leaves the list empty.
    const Case cases[] = {
        {"no placed items", {}, L"", false, true, {}, {}},
        {"a plan without variants", {{}}, L"PP-N", false, true, {}, {}},
        {"one variant in the document", {{L"EN"}}, L"PP-V", false, true, {L"EN"}, {}},
        {"two variants, cancelled", {{L"EN"}, {L"DE"}}, L"PP-V", false, false, {}, {4800}},
        {"two variants, both chosen", {{L"EN"}, {L"DE"}}, L"PP-V", true, true, {L"EN", L"DE"}, {4800}},
    };
    for (const Case& c : cases) {
        host::DialogLog::Clear();
        // A new document for each case keeps the items of the case before from counting as
        // variants on the page.
        db = openDocument({1, 2});
        for (const auto& versions : c.placed)
            placeFromPlan(db, 1, c.plan, versions);
        if (c.confirm) {
            host::DialogQueue::QueueOK(4800);
            // Runs while the dialog is being confirmed, when its model is filled. The recursion
            // starts at the empty path, the root, and checks every node below it at any depth.
            onApply()[4800] = [] {
                // Declared as a std::function because the lambda calls itself by name, which an
                // auto variable would not allow. The capture by reference is sound as the calls
                // end before the handler returns.
                std::function<void(const dtpIntPath&)> checkAll = [&](const dtpIntPath& path) {
                    for (int32_t n = 0; n < dtpVariantHierarchyModel::getNumChildren(path); ++n) {
                        const dtpIntPath child = dtpIntPath::child(path, n);
                        dtpVariantHierarchyModel::setChecked(child, true);
                        checkAll(child);
                    }
                };
                checkAll(dtpIntPath());
            };
        }
        std::vector<dtpPlanVariant> variants;
        const host::PMPoint point = onPage(1);
        EXPECT_EQ(indtpUIDTPAdaptor::openChooseMountVariantDialog(point.x, point.y, variants), c.expected) << c.name;
        std::vector<std::wstring> names;
        for (const dtpPlanVariant& variant : variants)
            names.push_back(variant.fName);
        // DE and FR order matters here as well: the names are compared as a sequence, EN before
        // DE, and FR is absent since no item on the page was placed for it.
        EXPECT_EQ(names, c.variants) << c.name << logged();
        EXPECT_EQ(openedDialogs(), c.dialogs) << c.name;
    }
}

TEST_F(DocumentAdaptor, WithoutADocumentNothingIsUpdatedOrScheduled)
{
    // Closing the window leaves the session without a front document, which is what the three
    // calls below run into.
    host::Session::Get()->CloseWindow(db);
    const int scheduled = host::CmdUtils::ScheduledCount();
    EXPECT_FALSE(fHooks.performLayerVersionUpdates(dtpLayerVersionMap(), false, 0, false));
    // The count is compared with the one taken before the call, so commands already waiting do not
    // disturb the check.
    EXPECT_EQ(host::CmdUtils::ScheduledCount(), scheduled);
    EXPECT_EQ(asserts("performLayerVersionUpdates", "logicDocCmd"), 1);
    EXPECT_TRUE(fHooks.getLayerMap().empty());
    EXPECT_EQ(asserts("getLayerMap", "logicDocCmd"), 1);
    std::vector<dtpPlanVariant> variants;
    // False again and no crash on the missing page; the point does not matter without a document.
    EXPECT_FALSE(indtpUIDTPAdaptor::openChooseMountVariantDialog(0, 0, variants));
}

TEST_F(DocumentAdaptor, LayerUpdatesScheduleTheStructureViewRedraw)
{
    const int scheduled = host::CmdUtils::ScheduledCount();
    EXPECT_TRUE(fHooks.performLayerVersionUpdates(dtpLayerVersionMap(), false, 0, false));
    // Even an empty layer map schedules the redraw, one command for the call. It is counted first
    // and then run, to show that it also succeeds.
    EXPECT_EQ(host::CmdUtils::ScheduledCount(), scheduled + 1);
    EXPECT_EQ(host::CmdUtils::ProcessScheduledCmds(0), host::kSuccess);
}

}  // namespace
}  // namespace uicoretest

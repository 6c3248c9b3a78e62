// Plan updates: node pickups, deleted and changed cells, in request order.
#include "logic/actions/dtpPlansUpdate.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/place/dtpPlacedPosition.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds small XML requests to applyPlansUpdate and checks which cells it mounts and unmounts.
// PlanService answers the fetch of a plan, PlanHelper says what the document already holds of it,
// and RecordingCells keeps the resulting calls in order. The fixture's apply() parses a request
// and hands it over with that document and recorder; the tests then look at the reply, the
// recorded calls, the fetches and the log.
const dtpTOVAObjectRef kNode1(L"N1", L"Product");
const dtpTOVAObjectRef kNode2(L"N2", L"Product");

// The plans of the server: PL1 with cells C1 (N1 twice) and C2 (N2).
class PlanService : public dtpObjectRetrievalInterface {
public:
    // The service is in force for the fixture's lifetime: install() hands back the one it
    // replaces, and the destructor puts that one back so later tests don't meet this fake.
    PlanService() : fPrevious(install(this)) {}
    ~PlanService() override { install(fPrevious); }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t) override
    {
        fRequests.push_back(request);
        dtpObjectDetail plan;
        // An unknown plan comes back with a status and no object or cells, which is how the
        // "missing" request below fails.
        if (request.fObject.fObjectID != L"PL1") {
            plan.fStatus = L"no such plan";
            return plan;
        }
        plan.fObjectRef = request.fObject;
        dtpPageCell first, second;
        first.fCellID = L"C1";
        first.fMounts.resize(2);
        // Both mounts of C1 hold the same node and start as templates, so a test can tell which of
        // the two a pickup changed.
        first.fMounts[0].fObject = first.fMounts[1].fObject = kNode1;
        first.fMounts[0].fIsTemplate = first.fMounts[1].fIsTemplate = true;
        second.fCellID = L"C2";
        second.fMounts.resize(1);
        second.fMounts[0].fObject = kNode2;
        plan.fPagePlan.fCells = {first, second};
        return plan;
    }
    std::vector<dtpObjectDetailRequest> fRequests;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// What the document holds of PL1: cell C2's items.
class PlanHelper : public fakes::FakeDocumentHelper {
public:
    using FakeDocumentHelper::FakeDocumentHelper;
    // The answer is the same for whatever plan is asked about: one item recorded under C2, whose
    // path ends in N2. Deleting C2 therefore finds something to unmount, and deleting C9 finds
    // nothing.
    std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID, double) override
    {
        fAsked.push_back(planID);
        dtpPlanCell cell;
        cell.fColumnID = L"C2";
        return {ObjectPath({dtpTOVAObjectRef(L"X1", L"Product"), kNode2}, planID, cell, L"", 0)};
    }
    std::vector<std::wstring> fAsked;
};

struct Mount {
    std::int64_t fIndex;
    std::vector<dtpCellMount> fMounts;  // the cell's mounts when it was mounted
};

class RecordingCells : public dtpPlanCells {
public:
    void mount(const dtpObjectDetail& plan, std::int64_t index) override
    {
        // The mounts are copied during the call, so a pickup applied to the plan afterwards can't
        // alter what was recorded. The index is the cell's position in the plan: 0 for C1, 1 for
        // C2.
        fMounts.push_back({index, plan.fPagePlan.fCells[static_cast<std::size_t>(index)].fMounts});
    }
    void unmount(const ObjectPath& record) override { fUnmounts.push_back(record.fObjects); }
    std::vector<Mount> fMounts;
    std::vector<std::vector<dtpTOVAObjectRef>> fUnmounts;
};

class PlansUpdate : public ModelTest {
protected:
    std::vector<const char*> moreCategories() const override { return {"logic/actions/dtpPlansUpdate.cpp"}; }
    std::wstring apply(const std::wstring& request)
    {
        dtpXMLElement element;
        element.parse(request);
        return applyPlansUpdate(planDocument, element, cells);
    }

    PlanService plans;
    // The document owns the helper through its unique_ptr; this pointer is kept just to read
    // fAsked. It must be declared before planDocument, which is initialised from it.
    PlanHelper* helper = new PlanHelper(model);
    dtpDocument planDocument{std::unique_ptr<dtpDocumentHelper>(helper)};
    RecordingCells cells;
};

// Applied to a mount of N1, this turns the place object into D9 and the place version into the
// text "4", and clears the template flag.
const std::wstring kPickup = L"<nodePickup nodeID=\"N1\" nodeType=\"Product\" pickupDocumentID=\"D9\" "
                             L"pickupType=\"DTPDocument\" pickupRevision=\"4\"/>";

TEST_F(PlansUpdate, APickupCountsForTheCellsMountedAfterIt)
{
    EXPECT_EQ(apply(L"<plansUpdate><planUpdate planID=\"PL1\" contextID=\"CTX\">" + kPickup +
                    L"<planChangeCell cellID=\"C1\"/></planUpdate></plansUpdate>"),
              L"OK");
    ASSERT_EQ(cells.fMounts.size(), 1u);
    EXPECT_EQ(cells.fMounts[0].fIndex, 0);
    const std::vector<dtpCellMount>& mounts = cells.fMounts[0].fMounts;
    EXPECT_EQ(mounts[0].fPlaceObject, dtpTOVAObjectRef(L"D9", L"DTPDocument"));
    EXPECT_FALSE(mounts[0].fIsTemplate);
    EXPECT_EQ(mounts[0].fPlaceVersion, L"4");
    EXPECT_TRUE(mounts[1].fPlaceObject.isEmpty()) << "only the first mount of the node in a cell";
    EXPECT_TRUE(mounts[1].fIsTemplate);

    ASSERT_EQ(plans.fRequests.size(), 1u);
    EXPECT_EQ(plans.fRequests[0].fObject, dtpTOVAObjectRef(L"PL1", L"Planned Page"));
    // The request names no workspace, so the plan is fetched from "Main"; the context is the
    // planUpdate's own contextID.
    EXPECT_EQ(plans.fRequests[0].fWorkspaceID.fID, L"Main");
    EXPECT_EQ(plans.fRequests[0].fContextID.fID, L"CTX");

    cells.fMounts.clear();
    // Same two changes in the opposite order: C1 is mounted with its place object still empty,
    // because children are applied as they are read.
    apply(L"<plansUpdate><planUpdate planID=\"PL1\"><planChangeCell cellID=\"C1\"/>" + kPickup +
          L"</planUpdate></plansUpdate>");
    ASSERT_EQ(cells.fMounts.size(), 1u);
    EXPECT_TRUE(cells.fMounts[0].fMounts[0].fPlaceObject.isEmpty()) << "a pickup after the mount comes too late";
}

TEST_F(PlansUpdate, CellsAreDeletedAndChangedByTheirIDs)
{
    // C9 is neither in the plan nor among the document's items, so changing or deleting it does
    // nothing, and an unknown element is passed over. The reply is OK in all four cases.
    struct Case {
        const wchar_t* changes;
        std::size_t mounts;
        std::size_t unmounts;
    } cases[] = {
        {L"<pageDelete cellID=\"C2\"/>", 0, 1},
        {L"<pageDelete cellID=\"C9\"/>", 0, 0},
        {L"<planChangeCell cellID=\"C2\"/><planChangeCell cellID=\"C9\"/>", 1, 0},
        {L"<unknownChange cellID=\"C1\"/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        cells.fMounts.clear();
        cells.fUnmounts.clear();
        EXPECT_EQ(apply(L"<plansUpdate><planUpdate planID=\"PL1\">" + std::wstring(c.changes) +
                        L"</planUpdate></plansUpdate>"),
                  L"OK");
        EXPECT_EQ(cells.fMounts.size(), c.mounts);
        ASSERT_EQ(cells.fUnmounts.size(), c.unmounts);
        // back() on an empty list would be undefined, so the path is read only where an unmount is
        // expected.
        if (c.unmounts) {
            EXPECT_EQ(cells.fUnmounts[0].back(), kNode2);
        }
        if (c.mounts) {
            EXPECT_EQ(cells.fMounts[0].fIndex, 1);
        }
    }
}

TEST_F(PlansUpdate, BadChildrenAreLoggedAndSkipped)
{
    // Five children: one without an ID, one with the wrong name, one whose plan doesn't exist, and
    // two for PL1. The first two are rejected before any fetch, which leaves three requests.
    EXPECT_EQ(apply(L"<plansUpdate><planUpdate/><other planID=\"PL1\"/><planUpdate planID=\"missing\"/>"
                    L"<planUpdate planID=\"PL1\">" + kPickup + L"</planUpdate><planUpdate planID=\"PL1\">"
                    L"<planChangeCell cellID=\"C1\"/></planUpdate></plansUpdate>"),
              L"OK");
    const std::string logged = outLog();
    EXPECT_NE(logged.find("Invalid element planUpdate/"), std::string::npos);
    EXPECT_NE(logged.find("Invalid element other/PL1"), std::string::npos);
    EXPECT_NE(logged.find("Unable to find plan for ID: missing"), std::string::npos);
    // Each planUpdate fetches its plan anew: the first one's pickup is gone.
    EXPECT_EQ(plans.fRequests.size(), 3u);
    ASSERT_EQ(cells.fMounts.size(), 1u);
    EXPECT_TRUE(cells.fMounts[0].fMounts[0].fPlaceObject.isEmpty());
    // The document is asked for its items once per plan found, even though neither update deletes
    // a cell, and not for the plan that failed to load.
    EXPECT_EQ(helper->fAsked, (std::vector<std::wstring>{L"PL1", L"PL1"}));

    // The general handler reaches the same code by the root element's name, and a request without
    // children is still OK.
    EXPECT_EQ(dtpXMLActionHandler::perform(planDocument, L"<plansUpdate/>"), L"OK");
}

}  // namespace

/*
 * Drives the query holder as a walk over tags and frames does, and checks the object requests it
 * gathers. An add call names what is wanted together with its object, context, workspace, version
 * and plan. Calls that agree in those land in one request, and the query goes into a selector of
 * that request. Entering a source reference or a repeat pushes a level on the selector stack, and
 * queries for the active object go into that level until the matching leave. The requests are read
 * as copies with getRequests or handed over with takeRequests.
 */
#include "logic/tags/dtpQueryHolder.h"

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace {

const dtpContextID kQueryCtx(L"ctx");
const dtpWorkspaceID kQueryWs(L"ws");
const dtpTOVAObjectRef kP1(L"P1", L"Product");
const dtpTOVAObjectRef kP2(L"P2", L"Product");

// The version given here is the frame's mount version, and it ends up as the request's
// fVersionObjectID. A frame and a text attribute of the same version therefore share a request.
dtpTOVAPageItemDataHolder pageItem(const dtpTOVAObjectRef& object, const std::wstring& version,
                                   const dtpAttribID& attribute = dtpAttribID()) {
    dtpTOVAPageItemDataHolder data;
    data.fObject = object;
    data.setContextID(kQueryCtx);
    data.setWorkspaceID(kQueryWs);
    data.fMountVersion = version;
    data.fAttribID = attribute;
    return data;
}

class QueryHolderTest : public ::testing::Test {
protected:
    // Declared before the holder, so it is constructed first and destroyed last and can record
    // reports during the holder's whole life.
    RecordingPlatform platform;
    dtpQueryHolder holder;
};

}  // namespace

// A reference counts as empty when its object id is empty, even if it has a type, as the table
// query shows. The add calls and ensureRootQuery then do nothing and stay silent, because a walk
// may well meet tags before any object is known.
TEST_F(QueryHolderTest, QueriesWithoutAnyObjectMakeNoRequestAndNoReport) {
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, dtpTOVAObjectRef(), L"v", L"");
    holder.addTable(dtpAttribID(L"Tab"), kQueryCtx, kQueryWs, dtpTOVAObjectRef(L"", L"Product"), L"v", L"");
    holder.addAttribGroup(dtpAttribID(L"G"), kQueryCtx, kQueryWs, dtpTOVAObjectRef(), L"v", L"", {});
    holder.ensureRootQuery(kQueryCtx, kQueryWs, dtpTOVAObjectRef(), L"v", L"");
    holder.addPageItemData(pageItem(dtpTOVAObjectRef(), L"v", dtpAttribID(L"Image")), L"");
    EXPECT_EQ(holder.getRequestCount(), 0u);
    EXPECT_TRUE(platform.fAlerts.empty());

    holder.setRootQuery(kQueryCtx, kQueryWs, dtpTOVAObjectRef(), L"v", L"");  // asked for explicitly: reported
    EXPECT_EQ(platform.count(L"setRootQuery - no object id and no active root request"), 1);
}

// Ten calls make three requests: eight agree on P1, v1 and an empty plan, one asks for v2, and one
// has a plan.
TEST_F(QueryHolderTest, EqualRequestsMergeAndQueriesMergeInTheSelectorSets) {
    holder.addPageItemData(pageItem(kP1, L"v1", dtpAttribID(L"Image")), L"");
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP1, L"v1", L"");
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP1, L"v1", L"");
    holder.addPageItemData(pageItem(kP1, L"v1", dtpAttribID(L"Image")), L"");
    holder.addTable(dtpAttribID(L"Tab"), kQueryCtx, kQueryWs, kP1, L"v1", L"");
    holder.addAttribGroup(dtpAttribID(L"G"), kQueryCtx, kQueryWs, kP1, L"v1", L"", {dtpAttribID(L"A1")});
    holder.addAttribGroup(dtpAttribID(L"G"), kQueryCtx, kQueryWs, kP1, L"v1", L"", {dtpAttribID(L"A1")});
    // The other version opens a second request. The next query for v1 must find the first request
    // again, so it is not enough to compare with the latest one.
    holder.addPageItemData(pageItem(kP1, L"v2", dtpAttribID(L"Image")), L"");
    // Back to the first request from another one; then one that differs
    // from it only in its last text.
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP1, L"v1", L"");
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP1, L"v1", L"plan");

    const std::vector<dtpObjectDetailRequest> requests = holder.getRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].fVersionObjectID, L"v1");
    EXPECT_EQ(requests[1].fVersionObjectID, L"v2");
    EXPECT_EQ(requests[2].fVersionObjectID, L"v1");
    // The version equals that of the first request, so the plan id alone keeps the two apart.
    EXPECT_EQ(requests[2].fPlanID, L"plan");
    EXPECT_EQ(requests[0].fContextID.fID, L"ctx");
    EXPECT_EQ(requests[0].fWorkspaceID.fID, L"ws");
    EXPECT_EQ(requests[0].fRequestedAttribs.size(), 1u);

    const dtpObjectDetailSelector* root = requests[0].findSelector();
    ASSERT_NE(root, nullptr);
    // Name was added to this request three times. The selector holds a set, so repeats need no
    // check by the caller.
    EXPECT_EQ(root->fAttribs.size(), 1u);
    EXPECT_EQ(root->fTables.size(), 1u);
    EXPECT_EQ(root->fTableForm, 2);
    EXPECT_EQ(root->fAttribGroups.size(), 1u);
    EXPECT_EQ(root->fAssetForm, 3);  // no asset base path configured
    // The asset frame reads the assets reached through its reference type.
    const auto image = root->fSourceSelectors.find(dtpAttribID::SourceRefID(L"Image", L""));
    ASSERT_NE(image, root->fSourceSelectors.end());
    // The frame's attribute id became the source reference, and the request for all assets sits in
    // that child selector. The root selector is not the place to look for it.
    EXPECT_TRUE(image->second.fGetAllAsset);
    EXPECT_TRUE(platform.fAlerts.empty());
}

// Covers the two kinds of asset frame that do not go through a reference type: one shows the
// object's own assets, the other names the asset it refers to.
TEST_F(QueryHolderTest, AssetFramesReadTheirOwnAssetsOrThoseOfTheReferencedAsset) {
    // An empty source reference stands for the object itself, so the flag for all assets is set on
    // the root selector and no child selector appears.
    dtpAttribID content = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    content.fPriceNumber = 2;  // the price number plays no part
    holder.addPageItemData(pageItem(kP1, L"", content), L"");
    // This frame has no attribute and carries a referenced asset with the version 3 as its value.
    // The selector then gets one asset entry that points back to the frame's own object, P2, with
    // that 3 as the version.
    dtpTOVAPageItemDataHolder referenced = pageItem(kP2, L"");
    referenced.fRefObject = dtpTOVAObjectRef(L"A1", L"Asset");
    referenced.fRefValue = L"3";
    holder.addPageItemData(referenced, L"");

    const std::vector<dtpObjectDetailRequest> requests = holder.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    const dtpObjectDetailSelector* own = requests[0].findSelector();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->fGetAllAsset);
    EXPECT_TRUE(own->fSourceSelectors.empty());
    const dtpObjectDetailSelector* viaRef = requests[1].findSelector();
    ASSERT_NE(viaRef, nullptr);
    // Asserted and not just expected, because the next lines dereference begin().
    ASSERT_EQ(viaRef->fAssets.size(), 1u);
    EXPECT_EQ(viaRef->fAssets.begin()->fRefObject, kP2);
    EXPECT_EQ(viaRef->fAssets.begin()->fRefObjectVersion, L"3");
    EXPECT_TRUE(viaRef->fGetAllAsset);
}

// Follows one nested walk: root, then the reference Accessories, then a repeat, and back out. The
// depth counts the root entry, so it goes 1, 2, 3 and returns to 1.
TEST_F(QueryHolderTest, EnteredReferencesAndRepeatsNestAndReportUnbalancedLeaves) {
    dtpAttribID viaAccessories(L"Name");
    viaAccessories.setSourceRef(L"Accessories", L"");
    const dtpTOVAPageItemDataHolder entering = pageItem(kP1, L"v", viaAccessories);
    holder.addPageItemData(entering, L"");
    EXPECT_EQ(holder.getStackDepth(), 2u);
    // Empty context, workspace and object mean the active request at its current level. Price
    // therefore lands under Accessories, without the tag naming that reference.
    holder.addAttrib(dtpAttribID(L"Price"), dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(), L"", L"");
    holder.enterRepeat(L"filter");
    EXPECT_EQ(holder.getStackDepth(), 3u);

    // Another object inside the repeat: a request of its own, the walk unchanged.
    const dtpObjectDetailRequest* active = holder.getActiveRequest();
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP2, L"", L"");
    holder.addAttrib(dtpAttribID(L"Code"), kQueryCtx, kQueryWs, kP2, L"", L"");
    EXPECT_EQ(holder.getActiveRequest(), active);
    EXPECT_EQ(holder.getStackDepth(), 3u);

    // Leave decides by the source reference of the data it gets. The caller must hand it the same
    // data it entered with, or the stack stays one level too deep.
    holder.leave(pageItem(kP1, L"v"));  // no source reference: nothing popped
    EXPECT_EQ(holder.getStackDepth(), 3u);
    // The levels are left in reverse order, the repeat before the reference that encloses it.
    holder.leaveRepeat();
    holder.leave(entering);
    EXPECT_EQ(holder.getStackDepth(), 1u);
    EXPECT_TRUE(platform.fAlerts.empty());
    // Both calls come one too many. They are reported once each, and neither pops the root entry,
    // so queries can still be added afterwards.
    holder.leaveRepeat();
    holder.leave(entering);
    EXPECT_EQ(holder.getStackDepth(), 1u);  // the root entry stays
    EXPECT_EQ(platform.count(L"leaveRepeat not enough selectors in the stack"), 1);
    EXPECT_EQ(platform.count(L"leave - not enough entries in the active selector stack"), 1);

    const std::vector<dtpObjectDetailRequest> requests = holder.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    const dtpObjectDetailSelector* root = requests[0].findSelector();
    ASSERT_NE(root, nullptr);
    const auto accessories = root->fSourceSelectors.find(dtpAttribID::SourceRefID(L"Accessories", L""));
    ASSERT_NE(accessories, root->fSourceSelectors.end());
    // The tag's attribute went into the entered reference, without source.
    EXPECT_EQ(accessories->second.fAttribs.count(dtpAttribID(L"Price")), 1u);
    // A repeat is filed like a reference, under a pseudo children attribute that carries its
    // filter, and below the level where it was entered.
    EXPECT_EQ(accessories->second.fSourceSelectors.count(dtpAttribID::pseudoChildrenAttribID(L"filter").fSourceRef),
              1u);
    // Both queries for the other object went into its request's own selector.
    EXPECT_EQ(requests[1].fObject, kP2);
    EXPECT_EQ(requests[1].fVersionObjectID, L"v");  // taken from the active request
    ASSERT_NE(requests[1].findSelector(), nullptr);
    EXPECT_EQ(requests[1].findSelector()->fAttribs.size(), 2u);
    // Although P2 was asked for inside a repeat, its request shows no trace of the levels of the
    // active one.
    EXPECT_TRUE(requests[1].findSelector()->fSourceSelectors.empty());
}

// Weight through Parts with the filter nf becomes a child selector with the key Parts and nf that
// holds a plain Weight. The source is taken off the stored attribute because the child's key
// already states it.
TEST_F(QueryHolderTest, AttributesWithASourceGoIntoTheChildSelector) {
    dtpAttribID viaParts(L"Weight");
    viaParts.setSourceRef(L"Parts", L"nf");
    holder.addAttrib(viaParts, kQueryCtx, kQueryWs, kP1, L"", L"");
    const auto requests = holder.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& children = requests[0].findSelector()->fSourceSelectors;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.begin()->first, viaParts.fSourceRef);
    EXPECT_EQ(children.begin()->second.fAttribs.count(viaParts.withoutSourceRef()), 1u);
    EXPECT_TRUE(requests[0].findSelector()->fAttribs.empty());
}

// The holder starts from a placement here. It has no request yet, but it knows the version,
// context, workspace and object to make one from.
TEST_F(QueryHolderTest, RootingTwiceInsideARepeatIsReportedAndStartsAfresh) {
    dtpPlaceData place;
    dtpVersionDetail version;
    version.fVersionID = L"v9";
    version.fContextID = kQueryCtx;
    version.fWorkspaceID = kQueryWs;
    place.setVersion(version);
    place.addObjectPlace(kP1);
    dtpQueryHolder fromPlace(place);
    fromPlace.enterRepeat(L"");  // roots on the placement's object first
    EXPECT_EQ(fromPlace.getStackDepth(), 2u);
    // The stack still has the root and the repeat on it, which is too deep for a new root. The
    // call is reported but carried out: the stack restarts with one entry for P2.
    fromPlace.setRootQuery(dtpContextID(), dtpWorkspaceID(), kP2, L"", L"");
    EXPECT_EQ(platform.count(L"setRootQuery - active selector size too large"), 1);
    EXPECT_EQ(fromPlace.getStackDepth(), 1u);
    const auto requests = fromPlace.getRequests();
    // The request begun for P1 survives the restart, and the empty version argument of the second
    // one is filled with v9.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fObject, kP1);
    EXPECT_EQ(requests[1].fObject, kP2);
    EXPECT_EQ(requests[1].fVersionObjectID, L"v9");
}

// Taking must give the same requests as copying, even in the middle of a walk, and must reset the
// holder fully. A leftover active request or stack entry would send later queries into a request
// that is gone.
TEST_F(QueryHolderTest, TakenRequestsMatchTheCopiesAndLeaveTheHolderAsNew) {
    dtpAttribID viaAccessories(L"Name");
    viaAccessories.setSourceRef(L"Accessories", L"");
    holder.addPageItemData(pageItem(kP1, L"v", viaAccessories), L"");
    holder.addTable(dtpAttribID(L"Tab"), kQueryCtx, kQueryWs, kP1, L"v", L"");
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP2, L"v", L"plan");
    ASSERT_EQ(holder.getStackDepth(), 2u);  // still inside the reference

    // The copies have to be made first, since nothing is left to copy after the take.
    const std::vector<dtpObjectDetailRequest> copies = holder.getRequests();
    const std::vector<dtpObjectDetailRequest> taken = holder.takeRequests();
    ASSERT_EQ(taken.size(), copies.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(taken[i] == copies[i]);
        // The requested attributes and the selectors are compared by themselves, so the test does
        // not depend on how much the request's equality covers.
        EXPECT_EQ(taken[i].fRequestedAttribs, copies[i].fRequestedAttribs);
        ASSERT_NE(taken[i].findSelector(), nullptr);
        const dtpObjectDetailSelector& got = *taken[i].findSelector();
        const dtpObjectDetailSelector& want = *copies[i].findSelector();
        EXPECT_EQ(got.fAttribs, want.fAttribs);
        EXPECT_EQ(got.fTables.size(), want.fTables.size());
        EXPECT_EQ(got.fSourceSelectors.size(), want.fSourceSelectors.size());
    }

    // Nothing of the taken requests stays behind: no count, no active
    // request, no stack, and an equal query makes a request of its own.
    EXPECT_EQ(holder.getRequestCount(), 0u);
    EXPECT_EQ(holder.getActiveRequest(), nullptr);
    EXPECT_EQ(holder.getStackDepth(), 0u);
    EXPECT_TRUE(holder.getRequests().empty());
    // Repeats the last query from before the take. Merged into a remembered request it would be
    // lost, so it has to open a new one, equal to the last of the copies.
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP2, L"v", L"plan");
    const std::vector<dtpObjectDetailRequest> again = holder.takeRequests();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0] == copies.back());
    ASSERT_NE(again[0].findSelector(), nullptr);
    EXPECT_EQ(again[0].findSelector()->fAttribs.size(), 1u);
    EXPECT_TRUE(platform.fAlerts.empty());
}

// A group's values are placed in text as any value is, assets included, so
// a request of a group alone asks for its assets in the same form as a
// request of the values does.
TEST_F(QueryHolderTest, AGroupAloneAsksForItsAssetsAsTheValuesDo) {
    // Two different objects keep the queries in separate requests. With one object they would
    // merge, and the group's own choice of form could not be seen.
    holder.addAttribGroup(dtpAttribID(L"G"), kQueryCtx, kQueryWs, kP1, L"v1", L"", {});
    holder.addAttrib(dtpAttribID(L"Name"), kQueryCtx, kQueryWs, kP2, L"v1", L"");
    const std::vector<dtpObjectDetailRequest> requests = holder.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    const dtpObjectDetailSelector* group = requests[0].findSelector();
    const dtpObjectDetailSelector* values = requests[1].findSelector();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(group->fAssetForm, values->fAssetForm);
}

/*
 * Tests group, multi-state and button frames on fakes: what they do themselves and what they leave
 * to their members, their section or their attribute. Frames are added to the fake model, turned
 * into page items by the factory, and judged by the model's data, the call log and the queries
 * collected. A group outside a section passes work on to its members, while the parts of a section
 * group answer once between them, through the last part. Buttons either show attribute values as
 * their URL or switch the registered multi-state target, which is process-wide and has to be
 * unregistered again.
 */
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/model/dtpPageItemMultiState.h"
#include "tests/model/SectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

class Groups : public SectionTest {
protected:
    // A group with two graphic members, the second showing a source reference.
    std::uint32_t group() {
        // The members take the two numbers after the group's, so tests reach them as uid + 1 and
        // uid + 2. What ties them to the group is the parent number.
        const std::uint32_t uid = model.add(Kind::kGroup).fUID;
        for (int i = 0; i < 2; ++i) {
            fakes::FakeFrame& member = model.add(Kind::kGraphic);
            member.fParent = uid;
            if (i == 1)
                member.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"RT-SPARE", L"");
        }
        return uid;
    }
    // Makes a new item on each call. The state the tests check sits in the model's frame, so items
    // made later for the same number still see it.
    std::unique_ptr<dtpPageItem> made(std::uint32_t uid) { return createPageItemFromIDData(model.identity(uid)); }
};

TEST_F(Groups, AGroupWithoutSectionPassesTheWorkToItsMembers) {
    const std::uint32_t uid = group();
    auto item = made(uid);
    ASSERT_NE(dynamic_cast<dtpPageItemGroup*>(item.get()), nullptr);
    EXPECT_EQ(item->getTypeName(), "GROUP");

    EXPECT_TRUE(item->update(dtpUpdateOptions(true, true, true)));
    ASSERT_EQ(model.fUpdates.size(), 2u);
    EXPECT_EQ(model.fUpdates[0].fUID, uid + 1);

    dtpUpdateCounts::instance().reset();  // as the layer action pass does
    dtpLayerVersionMap layers;
    layers[L"Layer 1"].fVersionID = L"V2";
    EXPECT_TRUE(item->layerAction(layers, true, false, 1, false));
    EXPECT_EQ(model.fLayerActions.size(), 2u);
    EXPECT_EQ(model.find(uid)->fData.fMountVersion, L"V2") << "the group's own data takes the layer's version";

    item->setILFlag(true);
    EXPECT_TRUE(model.find(uid + 1)->fData.getIL());
    EXPECT_TRUE(model.find(uid + 2)->fData.getIL());
    EXPECT_EQ(model.fLog.count("group.setILFlag"), 1);
    EXPECT_TRUE(item->getILFlag());

    EXPECT_EQ(item->removeSourceReference(false), 0);
    EXPECT_FALSE(model.find(uid + 2)->fData.fAttribID.fSourceRef.fID.empty()) << "doIt clear and no section";
    // The result is 2 although just the second member carried a reference, so it must not be read
    // as the number of references removed.
    EXPECT_EQ(item->removeSourceReference(true), 2);
    EXPECT_TRUE(model.find(uid + 2)->fData.fAttribID.fSourceRef.fID.empty());

    std::set<dtpTOVAObjectRef> objects;
    // The members have no object of their own here, so the parent object is the one entry in the
    // set.
    model.find(uid)->fData.fParentObject = product(L"P-PARENT");
    item->collectObjectRefs(objects);
    EXPECT_EQ(objects, std::set<dtpTOVAObjectRef>{product(L"P-PARENT")});
}

TEST_F(Groups, ASectionGroupQueriesOnceOnItsLastPartWithItsMembersInside) {
    std::vector<std::uint32_t> parts;
    // The two parts share the number 9 and the product P-1 and lie side by side, from 0 to 40 and
    // from 46 to 86. That makes them one section whose last part is the second.
    for (double left : {0.0, 46.0}) {
        parts.push_back(part(9, L"P-1", dtpBounds(left, 0, left + 40, 30), L"Layer 1", Kind::kGroup).fUID);
        model.add(Kind::kGraphic).fParent = parts.back();
    }
    const dtpUpdateOptions sections(false);
    dtpQueryHolder queries;
    // This part is not the last, so neither it nor its member may add a query; otherwise the
    // section would be asked for twice.
    made(parts[0])->addUpdateQueries(queries, sections, 0);
    EXPECT_EQ(queries.getRequestCount(), 0u);
    EXPECT_EQ(model.fLog.count("item.addUpdateQueries"), 0);
    made(parts[1])->addUpdateQueries(queries, sections, 0);
    ASSERT_EQ(queries.getRequestCount(), 1u);
    // The section is asked for at the parent object, not at the P-1 its parts show.
    EXPECT_EQ(queries.getRequests().front().fObject, product(L"P-PARENT"));
    EXPECT_EQ(model.fLog.count("item.addUpdateQueries"), 1) << "the last part's member, inside the section's level";
    EXPECT_EQ(queries.getStackDepth(), 1u) << "the level is left: back at the parent's root";

    // The section's update record: the copies' objects under the parent.
    dtpQueryHolder more;
    const dtpFrameUpdateData frame = made(parts[1])->getUpdateData(more, false);
    ASSERT_EQ(frame.updateLists.size(), 1u);
    const auto& [key, records] = *frame.updateLists.begin();
    EXPECT_EQ(key.object, product(L"P-PARENT"));
    EXPECT_EQ(key.sourceRef.fID, L"RT-ACCESSORY");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].updateType, dtpAttributeUpdateData::kTemplateSection);
    EXPECT_TRUE(made(parts[0])->getUpdateData(more, false).updateLists.empty()) << "not the last part";
    // The last part gave one list above; with the final argument true it gives none.
    EXPECT_TRUE(made(parts[1])->getUpdateData(more, true).updateLists.empty());
}

TEST_F(Groups, FrameDetailsGiveUntaggedEntriesTheSectionsReferenceAndParent) {
    const std::uint32_t uid = part(9, L"", dtpBounds(0, 0, 40, 30), L"Layer 1", Kind::kGroup).fUID;
    model.add(Kind::kGraphic).fParent = uid;
    // A second frame of the same section, set apart from the group. Joining 0 to 40 by 0 to 30
    // with 100 to 140 by 100 to 130 gives the 0, 0, 140, 130 expected below.
    part(9, L"", dtpBounds(100, 100, 140, 130));
    dtpPageInfo::FrameRecord record;
    dtpPageInfo::UsageRecord untagged;
    untagged.fKind = 3;
    untagged.fAttribID = dtpAttribID(L"A-NAME");
    dtpPageInfo::UsageRecord tagged = untagged;
    // Its own reference must protect this entry: it keeps RT-SPARE and kind 3, while the untagged
    // one takes the section's reference and parent and changes to kind 2.
    tagged.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"RT-SPARE", L"");
    record.fUsages = {untagged, tagged};
    made(uid)->getFrameDetails(record);
    EXPECT_EQ(record.fBounds, dtpBounds(0, 0, 140, 130)) << "the whole section";
    EXPECT_EQ(record.fUsages[0].fAttribID.fSourceRef.fID, L"RT-ACCESSORY");
    EXPECT_EQ(record.fUsages[0].fObject, product(L"P-PARENT"));
    EXPECT_EQ(record.fUsages[0].fKind, 2);
    EXPECT_EQ(record.fUsages[1].fAttribID.fSourceRef.fID, L"RT-SPARE");
    EXPECT_EQ(record.fUsages[1].fKind, 3);
}

TEST_F(Groups, MultiStateObjectsAreGroupsWithTheirOwnHelper) {
    const std::uint32_t uid = model.add(Kind::kMultiState).fUID;
    auto item = made(uid);
    auto* multiState = dynamic_cast<dtpPageItemMultiState*>(item.get());
    ASSERT_NE(multiState, nullptr);
    EXPECT_NE(multiState->getPageItemMultiStateHelper(), nullptr);
    // The type name does not tell a multi-state object from a plain group, so code that needs the
    // difference has to use the cast above.
    EXPECT_EQ(item->getTypeName(), "GROUP");
    // With three null arguments the item has no helpers, and its calls must answer null or 0
    // instead of reaching for the host.
    dtpPageItemMultiState bare(nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.createItemIterator(), nullptr);
    dtpPlaceData placeData;
    EXPECT_EQ(bare.applyToTemplate(placeData, false, nullptr, nullptr, nullptr), 0);
}

class Buttons : public Groups {
protected:
    // The frame type decides what the button does in these tests: 16 shows attribute values as its
    // URL, 13 and 14 switch a multi-state object on and off, and 15 does neither.
    std::uint32_t button(std::int32_t frameType, const std::wstring& attribute, const std::wstring& url = L"") {
        fakes::FakeFrame& frame = model.add(Kind::kButton);
        frame.fData.fFrameType = frameType;
        frame.fData.fAttribID = dtpAttribID(attribute);
        frame.fData.setContextID(dtpContextID(L"CTX-EN"));
        frame.fData.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
        frame.fPosition.fObject = product(L"P-DRILL");
        frame.fButtonURL = url;
        return frame.fUID;
    }
};

TEST_F(Buttons, AURLButtonShowsTheAttributesValues) {
    // The fake finds values by object and attribute joined with a slash. The two values reach the
    // URL as one text, separated by a comma and a space.
    references.fValues[L"P-DRILL/A-COLOUR"] = {L"green", L"black"};
    const std::uint32_t uid = button(16, L"A-COLOUR");
    auto item = made(uid);
    dtpQueryHolder queries;
    item->addUpdateQueries(queries, dtpUpdateOptions(true, true, true), 0);
    EXPECT_EQ(queries.getRequestCount(), 1u);
    EXPECT_TRUE(item->update(dtpUpdateOptions(true, true, true)));
    EXPECT_EQ(model.find(uid)->fButtonURL, L"green, black");
    // A button has no counter of its own here: the changed URL counts as one text update.
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);

    // The update record compares the URL with the server's values.
    dtpQueryHolder more;
    dtpFrameUpdateData frame = item->getUpdateData(more, false);
    ASSERT_EQ(frame.updateLists.size(), 1u);
    dtpAttributeUpdateData record = frame.updateLists.begin()->second.front();
    EXPECT_EQ(record.dataValue, L"green, black");
    EXPECT_TRUE(item->compareFrameUpdateDataWithDB(frame, record, frame.updateLists.begin()->first, false));
    // The server's value changes after the record was taken, so the same record now fails the
    // comparison, and the call writes the value it found into dbValue.
    references.fValues[L"P-DRILL/A-COLOUR"] = {L"red"};
    EXPECT_FALSE(item->compareFrameUpdateDataWithDB(frame, record, frame.updateLists.begin()->first, false));
    EXPECT_EQ(record.dbValue, L"red");
}

TEST_F(Buttons, AnEmptyButtonBindsItselfToTheAttributeItsURLNames) {
    // The URL text carries the binding: A becomes the attribute and SR its source reference. The
    // second button holds an ordinary link, stays unbound and asks for nothing.
    const std::uint32_t bound = button(16, L"", L"<TOVAOBJ A=\"A-SKU\" SR=\"RT-ACCESSORY\" />");
    const std::uint32_t plain = button(16, L"", L"https://example.com/drill");
    dtpQueryHolder queries;
    made(plain)->addPageItemDataQuery(queries);
    EXPECT_EQ(queries.getRequestCount(), 0u);
    EXPECT_TRUE(model.find(plain)->fData.fAttribID.fID.empty());
    // One call does both steps in this order: it writes the binding into the frame's data and then
    // adds the query, which needs the attribute.
    made(bound)->addPageItemDataQuery(queries);
    EXPECT_EQ(model.find(bound)->fData.fAttribID.fID, L"A-SKU");
    EXPECT_EQ(model.find(bound)->fData.fAttribID.fSourceRef.fID, L"RT-ACCESSORY");
    EXPECT_EQ(queries.getRequestCount(), 1u);
}

TEST_F(Buttons, OtherFrameTypesAndShowStates) {
    const std::uint32_t other = button(15, L"A-COLOUR", L"kept");
    const std::uint32_t show = button(13, L"");
    const std::uint32_t hide = button(14, L"");
    dtpPlaceData placeData;
    // No target is registered yet. Updating and applying still succeed, so a missing target is not
    // an error; it merely leaves the show states untouched.
    for (std::uint32_t uid : {other, show, hide}) {
        auto item = made(uid);
        EXPECT_TRUE(item->update(dtpUpdateOptions(true, true, true)));
        EXPECT_EQ(item->applyToTemplate(placeData, false, nullptr, nullptr, nullptr), 1);
    }
    EXPECT_EQ(model.find(other)->fButtonURL, L"kept");
    EXPECT_EQ(model.fLog.count("button.setButtonURLText"), 0);
    EXPECT_TRUE(model.fShowStates.empty()) << "no multi-state target is registered";

    auto target = made(model.add(Kind::kMultiState).fUID);
    // Registration takes a raw pointer into process-wide state, so the target must stay alive
    // until it is unregistered below.
    dtpPageItemButton::registerMultiStateTarget(target.get());
    for (std::uint32_t uid : {show, hide})
        static_cast<dtpPageItemButton*>(made(uid).get())->applyButtonBehaviour();
    dtpPageItemButton::unregisterMultiStateTarget(target.get());
    // The states are recorded under the buttons' own numbers, not the target's: type 13 gives true
    // and type 14 false.
    EXPECT_EQ(model.fShowStates, (std::vector<std::pair<std::uint32_t, bool>>{{show, true}, {hide, false}}));
    EXPECT_EQ(dtpPageItemButton::currentMultiStateTarget(), nullptr);

    // Without helpers the result is 0, where the buttons above answered 1.
    dtpPageItemButton bare(nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.applyToTemplate(placeData, false, nullptr, nullptr, nullptr), 0);
}

TEST_F(Buttons, ASecondVersionInOneFrameIsReportedAndTheFirstKept) {
    dtpFrameUpdateData frame;
    // An empty version does not settle the frame's version, so V1 is still taken as the first one.
    // Meeting V1 again is no conflict; V2 raises the one alert and is not stored.
    dtpPageItemButton::takeFrameVersion(frame, L"");
    dtpPageItemButton::takeFrameVersion(frame, L"V1");
    dtpPageItemButton::takeFrameVersion(frame, L"V1");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    dtpPageItemButton::takeFrameVersion(frame, L"V2");
    EXPECT_EQ(frame.version, L"V1");
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"frame has > 1 version."), std::wstring::npos);
}

}  // namespace

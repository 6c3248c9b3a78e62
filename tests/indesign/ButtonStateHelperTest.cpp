/*
 * Exercises buttons and multi-state objects: a button's URL and its show and hide behaviours, and
 * finding and copying an object's detail state. A state counts as the detail state when its
 * content's page data has frame type 15, which multiState writes. Place records tie the two sides
 * together: a button aims at the detail state whose record names the same object. States are
 * addressed by ID and not by position, so tests collect the IDs while they build an object.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "host/Interactive.h"
#include "host/LayoutCmds.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemButtonHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemMultiStateHelper.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/model/dtpPageItemMultiState.h"
#include "logic/place/dtpPlacedPosition.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDList;
using host::UIDRef;

class ButtonsAndStates : public AssetFrames {
protected:
    UID frame(double left) { return host::AddFrame(db, 0, {left, 10, left + 40, 50}); }
    UID button() {
        UID made;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(host::LayoutCmds::NewButton(UIDRef(db, frame(10)), &made), host::kSuccess);
        return made;
    }
    // A multi-state object whose states hold one frame each; the detail
    // state's content carries FT 15.
    UID multiState(const std::vector<std::string>& names, int detail, std::vector<std::int32_t>* ids = nullptr) {
        UID object;
        EXPECT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {frame(100)}), host::PMString(names[0]), &object),
                  host::kSuccess);
        host::InterfacePtr<host::IAppearanceList> states(UIDRef(db, object));
        // The object is made with its first state, so the loop starts at 1. Frames are 40 wide and
        // sit 50 points apart: states 0, 1 and 2 get theirs at 100, 150 and 200, without overlap.
        for (std::size_t n = 1; n < names.size(); ++n) {
            std::int32_t id = -1;
            EXPECT_EQ(host::LayoutCmds::AddState(UIDRef(db, object), host::PMString(names[n]),
                                                 UIDList(db, {frame(100 + 50.0 * n)}), &id),
                      host::kSuccess);
        }
        for (int n = 0; n < states->GetStateCount(); ++n) {
            dtpTOVAPageItemDataHolder data;
            // detail is a position in names; -1 matches none and gives an object without a detail
            // state.
            data.fFrameType = n == detail ? 15 : 2;
            inTOVAPageItemHelper(UIDRef(db, states->GetStateItem(states->GetNthStateID(n)))).setTOVAPageItemData(data);
            if (ids)
                ids->push_back(states->GetNthStateID(n));
        }
        return object;
    }
    // Makes a record that names just an object. This overload hides the base class's placeRecord,
    // so the call inside must be qualified to reach it.
    void placeRecord(UID item, const std::wstring& object) {
        dtpPlacedPosition record;
        record.fObject = dtpTOVAObjectRef(object, L"PRODUCT");
        AssetFrames::placeRecord(item, record);
    }
    std::int32_t active(UID object) {
        return host::InterfacePtr<host::IAppearanceList>(UIDRef(db, object))->GetActiveStateID();
    }
};

TEST_F(ButtonsAndStates, TheURLIsTheFirstBehavioursAndChangesOnlyWhenItDiffers) {
    const UID b = button();
    inTOVAPageItemButtonHelper helper(UIDRef(db, b));
    EXPECT_EQ(helper.getButtonURLText(), L"");
    // A button without behaviours has nowhere to keep a URL, so the call answers false and adds no
    // behaviour.
    EXPECT_FALSE(helper.setButtonURLText(L"https://example.test/a"));

    host::Behavior behavior;
    behavior.url = host::PMString("https://example.test/a");
    ASSERT_EQ(host::InteractiveCmds::AddBehavior(UIDRef(db, b), behavior), host::kSuccess);
    behavior.url = host::PMString("https://example.test/second");
    ASSERT_EQ(host::InteractiveCmds::AddBehavior(UIDRef(db, b), behavior), host::kSuccess);
    EXPECT_EQ(helper.getBehaviorUIDs().size(), 2u);
    EXPECT_EQ(helper.getButtonURLText(), L"https://example.test/a");

    // With the history empty, CanUndo tells whether the next call ran a command. Setting the same
    // URL answers false and leaves nothing to undo; a different one answers true and can be
    // undone.
    host::CmdUtils::ClearUndoHistory(db);
    EXPECT_FALSE(helper.setButtonURLText(L"https://example.test/a"));
    EXPECT_FALSE(host::CmdUtils::CanUndo(db));
    EXPECT_TRUE(helper.setButtonURLText(L"https://example.test/b"));
    EXPECT_TRUE(host::CmdUtils::CanUndo(db));
    EXPECT_EQ(helper.getButtonURLText(), L"https://example.test/b");
    // The model's button reaches the same helper through the factory.
    std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, b));
    auto* modelButton = dynamic_cast<dtpPageItemButton*>(item.get());
    ASSERT_NE(modelButton, nullptr);
    ASSERT_NE(modelButton->getPageItemButtonHelper(), nullptr);
    EXPECT_EQ(modelButton->getPageItemButtonHelper()->getButtonURLText(), L"https://example.test/b");
}

TEST_F(ButtonsAndStates, TheDetailStateIsFoundAndLeftActive) {
    std::vector<std::int32_t> ids;
    const UID object = multiState({"Normal", "Detail", "Other"}, 1, &ids);
    ASSERT_EQ(ids.size(), 3u);
    inTOVAPageItemMultiStateHelper helper(UIDRef(db, object));
    EXPECT_EQ(active(object), ids[0]);
    // Finding the detail state has a side effect: the object goes from its first state to the
    // detail state and stays there. Code that needs the former active state must read it before
    // this call.
    EXPECT_EQ(helper.getDetailState(), ids[1]);
    EXPECT_EQ(active(object), ids[1]);
    EXPECT_TRUE(helper.hasDetailState());

    // Hide: the first state that is no detail view; show: the detail state of
    // the record's own object only.
    placeRecord(host::InterfacePtr<host::IAppearanceList>(UIDRef(db, object))->GetStateItem(ids[1]), L"P1");
    dtpPlacedPosition own, other;
    own.fObject = dtpTOVAObjectRef(L"P1", L"PRODUCT");
    other.fObject = dtpTOVAObjectRef(L"P2", L"PRODUCT");
    EXPECT_EQ(helper.getState(false, own), ids[0]);
    EXPECT_EQ(helper.getState(true, own), ids[1]);
    // -1 means that no state fits. The detail state's record names P1, so a request for P2 finds
    // nothing even though a detail state exists.
    EXPECT_EQ(helper.getState(true, other), -1);

    const UID plain = multiState({"One", "Two"}, -1);
    inTOVAPageItemMultiStateHelper none(UIDRef(db, plain));
    EXPECT_FALSE(none.hasDetailState());
    // A source without a detail state is refused and nothing is added, so the count stays at 3.
    EXPECT_FALSE(helper.addDetailViewFrom(none));
    EXPECT_EQ(host::InterfacePtr<host::IAppearanceList>(UIDRef(db, object))->GetStateCount(), 3);
}

TEST_F(ButtonsAndStates, ACopiedDetailViewIsNamedAfterItsSourceAndTheStateCount) {
    const UID source = multiState({"Normal", "Detail"}, 1);
    const UID target = multiState({"One", "Two"}, -1);
    inTOVAPageItemMultiStateHelper from(UIDRef(db, source));
    inTOVAPageItemMultiStateHelper into(UIDRef(db, target));
    ASSERT_TRUE(into.addDetailViewFrom(from));

    host::InterfacePtr<host::IAppearanceList> states(UIDRef(db, target));
    ASSERT_EQ(states->GetStateCount(), 3);
    const std::int32_t added = states->GetNthStateID(2);
    // The target had two states before the copy was added, so 2 is appended to the source state's
    // name "Detail".
    EXPECT_EQ(states->GetStateName(added).GetUTF8String(), "Detail2");
    EXPECT_EQ(states->GetActiveStateID(), added);
    const UIDRef content(db, states->GetStateItem(added));
    EXPECT_EQ(dataOf(content).fFrameType, 15);
    // The new state holds copies; the source keeps its own items.
    host::InterfacePtr<host::IHierarchy> copies(content);
    host::InterfacePtr<host::IAppearanceList> sourceStates(UIDRef(db, source));
    host::InterfacePtr<host::IHierarchy> originals(UIDRef(db, sourceStates->GetStateItem(sourceStates->GetNthStateID(1))));
    // Each state's content item holds its frame as a child, so the child UIDs are compared to tell
    // a copy from a moved or shared item.
    ASSERT_EQ(copies->GetChildCount(), 1);
    ASSERT_EQ(originals->GetChildCount(), 1);
    EXPECT_NE(copies->GetChildUID(0), originals->GetChildUID(0));
    EXPECT_TRUE(into.hasDetailState());
    EXPECT_TRUE(logged("Created state with name Detail2")) << outLog();
}

// Both records name P1, which lets the button find state ids[1]. Hiding aims at ids[0], the first
// state that is no detail view. Each successful call appends one behaviour, so show comes first in
// the list and hide second.
TEST_F(ButtonsAndStates, AShowButtonAimsAtTheDetailStateOfItsObject) {
    std::vector<std::int32_t> ids;
    const UID object = multiState({"Normal", "Detail"}, 1, &ids);
    placeRecord(host::InterfacePtr<host::IAppearanceList>(UIDRef(db, object))->GetStateItem(ids[1]), L"P1");
    const UID b = button();
    placeRecord(b, L"P1");
    std::unique_ptr<dtpPageItem> states = createPageItem(UIDRef(db, object));
    ASSERT_NE(dynamic_cast<dtpPageItemMultiState*>(states.get()), nullptr);

    inTOVAPageItemButtonHelper helper(UIDRef(db, b));
    ASSERT_TRUE(helper.setShowState(true, states.get()));
    ASSERT_TRUE(helper.setShowState(false, states.get()));
    const std::vector<UID> behaviors = helper.getBehaviorUIDs();
    ASSERT_EQ(behaviors.size(), 2u);
    host::InterfacePtr<host::IBehaviorData> show(UIDRef(db, behaviors[0]));
    host::InterfacePtr<host::IBehaviorData> hide(UIDRef(db, behaviors[1]));
    EXPECT_EQ(show->Get().targetObject, object);
    EXPECT_EQ(show->Get().targetState, ids[1]);
    EXPECT_EQ(hide->Get().targetState, ids[0]);
    // Something that is no multi-state object is refused.
    EXPECT_FALSE(helper.setShowState(true, nullptr));
    EXPECT_EQ(helper.getBehaviorUIDs().size(), 2u);
}

TEST_F(ButtonsAndStates, AFrameBecomesAButton) {
    const UID area = frame(300);
    std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, area));
    ASSERT_NE(item, nullptr);
    // The helper can start without an item, since create gets the frame as an argument and returns
    // the new button's ID data. For an item that is already a button it returns unset data and
    // logs the error code.
    inTOVAPageItemButtonHelper helper(UIDRef::gNull);
    const dtpPageItemIDData made = helper.create(*item);
    ASSERT_TRUE(made.isSet());
    EXPECT_EQ(db->GetClass(toUIDRef(made).GetUID()), host::kButtonBoss);
    // A button cannot be made of a button.
    std::unique_ptr<dtpPageItem> again = createPageItem(toUIDRef(made));
    EXPECT_FALSE(helper.create(*again).isSet());
    EXPECT_TRUE(logged("ErrorCode from CreateAppearanceItem: ")) << outLog();
}

}  // namespace
}  // namespace indesigntest

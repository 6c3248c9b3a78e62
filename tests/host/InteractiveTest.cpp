/*
 * Tests behaviours, objects with a URL and a target that belong to a button, as they are added,
 * undone, copied, deleted and rolled back, and also the facade that makes buttons and states from
 * frames. Each test builds its own document, changes it through commands or the facade, and reads
 * the result back from the objects' interfaces. Two readers in the fixture take a database and a
 * UID and return a button's behaviours or a behaviour's URL.
 */
#include "HostFixture.h"

#include "host/Interactive.h"

namespace hosttest {
namespace {

class Interactive : public HostTest {
protected:
    std::vector<UID> Behaviors(IDataBase* db, UID button) const {
        InterfacePtr<IBehaviorList> list(UIDRef(db, button), kBehaviorListIID);
        // An object without a behaviour list answers like a button whose list is empty, so an
        // empty result alone does not show that the object is a button.
        return list ? list->GetBehaviors() : std::vector<UID>{};
    }
    std::string Url(IDataBase* db, UID behavior) const {
        InterfacePtr<IBehaviorData> data(UIDRef(db, behavior), kBehaviorDataIID);
        return data ? data->Get().url.GetUTF8String() : std::string();
    }
};

TEST_F(Interactive, BehavioursGoWithTheirButtonAndAimAtTheCopiedTargets) {
    IDataBase* db = DocumentBuilder().Spreads({1}).Build();
    ASSERT_NE(db, nullptr);
    UID mso, button, behavior;
    ASSERT_EQ(LayoutCmds::NewMultiState(UIDList(db, {AddFrame(db, 0, {10, 10, 50, 50})}), PMString("One"), &mso), kSuccess);
    ASSERT_EQ(LayoutCmds::NewButton(UIDRef(db, AddFrame(db, 0, {100, 10, 140, 50})), &button), kSuccess);
    EXPECT_TRUE(Behaviors(db, button).empty());
    ASSERT_EQ(InteractiveCmds::AddBehavior(UIDRef(db, button), {PMString("https://a.test/"), mso, 1}, &behavior), kSuccess);
    EXPECT_EQ(Behaviors(db, button), (std::vector<UID>{behavior}));
    EXPECT_EQ(Url(db, behavior), "https://a.test/");
    // One undo step takes the behaviour away.
    ASSERT_TRUE(CmdUtils::CanUndo(db));
    CmdUtils::Undo(db);
    EXPECT_TRUE(Behaviors(db, button).empty());
    // Adds the behaviour again, since the copy below needs one, and overwrites the UID of the
    // undone one, which the later checks would otherwise compare with.
    ASSERT_EQ(InteractiveCmds::AddBehavior(UIDRef(db, button), {PMString("https://a.test/"), mso, 1}, &behavior), kSuccess);

    // Copied together, the copy's behaviour aims at the copied object.
    ASSERT_EQ(LayoutCmds::Group(UIDList(db, {mso, button}), nullptr), kSuccess);
    InterfacePtr<IHierarchy> buttonHier(UIDRef(db, button), kHierarchyIID);
    // Group was given no place to return its UID, so it is read as the button's parent.
    const UID group = buttonHier->GetParentUID();
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(db, {group}), {UIDRef::gNull, {0, 100}}, &copies), kSuccess);
    InterfacePtr<IHierarchy> copied(copies.GetRef(0), kHierarchyIID);
    ASSERT_EQ(copied->GetChildCount(), 2);
    // The test relies on child order: Group was given mso, then button, and the copy has to keep
    // that.
    const UID copiedMso = copied->GetChildUID(0), copiedButton = copied->GetChildUID(1);
    ASSERT_EQ(Behaviors(db, copiedButton).size(), 1u);
    const UID copiedBehavior = Behaviors(db, copiedButton).front();
    EXPECT_NE(copiedBehavior, behavior);
    InterfacePtr<IBehaviorData> aimed(UIDRef(db, copiedBehavior), kBehaviorDataIID);
    // A target copied unchanged would still be mso, the original object, and fail here.
    EXPECT_EQ(aimed->Get().targetObject, copiedMso);
    EXPECT_EQ(Url(db, copiedBehavior), "https://a.test/");

    // Deleting the button deletes its behaviours.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(db, {copiedButton})), kSuccess);
    EXPECT_FALSE(db->Exists(copiedBehavior));
    EXPECT_TRUE(db->Exists(behavior));
}

TEST_F(Interactive, ASequenceThatFailsChangesNothing) {
    IDataBase* db = DocumentBuilder().Spreads({1}).Build();
    ASSERT_NE(db, nullptr);
    UID button;
    ASSERT_EQ(LayoutCmds::NewButton(UIDRef(db, AddFrame(db, 0, {100, 10, 140, 50})), &button), kSuccess);
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewBehaviorCmdBoss));
    InterfacePtr<ICommand> adopt(CmdUtils::CreateCommand(kAdoptBehaviorCmdBoss));
    InterfacePtr<ICommand> seq(CmdUtils::CreateCommand(kCommandSequenceCmdBoss));
    make->SetItemList(UIDList(UIDRef(db, button)));
    // No event: the adopt command refuses, and the new behaviour goes too.
    InterfacePtr<IUIDData>(adopt.get(), IUIDData::kDefaultIID)->Set(UIDRef(db, button));
    InterfacePtr<ICommandList> list(seq.get(), kCommandListIID);
    // The order matters: make runs first, so that there is a new behaviour to take back when adopt
    // refuses.
    list->AppendCommand(make.get());
    list->AppendCommand(adopt.get());
    // The object count catches a behaviour left in the database without a button, which the
    // button's own list would not show.
    const std::size_t count = db->Count();
    EXPECT_EQ(CmdUtils::ProcessCommand(seq.get()), kInvalidArgument);
    // The refusal was expected, so the global error code is cleared before the last checks.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(db->Count(), count);
    EXPECT_TRUE(Behaviors(db, button).empty());
}

TEST_F(Interactive, AppearanceUtilitiesMakeButtonsAndStatesOfCopies) {
    IDataBase* db = DocumentBuilder().Spreads({1}).Build();
    ASSERT_NE(db, nullptr);
    InterfacePtr<IAppearanceItemFacade> facade(QueryUtils<IAppearanceItemFacade>());
    ASSERT_TRUE(facade);
    const UID frame = AddFrame(db, 0, {10, 10, 50, 50});
    UIDList made;
    ASSERT_EQ(facade->CreateAppearanceItem(kAppearanceItemBoss, UIDRef(db, frame), made), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    EXPECT_EQ(db->GetClass(made[0]), kButtonBoss);

    UID mso;
    ASSERT_EQ(LayoutCmds::NewMultiState(UIDList(db, {AddFrame(db, 0, {100, 10, 150, 50})}), PMString("One"), &mso), kSuccess);
    const UID source = AddFrame(db, 0, {200, 10, 250, 50});
    std::int32_t id = -1;
    ASSERT_EQ(facade->AddStateFromItems(UIDRef(db, mso), UIDList(db, {source}), PMString("Copy"), &id), kSuccess);
    EXPECT_EQ(facade->GetStateName(UIDRef(db, mso), id).GetUTF8String(), "Copy");
    InterfacePtr<IAppearanceList> states(UIDRef(db, mso), kAppearanceListIID);
    InterfacePtr<IHierarchy> state(UIDRef(db, states->GetStateItem(id)), kHierarchyIID);
    ASSERT_EQ(state->GetChildCount(), 1);
    // The state's child is another object than source, and source still exists: the item was
    // copied, not moved in.
    EXPECT_NE(state->GetChildUID(0), source);
    EXPECT_TRUE(db->Exists(source));

    InterfacePtr<IArrangeUtils> arrange(QueryUtils<IArrangeUtils>());
    ASSERT_TRUE(arrange);
    // The frame can still be arranged after a button was made from it. Only the result code is
    // checked, not the new order.
    EXPECT_EQ(arrange->BringToFront(UIDList(db, {frame})), kSuccess);
}

}  // namespace
}  // namespace hosttest

// Behaviour objects of buttons, the sequence command, the appearance and
// arrangement utilities.
#include "host/Interactive.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"

#include <map>

namespace host {

using model::Get;

namespace {

// The values count up from 0x11900 to 0x11908 for kArrangeUtilsImpl, clear of the shared numbers
// in ImplIDs.h. An entry put in the middle renumbers those after it; one added at the end does
// not.
enum : std::uint32_t {
    kBehaviorListImpl = 0x11900,
    kCommandListImpl,
    kSequenceCmdImpl,
    kNewBehaviorCmdImpl,
    kAdoptBehaviorCmdImpl,
    kEventDataImpl,
    kButtonUIDDataImpl,
    kAppearanceItemFacadeImpl,
    kArrangeUtilsImpl,
};

// Holds UIDs only. The behaviour objects live in the database, and the delete and copy hooks below
// keep them in step with their button.
class BehaviorListImpl : public CPMUnknown<IBehaviorList> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<UID>& GetBehaviors() const override { return fBehaviors; }
    void SetBehaviors(const std::vector<UID>& behaviors) override { change(this, fBehaviors, behaviors); }
    // One routine for both directions. The count goes first; when reading, the vector is then
    // sized to it, so the same loop writes three existing IDs or fills three empty ones. If the
    // count fails, the list stays as it was.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        std::uint32_t count = static_cast<std::uint32_t>(fBehaviors.size());
        if (!s.XferCount(count, 4)) return;
        if (s.IsReading()) fBehaviors.assign(count, UID());
        for (UID& uid : fBehaviors) s.XferID(uid);
    }

private:
    std::vector<UID> fBehaviors;
};

// Owns one reference for each entry: AppendCommand takes it and the destructor gives it back, so a
// command appended twice is released twice.
class CommandListImpl : public CPMUnknown<ICommandList> {
public:
    using CPMUnknown::CPMUnknown;
    ~CommandListImpl() override {
        for (ICommand* c : fCommands) c->Release();
    }
    void AppendCommand(ICommand* command) override {
        if (!command) return;
        command->AddRef();
        fCommands.push_back(command);
    }
    int Length() const override { return static_cast<int>(fCommands.size()); }
    // The pointer is borrowed: no reference is added for the caller, and an index out of range
    // gives null.
    ICommand* GetNthCommand(int i) const override {
        return i >= 0 && i < Length() ? fCommands[static_cast<std::size_t>(i)] : nullptr;
    }

private:
    std::vector<ICommand*> fCommands;
};

// Do() returns nothing, so a command reports failure through the global error code. The false
// result is dropped by `return void(...)`, which sets the code and leaves in one statement.
bool interactiveFail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return false;
}

// Looks up a data interface on the command object itself by the interface's default ID. The result
// is null when the command's class was not given it, hence the tests in each Do().
template <class D>
InterfacePtr<D> data(const Command* cmd) {
    return InterfacePtr<D>(static_cast<const IPMUnknown*>(cmd), D::kDefaultIID);
}

class SequenceCmd : public Command {
public:
    using Command::Command;
    // Item lists flow along the chain. For AddBehavior the first command gets the button and
    // leaves the new behaviour; the second has an empty list, receives that behaviour and leaves
    // the button, which becomes the result of the sequence.
    void Do() override {
        auto list = data<ICommandList>(this);
        if (!list) return void(interactiveFail(kInvalidArgument, "no command list"));
        // Starting from the sequence's own list lets the first command inherit it when it has
        // none.
        UIDList last = fItemList;
        for (int i = 0; i < list->Length(); ++i) {
            ICommand* c = list->GetNthCommand(i);
            if (c->GetItemList().IsEmpty() && !last.IsEmpty()) c->SetItemList(last);
            // Leaving here skips the later commands and keeps the sequence's own item list
            // unchanged.
            if (CmdUtils::ProcessCommand(c) != kSuccess) return;
            last = c->GetItemList();
        }
        fItemList = last;
    }
};

// Item list: the button; leaves the new behaviour in the item list.
class NewBehaviorCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        auto behavior = data<IBehaviorData>(this);
        IDataBase* db = fItemList.GetDataBase();
        // The button serves to name the database and to prove that it can hold behaviours. The new
        // object is not attached to it here; that is the adopting command's work.
        if (!behavior || !db || fItemList.Length() != 1 || !Get<IBehaviorList>(db, fItemList[0]))
            return void(interactiveFail(kInvalidArgument, "one button"));
        const UID made = db->NewObject(kBehaviorBoss);
        Get<IBehaviorData>(db, made)->Set(behavior->Get());
        // Replaces the button by the new UID, which is how the next command in a sequence learns
        // of it.
        fItemList = UIDList(db, {made});
    }
};

// Item list: behaviours; the button in the UID data.
class AdoptBehaviorCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        auto button = data<IUIDData>(this);
        auto event = data<IEventData>(this);
        IDataBase* db = fItemList.GetDataBase();
        // A UID has meaning only within its database, so the button and the behaviours must share
        // one. Events other than kMouseUpEvent are refused because the list has no place to record
        // an event.
        if (!button || !event || event->Get() != kMouseUpEvent || !db || button->Get().GetDataBase() != db)
            return void(interactiveFail(kInvalidArgument, "behaviours of one button's release event"));
        auto list = Get<IBehaviorList>(db, button->Get().GetUID());
        if (!list) return void(interactiveFail(kInvalidArgument, "not a button"));
        // Works on a copy, so a wrong object halfway through the item list returns before
        // SetBehaviors and the button keeps its old list.
        std::vector<UID> behaviors = list->GetBehaviors();
        for (UID uid : fItemList.UIDs()) {
            if (!model::IsA(db, uid, kBehaviorBoss)) return void(interactiveFail(kInvalidArgument, "not a behaviour"));
            behaviors.push_back(uid);
        }
        list->SetBehaviors(behaviors);
        fItemList = UIDList(db, {button->Get().GetUID()});
    }
};

class AppearanceItemFacadeImpl : public CPMUnknown<IAppearanceItemFacade> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateAppearanceItem(ClassID cls, const UIDRef& frame, UIDList& created) override {
        // Reset before any check, so on failure the caller finds an empty list rather than stale
        // entries.
        created = UIDList(frame.GetDataBase());
        if (cls != kAppearanceItemBoss) return kInvalidArgument;
        UID button;
        const ErrorCode code = LayoutCmds::NewButton(frame, &button);
        if (code == kSuccess) created.Append(button);
        return code;
    }
    PMString GetStateName(const UIDRef& object, std::int32_t stateID) const override {
        InterfacePtr<IAppearanceList> states(object, kAppearanceListIID);
        return states ? states->GetStateName(stateID) : PMString();
    }
    ErrorCode AddStateFromItems(const UIDRef& object, const UIDList& items, const PMString& name,
                                std::int32_t* id) override {
        // Adding the state and filling it belong to one sequence; End() is reached only when both
        // steps succeeded, and its result is the answer.
        ScopedSequence seq(PMString("Add state", PMString::kDontTranslateDuringCall));
        std::int32_t made = -1;
        // The state is made with no items. The copies then go in with its state item as their
        // parent, so the originals stay in place.
        ErrorCode code = LayoutCmds::AddState(object, name, UIDList(object.GetDataBase()), &made);
        InterfacePtr<IAppearanceList> states(object, kAppearanceListIID);
        if (code == kSuccess && !items.IsEmpty()) {
            CopyItemsSpec spec;
            spec.targetParent = UIDRef(object.GetDataBase(), states->GetStateItem(made));
            code = LayoutCmds::CopyItems(items, spec);
        }
        if (code != kSuccess) return code;
        if (id) *id = made;
        return seq.End();
    }
};

class ArrangeUtilsImpl : public CPMUnknown<IArrangeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode BringToFront(const UIDList& items) override { return LayoutCmds::Arrange(items, Arrangement::kBringToFront); }
};

// A button's behaviours go with it: deleted with it, copied with it.
void deleteBehaviors(IDataBase* db, UID uid) {
    if (auto list = Get<IBehaviorList>(db, uid))
        for (UID behavior : list->GetBehaviors())
            if (db->Exists(behavior)) db->DeleteObject(behavior);
}
// `copies` maps each original to its copy. With 10→50 and 11→51, a behaviour of button 10 aimed at
// 11 is duplicated for button 50 and aimed at 51. A target outside the map is kept as it is.
void copyBehaviors(IDataBase* src, IDataBase* dst, const std::map<UID, UID>& copies) {
    for (auto [from, to] : copies) {
        auto list = Get<IBehaviorList>(dst, to);
        if (!list || list->GetBehaviors().empty()) continue;
        std::vector<UID> made;
        // Read from the source button, because these UIDs name objects of the source database,
        // where the snapshots are taken.
        for (UID behavior : Get<IBehaviorList>(src, from)->GetBehaviors()) {
            const UID copy = dst->NewObject(kBehaviorBoss);
            dst->Restore(copy, src->Snapshot(behavior));
            if (auto b = Get<IBehaviorData>(dst, copy); b && copies.count(b->Get().targetObject)) {
                Behavior aimed = b->Get();
                aimed.targetObject = copies.at(aimed.targetObject);
                b->Set(aimed);
            }
            made.push_back(copy);
        }
        // Replaces the whole list, so original and copy share no behaviour and deleting one button
        // leaves the other's intact.
        list->SetBehaviors(made);
    }
}

// The comma expression gives AddHooks a value to initialise, so the hooks are registered during
// static initialisation.
const bool sHooks = (model::AddHooks({nullptr, &deleteBehaviors, &copyBehaviors}), true);

using EventData = model::ValueData<std::int32_t, kEventDataIID.value>;
using ButtonUIDData = model::ValueData<UIDRef, IUIDData::kDefaultIID.value>;

}  // namespace

// Only the behaviour list is registered as persistent; the commands and their data serve a single
// run.
CREATE_PERSIST_PMINTERFACE(BehaviorListImpl, kBehaviorListImpl);
CREATE_PMINTERFACE(CommandListImpl, kCommandListImpl);
CREATE_PMINTERFACE(SequenceCmd, kSequenceCmdImpl);
CREATE_PMINTERFACE(NewBehaviorCmd, kNewBehaviorCmdImpl);
CREATE_PMINTERFACE(AdoptBehaviorCmd, kAdoptBehaviorCmdImpl);
CREATE_PMINTERFACE(EventData, kEventDataImpl);
CREATE_PMINTERFACE(ButtonUIDData, kButtonUIDDataImpl);
CREATE_PMINTERFACE(AppearanceItemFacadeImpl, kAppearanceItemFacadeImpl);
CREATE_PMINTERFACE(ArrangeUtilsImpl, kArrangeUtilsImpl);

namespace {
using InteractiveID = ImplementationID;
// The commands depend on these interface sets: without kEventDataIID, for example,
// AdoptBehaviorCmd finds no event and fails with kInvalidArgument.
const BossRegistration sClasses[] = {
    {kBehaviorBoss, "kBehaviorBoss", ClassID(), {{kBehaviorDataIID, InteractiveID(impl::kBehaviorDataImpl)}}},
    {kCommandSequenceCmdBoss, "kCommandSequenceCmdBoss", ClassID(),
     {{kCommandIID, InteractiveID(kSequenceCmdImpl)}, {kCommandListIID, InteractiveID(kCommandListImpl)}}},
    {kNewBehaviorCmdBoss, "kNewBehaviorCmdBoss", ClassID(),
     {{kCommandIID, InteractiveID(kNewBehaviorCmdImpl)}, {kBehaviorDataIID, InteractiveID(impl::kBehaviorDataImpl)}}},
    {kAdoptBehaviorCmdBoss, "kAdoptBehaviorCmdBoss", ClassID(),
     {{kCommandIID, InteractiveID(kAdoptBehaviorCmdImpl)}, {kEventDataIID, InteractiveID(kEventDataImpl)},
      {IUIDData::kDefaultIID, InteractiveID(kButtonUIDDataImpl)}}},
};
const AddInRegistration sAddIns[] = {
    {kButtonBoss, kBehaviorListIID, InteractiveID(kBehaviorListImpl)},
    {kUtilsBoss, kAppearanceItemFacadeIID, InteractiveID(kAppearanceItemFacadeImpl)},
    {kUtilsBoss, kArrangeUtilsIID, InteractiveID(kArrangeUtilsImpl)},
};
struct Names {
    Names() {
        auto& t = BossTable::instance();
        t.nameInterface(kBehaviorListIID, "IBehaviorList");
        t.nameInterface(kCommandListIID, "ICommandList");
        t.nameInterface(kAppearanceItemFacadeIID, "IAppearanceItemFacade");
        t.nameInterface(kArrangeUtilsIID, "IArrangeUtils");
    }
} sNames;
}  // namespace

namespace InteractiveCmds {

ErrorCode AddBehavior(const UIDRef& button, const Behavior& behavior, UID* out) {
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewBehaviorCmdBoss));
    InterfacePtr<ICommand> adopt(CmdUtils::CreateCommand(kAdoptBehaviorCmdBoss));
    InterfacePtr<ICommand> seq(CmdUtils::CreateCommand(kCommandSequenceCmdBoss));
    if (!make || !adopt || !seq) return kFailure;
    // Only `make` gets an item list. `adopt` must be left without one, or the sequence would not
    // pass it the new behaviour; its button travels in the UID data instead.
    make->SetItemList(UIDList(button));
    InterfacePtr<IBehaviorData>(make.get(), kBehaviorDataIID)->Set(behavior);
    InterfacePtr<IEventData>(adopt.get(), kEventDataIID)->Set(kMouseUpEvent);
    InterfacePtr<IUIDData>(adopt.get(), IUIDData::kDefaultIID)->Set(button);
    InterfacePtr<ICommandList> list(seq.get(), kCommandListIID);
    list->AppendCommand(make.get());
    list->AppendCommand(adopt.get());
    const ErrorCode code = CmdUtils::ProcessCommand(seq.get());
    if (code == kSuccess && out) {
        // The sequence ends with the button in its item list, not the behaviour. Adopting appends,
        // so the new UID is read back as the last in the button's list.
        auto behaviors = Get<IBehaviorList>(button.GetDataBase(), button.GetUID());
        *out = behaviors && !behaviors->GetBehaviors().empty() ? behaviors->GetBehaviors().back() : kInvalidUID;
    }
    return code;
}

}  // namespace InteractiveCmds

}  // namespace host

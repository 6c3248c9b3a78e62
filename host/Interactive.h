// Interactive objects beyond Layout.h: a button's behaviours as objects of
// their own (the behaviour list), the commands that make and adopt them, a
// command made of commands, the appearance utilities (a button made of a
// frame, state names, new states copied from items) and bringing items to
// the front.
#pragma once

#include "host/LayoutCmds.h"

#include <vector>

namespace host {

class ICommand;

inline constexpr PMIID kBehaviorListIID{87553};
inline constexpr PMIID kEventDataIID{87557};
inline constexpr PMIID kCommandListIID{4111};
inline constexpr PMIID kAppearanceItemFacadeIID{83255};
inline constexpr PMIID kArrangeUtilsIID{2121};

inline constexpr ClassID kBehaviorBoss{0x5901};          // one behaviour (IBehaviorData)
inline constexpr ClassID kCommandSequenceCmdBoss{4120};  // runs the commands of its list
inline constexpr ClassID kNewBehaviorCmdBoss{87616};     // makes a behaviour from its data
inline constexpr ClassID kAdoptBehaviorCmdBoss{87782};   // adds behaviours to a button's event
inline constexpr std::int32_t kMouseUpEvent = 87555;

// The behaviours of a button, in the order they run (on the button itself).
class IBehaviorList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBehaviorListIID;
    virtual const std::vector<UID>& GetBehaviors() const = 0;
    virtual void SetBehaviors(const std::vector<UID>& behaviors) = 0;  // by commands only
};

using IEventData = IValueData<std::int32_t, kEventDataIID.value>;

// The list of a sequence command: its commands run in order; a command with
// an empty item list takes the item list the command before it left. The
// first failure ends the sequence (the host rolls back what it did).
class ICommandList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kCommandListIID;
    virtual void AppendCommand(ICommand* command) = 0;  // takes a reference
    virtual int Length() const = 0;
    virtual ICommand* GetNthCommand(int index) const = 0;
};

// On the utils object.
class IAppearanceItemFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kAppearanceItemFacadeIID;
    // Class kAppearanceItemBoss: a button made of the frame (the frame
    // becomes its normal state); the new button in `created`.
    virtual ErrorCode CreateAppearanceItem(ClassID cls, const UIDRef& frame, UIDList& created) = 0;
    virtual PMString GetStateName(const UIDRef& object, std::int32_t stateID) const = 0;
    // A new state holding copies of the items, in their order; its ID in `id`.
    virtual ErrorCode AddStateFromItems(const UIDRef& object, const UIDList& items, const PMString& name,
                                        std::int32_t* id) = 0;
};

// On the utils object.
class IArrangeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kArrangeUtilsIID;
    virtual ErrorCode BringToFront(const UIDList& items) = 0;
};

namespace InteractiveCmds {
// Makes a behaviour and adds it to the button's behaviours (the new
// behaviour through `out`).
ErrorCode AddBehavior(const UIDRef& button, const Behavior& behavior, UID* out = nullptr);
}  // namespace InteractiveCmds

}  // namespace host

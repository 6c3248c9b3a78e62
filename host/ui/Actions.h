// Actions and menus. An action is a number with a title and a shortcut
// area, performed by the action component of a class; menus list actions
// at positions under a path ("Main:&Quillon"). Before a menu shows, the
// host asks each component for the states and texts of its actions and
// lets the menu's dynamic menu add what it wants. Actions and menus are
// resource tables that plug-ins register from static initialisers; tests
// dump a menu, choose an item or pop a menu up at a point.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class IActiveContext;

struct ActionIDTag;
using ActionID = TypedID<ActionIDTag>;
inline constexpr ActionID kInvalidActionID{};

// Action states: 0 disabled, kEnabledAction, and with kSelectedAction a tick.
enum ActionState : std::int16_t { kDisabled_Unselected = 0, kEnabledAction = 1, kSelectedAction = 2 };

// The actions a menu shows, with the states and texts the components give them.
class IActionStateList {
public:
    struct Entry {
        ActionID action;
        std::int16_t state = kEnabledAction;
        PMString name;
        bool nameChanged = false;
    };
    int Length() const { return static_cast<int>(fEntries.size()); }
    ActionID GetNthAction(int i) const { return fEntries.at(static_cast<std::size_t>(i)).action; }
    std::int16_t GetNthActionState(int i) const { return fEntries.at(static_cast<std::size_t>(i)).state; }
    void SetNthActionState(int i, std::int16_t state) { fEntries.at(static_cast<std::size_t>(i)).state = state; }
    PMString GetNthActionName(int i) const { return fEntries.at(static_cast<std::size_t>(i)).name; }
    void SetNthActionName(int i, const PMString& name) {
        auto& e = fEntries.at(static_cast<std::size_t>(i));
        e.name = name;
        e.nameChanged = true;
    }
    bool NthActionNameChanged(int i) const { return fEntries.at(static_cast<std::size_t>(i)).nameChanged; }
    void AddAction(ActionID action, std::int16_t state, const PMString& name) { fEntries.push_back({action, state, name}); }

private:
    std::vector<Entry> fEntries;
};

inline constexpr PMIID kActionComponentIID{0x13101};
class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActionComponentIID;
    // Sets the state (and, where it wants, the text) of its actions in the list.
    virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* list, PMPoint mousePoint = {},
                                    IPMUnknown* widget = nullptr) = 0;
    virtual void DoAction(IActiveContext* ac, ActionID actionID, PMPoint mousePoint = {},
                          IPMUnknown* widget = nullptr) = 0;
};
// The host's base: leaves every state as the action's definition gives it.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(Boss* boss) : CPMUnknown(boss) {}
    void UpdateActionStates(IActiveContext*, IActionStateList*, PMPoint, IPMUnknown*) override {}
    void DoAction(IActiveContext*, ActionID, PMPoint, IPMUnknown*) override {}
};

// The action manager (session object).
inline constexpr PMIID kActionManagerIID{0x13102};
class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActionManagerIID;
    virtual bool IsValidAction(ActionID action) const = 0;
    // Registers an action at run time: the component (a reference is kept),
    // its title and shortcut area; the further values are the caller's
    // registration flags, kept as they are.
    virtual void AddAction(IActionComponent* component, ActionID action, const PMString& title, const PMString& area,
                           std::int32_t flags = 0, std::int32_t enabling = 1, PMIID selectionIID = PMIID(),
                           std::int32_t userEditable = 0) = 0;
    virtual PMString GetActionName(ActionID action) const = 0;
    virtual PMString GetActionArea(ActionID action) const = 0;
    // The component that performs the action, with a reference taken.
    virtual IActionComponent* QueryActionComponent(ActionID action) = 0;
    // The states the components give the listed actions now.
    virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* list, IPMUnknown* widget = nullptr) = 0;
    // Performs the action when its component enables it; false otherwise.
    virtual bool PerformAction(IActiveContext* ac, ActionID action, IPMUnknown* widget = nullptr) = 0;
};

// Rebuilds the items of a menu each time, before the menu shows.
inline constexpr PMIID kDynamicMenuIID{0x13103};
class IDynamicMenu : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDynamicMenuIID;
    virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};

// The menu manager (session object, also reached from the action manager).
inline constexpr PMIID kMenuManagerIID{0xD204};
class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMenuManagerIID;
    // Positions order the items of a path (1.8 before 1.81).
    virtual void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position, std::int32_t flags = 0,
                             std::int32_t more = 0) = 0;
    virtual void RemoveMenuItem(const PMString& menuPath, ActionID action) = 0;
    virtual bool HasMenuItem(const PMString& menuPath, ActionID action) const = 0;
    // Pops the menu up at a point as a context menu: its states are
    // brought up to date and it is recorded (MenuLog); an item queued with
    // MenuLog::QueueChoice is chosen.
    virtual void HandlePopupMenu(const PMString& menuPath, PMPoint where, IPMUnknown* owner = nullptr) = 0;
};

// Resource tables.
struct ActionSpec {
    std::uint32_t action;
    const char* title;  // a translation key
    const char* area;
    bool enabledByDefault = true;
};
struct MenuItemSpec {
    std::uint32_t action;
    const char* menuPath;
    PMReal position;
};
namespace Actions {
// Actions performed by the action component of objects of `component`.
void Register(ClassID component, std::vector<ActionSpec> actions);
void RegisterMenu(std::vector<MenuItemSpec> items);
// Objects of `cls` carry the IDynamicMenu (and often the action component)
// asked before a menu of that path shows.
void RegisterDynamicMenu(const char* menuPath, ClassID cls);
}  // namespace Actions
struct ActionRegistration {
    ActionRegistration(ClassID component, std::vector<ActionSpec> actions) {
        Actions::Register(component, std::move(actions));
    }
};
struct MenuRegistration {
    explicit MenuRegistration(std::vector<MenuItemSpec> items) { Actions::RegisterMenu(std::move(items)); }
};
struct DynamicMenuRegistration {
    DynamicMenuRegistration(const char* menuPath, ClassID cls) { Actions::RegisterDynamicMenu(menuPath, cls); }
};

namespace MenuLog {
struct Popup {
    std::string menuPath;
    PMPoint where;
};
const std::vector<Popup>& Popups();
void Clear();
// The next pop-up chooses this action (when its component enables it).
void QueueChoice(ActionID action);
}  // namespace MenuLog

namespace UIMenus {
// The menu as it would show now: one line per item, in position order,
// "position 0xACTION state \"title\"" (the title translated).
std::string Dump(const std::string& menuPath);
// Chooses the item as the user does: states first; an item its component
// disables is not performed. Answers whether it was performed.
bool Choose(const std::string& menuPath, ActionID action);
}  // namespace UIMenus

}  // namespace host

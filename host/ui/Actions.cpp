/*
 * Keeps the table of actions and menu items, works out the items' states and names when a menu is
 * shown, and runs a chosen action on its component. Static registrations collect in process-wide
 * tables; the action manager and the menu manager, both attached to the session object, copy the
 * actions and items from there on first use. Showing a menu rebuilds its dynamic parts, sorts its
 * items by position and lets the components update them, and performing then relies on the states
 * in that list. Nothing is drawn here: popups are logged, and a choice queued beforehand takes the
 * place of a click.
 */
#include "host/ui/Actions.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace host {

namespace {

// An action finds its component in one of two ways: by class, with the object created when first
// needed, or by the pointer handed to AddAction.
struct ActionDef {
    ClassID componentClass;  // invalid: registered at run time with its component
    IActionComponent* component = nullptr;  // a reference kept
    PMString title, area;
    bool enabledByDefault = true;
};
// A menu has no object of its own; it is the set of items whose path strings are equal.
struct MenuItem {
    ActionID action;
    std::string path;
    PMReal position;
};

// The resource tables, filled from static initialisers before any session.
struct Resources {
    std::vector<std::pair<ClassID, ActionSpec>> actions;
    std::vector<MenuItemSpec> menus;
    std::vector<std::pair<std::string, ClassID>> dynamicMenus;
};
// Built on the first call, so static initialisers in other files can register in whatever order
// they run. It is not deleted, so it stays usable while other statics are destroyed.
Resources& resources() {
    static auto* r = new Resources;
    return *r;
}

struct Log {
    std::vector<MenuLog::Popup> popups;
    std::vector<ActionID> queued;
};
// Belongs to the process, not to a session: popups stay until Clear, and queued choices until
// Clear or a popup takes them.
Log& log() {
    static auto* l = new Log;
    return *l;
}

// Null without a session. The InterfacePtr is gone on return, so the caller borrows the pointer
// and must not release it.
IActiveContext* activeContext() {
    return Session::Get() ? static_cast<IActiveContext*>(
                                InterfacePtr<IActiveContext>(Session::Get()->GetObject()).get())
                          : nullptr;
}

class ActionManagerImpl : public CPMUnknown<IActionManager> {
public:
    using CPMUnknown::CPMUnknown;
    ~ActionManagerImpl() override {
        // Only actions from AddAction hold a component here. Those from the tables leave it null,
        // and their shared object is released once, through fComponents.
        for (auto& [id, def] : fActions)
            if (def.component) def.component->Release();
        for (auto& [cls, obj] : fComponents) obj->Release();
        for (auto& [path, obj] : fDynamic) obj->Release();
    }

    bool IsValidAction(ActionID action) const override {
        load();
        return fActions.count(action) != 0;
    }
    void AddAction(IActionComponent* component, ActionID action, const PMString& title, const PMString& area,
                   std::int32_t, std::int32_t, PMIID, std::int32_t) override {
        load();
        // The first registration of an ID stands. Because load() has already run, an action from
        // the tables also wins over one added at run time.
        if (!component || fActions.count(action)) return;
        component->AddRef();
        fActions[action] = ActionDef{ClassID(), component, title, area, true};
    }
    PMString GetActionName(ActionID action) const override {
        load();
        auto it = fActions.find(action);
        return it == fActions.end() ? PMString() : it->second.title;
    }
    PMString GetActionArea(ActionID action) const override {
        load();
        auto it = fActions.find(action);
        return it == fActions.end() ? PMString() : it->second.area;
    }
    IActionComponent* QueryActionComponent(ActionID action) override {
        load();
        auto it = fActions.find(action);
        if (it == fActions.end()) return nullptr;
        // A component given at run time is used directly; otherwise the class is looked up, and
        // its object is created on first use.
        IActionComponent* c = it->second.component ? it->second.component : componentOf(it->second.componentClass);
        // This reference belongs to the caller, on top of the one the manager keeps.
        if (c) c->AddRef();
        return c;
    }
    void UpdateActionStates(IActiveContext* ac, IActionStateList* list, IPMUnknown* widget) override {
        load();
        // Each component sees one list of its own actions, as it registered them.
        std::vector<IActionComponent*> order;
        // The map sorts by pointer value, so order keeps the components in the sequence in which
        // the list first met them. The raw pointers stay valid after c goes, because fActions or
        // fComponents holds a reference.
        std::map<IActionComponent*, std::vector<int>> byComponent;
        for (int i = 0; i < list->Length(); ++i) {
            InterfacePtr<IActionComponent> c(QueryActionComponent(list->GetNthAction(i)));
            if (!c) continue;
            if (!byComponent.count(c.get())) order.push_back(c.get());
            byComponent[c.get()].push_back(i);
        }
        // For a list A, B, C where A and C share a component, that component's indices are 0 and
        // 2. Its part holds A and C, and the result at part index 1 goes back to list index 2.
        for (IActionComponent* c : order) {
            IActionStateList part;
            for (int i : byComponent[c]) part.AddAction(list->GetNthAction(i), list->GetNthActionState(i), list->GetNthActionName(i));
            c->UpdateActionStates(ac, &part, PMPoint{}, widget);
            const auto& indices = byComponent[c];
            // Results are matched by index alone, so a component must leave the number and order
            // of the actions in its part as they were.
            for (int k = 0; k < part.Length(); ++k) {
                list->SetNthActionState(indices[static_cast<std::size_t>(k)], part.GetNthActionState(k));
                if (part.NthActionNameChanged(k)) list->SetNthActionName(indices[static_cast<std::size_t>(k)], part.GetNthActionName(k));
            }
        }
    }
    bool PerformAction(IActiveContext* ac, ActionID action, IPMUnknown* widget) override {
        IActionStateList list;
        // The default state is only a starting point: the component's update may enable or disable
        // the action before the check below.
        list.AddAction(action, defaultState(action), GetActionName(action));
        UpdateActionStates(ac, &list, widget);
        if ((list.GetNthActionState(0) & kEnabledAction) == 0) return false;
        InterfacePtr<IActionComponent> c(QueryActionComponent(action));
        if (!c) return false;
        c->DoAction(ac, action, PMPoint{}, widget);
        return true;
    }

    // An unknown action counts as enabled; only a known one registered as disabled starts out
    // disabled.
    std::int16_t defaultState(ActionID action) const {
        auto it = fActions.find(action);
        return it != fActions.end() && !it->second.enabledByDefault ? kDisabled_Unselected : kEnabledAction;
    }
    // The dynamic menu objects of a path (made once per session).
    std::vector<IPMUnknown*> dynamicMenusOf(const std::string& path) {
        std::vector<IPMUnknown*> out;
        // The table is read at each call, so a dynamic menu registered late is still found. The
        // pointers returned are borrowed from fDynamic.
        for (const auto& [p, cls] : resources().dynamicMenus) {
            if (p != path) continue;
            // The key joins path and class, so one class registered for two paths gets two
            // objects.
            auto it = fDynamic.find(p + "#" + std::to_string(cls.value));
            if (it == fDynamic.end()) {
                IPMUnknown* obj = CreateObject(cls, kDynamicMenuIID);
                // A failed creation is not remembered, so the next call tries again.
                if (!obj) continue;
                it = fDynamic.emplace(p + "#" + std::to_string(cls.value), obj).first;
            }
            out.push_back(it->second);
        }
        return out;
    }

private:
    void load() const {
        if (fLoaded) return;
        fLoaded = true;
        // Copied once: an action registered in the table after this does not reach this manager.
        // emplace keeps the first of two entries with the same ID.
        for (const auto& [cls, spec] : resources().actions)
            fActions.emplace(ActionID(spec.action),
                             ActionDef{cls, nullptr, PMString(spec.title), PMString(spec.area), spec.enabledByDefault});
    }
    // Actions of the same class share one object. The pointer is borrowed, as fComponents keeps
    // the reference until the manager is destroyed.
    IActionComponent* componentOf(ClassID cls) {
        auto it = fComponents.find(cls);
        if (it != fComponents.end()) return it->second;
        auto* c = static_cast<IActionComponent*>(CreateObject(cls, kActionComponentIID));
        if (c) fComponents[cls] = c;
        return c;
    }

    mutable bool fLoaded = false;
    mutable std::map<ActionID, ActionDef> fActions;
    std::map<ClassID, IActionComponent*> fComponents;
    std::map<std::string, IPMUnknown*> fDynamic;
};

class MenuManagerImpl : public CPMUnknown<IMenuManager> {
public:
    using CPMUnknown::CPMUnknown;
    void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position, std::int32_t, std::int32_t) override {
        load();
        // A dynamic menu may add its items at each rebuild; this check stops copies from piling
        // up. A repeated item keeps its first position.
        if (!HasMenuItem(menuPath, action)) fItems.push_back({action, menuPath.GetUTF8String(), position});
    }
    void RemoveMenuItem(const PMString& menuPath, ActionID action) override {
        load();
        // The tables are loaded only once, so a static item removed here stays removed for the
        // life of this manager.
        std::erase_if(fItems, [&](const MenuItem& m) { return m.action == action && m.path == menuPath.GetUTF8String(); });
    }
    bool HasMenuItem(const PMString& menuPath, ActionID action) const override {
        load();
        return std::any_of(fItems.begin(), fItems.end(),
                           [&](const MenuItem& m) { return m.action == action && m.path == menuPath.GetUTF8String(); });
    }
    void HandlePopupMenu(const PMString& menuPath, PMPoint where, IPMUnknown* owner) override {
        const std::string path = menuPath.GetUTF8String();
        log().popups.push_back({path, where});
        IActionStateList list = Show(path, owner);
        if (log().queued.empty()) return;
        const ActionID chosen = log().queued.front();
        // Taken off before the action runs, so a popup opened by that action uses the next choice.
        // With A and B queued, the first popup takes A and the second B, even if A is not in its
        // menu.
        log().queued.erase(log().queued.begin());
        Perform(list, chosen, owner);
    }

    // Rebuilds the dynamic menus of the path, then gives its items their states.
    IActionStateList Show(const std::string& path, IPMUnknown* widget) {
        load();
        auto* actions = actionManager();
        if (actions)
            for (IPMUnknown* obj : actions->dynamicMenusOf(path))
                if (auto* dynamic = static_cast<IDynamicMenu*>(obj)) dynamic->RebuildMenu(kInvalidActionID, widget);
        // Collected after the rebuild, because RebuildMenu may add or remove items through this
        // manager.
        std::vector<MenuItem> items;
        for (const MenuItem& m : fItems)
            if (m.path == path) items.push_back(m);
        // Stable, so items at equal positions keep the order in which they were added: X at 20, Y
        // at 10, Z at 10 becomes Y, Z, X.
        std::stable_sort(items.begin(), items.end(), [](const MenuItem& a, const MenuItem& b) { return a.position < b.position; });
        IActionStateList list;
        fPositions.clear();
        for (const MenuItem& m : items) {
            list.AddAction(m.action, actions ? actions->defaultState(m.action) : std::int16_t{kEnabledAction},
                           actions ? actions->GetActionName(m.action) : PMString());
            // Runs parallel to the returned list, index for index, and holds only until the next
            // Show.
            fPositions.push_back(m.position);
        }
        if (actions) actions->UpdateActionStates(activeContext(), &list, widget);
        return list;
    }
    // Goes by the states already in the list, without asking the component again, so the list
    // should come from a fresh Show. Answers false when the action is absent, disabled or without
    // a component.
    bool Perform(const IActionStateList& list, ActionID action, IPMUnknown* widget) {
        for (int i = 0; i < list.Length(); ++i) {
            if (list.GetNthAction(i) != action) continue;
            if ((list.GetNthActionState(i) & kEnabledAction) == 0) return false;
            auto* actions = actionManager();
            InterfacePtr<IActionComponent> c(actions ? actions->QueryActionComponent(action) : nullptr);
            if (!c) return false;
            c->DoAction(activeContext(), action, PMPoint{}, widget);
            return true;
        }
        return false;
    }
    const std::vector<PMReal>& Positions() const { return fPositions; }

private:
    ActionManagerImpl* actionManager() const {
        InterfacePtr<IActionManager> m(this, kActionManagerIID);
        return static_cast<ActionManagerImpl*>(m.get());  // the session object keeps it alive
    }
    void load() const {
        if (fLoaded) return;
        fLoaded = true;
        for (const MenuItemSpec& spec : resources().menus)
            fItems.push_back({ActionID(spec.action), spec.menuPath, spec.position});
    }
    mutable bool fLoaded = false;
    mutable std::vector<MenuItem> fItems;
    std::vector<PMReal> fPositions;
};

constexpr std::uint32_t kActionManagerImpl = 0x13200;
constexpr std::uint32_t kMenuManagerImpl = 0x13201;
CREATE_PMINTERFACE(ActionManagerImpl, kActionManagerImpl);
CREATE_PMINTERFACE(MenuManagerImpl, kMenuManagerImpl);
// The casts to ActionManagerImpl and MenuManagerImpl rest on these two registrations: whatever
// answers to these interface IDs on the session object must be these classes.
const AddInRegistration sActionMgr(kSessionBoss, kActionManagerIID, ImplementationID(kActionManagerImpl));
const AddInRegistration sMenuMgr(kSessionBoss, kMenuManagerIID, ImplementationID(kMenuManagerImpl));
const DesktopOnlyRegistration sMenusDesktopOnly(kMenuManagerIID);
struct ActionNames {
    ActionNames() {
        auto& t = BossTable::instance();
        t.nameInterface(kActionManagerIID, "IActionManager");
        t.nameInterface(kMenuManagerIID, "IMenuManager");
        t.nameInterface(kActionComponentIID, "IActionComponent");
        t.nameInterface(kDynamicMenuIID, "IDynamicMenu");
    }
} sActionNames;

// Null without a session; otherwise borrowed from the session object, so callers do not release
// it.
MenuManagerImpl* menuManager() {
    if (!Session::Get()) return nullptr;
    InterfacePtr<IMenuManager> m(Session::Get()->GetObject(), kMenuManagerIID);
    return static_cast<MenuManagerImpl*>(m.get());
}

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}
std::string number(PMReal v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 10.50 prints as 10.5, and 1234567
    // as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

namespace Actions {
// Only fills the table; no component is created until one of its actions is queried.
void Register(ClassID component, std::vector<ActionSpec> actions) {
    for (const ActionSpec& a : actions) resources().actions.emplace_back(component, a);
}
void RegisterMenu(std::vector<MenuItemSpec> items) {
    auto& menus = resources().menus;
    menus.insert(menus.end(), items.begin(), items.end());
}
void RegisterDynamicMenu(const char* menuPath, ClassID cls) { resources().dynamicMenus.emplace_back(menuPath, cls); }
}  // namespace Actions

namespace MenuLog {
const std::vector<Popup>& Popups() { return log().popups; }
void Clear() {
    log().popups.clear();
    log().queued.clear();
}
// Choices are used first in, first out, one for each popup handled.
void QueueChoice(ActionID action) { log().queued.push_back(action); }
}  // namespace MenuLog

namespace UIMenus {
// Writes one line per item: position, action ID in hex, state in decimal and quoted title. An item
// at 10.5 with ID 26 starts "10.5 0x1a". This is a real Show, so dynamic menus are rebuilt, but no
// popup is logged.
std::string Dump(const std::string& menuPath) {
    MenuManagerImpl* menus = menuManager();
    if (!menus) return {};
    IActionStateList list = menus->Show(menuPath, nullptr);
    std::string out;
    for (int i = 0; i < list.Length(); ++i) {
        PMString title = list.GetNthActionName(i);
        // Translates a local copy, so the list keeps its own name.
        title.Translate();
        out += number(menus->Positions()[static_cast<std::size_t>(i)]) + " " + hex(list.GetNthAction(i).value) + " " +
               std::to_string(list.GetNthActionState(i)) + " \"" + title.GetUTF8String() + "\"\n";
    }
    return out;
}
// Shows the menu first so that the states are current, then performs. Unlike HandlePopupMenu, it
// neither logs a popup nor uses up a queued choice.
bool Choose(const std::string& menuPath, ActionID action) {
    MenuManagerImpl* menus = menuManager();
    if (!menus) return false;
    IActionStateList list = menus->Show(menuPath, nullptr);
    return menus->Perform(list, action, nullptr);
}
}  // namespace UIMenus

}  // namespace host

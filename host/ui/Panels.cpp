/*
 * Keeps the registered panel definitions and the panels made from them. Registration only stores a
 * definition; the panel manager builds the view when a panel is first shown or queried, then
 * reuses it. Showing attaches the observers and hiding detaches them, while the view itself stays
 * until the manager is destroyed. The panel utilities look only at panels already made and never
 * create one.
 */
#include "host/ui/Panels.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <map>

namespace host {

using namespace uiimpl;

namespace {

struct PanelDefinition {
    RsrcSpec view;
    std::string menuPath;
};
std::map<WidgetID, PanelDefinition>& definitions() {
    static auto* d = new std::map<WidgetID, PanelDefinition>;  // filled from static initialisers
    return *d;
}

class PanelMenuDataImpl : public CPMUnknown<IPanelMenuData> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetMenuPath() const override { return fPath; }
    void SetMenuPath(const PMString& path) override { fPath = path; }

private:
    PMString fPath;
};

class PanelMgrImpl : public CPMUnknown<IPanelMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ~PanelMgrImpl() override {
        for (auto& [id, panel] : fPanels) {
            // Observers go first, while the widgets they watch still exist; then the trees are
            // emptied and the manager's reference is given back. Hidden panels were already
            // detached by HidePanel.
            if (panel.shown) autoDetach(panel.view);
            ClearTrees(panel.view);
            panel.view->Release();
        }
    }
    bool ShowPanel(const WidgetID& panelID) override {
        IControlView* view = make(panelID);
        if (!view) return false;
        Panel& panel = fPanels[panelID];
        // A panel already on show is left alone, so its observers are not attached twice.
        if (panel.shown) return true;
        panel.shown = true;
        view->Show(true);
        // The trees are built before any observer is attached, so the observers start on a filled
        // panel.
        BuildTrees(view);
        InterfacePtr<IObserver> observer(view, IObserver::kDefaultIID);
        if (observer) observer->AutoAttach();
        AttachWidgetObservers(view);
        return true;
    }
    void HidePanel(const WidgetID& panelID) override {
        auto it = fPanels.find(panelID);
        // Hiding an unknown or already hidden panel does nothing, which keeps each detach paired
        // with one attach.
        if (it == fPanels.end() || !it->second.shown) return;
        it->second.shown = false;
        autoDetach(it->second.view);
        it->second.view->Hide();
    }
    bool IsPanelShown(const WidgetID& panelID) const override {
        auto it = fPanels.find(panelID);
        return it != fPanels.end() && it->second.shown;
    }
    IControlView* QueryPanelView(const WidgetID& panelID) override {
        // Querying makes a missing panel but leaves it hidden, and GetShownPanels will not list
        // it.
        IControlView* view = make(panelID);
        if (view) view->AddRef();
        return view;
    }
    std::vector<WidgetID> GetShownPanels() const override {
        std::vector<WidgetID> out;
        // The result follows the map's order of widget IDs, not the order in which panels were
        // shown.
        for (const auto& [id, panel] : fPanels)
            if (panel.shown) out.push_back(id);
        return out;
    }
    // Looks up without creating and takes no reference. It is not part of IPanelMgr, so
    // PanelUtilsImpl casts to this class to reach it.
    IControlView* Made(const WidgetID& panelID) const {
        auto it = fPanels.find(panelID);
        return it == fPanels.end() ? nullptr : it->second.view;
    }

private:
    struct Panel {
        IControlView* view = nullptr;  // held until the session ends
        bool shown = false;
    };
    static void autoDetach(IControlView* view) {
        DetachWidgetObservers(view);
        InterfacePtr<IObserver> observer(view, IObserver::kDefaultIID);
        if (observer) observer->AutoDetach();
    }
    // The panel's view, made hidden on first use.
    IControlView* make(const WidgetID& panelID) {
        if (IControlView* made = Made(panelID)) return made;
        auto def = definitions().find(panelID);
        if (def == definitions().end()) return nullptr;
        auto* view = static_cast<IControlView*>(ViewResources::CreateWidget(nullptr, def->second.view));
        if (!view) return nullptr;
        view->Show(false);
        InterfacePtr<IPanelMenuData> menu(view, kPanelMenuDataIID);
        if (menu) menu->SetMenuPath(PMString(def->second.menuPath, PMString::kDontTranslateDuringCall));
        // The entry is added only once the view exists. A failed attempt leaves nothing behind, so
        // the destructor can rely on a non-null view and a later call can try again.
        fPanels[panelID].view = view;
        return view;
    }
    std::map<WidgetID, Panel> fPanels;
};

class PanelUtilsImpl : public CPMUnknown<IPanelUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IPanelControlData* QueryPanelByWidgetID(const WidgetID& panelID) const override {
        InterfacePtr<IPanelMgr> mgr(GetExecutionContextSession(), kPanelMgrIID);
        // Without a panel manager the cast of a null pointer gives null, and the answer is null as
        // well.
        auto* impl = dynamic_cast<PanelMgrImpl*>(mgr.get());
        IControlView* view = impl ? impl->Made(panelID) : nullptr;
        return view ? static_cast<IPanelControlData*>(view->QueryInterface(kPanelControlDataIID)) : nullptr;
    }
};

CREATE_PMINTERFACE(PanelMenuDataImpl, kPanelMenuDataImpl);
CREATE_PMINTERFACE(PanelMgrImpl, kPanelMgrImpl);
CREATE_PMINTERFACE(PanelUtilsImpl, kPanelUtilsImpl);

const AddInRegistration sPanelMgr(kSessionBoss, kPanelMgrIID, ImplementationID(kPanelMgrImpl));
const AddInRegistration sPanelUtils(kUtilsBoss, kPanelUtilsIID, ImplementationID(kPanelUtilsImpl));
const DesktopOnlyRegistration sPanelDesktopOnly(kPanelMgrIID);

}  // namespace

namespace Panels {
void Register(const WidgetID& panelID, const RsrcSpec& view, const char* menuPath) {
    // A second registration of an ID replaces the first, but a panel already made keeps its old
    // view. A null path becomes an empty one, as a std::string must not be built from null.
    definitions()[panelID] = {view, menuPath ? menuPath : ""};
}
}  // namespace Panels

}  // namespace host

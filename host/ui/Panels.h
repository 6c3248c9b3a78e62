// Panels: a plug-in registers each palette panel by its widget ID with the
// view resource it is made from. The panel manager (on the session object;
// absent in server mode) makes a panel on its first showing and keeps it
// until the session ends; the panel utilities find a panel's control data.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <vector>

namespace host {

class IControlView;
class IPanelControlData;

class IPanelMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPanelMgrIID;
    // False for a panel nobody registered.
    virtual bool ShowPanel(const WidgetID& panelID) = 0;
    virtual void HidePanel(const WidgetID& panelID) = 0;
    virtual bool IsPanelShown(const WidgetID& panelID) const = 0;
    // The panel's view, with a reference taken; made when not yet made.
    virtual IControlView* QueryPanelView(const WidgetID& panelID) = 0;
    virtual std::vector<WidgetID> GetShownPanels() const = 0;
};

class IPanelUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPanelUtilsIID;
    // The control data of a made panel, with a reference taken; null when
    // the panel was not made (or in server mode).
    virtual IPanelControlData* QueryPanelByWidgetID(const WidgetID& panelID) const = 0;
};

// The menu of a panel, by its path ("Main:Panel name").
class IPanelMenuData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPanelMenuDataIID;
    virtual PMString GetMenuPath() const = 0;
    virtual void SetMenuPath(const PMString& path) = 0;
};

namespace Panels {
void Register(const WidgetID& panelID, const RsrcSpec& view, const char* menuPath = "");
}  // namespace Panels

struct PanelRegistration {
    PanelRegistration(WidgetID panelID, RsrcSpec view, const char* menuPath = "") {
        Panels::Register(panelID, view, menuPath);
    }
};

}  // namespace host

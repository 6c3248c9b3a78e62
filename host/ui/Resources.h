// View resources: a plug-in registers its dialogs, panels and row views as
// tables keyed by (plug-in ID, resource ID) of kind 'VIEW': nested widget
// specs. The host makes a widget tree from one on request.
#pragma once

#include "host/Object.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class IControlView;
class IDataBase;

inline constexpr std::uint32_t kViewRsrcType = 0x56494557;  // 'VIEW'

struct WidgetSpec {
    ClassID cls{};
    WidgetID id{};
    PMRect frame{};       // in the parent's coordinates
    std::string text{};   // a translation key (or plain text): label, edit text, title
    bool visible = true;
    bool enabled = true;
    // Initial value of the kind: check state (0 to 2), counter value,
    // selected drop-down entry (-1 none), 1 for a multi-selection tree.
    std::int32_t value = 0;
    std::vector<std::string> items{};  // drop-down entries (translation keys)
    // Stored state of persistent implementations, streamed into the new
    // object as when it is read from a file (ReadWrite).
    std::vector<std::pair<ImplementationID, std::vector<std::uint8_t>>> persistent{};
    std::vector<WidgetSpec> children{};
};

struct RsrcSpec {
    std::uint32_t plugInID = 0;
    std::int32_t rsrcID = 0;
    std::uint32_t rsrcType = kViewRsrcType;
    friend bool operator==(const RsrcSpec&, const RsrcSpec&) = default;
};

namespace ViewResources {
// A later registration of the same key replaces the earlier one.
void Register(const RsrcSpec& spec, WidgetSpec root);
void Unregister(const RsrcSpec& spec);
const WidgetSpec* Find(const RsrcSpec& spec);
// Makes the widget tree; answers the top widget's `iid` (with a reference),
// null when there is no such resource, a class is not defined, or the top
// widget lacks `iid`. The database argument is accepted for the callers'
// form: widgets live outside documents.
IPMUnknown* CreateWidget(IDataBase* db, const RsrcSpec& spec, PMIID iid = kControlViewIID);
// The same from a spec in hand.
IPMUnknown* CreateWidget(const WidgetSpec& spec, PMIID iid = kControlViewIID, std::int32_t rsrcID = 0);
}  // namespace ViewResources

// From a plug-in's static initialiser.
struct ViewResourceRegistration {
    ViewResourceRegistration(std::uint32_t plugInID, std::int32_t rsrcID, WidgetSpec root) {
        ViewResources::Register({plugInID, rsrcID}, std::move(root));
    }
};

}  // namespace host

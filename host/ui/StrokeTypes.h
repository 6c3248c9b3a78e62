// Stroke types and the host's support for a stroke type list widget (a
// drop-down of the stroke type names): fill it with a stroke type
// selected, read the selected stroke type as a class ID, release it. The
// stroke types are fixed; one lies above 0xFFFF, as stroke types that
// plug-ins add do.
#pragma once

#include "host/Object.h"
#include "host/table/TableIDs.h"
#include "host/ui/UIIDs.h"

#include <string>
#include <vector>

namespace host {

class IActiveContext;
class IPanelControlData;

inline constexpr PMIID kStrokeTypeSupportIID{0x2E8};

struct StrokeTypeInfo {
    ClassID cls;
    std::string name;
};
// In list order.
const std::vector<StrokeTypeInfo>& StrokeTypes();

class IStrokeTypeSupport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStrokeTypeSupportIID;
    // Fills the widget of the panel with every stroke type; selects the
    // one of that class (none for an unknown class).
    virtual void FillStrokeTypeList(IActiveContext* context, IPanelControlData* panel, const WidgetID& widget,
                                    ClassID selected, UID selectedUID) = 0;
    // The selected stroke type; the invalid class and UID when none.
    virtual void GetSelectedStrokeType(IPanelControlData* panel, const WidgetID& widget, ClassID& cls,
                                       UID& uid) const = 0;
    virtual void ReleaseStrokeTypeList(IPanelControlData* panel, const WidgetID& widget) = 0;
    // Widgets filled and not released, for tests.
    virtual int HeldLists() const = 0;
};

}  // namespace host

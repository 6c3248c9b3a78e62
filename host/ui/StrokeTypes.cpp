/*
 * Offers a fixed table of stroke types and fills drop-down lists from it. The position of an entry
 * in the list is its index in the table, and reading the choice back relies on that. The service
 * also notes which list views are filled and not yet released.
 */
#include "host/ui/StrokeTypes.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Strings.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <algorithm>
#include <set>

namespace host {

const std::vector<StrokeTypeInfo>& StrokeTypes()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    // Reordering entries changes what a selected index means in lists already filled.
    static const std::vector<StrokeTypeInfo> kTypes = {
        {kSolidStrokeType, "Solid"},   {ClassID(0x5a2a), "Dashed"},      {ClassID(0x5a2c), "Dotted"},
        {ClassID(0x5a31), "Thick - Thin"}, {ClassID(0x1005a40), "Wavy"},
    };
    return kTypes;
}

namespace {

constexpr std::uint32_t kStrokeTypeSupportImpl = 0x130E7;

class StrokeTypeSupport : public CPMUnknown<IStrokeTypeSupport> {
public:
    explicit StrokeTypeSupport(Boss* boss) : CPMUnknown(boss) {}

    void FillStrokeTypeList(IActiveContext*, IPanelControlData* panel, const WidgetID& widget, ClassID selected,
                            UID) override
    {
        IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
        InterfacePtr<IStringListControlData> list(view, kStringListControlDataIID);
        InterfacePtr<IDropDownListController> choice(view, kDropDownListControllerIID);
        if (!list || !choice)
            return;
        list->Clear(false, false);
        // Stays -1, no selection, when the class is not in the table.
        int index = -1;
        for (const StrokeTypeInfo& type : StrokeTypes()) {
            if (type.cls == selected)
                index = list->Length();
            list->AddString(PMString(type.name, PMString::kDontTranslateDuringCall), -1, false, false);
        }
        choice->Select(index, false, false);
        // A set, so filling the same view again still counts as one held list.
        fHeld.insert(view);
    }
    void GetSelectedStrokeType(IPanelControlData* panel, const WidgetID& widget, ClassID& cls, UID& uid) const override
    {
        // Both results are reset first, so a missing widget or no selection gives an empty class.
        // The UID is kInvalidUID in every case.
        cls = ClassID();
        uid = kInvalidUID;
        IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
        InterfacePtr<IDropDownListController> choice(view, kDropDownListControllerIID);
        if (!choice)
            return;
        const int index = choice->GetSelected();
        // With five types, 0 to 4 are accepted; -1 and 5 leave cls empty.
        if (index >= 0 && size_t(index) < StrokeTypes().size())
            cls = StrokeTypes()[size_t(index)].cls;
    }
    void ReleaseStrokeTypeList(IPanelControlData* panel, const WidgetID& widget) override
    {
        // A null view is never stored, so erasing null changes nothing.
        fHeld.erase(panel ? panel->FindWidget(widget) : nullptr);
    }
    int HeldLists() const override { return int(fHeld.size()); }

private:
    // The pointers serve only as keys and are not followed.
    std::set<const IControlView*> fHeld;
};

CREATE_PMINTERFACE(StrokeTypeSupport, kStrokeTypeSupportImpl);
const AddInRegistration sSupport(kUtilsBoss, kStrokeTypeSupportIID, ImplementationID(kStrokeTypeSupportImpl));

}  // namespace
}  // namespace host

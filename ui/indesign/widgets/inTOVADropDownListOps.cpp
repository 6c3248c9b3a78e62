/*
 * Carries out the list operations directly on a control view: the string list serves the contents,
 * the controller the selection and the enabled state. Both are fetched anew at each call. If one
 * is missing, the operation returns false or 0, or changes nothing.
 */
#include "ui/indesign/widgets/inTOVADropDownListOps.h"

#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"

using namespace host;

namespace {

// A null view gives no log entry; only a view that lacks its string list does.
InterfacePtr<IStringListControlData> listOf(IControlView* view, const char* function)
{
    InterfacePtr<IStringListControlData> list(view, kStringListControlDataIID);
    if (view && !list)
        logSoftwareAssert(__FILE__, __LINE__, function, "stringListControl");
    return list;
}

InterfacePtr<IDropDownListController> controlOf(IControlView* view, const char* function)
{
    InterfacePtr<IDropDownListController> control(view, kDropDownListControllerIID);
    if (view && !control)
        logSoftwareAssert(__FILE__, __LINE__, function, "control");
    return control;
}

}  // namespace

namespace inTOVADropDownListOps {

// The result lets a caller that keeps its own data beside the entries add to it only when the list
// was reached.
bool addString(IControlView* view, const PMString& text)
{
    InterfacePtr<IStringListControlData> list = listOf(view, "addString");
    if (!list)
        return false;
    list->AddString(text, -1, true, true);
    return true;
}

bool clear(IControlView* view)
{
    InterfacePtr<IStringListControlData> list = listOf(view, "clear");
    if (!list)
        return false;
    list->Clear(true, true);
    return true;
}

int32_t getLength(IControlView* view)
{
    InterfacePtr<IStringListControlData> list = listOf(view, "getLength");
    return list ? list->Length() : 0;
}

int32_t getSelection(IControlView* view)
{
    InterfacePtr<IDropDownListController> control = controlOf(view, "getSelection");
    // 0 is also the index of the first entry, so it does not prove that a controller was there.
    return control ? control->GetSelected() : 0;
}

void enableItem(IControlView* view, int32_t index, bool enable)
{
    InterfacePtr<IDropDownListController> control = controlOf(view, "enableItem");
    // Leaving early when the state is already right also spares the redraw.
    if (!control || control->IsItemEnabled(index) == enable)
        return;
    control->EnableItem(index, enable);
    view->Invalidate();
}

void select(IControlView* view, int32_t index, bool notify)
{
    InterfacePtr<IDropDownListController> control = controlOf(view, "select");
    if (!control)
        return;
    // An index past the end means no selection: with three entries, 3 becomes -1 while 2 stays.
    if (index >= getLength(view))
        index = -1;
    // Selecting the current entry again does nothing and notifies nobody, and a disabled entry
    // leaves the selection as it is. -1 names no item, so it skips the enabled test.
    if (index == control->GetSelected() || (index >= 0 && !control->IsItemEnabled(index)))
        return;
    control->Select(index, true, notify);
}

}  // namespace inTOVADropDownListOps

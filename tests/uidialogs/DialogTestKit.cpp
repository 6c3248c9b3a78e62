/*
 * Drives a dialog from a test by queueing a function that the toolkit runs while the dialog is up,
 * then showing the dialog by its resource ID. Inside that function a test reads and changes
 * widgets, which are looked up by ID through one helper that gives null when the dialog has no
 * child list. The toolkit's queue and dialog log are static, so setup clears both to keep tests
 * apart.
 */
#include "tests/uidialogs/DialogTestKit.h"

#include "host/ui/WidgetData.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include <algorithm>

using namespace host;

namespace dialogtest {

void DialogTest::SetUp()
{
    UIModelsTest::SetUp();
    startLog();
    fDialogHookScope = std::make_unique<dtpScopedUIHooks>(fDialogHooks);
    DialogQueue::Clear();
    DialogLog::Clear();
}

void DialogTest::TearDown()
{
    DialogQueue::Clear();
    // Ended before the base's teardown; left to the destructor, the scope would outlast it.
    fDialogHookScope.reset();
    UIModelsTest::TearDown();
}

void DialogTest::queue(int32_t rsrcID, Drive drive)
{
    // The driver runs after this method has returned, so it holds its own copy of the function.
    DialogQueue::QueueDriver(rsrcID, [drive](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        drive(view.get());
    });
}

void DialogTest::run(int32_t rsrcID, Drive drive)
{
    // Queued first, because a modal showing returns only after the dialog has closed.
    queue(rsrcID, std::move(drive));
    inTOVAUIUtils::showDialog(rsrcID, true);
}

IControlView* DialogTest::widget(IControlView* dialog, uint32_t id)
{
    InterfacePtr<IPanelControlData> children(dialog, kPanelControlDataIID);
    return children ? children->FindWidget(WidgetID(id)) : nullptr;
}

std::string DialogTest::dump(IControlView* dialog, uint32_t id)
{
    IControlView* found = widget(dialog, id);
    return found ? UIDump::Dump(found) : "(none)";
}

// A missing widget reads as an empty text, just like an empty field; dump tells the two apart with
// "(none)".
std::string DialogTest::text(IControlView* dialog, uint32_t id)
{
    InterfacePtr<ITextControlData> data(widget(dialog, id), kTextControlDataIID);
    return data ? data->GetString().GetUTF8String() : std::string();
}

bool DialogTest::shown(IControlView* dialog, uint32_t id)
{
    IControlView* found = widget(dialog, id);
    return found && found->IsVisible();
}

bool DialogTest::enabled(IControlView* dialog, uint32_t id)
{
    IControlView* found = widget(dialog, id);
    return found && found->IsEnabled();
}

bool DialogTest::checked(IControlView* dialog, uint32_t id)
{
    InterfacePtr<ITriStateControlData> data(widget(dialog, id), kTriStateControlDataIID);
    return data && data->IsSelected();
}

void DialogTest::setText(IControlView* dialog, uint32_t id, const std::string& utf8)
{
    InterfacePtr<ITextControlData> data(widget(dialog, id), kTextControlDataIID);
    // A failed ASSERT returns from this helper alone; the calling driver goes on.
    ASSERT_TRUE(data) << std::hex << id;
    data->SetString(PMString(utf8, PMString::kDontTranslateDuringCall));
}

void DialogTest::setNumber(IControlView* dialog, uint32_t id, double value)
{
    InterfacePtr<ITextValue> data(widget(dialog, id), kTextValueIID);
    ASSERT_TRUE(data) << std::hex << id;
    data->SetTextFromValue(value);
}

void DialogTest::click(IControlView* dialog, uint32_t id)
{
    UIEvents::ClickWidget(dialog, WidgetID(id));
}

bool DialogTest::isOpen(IControlView* dialog)
{
    InterfacePtr<IDialog> open(dialog, kDialogIID);
    return open && open->IsOpen();
}

uint32_t DialogTest::focus(IControlView* dialog)
{
    InterfacePtr<IDialogController> controller(dialog, kDialogControllerIID);
    return controller ? controller->GetSelectedWidget().value : 0;
}

void DialogTest::restartLog(const std::string& rules)
{
    startLog(rules);
    // Comes after startLog, so that the log rereads its options with the new rules in place.
    dtpLog::getInstance().readOptions(true);
}

std::vector<std::wstring> DialogTest::alerts() const
{
    std::vector<std::wstring> texts;
    for (const auto& alert : fPlatform.fAlerts)
        texts.push_back(alert.fText);
    return texts;
}

int DialogTest::panelCalls(const std::string& call) const
{
    return static_cast<int>(std::count(fDialogHooks.fPanelCalls.begin(), fDialogHooks.fPanelCalls.end(), call));
}

}  // namespace dialogtest

// Opens the plug-in's dialogs from their resources in a desktop session with
// the fake logic command interface, works them through the toolkit's queue
// and reads their widgets back.
#pragma once

#include "host/ui/Dialogs.h"
#include "host/ui/UITest.h"
#include "host/ui/Widgets.h"
#include "tests/uimodels/UIModelsFixture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace dialogtest {

// The hooks of the panels, recording also the template drop-down's refills.
class DialogHooks : public RecordingHooks {
public:
    void buildTemplateDropDown() override { fPanelCalls.push_back("buildTemplateDropDown"); }
};

class DialogTest : public UIModelsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    using Drive = std::function<void(host::IControlView* dialog)>;
    // Shows the modal dialog of that resource and works it with `drive`
    // (a dialog the driver leaves open ends as Cancel).
    void run(int32_t rsrcID, Drive drive);
    // Queues `drive` for the next showing that other code opens.
    static void queue(int32_t rsrcID, Drive drive);

    static host::IControlView* widget(host::IControlView* dialog, uint32_t id);
    static std::string dump(host::IControlView* dialog, uint32_t id);
    static std::string text(host::IControlView* dialog, uint32_t id);
    static bool shown(host::IControlView* dialog, uint32_t id);
    static bool enabled(host::IControlView* dialog, uint32_t id);
    static bool checked(host::IControlView* dialog, uint32_t id);
    static void setText(host::IControlView* dialog, uint32_t id, const std::string& utf8);
    static void setNumber(host::IControlView* dialog, uint32_t id, double value);
    static void click(host::IControlView* dialog, uint32_t id);
    static void ok(host::IControlView* dialog) { click(dialog, 0x602); }
    static void cancel(host::IControlView* dialog) { click(dialog, 0x603); }
    static bool isOpen(host::IControlView* dialog);
    // The widget the controller keeps the focus on after a refused OK.
    static uint32_t focus(host::IControlView* dialog);
    // The log's options again, with these rules and configuration entries.
    void restartLog(const std::string& rules);
    // The alert texts shown so far.
    std::vector<std::wstring> alerts() const;
    // How often the panels were asked for that.
    int panelCalls(const std::string& call) const;

    DialogHooks fDialogHooks;
    std::unique_ptr<dtpScopedUIHooks> fDialogHookScope;
};

}  // namespace dialogtest

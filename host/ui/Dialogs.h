// Dialogs: made from a view resource by the dialog manager (on the session
// object; absent in server mode). A modal opening returns once the dialog
// has closed and never waits: a test queues, per resource ID, a driver (code
// that works the open dialog) or an OK or Cancel; with nothing queued the
// dialog ends as Cancel. Every opening is recorded. Modeless dialogs stay
// open until closed.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

class IActiveContext;
struct RsrcSpec;

class IDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDialogIID;
    enum DialogType { kModal, kMovableModal, kModeless };
    // Attaches the observer, initialises the fields, and for a modal
    // dialog runs the queued answer and closes it before returning.
    virtual void Open() = 0;
    // Detaches the observer and takes the dialog off screen.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual DialogType GetDialogType() const = 0;
    virtual bool IsResizable() const = 0;
    virtual std::int32_t GetRsrcID() const = 0;
};

class IDialogController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDialogControllerIID;
    virtual void InitializeDialogFields(IActiveContext* context) = 0;
    // 0 when the dialog may close, else the widget that keeps the focus.
    virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
    virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) = 0;
    virtual void UserCancelled() = 0;
    // The host's steps around them.
    virtual WidgetID ValidateDialog() = 0;
    virtual void ApplyDialog(const WidgetID& widgetID) = 0;
    virtual void CancelDialog() = 0;
    virtual void SelectDialogWidget(const WidgetID& widgetID) = 0;
    virtual WidgetID GetSelectedWidget() const = 0;
    virtual PMString GetName() const = 0;  // the window title
};

// The controller base, with the field accessors dialogs use. A widget not
// found changes nothing and reads as empty, 0 or false.
class CDialogController : public CPMUnknown<IDialogController> {
public:
    explicit CDialogController(Boss* boss) : CPMUnknown(boss) {}
    void InitializeDialogFields(IActiveContext*) override {}
    WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
    void UserCancelled() override {}
    WidgetID ValidateDialog() override { return ValidateDialogFields(nullptr); }
    void ApplyDialog(const WidgetID& widgetID) override { ApplyDialogFields(nullptr, widgetID); }
    void CancelDialog() override { UserCancelled(); }
    void SelectDialogWidget(const WidgetID& widgetID) override { fSelected = widgetID; }
    WidgetID GetSelectedWidget() const override { return fSelected; }
    PMString GetName() const override;

    // Field accessors (no notification).
    void SetTextControlData(const WidgetID& id, const PMString& text);
    PMString GetTextControlData(const WidgetID& id) const;
    void SetTriStateControlData(const WidgetID& id, bool selected);
    bool GetTriStateControlData(const WidgetID& id) const;
    void SetTextValue(const WidgetID& id, PMReal value);
    PMReal GetTextValue(const WidgetID& id) const;
    // The widget's control view, no reference taken.
    IControlView* FindWidget(const WidgetID& id) const;

private:
    WidgetID fSelected;
};

// The dialog observer base: attaches to OK (0x602) and Cancel (0x603) and
// runs them: OK validates (a widget ID keeps the dialog open with that
// widget selected), applies and closes; Cancel cancels and closes.
class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(Boss* boss) : CObserver(boss, kBooleanControlDataIID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy) override;
    // Ends the dialog the way OK does (the end-dialog command is recorded).
    void FireOffEndDialogCmd(bool ok);
    void CloseDialog();
    void AttachToWidget(const WidgetID& id, PMIID protocol);
    void DetachFromWidget(const WidgetID& id, PMIID protocol);
};

class IDialogMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDialogMgrIID;
    // A new dialog from the resource (a reference the caller owns), not yet
    // open; null when the resource cannot be made into a dialog.
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type, bool resizable = false) = 0;
    // Open dialogs, the front one last; no references taken.
    virtual std::vector<IDialog*> GetOpenDialogs() const = 0;
};

namespace DialogQueue {
// Works the open dialog; it may click, type and close. A dialog a driver
// leaves open ends as Cancel.
using Driver = std::function<void(IDialog* dialog)>;
void QueueDriver(std::int32_t rsrcID, Driver driver);
void QueueOK(std::int32_t rsrcID);
void QueueCancel(std::int32_t rsrcID);
void Clear();
}  // namespace DialogQueue

namespace DialogLog {
struct Record {
    std::int32_t rsrcID = 0;
    IDialog::DialogType type = IDialog::kModal;
    std::string title;
    // "OK", "Cancel", or "open" while a modeless dialog is shown.
    std::string outcome;
    std::vector<std::string> endCommands;  // end-dialog commands fired: "OK" or "Cancel"
};
const std::vector<Record>& Records();
void Clear();
}  // namespace DialogLog

}  // namespace host

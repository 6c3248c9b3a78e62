/*
 * Runs dialogs from creation to close without ever waiting for a user. The manager creates a
 * dialog from a resource and keeps a reference to it while it is open. Open logs a record, fills
 * the fields, attaches the observers and, unless the dialog is modeless, plays one queued answer
 * at once. A pressed OK or Cancel button reaches the observer, which drives the controller, notes
 * the ending and then closes the dialog. The answer queue and the log are shared by all dialogs
 * and outlive each of them.
 */
#include "host/ui/Dialogs.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/ui/Resources.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"

#include <algorithm>
#include <deque>
#include <map>

namespace host {

using namespace uiimpl;

namespace {

std::vector<DialogLog::Record>& records() {
    static std::vector<DialogLog::Record> r;
    return r;
}

struct Queued {
    enum Kind { kDriver, kOK, kCancel } kind;
    DialogQueue::Driver driver;
};
// Answers wait per resource ID, first in, first out: two queued for one ID serve its next two
// modal openings. Modeless openings take none.
std::map<std::int32_t, std::deque<Queued>>& queue() {
    static std::map<std::int32_t, std::deque<Queued>> q;
    return q;
}

class DialogImpl : public CPMUnknown<IDialog> {
public:
    using CPMUnknown::CPMUnknown;
    void Setup(DialogType type, bool resizable) {
        fType = type;
        fResizable = resizable;
    }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return fOpen; }
    DialogType GetDialogType() const override { return fType; }
    bool IsResizable() const override { return fResizable; }
    std::int32_t GetRsrcID() const override {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        return view ? view->GetRsrcID() : 0;
    }
    // Must run before Close, which turns fEndedOK into the logged outcome. A driver that calls
    // Close directly leaves endCommands empty and the outcome "Cancel". If called twice, both
    // commands are logged and the last one decides the outcome.
    void NoteEnd(bool ok) {
        if (fRecord < records().size()) records()[fRecord].endCommands.push_back(ok ? "OK" : "Cancel");
        fEndedOK = ok;
    }

private:
    // Presses a button of the dialog; false when it has none.
    bool press(WidgetID id) {
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        IControlView* button = panel ? panel->FindWidget(id) : nullptr;
        InterfacePtr<IBooleanControlData> data(button, kBooleanControlDataIID);
        if (!data || !button->IsEnabled()) return false;
        data->Press();
        return true;
    }
    void cancel() {
        if (fOpen) press(kCancelButtonWidgetID);
        // When the observer handled the press, it has already cancelled, noted the ending and
        // closed, so going on would cancel twice.
        if (!fOpen) return;
        // No cancel button (or no observer that runs it): the host cancels.
        InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
        if (controller) controller->CancelDialog();
        NoteEnd(false);
        Close();
    }
    void runQueued();

    DialogType fType = kModal;
    bool fResizable = false;
    bool fOpen = false;
    bool fEndedOK = false;
    // An index and not a pointer, since a dialog opened meanwhile may make the log reallocate. The
    // initial -1 becomes the largest size_t, so the bounds tests fail until Open sets it.
    std::size_t fRecord = static_cast<std::size_t>(-1);
};

class DialogMgrImpl : public CPMUnknown<IDialogMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ~DialogMgrImpl() override {
        // The session is going: a closing dialog no longer finds this manager.
        std::vector<IDialog*> open;
        // With fOpen emptied first, a call to Closed would find nothing and return, so the Release
        // below stays the one that matches Opened. The reverse walk closes the front dialog first.
        open.swap(fOpen);
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            (*it)->Close();
            (*it)->Release();
        }
        releaseClosed();
    }
    IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type, bool resizable) override {
        // Dialogs closed earlier are let go here, at the next creation, or else when the manager
        // is destroyed.
        releaseClosed();
        InterfacePtr<IDialog> dialog(static_cast<IDialog*>(ViewResources::CreateWidget(nullptr, spec, kDialogIID)));
        if (!dialog) return nullptr;
        if (auto* impl = dynamic_cast<DialogImpl*>(dialog.get())) impl->Setup(type, resizable);
        return dialog.forget();
    }
    std::vector<IDialog*> GetOpenDialogs() const override { return fOpen; }

    // This reference keeps an open dialog alive even if its creator drops its own.
    void Opened(IDialog* d) {
        d->AddRef();
        fOpen.push_back(d);
    }
    // The reference goes later: the dialog may be closing from inside its
    // own observer's notification.
    void Closed(IDialog* d) {
        // The reference moves from fOpen to fClosed with the count unchanged. A dialog that isn't
        // listed is ignored, so no reference is given up twice.
        auto it = std::find(fOpen.begin(), fOpen.end(), d);
        if (it == fOpen.end()) return;
        fOpen.erase(it);
        fClosed.push_back(d);
    }

private:
    void releaseClosed() {
        std::vector<IDialog*> closed;
        // The list is emptied before anything is released, so a destructor that comes back to the
        // manager doesn't meet entries already being released.
        closed.swap(fClosed);
        for (IDialog* d : closed) d->Release();
    }
    std::vector<IDialog*> fOpen;
    std::vector<IDialog*> fClosed;
};

// Null when the session has no dialog manager, as in server mode, or has another implementation;
// callers test for it, and dialogs then open and close unlisted.
DialogMgrImpl* dialogMgr() {
    IPMUnknown* session = GetExecutionContextSession();
    InterfacePtr<IDialogMgr> mgr(session, kDialogMgrIID);
    return dynamic_cast<DialogMgrImpl*>(mgr.get());  // lives with the session
}

void DialogImpl::Open() {
    if (fOpen) return;
    fOpen = true;
    // A dialog can be opened again after closing: it gets a new record, and an earlier OK must not
    // carry over.
    fEndedOK = false;
    InterfacePtr<IWindow> window(this, kWindowIID);
    records().push_back({GetRsrcID(), fType, window ? window->GetTitle().GetUTF8String() : std::string(), "open", {}});
    fRecord = records().size() - 1;
    if (DialogMgrImpl* mgr = dialogMgr()) mgr->Opened(this);
    InterfacePtr<IControlView> view(this, kControlViewIID);
    BuildTrees(view.get());
    InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
    // Fields are filled before the observers are attached, so those attached below don't see the
    // initial values as user changes.
    if (controller) controller->InitializeDialogFields(nullptr);
    InterfacePtr<IObserver> observer(this, IObserver::kDefaultIID);
    if (observer) observer->AutoAttach();
    AttachWidgetObservers(view.get());
    if (fType != kModeless) runQueued();
}

// A modal dialog never waits: it takes what the test queued for it, and
// ends as Cancel when nothing (or a driver that left it open) ends it.
void DialogImpl::runQueued() {
    InterfacePtr<IDialog> keep(this, kDialogIID);  // the driver may drop every other reference
    auto& q = queue()[GetRsrcID()];
    if (!q.empty()) {
        // The answer is taken off the queue before it runs, so a driver may queue more answers or
        // clear the queue, and a nested opening of the same resource gets the next one.
        Queued next = std::move(q.front());
        q.pop_front();
        switch (next.kind) {
            case Queued::kDriver:
                if (next.driver) next.driver(this);
                break;
            case Queued::kOK:
                // Normally the press runs the whole OK path through the observer. Only when no
                // press could be made does the host validate, apply and close by itself.
                if (!press(kOKButtonWidgetID)) {
                    InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
                    if (controller && !controller->ValidateDialog().isValid()) {
                        controller->ApplyDialog(kOKButtonWidgetID);
                        NoteEnd(true);
                        Close();
                    }
                }
                break;
            case Queued::kCancel: break;
        }
    }
    // Reached still open after a queued Cancel, an empty queue, a driver that didn't close, or an
    // OK that validation refused. A refused OK is therefore logged as "Cancel".
    if (fOpen) cancel();
}

void DialogImpl::Close() {
    if (!fOpen) return;
    InterfacePtr<IDialog> keep(this, kDialogIID);
    InterfacePtr<IControlView> view(this, kControlViewIID);
    // Detaching comes before the trees are cleared, because AutoDetach looks its buttons up
    // through the panel.
    DetachWidgetObservers(view.get());
    InterfacePtr<IObserver> observer(this, IObserver::kDefaultIID);
    if (observer) observer->AutoDetach();
    ClearTrees(view.get());
    fOpen = false;
    if (fRecord < records().size()) records()[fRecord].outcome = fEndedOK ? "OK" : "Cancel";
    if (DialogMgrImpl* mgr = dialogMgr()) mgr->Closed(this);
}

CREATE_PMINTERFACE(DialogImpl, kDialogImpl);
CREATE_PMINTERFACE(DialogMgrImpl, kDialogMgrImpl);

const AddInRegistration sDialogMgr(kSessionBoss, kDialogMgrIID, ImplementationID(kDialogMgrImpl));
const DesktopOnlyRegistration sDesktopOnly(kDialogMgrIID);

}  // namespace

// ---- controller ----

PMString CDialogController::GetName() const {
    InterfacePtr<IWindow> window(this, kWindowIID);
    return window ? window->GetTitle() : PMString();
}

// The dialog's own panel is asked first; a controller on an object without one uses the nearest
// parent that has it.
IControlView* CDialogController::FindWidget(const WidgetID& id) const {
    InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
    if (!panel) {
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        panel.reset(parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(kPanelControlDataIID)) : nullptr);
    }
    return panel ? panel->FindWidget(id) : nullptr;
}

void CDialogController::SetTextControlData(const WidgetID& id, const PMString& text) {
    InterfacePtr<ITextControlData> data(FindWidget(id), kTextControlDataIID);
    if (data) data->SetString(text, true, false);
}
PMString CDialogController::GetTextControlData(const WidgetID& id) const {
    InterfacePtr<ITextControlData> data(FindWidget(id), kTextControlDataIID);
    return data ? data->GetString() : PMString();
}
void CDialogController::SetTriStateControlData(const WidgetID& id, bool selected) {
    InterfacePtr<ITriStateControlData> data(FindWidget(id), kTriStateControlDataIID);
    if (data) data->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
}
bool CDialogController::GetTriStateControlData(const WidgetID& id) const {
    InterfacePtr<ITriStateControlData> data(FindWidget(id), kTriStateControlDataIID);
    return data && data->IsSelected();
}
void CDialogController::SetTextValue(const WidgetID& id, PMReal value) {
    InterfacePtr<ITextValue> data(FindWidget(id), kTextValueIID);
    if (data) data->SetTextFromValue(value, true, false);
}
PMReal CDialogController::GetTextValue(const WidgetID& id) const {
    InterfacePtr<ITextValue> data(FindWidget(id), kTextValueIID);
    return data ? data->GetTextAsValue() : 0;
}

// ---- observer ----

namespace {
IControlView* dialogWidget(const IPMUnknown* observer, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(observer, kPanelControlDataIID);
    return panel ? panel->FindWidget(id) : nullptr;
}
}  // namespace

void CDialogObserver::AttachToWidget(const WidgetID& id, PMIID protocol) {
    InterfacePtr<ISubject> subject(dialogWidget(this, id), ISubject::kDefaultIID);
    if (subject) subject->AttachObserver(this, protocol);
}
void CDialogObserver::DetachFromWidget(const WidgetID& id, PMIID protocol) {
    InterfacePtr<ISubject> subject(dialogWidget(this, id), ISubject::kDefaultIID);
    if (subject) subject->DetachObserver(this, protocol);
}

void CDialogObserver::AutoAttach() {
    AttachToWidget(kOKButtonWidgetID, kBooleanControlDataIID);
    AttachToWidget(kCancelButtonWidgetID, kBooleanControlDataIID);
}
void CDialogObserver::AutoDetach() {
    DetachFromWidget(kOKButtonWidgetID, kBooleanControlDataIID);
    DetachFromWidget(kCancelButtonWidgetID, kBooleanControlDataIID);
}

void CDialogObserver::Update(ClassID theChange, ISubject* subject, PMIID protocol, void*) {
    // Only a button going to true counts; other changes and protocols are ignored.
    if (theChange != kTrueStateMessage || protocol != kBooleanControlDataIID) return;
    InterfacePtr<IControlView> view(subject, kControlViewIID);
    InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
    if (!view || !controller) return;
    const WidgetID id = view->GetWidgetID();
    if (id == kOKButtonWidgetID) {
        const WidgetID keep = controller->ValidateDialog();
        // A valid ID names the widget that refused: it is selected, and nothing is applied, noted
        // or closed.
        if (keep.isValid()) {
            controller->SelectDialogWidget(keep);
            return;
        }
        controller->ApplyDialog(id);
        // The ending is noted before closing; the other way round, Close would log this OK as
        // "Cancel".
        FireOffEndDialogCmd(true);
        CloseDialog();
    } else if (id == kCancelButtonWidgetID) {
        controller->CancelDialog();
        FireOffEndDialogCmd(false);
        CloseDialog();
    }
}

// Only notes the ending; the dialog stays open until CloseDialog.
void CDialogObserver::FireOffEndDialogCmd(bool ok) {
    InterfacePtr<IDialog> dialog(this, kDialogIID);
    if (auto* impl = dynamic_cast<DialogImpl*>(dialog.get())) impl->NoteEnd(ok);
}

void CDialogObserver::CloseDialog() {
    InterfacePtr<IDialog> dialog(this, kDialogIID);
    if (dialog) dialog->Close();
}

// ---- test queue and log ----

namespace DialogQueue {
void QueueDriver(std::int32_t rsrcID, Driver driver) { queue()[rsrcID].push_back({Queued::kDriver, std::move(driver)}); }
void QueueOK(std::int32_t rsrcID) { queue()[rsrcID].push_back({Queued::kOK, {}}); }
void QueueCancel(std::int32_t rsrcID) { queue()[rsrcID].push_back({Queued::kCancel, {}}); }
void Clear() { queue().clear(); }
}  // namespace DialogQueue

namespace DialogLog {
const std::vector<Record>& Records() { return records(); }
void Clear() { records().clear(); }
}  // namespace DialogLog

}  // namespace host

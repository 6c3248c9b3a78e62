/*
 * Gives the plug-in's dialogs their shared lookups, caption setters and resource builders. The
 * lookups start from a changed subject, a context or the list of open dialogs and hand back
 * borrowed pointers, null when a step finds nothing. The caption setters differ only in how they
 * build the string and meet in one function. The builders return plain specs that a caller nests
 * and registers, while DialogClassRegistration enters a dialog class in the host's table as it is
 * constructed.
 */
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <utility>

namespace inTOVAUIDialogSupport {

// File, line and function are the caller's, passed through as DTP_POS, so the assertion points to
// the notification handler that failed and not to this helper.
host::IControlView* changedView(host::ISubject* subject, const char* file, int32_t line, const char* function)
{
    host::InterfacePtr<host::IControlView> view(subject, host::kControlViewIID);
    if (!view) {
        logSoftwareAssert(file, line, function, "controlView");
        return nullptr;
    }
    return view.get();  // the widget keeps it
}

// The session is asked only when the given context is null, so a context from the host takes
// precedence over it.
host::IActiveContext* activeContext(host::IActiveContext* given)
{
    if (given)
        return given;
    host::InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
    return context.get();  // the session object keeps it
}

host::IDocument* contextDocument(host::IActiveContext* given)
{
    host::IActiveContext* context = activeContext(given);
    return context ? context->GetContextDocument() : nullptr;
}

// Walks the open dialogs from the last to the first. The first match on the resource ends the
// search even if it lacks the widget; another copy of the same dialog further back is not tried.
host::IControlView* findInOpenDialog(int32_t rsrcID, uint32_t widgetID)
{
    host::InterfacePtr<host::IDialogMgr> dialogs(host::GetExecutionContextSession(), host::kDialogMgrIID);
    if (!dialogs)
        return nullptr;
    const std::vector<host::IDialog*> open = dialogs->GetOpenDialogs();
    for (auto dialog = open.rbegin(); dialog != open.rend(); ++dialog) {
        if ((*dialog)->GetRsrcID() != rsrcID)
            continue;
        host::InterfacePtr<host::IPanelControlData> children(*dialog, host::kPanelControlDataIID);
        return children ? children->FindWidget(host::WidgetID(widgetID)) : nullptr;
    }
    return nullptr;
}

// A view without a panel or an unknown widget ID ends in a null subject, and the call then does
// nothing. Pass the same widget, observer and protocol to detach as to attach, or the attachment
// is not undone.
void attachToChild(host::IPMUnknown* view, uint32_t widgetID, host::IObserver* observer, host::PMIID protocol,
                   bool attach)
{
    host::InterfacePtr<host::IPanelControlData> children(view, host::kPanelControlDataIID);
    host::InterfacePtr<host::ISubject> subject(children ? children->FindWidget(host::WidgetID(widgetID)) : nullptr,
                                               host::ISubject::kDefaultIID);
    if (!subject)
        return;
    if (attach)
        subject->AttachObserver(observer, protocol);
    else
        subject->DetachObserver(observer, protocol);
}

void setCaption(host::IControlView* view, const host::PMString& text)
{
    host::InterfacePtr<host::ITextControlData> data(view, host::kTextControlDataIID);
    if (data)
        data->SetString(text, true, false);
}

void setCaptionKey(host::IControlView* view, const char* key)
{
    setCaption(view, host::PMString(key, host::PMString::kTranslateDuringCall));
}

void setCaptionText(host::IControlView* view, const std::wstring& text)
{
    setCaption(view, WStringToPMString(text));
}

host::InterfaceEntry use(host::PMIID iid, uint32_t impl)
{
    return {iid, host::ImplementationID(impl)};
}

// The constructor does all the work, so a static object of this type defines its class when the
// plug-in is loaded. An observer of 0 is replaced by kPlainDialogObserver, which leaves the dialog
// with working OK and Cancel buttons.
DialogClassRegistration::DialogClassRegistration(uint32_t cls, const char* name, uint32_t controller,
                                                 uint32_t observer)
{
    host::BossTable& table = host::BossTable::instance();
    table.define(host::ClassID(cls), name, host::kDialogBoss,
                 {use(host::kDialogControllerIID, controller),
                  use(host::IObserver::kDefaultIID, observer ? observer : kPlainDialogObserver)});
}

namespace {
// OK and Cancel for a dialog that needs no observer of its own.
class inTOVAUIPlainDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUIPlainDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}
};
// Ties the class to the ID that DialogClassRegistration falls back on; without this line that ID
// would name no implementation.
CREATE_PMINTERFACE(inTOVAUIPlainDialogObserver, kPlainDialogObserver);
}  // namespace

// The visible flag is set by name after the spec is built; the fields that are not mentioned keep
// their defaults.
host::WidgetSpec widget(host::ClassID cls, uint32_t id, host::PMRect frame, std::string text, bool visible)
{
    host::WidgetSpec spec{cls, host::WidgetID(id), frame, std::move(text)};
    spec.visible = visible;
    return spec;
}

// Children are assigned by name, since other fields lie between the title and them in the spec.
// They are moved, so the caller's vector is copied only if it was passed as an lvalue.
host::WidgetSpec dialog(host::ClassID cls, uint32_t id, host::PMRect frame, std::string title,
                        std::vector<host::WidgetSpec> children)
{
    host::WidgetSpec spec{cls, host::WidgetID(id), frame, std::move(title)};
    spec.children = std::move(children);
    return spec;
}

host::WidgetSpec panel(host::ClassID cls, uint32_t id, host::PMRect frame, std::vector<host::WidgetSpec> children)
{
    host::WidgetSpec spec{cls, host::WidgetID(id), frame};
    spec.children = std::move(children);
    return spec;
}

// Places both buttons from the lower right corner: 75 wide, 25 high, 10 apart and 10 from the
// edges. For a dialog of 400 by 300, OK gets {230, 265, 305, 290} and Cancel {315, 265, 390, 290}.
// They carry the host's own widget IDs, by which its dialog classes recognise them.
void addOKCancel(std::vector<host::WidgetSpec>& children, double width, double height)
{
    children.push_back(widget(host::kButtonWidgetBoss, host::kOKButtonWidgetID.value,
                              {width - 170, height - 35, width - 95, height - 10}, "OK"));
    children.push_back(widget(host::kButtonWidgetBoss, host::kCancelButtonWidgetID.value,
                              {width - 85, height - 35, width - 10, height - 10}, "Cancel"));
}

}  // namespace inTOVAUIDialogSupport

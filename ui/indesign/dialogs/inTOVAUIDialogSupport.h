// Small helpers the plug-in's dialogs share: the widget a notification came
// from, the active context when the host hands none, and the building
// blocks of the dialogs' view resources.
#pragma once

#include "host/Object.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class IActiveContext;
class IControlView;
class IDocument;
class IObserver;
class ISubject;
class PMString;
}  // namespace host

namespace inTOVAUIDialogSupport {

inline constexpr uint32_t kPlugInID = 0xa7b00;

// The control view of a changed subject (no reference taken); null, with
// the software assertion "controlView" for the function, when it has none.
host::IControlView* changedView(host::ISubject* subject, const char* file, int32_t line, const char* function);
// The given context, else the session's.
host::IActiveContext* activeContext(host::IActiveContext* given);
// The document of that context; null without one.
host::IDocument* contextDocument(host::IActiveContext* given);

// A widget of the front open dialog made from that resource (no reference
// taken); null when none is open or it has no such widget.
host::IControlView* findInOpenDialog(int32_t rsrcID, uint32_t widgetID);
// Attaches (or detaches) an observer to a widget below a view, with a protocol.
void attachToChild(host::IPMUnknown* view, uint32_t widgetID, host::IObserver* observer, host::PMIID protocol,
                   bool attach);

// A widget's caption or text, without notification; nothing without a widget.
void setCaption(host::IControlView* view, const host::PMString& text);
// The same with a translation key or a plain text.
void setCaptionKey(host::IControlView* view, const char* key);
void setCaptionText(host::IControlView* view, const std::wstring& text);

// An entry of a boss definition: an interface and its implementation.
host::InterfaceEntry use(host::PMIID iid, uint32_t impl);
// The host's own OK and Cancel handling, for dialogs without an observer.
inline constexpr uint32_t kPlainDialogObserver = 0xa7bae;
// Defines a dialog class: the host's dialog with the plug-in's controller
// and its observer (0: the plain one).
struct DialogClassRegistration {
    DialogClassRegistration(uint32_t cls, const char* name, uint32_t controller, uint32_t observer);
};

// Resource pieces.
host::WidgetSpec widget(host::ClassID cls, uint32_t id, host::PMRect frame, std::string text = {},
                        bool visible = true);
host::WidgetSpec dialog(host::ClassID cls, uint32_t id, host::PMRect frame, std::string title,
                        std::vector<host::WidgetSpec> children);
host::WidgetSpec panel(host::ClassID cls, uint32_t id, host::PMRect frame, std::vector<host::WidgetSpec> children);
// The OK and Cancel buttons at the bottom right of a dialog of that size.
void addOKCancel(std::vector<host::WidgetSpec>& children, double width, double height);

}  // namespace inTOVAUIDialogSupport

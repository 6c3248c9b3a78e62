// What the template panel, the frame palette and their dialogs share: the
// active selection's suite, the front document's data, the names of the
// template types and the stacking of option rows.
#pragma once

#include "host/Object.h"
#include "host/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class IinTOVAUISuite;
class dtpTOVADocDataHolder;
class inTOVAWidget;
namespace host {
class IControlView;
class IPMUnknown;
}  // namespace host

namespace inTOVAUITemplateSupport {

// The suite of the active context's selection, or null.
host::InterfacePtr<IinTOVAUISuite> queryActiveSuite();
// The front document's data; false (and the data left alone) without a
// front document or its data.
bool frontDocumentData(dtpTOVADocDataHolder& data);
// The key of a template type's name; null for a type that is no template.
const char* templateTypeKey(int32_t type);
bool isTemplateType(int32_t type);
std::wstring translate(const char* key);

// A row's widgets: the main one and the further ones that are not null.
std::vector<inTOVAWidget*> rowWidgets(inTOVAWidget* main, inTOVAWidget* second, inTOVAWidget* third);
bool anyVisible(const std::vector<inTOVAWidget*>& widgets);
// Moves the active widgets to the top; answers the first active widget's
// bottom raised to any larger one (0 when none is active).
host::PMReal moveRowTo(const std::vector<inTOVAWidget*>& widgets, host::PMReal top);
// The control view of a subject (a widget that notified), or null; null
// too when a list only had its entries replaced, which the screens do
// themselves while they load.
host::IControlView* changedControlOf(host::IPMUnknown* subject, host::ClassID change = host::ClassID());
// The control view of the object's own boss (a panel or dialog), no reference taken.
host::IControlView* ownControlView(const host::IPMUnknown* object);
// Sets the view's frame bottom when it differs by 1e-8 or more.
void fitBottom(host::IControlView* view, host::PMReal bottom);

// The dialog controller of the observer's own dialog when it is of class
// C; otherwise the assertion "controller" and null. No reference taken: the
// dialog keeps its controller.
host::IPMUnknown* queryDialogController(const host::IPMUnknown* observer);
void reportMissingController(const char* function);
template <class C>
C* ownController(const host::IPMUnknown* observer, const char* function)
{
    C* own = dynamic_cast<C*>(queryDialogController(observer));
    if (!own)
        reportMissingController(function);
    return own;
}

}  // namespace inTOVAUITemplateSupport

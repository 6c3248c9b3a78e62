/*
 * These helpers let the template screens reach host objects and stack option rows. They keep no
 * state: the suite and document lookups start from the execution context session on each call, so
 * their answers follow the current selection and front document. Row layout runs from rowWidgets,
 * which gathers a row, to moveRowTo, whose returned bottom can place what comes below. The control
 * view and controller lookups return plain pointers that the caller must not release.
 */
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"

#include "host/Documents.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cmath>

using namespace host;

namespace inTOVAUITemplateSupport {

InterfacePtr<IinTOVAUISuite> queryActiveSuite()
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    if (!context)
        return InterfacePtr<IinTOVAUISuite>();
    return InterfacePtr<IinTOVAUISuite>(context->GetContextSelection());
}

bool frontDocumentData(dtpTOVADocDataHolder& data)
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    InterfacePtr<IinTOVALogicDocPersistData> stored(document);
    if (!stored)
        return false;
    data = stored->getHolder();
    return true;
}

bool isTemplateType(int32_t type)
{
    return type == 1 || type == 4 || type == 6 || type == 7;
}

const char* templateTypeKey(int32_t type)
{
    // The cases must stay the same four types that isTemplateType accepts, or a type would count
    // as a template and still have no name key.
    switch (type) {
    case 1:
        return "0xa7b00kinTOVATPProductTemplateKey";
    case 4:
        return "0xa7b00kinTOVATPPageTemplateKey";
    case 6:
        return "0xa7b00kinTOVATPPublicationTemplateKey";
    case 7:
        return "0xa7b00kinTOVATPPriceTemplateKey";
    default:
        return nullptr;
    }
}

std::wstring translate(const char* key)
{
    return PMString(key).GetWString();
}

std::vector<inTOVAWidget*> rowWidgets(inTOVAWidget* main, inTOVAWidget* second, inTOVAWidget* third)
{
    // The main widget goes in unchecked and must not be null, because anyVisible and moveRowTo
    // dereference every entry.
    std::vector<inTOVAWidget*> widgets{main};
    for (inTOVAWidget* further : {second, third})
        if (further)
            widgets.push_back(further);
    return widgets;
}

bool anyVisible(const std::vector<inTOVAWidget*>& widgets)
{
    for (const inTOVAWidget* widget : widgets)
        if (widget->isVisible())
            return true;
    return false;
}

PMReal moveRowTo(const std::vector<inTOVAWidget*>& widgets, PMReal top)
{
    PMReal bottom = 0;
    bool first = true;
    for (inTOVAWidget* widget : widgets) {
        if (!widget->isActive())
            continue;
        widget->moveToTop(top);
        const PMReal widgetBottom = widget->getBottom();
        // The flag lets the first active widget set the bottom even when it is negative, where the
        // initial 0 would win. With active bottoms 40 and 55 and an inactive widget at 90, the
        // answer is 55.
        if (first || widgetBottom > bottom)
            bottom = widgetBottom;
        first = false;
    }
    return bottom;
}

IControlView* changedControlOf(IPMUnknown* subject, ClassID change)
{
    if (!subject || change == kStringListChangedMessage)
        return nullptr;
    InterfacePtr<IControlView> view(subject, kControlViewIID);
    return view.get();  // the widget keeps it
}

IControlView* ownControlView(const IPMUnknown* object)
{
    InterfacePtr<IControlView> view(object, kControlViewIID);
    return view.get();
}

void fitBottom(IControlView* view, PMReal bottom)
{
    if (!view)
        return;
    PMRect frame = view->GetFrame();
    // Frames that differ by rounding alone are left untouched, which saves a needless SetFrame.
    if (std::fabs(frame.bottom - bottom) < 1e-8)
        return;
    frame.bottom = bottom;
    view->SetFrame(frame);
}

IPMUnknown* queryDialogController(const IPMUnknown* observer)
{
    InterfacePtr<IPMUnknown> controller(observer, kDialogControllerIID);
    return controller.get();
}

void reportMissingController(const char* function)
{
    logSoftwareAssert(__FILE__, __LINE__, function, "controller");
}

}  // namespace inTOVAUITemplateSupport

/*
 * Gives callers a drop-down addressed by index or by text, converting wide strings to the host's
 * and leaving the work to the shared list operations. It keeps no copy of the entries, and the
 * control view is fetched at each call. The shown text comes from the text widget it derives from.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVADropDownListOps.h"

using namespace host;

// Observers attach to its string list, which tells selection changes.
inTOVADropDownListWidget::inTOVADropDownListWidget(WidgetID widgetID)
    : inTOVATextWidget(widgetID, {kTextControlDataIID, "tcd", kStringListControlDataIID})
{
}

void inTOVADropDownListWidget::addString(const std::wstring& text)
{
    inTOVADropDownListOps::addString(getControlView(), WStringToPMString(text));
}

void inTOVADropDownListWidget::clear() { inTOVADropDownListOps::clear(getControlView()); }

int32_t inTOVADropDownListWidget::getLength() const { return inTOVADropDownListOps::getLength(getControlView()); }

int32_t inTOVADropDownListWidget::getSelection() const
{
    return inTOVADropDownListOps::getSelection(getControlView());
}

// The notify flag has no effect here; a changed entry only causes a redraw.
void inTOVADropDownListWidget::enableItem(int32_t index, bool enable, bool /*notify*/)
{
    inTOVADropDownListOps::enableItem(getControlView(), index, enable);
}

void inTOVADropDownListWidget::select(int32_t index, bool notify)
{
    inTOVADropDownListOps::select(getControlView(), index, notify);
}

// -1 passes the bounds and enabled tests of the shared select, so it clears the selection whatever
// the entries are.
void inTOVADropDownListWidget::deselect(bool notify) { select(-1, notify); }

void inTOVADropDownListWidget::selectString(const std::wstring& text, bool notify)
{
    // Compares with the text now shown, so asking for it again neither searches the list nor
    // notifies.
    if (!isActive() || getText() == text)
        return;
    InterfacePtr<IStringListControlData> list(getControlView(), kStringListControlDataIID);
    if (!list) {
        logSoftwareAssert(__FILE__, __LINE__, "selectString", "stringListControl");
        return;
    }
    // Goes through select, so a text whose entry is disabled leaves the selection unchanged.
    select(list->GetIndex(WStringToPMString(text)), notify);
}

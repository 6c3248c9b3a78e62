/*
 * Reads and writes a widget's text, writing only when it differs. Most access goes through the
 * data interface held since activation, while setString queries the control view afresh.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

using namespace host;

namespace {
// The cast is unchecked: a derived kind that holds another interface must not use the methods
// built on data().
ITextControlData* textData(IPMUnknown* data) { return static_cast<ITextControlData*>(data); }
}  // namespace

inTOVATextWidget::inTOVATextWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {kTextControlDataIID, "tcd", kTextControlDataIID})
{
}

inTOVATextWidget::inTOVATextWidget(WidgetID widgetID, const Kind& kind) : inTOVAWidget(widgetID, kind) {}

std::wstring inTOVATextWidget::getText() const
{
    return data() ? PMStringToWString(textData(data())->GetString()) : std::wstring();
}

void inTOVATextWidget::setText(const std::wstring& text, bool notify)
{
    if (data() && text != getText())
        textData(data())->SetString(WStringToPMString(text), true, notify);
}

void inTOVATextWidget::setPMString(const PMString& text, bool notify)
{
    // Compares as PMString, without the conversion to a wide string that setText needs.
    if (data() && !(text == textData(data())->GetString()))
        textData(data())->SetString(text, true, notify);
}

void inTOVATextWidget::setString(const PMString& text, bool notify)
{
    if (!isActive())
        return;
    // Works even when the held data is of another kind, since it needs only the control view.
    InterfacePtr<ITextControlData> current(getControlView(), kTextControlDataIID);
    if (!current) {
        logSoftwareAssert(__FILE__, __LINE__, "setString", "tcd");
        return;
    }
    if (!(text == current->GetString()))
        current->SetString(text, true, notify);
}

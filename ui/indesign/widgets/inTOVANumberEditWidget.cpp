#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"

using namespace host;

namespace {
ITextValue* textValue(IPMUnknown* data) { return static_cast<ITextValue*>(data); }
}  // namespace

// Observers hear its text change.
inTOVANumberEditWidget::inTOVANumberEditWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {kTextValueIID, "tv", kTextControlDataIID})
{
}

PMReal inTOVANumberEditWidget::getValue() const { return data() ? textValue(data())->GetTextAsValue() : 0; }

void inTOVANumberEditWidget::setValue(PMReal value, bool notify)
{
    // Exact on purpose: a NaN compares unequal and is always written.
    if (data() && !(value == getValue()))
        textValue(data())->SetTextFromValue(value, true, notify);
}

void inTOVANumberEditWidget::setNoValue()
{
    if (data())
        textValue(data())->SetTextControlState(1, true);
}

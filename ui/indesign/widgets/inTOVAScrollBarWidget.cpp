/*
 * Passes a scroll bar's range and value to the counter data held since activation; while none is
 * held, setters do nothing and the value reads 0.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"

using namespace host;

namespace {
ICounterControlData* counter(IPMUnknown* data) { return static_cast<ICounterControlData*>(data); }
}  // namespace

inTOVAScrollBarWidget::inTOVAScrollBarWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {kCounterControlDataIID, "ccd", PMIID(0x101)})
{
}

void inTOVAScrollBarWidget::setMinimum(int32_t minimum)
{
    if (data())
        counter(data())->SetMinimum(minimum);
}

void inTOVAScrollBarWidget::setMaximum(int32_t maximum)
{
    if (data())
        counter(data())->SetMaximum(maximum);
}

int32_t inTOVAScrollBarWidget::getValue() const { return data() ? counter(data())->GetValue() : 0; }

void inTOVAScrollBarWidget::setValue(int32_t value)
{
    // Passed on without comparing, so setting the current value again still reaches the counter
    // data.
    if (data())
        counter(data())->SetValue(value, true, true);
}

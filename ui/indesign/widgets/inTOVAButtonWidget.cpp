#include "ui/indesign/widgets/inTOVAWidget.h"

// Observers hear the presses of its boolean control data.
inTOVAButtonWidget::inTOVAButtonWidget(host::WidgetID widgetID)
    : inTOVAWidget(widgetID, {host::kBooleanControlDataIID, "bcd", host::kBooleanControlDataIID})
{
}

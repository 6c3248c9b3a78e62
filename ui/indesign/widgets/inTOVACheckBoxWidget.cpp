/*
 * Wraps a three-state check box, which callers can set and read as a bool or as a state from 0 to
 * 2. Both setters return early when the value is already there, so no notification goes out for
 * it. Without control data the state reads as 0 and the setters do nothing.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"

using namespace host;

namespace {
ITriStateControlData* triState(IPMUnknown* data) { return static_cast<ITriStateControlData*>(data); }
}  // namespace

inTOVACheckBoxWidget::inTOVACheckBoxWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {kTriStateControlDataIID, "tscd", kTriStateControlDataIID})
{
}

void inTOVACheckBoxWidget::setChecked(bool checked, bool notify)
{
    if (!data() || checked == isChecked())
        return;
    triState(data())->SetState(checked ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true,
                               notify);
}

// A state other than kSelected counts as not checked.
bool inTOVACheckBoxWidget::isChecked() const { return getState() == ITriStateControlData::kSelected; }

void inTOVACheckBoxWidget::setState(int32_t state, bool notify)
{
    // The range test has to come before the cast to the enum: -1 or 3 is ignored.
    if (!data() || state == getState() || state < 0 || state > 2)
        return;
    triState(data())->SetState(static_cast<ITriStateControlData::TriState>(state), true, notify);
}

int32_t inTOVACheckBoxWidget::getState() const { return data() ? triState(data())->GetState() : 0; }

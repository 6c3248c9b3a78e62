// The wrapper of an object icon: a custom view that draws the icon named
// in its string data.
#pragma once

#include "ui/indesign/widgets/inTOVAWidget.h"

#include <string>

class inTOVAObjectIconWidget : public inTOVAWidget {
public:
    explicit inTOVAObjectIconWidget(host::WidgetID widgetID) : inTOVAWidget(widgetID) {}
    // Stores the name and has the view reload its icon.
    void setIconName(const std::wstring& name);
};

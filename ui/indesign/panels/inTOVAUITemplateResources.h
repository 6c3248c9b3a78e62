// Small makers of the widget specs that the template panel's, the frame
// palette's and their dialogs' resources are written with.
#pragma once

#include "host/ui/Resources.h"

#include <cstdint>
#include <string>
#include <vector>

namespace inTOVAUITemplateResources {

// Frames of a grid of rows `pitch` apart from the top 5, 20 high.
struct RowColumn {
    explicit RowColumn(double pitch) : fPitch(pitch) {}
    host::PMRect at(int row, double left, double right) const
    {
        const double top = 5 + fPitch * row;
        return {left, top, right, top + 20};
    }
    double fPitch;
};

host::WidgetSpec label(uint32_t id, host::PMRect frame, std::string text = "Label");
host::WidgetSpec edit(uint32_t id, host::PMRect frame);
host::WidgetSpec number(uint32_t id, host::PMRect frame);
host::WidgetSpec checkBox(uint32_t id, host::PMRect frame, std::string text);
host::WidgetSpec dropDown(uint32_t id, host::PMRect frame, std::vector<std::string> entries = {});
host::WidgetSpec button(uint32_t id, host::PMRect frame, std::string text);
host::WidgetSpec okButton(host::PMRect frame);
host::WidgetSpec cancelButton(host::PMRect frame);

// Entries of drop-downs whose index is the stored value.
std::vector<std::string> splitEntries();
std::vector<std::string> assetOptionEntries();
std::vector<std::string> alignmentEntries();
std::vector<std::string> referenceTypeEntries();

}  // namespace inTOVAUITemplateResources

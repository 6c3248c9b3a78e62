// The template panel's template-level operations and the state its rows share.
#pragma once

#include <cstdint>

namespace inTOVAUITemplatePanel {
// Inverts the application's show-adornments flag and adorns or clears the
// page items of every open document accordingly.
void toggleShowAdornments();
// A type other than the current one is stored on the front document (asking
// first when it already is a template) and told to the template observers.
void setTemplateType(int32_t type);
// The template type the panel shows, shared by every panel; 0 at start.
int32_t& lastTemplateTypeShown();
}  // namespace inTOVAUITemplatePanel

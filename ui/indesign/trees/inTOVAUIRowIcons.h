// The icon names of server objects in the trees' rows, and how a row's
// icon widget is given one. The names are resolved to images through the
// facade's icon table; an unknown user type is its own icon name.
#pragma once

#include <string>

namespace host {
class IControlView;
}

namespace inTOVAUIRowIcons {
// The structure tree's rule: object type "Version", then the user type.
std::wstring forStructureNode(const std::wstring& objectType, const std::wstring& userType);
// The type-ahead results' rule: object type "Version" or "Actual Page",
// then the user type (attribute kinds included).
std::wstring forMatch(const std::wstring& objectType, const std::wstring& userType);
// Gives the row's icon widget the name (its text data carries it).
void setIconName(host::IControlView* icon, const std::wstring& name);
std::wstring getIconName(const host::IControlView* icon);
}  // namespace inTOVAUIRowIcons

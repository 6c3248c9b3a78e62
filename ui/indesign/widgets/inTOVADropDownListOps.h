// The list operations both drop-down wrappers share, on the widget's control
// view; each logs what it misses under the calling operation's name.
#pragma once

#include <cstdint>

namespace host {
class IControlView;
class PMString;
}  // namespace host

namespace inTOVADropDownListOps {
bool addString(host::IControlView* view, const host::PMString& text);
bool clear(host::IControlView* view);
int32_t getLength(host::IControlView* view);
int32_t getSelection(host::IControlView* view);
// The stand-in's entries tell nobody when they are enabled.
void enableItem(host::IControlView* view, int32_t index, bool enable);
void select(host::IControlView* view, int32_t index, bool notify);
}  // namespace inTOVADropDownListOps

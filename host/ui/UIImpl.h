// The toolkit's private numbers and helpers, shared by its sources.
#pragma once

#include "host/ui/UIIDs.h"

#include <cstdint>

namespace host {
class IControlView;
}

namespace host::uiimpl {

enum : std::uint32_t {
    kWidgetParentImpl = 0x13020,
    kPanelControlDataImpl,
    kBooleanControlDataImpl,
    kTriStateControlDataImpl,
    kTextControlDataImpl,
    kTextValueImpl,
    kCounterControlDataImpl,
    kStringListControlDataImpl,
    kDropDownListControllerImpl,
    kColorSpecImpl,
    kFontSpecImpl,
    kUnusedImpl0,  // free: later numbers stay as they were
    kSplitterControlDataImpl,
    kSplitterControllerImpl,
    kWindowImpl,
    kStringListDataImpl,
    kStringDataImpl,
    kDialogBoolDataImpl,
    kTreeNodeDataImpl,
    kTreeViewMgrImpl,
    kTreeViewControllerImpl,
    kDialogImpl,
    kPanelMenuDataImpl,
    kDialogMgrImpl,
    kPanelMgrImpl,
    kPanelUtilsImpl,
};
// The host's subject (Subject.cpp).
inline constexpr std::uint32_t kHostSubjectImpl = 0x10500;

// Every tree view in the widget tree builds its rows from its adapter's
// root (when it has none yet), or drops them with their observers.
void BuildTrees(IControlView* root);
void ClearTrees(IControlView* root);

// The observers of the widgets inside a shown panel or open dialog (not the
// top widget's own, not the rows of trees, which their trees attach) are
// attached when it shows and detached when it hides.
void AttachWidgetObservers(IControlView* root);
void DetachWidgetObservers(IControlView* root);

}  // namespace host::uiimpl

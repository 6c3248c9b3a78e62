// Numbers of the UI toolkit: widget IDs, interface IDs of widget data,
// change messages, widget classes and the implementations a plug-in boss
// may reuse (a class's default event handler as a delegate).
#pragma once

#include "host/IDs.h"

namespace host {

struct WidgetIDTag;
using WidgetID = TypedID<WidgetIDTag>;
inline constexpr WidgetID kInvalidWidgetID{};
inline constexpr WidgetID kOKButtonWidgetID{0x602};
inline constexpr WidgetID kCancelButtonWidgetID{0x603};
inline constexpr WidgetID kTreeNodeExpanderWidgetID{0x61E};

// Interfaces. The data interface of a widget kind is also the protocol its
// observers attach with.
inline constexpr PMIID kControlViewIID{0x601};
inline constexpr PMIID kBooleanControlDataIID{0x602};
inline constexpr PMIID kTextControlDataIID{0x603};
inline constexpr PMIID kPanelControlDataIID{0x607};
inline constexpr PMIID kWidgetParentIID{0x60B};
inline constexpr PMIID kCounterControlDataIID{0x60E};
inline constexpr PMIID kDialogIID{0x611};
inline constexpr PMIID kPanelMenuDataIID{0x617};
inline constexpr PMIID kDialogControllerIID{0x62A};
inline constexpr PMIID kTriStateControlDataIID{0x62B};
inline constexpr PMIID kDropDownListControllerIID{0x636};
inline constexpr PMIID kStringListControlDataIID{0x637};
inline constexpr PMIID kTextValueIID{0x639};
inline constexpr PMIID kUIFontSpecIID{0x656};
inline constexpr PMIID kTreeViewControllerIID{0x66A};
inline constexpr PMIID kTreeViewMgrIID{0x66B};
inline constexpr PMIID kUIColorSpecIID{0x66E};
inline constexpr PMIID kTreeNodeDataIID{0x671};
inline constexpr PMIID kTreeViewHierarchyAdapterIID{0x673};
inline constexpr PMIID kPanelUtilsIID{0x682};
inline constexpr PMIID kDialogBoolDataIID{0x1003};
inline constexpr PMIID kWidgetStringDataIID{0x1007};
inline constexpr PMIID kStringListDataIID{0x102B};
inline constexpr PMIID kSplitterControlDataIID{1695};
inline constexpr PMIID kSplitterControllerIID{1696};
// Numbers of this host's own choosing.
inline constexpr PMIID kEventHandlerIID{0x13001};
inline constexpr PMIID kTreeViewWidgetMgrIID{0x13002};
inline constexpr PMIID kDialogMgrIID{0x13003};
inline constexpr PMIID kPanelMgrIID{0x13004};
inline constexpr PMIID kWindowIID{0x13005};
inline constexpr PMIID kTipIID{0x13006};

// Change messages (the `theChange` of an observer's Update).
inline constexpr ClassID kTrueStateMessage{0x768};    // button pressed, check box selected
inline constexpr ClassID kFalseStateMessage{0x769};   // check box cleared
inline constexpr ClassID kMixedStateMessage{0x76A};   // check box mixed
inline constexpr ClassID kListSelectionChangedMessage{0x76B};
inline constexpr ClassID kCounterChangedMessage{0x76C};
inline constexpr ClassID kStringListChangedMessage{0x76D};
inline constexpr ClassID kPopupChangeStateMessage{0x775};
inline constexpr ClassID kTextChangeStateMessage{1931};

// Widget classes. Plug-in classes derive from them and add their own
// implementations (observers, controllers, views, tree adapters).
inline constexpr ClassID kWidgetBoss{0x13000};               // any widget
inline constexpr ClassID kGenericPanelWidgetBoss{0x13001};   // holds widgets
inline constexpr ClassID kStaticTextWidgetBoss{0x13002};
inline constexpr ClassID kEditBoxWidgetBoss{0x13003};
inline constexpr ClassID kPasswordEditBoxWidgetBoss{0x13004};
inline constexpr ClassID kButtonWidgetBoss{0x13005};
inline constexpr ClassID kCheckBoxWidgetBoss{0x13006};
inline constexpr ClassID kDropDownListWidgetBoss{0x13007};
inline constexpr ClassID kNumberEditBoxWidgetBoss{0x13008};
inline constexpr ClassID kScrollBarWidgetBoss{0x13009};
inline constexpr ClassID kSplitterWidgetBoss{0x1300A};
inline constexpr ClassID kTreeViewWidgetBoss{0x1300B};
inline constexpr ClassID kTreeNodeWidgetBoss{0x1300C};       // one row of a tree view
inline constexpr ClassID kTreeExpanderWidgetBoss{0x1300D};
inline constexpr ClassID kCustomViewWidgetBoss{0x1300E};
inline constexpr ClassID kDialogBoss{0x1300F};
inline constexpr ClassID kPanelBoss{0x13010};                // a palette panel

namespace uiimpl {
// Implementations a plug-in class may name again, for instance a class's
// default event handler under its own delegate interface.
inline constexpr ImplementationID kControlViewImpl{0x13000};
inline constexpr ImplementationID kDefaultEventHandlerImpl{0x13010};  // handles nothing
inline constexpr ImplementationID kButtonEventHandlerImpl{0x13011};
inline constexpr ImplementationID kCheckBoxEventHandlerImpl{0x13012};
inline constexpr ImplementationID kEditBoxEventHandlerImpl{0x13013};
inline constexpr ImplementationID kTreeViewEventHandlerImpl{0x13014};
inline constexpr ImplementationID kTreeNodeEventHandlerImpl{0x13015};
inline constexpr ImplementationID kExpanderEventHandlerImpl{0x13016};
inline constexpr ImplementationID kScrollBarEventHandlerImpl{0x13017};
inline constexpr ImplementationID kDropDownEventHandlerImpl{0x13018};
}  // namespace uiimpl

}  // namespace host

// The layout of the type-ahead search dialog (resource 251) and of its
// result rows (resource 4820). The dialog's controller, view and path tree
// are the dialog's own implementations; the observer and the result tree
// are these.
#include "host/FactoryList.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogObserver.h"

using namespace host;
using namespace inTOVATypeahead;

namespace {

// The dialog's controller and path tree.
constexpr uint32_t kTypeaheadDialogControllerImpl = 0xa7b98;
// These two numbers and the controller's above are the only link to the implementations, because
// the class table below refers to them by number. Each has to equal the ID under which its
// implementation is registered.
constexpr uint32_t kPathTreeAdaptorImpl = 0xa7b9f;
constexpr uint32_t kPathTreeWidgetMgrImpl = 0xa7b9e;

// Pairs an interface with the implementation that answers for it, so that the table below can use
// plain numbers.
InterfaceEntry typeaheadUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
WidgetID id(uint32_t value) { return WidgetID(value); }

// Each entry derives a new class from a host class (the third field) and replaces just the
// interfaces listed, so everything else behaves as in the host's dialog or tree view. Both trees
// replace the same pair: the adaptor says which nodes exist, the widget manager builds and fills
// their rows.
const BossRegistration sTypeaheadClasses[] = {
    {ClassID(inTOVAUIClass::kTypeaheadDialogBoss), "kinTOVAUITypeaheadSearchDialogBoss", kDialogBoss,
     {typeaheadUse(kDialogControllerIID, kTypeaheadDialogControllerImpl),
      typeaheadUse(IObserver::kDefaultIID, inTOVAUIImpl::kTypeaheadSearchDialogObserver)}},
    {ClassID(inTOVAUIClass::kTypeaheadResultTreeBoss), "kinTOVAUITypeaheadResultTreeBoss", kTreeViewWidgetBoss,
     {typeaheadUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTypeaheadResultTreeHierarchyAdaptor),
      typeaheadUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTypeaheadResultTreeWidgetMgr)}},
    {ClassID(inTOVAUIClass::kTypeaheadPathTreeBoss), "kinTOVAUITypeaheadPathTreeBoss", kTreeViewWidgetBoss,
     {typeaheadUse(kTreeViewHierarchyAdapterIID, kPathTreeAdaptorImpl), typeaheadUse(kTreeViewWidgetMgrIID, kPathTreeWidgetMgrImpl)}},
};

// A box is 78 wide and 20 high. The callers place the columns 80 apart, which leaves a gap of 2: a
// box at 10 ends at 88 and the next starts at 90.
WidgetSpec typeaheadBox(uint32_t widgetID, PMReal left, PMReal top, const char* label)
{
    return {kCheckBoxWidgetBoss, id(widgetID), {left, top, left + 78, top + 20}, label, true, true, 2};
}
// Used for the outer panel and for the path panel nested in it. It stands before the layout
// because objects at file level are initialised from top to bottom and the layout copies it.
// Inside the outer panel the splitter runs from 90 to 290, so it is 200 high: 175 for the result
// tree, a gap of 5, then the closed path panel from 180 to 200.
const ClassID kGrowing(inTOVAUIClass::kGrowingPanelBoss);

// The path area: closed, the path panel is 20 high and shows only its
// box; opened, the panel grows by 205 and the path tree with it.
const ViewResourceRegistration sTypeaheadDialog(0xa7b00, inTOVATypeahead::kDialogRsrc,
    {ClassID(inTOVAUIClass::kTypeaheadDialogBoss), id(0xa7b41), {100, 100, 520, 430}, "0xa7b00kinTOVASearchKey", true,
     true, 0, {}, {}, {
        {kGrowing, id(kGrowingPanel), {0, 0, 420, 290}, "", true, true, 0, {}, {}, {
            {kEditBoxWidgetBoss, id(kSearchTextWidget), {10, 10, 410, 30}},
            typeaheadBox(kProductBox, 10, 35, "Products"), typeaheadBox(kAssetBox, 90, 35, "Assets"),
            typeaheadBox(kClassificationBox, 170, 35, "Classifications"), typeaheadBox(kEntityBox, 250, 35, "Entities"),
            typeaheadBox(kPublishingBox, 330, 35, "Publishing"),
            typeaheadBox(kAttributeGroupBox, 10, 60, "Groups"), typeaheadBox(kAttributeBox, 90, 60, "Attributes"),
            typeaheadBox(kReferenceBox, 170, 60, "References"), typeaheadBox(kTableTypeBox, 250, 60, "Table types"),
            typeaheadBox(kCommercialBox, 330, 60, "Commercial"),
            {kSplitterWidgetBoss, id(kSplitter), {10, 90, 410, 290}, "", true, true, 175, {}, {}, {
                {ClassID(inTOVAUIClass::kTypeaheadResultTreeBoss), id(kResultTreeWidget), {0, 0, 400, 175}},
                {kGrowing, id(kPathPanel), {0, 180, 400, 200}, "", true, true, 0, {}, {}, {
                    {kCheckBoxWidgetBoss, id(kShowPathsBox), {0, 0, 200, 20}, "Show paths"},
                    {ClassID(inTOVAUIClass::kTypeaheadPathTreeBoss), id(kPathTreeWidget), {0, 20, 400, 20}, "",
                     false},
                }},
            }},
        }},
        {kButtonWidgetBoss, kOKButtonWidgetID, {260, 300, 330, 325}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {340, 300, 410, 325}, "Cancel"},
    }});

// The row's widget ID is the same number as its resource ID, and the result tree's widget manager
// returns that number as the widget type of every node. The icon takes the first 16 units and the
// text starts at 18.
const ViewResourceRegistration sTypeaheadResultRow(0xa7b00, kResultRowRsrc,
    {kTreeNodeWidgetBoss, id(kResultRowRsrc), {0, 0, 400, 20}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, id(kResultIconWidget), {0, 2, 16, 18}},
        {kStaticTextWidgetBoss, id(kResultTextWidget), {18, 0, 400, 20}},
    }});

}  // namespace

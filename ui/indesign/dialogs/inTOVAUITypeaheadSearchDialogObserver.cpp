/*
 * Reacts to the dialog's widgets while it is open. A change of the search text or of a kind box
 * collects the parameters, runs the search if they suffice, and puts the sorted matches into the
 * shared model, from which the trees are rebuilt. A selection in the result tree updates the OK
 * button and, while the path tree is visible, fetches the paths to the selected object; the path
 * box also opens or closes that area and resizes the dialog. Tree nodes are mere indexes into the
 * model's lists, so each change of a list has to be followed by a rebuild of its tree.
 */
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogObserver.h"

#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cmath>
#include <cstdlib>

using namespace host;
using namespace inTOVATypeahead;

namespace {

// The kind boxes in the order of the search record's flags.
constexpr uint32_t kKindBoxIDs[10] = {kProductBox,        kAssetBox,     kClassificationBox, kEntityBox,
                                      kPublishingBox,     kAttributeGroupBox, kAttributeBox, kReferenceBox,
                                      kTableTypeBox,      kCommercialBox};

// Returns a pointer into the caller's record, valid as long as that record is. The order has to
// match kKindBoxIDs entry by entry, and the index has to lie between 0 and 9, as it is not
// checked.
bool* kindFlag(dtpTypeAheadParams& parameters, int index)
{
    bool* flags[10] = {&parameters.fProduct,   &parameters.fAsset,     &parameters.fClassification,
                       &parameters.fEntity,    &parameters.fPublishing, &parameters.fAttrGroup,
                       &parameters.fAttribute, &parameters.fReference, &parameters.fTableType,
                       &parameters.fCommercial};
    return flags[index];
}

// Decides whether a change in a widget starts a new search.
bool isKindBox(WidgetID id)
{
    for (uint32_t box : kKindBoxIDs)
        if (id == WidgetID(box))
            return true;
    return false;
}

// A configured minimum: its decimal value when it is above 0.
bool configuredMinimum(const char* entry, size_t& minimum, bool& present)
{
    const std::string value = dtpLog::getInstance().getDynamicConfigValue(entry);
    present = !value.empty();
    if (!present)
        return false;
    // atoi gives 0 for text that is not a number. For "0", "-2" or "abc" the caller's minimum
    // therefore stays, yet the function returns true, because the entry exists.
    const int number = std::atoi(value.c_str());
    if (number > 0)
        minimum = static_cast<size_t>(number);
    return true;
}

// Each edge is cut to a whole number before subtracting, which can differ from cutting the
// difference: edges 10.6 and 30.4 give 30 - 10 = 20, not 19.
PMReal truncatedHeight(const inTOVAWidget& widget)
{
    return std::trunc(widget.getBottom()) - std::trunc(widget.getTop());
}

// Opening adds this height and the gap below, 205 together, which is the growth the layout is made
// for.
constexpr PMReal kPathAreaHeight = 200.0;
constexpr PMReal kPathAreaGap = 5.0;
// Height of the path panel when only its box shows; used to tell a closed panel from an open one.
constexpr PMReal kClosedPathPanel = 20.0;

}  // namespace

// Only binds the members to widget IDs; the panel is first reached in AutoAttach. The boxes follow
// kKindBoxIDs, so fKindBoxes[i] belongs to flag i of kindFlag.
inTOVAUITypeaheadSearchDialogObserver::inTOVAUITypeaheadSearchDialogObserver(Boss* boss)
    : CDialogObserver(boss),
      fSearchText(WidgetID(kSearchTextWidget)),
      fResultTree(WidgetID(kResultTreeWidget)),
      fKindBoxes{inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[0])), inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[1])),
                 inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[2])), inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[3])),
                 inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[4])), inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[5])),
                 inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[6])), inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[7])),
                 inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[8])), inTOVACheckBoxWidget(WidgetID(kKindBoxIDs[9]))},
      fShowPaths(WidgetID(kShowPathsBox)),
      fPathTree(WidgetID(kPathTreeWidget)),
      fPathPanel(WidgetID(kPathPanel))
{
}

inTOVAUITypeaheadSearchDialogObserver::~inTOVAUITypeaheadSearchDialogObserver() = default;

// The OK button is updated only after the result tree is attached, because its state depends on
// that tree's selection. The path panel is merely activated, not observed, and so has no
// counterpart in AutoDetach.
void inTOVAUITypeaheadSearchDialogObserver::AutoAttach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    fSearchText.attach(adaptor);
    for (inTOVACheckBoxWidget& box : fKindBoxes)
        box.attach(adaptor);
    fResultTree.attach(adaptor);
    updateOKButton();
    fShowPaths.attach(adaptor);
    fPathTree.attach(adaptor);
    fPathPanel.activate(adaptor);
    CDialogObserver::AutoAttach();
}

// Has to undo each attach of AutoAttach; a widget added there needs its line here too.
void inTOVAUITypeaheadSearchDialogObserver::AutoDetach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    fSearchText.detach(adaptor);
    for (inTOVACheckBoxWidget& box : fKindBoxes)
        box.detach(adaptor);
    fResultTree.detach(adaptor);
    fShowPaths.detach(adaptor);
    fPathTree.detach(adaptor);
    CDialogObserver::AutoDetach();
}

void inTOVAUITypeaheadSearchDialogObserver::Update(ClassID theChange, ISubject* subject, PMIID protocol,
                                                   void* changedBy)
{
    logMessageInCategory(DTP_POS, 4, "searchWidget", "Enter Update\n");
    // The sender is recognised by its widget ID. A subject without a control view has none, so the
    // base class handles it.
    InterfacePtr<IControlView> view(subject, kControlViewIID);
    if (!view) {
        CDialogObserver::Update(theChange, subject, protocol, changedBy);
        return;
    }
    const WidgetID id = view->GetWidgetID();
    if (id == WidgetID(kResultTreeWidget)) {
        updateOKButton();
        // Passing the current visibility means that paths are requested only while the user can
        // see them; otherwise the list is just emptied.
        refreshPaths(fPathTree.isVisible());
    } else if (id == WidgetID(kShowPathsBox)) {
        const bool show = fShowPaths.isChecked();
        refreshPaths(show);
        // Resizes only on a real change of state, so a repeated message from the box cannot grow
        // or shrink the dialog a second time.
        if (show != fPathTree.isVisible()) {
            fPathTree.setVisible(show);
            adjustDialogToShowPaths(show);
            rebuild(fPathTree);
        }
    } else if (id == WidgetID(kSearchTextWidget)) {
        // Only a text change reported through one of these two protocols starts a search; other
        // messages from the field go to the base class.
        if (theChange == kTextChangeStateMessage && (protocol == kTextControlDataIID || protocol == PMIID(1710)))
            runSearch();
        else
            CDialogObserver::Update(theChange, subject, protocol, changedBy);
    } else if (isKindBox(id)) {
        runSearch();
    } else {
        CDialogObserver::Update(theChange, subject, protocol, changedBy);
    }
}

// Needs a long enough text, a positive result limit and something to search for. A search below an
// object, which takes both its ID and its type, starts from a minimum of 3 characters, any other
// from 1.
bool inTOVAUITypeaheadSearchDialogObserver::isSearchRunnable(const dtpTypeAheadParams& parameters)
{
    const bool below = !parameters.fSearchUnder.fObjectID.empty() && !parameters.fSearchUnder.fObjectType.empty();
    size_t minimum = below ? 3 : 1;
    bool present = false;
    // The general entry is read unless a search below an object finds its own entry. Below an
    // object, with only "typeaheadSearchLimit" set to 5, the minimum becomes 5; with neither entry
    // it stays 3. A "typeaheadSearchBelowLimit" of 0 also keeps 3, and the general entry is then
    // not consulted.
    if (!below || !configuredMinimum("typeaheadSearchBelowLimit", minimum, present))
        configuredMinimum("typeaheadSearchLimit", minimum, present);
    if (parameters.fSearchString.size() < minimum || parameters.fResultLimit <= 0)
        return false;
    const bool anyKind = parameters.fProduct || parameters.fAsset || parameters.fClassification || parameters.fEntity ||
                         parameters.fPublishing || parameters.fAttrGroup || parameters.fAttribute ||
                         parameters.fReference || parameters.fTableType || parameters.fCommercial;
    // A filter by object type can stand in for the kinds.
    return anyKind || !parameters.fFilterObjectTypeIDs.empty();
}

// Replaces the results on every call; parameters that do not suffice empty the list, so no matches
// of an earlier text remain.
void inTOVAUITypeaheadSearchDialogObserver::runSearch()
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    dtpTypeAheadParams parameters;
    parameters.fSearchString = fSearchText.getText();
    parameters.fSearchUnder = model.fSearchBelow;
    parameters.fResultLimit = 20;
    // A hidden box counts as off even when it is checked.
    for (int i = 0; i < 10; ++i)
        *kindFlag(parameters, i) = fKindBoxes[i].isVisible() && fKindBoxes[i].isChecked();
    if (isSearchRunnable(parameters))
        model.fResults = dtpUIDBFacade::instance().typeAheadSearch(parameters);
    else
        model.fResults.clear();
    // Sorted before the tree is rebuilt, since the rows are indexes into this order.
    model.sortResults();
    rebuild(fResultTree);
    rebuild(fPathTree);
    updateOKButton();
}

// The old paths go first in every case, so hiding the area, an unclear selection or a match
// without a path all end with an empty tree.
void inTOVAUITypeaheadSearchDialogObserver::refreshPaths(bool show)
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    model.fPaths.clear();
    if (show) {
        const dtpTypeAheadMatch match = selectedMatch();
        if (!match.fPath.empty()) {
            dtpObjectDetailRequest request = dtpUIDBFacade::instance().makeObjectDetailRequest(match.fPath.back());
            // Limits the paths to the same object below which the search runs.
            request.fPathsUnder = model.fSearchBelow;
            model.fPaths = indtpUIDBInterface::getPathsToObject(request);
            model.sortPaths();
        }
    }
    rebuild(fPathTree);
}

// Returns the match the user means, or an empty one if that is not clear. It also clears the
// model's chosen match, which ApplyDialogFields fills again on confirmation.
dtpTypeAheadMatch inTOVAUITypeaheadSearchDialogObserver::selectedMatch()
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    model.fChosenMatch = dtpTypeAheadMatch();
    if (model.fResults.size() == 1)
        return model.fResults.front();
    std::vector<NodeID> nodes;
    fResultTree.getSelectedNodes(nodes);
    if (nodes.size() != 1)
        return dtpTypeAheadMatch();
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(nodes.front());
    // Accepts only a row of the current list. With 4 results, {2} gives the third match, while {4}
    // or the root gives an empty one.
    if (!own || own->getPath().size() != 1 || own->getPath()[0] < 0 ||
        static_cast<size_t>(own->getPath()[0]) >= model.fResults.size())
        return dtpTypeAheadMatch();
    return model.fResults[static_cast<size_t>(own->getPath()[0])];
}

// OK needs exactly one selected row or a single result, which then counts as chosen without a
// selection.
void inTOVAUITypeaheadSearchDialogObserver::updateOKButton()
{
    std::vector<NodeID> nodes;
    fResultTree.getSelectedNodes(nodes);
    ObserverIPanelControlDataAdaptor adaptor(this);
    inTOVAButtonWidget ok(kOKButtonWidgetID);
    ok.activate(adaptor);
    ok.setEnabled(nodes.size() == 1 || dtpTypeaheadSearchModel::instance().fResults.size() == 1);
}

// The selection is dropped along with the old rows, because an index kept from before could now
// stand for another entry.
void inTOVAUITypeaheadSearchDialogObserver::rebuild(inTOVATreeViewWidget& tree)
{
    tree.changeRoot(true);
    tree.deselectAll(false);
}

// Moves the bottom of the growing panel and then puts the splitter back, so that the result tree
// keeps its height and the path area takes the difference. With the layout's numbers the bottom
// goes from 290 to 495 and back.
void inTOVAUITypeaheadSearchDialogObserver::adjustDialogToShowPaths(bool show)
{
    InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
    if (!controller) {
        logSoftwareAssert(__FILE__, __LINE__, "adjustDialogToShowPaths", "dialogController");
        return;
    }
    ObserverIPanelControlDataAdaptor adaptor(this);
    IPanelControlData* panel = adaptor.getPanelControlData();
    IControlView* splitter = panel ? panel->FindWidget(WidgetID(kSplitter), 9999) : nullptr;
    InterfacePtr<ISplitterControlData> splitterData(splitter, kSplitterControlDataIID);
    if (!splitterData) {
        logSoftwareAssert(__FILE__, __LINE__, "adjustDialogToShowPaths", "splitterControlData");
        return;
    }
    // Read before the panel is resized, to be restored at the end.
    const PMReal position = splitterData->GetValue();
    inTOVAWidget pathTree{WidgetID(kPathTreeWidget)};
    inTOVAWidget pathPanel{WidgetID(kPathPanel)};
    inTOVAWidget growing{WidgetID(kGrowingPanel)};
    pathTree.activate(adaptor);
    pathPanel.activate(adaptor);
    growing.activate(adaptor);
    if (!show) {
        // Takes away the path tree's present height rather than a fixed 205, so a height changed
        // in the meantime is allowed for.
        growing.setBottom(growing.getBottom() - truncatedHeight(pathTree));
    } else {
        // A closed panel is 20 high and stays below the limit of 25; anything higher counts as
        // open and must not grow again.
        if (truncatedHeight(pathPanel) > kClosedPathPanel + kPathAreaGap)
            return;  // already open
        growing.setBottom(growing.getBottom() + kPathAreaHeight + kPathAreaGap);
    }
    InterfacePtr<ISplitterController> splitterController(splitter, kSplitterControllerIID);
    if (!splitterController) {
        logSoftwareAssert(__FILE__, __LINE__, "adjustDialogToShowPaths", "splitterController");
        return;
    }
    splitterController->SetSplitterPosition(position, true, true);
}

namespace {
// The dialog's class names this ID for its observer interface, which is how the host comes to
// create this class.
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchDialogObserver, inTOVAUIImpl::kTypeaheadSearchDialogObserver);
}

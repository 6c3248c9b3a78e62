/*
 * Decides the state and text of the plug-in's menu actions and performs the picked one, both
 * driven by the table kRows. For a menu update the selection, the document and the tree nodes are
 * queried once into a Queries object, and the rule of each listed action derives its State from
 * it. A pick looks up the same row and calls its handler without evaluating the rule again. The
 * two paths share the component's tags mode, which the convert rule sets during the update.
 */
#include "ui/indesign/actions/inTOVAUIActionComponent.h"

#include "host/FactoryList.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/actions/inTOVAUIActionHandlers.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace inTOVAUIActions {
namespace {

// What the states depend on, asked once per menu update.
struct Queries {
    // Null without a context or a suite on its selection. The selection flags below then keep
    // their false defaults, and rules that call the suite themselves must check it first.
    host::InterfacePtr<IinTOVAUISuite> suite;
    bool objectSelected = false;
    bool editable = false;
    bool inTable = false;
    bool templateTarget = false;
    bool frameTemplate = false;
    bool textTemplate = false;
    bool contextDocument = false;
    std::vector<dtpTreeNodeData> nodes;
    host::IPMUnknown* widget = nullptr;

    bool oneNode() const { return nodes.size() == 1; }
    // Looks at the first node only, so a multiple selection passes as long as its first node has
    // an object ID. Rules that need exactly one node must test oneNode as well.
    bool nodeObject() const { return !nodes.empty() && !nodes.front().fObject.fObjectID.empty(); }
};

struct State {
    int16_t state;
    const char* text = nullptr;  // a translation key; null keeps the menu's text
};

constexpr int16_t kOff = host::kDisabled_Unselected;
constexpr int16_t kOn = host::kEnabledAction;
// Enabled and selected are separate bits; a ticked action needs both to remain clickable.
constexpr int16_t kTicked = host::kEnabledAction | host::kSelectedAction;

int16_t onWhen(bool condition) { return condition ? kOn : kOff; }
// Never disables: an action that is not ticked is still enabled. Rules that can be unavailable
// have to choose kOff themselves.
int16_t tickedWhen(bool condition) { return condition ? kTicked : kOn; }

using Rule = State (*)(const Queries&, inTOVAUIActionComponent&);

State enabled(const Queries&, inTOVAUIActionComponent&) { return {kOn}; }
State objectSelected(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.objectSelected)}; }
State editableObject(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.objectSelected && q.editable)}; }
State nodeObject(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.nodeObject())}; }
State oneNode(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.oneNode())}; }
State inTable(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.inTable)}; }
State withDocument(const Queries& q, inTOVAUIActionComponent&) { return {onWhen(q.contextDocument)}; }
// Asks the database interface directly, as the connection is not part of Queries.
State connected(const Queries&, inTOVAUIActionComponent&) { return {onWhen(indtpUIDBInterface::isConnected())}; }

State snapToColumn(const Queries&, inTOVAUIActionComponent&)
{
    return {tickedWhen(getTOVAAppDataHolder().fSnapToColumn)};
}
// Placing in the galley and using free space exclude each other.
State placeInGalley(const Queries&, inTOVAUIActionComponent&)
{
    // While one of the two settings is on, the other action is disabled. With fUseFreeSpace set
    // this one is off; the user has to untick free space before it can be chosen again.
    const dtpTOVAAppDataHolder& app = getTOVAAppDataHolder();
    return {app.fUseFreeSpace ? kOff : tickedWhen(app.fPlaceInGalley)};
}
State useFreeSpace(const Queries&, inTOVAUIActionComponent&)
{
    const dtpTOVAAppDataHolder& app = getTOVAAppDataHolder();
    return {app.fPlaceInGalley ? kOff : tickedWhen(app.fUseFreeSpace)};
}

State markAsPlace(const Queries& q, inTOVAUIActionComponent&)
{
    // The suite is called below and the first node is read, so both must be known to exist by
    // then. Beyond that the selection must be editable and have a template target.
    if (!q.oneNode() || !q.nodeObject() || !q.editable || !q.templateTarget || !q.suite)
        return {kOff};
    return {tickedWhen(q.suite->isMarkedPlaceOf(q.nodes.front().fObject))};
}

const char* convertTitle(bool tagsMode)
{
    return tagsMode ? "0xa7b00kinTOVAUIConvertToTOVATagsKey" : "0xa7b00kinTOVAUIConvertToTOVAProductTemplateKey";
}

// Besides giving a state, this rule sets the mode for the next conversion: an object node selects
// the product template, while an attribute, table or asset selects tags. The latter three also
// need a matching template frame in the selection.
State convert(const Queries& q, inTOVAUIActionComponent& component)
{
    int16_t state = kOff;
    if (q.contextDocument && q.oneNode()) {
        switch (q.nodes.front().fKind) {
        case dtpTreeNodeData::kObject:
            state = kOn;
            component.setTagsMode(false);
            break;
        case dtpTreeNodeData::kAttribute:
        case dtpTreeNodeData::kTable:
            state = onWhen(q.textTemplate);
            break;
        case dtpTreeNodeData::kAsset:
            state = onWhen(q.frameTemplate);
            break;
        default:
            break;
        }
        // The mode changes only if the action is enabled. A disabled one keeps the mode of an
        // earlier update, and its title follows that mode.
        if (state == kOn && q.nodes.front().fKind != dtpTreeNodeData::kObject)
            component.setTagsMode(true);
    }
    // The title is read after the switch, so it already shows the mode set by this same update.
    return {state, convertTitle(component.isTagsMode())};
}

State markModeState(const Queries& q, inTOVAUIActionComponent&)
{
    return {q.contextDocument ? tickedWhen(dtpTreeModel::instance().isMarkMode()) : kOff};
}
// Available only while mark mode is on, so the action of markModeState has to be ticked first.
State markObjects(const Queries& q, inTOVAUIActionComponent&)
{
    return {q.contextDocument ? onWhen(dtpTreeModel::instance().isMarkMode()) : kOff};
}

// Server documents the plug-in can open.
State serverDocument(const Queries& q, inTOVAUIActionComponent&)
{
    static const wchar_t* const kTypes[] = {L"InDesign Document", L"orvik.ProductTemplate.InDesign",
                                            L"orvik.PriceTemplate.InDesign", L"orvik.PageTemplate.InDesign",
                                            L"orvik.Master Document.InDesign"};
    // Saves the query below when nothing is selected in the tree.
    if (q.nodes.empty())
        return {kOff};
    dtpTOVAObjectRef object;
    std::wstring type;
    dtpUIHooks::current().getSelectedStructureObject(object, type);
    // The type must match one of the names exactly, including upper and lower case; an unknown or
    // empty type disables the action.
    return {onWhen(std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes))};
}

// The status actions: named by the selection's "SR", disabled without one.
State status(const Queries& q, const char* first, const char* second)
{
    // The suite is queried below, so a selection that can't be edited or has no suite ends here.
    if (!q.editable || !q.suite)
        return {kOff};
    dtpTOVAPageItemDataHolder data;
    q.suite->getinTOVAPageItemData(data);
    if (data.fNoteState == 0)
        return {kOff};
    // States 1 and 3 take the first text, all other values except 0 the second. With state 2 the
    // display action shows its "True" text and the set action its "False" text, because the two
    // callers pass their keys in opposite order.
    return {kOn, data.fNoteState == 1 || data.fNoteState == 3 ? first : second};
}
State displayStatus(const Queries& q, inTOVAUIActionComponent&)
{
    return status(q, "0xa7b00kinTOVAUIDisplayStatusFalseKey", "0xa7b00kinTOVAUIDisplayStatusTrueKey");
}
State setStatus(const Queries& q, inTOVAUIActionComponent&)
{
    return status(q, "0xa7b00kinTOVAUISetStatusTrueKey", "0xa7b00kinTOVAUISetStatusFalseKey");
}

State search(const Queries& q, inTOVAUIActionComponent&)
{
    // The action is always enabled; only its text depends on the place of the click. "Below" needs
    // a tree row under the menu and exactly one selected node.
    const bool below = widgetIDOf(q.widget) == kTreeRowWidget && q.oneNode();
    return {kOn, below ? "0xa7b00kinTOVASearchBelowKey" : "0xa7b00kinTOVASearchKey"};
}

// For rows that only display something. DoAction calls the handler without a null check, so such a
// row still needs a function.
void nothing(const Call&) {}

// One action number relative to kPrefix, with its rule and handler. The rule may be null, the
// handler may not.
struct ActionRow {
    uint32_t action;
    Rule rule;  // null: the state the host gives from the action's definition
    void (*handler)(const Call&);
};

// Numbers without a row are neither enabled nor performed here.
const ActionRow kRows[] = {
    {0x00, nullptr, about},
    {0x03, nullptr, about},
    {0x05, nullptr, modalDialog},
    {0x06, nullptr, chooseContextVersion},
    {0x07, nullptr, updateDocument},
    {0x08, nullptr, layerVersions},
    {0x0b, snapToColumn, togglePersitantState},
    {0x0c, placeInGalley, togglePersitantState},
    {0x0d, useFreeSpace, togglePersitantState},
    {0x18, objectSelected, doSelectionAction},
    {0x19, objectSelected, doSelectionAction},
    {0x1a, nodeObject, doSelectionAction},
    {0x1b, editableObject, doSelectionAction},
    {0x1c, nullptr, dbUpdateDialog},
    {0x1d, nodeObject, changePlacedItemAction},
    {0x1e, nodeObject, changePlacedItemAction},
    {0x1f, objectSelected, doSelectionAction},
    {0x20, nullptr, doSaveToDoc},
    {0x21, nullptr, modalDialog},
    {0x22, nullptr, modalDialog},
    {0x23, markAsPlace, doSelectionAction},
    {0x34, convert, doConvertToTOVALinks},
    {0x36, editableObject, doSelectionAction},
    {0x38, markModeState, markMode},
    {0x39, markObjects, markMode},
    {0x3a, nullptr, dbUpdateDialog},
    {0x3b, nullptr, tidyMountTags},
    {0x4d, serverDocument, openServerDocument},
    {0x4e, connected, reloadConnection},
    {0x4f, displayStatus, nothing},
    {0x50, setStatus, doSelectionAction},
    {0x53, inTable, doSelectionAction},
    {0x54, inTable, doSelectionAction},
    {0x55, enabled, buildTemplateDropDown},
    {0x56, inTable, doSelectionAction},
    {0x57, inTable, doSelectionAction},
    {0x5c, oneNode, placeBelow},
    {0x5d, nullptr, dumpDocument},
    {0x5e, nullptr, linkDialog},
    {0x5f, nullptr, relinkAssets},
    {0x60, nullptr, mountedItems},
    {0x61, nullptr, mountedItems},
    {0x69, withDocument, saveTemplateAsDocument},
    {0x6d, search, typeAheadSearch},
};

// Finds the row of a full action ID, for example 0xa7b0b minus 0xa7b00 gives 0x0b, the snap to
// column row. Null means that the action has no row here. The first match wins, so a number must
// not appear twice in the table.
const ActionRow* rowOf(host::ActionID action)
{
    // The values are unsigned: a smaller ID would wrap around to a huge number in the subtraction
    // below.
    if (action.value < kPrefix)
        return nullptr;
    const uint32_t number = action.value - kPrefix;
    for (const ActionRow& row : kRows)
        if (row.action == number)
            return &row;
    return nullptr;
}

// Gathers the answers for one menu update, so that the rules don't repeat the same selection
// queries for each action.
Queries ask(host::IActiveContext* context, host::IPMUnknown* widget)
{
    Queries q;
    q.widget = widget;
    q.contextDocument = context && context->GetContextDocument();
    if (context)
        q.suite = host::InterfacePtr<IinTOVAUISuite>(context->GetContextSelection());
    if (q.suite) {
        q.objectSelected = q.suite->isObjectSelected();
        q.editable = q.suite->canEditSelection();
        q.inTable = q.suite->isOrvikTable();
        q.templateTarget = q.suite->hasTemplateTarget();
        q.frameTemplate = q.suite->canApplyinTOVATemplateAssetFrameData();
        q.textTemplate = q.suite->canApplyinTOVATemplateTextFrameData();
    }
    // The tree nodes come from the panels, not from the layout selection, and are therefore asked
    // for without a suite too.
    q.nodes = dtpUIHooks::current().getSelectedStructureNodeData();
    return q;
}

}  // namespace

// Answers 0 for a widget without a control view, so callers can compare the result without
// checking first.
uint32_t widgetIDOf(host::IPMUnknown* widget)
{
    host::InterfacePtr<host::IControlView> view(widget, host::IControlView::kDefaultIID);
    return view ? view->GetWidgetID().value : 0;
}

}  // namespace inTOVAUIActions

void inTOVAUIActionComponent::UpdateActionStates(host::IActiveContext* context, host::IActionStateList* list,
                                                 host::PMPoint, host::IPMUnknown* widget)
{
    using namespace inTOVAUIActions;
    if (!list)
        return;
    const Queries q = ask(context, widget);
    for (int index = 0; index < list->Length(); ++index) {
        const ActionRow* row = rowOf(list->GetNthAction(index));
        // Actions without a row or rule are skipped, and the state the host gave them stays as it
        // is.
        if (!row || !row->rule)
            continue;
        const State state = row->rule(q, *this);
        list->SetNthActionState(index, state.state);
        // A null text leaves the name alone; otherwise the key is translated while the name is
        // being set.
        if (state.text)
            list->SetNthActionName(index, host::PMString(state.text, host::PMString::kTranslateDuringCall));
    }
}

// Relies on the state set by the last menu update and does not check the rule again, so handlers
// have to cope with a selection that has changed since.
void inTOVAUIActionComponent::DoAction(host::IActiveContext* context, host::ActionID action, host::PMPoint,
                                       host::IPMUnknown* widget)
{
    using namespace inTOVAUIActions;
    const ActionRow* row = rowOf(action);
    if (!row)
        return;
    // Several rows share a handler, so the call carries the number without the prefix for the
    // handler to tell them apart.
    row->handler(Call{context, action.value - kPrefix, widget, this});
}

namespace {

CREATE_PMINTERFACE(inTOVAUIActionComponent, 0xa7b0f);

}  // namespace

// The line style dialogs: the list of the front document's line styles,
// edited in place row by row, and the dialog of one new style. Both work on
// one working copy of the list; only OK of the list dialog stores it.
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/StrokeTypes.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"
#include "ui/indesign/dialogs/inTOVAUILineStyles.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

// List dialog.
constexpr uint32_t kListID = 0xa7b2b, kNewID = 0xa7be0, kDeleteID = 0xa7b2a, kImportID = 0xa7b31;
// Both dialogs use these four IDs. In the list dialog they edit the map's default insets, in the
// new style dialog the insets of the one style being made.
constexpr uint32_t kDefaultLeftID = 0xa7b32, kDefaultAboveID = 0xa7b33, kDefaultRightID = 0xa7b34,
                   kDefaultBelowID = 0xa7b35;
// A row.
constexpr uint32_t kRowNameID = 0xa7b2d, kRowStrokeID = 0xa7b42, kRowColourID = 0xa7b2e, kRowGapColourID = 0xa7b43;
// New style dialog.
constexpr uint32_t kNewNameID = 0xa7bd2, kNewStrokeID = 0xa7b3c, kNewWeightID = 0xa7bd4, kNewColourID = 0xa7bd3,
                   kNewTintID = 0xa7b3a, kNewGapColourID = 0xa7b3d, kNewGapTintID = 0xa7b3e;

// Number properties of a style (dtpLineStyleMap::LineStyle::getNumberValue).
enum : int { kWT = 0, kLI = 1, kRI = 2, kAI = 3, kBI = 4, kCt = 5, kGt = 6 };
// String properties, numbered apart from the number properties above: 1 is kLI there and kCOL
// here. Use these with getStringValue and set, the others with getNumberValue and setNumber.
// String property 0 is the style's name.
enum : int { kCOL = 1, kGc = 2 };

// Pairs a row widget with the style property it edits. The row observer keeps its wrappers in
// table order, so entry i of a table belongs to wrapper i.
struct NumberField {
    uint32_t widget;
    int property;
};
// In the row observer's order.
constexpr NumberField kRowNumbers[] = {{0xa7b40, kCt}, {0xa7b2f, kWT}, {0xa7b44, kGt}, {0xa7b36, kLI},
                                       {0xa7b37, kAI}, {0xa7b38, kRI}, {0xa7b39, kBI}};
// Same struct as for the numbers, but these properties are string properties.
constexpr NumberField kRowColours[] = {{kRowColourID, kCOL}, {kRowGapColourID, kGc}};

// The single working copy behind both dialogs and all rows. It is allocated on first use and
// deliberately not deleted, so no destructor runs at exit while something might still refer to it.
dtpLineStyleMap& workingMap()
{
    static dtpLineStyleMap* const map = new dtpLineStyleMap();
    return *map;
}
// Refilled each time the list dialog opens. The rows and the new style dialog read it without
// loading it again.
std::vector<std::wstring>& colourNames()
{
    static std::vector<std::wstring>* const names = new std::vector<std::wstring>();
    return *names;
}

// The swatch names of the front document, else of the application.
void loadColourNames()
{
    // Cleared first, so a failure further down leaves an empty list and not the names of another
    // document.
    colourNames().clear();
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
    InterfacePtr<IStyleTable> table = front ? InterfacePtr<IStyleTable>(front->GetDocWorkSpace(), kStyleTableIID)
                                            : TextUtils::QueryWorkspaceStyleTable();
    if (!table) {
        logSoftwareAssert(__FILE__, __LINE__, "InitializeDialogFields", "swatchList");
        return;
    }
    // A swatch's UID has meaning only in the database it comes from. The choice between document
    // and application must therefore match the one made for the table above, or the UIDs would
    // point to unrelated objects.
    IDataBase* db = front ? front->GetDocWorkSpace().GetDataBase() : Session::Get()->GetWorkspaceDataBase();
    // Swatches without the interface are skipped, so a position in the name list need not equal
    // the position in the swatch table. Colours are therefore selected by name.
    for (UID swatch : table->GetSwatches()) {
        InterfacePtr<ISwatch> info(UIDRef(db, swatch), kSwatchIID);
        if (info)
            colourNames().push_back(info->GetName().GetWString());
    }
}

// May hold null when the host offers no such utility, so the callers test it before use.
InterfacePtr<IStrokeTypeSupport> strokeTypes() { return InterfacePtr<IStrokeTypeSupport>(QueryUtils<IStrokeTypeSupport>()); }

// The stroke type selected in the widget as the whole class ID: table
// rules read LT as a class ID, so the upper bits must survive.
unsigned long selectedStrokeType(IPanelControlData* panel, uint32_t widget)
{
    // The call fills both a class and a UID; only the class is used.
    ClassID cls;
    UID uid;
    if (auto support = strokeTypes())
        support->GetSelectedStrokeType(panel, wid(widget), cls, uid);
    return cls.value;
}

// Only appends, in the order of colourNames. A list that may still hold entries has to be cleared
// by the caller, as the new style dialog does.
void fillColours(inTOVADropDownListWidget& list)
{
    for (const std::wstring& name : colourNames())
        list.addString(name);
}

}  // namespace

// Hands out the live working copy, not a snapshot: changes made through it show in the dialog's
// next rebuild and are stored by its OK.
dtpLineStyleMap& inTOVAUILineStyles::getWorkingMap() { return workingMap(); }

// Indices outside the list are ignored. With styles A to E and the indices {1, 3, 1, 9}, the set
// keeps 3 and 1; D is erased first, then B, which leaves A, C and E.
void inTOVAUILineStyles::removeStyles(dtpLineStyleMap& map, const std::vector<int32_t>& indices)
{
    // Distinct and from the last: each removal leaves the lower indices as
    // they were, whatever order the selection lists its rows in.
    std::set<int32_t, std::greater<int32_t>> distinct;
    for (int32_t index : indices)
        if (index >= 0 && size_t(index) < map.fStyles.size())
            distinct.insert(index);
    for (int32_t index : distinct)
        map.fStyles.erase(map.fStyles.begin() + index);
}

// Controller of the list dialog. It supplies the number of rows and moves data between the
// document and the working copy; the contents of a row are the business of its observer.
class inTOVAUILSDialogController : public inTOVAUIListTreeDialogController {
public:
    explicit inTOVAUILSDialogController(Boss* boss) : inTOVAUIListTreeDialogController(boss) {}

    void InitializeDialogFields(IActiveContext*) override
    {
        // Overwrites whatever an earlier, cancelled session left in the working copy.
        workingMap() = inTOVAUIUtils::getTOVADocDataHolder().fLineStyles;
        // Has to run before the tree is rebuilt, because each row fills its colour lists from
        // these names.
        loadColourNames();
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATreeViewWidget list(wid(kListID));
        list.activate(adaptor);
        // A missing tree is only reported; the inset fields below are still filled.
        if (!list.isActive()) {
            logSoftwareAssert(__FILE__, __LINE__, "initTree", "treeView");
        } else {
            list.changeRoot(true);
        }
        // Edits to these four fields stay in the widgets until OK reads them back, unlike edits in
        // the rows, which reach the working copy at once.
        SetTextValue(wid(kDefaultLeftID), workingMap().fLeftInset);
        SetTextValue(wid(kDefaultAboveID), workingMap().fTopInset);
        SetTextValue(wid(kDefaultRightID), workingMap().fRightInset);
        SetTextValue(wid(kDefaultBelowID), workingMap().fBottomInset);
    }
    int32_t getRowWidgetRsrcID() const override { return kLineStyleRowRsrc; }
    size_t getNumRows() const override { return workingMap().fStyles.size(); }
    // Nothing to do here, since inTOVAUILSTreeViewNodeObserver fills the row when it is attached.
    // True reports the node as handled.
    bool applyNodeIDToWidget(const NodeID&, IControlView*, int32_t) override { return true; }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        // The holder is fetched again at OK and only its line styles are replaced, so its other
        // parts are stored as they are now and not as they were at opening.
        dtpTOVADocDataHolder data = inTOVAUIUtils::getTOVADocDataHolder();
        workingMap().fLeftInset = GetTextValue(wid(kDefaultLeftID));
        workingMap().fTopInset = GetTextValue(wid(kDefaultAboveID));
        workingMap().fRightInset = GetTextValue(wid(kDefaultRightID));
        workingMap().fBottomInset = GetTextValue(wid(kDefaultBelowID));
        // Must follow the four insets above, since this copies the whole map, defaults included.
        data.fLineStyles = workingMap();
        inTOVAUIUtils::setTOVADocData(data);
    }
};

// Handles the buttons and the list selection of the list dialog. Its changes go to the working
// copy only, so Cancel discards them.
class inTOVAUILSDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUILSDialogObserver(Boss* boss)
        : CDialogObserver(boss), fList(wid(kListID)), fNew(wid(kNewID)), fDelete(wid(kDeleteID)),
          fImport(wid(kImportID))
    {
    }
    // Each wrapper is activated on the panel before its observer is attached. Buttons report over
    // the boolean protocol, the tree over its controller's.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        for (inTOVAWidget* button : {&fNew, &fDelete, &fImport}) {
            button->activate(adaptor);
            button->attachObserver(adaptor, kBooleanControlDataIID);
        }
        fList.activate(adaptor);
        fList.attachObserver(adaptor, kTreeViewControllerIID);
        CDialogObserver::AutoAttach();
    }
    // Uses the same widgets and protocols as AutoAttach; a button added there has to be added here
    // as well.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        for (inTOVAWidget* button : {&fNew, &fDelete, &fImport})
            button->detachObserver(adaptor, kBooleanControlDataIID);
        fList.detachObserver(adaptor, kTreeViewControllerIID);
        CDialogObserver::AutoDetach();
    }
    // Sorts notifications by widget and message together. A button's message other than the true
    // state matches no branch and goes to the base class, as do OK and Cancel.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        const WidgetID id = view->GetWidgetID();
        if (id == wid(kNewID) && change == kTrueStateMessage) {
            inTOVAUIUtils::showDialog(kNewLineStyleDialogRsrc, true);
            // Rebuilt once showDialog returns, so that a style added by then gets its row. The
            // Delete button is then set from the selection as it stands after the rebuild.
            fList.changeRoot(true);
            fDelete.setEnabled(selectedCount() > 0);
        } else if (id == wid(kDeleteID) && change == kTrueStateMessage) {
            deleteSelected();
        } else if (id == wid(kListID) && change == kListSelectionChangedMessage) {
            fDelete.setEnabled(selectedCount() > 0);
        } else if (id == wid(kImportID) && change == kTrueStateMessage) {
            importStyles();
        } else {
            CDialogObserver::Update(change, subject, protocol, changedBy);
        }
    }

private:
    size_t selectedCount() const
    {
        std::vector<NodeID> nodes;
        fList.getSelectedNodes(nodes);
        return nodes.size();
    }
    // Collects all row numbers before anything is erased, since the nodes describe the list as it
    // was when the user selected them.
    void deleteSelected()
    {
        std::vector<NodeID> nodes;
        fList.getSelectedNodes(nodes);
        std::vector<int32_t> indices;
        // Skips nodes of another kind and the root, whose path is empty. For a row, the first path
        // element is its index in fStyles.
        for (const NodeID& node : nodes)
            if (const inTOVAUIIntNodeID* row = inTOVAUIIntNodeID::get(node); row && !row->getPath().empty())
                indices.push_back(row->getPath()[0]);
        inTOVAUILineStyles::removeStyles(workingMap(), indices);
        // After the removal a remembered row position would mean a different style, so the tree is
        // rebuilt, the selection dropped and Delete disabled to match.
        fList.changeRoot(true);
        fList.deselectAll(false);
        fDelete.disable();
    }
    // Merges the styles of a chosen document into the working copy. Closing the chooser without a
    // choice, or finding no document command, leaves the copy unchanged.
    void importStyles()
    {
        InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "controller");
            return;
        }
        SDKDocumentChooser chooser;
        chooser.ShowDialog();
        if (!chooser.IsChosen())
            return;
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command)
            return;
        // Takes only the styles; the default insets of the other document are not brought in.
        workingMap().mergeStyles(command->getLineStylesFrom(chooser.GetIDFile()).fStyles);
        fList.changeRoot(true);
    }

    inTOVATreeViewWidget fList;
    inTOVAButtonWidget fNew, fDelete, fImport;
};

// One observer per visible row. On attaching it fills the row's widgets from the working copy, and
// afterwards it writes each edit straight back. The style is found by row index when filling but
// by name when editing.
class inTOVAUILSTreeViewNodeObserver : public CObserver {
public:
    // Makes the wrappers at once, so the first AutoAttach finds them ready; later ones make them
    // anew after a detach.
    explicit inTOVAUILSTreeViewNodeObserver(Boss* boss) : CObserver(boss), fStroke(wid(kRowStrokeID)) { makeWrappers(); }
    void AutoAttach() override
    {
        // Detaching destroyed them; a row shown again gets new ones.
        if (fNumbers.empty())
            makeWrappers();
        // Filling the row tells the attached widgets' observers; that is
        // not an edit.
        fFilling = true;
        fill();
        // Reset here and not in fill, because fill returns early for a row without a valid style.
        // Left set, the flag would make Update ignore every later edit.
        fFilling = false;
    }
    // Attaches all widgets before it looks for the style, so AutoDetach can detach them all even
    // when the row stayed empty.
    void fill()
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        for (auto& number : fNumbers) {
            number->activate(adaptor);
            number->attach(adaptor);
        }
        for (auto& colour : fColours) {
            colour->activate(adaptor);
            colour->attach(adaptor);
        }
        fStroke.activate(adaptor);
        fStroke.attachObserver(adaptor, kStringListControlDataIID);
        // A row's path has exactly one element, the index into fStyles. A longer path, a negative
        // index or one past the end leaves the row unfilled.
        const dtpIntPath* path = rowPath(this, "AutoAttach");
        if (!path || path->size() != 1 || (*path)[0] < 0 || size_t((*path)[0]) >= workingMap().fStyles.size())
            return;
        const dtpLineStyleMap::LineStyle& style = workingMap().fStyles[size_t((*path)[0])];
        inTOVATextWidget name(wid(kRowNameID));
        name.activate(adaptor);
        // The name is more than a label: Update reads it back from this widget as the key to the
        // style.
        name.setText(style.getStringValue(0), false);
        for (size_t i = 0; i < fColours.size(); ++i) {
            // The names must be in the list before one can be selected by its text.
            fillColours(*fColours[i]);
            fColours[i]->selectString(style.getStringValue(kRowColours[i].property), false);
        }
        for (size_t i = 0; i < fNumbers.size(); ++i)
            fNumbers[i]->setValue(style.getNumberValue(kRowNumbers[i].property), false);
        // Shows the style's line type, which is kept as a whole class ID, as the selected entry.
        // AutoDetach releases what is filled here.
        if (auto support = strokeTypes())
            support->FillStrokeTypeList(nullptr, adaptor.getPanelControlData(), wid(kRowStrokeID),
                                        ClassID(uint32_t(style.getLineType(0))), kInvalidUID);
    }
    // The wrappers are needed to detach their widgets, so they are destroyed only afterwards. The
    // emptied vectors are also the sign by which AutoAttach knows that it must make new ones.
    void AutoDetach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        for (auto& number : fNumbers)
            number->detach(adaptor);
        for (auto& colour : fColours)
            colour->detach(adaptor);
        fNumbers.clear();
        fColours.clear();
        fStroke.detachObserver(adaptor, kStringListControlDataIID);
        // Counterpart of the FillStrokeTypeList call in fill.
        if (auto support = strokeTypes())
            support->ReleaseStrokeTypeList(adaptor.getPanelControlData(), wid(kRowStrokeID));
    }
    // Writes one edited widget to the working copy. The message itself is not examined: whatever
    // the change was, the widget's present value is taken.
    void Update(ClassID, ISubject* subject, PMIID, void*) override
    {
        // Without this test, filling a row would write half-filled widgets back into the style.
        if (fFilling)
            return;
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        inTOVATextWidget nameText(wid(kRowNameID));
        nameText.activate(adaptor);
        const std::wstring name = nameText.getText();
        // Ends here when the row shows no name or one that the list no longer contains, so a
        // leftover row changes nothing.
        if (workingMap().find(name) == workingMap().end())
            return;
        const WidgetID id = view->GetWidgetID();
        if (id == wid(kRowStrokeID)) {
            // The stroke list has no wrapper with a value of its own, so its selection is read
            // through the host's stroke type support.
            workingMap().setLineType(name, false, selectedStrokeType(adaptor.getPanelControlData(), kRowStrokeID));
            return;
        }
        // Wrapper i and table entry i belong together, so the matching widget also gives the
        // property. For a widget in neither table both loops pass without a change.
        for (size_t i = 0; i < fNumbers.size(); ++i)
            if (fNumbers[i]->getWidgetID() == id)
                workingMap().setNumber(name, kRowNumbers[i].property, fNumbers[i]->getValue());
        for (size_t i = 0; i < fColours.size(); ++i)
            if (fColours[i]->getWidgetID() == id)
                workingMap().set(name, kRowColours[i].property, fColours[i]->getText());
    }

private:
    // Call only with both vectors empty. Seven number fields and two colour lists are added in
    // table order; a second call would append more and break the pairing by index.
    void makeWrappers()
    {
        for (const NumberField& field : kRowNumbers)
            fNumbers.push_back(std::make_unique<inTOVANumberEditWidget>(wid(field.widget)));
        for (const NumberField& field : kRowColours)
            fColours.push_back(std::make_unique<inTOVADropDownListWidget>(wid(field.widget)));
    }

    // Owned here, in the order of kRowNumbers; empty between a detach and the next attach.
    std::vector<std::unique_ptr<inTOVANumberEditWidget>> fNumbers;
    // Owned here, in the order of kRowColours.
    std::vector<std::unique_ptr<inTOVADropDownListWidget>> fColours;
    inTOVAWidget fStroke;
    // True only while AutoAttach runs fill.
    bool fFilling = false;
};

// Controller of the dialog for one new style. Its OK adds the style to the shared working copy;
// the document gets it only with the OK of the list dialog.
class inTOVAUINewLineStyleDialogController : public CDialogController {
public:
    explicit inTOVAUINewLineStyleDialogController(Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IActiveContext* context) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        for (uint32_t id : {kNewColourID, kNewGapColourID}) {
            inTOVADropDownListWidget list(wid(id));
            list.activate(adaptor);
            // The list may still hold the names from an earlier opening, and filling only appends.
            list.clear();
            fillColours(list);
        }
        SetTextControlData(wid(kNewNameID), PMString(WideString(std::wstring())));
        // Both tints start at 100. The weight and the insets are not set here.
        SetTextValue(wid(kNewTintID), 100);
        SetTextValue(wid(kNewGapTintID), 100);
        // Has a counterpart on both ways out of the dialog: ApplyDialogFields and UserCancelled
        // each release the list.
        if (auto support = strokeTypes())
            support->FillStrokeTypeList(context, adaptor.getPanelControlData(), wid(kNewStrokeID), kSolidStrokeType,
                                        kInvalidUID);
    }
    // Returns the widget at fault, or kInvalidWidgetID when the fields are acceptable. The name is
    // tested first, so only one alert appears at a time.
    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        const std::wstring name = GetTextControlData(wid(kNewNameID)).GetWString();
        // Styles are looked up by name throughout, so two with the same name could not be told
        // apart when a row is edited.
        if (workingMap().find(name) != workingMap().end()) {
            alertErrorTranslated(DTP_POS, "0xa7b00kinTOVANewStyleAlreadyExistsKey", false);
            return wid(kNewNameID);
        }
        // Only the main colour is required; the gap colour may stay unselected and is then stored
        // as an empty string.
        if (colourText(kNewColourID).empty()) {
            alertErrorTranslated(DTP_POS, "0xa7b00kinTOVANewStyleNoColourKey", false);
            return wid(kNewColourID);
        }
        return kInvalidWidgetID;
    }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        const std::wstring name = GetTextControlData(wid(kNewNameID)).GetWString();
        // Read before the stroke type list is released at the end.
        const unsigned long strokeType = selectedStrokeType(adaptor.getPanelControlData(), kNewStrokeID);
        dtpLineStyleMap& map = workingMap();
        // The style has to exist before the calls below, which address it by name.
        map.addLineStyle(name);
        map.set(name, kCOL, colourText(kNewColourID));
        map.setNumber(name, kWT, GetTextValue(wid(kNewWeightID)));
        // These insets come from this dialog's own fields, although their IDs are the same as
        // those of the defaults in the list dialog.
        map.setNumber(name, kLI, GetTextValue(wid(kDefaultLeftID)));
        map.setNumber(name, kRI, GetTextValue(wid(kDefaultRightID)));
        map.setNumber(name, kAI, GetTextValue(wid(kDefaultAboveID)));
        map.setNumber(name, kBI, GetTextValue(wid(kDefaultBelowID)));
        map.setNumber(name, kCt, GetTextValue(wid(kNewTintID)));
        map.setLineType(name, false, strokeType);
        map.set(name, kGc, colourText(kNewGapColourID));
        map.setNumber(name, kGt, GetTextValue(wid(kNewGapTintID)));
        if (auto support = strokeTypes())
            support->ReleaseStrokeTypeList(adaptor.getPanelControlData(), wid(kNewStrokeID));
    }
    // Leaves the working copy alone; only the stroke type list filled at opening has to be
    // released.
    void UserCancelled() override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        if (auto support = strokeTypes())
            support->ReleaseStrokeTypeList(adaptor.getPanelControlData(), wid(kNewStrokeID));
    }

private:
    // A negative selection means that nothing is chosen. It is turned into an empty string,
    // whatever text the widget may show, and ValidateDialogFields relies on that.
    std::wstring colourText(uint32_t id) const
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVADropDownListWidget list(wid(id));
        list.activate(adaptor);
        return list.getSelection() < 0 ? std::wstring() : list.getText();
    }
};

namespace {

// These four lines tie the classes to the implementation IDs that the definitions below name; an
// ID must be the same in both places.
CREATE_PMINTERFACE(inTOVAUILSDialogController, inTOVAUIImpl::kLSDialogController);
CREATE_PMINTERFACE(inTOVAUILSDialogObserver, inTOVAUIImpl::kLSDialogObserver);
CREATE_PMINTERFACE(inTOVAUILSTreeViewNodeObserver, inTOVAUIImpl::kLSTreeViewNodeObserver);
CREATE_PMINTERFACE(inTOVAUINewLineStyleDialogController, inTOVAUIImpl::kNewLineStyleDialogController);

// Each class takes the host's dialog or tree node and replaces only the interfaces listed. The row
// needs just an observer, because that observer does both the filling and the writing back.
const BossRegistration sLSDialogClasses[] = {
    {ClassID(inTOVAUIClass::kLSDialogBoss), "kinTOVAUILSDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kLSDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kLSDialogObserver)}},
    {ClassID(inTOVAUIClass::kLSRowBoss), "kinTOVAUILSRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kLSTreeViewNodeObserver)}},
    {ClassID(inTOVAUIClass::kNewLineStyleDialogBoss), "kinTOVAUINewLineStyleDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kNewLineStyleDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
};

// Builds a number field 20 high from its upper left corner: number(0xa7b2f, 190, 1) gives the
// frame {190, 1, 230, 21}.
WidgetSpec number(uint32_t id, PMReal left, PMReal top, PMReal width = 40)
{
    return {kNumberEditBoxWidgetBoss, wid(id), {left, top, left + width, top + 20}};
}
// Like number, but 90 wide by default: dropDown(kRowColourID, 235, 1) gives the frame {235, 1,
// 325, 21}.
WidgetSpec dropDown(uint32_t id, PMReal left, PMReal top, PMReal width = 90)
{
    return {kDropDownListWidgetBoss, wid(id), {left, top, left + width, top + 20}, "", true, true, -1};
}

// The columns stand in another order than kRowNumbers, which does no harm because the observer
// finds widgets by ID. An editable column added here also needs an entry in kRowNumbers or
// kRowColours, or its edits are not stored. The width of 760 equals that of the list, from 10 to
// 770.
const ViewResourceRegistration sLSDialogRow(kPlugInID, kLineStyleRowRsrc,
    {ClassID(inTOVAUIClass::kLSRowBoss), wid(0), {0, 0, 760, 22}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, wid(kRowNameID), {0, 1, 90, 21}},
        dropDown(kRowStrokeID, 95, 1),
        number(0xa7b2f, 190, 1),
        dropDown(kRowColourID, 235, 1),
        number(0xa7b40, 330, 1),
        dropDown(kRowGapColourID, 375, 1),
        number(0xa7b44, 470, 1),
        number(0xa7b36, 515, 1),
        number(0xa7b37, 560, 1),
        number(0xa7b38, 605, 1),
        number(0xa7b39, 650, 1),
    }});
// Delete starts disabled, as nothing is selected at first; the observer enables it once a row is.
// The four number fields hold the default insets in the order left, above, right, below.
const ViewResourceRegistration sLSDialog(kPlugInID, kLineStyleDialogRsrc,
    {ClassID(inTOVAUIClass::kLSDialogBoss), wid(0), {0, 0, 780, 400}, "0xa7b00kinTOVAUILSDialogTitleKey", true, true, 0,
     {}, {}, {
        {ClassID(inTOVAUIClass::kDialogListTreeBoss), wid(kListID), {10, 10, 770, 300}, "", true, true, 1},
        {kButtonWidgetBoss, wid(kNewID), {10, 310, 90, 335}, "0xa7b00kinTOVAUILSNewKey"},
        {kButtonWidgetBoss, wid(kDeleteID), {100, 310, 180, 335}, "0xa7b00kinTOVAUILSDeleteKey", true, false},
        {kButtonWidgetBoss, wid(kImportID), {190, 310, 270, 335}, "0xa7b00kinTOVAUILSImportKey"},
        number(kDefaultLeftID, 300, 312),
        number(kDefaultAboveID, 345, 312),
        number(kDefaultRightID, 390, 312),
        number(kDefaultBelowID, 435, 312),
        {kButtonWidgetBoss, kOKButtonWidgetID, {600, 365, 680, 390}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {690, 365, 770, 390}, "Cancel"},
    }});
// The inset fields run left, right, above, below here, unlike in the list dialog. Their IDs decide
// which value is which, not their position.
const ViewResourceRegistration sNewDialog(kPlugInID, kNewLineStyleDialogRsrc,
    {ClassID(inTOVAUIClass::kNewLineStyleDialogBoss), wid(0), {0, 0, 420, 260}, "0xa7b00kinTOVAUINewLSDialogTitleKey",
     true, true, 0, {}, {}, {
        {kEditBoxWidgetBoss, wid(kNewNameID), {10, 10, 200, 30}},
        dropDown(kNewStrokeID, 210, 10, 120),
        number(kNewWeightID, 340, 10),
        dropDown(kNewColourID, 10, 40),
        number(kNewTintID, 110, 40),
        dropDown(kNewGapColourID, 160, 40),
        number(kNewGapTintID, 260, 40),
        number(kDefaultLeftID, 10, 70),
        number(kDefaultRightID, 60, 70),
        number(kDefaultAboveID, 110, 70),
        number(kDefaultBelowID, 160, 70),
        {kButtonWidgetBoss, kOKButtonWidgetID, {240, 225, 320, 250}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {330, 225, 410, 250}, "Cancel"},
    }});

}  // namespace

// The layer version dialog: one row per layer with the version, context and
// workspace it has and the ones it is to get. OK updates the marked layers
// from the server.
#include "host/FactoryList.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpLayerVersionController.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

// Shows one row per layer and lets the user choose which version, context and workspace it gets.
// The shared state is the dtpLayerVersionTable singleton: the code reads it through rows() and
// hands edits to controller(), then reads the table again to redraw. The dialog controller fills
// the dialog's fields and the rows, the row observer handles edits inside one row, and the dialog
// observer handles edits that concern the whole list and refreshes it with changeRoot. Edits reach
// controller() while the dialog is open, so OK adds just the update kind and the two options
// before it starts the update.
enum : uint32_t {
    kLayerVersionListID = 0xa7b2c,
    kDocumentPublicationID = 0xa7be0,
    kTargetPublicationID = 0xa7b2a,
    kChoosePublicationID = 0xa7b2b,
    kAssignID = 0xa7b2e,
    kAssignWorkspaceID = 0xa7b2f,
    kUpdateKindID = 0xa7b3b,
    kFirstOptionID = 0xa7b2d,
    kSecondOptionID = 0xa7b3c,
};
// These IDs are looked up through a row's own panel. kRowAppliedWorkspaceID has the same value as
// the dialog's kAssignWorkspaceID, 0xa7b2f, so the adaptor decides which of the two widgets is
// found: use one built on the row for the text and one built on the dialog for the drop-down.
enum : uint32_t {
    kRowLayerID = 0xa7b30,
    kRowVersionID = 0xa7b31,
    kRowContextID = 0xa7b32,
    kRowWorkspaceID = 0xa7b33,
    kRowAppliedVersionID = 0xa7b34,
    kRowAppliedContextID = 0xa7b35,
    kRowAppliedWorkspaceID = 0xa7b2f,
    kRowApplyID = 0xa7b36,
    kRowOverrideMarkID = 0xa7b3a,
    kRowClearOverrideID = 0xa7b39,
};

dtpLayerVersionTable& rows() { return dtpLayerVersionTable::instance(); }
dtpLayerVersionController& controller() { return dtpLayerVersionController::instance(); }

// Read from the table on each call, not cached. When true, the dialog shows a notice on opening,
// and the two observers' AutoAttach disable the version lists and the button that chooses a
// publication.
bool isMarket() { return rows().getPublicationDetail().fIsMarketPublication; }
// A row may be applied: not locked, with a version chosen.
bool canApply(int row) { return !rows().isLocked(row) && !rows().getRow(row).fTargetDetail.fObjectRef.isEmpty(); }
// With fAssign set, one workspace stands in for the rows' own targets: if row 0 targets A, row 1
// targets B and the assigned one is C, both show C. The rows keep A and B, so clearing the flag
// brings them back. The row must be a valid index, because getRow is called without a check here.
const dtpWorkspaceID& appliedWorkspace(int row)
{
    return rows().fAssign ? rows().fAssignedWorkspace : rows().getRow(row).fTargetWorkspaceID;
}

// The row of a one-index path, -1 otherwise.
int rowOf(const dtpIntPath& path) { return path.size() == 1 && rows().isValidIndex(path[0]) ? path[0] : -1; }

// The applied columns of a row and its enable states.
void showApplied(const inTOVAPanelControlDataAdaptor& adaptor, int row)
{
    // The adaptor must be that of the row's panel, since the workspace text shares its ID with a
    // dialog widget.
    inTOVATextWidget context(wid(kRowAppliedContextID)), workspace(wid(kRowAppliedWorkspaceID));
    inTOVACheckBoxWidget apply(wid(kRowApplyID)), clear(wid(kRowClearOverrideID));
    for (inTOVAWidget* w : std::initializer_list<inTOVAWidget*>{&context, &workspace, &apply, &clear})
        w->activate(adaptor);
    context.setText(indtpUIDBInterface::getContextName(rows().getRow(row).fTargetContextID), false);
    workspace.setText(indtpUIDBInterface::getWorkspaceName(appliedWorkspace(row)), false);
    apply.setChecked(rows().isApply(row), false);
    // Both boxes follow canApply, so a locked row, or one that has no target version yet, can't be
    // marked. They are set again whenever a version is chosen, because that choice can change the
    // answer.
    apply.setEnabled(canApply(row));
    clear.setEnabled(canApply(row));
}

}  // namespace

class inTOVAUILVUDialogController : public inTOVAUIListTreeDialogController {
public:
    explicit inTOVAUILVUDialogController(Boss* boss) : inTOVAUIListTreeDialogController(boss) {}

    // The order matters at the end: the assigned workspace is stored before changeRoot, because
    // filling a row can read it through appliedWorkspace. The alerts don't stop the dialog;
    // filling goes on after them.
    void InitializeDialogFields(IActiveContext*) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATreeViewWidget list(wid(kLayerVersionListID));
        inTOVADropDownListWidget kind(wid(kUpdateKindID));
        inTOVATextWidget document(wid(kDocumentPublicationID)), target(wid(kTargetPublicationID));
        for (inTOVAWidget* w : std::initializer_list<inTOVAWidget*>{&list, &kind, &document, &target})
            w->activate(adaptor);
        // Stops at the first locked row, so the user gets one alert however many there are: with
        // rows 1 and 3 locked, row 1 raises it and row 3 is not looked at.
        for (int row = 0; row < rows().getRowCount(); ++row) {
            if (rows().isLocked(row)) {
                alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerIsLocked", false);
                break;
            }
        }
        if (isMarket())
            alertErrorTranslated(DTP_POS, "0xa7b00kTOVALVUMarketPubOnPage", false);
        // A short-lived wrapper around the same drop-down that the dialog observer holds as
        // fWorkspace. It is used to pass the workspace selected at opening to the controller, and
        // it is deactivated once that has been read, as the observer does with its own in
        // AutoDetach.
        inTOVAWorkspaceDropDownWidget workspace(wid(kAssignWorkspaceID), std::wstring());
        workspace.activate(adaptor);
        controller().setAssignedWorkspace(workspace.getSelectedWorkspaceID(), false);
        workspace.deactivate();
        // Kind 0 goes together with the two option boxes enabled below. The dialog observer
        // disables them for kind 2, so another starting kind would need the matching box state
        // here.
        kind.select(0, false);
        for (uint32_t id : {kSecondOptionID, kFirstOptionID}) {
            inTOVACheckBoxWidget box(wid(id));
            box.activate(adaptor);
            box.enable();
        }
        document.setText(rows().getPublicationName(), false);
        target.setText(rows().getMarketPublicationDetail().fName, false);
        list.changeRoot(true);
    }
    int32_t getRowWidgetRsrcID() const override { return kLayerVersionRowRsrc; }
    size_t getNumRows() const override { return size_t(rows().getRowCount()); }
    // False is returned just for a node that has no path. A node that has one but stands for no
    // row returns true with its widgets left untouched.
    bool applyNodeIDToWidget(const NodeID& node, IControlView* rowView, int32_t) override
    {
        const dtpIntPath* path = nodePath(node, "applyNodeIDToWidget");
        if (!path)
            return false;
        // The path {2} gives row 2 if the table has that row; an empty path, a longer one such as
        // {2, 0} or an index out of range gives -1.
        const int row = rowOf(*path);
        if (row < 0)
            return true;
        IControlViewIPanelControlDataAdaptor adaptor(rowView);
        const dtpLayerVersionTable::Row& layer = rows().getRow(row);
        const std::pair<uint32_t, std::wstring> texts[] = {
            {kRowLayerID, layer.fLayerName},
            {kRowVersionID, layer.fCurrentDetail.fName},
            {kRowContextID, indtpUIDBInterface::getContextName(layer.fContextID)},
            {kRowWorkspaceID, indtpUIDBInterface::getWorkspaceName(layer.fWorkspaceID)},
        };
        for (const auto& [id, text] : texts) {
            inTOVATextWidget widget(wid(id));
            widget.activate(adaptor);
            widget.setText(text, false);
        }
        inTOVADropDownListWidget versions(wid(kRowAppliedVersionID));
        versions.activate(adaptor);
        // Without this, filling the same widget a second time would add the whole version list
        // again below the first.
        versions.clear();
        for (const dtpObjectDetail& version : rows().fDetailList)
            versions.addString(version.fName);
        // The version is matched by its name, and the row observer's Update hands the choice back
        // by name too, so the strings in this list have to stay the plain version names.
        versions.selectString(layer.fTargetDetail.fName, false);
        showApplied(adaptor, row);
        inTOVAWidget mark(wid(kRowOverrideMarkID));
        inTOVACheckBoxWidget clear(wid(kRowClearOverrideID));
        mark.activate(adaptor);
        clear.activate(adaptor);
        mark.setVisible(layer.fContextOverride);
        clear.setEnabled(layer.fContextOverride);
        return true;
    }
    // The rows are not read here, as their marks and versions went to the controller when they
    // were edited. Mind the argument order: the kind goes between the two options.
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVACheckBoxWidget first(wid(kFirstOptionID)), second(wid(kSecondOptionID));
        inTOVADropDownListWidget kind(wid(kUpdateKindID));
        for (inTOVAWidget* w : std::initializer_list<inTOVAWidget*>{&first, &second, &kind})
            w->activate(adaptor);
        controller().applyChanges(first.isChecked(), kind.getSelection(), second.isChecked());
    }
};

// Serves a single row of the list. The row number is not kept as a field but worked out from the
// node's path on each call, so it can't go stale when the list is refreshed. The widget fields are
// activated in AutoAttach and used by Update afterwards.
class inTOVAUILVUTreeViewNodeObserver : public CObserver {
public:
    explicit inTOVAUILVUTreeViewNodeObserver(Boss* boss)
        : CObserver(boss), fVersions(wid(kRowAppliedVersionID)), fApply(wid(kRowApplyID)),
          fClear(wid(kRowClearOverrideID))
    {
    }
    // Observes the three widgets that can be edited in a row, then sets their state from the
    // table.
    void AutoAttach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fVersions.activate(adaptor);
        fVersions.attachObserver(adaptor, kStringListControlDataIID);
        fApply.activate(adaptor);
        fApply.attachObserver(adaptor, kTriStateControlDataIID);
        fClear.activate(adaptor);
        fClear.attachObserver(adaptor, kTriStateControlDataIID);
        const dtpIntPath* path = rowPath(this, "AutoAttach");
        const int row = path && !path->empty() && rows().isValidIndex((*path)[0]) ? (*path)[0] : -1;
        // Comes after the attaching on purpose: AutoDetach detaches all three widgets without
        // asking for a row, so they have to be attached even for a node that has none.
        if (row < 0)
            return;
        fVersions.selectString(rows().getRow(row).fTargetDetail.fName, false);
        // The version list needs an unlocked row and a publication that is not a market one, while
        // the two boxes need an unlocked row with a target version. An unlocked row without a
        // target therefore starts with the list enabled and the boxes disabled, and choosing a
        // version enables them through showApplied.
        fVersions.setEnabled(!rows().isLocked(row) && !isMarket());
        fApply.setChecked(rows().isApply(row), false);
        fClear.setChecked(rows().isClearContextOverride(row), false);
        fApply.setEnabled(canApply(row));
        fClear.setEnabled(canApply(row));
    }
    // The interface IDs must match those of AutoAttach widget by widget: the string list one for
    // the versions and the tri-state one for the two boxes.
    void AutoDetach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fVersions.detachObserver(adaptor, kStringListControlDataIID);
        fApply.detachObserver(adaptor, kTriStateControlDataIID);
        fClear.detachObserver(adaptor, kTriStateControlDataIID);
    }
    // The sending widget's ID alone decides what is done; the kind of change is not looked at.
    // Nodes whose path doesn't have exactly one index are passed over.
    void Update(ClassID, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        const dtpIntPath* path = rowPath(this, "Update");
        if (!path || path->size() != 1)
            return;
        const int row = (*path)[0];
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        const WidgetID id = view->GetWidgetID();
        if (id == wid(kRowClearOverrideID)) {
            controller().setClearContextOverride(row, fClear.isChecked());
            // The apply mark is read back so that its box follows whatever the controller did with
            // the row. The index is checked first because it comes from the node's path and not
            // from the table.
            if (rows().isValidIndex(row))
                fApply.setChecked(rows().isApply(row), false);
        } else if (id == wid(kRowApplyID)) {
            controller().setApply(row, fApply.isChecked());
        } else if (id == wid(kRowAppliedVersionID)) {
            // A negative selection means that no version is chosen and is passed on as an empty
            // name, so the list's text is not asked for in that case.
            controller().setAppliedVersion(row, fVersions.getSelection() < 0 ? std::wstring() : fVersions.getText());
            // The context, the workspace and the enable states can depend on the target version,
            // so the row's applied columns are redrawn from the table. This touches one row and
            // needs no changeRoot.
            if (rows().isValidIndex(row))
                showApplied(adaptor, row);
        }
    }

private:
    inTOVADropDownListWidget fVersions;
    inTOVACheckBoxWidget fApply, fClear;
};

// Handles the widgets outside the rows. Since the assigned workspace and the target publication
// bear on all rows, their changes end with changeRoot(false) on the list, after the controller has
// been told.
class inTOVAUILVUDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUILVUDialogObserver(Boss* boss)
        : CDialogObserver(boss), fAssign(wid(kAssignID)), fWorkspace(wid(kAssignWorkspaceID), std::wstring()),
          fTarget(wid(kTargetPublicationID)), fChoose(wid(kChoosePublicationID)), fList(wid(kLayerVersionListID)),
          fKind(wid(kUpdateKindID))
    {
    }
    // fTarget and fList are activated but not observed, because this class writes to them and
    // takes no messages from them.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fAssign.activate(adaptor);
        fAssign.attachObserver(adaptor, kTriStateControlDataIID);
        fWorkspace.activate(adaptor);
        fWorkspace.attach(adaptor);
        fChoose.activate(adaptor);
        fChoose.attachObserver(adaptor, kBooleanControlDataIID);
        fKind.activate(adaptor);
        fKind.attachObserver(adaptor, kStringListControlDataIID);
        fTarget.activate(adaptor);
        fList.activate(adaptor);
        // The flag goes to the controller before the list is refreshed, because appliedWorkspace
        // chooses between the common workspace and the row's own by it.
        controller().setAssignFlag(fAssign.isChecked());
        fList.changeRoot(false);
        // Choosing another publication needs at least one layer row and a publication that is not
        // a market one.
        fChoose.setEnabled(!isMarket() && rows().getRowCount() > 0);
        fWorkspace.setEnabled(fAssign.isChecked());
        CDialogObserver::AutoAttach();
    }
    // The workspace drop-down has its own attach and detach pair and is also deactivated, which
    // has to come after the detach.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fAssign.detachObserver(adaptor, kTriStateControlDataIID);
        fWorkspace.detach(adaptor);
        fChoose.detachObserver(adaptor, kBooleanControlDataIID);
        fKind.detachObserver(adaptor, kStringListControlDataIID);
        fWorkspace.deactivate();
        CDialogObserver::AutoDetach();
    }
    // A message that fits no branch goes to the base class. That includes messages from the choose
    // button or the workspace list with another change than the one tested here.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        const uint32_t id = view->GetWidgetID().value;
        if (id == kChoosePublicationID && change == kTrueStateMessage) {
            choosePublication();
        } else if (id == kAssignID) {
            controller().setAssignFlag(fAssign.isChecked());
            fList.changeRoot(false);
            fWorkspace.setEnabled(fAssign.isChecked());
        } else if (id == kAssignWorkspaceID && change == kPopupChangeStateMessage) {
            // True is passed for a choice made by the user, where InitializeDialogFields passes
            // false. The assign box is then set from the table, so it shows the flag as it stands
            // after the call.
            controller().setAssignedWorkspace(fWorkspace.getSelectedWorkspaceID(), true);
            fList.changeRoot(false);
            fAssign.setChecked(rows().fAssign, false);
        } else if (id == kUpdateKindID) {
            ObserverIPanelControlDataAdaptor adaptor(this);
            if (!adaptor.hasPanelControlData()) {
                logSoftwareAssert(DTP_POS, "pcd");
                return;
            }
            // Index 2 disables both options. Indexes 0 and 1 leave them enabled, and so does a
            // negative index, which means no selection.
            for (uint32_t option : {kSecondOptionID, kFirstOptionID}) {
                inTOVACheckBoxWidget box(wid(option));
                box.activate(adaptor);
                box.setEnabled(fKind.getSelection() != 2);
            }
        } else {
            CDialogObserver::Update(change, subject, protocol, changedBy);
        }
    }

private:
    // The current target goes in as the starting value and the choice comes back in the same
    // object. An empty choice, or one that refers to the same object as before, returns early, so
    // the rows are not worked through again for nothing.
    void choosePublication()
    {
        dtpObjectDetail chosen = rows().getMarketPublicationDetail();
        inTOVAUICVDialogController::choosePublication(&chosen);
        if (chosen.fObjectRef.isEmpty() ||
            chosen.fObjectRef.compare(rows().getMarketPublicationDetail().fObjectRef) == 0)
            return;
        // A market publication is refused with an alert before the controller is called, so the
        // old target stays in the table and on the dialog.
        if (chosen.fIsMarketPublication) {
            alertErrorTranslated(DTP_POS, "0xa7b00kTOVALVUMarketPubAssign", false);
            return;
        }
        controller().applyMarketPublication(chosen);
        // The name is taken from the table and not from the chosen detail, so the text shows what
        // was really stored.
        fTarget.setText(rows().getMarketPublicationDetail().fName, false);
        fList.changeRoot(false);
    }

    inTOVACheckBoxWidget fAssign;
    inTOVAWorkspaceDropDownWidget fWorkspace;
    inTOVATextWidget fTarget;
    inTOVAButtonWidget fChoose;
    inTOVATreeViewWidget fList;
    inTOVADropDownListWidget fKind;
};

namespace {

CREATE_PMINTERFACE(inTOVAUILVUDialogController, inTOVAUIImpl::kLVUDialogController);
CREATE_PMINTERFACE(inTOVAUILVUTreeViewNodeObserver, inTOVAUIImpl::kLVUTreeViewNodeObserver);
CREATE_PMINTERFACE(inTOVAUILVUDialogObserver, inTOVAUIImpl::kLVUDialogObserver);

// The implementation IDs must be those of the CREATE_PMINTERFACE lines above. The row boss carries
// the node observer, which is how a row made from the row resource gets its own one.
const BossRegistration sLayerVersionClasses[] = {
    {ClassID(inTOVAUIClass::kLVUDialogBoss), "kinTOVAUILVUDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kLVUDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kLVUDialogObserver)}},
    {ClassID(inTOVAUIClass::kLVURowBoss), "kinTOVAUILVURowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kLVUTreeViewNodeObserver)}},
};

// Takes a width where the resource wants a right edge: text(kRowVersionID, 95, 90) gives the frame
// {95, 1, 185, 21}, which leaves 5 units before the next column at 190.
WidgetSpec text(uint32_t id, PMReal left, PMReal width)
{
    return {kStaticTextWidgetBoss, wid(id), {left, 1, left + width, 21}};
}
// A square of 16 units: box(kRowApplyID, 645) spans 645 to 661 and ends before the override mark
// at 665.
WidgetSpec box(uint32_t id, PMReal left)
{
    return {kCheckBoxWidgetBoss, wid(id), {left, 3, left + 16, 19}};
}

// getRowWidgetRsrcID returns this resource's number. The row is 760 wide, the same as the list's
// frame in the dialog, which runs from 10 to 770; a wider column has to be made up for in the
// others or in both frames.
const ViewResourceRegistration sLayerVersionRow(kPlugInID, kLayerVersionRowRsrc,
    {ClassID(inTOVAUIClass::kLVURowBoss), wid(0), {0, 0, 760, 22}, "", true, true, 0, {}, {}, {
        text(kRowLayerID, 0, 90),
        text(kRowVersionID, 95, 90),
        text(kRowContextID, 190, 80),
        text(kRowWorkspaceID, 275, 80),
        {kDropDownListWidgetBoss, wid(kRowAppliedVersionID), {360, 1, 470, 21}, "", true, true, -1},
        text(kRowAppliedContextID, 475, 80),
        text(kRowAppliedWorkspaceID, 560, 80),
        box(kRowApplyID, 645),
        {kStaticTextWidgetBoss, wid(kRowOverrideMarkID), {665, 1, 680, 21}, "*"},
        box(kRowClearOverrideID, 685),
    }});
// The three strings of the kind list have the indexes 0 to 2, and the observer's Update tests for
// 2, the third one. Reordering them would change which kind disables the options.
const ViewResourceRegistration sLayerVersionDialog(kPlugInID, kLayerVersionDialogRsrc,
    {ClassID(inTOVAUIClass::kLVUDialogBoss), wid(0), {0, 0, 780, 420}, "0xa7b00kinTOVAUILVUDialogTitleKey", true, true,
     0, {}, {}, {
        {kStaticTextWidgetBoss, wid(kDocumentPublicationID), {10, 10, 300, 30}},
        {kStaticTextWidgetBoss, wid(kTargetPublicationID), {310, 10, 600, 30}},
        {kButtonWidgetBoss, wid(kChoosePublicationID), {610, 8, 770, 32}, "0xa7b00kinTOVAUILVUChooseKey"},
        {kCheckBoxWidgetBoss, wid(kAssignID), {10, 330, 200, 350}, "0xa7b00kinTOVAUILVUAssignKey"},
        {kDropDownListWidgetBoss, wid(kAssignWorkspaceID), {210, 330, 400, 350}, "", true, true, -1},
        {kDropDownListWidgetBoss, wid(kUpdateKindID), {10, 355, 200, 375}, "", true, true, 0,
         {"0xa7b00kinTOVAUILVUKind0Key", "0xa7b00kinTOVAUILVUKind1Key", "0xa7b00kinTOVAUILVUKind2Key"}},
        {kCheckBoxWidgetBoss, wid(kFirstOptionID), {210, 355, 400, 375}, "0xa7b00kinTOVAUILVUFirstOptionKey"},
        {kCheckBoxWidgetBoss, wid(kSecondOptionID), {410, 355, 600, 375}, "0xa7b00kinTOVAUILVUSecondOptionKey"},
        // After the dialog's own widgets: a row's applied workspace text has the
        // workspace drop-down's ID, and widgets are found depth first.
        {ClassID(inTOVAUIClass::kDialogListTreeBoss), wid(kLayerVersionListID), {10, 40, 770, 320}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {600, 385, 680, 410}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {690, 385, 770, 410}, "Cancel"},
    }});

}  // namespace

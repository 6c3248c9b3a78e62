// The task detail dialog: one workflow task with its variables, opened by
// the task panel in a mode (0 view, 1 accept, 2 return, 3 complete). It makes
// no server call: it leaves its result, the comment and, for a completed
// task, the remembered save request to the task panel.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/EditBoxAttributes.h"
#include "host/ui/Resources.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "logic/server/dtpTaskInterface.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/dialogs/inTOVASaveDocToDBWidgetSupport.h"
#include "ui/indesign/trees/inTOVAStructureTreeWidget.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpUIHooks.h"

namespace {

constexpr int32_t kTaskDetailDialogRsrc = 4150;
constexpr int32_t kVariableRowRsrc = 4151;
constexpr int32_t kVariableTreeType = 0xa7b35;
constexpr uint32_t kVariableRowType = 0xa7b2a;
constexpr const char* kTaskCategory = "TOVAtask";

// The two boxes have no fixed meaning: in mode 1 they offer to open the document and to go to the
// publication view, in mode 3 to save it and to close and delete it. The numbers are unique only
// within this dialog; the save dialog uses several of them for other widgets.
enum : uint32_t {
    kTaskLine = 0xa7b2d,
    kDescription = 0xa7b2e,
    kVariables = 0xa7be0,
    kFirstBox = 0xa7b2f,
    kSecondBox = 0xa7b32,
    kTargetTree = 0xa7b30,
    kSaveChoice = 0xa7b31,
    kCommentIcon = 0xa7b33,
    kComment = 0xa7b34,
    kRowDescription = 0xa7b2b,
    kRowValue = 0xa7b2c,
};

// Asked anew at each use and not stored, so the controller, the observer and the variable rows all
// follow the one value held by inTOVATaskPanelUtils.
int32_t mode()
{
    return inTOVATaskPanelUtils::getDetailMode();
}

void logTask(const char* what)
{
    logMessageInCategory(DTP_POS, kLogDebug, kTaskCategory, "%s\n", what);
}

// One wrapper for each widget the code touches. Controller, observer and control view each have a
// set of their own, and a set is of use only after activate has bound it to the dialog.
struct Wrappers {
    inTOVATextWidget taskLine{host::WidgetID(kTaskLine)};
    inTOVATextWidget description{host::WidgetID(kDescription)};
    inTOVATreeViewWidget variables{host::WidgetID(kVariables)};
    inTOVAButtonWidget ok{host::kOKButtonWidgetID};
    inTOVAButtonWidget cancel{host::kCancelButtonWidgetID};
    inTOVACheckBoxWidget first{host::WidgetID(kFirstBox)};
    inTOVACheckBoxWidget second{host::WidgetID(kSecondBox)};
    inTOVAStructureTreeWidget target{host::WidgetID(kTargetTree)};
    inTOVADropDownListWidget choice{host::WidgetID(kSaveChoice)};
    inTOVAWidget icon{host::WidgetID(kCommentIcon)};
    inTOVATextWidget comment{host::WidgetID(kComment)};

    void activate(const inTOVAPanelControlDataAdaptor& adaptor)
    {
        for (inTOVAWidget* widget : all())
            widget->activate(adaptor);
    }
    // activate goes through this list, so a wrapper added above but not here would stay unbound.
    // The pointers lead into this object and must not outlive it.
    std::vector<inTOVAWidget*> all()
    {
        return {&taskLine, &description, &variables, &ok, &cancel, &first, &second, &target, &choice, &icon, &comment};
    }
};

// Close-and-delete may be asked for only while the document is saved and
// the choice is not page data; it is cleared whenever it is not.
void updateCloseAndDelete(Wrappers& w)
{
    // The 1 is a position in the drop-down list, so reordering its entries would need a change
    // here and in InitializeDialogFields. With the first box ticked, selection 0 enables the
    // second box, while 1 disables and clears it.
    const bool enabled = w.first.isChecked() && w.choice.getSelection() != 1;
    w.second.setEnabled(enabled);
    if (!enabled)
        w.second.setChecked(false, false);
}

// The variable list, line and description up to R, or, with the target tree
// shown, the left half for them and the right half for the tree.
void layOut(Wrappers& w, bool withComment)
{
    // The target tree's right edge serves as the mark because this function never moves it, so
    // repeated calls give the same result. It is read even while the tree is hidden.
    const host::PMReal right = w.target.getRight();
    if (!w.target.isVisible()) {
        for (inTOVAWidget* widget : std::vector<inTOVAWidget*>{&w.taskLine, &w.description, &w.variables})
            widget->setRight(right);
        return;
    }
    // In the layout of detailDialog() right is 590 and the task line starts at 10, so half is 290:
    // the left widgets end at 285, and tree and choice start at 295.
    const host::PMReal half = (right - w.taskLine.getLeft()) * 0.5;
    std::vector<inTOVAWidget*> left = {&w.taskLine, &w.description, &w.variables};
    if (withComment)
        left.push_back(&w.comment);
    for (inTOVAWidget* widget : left)
        widget->setRight(half - 5);
    w.target.setLeft(half + 5);
    w.choice.setLeft(half + 5);
}

void setCaption(inTOVAWidget& widget, const char* key)
{
    inTOVAUIDialogSupport::setCaptionKey(widget.getControlView(), key);
}

class inTOVAUITaskDetailDialogController : public host::CDialogController {
public:
    explicit inTOVAUITaskDetailDialogController(host::Boss* boss) : CDialogController(boss) {}

    // Cancel leaves false as the result for the task panel. The other paths to a result run
    // through ApplyDialogFields.
    void UserCancelled() override { inTOVATaskPanelUtils::setDetailResult(false); }

    void InitializeDialogFields(host::IActiveContext* given) override
    {
        CDialogController::InitializeDialogFields(given);
        // Comes before the context check, so that the early return, too, leaves no save state from
        // an earlier dialog behind.
        dtpSaveDocToDBWidgetSupport::reset();
        host::IActiveContext* context = inTOVAUIDialogSupport::activeContext(given);
        if (!context) {
            logSoftwareAssert(DTP_POS, "pContext");
            return;
        }
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        Wrappers& w = fWidgets;
        w.activate(adaptor);
        fSupport.setDocument(context);
        const dtpTaskInfo& task = dtpTOVATaskPanelUtils::getDetailTask();
        w.taskLine.setText(dtpTOVATaskPanelUtils::formatTaskLine(task), false);
        w.description.setText(dtpTOVATaskPanelUtils::formatTaskDescription(task), false);
        // Everything that depends on the mode is hidden first, so each case below has to show only
        // what it needs.
        for (inTOVAWidget* widget :
             std::vector<inTOVAWidget*>{&w.ok, &w.cancel, &w.first, &w.second, &w.target, &w.choice, &w.icon, &w.comment})
            widget->hide();
        // Full width is the starting point for all modes; only mode 3 narrows these widgets again,
        // through layOut.
        const host::PMReal right = w.target.getRight();
        for (inTOVAWidget* widget : std::vector<inTOVAWidget*>{&w.taskLine, &w.description, &w.variables})
            widget->setRight(right);
        // Modes 1 to 3 get an OK button captioned with their action. Mode 0 and any unknown number
        // fall to the default, which offers nothing but a button to close.
        switch (mode()) {
        case 1: {
            showButtons("0xa7b00kinTOVAUITDAcceptKey");
            const dtpTaskInfo copy = task;
            const bool canOpen = dtpTOVATaskPanelUtils::canGotoInPublicationView(copy);
            setCaption(w.first, "0xa7b00kinTOVAUITDOpenDocKey");
            offer(w.first, canOpen);
            setCaption(w.second, "0xa7b00kinTOVAUITDGotoInPubViewKey");
            offer(w.second, dtpTOVATaskPanelUtils::hasObjectLink(copy));
            break;
        }
        case 2:
            showButtons("0xa7b00kinTOVAUITDReturnKey");
            break;
        case 3: {
            showButtons("0xa7b00kinTOVAUITDCompletedKey");
            w.target.show();
            w.choice.show();
            // The tree is filled before select() and revealDocumentInStructureTree() look for the
            // document's node in it.
            w.target.changeRoot(true);
            fSupport.select();
            fSupport.revealDocumentInStructureTree();
            const bool hasDocument = fSupport.hasDocument();
            setCaption(w.first, "0xa7b00kinTOVAUITDSaveDocKey");
            w.first.show();
            w.first.setEnabled(hasDocument);
            // With a document the save box starts ticked. Without one it is unticked and disabled
            // together with tree and choice, and OK can then complete the task without a save.
            w.first.setChecked(hasDocument, true);
            setCaption(w.second, "0xa7b00kinTOVAUITDCloseAndDeleteKey");
            w.second.show();
            w.second.setEnabled(hasDocument);
            w.second.setChecked(false, true);
            w.target.setEnabled(hasDocument);
            w.choice.setEnabled(hasDocument);
            // Settles the second box: never ticked at the start, and enabled by the same rule as
            // in updateCloseAndDelete. hasDocument can stand for the first box here, because that
            // box was just ticked from it. The selection is read only now, after select() has run.
            w.second.setChecked(false, false);
            w.second.setEnabled(hasDocument && w.choice.getSelection() != 1);
            // Only such tasks show the comment field. ApplyDialogFields reads its text in mode 3
            // whether it was shown or not.
            if (task.fFlowSpecifics) {
                w.icon.show();
                w.comment.show();
            }
            // Has to follow target.show(), since layOut makes two columns only when the tree is
            // visible. This is the one call that also narrows the comment field.
            layOut(w, true);
            break;
        }
        default:
            setCaption(w.cancel, "0xa7b00kinTOVAUITDCloseKey");
            w.cancel.show();
            break;
        }
        // Filled last, with the mode's layout in place. The rows ask mode() for themselves whether
        // their values may be edited.
        w.variables.changeRoot(true);
    }

    void ApplyDialogFields(host::IActiveContext* given, const host::WidgetID&) override
    {
        host::IActiveContext* context = inTOVAUIDialogSupport::activeContext(given);
        if (!context) {
            logSoftwareAssert(DTP_POS, "pContext");
            return;
        }
        Wrappers& w = fWidgets;
        const dtpTaskInfo& task = dtpTOVATaskPanelUtils::getDetailTask();
        switch (mode()) {
        case 1:
            // The two boxes are independent, so both actions may run, the document first. Boxes
            // that were not possible are unticked by offer() and need no further test here.
            if (w.first.isChecked())
                dtpTOVATaskPanelUtils::openTaskDocument(task);
            if (w.second.isChecked())
                dtpTOVATaskPanelUtils::gotoInPublicationView(task);
            inTOVATaskPanelUtils::setDetailResult(true);
            break;
        case 3:
            // Stored before the result is known, so the comment is there even when preparing the
            // save fails.
            inTOVATaskPanelUtils::setDetailComment(w.comment.getText());
            // With the save box unticked the result is true at once and prepareTaskDocumentSave is
            // not called. With it ticked, the result is whatever the preparation returns.
            inTOVATaskPanelUtils::setDetailResult(!w.first.isChecked() || prepareTaskDocumentSave(context));
            break;
        default:
            inTOVATaskPanelUtils::setDetailResult(true);
            break;
        }
    }

private:
    void showButtons(const char* okKey)
    {
        setCaption(fWidgets.ok, okKey);
        setCaption(fWidgets.cancel, "Cancel");
        fWidgets.ok.show();
        fWidgets.cancel.show();
    }

    // What is possible starts ticked, so OK does it unless the user unticks it. What is not
    // possible stays visible but disabled and unticked.
    static void offer(inTOVACheckBoxWidget& box, bool possible)
    {
        box.show();
        box.setEnabled(possible);
        box.setChecked(possible, true);
    }

    // Saves nothing itself; it leaves the choice, the target and the close-and-delete wish in the
    // shared save state. When there is no document or its check fails, it returns false and
    // remembers no choice.
    bool prepareTaskDocumentSave(host::IActiveContext* context)
    {
        host::IDocument* document = inTOVAUIDialogSupport::contextDocument(context);
        if (!document || !inTOVAUIUtils::checkForUnSavedDocument(document))
            return false;
        // Stays default constructed when nothing is selected or the path is not valid in the
        // model; the save is remembered all the same.
        dtpTOVAObjectRef target;
        const dtpIntPath path = fSupport.getSelectedPath();
        if (!path.empty() && dtpTreeModel::instance().isValid(path))
            target = dtpTreeModel::instance().getNodeValue(path).fObject;
        dtpSaveDocToDBWidgetSupport::rememberChoice(fSupport.getSelectedChoice(), target,
                                                    fWidgets.second.isChecked() ? 1 : 0);
        return true;
    }

    Wrappers fWidgets;
    // Built from two members of fWidgets, so it has to stay declared after it.
    inTOVASaveDocToDBWidgetSupport fSupport{fWidgets.choice, fWidgets.target};
};

// Lays the dialog out again after a change of size. It is a separate object from the controller,
// so it binds a set of wrappers of its own on each call. The base class runs first, because layOut
// reads edges that resizing may have moved.
class inTOVAUITaskDetailDialogControlView : public host::CIDErasablePanelView {
public:
    explicit inTOVAUITaskDetailDialogControlView(host::Boss* boss) : CIDErasablePanelView(boss) {}

    void Resize(host::PMPoint dimensions, bool invalidate = true) override
    {
        CIDErasablePanelView::Resize(dimensions, invalidate);
        IControlViewIPanelControlDataAdaptor adaptor(this);
        Wrappers w;
        w.activate(adaptor);
        layOut(w, false);
    }
};

// Ties the boxes, the save choice and the target tree together while the dialog is open. Only the
// first box and the choice are observed, as no other widget depends on the second box. The
// variable values have an observer on each row.
class inTOVAUITaskDetailDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUITaskDetailDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fWidgets.activate(adaptor);
        // The first box is tested for both: if it could not be bound, neither widget is observed.
        if (fWidgets.first.isActive()) {
            fWidgets.first.attachObserver(adaptor, host::kTriStateControlDataIID);
            fWidgets.choice.attachObserver(adaptor, host::kStringListControlDataIID);
        }
        CDialogObserver::AutoAttach();
    }

    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fWidgets.first.detachObserver(adaptor, host::kTriStateControlDataIID);
        fWidgets.choice.detachObserver(adaptor, host::kStringListControlDataIID);
        CDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view)
            return;
        const uint32_t id = view->GetWidgetID().value;
        if (id == kSaveChoice || id == kFirstBox) {
            // In mode 1 the first box means opening the document, and no other widget depends on
            // it, so the message ends here.
            if (mode() != 3)
                return;
            if (id == kFirstBox) {
                // Target and choice matter only for a save, so they follow the box.
                // updateCloseAndDelete runs after that: unticking the first box also disables and
                // clears the second.
                fWidgets.target.setEnabled(fWidgets.first.isChecked());
                fWidgets.choice.setEnabled(fWidgets.first.isChecked());
            }
            updateCloseAndDelete(fWidgets);
            return;
        }
        CDialogObserver::Update(theChange, subject, protocol, changedBy);
    }

private:
    Wrappers fWidgets;
};

// Gives the variable list one row for each shown attribute of the task. The row index is the
// number that getShownTaskAttribute and setShownTaskAttributeValue take, so count and access must
// follow the same selection of attributes.
class inTOVAUITDTreeViewHierarchyAdapter : public inTOVAUIFlatListAdaptor {
public:
    explicit inTOVAUITDTreeViewHierarchyAdapter(host::Boss* boss) : inTOVAUIFlatListAdaptor(boss, kVariableTreeType)
    {
    }
    size_t getRowCount() const override
    {
        return dtpTOVATaskPanelUtils::countShownTaskAttributes(dtpTOVATaskPanelUtils::getDetailTask());
    }
};

// Creates the variable rows from their resource and fills them from the task. Most overrides only
// add a log line to the flat row manager; the real work is in ApplyNodeIDToWidget.
class inTOVATaskDetailTreeViewWidgetMgr : public inTOVAUIFlatRowWidgetMgr {
public:
    explicit inTOVATaskDetailTreeViewWidgetMgr(host::Boss* boss)
        : inTOVAUIFlatRowWidgetMgr(boss, kVariableRowRsrc, kVariableRowType)
    {
        logTask("inTOVATaskDetailTreeViewWidgetMgr");
    }

    host::IControlView* CreateWidgetForNode(const host::NodeID& node) const override
    {
        logTask("CreateWidgetForNode");
        // The result may be null; it is then handed on as it is, without Show().
        host::IControlView* row = inTOVAUIFlatRowWidgetMgr::CreateWidgetForNode(node);
        if (row)
            row->Show();
        return row;
    }

    host::WidgetID GetWidgetTypeForNode(const host::NodeID& node) const override
    {
        logTask("GetWidgetTypeForNode");
        return inTOVAUIFlatRowWidgetMgr::GetWidgetTypeForNode(node);
    }

    host::PMReal GetIndentForNode(const host::NodeID&) const override
    {
        logTask("GetIndentForNode");
        return 0;
    }

    bool ApplyNodeIDToWidget(const host::NodeID& node, host::IControlView* row, int32_t message) const override
    {
        if (!row) {
            logSoftwareAssert(DTP_POS, "pWidget");
            return false;
        }
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        // An empty path, which is the root's, is treated as index 0. If there is no attribute at
        // the index, the row is left unfilled and only the base class call below runs.
        const int index = own->getPath().empty() ? 0 : own->getPath()[0];
        const dtpTaskInfo& task = dtpTOVATaskPanelUtils::getDetailTask();
        if (const dtpTaskInfo::Variable* variable = dtpTOVATaskPanelUtils::getShownTaskAttribute(task, index)) {
            host::IControlView* value = inTOVAUIDialogRows::rowChild(row, kRowValue);
            inTOVAUIDialogSupport::setCaptionText(inTOVAUIDialogRows::rowChild(row, kRowDescription),
                                                  variable->fDescription);
            inTOVAUIDialogSupport::setCaptionText(value, variable->fValue);
            host::InterfacePtr<host::IEditBoxAttributes> attributes(value, host::kEditBoxAttributesIID);
            if (!attributes) {
                logSoftwareAssert(DTP_POS, "valueEditBoxAttributes");
                return false;
            }
            // A value can be edited only while a task is returned or completed, and not when it is
            // marked 'D'. In mode 1 every value is read-only; in mode 3 only the 'D' ones are.
            // SetReadOnly takes the opposite, hence the negation.
            const bool editable = (mode() == 2 || mode() == 3) && variable->fMarking != 'D';
            attributes->SetReadOnly(!editable);
        }
        // Names CTreeViewWidgetMgr directly and not the immediate base class
        // inTOVAUIFlatRowWidgetMgr, since this method has already filled the row.
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

// Carries what is typed in a row into the task. This happens at each text change and not at OK,
// which is why ApplyDialogFields has no code for the variables.
class inTOVAUITDTreeViewNodeObserver : public host::CObserver {
public:
    explicit inTOVAUITDTreeViewNodeObserver(host::Boss* boss) : CObserver(boss) {}

    void AutoAttach() override
    {
        inTOVAUIDialogSupport::attachToChild(this, kRowValue, this, host::kTextControlDataIID, true);
    }
    void AutoDetach() override
    {
        inTOVAUIDialogSupport::attachToChild(this, kRowValue, this, host::kTextControlDataIID, false);
    }

    void Update(host::ClassID, host::ISubject* subject, host::PMIID, void*) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view || view->GetWidgetID().value != kRowValue)
            return;
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::ofRow(this, DTP_POS);
        if (!own)
            return;
        // Stricter than ApplyNodeIDToWidget: a root with its empty path is not taken as index 0
        // here, so a text can only be written for a real row.
        if (own->getPath().size() != 1)
            return;
        host::InterfacePtr<host::ITextControlData> text(view, host::kTextControlDataIID);
        dtpTOVATaskPanelUtils::setShownTaskAttributeValue(dtpTOVATaskPanelUtils::getDetailTask(), own->getPath()[0],
                                                          text ? text->GetString().GetWString() : std::wstring());
    }
};

// Binds each class to the implementation id by which the boss entries below refer to it; both
// sides must use the same id.
CREATE_PMINTERFACE(inTOVAUITaskDetailDialogController, inTOVAUIImpl::kTaskDetailDialogController);
CREATE_PMINTERFACE(inTOVAUITaskDetailDialogControlView, inTOVAUIImpl::kTaskDetailDialogControlView);
CREATE_PMINTERFACE(inTOVAUITaskDetailDialogObserver, inTOVAUIImpl::kTaskDetailDialogObserver);
CREATE_PMINTERFACE(inTOVAUITDTreeViewHierarchyAdapter, inTOVAUIImpl::kTaskDetailTreeViewHierarchyAdapter);
CREATE_PMINTERFACE(inTOVATaskDetailTreeViewWidgetMgr, inTOVAUIImpl::kTaskDetailTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUITDTreeViewNodeObserver, inTOVAUIImpl::kTaskDetailTreeViewNodeObserver);

using inTOVAUIDialogSupport::use;

// The dialog boss also replaces the control view, so that Resize above runs. The row boss adds the
// observer that writes edited values back.
const host::BossRegistration sDetailBosses[] = {
    {host::ClassID(inTOVAUIClass::kTaskDetailDialogBoss), "kinTOVAUITaskDetailDialogBoss", host::kDialogBoss,
     {use(host::kDialogControllerIID, inTOVAUIImpl::kTaskDetailDialogController),
      use(host::IObserver::kDefaultIID, inTOVAUIImpl::kTaskDetailDialogObserver),
      use(host::kControlViewIID, inTOVAUIImpl::kTaskDetailDialogControlView)}},
    {host::ClassID(inTOVAUIClass::kTaskDetailTreeBoss), "kinTOVAUITaskDetailTreeBoss", host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTaskDetailTreeViewHierarchyAdapter),
      use(host::kTreeViewWidgetMgrIID, inTOVAUIImpl::kTaskDetailTreeViewWidgetMgr)}},
    {host::ClassID(inTOVAUIClass::kTaskDetailRowBoss), "kinTOVAUITaskDetailRowBoss", host::kTreeNodeWidgetBoss,
     {use(host::IObserver::kDefaultIID, inTOVAUIImpl::kTaskDetailTreeViewNodeObserver)}},
};

// The structure tree's implementations, reused by number (as the save dialog does).
const host::BossRegistration sDetailTarget(
    host::ClassID(inTOVAUIClass::kTaskDetailTargetTreeBoss), "kinTOVAUITaskDetailTargetTreeBoss",
    host::kTreeViewWidgetBoss,
    {use(host::kTreeViewHierarchyAdapterIID, 0xa7b07), use(host::kTreeViewWidgetMgrIID, 0xa7b0c),
     use(host::IObserver::kDefaultIID, 0xa7b09),
     use(IinTOVAUIStructureTreeOptions::kDefaultIID, inTOVAUIImpl::kStructureTreeOptionsPersist)});

// The variable list is laid out at full width, to 590, and overlaps the choice and the target
// tree, which start at 300. InitializeDialogFields settles this at run time: it hides those two,
// or in mode 3 calls layOut to split the width.
host::WidgetSpec detailDialog()
{
    using inTOVAUIDialogSupport::widget;
    using host::kStaticTextWidgetBoss;
    std::vector<host::WidgetSpec> children = {
        widget(kStaticTextWidgetBoss, kTaskLine, {10, 10, 590, 30}),
        widget(kStaticTextWidgetBoss, kDescription, {10, 35, 590, 55}),
        widget(host::ClassID(inTOVAUIClass::kTaskDetailTreeBoss), kVariables, {10, 60, 590, 260}),
        widget(host::kCheckBoxWidgetBoss, kFirstBox, {10, 270, 290, 290}),
        widget(host::kCheckBoxWidgetBoss, kSecondBox, {10, 295, 290, 315}),
        widget(host::kDropDownListWidgetBoss, kSaveChoice, {300, 60, 590, 80}),
        widget(host::ClassID(inTOVAUIClass::kTaskDetailTargetTreeBoss), kTargetTree, {300, 85, 590, 315}),
        widget(host::kCustomViewWidgetBoss, kCommentIcon, {10, 320, 30, 340}),
        widget(host::kEditBoxWidgetBoss, kComment, {35, 320, 590, 340}),
    };
    // 600 and 390 repeat the size of the dialog rectangle below (700 - 100 and 490 - 100), so both
    // have to be changed together.
    inTOVAUIDialogSupport::addOKCancel(children, 600, 390);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kTaskDetailDialogBoss), 0xa7b29,
                                         {100, 100, 700, 490}, "0xa7b00kinTOVAUITDDialogTitleKey",
                                         std::move(children));
}

// The value is an edit box in every mode; ApplyNodeIDToWidget decides by its read-only flag
// whether it can be changed. The two child ids are the ones looked up there and by the row
// observer.
host::WidgetSpec variableRow()
{
    using inTOVAUIDialogSupport::widget;
    return inTOVAUIDialogSupport::panel(host::ClassID(inTOVAUIClass::kTaskDetailRowBoss), 0, {0, 0, 570, 20},
                                        {widget(host::kStaticTextWidgetBoss, kRowDescription, {0, 0, 200, 20}),
                                         widget(host::kEditBoxWidgetBoss, kRowValue, {205, 0, 568, 20})});
}

const host::ViewResourceRegistration sDetailDialog(inTOVAUIDialogSupport::kPlugInID, kTaskDetailDialogRsrc,
                                                   detailDialog());
// Registered under the number that inTOVATaskDetailTreeViewWidgetMgr hands to its base class for
// creating rows.
const host::ViewResourceRegistration sVariableRow(inTOVAUIDialogSupport::kPlugInID, kVariableRowRsrc,
                                                  variableRow());

}  // namespace

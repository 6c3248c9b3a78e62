// The publication view panel: its minimum size and layout, and the
// observer that follows the front document, the tree's selection and the
// variant drop-down, keeping the planned page view and the preview in step.
#include "host/Database.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/ui/LayoutView.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/panels/IinTOVAPagePreviewData.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAPanelHelpers.h"
#include "ui/indesign/panels/inTOVAPublicationViewPanelActionComponent.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpTOVAPlannedPageData.h"
#include "ui/models/dtpVariantHierarchyModel.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace host;

namespace {

// Widget IDs by which the panel's children are looked up. Content and strip serve the layout in
// Resize, the others the observer; the tree's ID lives in inTOVAPublicationViewUtils because other
// code uses it as well.
enum : uint32_t {
    kContentWidgetID = 0xa7b30,
    kStripWidgetID = 0xa7b2e,
    kVariantLabelWidgetID = 0xa7bf9,
    kVariantDropDownWidgetID = 0xa7bfa,
    kPagesAreaWidgetID = 0xa7bee,
    kPlannedPageWidgetID = 0xa7bec,
    kPagePreviewWidgetID = 0xa7bed,
};
// The protocol the set-page-item-data command tells the document's workspace on.
constexpr PMIID kPageItemDataProtocol{0xa7a01};

class inTOVAUIPublicationViewPanelControlView : public PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;

    PMPoint ConstrainDimensions(PMPoint wanted) const override
    {
        // The panel does not get smaller than 207 by 230.
        return inTOVAPanelHelpers::atLeast(wanted, 207, 230);
    }

    void Resize(PMPoint dimensions, bool invalidate) override
    {
        // The base runs first, so that the content's size set below is the last word.
        PalettePanelView::Resize(dimensions, invalidate);
        IControlViewIPanelControlDataAdaptor adaptor(this);
        inTOVAWidget content{WidgetID(kContentWidgetID)};
        inTOVAWidget strip{WidgetID(kStripWidgetID)};
        content.activate(adaptor);
        strip.activate(adaptor);
        if (!content.isActive())
            return;
        // The strip keeps its height and the content takes the rest: at a panel height of 300 and
        // a strip of 24, the content becomes 276 high. The width is passed on in full.
        content.getControlView()->Resize({dimensions.x, dimensions.y - strip.getHeight()}, invalidate);
    }
};

// Three sources lead here: the active context, the panel's own widgets (both through Update) and
// the document's workspace (through LazyUpdate). They meet in buildVariantSelectionDropdown, which
// refills the drop-down and fEntries, and in applyVariantKeys, which hands the chosen entry's keys
// to the planned page view. AutoAttach and AutoDetach frame the time in which the widget members
// may be used.
class inTOVAUIPublicationViewPanelObserver : public CObserver {
public:
    explicit inTOVAUIPublicationViewPanelObserver(Boss* boss) : CObserver(boss) {}
    ~inTOVAUIPublicationViewPanelObserver() override = default;

    void AutoAttach() override
    {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), kActiveContextIID);
        if (context && context->GetContextSubject()) {
            // Kept so that AutoDetach detaches from the very subject attached here, without asking
            // the context again.
            fContextSubject = context->GetContextSubject();
            fContextSubject->AttachObserver(this, kActiveContextIID);
        }
        ObserverIPanelControlDataAdaptor adaptor(this);
        fDropDown.attach(adaptor);
        fTree.attachObserver(adaptor, kTreeViewControllerIID);
        fLabel.activate(adaptor);
        fPagesArea.activate(adaptor);
        fPlannedPage.activate(adaptor);
        // Last, because it fills the drop-down at once and needs the label, the drop-down and the
        // page widgets active.
        attachToFrontDoc();
    }

    void AutoDetach() override
    {
        if (fContextSubject) {
            fContextSubject->DetachObserver(this, kActiveContextIID);
            // Cleared so that a second AutoDetach does not detach again.
            fContextSubject = nullptr;
        }
        detachFromDoc();
        ObserverIPanelControlDataAdaptor adaptor(this);
        fDropDown.detach(adaptor);
        fTree.detachObserver(adaptor, kTreeViewControllerIID);
        // The widgets are let go only after the observers are detached, since detaching still
        // works on them.
        fLabel.deactivate();
        fDropDown.deactivate();
        fPagesArea.deactivate();
        fPlannedPage.deactivate();
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        // Handled before the view is queried: this notice comes from the context's subject, not
        // from one of the panel's widgets, and would otherwise run into the assertion below.
        if (protocol == kActiveContextIID) {
            if (change == kActiveDocumentChangedMessage)
                attachToFrontDoc();
            return;
        }
        (void)changedBy;
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        const uint32_t widget = view->GetWidgetID().value;
        // Only a changed selection of the tree rebuilds the list and the preview. Other notices
        // from the attached widgets fall through to applyVariantKeys, which just sets the same
        // keys again.
        if (widget == inTOVAPublicationViewUtils::kTreeWidgetID && change == kListSelectionChangedMessage) {
            if (!treeSelectionChanged())
                return;
        } else if (widget == kVariantDropDownWidgetID && change == kPopupChangeStateMessage) {
            if (!variantChosen())
                return;
        }
        // Runs after both branches, because a new tree selection refills the entries and the keys
        // have to come from the new list.
        applyVariantKeys();
    }

    void LazyUpdate(ISubject*, PMIID protocol, const LazyNotificationData*) override
    {
        // Page item data changes in the document can alter which variants are mounted, and with
        // that which entries are enabled, so the list is rebuilt.
        if (protocol != kPageItemDataProtocol)
            return;
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAUIPublicationViewPanelObserver",
                             "Observer triggered buildVariantSelectionDropdown");
        // The document is still the same, so the user's choice is kept.
        buildVariantSelectionDropdown(true);
        inTOVAPublicationViewUtils::frontDocumentChanged();
    }

    void attachToFrontDoc()
    {
        // Detaching first keeps the observer on at most one document, however often the active
        // document changes.
        detachFromDoc();
        InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
        // Null when no document is open; the build below then hides the label and the drop-down.
        fDocument = layout ? layout->GetFrontDocument() : nullptr;
        fDocumentDB = fDocument ? GetDataBase(fDocument) : nullptr;
        if (fDocument) {
            InterfacePtr<ISubject> workspace(fDocument->GetDocWorkSpace());
            if (!workspace) {
                logSoftwareAssert(DTP_POS, "workspace");
                return;
            }
            workspace->AttachLazyObserver(this, kPageItemDataProtocol);
        }
        // The entries of another document have nothing to do with the old position, so the
        // selection is not kept.
        buildVariantSelectionDropdown(false);
        inTOVAPublicationViewUtils::frontDocumentChanged();
    }

    void detachFromDoc()
    {
        if (!fDocument)
            return;
        // A document closed since leaves nothing to detach from.
        Session* session = Session::Get();
        // Looks for the remembered database among the session's open documents. fDocumentDB is
        // only compared by address here, so it does no harm if the database is gone; fDocument may
        // be used only once this has succeeded.
        const bool open = session && std::find(session->GetDocuments().begin(), session->GetDocuments().end(),
                                               fDocumentDB) != session->GetDocuments().end();
        if (!open) {
            fDocument = nullptr;
            return;
        }
        InterfacePtr<ISubject> workspace(fDocument->GetDocWorkSpace());
        if (!workspace) {
            logSoftwareAssert(DTP_POS, "workspace");
            return;
        }
        workspace->DetachLazyObserver(this, kPageItemDataProtocol);
        fDocument = nullptr;
    }

    // Refills the drop-down and fEntries in step from the planned page selected in the tree. They
    // stay empty without a document or for a page plan that does not use markets, and
    // applyVariantKeys then sets empty keys. With keepSelection the old choice is restored by
    // position, not by variant.
    void buildVariantSelectionDropdown(bool keepSelection)
    {
        // Read before clear, which removes the items the selection refers to.
        const int32_t previous = fDropDown.getSelection();
        fDropDown.clear();
        fEntries.clear();
        if (!fDocument) {
            fLabel.hide();
            fDropDown.hide();
        } else {
            const dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
            if (!page.fPagePlan.fUseMarkets) {
                fLabel.hide();
                fDropDown.hide();
            } else {
                InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
                if (!command) {
                    logSoftwareAssert(DTP_POS, "logicDocCmd");
                    return;
                }
                const std::vector<dtpPlanVariant> absent = command->getUnmountedVariants(page);
                // Fills the shared hierarchy model, which the calls below read; another buildTree
                // in between would change what they answer.
                dtpVariantHierarchyModel::buildTree(page.fPagePlan.fPlanVariants, &absent);
                // The blank entry is always at index 0 and enabled. The fallbacks to index 0 in
                // variantChosen and applyVariantKeys rely on it meaning no particular variant.
                addEntry(L" ", dtpPlanVariant(), std::wstring(), true);
                const dtpIntPath root;
                // Each top variant is followed directly by its children. With one top variant and
                // two children the indexes are 0 for the blank entry, 1 for the top variant, 2 and
                // 3 for the children.
                for (int32_t i = 0; i < dtpVariantHierarchyModel::getNumChildren(root); ++i) {
                    const dtpIntPath top = dtpIntPath::child(root, i);
                    const dtpVariantHierarchyModel::Node node = dtpVariantHierarchyModel::getNode(top);
                    addEntry(dtpVariantHierarchyModel::getDisplayName(node.fVariant), node.fVariant, std::wstring(),
                             node.fInDocument);
                    // Children are indented by two spaces and carry their parent's version object
                    // ID as the parent key; for top variants that key stays empty. Variants not in
                    // the document are listed but disabled.
                    for (const dtpVariantHierarchyModel::Node& child : node.fChildren)
                        addEntry(L"  " + dtpVariantHierarchyModel::getDisplayName(child.fVariant), child.fVariant,
                                 node.fVariant.fVersionObjectID, child.fInDocument);
                }
                fLabel.show();
                fDropDown.show();
                // The new list can be shorter. A previous index of 3 is not restored in a list of
                // 3 items, whose last index is 2.
                if (keepSelection && previous >= 0 && previous < fDropDown.getLength())
                    fDropDown.select(previous, false);
            }
            if (fPagesArea.isActive())
                fPagesArea.getControlView()->SetFrame(fPagesArea.getControlView()->GetFrame(), true);
        }
        // The planned page is redrawn on each path that gets here, including those that hid the
        // drop-down.
        invalidatePlannedPage();
    }

    // The entries of the variant drop-down, parallel to its items.
    struct Entry {
        dtpPlanVariant fVariant;
        // Version object ID of the parent variant; empty for the blank entry and for top variants.
        std::wstring fParentKey;
    };

private:
    // The one place that adds to the drop-down, so that item i and fEntries[i] describe the same
    // variant.
    void addEntry(const std::wstring& text, const dtpPlanVariant& variant, const std::wstring& parentKey, bool enable)
    {
        fDropDown.addString(text);
        fEntries.push_back({variant, parentKey});
        // The item just added is the last one, hence length minus one.
        fDropDown.enableItem(fDropDown.getLength() - 1, enable, false);
    }

    // Answers null when the widget is not active or lacks the interface. The pointer comes
    // straight from QueryInterface, so callers put it into an InterfacePtr, which releases it.
    IinTOVAPlannedPageData* plannedPageData() const
    {
        IControlView* view = fPlannedPage.getControlView();
        return view ? static_cast<IinTOVAPlannedPageData*>(view->QueryInterface(IinTOVAPlannedPageData::kDefaultIID))
                    : nullptr;
    }

    void invalidatePlannedPage()
    {
        InterfacePtr<IinTOVAPlannedPageData> data(plannedPageData());
        if (data)
            fPlannedPage.getControlView()->Invalidate();
    }

    // False when the update stops here.
    bool treeSelectionChanged()
    {
        // Comes first and regardless of the preview, since the variants belong to the newly
        // selected page.
        buildVariantSelectionDropdown(true);
        InterfacePtr<IinTOVAPlannedPageData> pageData(plannedPageData());
        if (!pageData)
            return true;
        ObserverIPanelControlDataAdaptor adaptor(this);
        inTOVAWidget previewWidget{WidgetID(kPagePreviewWidgetID)};
        previewWidget.activate(adaptor);
        IControlView* previewView = previewWidget.getControlView();
        InterfacePtr<IinTOVAPagePreviewData> preview(
            previewView ? static_cast<IinTOVAPagePreviewData*>(previewView->QueryInterface(IinTOVAPagePreviewData::kDefaultIID))
                        : nullptr);
        if (!preview) {
            logSoftwareAssert(DTP_POS, "actualData");
            return false;
        }
        std::vector<NodeID> selected;
        fTree.getSelectedNodes(selected);
        // Both views are reset before the selection is looked at. With no node, several nodes or a
        // node that is no planned page selected, nothing below fills them again and they stay
        // empty.
        pageData->getPageData().invalidate();
        preview->clearValid();
        if (selected.size() == 1) {
            const inTOVAUIIntNodeID* node = inTOVAUIIntNodeID::get(selected.front());
            if (!node) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return false;
            }
            // A copy, because toModelPath turns the panel's path into the model's path in place;
            // the node keeps its own.
            dtpIntPath path = node->getPath();
            if (dtpPublicationTreeController::instance().toModelPath(path, dtpPublicationTreeController::kPanelMode)) {
                dtpPublicationNodeData& value = dtpPublicationTreeModel::instance().getNodeValue(path);
                if (value.fKind == dtpPublicationNodeData::kPlannedPage) {
                    const dtpObjectDetail& planned = value.getPlannedPageDetail();
                    // The planned page is set before frontDocumentChanged is called, so whatever
                    // that refreshes finds the new page.
                    pageData->setPlannedPage(planned);
                    inTOVAPublicationViewUtils::frontDocumentChanged();
                    const std::wstring planID = planned.fObjectRef.fObjectID;
                    preview->setPreview(value.getActualPageDetail());
                    // Documents are scrolled only for a page with a plan ID and only while the
                    // application's page view scroll setting is on.
                    if (!planID.empty() && getTOVAAppDataHolder().fPageViewScroll)
                        inTOVAPublicationViewUtils::scrollDocumentsToPageForPlan(planID);
                }
            }
        }
        if (fPagesArea.isActive())
            fPagesArea.getControlView()->SetFrame(fPagesArea.getControlView()->GetFrame(), true);
        // previewView is not null here, because the preview data was obtained from it.
        previewView->Invalidate();
        return true;
    }

    // Shows the layers of the chosen variant in the document. False means that no command was
    // available, and Update then leaves the keys of the planned page as they are.
    bool variantChosen()
    {
        int32_t index = fDropDown.getSelection();
        // Nothing chosen counts as the blank entry: every layer shows.
        if (index >= 0 && static_cast<size_t>(index) >= fEntries.size()) {
            logMessage(DTP_POS, kLogError, "Variant Selection dropdown index error %d >= %d", index,
                       static_cast<int>(fEntries.size()));
            // Falls back to the blank entry after logging. With 4 entries, index 5 is reported and
            // treated as 0.
            index = 0;
        }
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return false;
        }
        // The test for an empty list is still needed after the correction above, since index 0 is
        // out of range too when there are no entries.
        const std::wstring key = index < 0 || fEntries.empty()
                                     ? std::wstring()
                                     : fEntries[static_cast<size_t>(index)].fVariant.fVersionObjectID;
        command->showVersionLayers(key);
        return true;
    }

    // Passes the key of the chosen variant and that of its parent to the planned page's model. For
    // a child entry both are set; for a top variant the parent key is empty; with nothing chosen
    // both are empty.
    void applyVariantKeys()
    {
        InterfacePtr<IinTOVAPlannedPageData> pageData(plannedPageData());
        if (!pageData)
            return;
        int32_t index = fDropDown.getSelection();
        dtpTOVAPlannedPageData& model = pageData->getPageData();
        // Checked before the range, so that an empty list, normal for a page without markets, is
        // not logged as an error.
        if (index < 0 || fEntries.empty()) {
            model.setVersions(std::wstring(), std::wstring());
        } else {
            if (static_cast<size_t>(index) >= fEntries.size()) {
                logMessage(DTP_POS, kLogError, "Variant Selection dropdown index error %d >= %d", index,
                           static_cast<int>(fEntries.size()));
                index = 0;
            }
            const Entry& entry = fEntries[static_cast<size_t>(index)];
            model.setVersions(entry.fVariant.fVersionObjectID, entry.fParentKey);
        }
        // The view needs no check: pageData was queried from it and would be null without it.
        fPlannedPage.getControlView()->Invalidate();
    }

    inTOVATreeViewWidget fTree{WidgetID(inTOVAPublicationViewUtils::kTreeWidgetID)};
    inTOVATextWidget fLabel{WidgetID(kVariantLabelWidgetID)};
    inTOVADropDownListWidget fDropDown{WidgetID(kVariantDropDownWidgetID)};
    inTOVAWidget fPagesArea{WidgetID(kPagesAreaWidgetID)};
    inTOVAWidget fPlannedPage{WidgetID(kPlannedPageWidgetID)};
    IDocument* fDocument = nullptr;
    // Remembered beside fDocument to recognise, in detachFromDoc, whether that document is still
    // open.
    IDataBase* fDocumentDB = nullptr;
    ISubject* fContextSubject = nullptr;
    // Parallel to the drop-down's items; clear and refill both together.
    std::vector<Entry> fEntries;
};

// Ties the classes to the implementation IDs by which the panel's boss refers to them.
CREATE_PMINTERFACE(inTOVAUIPublicationViewPanelControlView, inTOVAUIImpl::kPublicationViewPanelControlView);
CREATE_PMINTERFACE(inTOVAUIPublicationViewPanelObserver, inTOVAUIImpl::kPublicationViewPanelObserver);

}  // namespace

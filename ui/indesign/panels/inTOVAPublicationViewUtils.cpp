/*
 * Connects the publication view panel with the tree model, the open documents and the server's
 * object data. Selection queries go from the tree's first selected row through its node ID to a
 * path and from there to the model's node. Other functions rebuild the tree, walk it to show a
 * given object, hand the front document's mounted plans to the planned page view and scroll open
 * documents to a plan. Widgets are looked up afresh on each call, so nothing here holds on to a
 * panel. The one state kept between calls is a cache of object names, which is emptied when the
 * view is created again.
 */
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpDocumentPlans.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/trees/IinTOVAUIPublicationTreeData.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpTOVAPlannedPageData.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <map>
#include <sstream>

using namespace host;

namespace {

std::map<dtpTOVAObjectRef, std::wstring>& nameCache()
{
    // Made on first use and kept until the program ends. updateObjectNameCache fills it,
    // getCachedObjectName reads it and panelCreateView clears it, so names renewed on the server
    // show up after the view is rebuilt and its objects are asked for again.
    static std::map<dtpTOVAObjectRef, std::wstring> cache;
    return cache;
}

// The panel's control data (a reference taken), or null when it was never made.
IPanelControlData* publicationViewUtilsQueryPanel()
{
    // Null also when the host offers no panel utilities. The caller owns the reference and should
    // put it straight into an InterfacePtr, as the callers here do.
    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    return utils ? utils->QueryPanelByWidgetID(WidgetID(inTOVAPublicationViewUtils::kPanelWidgetID)) : nullptr;
}

IControlView* findInPanel(uint32_t widgetID)
{
    // The panel's reference ends with this function, while the widget is handed out as a plain
    // pointer. Callers use it at once and must not release it.
    InterfacePtr<IPanelControlData> panel(publicationViewUtilsQueryPanel());
    return panel ? panel->FindWidget(WidgetID(widgetID)) : nullptr;
}

// The tree's first selected node, or nothing (after the assertion its absence earns).
bool firstSelectedNode(NodeID& node, IControlView*& tree)
{
    tree = findInPanel(inTOVAPublicationViewUtils::kTreeWidgetID);
    if (!tree) {
        logSoftwareAssert(DTP_POS, "treeView");
        return false;
    }
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    if (!controller) {
        logSoftwareAssert(DTP_POS, "treeControl");
        return false;
    }
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    if (selected.empty())
        return true;
    // An empty selection is no error: the result is true and the node stays invalid. Callers
    // therefore have to test node.IsValid() before they read a path from it; false is kept for a
    // missing tree, controller or node ID.
    if (!inTOVAUIIntNodeID::get(selected.front())) {
        logSoftwareAssert(DTP_POS, "nodeID");
        return false;
    }
    node = selected.front();
    return true;
}

IDocument* documentOf(IDataBase* db)
{
    // The root UID of a document's database is the document itself. The InterfacePtr gives its
    // reference back on return, so the result is borrowed and good only while the database is
    // open.
    InterfacePtr<IDocument> document(db, db->GetRootUID());
    return document.get();  // the database keeps it
}

int32_t firstPageOfPlan(IinTOVALogicDocCmd& command, const std::wstring& planID)
{
    // Several pages may carry the same plan; the first one in the map's own order wins. Getting a
    // page from a plan means searching the values, since the map is keyed by page.
    for (const auto& [page, plan] : command.getPageToPlanMap()) {
        if (plan == planID)
            return page;
    }
    // Means not mounted. Page indexes start at 0, so callers must compare with -1 and not test for
    // zero.
    return -1;
}

// A document's mounted plans as the planned page model keeps them.
dtpTOVAPlannedPageData::MountedPlanMap toMountedPlanMap(const dtpDocument::MountedPlans& plans)
{
    dtpTOVAPlannedPageData::MountedPlanMap result;
    for (const auto& [planID, cells] : plans) {
        // The entry is made before the cells are looked at, so a plan mounted without cells still
        // appears in the result, with an empty cell list.
        dtpTOVAMountedPlan& mounted = result[createPlannedPageObjectRef(planID)];
        for (const dtpMountedPlanCell& cell : cells) {
            dtpPageCell page;
            page.fLeft = cell.fLeft;
            page.fTop = cell.fTop;
            page.fRight = cell.fRight;
            page.fBottom = cell.fBottom;
            page.fCellID = cell.fCellID;
            page.fText = cell.fText;
            // Notes and cell texts have kinds of their own; whatever else comes in counts as
            // objects. A new kind in dtpMountedPlanCell would thus be taken for objects until it
            // gets a branch here.
            page.fKind = cell.fKind == dtpMountedPlanCell::kPlanNote   ? dtpPageCell::kNote
                         : cell.fKind == dtpMountedPlanCell::kCellText ? dtpPageCell::kTextMarker
                                                                       : dtpPageCell::kObjects;
            for (const dtpPlanMountRecord& record : cell.fRecords) {
                dtpCellMount mount;
                mount.fObject = record.fObject;
                // Copied by range, so the two version containers need not be of the same type.
                mount.fFilterVersionObjectIDs.assign(record.fVersions.begin(), record.fVersions.end());
                page.fMounts.push_back(mount);
            }
            mounted.fCells.push_back(page);
        }
    }
    return result;
}

// An active context over one document's window, for scrolling it.
class DocumentContext : public IActiveContext {
public:
    // Both pointers are borrowed. Document and view must outlive the context, which
    // scrollDocumentsToPageForPlan ensures by making it inside the loop, after both.
    DocumentContext(IDocument* document, IControlView* view) : fDocument(document), fView(view) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // The context lives on the stack, so counting references must do nothing: a Release that
    // deleted it would destroy an object that was never on the heap. Code that receives it may not
    // keep it after the call.
    void AddRef() const override {}
    void Release() const override {}
    Boss* GetBoss() const override { return nullptr; }
    IDocument* GetContextDocument() const override { return fDocument; }
    IControlView* GetContextView() const override { return fView; }
    ISelectionManager* GetContextSelection() const override { return nullptr; }
    ISubject* GetContextSubject() const override { return nullptr; }

private:
    IDocument* fDocument;
    IControlView* fView;
};

}  // namespace

namespace {

// The model's node of the first selected row, so lazily fetched details stay
// with the node; null when nothing valid is selected.
dtpPublicationNodeData* selectedModelNode()
{
    NodeID node;
    IControlView* tree = nullptr;
    // Both tests are needed, because firstSelectedNode also returns true when nothing is selected
    // and then leaves the node invalid.
    if (!firstSelectedNode(node, tree) || !node.IsValid())
        return nullptr;
    dtpIntPath path = inTOVAUIIntNodeID::get(node)->getPath();
    // Rows of the tree and nodes of the model are not numbered alike, so the path is rewritten in
    // place for the panel's mode. On failure there is no node to point to.
    if (!dtpPublicationTreeController::instance().toModelPath(path, dtpPublicationTreeController::kPanelMode))
        return nullptr;
    // Points into the model, not to a copy. Use it right away and do not keep it across a change
    // of the tree.
    return &dtpPublicationTreeModel::instance().getNodeValue(path);
}

}  // namespace

dtpPublicationNodeData inTOVAPublicationViewUtils::getSelectionNodeValue()
{
    const dtpPublicationNodeData* node = selectedModelNode();
    // Hands out a copy, or a default node when nothing valid is selected. Details fetched through
    // the copy would be lost with it, which is why the two detail getters below work on the
    // model's node instead.
    return node ? *node : dtpPublicationNodeData();
}

bool inTOVAPublicationViewUtils::isPlannedPageSelected()
{
    return getSelectionNodeValue().fKind == dtpPublicationNodeData::kPlannedPage;
}

dtpObjectDetail inTOVAPublicationViewUtils::getSelectedPlannedPage()
{
    dtpPublicationNodeData* node = selectedModelNode();
    return node && node->fKind == dtpPublicationNodeData::kPlannedPage ? node->getPlannedPageDetail()
                                                                         : dtpObjectDetail();
}

dtpObjectDetail inTOVAPublicationViewUtils::getSelectedTargetDetail()
{
    dtpPublicationNodeData* node = selectedModelNode();
    return node && node->fKind == dtpPublicationNodeData::kPlannedPage ? node->getActualPageDetail()
                                                                         : dtpObjectDetail();
}

dtpTOVAObjectRef inTOVAPublicationViewUtils::panelSelectedObjectLink()
{
    const dtpPublicationNodeData value = getSelectionNodeValue();
    // Other kinds of node give an empty reference, the same answer as for no selection.
    if (value.fKind == dtpPublicationNodeData::kObject || value.fKind == dtpPublicationNodeData::kPlannedPage)
        return value.fObject;
    return dtpTOVAObjectRef();
}

dtpTOVAObjectRef inTOVAPublicationViewUtils::getSelectionParent()
{
    NodeID node;
    IControlView* tree = nullptr;
    if (!firstSelectedNode(node, tree))
        return dtpTOVAObjectRef();
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    dtpIntPath path;
    if (node.IsValid()) {
        path = inTOVAUIIntNodeID::get(node)->getPath();
        // The parent is taken only from a path the model knows. Another path stays as it is, fails
        // the check at the end and yields an empty reference.
        if (model.isValid(path))
            path = dtpIntPath::parent(path);
    }
    return model.isValid(path) ? model.getNodeValue(path).fObject : dtpTOVAObjectRef();
}

namespace {

// The panel's tree and its manager (a reference taken); false after the
// assertion a missing one earns.
bool treeAndManager(IPanelControlData& panel, IControlView*& tree, ITreeViewMgr*& manager)
{
    tree = panel.FindWidget(WidgetID(inTOVAPublicationViewUtils::kTreeWidgetID));
    if (!tree) {
        logSoftwareAssert(DTP_POS, "treeView");
        return false;
    }
    // QueryInterface takes a reference and the plain pointer carries it out. The callers put it
    // into an InterfacePtr, which releases it.
    manager = static_cast<ITreeViewMgr*>(tree->QueryInterface(kTreeViewMgrIID));
    if (!manager)
        logSoftwareAssert(DTP_POS, "treeViewMgr");
    return manager != nullptr;
}

}  // namespace

void inTOVAPublicationViewUtils::panelEmptyTree()
{
    InterfacePtr<IPanelControlData> panel(publicationViewUtilsQueryPanel());
    IControlView* tree = nullptr;
    ITreeViewMgr* held = nullptr;
    if (!panel || !treeAndManager(*panel, tree, held))
        return;
    InterfacePtr<ITreeViewMgr> manager(held);
    manager->ClearTree();
}

void inTOVAPublicationViewUtils::panelCreateView()
{
    InterfacePtr<IPanelControlData> panel(publicationViewUtilsQueryPanel());
    // Done before the checks, so the old names go even when the panel was never made.
    nameCache().clear();
    IControlView* tree = nullptr;
    ITreeViewMgr* held = nullptr;
    if (!panel || !treeAndManager(*panel, tree, held))
        return;
    InterfacePtr<ITreeViewMgr> manager(held);
    manager->ChangeRoot(true);
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    if (!controller) {
        logSoftwareAssert(DTP_POS, "treeControl");
        return;
    }
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // Changing the root can move the selected row out of sight. With several rows selected, the
    // last one is scrolled to.
    if (!selected.empty())
        manager->ScrollToNode(selected.back(), 2);
    IControlView* message = panel->FindWidget(WidgetID(kMessageWidgetID));
    if (!message) {
        logSoftwareAssert(DTP_POS, "msgView");
        return;
    }
    InterfacePtr<ITextControlData> text(message, kTextControlDataIID);
    if (!text) {
        logSoftwareAssert(DTP_POS, "textControl");
        return;
    }
    // The results of these two calls are dropped; they are made for their effect and stay ahead of
    // reading the two names from the facade. With the names "A" and "B" the message line becomes
    // "A / B".
    indtpUIDBInterface::getContextDetail();
    indtpUIDBInterface::getWorkspaceDetail();
    const dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    PMString line = WStringToPMString(facade.getParentName() + L" / " + facade.getVersionName());
    text->SetString(line, true, true);
}

void inTOVAPublicationViewUtils::panelGotoObject(const std::vector<dtpObjectDetail>& path)
{
    IPMUnknown* application = GetExecutionContextSession();
    if (!application) {
        logSoftwareAssert(DTP_POS, "app");
        return;
    }
    InterfacePtr<IPanelMgr> panels(application, kPanelMgrIID);
    if (!panels) {
        logSoftwareAssert(DTP_POS, "panelMgr");
        return;
    }
    // Comes before the lookup because a panel that was never made cannot be found; the rest of the
    // function needs its widgets.
    panels->ShowPanel(WidgetID(kPanelWidgetID));
    InterfacePtr<IPanelControlData> panel(publicationViewUtilsQueryPanel());
    if (!panel) {
        logSoftwareAssert(DTP_POS, "panelData");
        return;
    }
    IControlView* tree = panel->FindWidget(WidgetID(kTreeWidgetID));
    if (!tree) {
        logSoftwareAssert(DTP_POS, "controlView");
        return;
    }
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adaptor(tree, kTreeViewHierarchyAdapterIID);
    if (!manager || !controller || !adaptor) {
        logSoftwareAssert(DTP_POS, !manager ? "treeViewMgr" : !controller ? "treeViewController" : "hierAdaptor");
        return;
    }
    InterfacePtr<IinTOVAUIPublicationTreeData> modeData(tree, IinTOVAUIPublicationTreeData::kDefaultIID);
    // The mode decides how a row's path maps to the model, so it is read from the tree itself.
    // Without the mode data 0 is used.
    const int32_t mode = modeData ? modeData->getMode() : 0;

    dtpPublicationTreeController& treeController = dtpPublicationTreeController::instance();
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    bool shown = false;
    NodeID current = adaptor->GetRootNode();
    // Goes down one level per path entry, comparing the rows under the current node with that
    // entry's object. If none matches, current stays put and the next entry is looked for under
    // the same node: for A, B, C with no row for B, C is searched among the children of A.
    for (size_t level = 0; level < path.size(); ++level) {
        const int32_t count = adaptor->GetNumChildren(current);
        for (int32_t n = 0; n < count; ++n) {
            NodeID child = adaptor->GetNthChild(current, n);
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(child);
            if (!own)
                continue;
            dtpIntPath modelPath = own->getPath();
            if (!treeController.toModelPath(modelPath, mode))
                break;
            if (!(model.getNodeValue(modelPath).fObject == path[level].fObjectRef))
                continue;
            // Only the last entry is selected; those before it are merely opened. DeselectAll
            // comes first so that the object found ends up as the sole selection.
            if (level + 1 == path.size()) {
                manager->ScrollToNode(child, 2);
                controller->DeselectAll();
                controller->Select(child);
                shown = true;
            } else {
                // The controller expands the model's node before the widget opens its row, so that
                // the children are there when the next round counts them through the adapter.
                treeController.expandNode(modelPath, mode);
                manager->ExpandNode(child);
                manager->RefreshNode(child);
            }
            current = child;
            break;
        }
    }
    // Stays false when the last entry had no matching row, and also for an empty path, where the
    // message carries no object ID.
    if (!shown)
        alertWithTextByKind(DTP_POS, "0xa7b00kUnableToShowObjectKey",
                            L"\n" + (path.empty() ? std::wstring() : path.back().fObjectRef.fObjectID), 3);
}

int32_t inTOVAPublicationViewUtils::getPlannedPageNumber(const dtpObjectDetail& detail)
{
    std::wistringstream in(detail.fName);
    int32_t number = -1;
    // Reads the leading number of the name and ignores what follows: "12 Sport" gives 12, while
    // "A3", an empty name or a number too large for the type gives -1.
    if (!(in >> number))
        return -1;
    return number;
}

int32_t inTOVAPublicationViewUtils::getPagePlanMountedOn(const dtpObjectDetail& plannedPage)
{
    InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return -1;
    }
    // A result of -1 can mean that the plan is not mounted or that there was no document command;
    // only the second case leaves an assertion in the log.
    return firstPageOfPlan(*command, plannedPage.fObjectRef.fObjectID);
}

void inTOVAPublicationViewUtils::frontDocumentChanged()
{
    InterfacePtr<IPanelControlData> panel(publicationViewUtilsQueryPanel());
    if (!panel)
        return;
    IControlView* view = panel->FindWidget(WidgetID(kPlannedPageWidgetID));
    if (!view) {
        logSoftwareAssert(DTP_POS, "planWidget");
        return;
    }
    InterfacePtr<IinTOVAPlannedPageData> pageData(view, IinTOVAPlannedPageData::kDefaultIID);
    if (!pageData) {
        logSoftwareAssert(DTP_POS, "pageData");
        return;
    }
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
    // A reference to the widget's own model, so the setters below change what the view draws
    // without writing anything back.
    dtpTOVAPlannedPageData& model = pageData->getPageData();
    if (!front) {
        // With no document in front both parts are emptied, or the view would go on showing the
        // mounts of a document that is gone.
        model.setDocData(dtpTOVADocDataHolder());
        model.setMountedPlans({});
    } else {
        InterfacePtr<IinTOVALogicDocCmd> command(front, IinTOVALogicDocCmd::kDefaultIID);
        if (!command) {
            logSoftwareAssert(DTP_POS, "docTOVACmd");
            return;
        }
        model.setDocData(command->getTOVADocData());
        model.setMountedPlans(toMountedPlanMap(command->getMountedPlans(std::wstring())));
    }
    // Setting the data does not redraw by itself here; the view is marked for drawing once both
    // parts agree.
    view->Invalidate();
}

void inTOVAPublicationViewUtils::scrollDocumentsToPageForPlan(const std::wstring& planID)
{
    Session* session = Session::Get();
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    if (!session || !layout)
        return;
    for (IDataBase* db : session->GetDocuments()) {
        IDocument* document = db ? documentOf(db) : nullptr;
        if (!document) {
            logSoftwareAssert(DTP_POS, "doc");
            return;
        }
        InterfacePtr<IinTOVALogicDocCmd> command(document, IinTOVALogicDocCmd::kDefaultIID);
        if (!command) {
            logSoftwareAssert(DTP_POS, "docTOVACmd");
            return;
        }
        const int32_t page = firstPageOfPlan(*command, planID);
        // Documents without the plan are passed over and the loop goes on, so a plan mounted in
        // two open documents scrolls both.
        if (page == -1)
            continue;
        // A document without a window has no presentation to scroll.
        InterfacePtr<IControlView> view(layout->QueryLayoutView(db));
        if (!view)
            continue;
        DocumentContext context(document, view.get());
        inTOVAUIUtils::scrollToPage(&context, page);
    }
}

void inTOVAPublicationViewUtils::updateObjectNameCache(const std::set<dtpTOVAObjectRef>& objects)
{
    auto& cache = nameCache();
    // The two type names are read from references made for the purpose, so they cannot drift from
    // what those functions produce.
    const std::wstring planNote = createPlanNoteObjectRef(std::wstring()).fObjectType;
    const std::wstring cellText = createCellTextObjectRef(std::wstring()).fObjectType;
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    std::vector<dtpObjectDetailRequest> requests;
    for (const dtpTOVAObjectRef& object : objects) {
        if (object.fObjectID.empty() || cache.count(object))
            continue;
        // Notes and cell texts are not asked of the server; their own ID serves as the name.
        if (object.fObjectType != planNote && object.fObjectType != cellText)
            requests.push_back(facade.makeObjectDetailRequest(object));
        // The ID goes in as a provisional name before the server is asked. If no usable answer
        // comes, it stays, and the object counts as known and is not requested again until the
        // cache is cleared.
        cache[object] = object.fObjectID;
    }
    if (requests.empty())
        return;
    for (const dtpObjectDetail& detail : facade.getObjectList(requests)) {
        // The key is built anew from ID and type so that the name replaces the provisional entry.
        // Details that are not OK leave the ID in place.
        if (indtpUIDBInterface::isOK(detail))
            cache[dtpTOVAObjectRef(detail.fObjectRef.fObjectID, detail.fObjectRef.fObjectType)] = detail.fName;
    }
}

std::wstring inTOVAPublicationViewUtils::getCachedObjectName(const dtpTOVAObjectRef& object)
{
    const auto& cache = nameCache();
    auto found = cache.find(object);
    // With a type given the answer is exact: the cached name, or the ID when there is none. The
    // search below is only for references without a type.
    if (found != cache.end() || !object.fObjectType.empty())
        return found != cache.end() ? found->second : object.fObjectID;
    // Asked by ID alone: the first name the server gave for that ID.
    for (auto entry = cache.lower_bound(object); entry != cache.end() && entry->first.fObjectID == object.fObjectID;
         ++entry) {
        // Names equal to the ID are provisional and skipped. With "7" cached under two types, as
        // "7" and as "Sport", the answer is "Sport". The loop relies on references being sorted by
        // ID first, so that entries for one ID lie side by side.
        if (entry->second != object.fObjectID)
            return entry->second;
    }
    return object.fObjectID;
}

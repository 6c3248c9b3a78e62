/*
 * Builds planned pages and cells, fills the panel's shared publication tree model with them and
 * drives the tree widget that shows it. A test fills the tree first, which stores the nodes and
 * then makes the tree manager rebuild from them, and selects a page after that through the
 * hierarchy adapter. The model is one shared object reached through panelModel(), so it is cleared
 * around each test. The panel is shown the first time a widget is asked for and kept until
 * TearDown().
 */
#include "tests/uipubview/PubViewTestKit.h"

#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpPublicationTreeModel.h"

using namespace host;

namespace pubviewtest {

dtpObjectDetail plannedPage(const std::wstring& id, const std::wstring& name, double width, double height)
{
    dtpObjectDetail page;
    page.fObjectRef = dtpTOVAObjectRef(id, L"Planned Page");
    page.fName = name;
    page.fStatus = L"OK";
    page.fPagePlan.fWidth = width;
    page.fPagePlan.fHeight = height;
    return page;
}

dtpPageCell cell(const std::wstring& id, double l, double t, double r, double b, const std::wstring& product)
{
    dtpPageCell c;
    c.fCellID = id;
    c.fLeft = l;
    c.fTop = t;
    c.fRight = r;
    c.fBottom = b;
    // An empty product gives a cell without mounts, so fMounts is either empty or holds exactly
    // one entry.
    if (!product.empty()) {
        dtpCellMount mount;
        mount.fObject = dtpTOVAObjectRef(product, L"Product");
        c.fMounts.push_back(mount);
    }
    return c;
}

void PubViewTest::SetUp()
{
    UICoreTest::SetUp();
    startSession();
    dtpPublicationTreeModel::panelModel().clear();
}

void PubViewTest::TearDown()
{
    // The panel reference goes before the base class takes its turn, so the fixture holds no view
    // once UICoreTest::TearDown() runs.
    fPanel.reset();
    dtpPublicationTreeModel::panelModel().clear();
    UICoreTest::TearDown();
}

IControlView* PubViewTest::panel()
{
    // A failed ShowPanel() leaves fPanel empty, so the caller gets null and the next call tries
    // again.
    if (!fPanel) {
        InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
        if (panels && panels->ShowPanel(WidgetID(kPanelID)))
            fPanel.reset(panels->QueryPanelView(WidgetID(kPanelID)));
    }
    return fPanel.get();
}

IControlView* PubViewTest::widget(uint32_t widgetID)
{
    InterfacePtr<IPanelControlData> children(panel(), kPanelControlDataIID);
    return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
}

void PubViewTest::fillTree(const std::vector<dtpObjectDetail>& pages)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::panelModel();
    model.clear();
    auto store = [&model](const dtpIntPath& path, const std::wstring& id, const std::wstring& type,
                          const std::wstring& name, int kind, int children) {
        dtpPublicationNodeData node(dtpTOVAObjectRef(id, type), name, type, kind, dtpObjectDetail(), children);
        node.fExpanded = true;
        return &model.storeNode(path, node);
    };
    // Paths are child indexes from the root: {} is the group, {0} its section and {0, 2} the third
    // planned page. The child counts passed here have to match the nodes stored below.
    store({}, L"G-1", L"PublicationGroup", L"Catalogues", 0, 1);
    store({0}, L"S-1", L"PublicationSection", L"Pages", 0, static_cast<int>(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        dtpPublicationNodeData* node = store({0, static_cast<int32_t>(i)}, pages[i].fObjectRef.fObjectID,
                                             L"Planned Page", pages[i].fName, 1, 0);
        node->fPlannedPageDetail = pages[i];
        node->fPlannedPageLoaded = true;
        node->fActualPageLoaded = true;
    }
    InterfacePtr<ITreeViewMgr> manager(widget(kTreeID), kTreeViewMgrIID);
    if (manager) {
        manager->ChangeRoot(true);
        manager->ExpandNode(manager->GetRootNode());
    }
}

void PubViewTest::selectPage(int n)
{
    IControlView* tree = widget(kTreeID);
    InterfacePtr<ITreeViewHierarchyAdapter> adaptor(tree, kTreeViewHierarchyAdapterIID);
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    // The root is the group, so its child 0 is the section. n then counts from 0 in the order
    // given to fillTree(), which has to run first.
    const NodeID section = adaptor->GetNthChild(adaptor->GetRootNode(), 0);
    manager->ExpandNode(section);
    controller->Select(adaptor->GetNthChild(section, n));
}

std::string PubViewTest::dump()
{
    return UIDump::Dump(widget(kTreeID));
}

}  // namespace pubviewtest

/*
 * Gives the rest of the plug-in free functions for reading, refreshing and steering the structure
 * tree panel. Each call looks the panel up again through PanelAccess and activates short-lived
 * widget wrappers on it, so no widget is kept between calls. The functions that read or refresh do
 * nothing, or return empty results, when the panel cannot be found; showObject and revealDetails
 * ask the host to show it first. Selected paths come from the tree wrapper, and their values from
 * dtpTreeModel.
 */
#include "ui/indesign/trees/inTOVATreeViewUtils.h"

#include "host/Files.h"
#include "host/FolderTraverser.h"
#include "host/Session.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVAStructureTreeWidget.h"
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogObserver.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <memory>
#include <string>

using namespace host;
using namespace inTOVAStructureTree;

namespace {

// The structure tree panel's widgets, found anew: no panel, no adaptor.
class PanelAccess {
public:
    // The adaptor is made even when no panel was found and then wraps a null pointer; activate()
    // tests fPanel before using it.
    PanelAccess()
    {
        InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
        if (utils)
            fPanel.reset(utils->QueryPanelByWidgetID(WidgetID(kPanelWidget)));
        fAdaptor = std::make_unique<inTOVAPanelControlDataAdaptor>(fPanel.get());
    }
    bool found() const { return static_cast<bool>(fPanel); }
    // True only when the panel exists and the wrapper reports itself active afterwards. It fits
    // any wrapper with activate() and isActive(), which is how the tree, the caption and the
    // drop-down share it.
    template <class Wrapper>
    bool activate(Wrapper& wrapper) const
    {
        if (!fPanel)
            return false;
        wrapper.activate(*fAdaptor);
        return wrapper.isActive();
    }

private:
    // Declared before the adaptor, which is built from its raw pointer: members are destroyed in
    // reverse order, so the panel reference outlasts the adaptor.
    InterfacePtr<IPanelControlData> fPanel;
    std::unique_ptr<inTOVAPanelControlDataAdaptor> fAdaptor;
};

// The first selected node's path; false without one.
bool firstSelected(dtpIntPath& path)
{
    // On false the caller's path is left unchanged. That covers a missing panel, an inactive tree,
    // an empty selection and a selection with a foreign node, which getSelectedNodes answers with
    // an empty list.
    PanelAccess panel;
    inTOVAStructureTreeWidget tree{WidgetID(kTreeWidget)};
    if (!panel.activate(tree))
        return false;
    const std::vector<dtpIntPath> selected = tree.getSelectedNodes();
    if (selected.empty())
        return false;
    path = selected.front();
    return true;
}

// Shows the panel (made when needed) and reveals through the tree.
template <class Reveal>
void openAndReveal(const char* function, Reveal reveal)
{
    // The function name is passed in so that log entries identify the public operation, not this
    // shared template.
    IPMUnknown* session = GetExecutionContextSession();
    if (!session) {
        logSoftwareAssert(__FILE__, __LINE__, function, "app");
        return;
    }
    InterfacePtr<IPanelMgr> panels(session, kPanelMgrIID);
    if (!panels) {
        logSoftwareAssert(__FILE__, __LINE__, function, "panelMgr");
        return;
    }
    // Has to come before PanelAccess, which looks for the panel once, in its constructor.
    panels->ShowPanel(WidgetID(kPanelWidget));
    PanelAccess panel;
    if (!panel.found()) {
        logSoftwareAssert(__FILE__, __LINE__, function, "panelData");
        return;
    }
    inTOVAStructureTreeWidget tree{WidgetID(kTreeWidget)};
    // The result is not needed: showObject checks isActive() itself and returns on an inactive
    // tree, and showNodes goes through it.
    panel.activate(tree);
    reveal(tree);
}

}  // namespace

namespace inTOVATreeViewUtils {

void emptyTree()
{
    PanelAccess panel;
    inTOVATreeViewWidget tree{WidgetID(kTreeWidget)};
    if (panel.activate(tree))
        tree.emptyTree();
}

// getSelectedNodes has already left out paths the model no longer holds, so each one can be looked
// up directly. An empty result does not tell a missing panel from an empty selection.
std::vector<dtpTreeNodeData> getSelectedNodeData()
{
    std::vector<dtpTreeNodeData> values;
    PanelAccess panel;
    inTOVAStructureTreeWidget tree{WidgetID(kTreeWidget)};
    if (!panel.activate(tree))
        return values;
    for (const dtpIntPath& path : tree.getSelectedNodes())
        values.push_back(dtpTreeModel::instance().getNodeValue(path));
    return values;
}

// Fills the holder just as getSelectedObject does and throws the type name away.
void applySelectedNode(dtpTOVAPageItemDataHolder& holder)
{
    std::wstring userType;
    getSelectedObject(holder, userType);
}

// Works on the first selected node. Without one, both outputs keep their former contents, so a
// caller who must notice that has to preset them. Otherwise the context and workspace come from
// the current version and the object from the node; the holder's other fields are not assigned
// here.
void getSelectedObject(dtpTOVAPageItemDataHolder& holder, std::wstring& userType)
{
    dtpIntPath path;
    if (!firstSelected(path))
        return;
    const dtpVersionDetail& version = dtpUIDBFacade::instance().getCurrentVersionDetail();
    const dtpTreeNodeData value = dtpTreeModel::instance().getNodeValue(path);
    holder.fContextID = version.fContextID;
    holder.fWorkspaceID = version.fWorkspaceID;
    holder.fObject = value.fObject;
    userType = value.fTypeName;
}

void getSelectedObjectPath(std::vector<dtpTOVAObjectRef>& objects)
{
    // Cleared before the selection is examined, so no result of an earlier call survives when
    // nothing is selected.
    objects.clear();
    dtpIntPath path;
    if (firstSelected(path))
        dtpTreeModel::instance().getObjectRefPath(path, objects);
}

// Finds the object's place in the hierarchy by searching for its ID, then reveals it through the
// tree. It does not open the panel: without one it returns before any search is made.
void showHolderObject(const dtpTOVAPageItemDataHolder& holder)
{
    PanelAccess panel;
    if (!panel.found())
        return;
    dtpTypeAheadParams query;
    query.fSearchString = holder.fObject.fObjectID;
    query.fResultLimit = 1;
    // The type switches on the one matching category, so L"Publication" sets fPublishing and
    // nothing else. An unlisted type sets none, and isSearchRunnable then decides whether the
    // query may run.
    const std::wstring& type = holder.fObject.fObjectType;
    if (type == L"Product")
        query.fProduct = true;
    else if (type == L"Asset")
        query.fAsset = true;
    else if (type == L"Classification")
        query.fClassification = true;
    else if (type == L"Entity")
        query.fEntity = true;
    else if (type == L"PublicationGroup" || type == L"Publication" || type == L"PublicationSection" ||
             type == L"Planned Page")
        query.fPublishing = true;
    if (!inTOVAUITypeaheadSearchDialogObserver::isSearchRunnable(query))
        return;
    const std::vector<dtpTypeAheadMatch> matches = dtpUIDBFacade::instance().typeAheadSearch(query);
    // Anything but exactly one match ends the call quietly. The match's fPath then serves as the
    // chain for showObject, which expects it to run from the top level down to the object.
    if (matches.size() != 1)
        return;
    inTOVAStructureTreeWidget tree{WidgetID(kTreeWidget)};
    if (panel.activate(tree))
        tree.showObject(matches.front().fPath);
}

void refreshStructurePanel()
{
    PanelAccess panel;
    inTOVAStructureTreeWidget tree{WidgetID(kTreeWidget)};
    inTOVATextWidget caption{WidgetID(kCaptionWidget)};
    if (!panel.activate(tree))
        return;
    panel.activate(caption);
    // The root is changed before the selection is read, so the node shown below comes from the
    // selection as it stands afterwards.
    tree.changeRoot(true);
    std::vector<NodeID> selected;
    // The qualified call picks the base version, which delivers host nodes as showNode needs them;
    // the derived function of the same name returns model paths and hides it.
    tree.inTOVATreeViewWidget::getSelectedNodes(selected);
    if (!selected.empty())
        tree.showNode(selected.back());
    // Both are called before the caption is composed, and their return values are not used.
    indtpUIDBInterface::getContextDetail();
    indtpUIDBInterface::getWorkspaceDetail();
    const dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    caption.setText(facade.getParentName() + L" / " + facade.getVersionName(), false);
}

void buildTemplateDropDown()
{
    PanelAccess panel;
    inTOVADropDownListWidget list{WidgetID(kTemplateDropDownWidget)};
    if (!panel.activate(list))
        return;
    // Emptied before the path is checked, so without a template folder the list ends up empty
    // instead of keeping old names.
    list.clear();
    const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();
    if (appData.fTemplatePath.empty())
        return;
    MFolderTraverser traverser(FileUtils::PMStringToSysFile(WStringToPMString(appData.fTemplatePath)), 1, 0, 1, 1);
    IDFile entry;
    int32_t stored = -1;
    while (traverser.Next(&entry)) {
        // Folders are passed over even if their name ends in the extension; what remains are the
        // InDesign documents.
        if (FileUtils::IsDirectory(entry) || entry.GetExtension() != "indd")
            continue;
        const std::string utf8 = entry.GetFileName();
        // The flag keeps the host from treating a file name as a string key and translating it.
        const std::wstring name = PMStringToWString(PMString(utf8, PMString::kDontTranslateDuringCall));
        // Read before addString, the length is the index this name is about to get: with two names
        // in the list, stored becomes 2, the third position. It stays -1 if the remembered
        // template is not in the folder, and the list is then deselected.
        if (name == appData.fTemplateName)
            stored = list.getLength();
        list.addString(name);
    }
    // By position: the emptied list may still show the old name as its text.
    if (stored >= 0)
        list.select(stored, false);
    else
        list.deselect(false);
}

// Expects the chain with the top level first. The lambda may hold path by reference because
// openAndReveal calls it before returning.
void showObject(const std::vector<dtpTOVAObjectRef>& path)
{
    openAndReveal("showObject", [&path](inTOVAStructureTreeWidget& tree) { tree.showObject(path); });
}

// The same for object records, which showNodes turns into references; its log entries appear under
// "gotoObject", not under this function's name.
void revealDetails(const std::vector<dtpObjectDetail>& path)
{
    openAndReveal("gotoObject", [&path](inTOVAStructureTreeWidget& tree) { tree.showNodes(path); });
}

}  // namespace inTOVATreeViewUtils

// What the facade and the task and link models ask of the UI plug-in's
// panels, trees and dialogs. Each call below forwards, under the name the
// panels will carry, to one replaceable hook object; its defaults do nothing
// and answer empty, so the models run without any panel. The UI plug-in
// installs its panels' object, tests install a recorder.
#pragma once

#include "logic/core/dtpInstallable.h"

#include "logic/server/dtpTaskInterface.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpContextID;
class dtpLayerVersionMap;
class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;
class dtpTOVADocDataHolder;
class dtpWorkspaceID;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
class dtpTreeNodeData;

class dtpUIHooks : public dtpInstallable<dtpUIHooks> {
public:
    virtual ~dtpUIHooks();

    virtual void chooseContextVersion();
    virtual bool openDocument(const dtpObjectDetail& object);
    virtual void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path);
    virtual void gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path);
    // The structure tree's selected object and its user type; both untouched
    // when nothing is selected.
    virtual void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType);
    // The publication view's selected object; empty when none.
    virtual dtpTOVAObjectRef getSelectedPublicationObject();
    // The front document's data; false without a front document or data.
    virtual bool getFrontDocumentData(dtpTOVADocDataHolder& data);
    virtual bool setFrontDocumentData(const dtpTOVADocDataHolder& data);

    // The structure tree panel: empty its widget; refresh it (reveal the
    // last selected node, title from the facade's names).
    virtual void emptyStructureTree();
    virtual void refreshStructureTree();
    // The publication view: rebuild its tree (it asks for the root again);
    // empty its widget; the names of the documents objects are mounted on.
    virtual void createPublicationView();
    virtual void emptyPublicationTree();
    virtual void updateMountedDocuments(const std::set<std::wstring>& objectIDs);
    // The document name, or the ID itself when none is known.
    virtual std::wstring getMountedDocumentName(const std::wstring& objectID);
    // The task panel: the selected task's path (empty when none); the modal
    // detail dialog in mode 0 view, 1 accept, 2 return, 3 complete, true
    // when confirmed; the comment entered there; the title from the counts.
    virtual dtpIntPath getSelectedTaskPath();
    virtual bool showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task);
    virtual std::wstring getTaskDetailComment();
    virtual void updateTaskPanelTitle();
    // The local file of an asset as the platform adapter names and writes
    // it (getAssetDetailIncID); empty when it cannot. The UI plug-in does
    // not link the adapter, whose server calls belong to the logic plug-in.
    virtual std::wstring getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                      const dtpAssetDetail& asset, bool lowResolution);

    // The front document's layers for the layer version dialog: its layer
    // map (empty without a document); whether a layer may be re-mounted;
    // the dialog itself (modal); the check of the document's plans against
    // a publication; the re-mount of the changed layers (false when nothing
    // was applied).
    virtual dtpLayerVersionMap getLayerMap();
    virtual bool canUpdateLayer(const std::wstring& layerName);
    virtual void openLayerVersionUsageDialog();
    virtual void verifyPlansForPublication(const dtpObjectDetail& publication);
    virtual bool performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                            bool second);

    // The choose dialogs: a plan for a page of a publication (true when the
    // record's plan changed) and whether the last choice was confirmed; a
    // publication below an object (replaced when chosen); the versions to
    // place for (true when confirmed, the place data then carries them).
    virtual bool choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState);
    virtual bool getPlanChosenFlag();
    virtual void choosePublication(dtpObjectDetail* below);
    virtual bool chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected);

    // The structure tree panel's template drop-down, filled again from the
    // template folder (TP) with the template name (TN) selected.
    virtual void buildTemplateDropDown();

    // The variant dialogs: the planned page selected in the publication
    // view, an empty detail when none.
    virtual dtpObjectDetail getSelectedPlannedPage();

    // The installed hooks, or the neutral ones.
    static dtpUIHooks& current();

    // The dialogs' answers the panels and trees call: the update dialog's
    // count of checked attributes, the IT dialog's select-all and clear,
    // and the save to the server after the task detail dialog (false when
    // the save failed).
    virtual void updateSelectedCount();
    virtual void selectAllITItems();
    virtual void clearITSelection();
    virtual bool performDTPSave();

    // The structure tree panel as the menu actions see it: copies of the
    // selected nodes' values in selection order (empty without the panel or
    // a selection); a holder filled from the first selected node (the
    // current version's context and workspace, the node's object); the
    // objects from the root down to the first selected node; revealing a
    // holder's object found by a search, or a path of objects (top first).
    virtual std::vector<dtpTreeNodeData> getSelectedStructureNodeData();
    virtual void applySelectedStructureNode(dtpTOVAPageItemDataHolder& data);
    virtual void getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects);
    virtual void showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder& data);
    virtual void showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>& path);
};

using dtpScopedUIHooks = dtpScopedInstall<dtpUIHooks>;

namespace indtpUIDTPAdaptor {
void chooseContextVersion();
bool openDocument(const dtpObjectDetail& object);
// Store the ID in the application data ("DC", "V") and write it back.
void storeContextID(const std::wstring& contextID);
void storeVersionID(const std::wstring& versionID);
dtpLayerVersionMap getLayerMap();
bool canUpdateLayer(const std::wstring& layerName);
void openLayerVersionUsageDialog();
void verifyPlansForPublication(const dtpObjectDetail& publication);
bool performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number, bool second);
}  // namespace indtpUIDTPAdaptor

namespace inTOVATreeViewUtils {
void emptyStructureTree();
// Refreshes the structure tree panel; the trees ignore what it answers.
void getSelectedStructureNode();
// Opens the structure tree and reveals the object at the end of the path (top first).
void gotoObject(const std::vector<dtpObjectDetail>& path);
void getSelectedObject(dtpTOVAObjectRef& object, std::wstring& userType);
}  // namespace inTOVATreeViewUtils

namespace inTOVAPublicationViewUtils {
void gotoObject(const std::vector<dtpObjectDetail>& path);
dtpTOVAObjectRef getSelectedObjectLink();
void createView();
void emptyTree();
void updateMountedDocuments(const std::set<std::wstring>& objectIDs);
std::wstring getMountedDocumentName(const std::wstring& objectID);
}  // namespace inTOVAPublicationViewUtils

namespace inTOVATaskPanelUtils {
std::wstring getDetailComment();
dtpIntPath getSelectedTaskPath();
bool showDetailsDialog(int32_t mode, const dtpTaskInfo& task);
void updateTitle();
}  // namespace inTOVATaskPanelUtils

// The front document's data holder.
bool getFrontDocDataHolder(dtpTOVADocDataHolder& data);
bool setFrontDocDataHolder(const dtpTOVADocDataHolder& data);

namespace inTOVAUICVDialogController {
void chooseContextVersion();
bool choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState);
bool getPlanChosenFlag();
void choosePublication(dtpObjectDetail* below);
bool chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected);
}  // namespace inTOVAUICVDialogController

// What the task detail dialog works in and leaves behind: the mode its
// opener sets (0 view, 1 accept, 2 return, 3 complete), its result (false
// unless confirmed) and the comment entered when completing.
namespace inTOVATaskPanelUtils {
int32_t getDetailMode();
void setDetailMode(int32_t mode);
bool getDetailResult();
void setDetailResult(bool result);
const std::wstring& getDetailDialogComment();
void setDetailComment(const std::wstring& comment);
}  // namespace inTOVATaskPanelUtils

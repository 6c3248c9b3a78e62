// The UI plug-in's answers to the models' hooks that the host itself can
// give; the panels' own answers come with the panels, which derive from this.
#pragma once

#include "ui/models/dtpUIHooks.h"

class inTOVAUIHostHooks : public dtpUIHooks {
public:
    // The logic plug-in's data on the front document.
    bool getFrontDocumentData(dtpTOVADocDataHolder& data) override;
    bool setFrontDocumentData(const dtpTOVADocDataHolder& data) override;
    bool openDocument(const dtpObjectDetail& object) override;

    // The front document's layers, through the logic plug-in.
    dtpLayerVersionMap getLayerMap() override;
    bool canUpdateLayer(const std::wstring& layerName) override;
    void openLayerVersionUsageDialog() override;
    void verifyPlansForPublication(const dtpObjectDetail& publication) override;
    bool performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                    bool second) override;

    // The choose dialogs, opened by resource.
    void chooseContextVersion() override;
    bool choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState) override;
    bool getPlanChosenFlag() override;
    void choosePublication(dtpObjectDetail* below) override;
    bool chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected) override;

    // The invalid transformations dialog's select-all box, and the save to
    // the server of the front document as the last save dialog chose.
    void selectAllITItems() override;
    void clearITSelection() override;
    bool performDTPSave() override;

    // The publication view.
    void gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path) override;
    dtpTOVAObjectRef getSelectedPublicationObject() override;
    void createPublicationView() override;
    void emptyPublicationTree() override;
    void updateMountedDocuments(const std::set<std::wstring>& objectIDs) override;
    std::wstring getMountedDocumentName(const std::wstring& objectID) override;

    // The structure tree panel and the task panel.
    void emptyStructureTree() override;
    void refreshStructureTree() override;
    void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path) override;
    void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType) override;
    dtpIntPath getSelectedTaskPath() override;
    bool showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task) override;
    std::wstring getTaskDetailComment() override;
    void updateTaskPanelTitle() override;
    std::vector<dtpTreeNodeData> getSelectedStructureNodeData() override;
    void applySelectedStructureNode(dtpTOVAPageItemDataHolder& data) override;
    void getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects) override;
    void showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder& data) override;
    void showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>& path) override;
    void buildTemplateDropDown() override;

    // Previews: the asset's local file, through the logic plug-in.
    std::wstring getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAssetDetail& asset,
                              bool lowResolution) override;
    // The variant dialogs' plan: the publication view's selected planned page.
    dtpObjectDetail getSelectedPlannedPage() override;

    // The open update dialog recounts its checked attributes.
    void updateSelectedCount() override;
};

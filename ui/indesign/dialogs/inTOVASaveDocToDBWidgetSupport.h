// The save-to-server choices bound to a dialog's choice drop-down and
// structure tree and to the front document through the logic plug-in, and
// the save itself, which runs after the dialog closed on what it remembered.
#pragma once

#include "ui/models/dtpSaveDocToDBWidgetSupport.h"

namespace host {
class IActiveContext;
class IDocument;
}  // namespace host
class inTOVADropDownListWidget;
class inTOVAStructureTreeWidget;

class inTOVASaveDocToDBWidgetSupport : public dtpSaveDocToDBWidgetSupport {
public:
    // Resets the shared save state; the first support made while none is
    // current becomes the current one.
    inTOVASaveDocToDBWidgetSupport(inTOVADropDownListWidget& choices, inTOVAStructureTreeWidget& tree);
    ~inTOVASaveDocToDBWidgetSupport();
    inTOVASaveDocToDBWidgetSupport(const inTOVASaveDocToDBWidgetSupport&) = delete;
    inTOVASaveDocToDBWidgetSupport& operator=(const inTOVASaveDocToDBWidgetSupport&) = delete;

    // The context's document (none without a context or document).
    void setDocument(host::IActiveContext* context);
    static inTOVASaveDocToDBWidgetSupport* current();

    dtpTOVADocDataHolder getTOVADocDataHolder() override;
    PageItemData getPageItemDataHolders() override;
    PageToPlanMap getPageToPlanMap() override;
    void clearChoices() override;
    int32_t addChoiceText(int32_t kind) override;
    void selectChoiceIndex(int32_t index) override;
    void showPath(const std::vector<dtpObjectDetail>& path) override;
    bool isChoiceAvailable(int32_t kind) override;
    bool hasDocument() override { return fDocument != nullptr; }
    int32_t getSelectedChoice() override;
    LayerVersionUsage getLayerVersionUsage() override;
    void getTemplateSizes(dtpTOVADocDataHolder& data) override;
    // Reloads the shared page plan states for the tree's selected object.
    void refreshPagePlanState() override;
    dtpIntPath getSelectedPath() override;

private:
    inTOVADropDownListWidget& fChoices;
    inTOVAStructureTreeWidget& fTree;
    host::IDocument* fDocument = nullptr;
};

// Saves the document to the server as the save dialog chose; true without
// a remembered choice (nothing is done). A template's transformations the
// server does not know are offered for removal first.
bool performDTPSave(host::IDocument* document);

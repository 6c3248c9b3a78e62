/*
 * Feeds the save dialog's shared logic from the open document and, once the dialog has closed,
 * carries out the save. The support object answers the base class's questions by querying the
 * document's logic command or stored data, and passes instructions on to the drop-down list and
 * the tree. performDTPSave does not use that object: it reads the choice, the object and the page
 * plan states through static functions of the base class, so it does not depend on the dialog's
 * widgets.
 */
#include "ui/indesign/dialogs/inTOVASaveDocToDBWidgetSupport.h"

#include "host/Documents.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogController.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAStructureTreeWidget.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpUIDBFacade.h"

namespace {

// Returned by reference so that the constructor and the destructor can set the pointer; it does
// not own the support.
inTOVASaveDocToDBWidgetSupport*& currentSupport()
{
    static inTOVASaveDocToDBWidgetSupport* support = nullptr;
    return support;
}

// A kind without an entry gives null, which addChoiceText takes as nothing to add.
const char* choiceKey(int32_t kind)
{
    switch (kind) {
    case dtpSaveDocToDBWidgetSupport::kProductTemplate:
        return "0xa7b00kinTOVADoc2DBSaveProdTemplateKey";
    case dtpSaveDocToDBWidgetSupport::kPageData:
        return "0xa7b00kinTOVADoc2DBSavePageDataKey";
    case dtpSaveDocToDBWidgetSupport::kDocAndPageData:
        return "0xa7b00kinTOVADoc2DBSaveDocAndPageDataKey";
    case dtpSaveDocToDBWidgetSupport::kPageTemplate:
        return "0xa7b00kinTOVADoc2DBSavePageTemplateKey";
    case dtpSaveDocToDBWidgetSupport::kPublicationTemplate:
        return "0xa7b00kinTOVADoc2DBSavePubTemplateKey";
    case dtpSaveDocToDBWidgetSupport::kPriceTemplate:
        return "0xa7b00kinTOVADoc2DBSavePriceTemplateKey";
    default:
        return nullptr;
    }
}

bool isTemplateKind(int32_t kind)
{
    return kind == 1 || kind == 4 || kind == 6 || kind == 7;
}

host::InterfacePtr<IinTOVALogicDocCmd> documentCommand(host::IDocument* document, const char* function)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(document, IinTOVALogicDocCmd::kDefaultIID);
    if (!command)
        logSoftwareAssert(__FILE__, __LINE__, function, "docTOVACmd");
    return command;
}

}  // namespace

inTOVASaveDocToDBWidgetSupport::inTOVASaveDocToDBWidgetSupport(inTOVADropDownListWidget& choices,
                                                               inTOVAStructureTreeWidget& tree)
    : fChoices(choices), fTree(tree)
{
    reset();
    if (!currentSupport())
        currentSupport() = this;
}

inTOVASaveDocToDBWidgetSupport::~inTOVASaveDocToDBWidgetSupport()
{
    // A support made while another was current did not register itself, so its destruction must
    // leave the other one in place.
    if (currentSupport() == this)
        currentSupport() = nullptr;
}

void inTOVASaveDocToDBWidgetSupport::setDocument(host::IActiveContext* context)
{
    // A null result is allowed: the queries that test fDocument then answer with empty or default
    // data.
    fDocument = context ? inTOVAUIDialogSupport::contextDocument(context) : nullptr;
}

inTOVASaveDocToDBWidgetSupport* inTOVASaveDocToDBWidgetSupport::current()
{
    return currentSupport();
}

dtpTOVADocDataHolder inTOVASaveDocToDBWidgetSupport::getTOVADocDataHolder()
{
    // Created once and never deleted, so it stays usable until the process ends; callers get a
    // copy, as the method returns by value.
    static const dtpTOVADocDataHolder* const kDefault = new dtpTOVADocDataHolder();
    if (!fDocument)
        return *kDefault;
    host::InterfacePtr<IinTOVALogicDocPersistData> stored(fDocument, IinTOVALogicDocPersistData::kDefaultIID);
    if (!stored) {
        logSoftwareAssert(DTP_POS, "logicDocData");
        return *kDefault;
    }
    return stored->getHolder();
}

dtpSaveDocToDBWidgetSupport::PageItemData inTOVASaveDocToDBWidgetSupport::getPageItemDataHolders()
{
    if (!fDocument)
        return {};
    auto command = documentCommand(fDocument, "getPageItemDataHolders");
    return command ? command->getPageItemDataHolders() : PageItemData();
}

dtpSaveDocToDBWidgetSupport::PageToPlanMap inTOVASaveDocToDBWidgetSupport::getPageToPlanMap()
{
    if (!fDocument)
        return {};
    auto command = documentCommand(fDocument, "getPageToPlanMap");
    return command ? command->getPageToPlanMap() : PageToPlanMap();
}

void inTOVASaveDocToDBWidgetSupport::clearChoices()
{
    fChoices.clear();
}

int32_t inTOVASaveDocToDBWidgetSupport::addChoiceText(int32_t kind)
{
    // Read before the text is added, so it is the position the new entry gets: with two entries
    // present, the third gets 2. For an unknown kind nothing is added, and the number returned is
    // just the list's length.
    const int32_t index = fChoices.getLength();
    if (const char* key = choiceKey(kind))
        fChoices.addString(getTranslatedString(key));
    return index;
}

void inTOVASaveDocToDBWidgetSupport::selectChoiceIndex(int32_t index)
{
    fChoices.select(index, false);
}

// Opens the levels down to the path's last object and selects it.
void inTOVASaveDocToDBWidgetSupport::showPath(const std::vector<dtpObjectDetail>& path)
{
    fTree.showNodes(path);
}

bool inTOVASaveDocToDBWidgetSupport::isChoiceAvailable(int32_t kind)
{
    // InCopy leaves page data as the sole choice, without asking the base class.
    if (inTOVAUIUtils::isInCopyProduct())
        return kind == kPageData;
    return dtpSaveDocToDBWidgetSupport::isChoiceAvailable(kind);
}

int32_t inTOVASaveDocToDBWidgetSupport::getSelectedChoice()
{
    return getChoiceType(fChoices.getSelection());
}

dtpSaveDocToDBWidgetSupport::LayerVersionUsage inTOVASaveDocToDBWidgetSupport::getLayerVersionUsage()
{
    LayerVersionUsage usage;
    if (!fDocument)
        return usage;
    auto command = documentCommand(fDocument, "getLayerVersionUsage");
    if (!command)
        return usage;
    // Turns the command's versions per layer into a map with the version as both key and value, so
    // versions v1 and v2 give v1 to v1 and v2 to v2. A layer without versions still gets an empty
    // entry.
    for (const auto& [layer, versions] : command->getLayerVersionUsage()) {
        std::map<std::wstring, std::wstring>& used = usage[layer];
        for (const std::wstring& version : versions)
            used[version] = version;
    }
    return usage;
}

void inTOVASaveDocToDBWidgetSupport::getTemplateSizes(dtpTOVADocDataHolder& data)
{
    auto command = documentCommand(fDocument, "getTemplateSizes");
    if (command)
        command->getTemplateSizes(data);
}

void inTOVASaveDocToDBWidgetSupport::refreshPagePlanState()
{
    std::vector<dtpPagePlanState>& states = pagePlanStates();
    // Emptied before any early return, so that the states of a previous selection cannot survive
    // an invalid path or a missing command and be passed to the save.
    states.clear();
    const dtpIntPath path = getSelectedPath();
    dtpTreeModel& tree = dtpTreeModel::instance();
    if (!tree.isValid(path))
        return;
    const dtpTOVAObjectRef object = tree.getNodeValue(path).fObject;
    // The comma expression logs the missing document and then yields an empty pointer, so both
    // branches have the same type and the check below covers both cases.
    auto command = fDocument ? documentCommand(fDocument, "refreshPagePlanState")
                             : (logSoftwareAssert(DTP_POS, "docTOVACmd"), host::InterfacePtr<IinTOVALogicDocCmd>());
    if (command)
        states = command->refreshPagePlanState(object);
}

dtpIntPath inTOVASaveDocToDBWidgetSupport::getSelectedPath()
{
    std::vector<host::NodeID> nodes;
    // The qualified name calls the base tree's version directly, bypassing any override in the
    // structure tree.
    fTree.inTOVATreeViewWidget::getSelectedNodes(nodes);
    if (nodes.size() != 1)
        return dtpIntPath();
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(nodes.front());
    return own ? own->getPath() : dtpIntPath();
}

bool performDTPSave(host::IDocument* document)
{
    if (!document)
        return false;
    if (!dtpSaveDocToDBWidgetSupport::isChoiceMade())
        return true;
    auto command = documentCommand(document, "performDTPSave");
    if (!command)
        return false;
    const dtpTOVADocDataHolder& data = dtpSaveDocToDBWidgetSupport::documentDataCopy();
    command->setTOVADocData(data, false);
    if (isTemplateKind(data.fTemplateType)) {
        std::set<std::pair<std::wstring, std::wstring>> invalid;
        command->getInvalidTransformations(invalid);
        if (!invalid.empty()) {
            // Taken before the dialog opens, to tell changes made while it is up from earlier
            // ones. A document that was unmodified and that the dialog changed is saved at once;
            // one that already had unsaved changes is not saved at this point.
            const bool modifiedBefore = document->IsModified();
            // The dialog gets its items through a static setter, so they must be in place before
            // it is shown.
            inTOVAUIITDialogController::setItems(invalid);
            inTOVAUIUtils::showDialog(inTOVAUIITDialogController::kDialogRsrc, true);
            if (!modifiedBefore && document->IsModified())
                inTOVAUIUtils::saveDocument(document);
        }
    }
    // The context, not the version: the save handler writes the document
    // and its stored context under this ID.
    return command->saveDocumentToDB(dtpSaveDocToDBWidgetSupport::getRememberedKind(),
                                     dtpSaveDocToDBWidgetSupport::getRememberedObject(),
                                     dtpUIDBFacade::instance().getCurrentVersionDetail().fContextID,
                                     dtpSaveDocToDBWidgetSupport::getRememberedValue() != 0,
                                     dtpSaveDocToDBWidgetSupport::pagePlanStates());
}

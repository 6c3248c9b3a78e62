// What the menu actions do, one function per kind of action; the action
// table in inTOVAUIActionComponent.cpp joins them to the action numbers.
#pragma once

#include <cstdint>

class IinTOVALogicCmd;
class IinTOVALogicDocCmd;
class inTOVAUIActionComponent;
namespace host {
class IActiveContext;
class IPMUnknown;
}  // namespace host

namespace inTOVAUIActions {

struct Call {
    host::IActiveContext* context = nullptr;
    uint32_t action = 0;  // below the prefix
    host::IPMUnknown* widget = nullptr;
    inTOVAUIActionComponent* component = nullptr;
};

void about(const Call& call);
// Dialogs 2100 (connect), 2320 (preferences) and 4200, modal.
void modalDialog(const Call& call);
void chooseContextVersion(const Call& call);
void updateDocument(const Call& call);
void layerVersions(const Call& call);
void togglePersitantState(const Call& call);
void doSelectionAction(const Call& call);
void dbUpdateDialog(const Call& call);
void changePlacedItemAction(const Call& call);
void doSaveToDoc(const Call& call);
void doConvertToTOVALinks(const Call& call);
void markMode(const Call& call);
void tidyMountTags(const Call& call);
void openServerDocument(const Call& call);
void reloadConnection(const Call& call);
void buildTemplateDropDown(const Call& call);
void placeBelow(const Call& call);
void dumpDocument(const Call& call);
void linkDialog(const Call& call);
void relinkAssets(const Call& call);
void mountedItems(const Call& call);
void saveTemplateAsDocument(const Call& call);
void typeAheadSearch(const Call& call);

// The structure tree's rows, whose context menu searches below their node.
inline constexpr uint32_t kTreeRowWidget = 0xa7b04;
// The widget ID of the invoking widget's control view; 0 without one.
uint32_t widgetIDOf(host::IPMUnknown* widget);
// The logic plug-in's interfaces of the context's document and on the
// utils object, with a reference the caller adopts; null when missing.
IinTOVALogicDocCmd* queryDocumentCommand(host::IActiveContext* context);
IinTOVALogicCmd* queryLogicCommand();

}  // namespace inTOVAUIActions

// How the UI plug-in opens its dialogs, reaches the logic plug-in's document
// interface, reads and writes the document data, moves the layout view to a
// page, shows or hides the XML structure view and saves documents. Each call
// works on the host's current state and keeps nothing.
#pragma once

#include <cstdint>

class IinTOVALogicDocCmd;
class dtpTOVADocDataHolder;
namespace host {
class IActiveContext;
class IDFile;
class IDocument;
class PMString;
}  // namespace host

namespace inTOVAUIUtils {

// The plug-in's dialog of that resource; a modal one returns once closed.
// The title and the flag byte are set before it opens; a dialog whose flag
// cannot be stored is not opened.
void showDialogImpl(int32_t rsrcID, bool modal, const host::PMString* title, const uint8_t* flag);
void showDialog(int32_t rsrcID, bool modal);
void showDialogWithData(int32_t rsrcID, bool modal, const host::PMString& title);
void showDialogWithDataAndFlag(int32_t rsrcID, bool modal, const host::PMString& title, uint8_t flag);
void showDBUpdateDialog(bool writeBack);
void showMountedItemsDialog(bool remount);

// The logic plug-in's document interface of the context's document, or of
// the front document; a reference the caller releases, or null.
IinTOVALogicDocCmd* queryDocCommand(host::IActiveContext* context);
IinTOVALogicDocCmd* queryDocCommand();

// The active document's data, or an empty holder kept for the process.
const dtpTOVADocDataHolder& getTOVADocDataHolder();
// Stores the data on the active document as one undoable command.
void setTOVADocData(const dtpTOVADocDataHolder& data);

// Shows the first page whose name reads as that number.
void scrollToPage(host::IActiveContext* context, int32_t pageNumber);
void toggleStructureView();
bool structureViewShown();
bool isInCopyProduct();
// Turns a template into an ordinary document saved under a chosen name.
void saveTemplateAsDocument(host::IActiveContext* context);
// Whether the document may go to the server as it is saved on disk
// (saving it first when the application data asks for that).
bool checkForUnSavedDocument(host::IDocument* document);
bool saveDocument(host::IDocument* document);

}  // namespace inTOVAUIUtils

host::IDFile pathToIDFile(const host::PMString& path);
int32_t getDefaultDrawStringFlags();

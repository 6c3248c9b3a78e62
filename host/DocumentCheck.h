// The check of an opened document's references (a private header of the
// host): a file can name any UID anywhere, and the model's code takes what
// its lists name for what they hold.
#pragma once

#include <string>

namespace host {

class IDataBase;

// Whether every UID that an object's lists name exists with the class the
// list holds, and the hierarchy is a tree whose children name their parent;
// false with the first fault found.
bool CheckDocumentReferences(IDataBase* db, std::string& error);

}  // namespace host

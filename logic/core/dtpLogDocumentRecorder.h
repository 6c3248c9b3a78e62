// How the log records a document: it asks the document model, which installs
// the saving, so that the log needs nothing of the model but this.
#pragma once

#include <string>

class dtpDocumentHelper;

// Saves the helper's document under the path; false when it cannot.
using dtpLogDocumentSaver = bool (*)(dtpDocumentHelper& helper, const std::wstring& path);

// Installs the saver (null: none) and answers the one before.
dtpLogDocumentSaver installLogDocumentSaver(dtpLogDocumentSaver saver);

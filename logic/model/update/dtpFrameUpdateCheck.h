// The "checkDBUpdate" action: a document's placed values that no longer
// match the server, frame by frame and object by object, as XML.
#pragma once

#include <string>

class dtpDocument;

class dtpFrameUpdateCheck {
public:
    static const wchar_t* getName() { return L"checkDBUpdate"; }
    static dtpFrameUpdateCheck& instance();
    std::wstring perform(dtpDocument* document, const std::wstring& command);
};

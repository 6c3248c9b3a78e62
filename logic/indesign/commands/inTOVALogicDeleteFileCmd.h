// The command that deletes the local copy of a server document once the
// host has closed it: scheduled by the document helper, it runs from the
// host's command queue. Its string data holds the file's path.
#pragma once

#include "host/Commands.h"

#include <string>

class inTOVALogicDeleteFileCmd : public host::Command {
public:
    static const host::ImplementationID kImplementationID;
    // Defined with the command, so that its users link its registration.
    static const host::ClassID kClassID;

    explicit inTOVALogicDeleteFileCmd(host::Boss* boss);
    void Do() override;
    bool LowMemIsOK() const override { return false; }

    // Only a regular file (not a link) inside the working folder or the
    // local document folder may go: the path arrives from documents and
    // scripts, so it must not reach the user's other files.
    static bool mayDelete(const std::wstring& path);
};

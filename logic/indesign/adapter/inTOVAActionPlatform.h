// The host's side of what the XML actions need of it.
#pragma once

#include "logic/actions/dtpActionPlatform.h"

class inTOVAActionPlatform : public dtpActionPlatform {
public:
    void deleteFilesInDirectory(const std::wstring& folder) override;

    // Installs the process's one instance.
    static void install();
};

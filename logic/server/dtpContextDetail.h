// One data context of the server, as the context list gives it.
#pragma once

#include <string>

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

class dtpContextDetail : public dtpServiceResult {
public:
    dtpContextDetail() = default;
    dtpContextDetail(const std::wstring& status, const dtpContextID& id, const std::wstring& name)
        : dtpServiceResult(status), fContextID(id), fName(name) {}

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    dtpContextID fContextID;
    std::wstring fName;
};

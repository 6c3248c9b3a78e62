// One workspace of the server, as the workspace list gives it.
#pragma once

#include <string>

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

// Plain value record; the constructor stores its arguments without checking them, so the status in
// the base class has to be tested separately.
class dtpWorkspaceDetail : public dtpServiceResult {
public:
    dtpWorkspaceDetail() = default;
    dtpWorkspaceDetail(const std::wstring& status, const dtpWorkspaceID& id, const std::wstring& name,
                       bool terminated)
        : dtpServiceResult(status), fWorkspaceID(id), fName(name), fTerminated(terminated) {}

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    dtpWorkspaceID fWorkspaceID;
    std::wstring fName;
    // The workspace list includes terminated workspaces, so code that wants active ones must
    // filter on this.
    bool fTerminated = false;
};

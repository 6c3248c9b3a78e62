// The server's table types and table type groups under a parent; no cache.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/data/dtpAttribID.h"

#include <string>
#include <vector>

class dtpTableTypeDetail : public dtpServiceResult {
public:
    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    dtpAttribID fID;
    std::wstring fName;
    bool fIsGroup = false;
};

class dtpTableTypeInterface {
public:
    static dtpTableTypeInterface& instance();

    // Every entry carries the reply's status, which is not judged here.
    std::vector<dtpTableTypeDetail> getTableTypeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::wstring& parentID);
};

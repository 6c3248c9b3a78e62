// The server's workspaces, listed for a connection record.
#pragma once

#include <vector>

#include "logic/server/dtpWorkspaceDetail.h"

struct dtpDBConnection;

class dtpWorkspaceInterface {
public:
    // Empty on failure (after one error alert); terminated workspaces included.
    static std::vector<dtpWorkspaceDetail> getWorkspaceList(const dtpDBConnection& connection);
};

// The server's data contexts, listed for a connection record.
#pragma once

#include <vector>

#include "logic/server/dtpContextDetail.h"

struct dtpDBConnection;

class dtpContextInterface {
public:
    // Empty on failure (after one error alert).
    static std::vector<dtpContextDetail> getContextList(const dtpDBConnection& connection);
};

#pragma once

#include "logic/core/dtpServiceResult.h"
#include "logic/data/dtpTable.h"

#include <string>
#include <vector>

// The exchange with the server's table pagination plug-in: the geometry the
// current table part got, and what to place next.
namespace dtpTableMount {

enum PaginationReply : int32_t {
    Restart = 0,
    TryThis = 1,
    TryInNewColumn = 2,
    ContinueWithThis = 3,
    ContinueInNewColumn = 4,
    Done = 5,
    Error = 6
};

// Lengths in millimetres.
class Request {
public:
    std::vector<double> fColWidths;
    std::vector<double> fRowHeights;
    double fFrameWidth = 0.0;
    double fFrameHeight = 0.0;
    double fPageColumnHeight = 0.0;
    std::wstring fState;
    bool fMountedOnLeftPage = false;
    bool fNextMountIsLeftPage = false;
};

class Response : public dtpServiceResult {
public:
    Response() = default;

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    std::wstring fState;
    dtpTable fTable;
    int32_t fPaginationReply = Done;
};

}  // namespace dtpTableMount

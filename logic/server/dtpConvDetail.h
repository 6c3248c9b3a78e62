// One entry of the server's text conversion table.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/dtpServiceResult.h"

class dtpConvDetail : public dtpServiceResult {
public:
    dtpConvDetail() = default;

    int print(std::FILE* stream) const override;

    int32_t pubID = 0;
    int64_t convNo = 0;
    std::wstring name;
    std::wstring convStart;
    std::wstring convStop;
    bool wrapInTags = true;
};

// The child objects an object detail lists: those filed under the pseudo
// children source without node filter.
#pragma once

#include "logic/data/dtpObjectDetail.h"

#include <vector>

inline const std::vector<dtpObjectDetail>& getChildObjects(const dtpObjectDetail& detail)
{
    static const std::vector<dtpObjectDetail> none;
    auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenSource, L""));
    return found == detail.fRefObjects.end() ? none : found->second;
}

inline std::vector<dtpObjectDetail>* findChildObjects(dtpObjectDetail& detail)
{
    auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenSource, L""));
    return found == detail.fRefObjects.end() ? nullptr : &found->second;
}

// A named host command sequence as the host-independent code sees it: one
// undo step for one user action; an abortable one that is not ended undoes
// everything done inside it when it is deleted.
#pragma once

#include "logic/core/dtpBaseClass.h"

#include <cstdint>

class dtpTOVACommandSequence : public dtpBaseClass {
public:
    // Commits the sequence now.
    virtual void end() = 0;
    // A roll-back point; its index, -1 when none can be set.
    virtual std::int32_t setMark() = 0;
    // Undoes what was done since the mark; an unknown index does nothing.
    virtual void rollBackToMark(std::uint32_t mark) = 0;
};

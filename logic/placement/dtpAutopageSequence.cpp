/*
 * Wraps an optional command sequence for marks and roll-backs, and swaps the pointer to the
 * current record; nested scopes must end in reverse order.
 */
#include "logic/placement/dtpAutopageSequence.h"

#include "logic/model/dtpTOVACommandSequence.h"

namespace {
dtpAutopageSequence* gCurrentSequence = nullptr;
}

dtpAutopageSequence::dtpAutopageSequence(std::unique_ptr<dtpTOVACommandSequence> sequence)
    : fCommandSequence(std::move(sequence)) {}

dtpAutopageSequence::~dtpAutopageSequence() {
    // A record that dies while current must not leave a dangling pointer.
    if (gCurrentSequence == this) gCurrentSequence = nullptr;
}

std::int64_t dtpAutopageSequence::setMark() {
    return fCommandSequence ? fCommandSequence->setMark() : -1;
}

void dtpAutopageSequence::rollBackToMark(std::int64_t mark) {
    // The -1 that setMark() gives without a sequence is refused here, before the mark is narrowed
    // to 32 bits.
    if (fCommandSequence && mark >= 0 && mark <= UINT32_MAX) fCommandSequence->rollBackToMark(static_cast<std::uint32_t>(mark));
}

dtpAutopageSequence* dtpAutopageSequence::getCurrent() { return gCurrentSequence; }

dtpAutopageSequence* dtpAutopageSequence::setCurrent(dtpAutopageSequence* sequence) {
    dtpAutopageSequence* previous = gCurrentSequence;
    gCurrentSequence = sequence;
    return previous;
}

dtpAutopageSequence::Scope::Scope(dtpAutopageSequence& sequence) : fPrevious(setCurrent(&sequence)) {}

dtpAutopageSequence::Scope::~Scope() { setCurrent(fPrevious); }

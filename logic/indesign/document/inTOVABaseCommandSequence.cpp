/*
 * Opens a named host command sequence in the constructor and closes it at destruction at the
 * latest. A plain sequence is ended there; an abortable one is aborted there unless end() closed
 * it first, which is how half-done work gets undone. fSequence and fAbortSequence are never both
 * set, and each close swaps its pointer to null, so a sequence is closed once however often
 * finish() runs.
 */
#include "logic/indesign/document/inTOVABaseCommandSequence.h"

#include "logic/core/dtpLog.h"
#include "logic/server/dtpPerformance.h"

namespace {
const char* const kSource = "indesign/common/inTOVABaseCommandSequence";
}

inTOVABaseCommandSequence::inTOVABaseCommandSequence(const host::PMString& name, bool abortable) {
    if (abortable) {
        fAbortSequence = host::CmdUtils::BeginAbortableCmdSeq();
        if (fAbortSequence)
            fAbortSequence->SetName(name);
        else
            logSoftwareAssert(kSource, 27, "inTOVABaseCommandSequence", "fAbortSequence");
    } else {
        fSequence = host::CmdUtils::BeginCommandSequence();
        if (fSequence)
            fSequence->SetName(name);
        else
            logSoftwareAssert(kSource, 33, "inTOVABaseCommandSequence", "fSequence");
    }
}

inTOVABaseCommandSequence::~inTOVABaseCommandSequence() { finish(); }

void inTOVABaseCommandSequence::finish() {
    if (fAbortSequence)
        host::CmdUtils::AbortCommandSequence(std::exchange(fAbortSequence, nullptr));
    else if (fSequence)
        host::CmdUtils::EndCommandSequence(std::exchange(fSequence, nullptr));
    fMarks.clear();
}

void inTOVABaseCommandSequence::end() {
    // A plain sequence is left running here; finish() ends it.
    if (fAbortSequence)
        host::CmdUtils::EndCommandSequence(std::exchange(fAbortSequence, nullptr));
}

std::int32_t inTOVABaseCommandSequence::setMark() {
    if (fAbortSequence)
        fMarks.push_back(host::CmdUtils::SetSequenceMark(fAbortSequence));
    // Index of the newest mark: 0 after the first call, 1 after the second. A plain sequence gives
    // -1, which rollBackToMark receives as a huge unsigned number and ignores.
    return static_cast<std::int32_t>(fMarks.size()) - 1;
}

void inTOVABaseCommandSequence::rollBackToMark(std::uint32_t mark) {
    // The list is kept whole: the same mark may serve again.
    if (mark < fMarks.size() && fAbortSequence)
        host::CmdUtils::RollBackCommandSequence(fAbortSequence, fMarks[mark]);
}

inTOVACommandSequence::inTOVACommandSequence(const host::PMString& name, bool abortable)
    : inTOVABaseCommandSequence(name, abortable) {
    host::PMString translated(name);
    translated.Translate();
    fPerformanceItem = std::make_unique<dtpPerformance::Item>(dtpPerformance::kFunctionState,
                                                              translated.GetPlatformString().c_str());
}

inTOVACommandSequence::~inTOVACommandSequence() {
    // The timing closes before the host sequence ends or aborts.
    fPerformanceItem.reset();
    // The base destructor calls finish() again and then finds both pointers null.
    finish();
}

// The host's named command sequences behind the model's dtpTOVACommandSequence:
// plain (always kept, one undo step when deleted) or abortable (undone when
// deleted without end, with roll-back marks). inTOVACommandSequence also
// times the whole sequence as a performance record.
#pragma once

#include "host/Commands.h"
#include "logic/model/dtpTOVACommandSequence.h"

#include <memory>
#include <vector>

namespace dtpPerformance {
class Item;
}

class inTOVABaseCommandSequence : public dtpTOVACommandSequence {
public:
    inTOVABaseCommandSequence(const host::PMString& name, bool abortable);
    ~inTOVABaseCommandSequence() override;
    inTOVABaseCommandSequence(const inTOVABaseCommandSequence&) = delete;
    inTOVABaseCommandSequence& operator=(const inTOVABaseCommandSequence&) = delete;

    void end() override;
    std::int32_t setMark() override;
    void rollBackToMark(std::uint32_t mark) override;

    // Test view: the marks kept so far.
    std::size_t markCount() const { return fMarks.size(); }

protected:
    // Ends or aborts the host sequence; the derived destructor calls it after
    // closing what it timed, so the host sequence always closes last.
    void finish();

private:
    host::ICommandSequence* fSequence = nullptr;
    host::IAbortableCmdSeq* fAbortSequence = nullptr;
    std::vector<host::SequenceMark> fMarks;
};

class inTOVACommandSequence : public inTOVABaseCommandSequence {
public:
    inTOVACommandSequence(const host::PMString& name, bool abortable);
    ~inTOVACommandSequence() override;

private:
    std::unique_ptr<dtpPerformance::Item> fPerformanceItem;
};

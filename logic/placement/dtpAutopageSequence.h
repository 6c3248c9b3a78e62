// The record of one item mount during automatic pagination: its undoable
// command sequence, and what the modular placement keeps there so that an
// object whose last part came out too small can be placed again. One
// process-wide pointer names the record while the mount runs; it is null at
// all other times.
#pragma once

#include "logic/model/dtpTemplateItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class dtpTOVACommandSequence;
namespace dtpMount {
class Info;
}

// Where one pass of a modular placement started and what its items were.
struct splitRecord {
    std::int64_t fPageIndex = 0;
    std::int64_t fColumnIndex = 0;
    std::int64_t fUndoMark = -1;
    // Largest bottom - smallest top over the pass's items and their children.
    double fHeight = 0.0;
    std::vector<dtpTemplateItemState> fSavedStates;
    // Set when the pass that followed finished no item and split none.
    bool nothingMounted = false;
};

class dtpAutopageSequence {
public:
    // Takes the sequence (may be none).
    explicit dtpAutopageSequence(std::unique_ptr<dtpTOVACommandSequence> sequence);
    ~dtpAutopageSequence();
    dtpAutopageSequence(const dtpAutopageSequence&) = delete;
    dtpAutopageSequence& operator=(const dtpAutopageSequence&) = delete;

    dtpTOVACommandSequence* getCommandSequence() const { return fCommandSequence.get(); }
    // A roll-back mark of the sequence; -1 without one.
    std::int64_t setMark();
    void rollBackToMark(std::int64_t mark);

    // The current record, or null.
    static dtpAutopageSequence* getCurrent();
    // Answers the record current before.
    static dtpAutopageSequence* setCurrent(dtpAutopageSequence* sequence);

    // Makes a record current for its lifetime and restores the one before.
    class Scope {
    public:
        explicit Scope(dtpAutopageSequence& sequence);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        dtpAutopageSequence* fPrevious;
    };

    std::vector<splitRecord> fSplitRecords;
    // Not owned; none until the mount places its first information.
    const dtpMount::Info* fCurrentMountInfo = nullptr;
    bool fResplitting = false;

private:
    std::unique_ptr<dtpTOVACommandSequence> fCommandSequence;
};

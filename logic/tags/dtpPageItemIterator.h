// Iterators over the page items of a document, a group or a text frame, and
// the ten flags that choose what they yield.
#pragma once

#include "logic/core/dtpBaseClass.h"

#include <cstdint>
#include <memory>

class dtpPageItem;

// A new record asks for the first seven flags.
struct dtpPageItemIteratorOptions {
    dtpPageItemIteratorOptions() = default;
    dtpPageItemIteratorOptions(bool textFrames, bool graphicFrames, bool groups, bool tables, bool descend,
                               bool hostFilter, bool anchoredTablesOnly, bool masterSpreads, bool allInline,
                               bool keepGroups)
        : fTextFrames(textFrames), fGraphicFrames(graphicFrames), fGroups(groups), fTables(tables),
          fDescend(descend), fHostFilter(hostFilter), fAnchoredTablesOnly(anchoredTablesOnly),
          fMasterSpreads(masterSpreads), fAllInline(allInline), fKeepGroups(keepGroups) {}
    bool operator==(const dtpPageItemIteratorOptions&) const = default;

    bool fTextFrames = true;  // with fGraphicFrames: a text's inline items too
    bool fGraphicFrames = true;
    bool fGroups = true;              // containers: groups, buttons and multi-state objects
    bool fTables = true;              // table items, with the tables and inline items of text frames
    bool fDescend = true;             // into containers, handing out their members
    bool fHostFilter = true;          // items directly on a page must pass the host's layer test
    bool fAnchoredTablesOnly = true;  // one entry per table, not one per table frame
    bool fMasterSpreads = false;
    bool fAllInline = false;   // inline items inside tag elements and in cell text too
    bool fKeepGroups = false;  // a multi-state object's members are its children, as a group's
};

// Text frames, graphic frames and groups.
inline dtpPageItemIteratorOptions getDefaultIteratorOptions() {
    return dtpPageItemIteratorOptions(true, true, true, false, false, false, false, false, false, false);
}

// Walks page items; each one is handed out as a new object owned by the
// caller. The options record it was made with must outlive it.
class dtpPageItemIterator : public dtpBaseClass {
public:
    using Options = dtpPageItemIteratorOptions;

    // Moves to the next item (the first on the first call); false at the end.
    virtual bool next() = 0;
    // The current item, or none.
    virtual std::unique_ptr<dtpPageItem> getPageItem() = 0;
    // The current spread: past the last spread while master spreads are walked.
    virtual std::int32_t getSpreadIndex() const { return 0; }
    virtual std::int32_t getPageIndex() const = 0;
    virtual std::int32_t getTextIndex() const = 0;
};

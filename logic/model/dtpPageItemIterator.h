// Iterators over the page items of a document, a group or a text frame, and
// the ten flags that choose what they yield.
#pragma once

#include "logic/core/dtpBaseClass.h"

#include <cstdint>
#include <memory>

class dtpPageItem;

struct dtpPageItemIteratorOptions {
    dtpPageItemIteratorOptions() = default;
    dtpPageItemIteratorOptions(bool textFrames, bool graphicFrames, bool groups, bool tables, bool descend,
                               bool hostFilter, bool anchoredTablesOnly, bool masterSpreads, bool allInline,
                               bool keepGroups)
        : fTextFrames(textFrames), fGraphicFrames(graphicFrames), fGroups(groups), fTables(tables),
          fDescend(descend), fHostFilter(hostFilter), fAnchoredTablesOnly(anchoredTablesOnly),
          fMasterSpreads(masterSpreads), fAllInline(allInline), fKeepGroups(keepGroups) {}
    bool operator==(const dtpPageItemIteratorOptions&) const = default;

    bool fTextFrames = false;
    bool fGraphicFrames = false;
    bool fGroups = false;              // groups, buttons and multi-state objects
    bool fTables = false;              // table items, with the tables and inline items of text frames
    bool fDescend = false;             // into groups
    bool fHostFilter = false;          // top-level items must pass the host's test
    bool fAnchoredTablesOnly = false;  // a text frame's tables only when anchored in its own text
    bool fMasterSpreads = false;
    bool fAllInline = false;  // the inline items of the whole story, not only the frame's range
    bool fKeepGroups = false;
};

// Text frames, graphic frames and groups.
dtpPageItemIteratorOptions getDefaultIteratorOptions();

// Walks page items; each one is handed out as a new object owned by the
// caller. The options record it was made with must outlive it.
class dtpPageItemIterator : public dtpBaseClass {
public:
    using Options = dtpPageItemIteratorOptions;

    // Moves to the next item (the first on the first call); false at the end.
    virtual bool next() = 0;
    // The current item, or none.
    virtual std::unique_ptr<dtpPageItem> getPageItem() = 0;
    virtual std::int32_t getPageIndex() const = 0;
    virtual std::int32_t getTextIndex() const = 0;
};

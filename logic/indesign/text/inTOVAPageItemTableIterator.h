// The tables and inline items of one text: collected when started on a
// text helper, over the helper's range only, then handed out one by one.
// Tables come first (one entry per table frame, or per table), then the
// inline items' frames; entries whose item was deleted since are skipped.
#pragma once

#include "host/Object.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class dtpPageItemTextHelper;
namespace host {
class ITextModel;
}

class inTOVAPageItemTableIterator : public dtpPageItemIterator {
public:
    struct Entry {
        host::UIDRef fItem;
        std::int32_t fTextIndex = 0;  // of the character that anchors it
    };

    // The options are read at each start and must outlive the iterator.
    explicit inTOVAPageItemTableIterator(const Options& options);
    ~inTOVAPageItemTableIterator() override;

    // Restarts on the text of a text frame; the null reference leaves it empty.
    void setTextFrame(const host::UIDRef& frame);
    void setTextHelper(dtpPageItemTextHelper* helper);

    bool next() override;
    std::int32_t getSpreadIndex() const override { return 0; }
    std::int32_t getPageIndex() const override { return 0; }
    std::int32_t getTextIndex() const override;
    std::unique_ptr<dtpPageItem> getPageItem() override;

    // The current entry's item; the null reference when there is none.
    host::UIDRef getCurrentItem() const;
    // Whether every entry has been handed out.
    bool isExhausted() const { return fIndex >= fEntries.size(); }

private:
    // The helper's text as the half-open range [fStart, fEnd), asked on first use.
    struct TextSpan {
        std::int32_t fStart = 0;
        std::int32_t fEnd = 0;
    };
    using RangeOf = std::function<const TextSpan&()>;
    // The tables whose cells' items are left to table entries: those this
    // listing handed a part (or the table) of, and, listing a table once,
    // any other, kept if the text shows part of it.
    using ListedTables = std::vector<std::pair<host::UID, bool>>;  // table, handed out here
    // The story's model is the helper's, null when it has none.
    void addTablesToUIDList(dtpPageItemTextHelper& helper, host::ITextModel* model, const RangeOf& rangeOf,
                            ListedTables& listed);
    void addInlineItemsToUIDList(dtpPageItemTextHelper& helper, host::ITextModel* model, const RangeOf& rangeOf,
                                 const ListedTables& listed);

    const Options* fOptions;
    std::vector<Entry> fEntries;
    bool fFresh = false;
    std::uint64_t fIndex = 0;
};

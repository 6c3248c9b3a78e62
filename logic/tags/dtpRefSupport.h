// What the tag classes share: story access through the text item, scoped
// iterator pauses and the walk over the tags of a range.
#pragma once

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/tags/dtpTagTextItem.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class dtpUpdateOptions;

namespace dtpRefSupport {

inline dtpPageItemTextHelper* textHelper(dtpTagTextItem* item)
{
    return item ? item->getPageItemTextHelper() : nullptr;
}

inline std::int32_t narrow(std::int64_t index) { return static_cast<std::int32_t>(index); }

// The story's end index, which grows by exactly what an edit inserts.
std::int64_t storyEnd(dtpPageItemTextHelper& helper);
// "PL" of the item's placed position.
std::wstring plannedPage(dtpTagTextItem* item);

// A tag iterator over the item's story, restarted at start and limited at end.
std::unique_ptr<dtpTOVATextIterator> rangeIterator(dtpTagTextItem& item, std::int64_t start, std::int64_t end);

// For each tag the iterator finds: the factory's object (or null, with the
// factory's value flag for a tag it left alone).
void forEachTag(dtpTOVATextIterator& iterator, dtpTagTextItem* item, dtpRef* parent,
                const std::function<void(std::unique_ptr<dtpRef>&, bool excludedHasValue)>& visit);

// Suspends the iterator for an edit and resumes it after the remembered position.
class Pause {
public:
    explicit Pause(dtpTOVATextIterator& iterator) : fIterator(iterator) { fIterator.suspend(); }
    ~Pause() { fIterator.resume(-1); }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

private:
    dtpTOVATextIterator& fIterator;
};

// The item takes whole the text a tag works on while one lives.
class WholeText {
public:
    explicit WholeText(dtpTagTextItem& item) : fItem(item) { fItem.beginWholeText(); }
    ~WholeText() { fItem.endWholeText(); }
    WholeText(const WholeText&) = delete;
    WholeText& operator=(const WholeText&) = delete;

private:
    dtpTagTextItem& fItem;
};

// The working item of a merge: clones of the item's helpers and its settings.
std::unique_ptr<dtpTagTextItem> workingCopy(dtpTagTextItem& item);

// A copy of a repeated area (TOVAOBJ, TOVAAGOBJ): a literal one is turned
// into a mark first (with the alert); then its mark takes the tag's keys and
// its content is processed.
bool processCopy(dtpRef& copy, dtpTOVATextIterator* iterator, dtpTagTextItem* item, const std::wstring& endTag,
                 const char* literalAlert);

// Writes one marked copy of the template [contentStart, contentEnd) per
// entry, in entry order with the separator between, after what was inserted
// since the story ended at storyEndBefore (at least the paragraph return
// after the tag's end); then marks all copies as the area, processes them
// and deletes the literal tag with its template.
struct AreaTemplate {
    std::int64_t fTagStart = 0;
    std::int64_t fContentStart = 0;
    std::int64_t fContentEnd = 0;
    std::int64_t fTagEnd = 0;
    std::int64_t fStoryEndBefore = 0;
};
bool expandArea(dtpRef& area, dtpTOVATextIterator& iterator, dtpTagTextItem& item, const AreaTemplate& at,
                const std::wstring& separator, std::size_t count,
                const std::function<std::unique_ptr<dtpRef>(std::size_t)>& makeCopy,
                const std::function<void(std::size_t, std::int64_t, std::int64_t, dtpRef&)>& decorate);

// Re-targets the copies in [start, end): each tag found is set by the
// setter and processed without counting updates.
void retargetRange(dtpRef& area, dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end,
                   dtpTagTextItem& item, const std::function<void(dtpRef&)>& set);

// How the copies of a repeated area follow its current entries.
struct MergeRules {
    bool fDistinct = true;          // an entry listed twice gets one copy
    bool fLastReusedFirst = false;  // the last reused copy takes the first new entry
    int fCounterType = 0;
    // Set on the working item before copies are re-targeted (null: keep).
    const dtpUpdateOptions* fRetargetOptions = nullptr;
};

// Walks the copies of the area's content on the working item: a copy whose
// key is still an entry is processed in place (unless the item forces all
// values); the others are re-targeted to new entries or deleted, and the
// entries left over are appended as copies of the first copy, each after the
// separator. Each change counts in the rules' counter.
void mergeCopies(dtpRef& area, dtpTagTextItem& item, dtpTagTextItem& work, std::int64_t contentStart,
                 std::int64_t contentEnd, const std::vector<std::wstring>& entries,
                 const std::function<std::wstring(dtpRef&)>& keyOf,
                 const std::function<void(dtpTOVATextIterator&, std::int64_t, std::int64_t, std::size_t)>& retarget,
                 const std::wstring& separator, const MergeRules& rules);

}  // namespace dtpRefSupport

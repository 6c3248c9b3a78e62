/*
 * Edits stories so that the marked copies of a repeated area match a list of entries. A literal
 * tag goes through expandArea, which writes the copies behind the tag, processes them and then
 * deletes the tag; an area already marked goes through mergeCopies, which keeps, re-targets,
 * deletes and appends copies. Both find their tags by way of the factory and measure the growth of
 * the story's end to correct the offsets they hold. Edits therefore run from back to front
 * wherever earlier offsets are still needed.
 */
#include "logic/tags/dtpRefSupport.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpRefFactory.h"
#include "logic/tags/dtpTagTableItem.h"

#include <optional>
#include <set>

namespace dtpRefSupport {

namespace {

// A story range one copy of a repeated area takes.
struct CopyRange {
    // Offsets as they stood when the walk passed the copy, end exclusive; an edit in front of a
    // range makes them stale.
    std::int64_t fStart = 0;
    std::int64_t fEnd = 0;
    bool fRemove = false;
};

// Reuses the first ranges to be removed for the new entries (their indices,
// ascending) and deletes the other removed ranges with the separator before
// each, counting each deletion.
std::vector<std::size_t> planReuse(std::vector<CopyRange>& ranges, std::size_t newCount,
                                   dtpPageItemTextHelper& helper, int counterType)
{
    // Taking the earliest removed ranges leaves every reused one in front of every deleted one, so
    // the deletions below do not shift the ranges still to be re-targeted. The result is never
    // longer than newCount, which the caller relies on when it pairs it with the new entries.
    std::vector<std::size_t> reused;
    if (!ranges.empty() && newCount > 0)
        for (std::size_t i = 0; i < ranges.size() && reused.size() < newCount; ++i)
            if (ranges[i].fRemove) {
                ranges[i].fRemove = false;
                reused.push_back(i);
            }
    // From the last range down, so that a deletion leaves the offsets of the ranges still to be
    // visited as they are.
    for (std::size_t j = ranges.size(); j-- > 0;) {
        if (!ranges[j].fRemove)
            continue;
        if (j > 0) {
            // The separator before the copy goes with it.
            helper.deleteText(narrow(ranges[j - 1].fEnd), narrow(ranges[j].fEnd));
        } else if (ranges.size() == 1 || ranges[1].fRemove) {
            helper.deleteText(narrow(ranges[0].fStart), narrow(ranges[0].fEnd));
        } else {
            // The first copy and the separator after it, to the next copy's
            // start: ending one short would leave the separator's last
            // character in front of the area.
            helper.deleteText(narrow(ranges[0].fStart), narrow(ranges[1].fStart));
        }
        dtpUpdateCounts::instance().incrementCount(counterType);
    }
    return reused;
}

}  // namespace

std::int64_t storyEnd(dtpPageItemTextHelper& helper)
{
    return helper.storyLast();
}

std::wstring plannedPage(dtpTagTextItem* item)
{
    return item ? item->getPlannedPageID() : std::wstring();
}

// Gives null when the item has no text helper or the model makes no iterator; callers have to
// check.
std::unique_ptr<dtpTOVATextIterator> rangeIterator(dtpTagTextItem& item, std::int64_t start, std::int64_t end)
{
    dtpPageItemTextHelper* helper = item.getPageItemTextHelper();
    if (!helper)
        return nullptr;
    std::unique_ptr<dtpTOVATextIterator> iterator = tagTableModel().createTextIterator(*helper);
    if (!iterator)
        return nullptr;
    iterator->restart(start);
    iterator->setLimit(end);
    return iterator;
}

void forEachTag(dtpTOVATextIterator& iterator, dtpTagTextItem* item, dtpRef* parent,
                const std::function<void(std::unique_ptr<dtpRef>&, bool)>& visit)
{
    // The object lives for one round unless the visitor moves it out, and it is null for an
    // unknown name or an excluded tag, so visitors test it before use.
    while (iterator.next() != 0) {
        bool excluded = false;
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, item, &iterator, excluded, parent);
        visit(tag, excluded);
    }
}

std::unique_ptr<dtpTagTextItem> workingCopy(dtpTagTextItem& item)
{
    return item.createWorkingCopy();
}

}  // namespace dtpRefSupport

namespace dtpRefSupport {

// Returns false before any edit when the iterator, the item or its helper is missing. The content
// offsets kept in the copy are relative to the start of the tag.
bool processCopy(dtpRef& copy, dtpTOVATextIterator* iterator, dtpTagTextItem* item, const std::wstring& endTag,
                 const char* literalAlert)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper)
        return false;
    const std::int64_t tagStart = iterator->getOffset();
    const std::int64_t tagEnd = iterator->getPosition();
    const std::int64_t contentLength = copy.fContentEnd - copy.fContentStart;
    std::int64_t contentStart = tagStart + copy.fContentStart;
    const bool literal = iterator->getMatchState() == dtpTOVATextIterator::kTag;
    Pause pause(*iterator);
    // The end tag goes first, then the content is marked, then the start tag goes, so each edit
    // uses offsets not yet shifted. With a tag at 100 to 160, content from 120 and an end tag of
    // ten characters, 150 to 160 is deleted, 120 to 150 marked and 100 to 120 deleted; the mark
    // then stands at 100 and its content starts at 101.
    if (literal) {
        alertError(DTP_POS, "%s", literalAlert);
        const auto endLength = static_cast<std::int64_t>(endTag.size());
        helper->deleteText(narrow(tagEnd - endLength), narrow(tagEnd));
        helper->markRange(copy, narrow(contentStart), narrow(tagEnd - endLength));
        helper->deleteText(narrow(tagStart), narrow(contentStart));
        contentStart = tagStart + 1;
    }
    helper->updateTagging(copy, narrow(tagStart));
    // A copy still in its template's form is placed whole.
    std::optional<WholeText> whole;
    if (literal)
        whole.emplace(*item);
    return copy.processRange(contentStart, contentStart + contentLength, item);
}

bool expandArea(dtpRef& area, dtpTOVATextIterator& iterator, dtpTagTextItem& item, const AreaTemplate& at,
                const std::wstring& separator, std::size_t count,
                const std::function<std::unique_ptr<dtpRef>(std::size_t)>& makeCopy,
                const std::function<void(std::size_t, std::int64_t, std::int64_t, dtpRef&)>& decorate)
{
    // The item must have a text helper; the caller checks that beforehand.
    dtpPageItemTextHelper& helper = *item.getPageItemTextHelper();
    const std::int64_t length = at.fContentEnd - at.fContentStart;
    // Behind the tag and whatever was inserted after it. With the tag's end at 50 and a story end
    // grown from 80 to 81, this is 51.
    const std::int64_t insertAt = at.fTagEnd + (storyEnd(helper) - at.fStoryEndBefore);
    // Each copy goes in at the same place and pushes the earlier written ones back, so counting
    // down leaves them in entry order. Copy 0 gets no separator in front. The template lies before
    // insertAt, so its offsets hold throughout.
    for (std::size_t i = count; i-- > 0;) {
        std::unique_ptr<dtpRef> copy = makeCopy(i);
        std::int64_t skip = 0;
        if (i != 0) {
            const std::int64_t before = storyEnd(helper);
            helper.insertText(separator, narrow(insertAt), false);
            skip = storyEnd(helper) - before;
        }
        const std::int64_t copyStart = insertAt + skip;
        helper.duplicateText(narrow(at.fContentStart), narrow(at.fContentEnd), narrow(copyStart));
        // Called before the copy is marked, while start and end still enclose exactly the
        // duplicated text.
        decorate(i, copyStart, copyStart + length, *copy);
        helper.markRange(*copy, narrow(copyStart), narrow(copyStart + length));
    }
    Pause pause(iterator);
    // The text behind the tag keeps its length, so the area's end is found by counting back from
    // the story's end, however much the copies and their markers added.
    const std::int64_t afterTag = at.fStoryEndBefore - at.fTagEnd;
    helper.markRange(area, narrow(insertAt), narrow(storyEnd(helper) - afterTag));
    // The copies inside the area's markers, all new.
    WholeText whole(item);
    const bool ok = area.processRange(insertAt + 1, storyEnd(helper) - afterTag - 1, &item);
    // Comes last because it shifts everything behind it. The cut up to insertAt also takes what
    // was inserted between the tag and the copies.
    helper.deleteText(narrow(at.fTagStart), narrow(insertAt));
    return ok;
}

void retargetRange(dtpRef& area, dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end,
                   dtpTagTextItem& item, const std::function<void(dtpRef&)>& set)
{
    iterator.restart(start);
    iterator.setLimit(end);
    // A copy made or re-targeted takes every value anew.
    WholeText whole(item);
    forEachTag(iterator, &item, &area, [&](std::unique_ptr<dtpRef>& tag, bool excluded) {
        if (!tag) {
            area.fHasValue |= excluded;
            return;
        }
        set(*tag);
        // mergeCopies counts one update per re-targeted copy, so the values inside must not count
        // again.
        dtpUpdateCounts::Suspension quiet;
        tag->process(&iterator, &item, 0);
    });
}

void mergeCopies(dtpRef& area, dtpTagTextItem& item, dtpTagTextItem& work, std::int64_t contentStart,
                 std::int64_t contentEnd, const std::vector<std::wstring>& entries,
                 const std::function<std::wstring(dtpRef&)>& keyOf,
                 const std::function<void(dtpTOVATextIterator&, std::int64_t, std::int64_t, std::size_t)>& retarget,
                 const std::wstring& separator, const MergeRules& rules)
{
    dtpPageItemTextHelper* helper = work.getPageItemTextHelper();
    std::unique_ptr<dtpTOVATextIterator> walk = rangeIterator(work, contentStart, contentEnd);
    if (!walk || !helper)
        return;
    // Holds the entries that have no copy yet. Under a forced update no key leaves it, so all
    // copies count as replaceable and all entries as new.
    std::set<std::wstring> open(entries.begin(), entries.end());
    const std::int64_t storyEndBefore = storyEnd(*helper);
    std::vector<CopyRange> ranges;
    forEachTag(*walk, &work, &area, [&](std::unique_ptr<dtpRef>& tag, bool excluded) {
        if (!tag) {
            area.fHasValue |= excluded;
            return;
        }
        const std::wstring key = keyOf(*tag);
        const bool keep = !item.isForcedUpdate() && open.count(key) > 0;
        if (keep) {
            tag->process(walk.get(), &work, 0);
            area.fHasValue |= tag->fHasValue;
            // A second copy with the same key no longer finds it here and is reused or deleted.
            open.erase(key);
        }
        // Read after the kept copy was processed, so the range has its new size.
        ranges.push_back({walk->getOffset(), walk->getPosition(), !keep});
    });
    std::vector<std::size_t> added;
    // With entries A, B, B, C and a kept copy of A, the distinct rule adds the indices 1 and 3,
    // the other rule 1, 2 and 3.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (rules.fDistinct ? open.erase(entries[i]) > 0 : open.count(entries[i]) > 0)
            added.push_back(i);

    std::vector<std::size_t> reused = planReuse(ranges, added.size(), *helper, rules.fCounterType);
    // Set after the walk, so the kept copies were still processed under the working item's former
    // options.
    if (rules.fRetargetOptions)
        work.setUpdateOptions(rules.fRetargetOptions);
    // The rearmost copy goes first, as its change in size does not move those before it. With
    // copies 1 and 3 reused for the new entries 4, 5 and 6, copy 3 takes 5 and copy 1 takes 4, or
    // the other way round under fLastReusedFirst; entry 6 is left to be appended.
    while (!reused.empty()) {
        const std::size_t index = reused.back();
        const std::size_t entry = rules.fLastReusedFirst ? 0 : reused.size() - 1;
        const std::int64_t before = storyEnd(*helper);
        retarget(*walk, ranges[index].fStart, ranges[index].fEnd, added[entry]);
        // The first copy is the template for the appended ones below, so its end has to follow its
        // new size.
        if (index == 0)
            ranges[0].fEnd += storyEnd(*helper) - before;
        added.erase(added.begin() + static_cast<long>(entry));
        reused.pop_back();
        dtpUpdateCounts::instance().incrementCount(rules.fCounterType);
    }
    if (ranges.empty())
        return;
    // The entries left over: copies of the first copy at the area's end.
    const CopyRange& first = ranges[0];
    // Entries are left over only if every removed range was reused, so nothing was deleted and the
    // first copy's offsets still hold.
    for (std::size_t entry : added) {
        std::int64_t position = contentEnd + (storyEnd(*helper) - storyEndBefore);
        walk->suspend();
        if (!separator.empty()) {
            const std::int64_t before = storyEnd(*helper);
            helper->insertText(separator, narrow(position), false);
            position += storyEnd(*helper) - before;
        }
        helper->duplicateText(narrow(first.fStart), narrow(first.fEnd), narrow(position));
        walk->resume(-1);
        retarget(*walk, position, position + (first.fEnd - first.fStart), entry);
        dtpUpdateCounts::instance().incrementCount(rules.fCounterType);
    }
}

}  // namespace dtpRefSupport

/*
 * Walks the tags in a text story and lets each one refresh or rewrite its own stretch of text. Two
 * engines drive the pass: processInReverse records every tag and then works from the story's end
 * to its start, while processTagsFromIndex goes forward and can stop at the end of a filled frame.
 * What a stopped pass leaves behind, a resume index and perhaps an unfinished tag, moves to
 * another item through takePassStateFrom. Both engines build their iterators with
 * createTextIterator, which also resets the coverage that coversTagAt answers from. Text access
 * goes through fTextHelper, and most methods fall back to an empty or neutral result when it is
 * null.
 */
#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpRefFactory.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <optional>

namespace {

constexpr std::int32_t kNoElement = dtpTOVATextIterator::kNothing;

// Iterators count in 64 bits and the text helper's calls take 32, so indexes passed here must fit
// into 32 bits; the cast does not check.
std::int32_t narrow(std::int64_t index) { return static_cast<std::int32_t>(index); }

// Where the plain text read before the iterator's element begins.
std::int64_t plainTextStart(const dtpTOVATextIterator& iterator) {
    // With the element at offset 40 and 12 characters buffered before it, the plain text starts at
    // 28.
    return iterator.getOffset() - static_cast<std::int64_t>(iterator.fBuffer.size());
}

// Only text tags hold content whose placement an overset frame must wait for.
bool hasContentToPlace(dtpRef& tag) { return dynamic_cast<dtpTextRef*>(&tag) != nullptr; }

}  // namespace

// Returns start and end in story indexes. Callers take an end that is not greater than the start
// to mean that the element has no content.
std::pair<std::int64_t, std::int64_t> contentRangeInStory(const dtpTOVATextIterator& iterator) {
    // Content counts from the element's start; content reaching the
    // iterator's position can only be a text's own element starting at 0.
    if (iterator.fContentEnd >= iterator.getPosition())
        return {iterator.fContentStart, iterator.fContentEnd};
    // An element from 100 to 160 with content 10 to 50 is caught here, as 50 lies below 160, and
    // gives 110 to 150.
    const std::int64_t start = iterator.getOffset();
    return {start + iterator.fContentStart, start + iterator.fContentEnd};
}

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper,
                                 std::unique_ptr<dtpPageItemTextHelper> textHelper, const dtpUpdateOptions* options)
    : dtpPageItem(std::move(helper)), fUpdateOptions(options), fTextHelper(std::move(textHelper)) {}

// The pending tag is released while the text helper still exists; keep this order.
dtpPageItemText::~dtpPageItemText() {
    fPendingRef.reset();
    fTextHelper.reset();
}

// Update options, when present, decide alone; the action flags count only for an item without
// options.
bool dtpPageItemText::isForcedUpdate() const {
    return fUpdateOptions ? fUpdateOptions->fForced : (fActionFlags & kForced) != 0;
}

bool dtpPageItemText::isRepeatAreaUpdate() const {
    return fUpdateOptions ? fUpdateOptions->fRepeatArea : (fActionFlags & kRepeatArea) != 0;
}

bool dtpPageItemText::isAttributeGroupUpdate() const {
    return fUpdateOptions ? fUpdateOptions->fAttrGroup : (fActionFlags & kForced) != 0;
}

// Stores the values performAction writes into tags. Each takes effect only when its flag is set in
// fActionFlags, so setting values here changes no tag by itself.
void dtpPageItemText::setPassValues(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const dtpTOVAObjectRef& object, const std::wstring& versionID) {
    fContextID = context;
    fWorkspaceID = workspace;
    fObjectRef = object;
    fVersionID = versionID;
}

// Hands out a clone that the caller owns, so the item's own helper stays in place.
std::unique_ptr<dtpPageItemTextHelper> dtpPageItemText::createTextHelper() {
    return fTextHelper ? fTextHelper->clone() : nullptr;
}

// Copies what the pass was asked to do, not how far it got: the pending tag, resume index, update
// state and adjust mark stay out. The options are shared by pointer, so they must outlive both
// items.
void dtpPageItemText::copySettingsFrom(const dtpPageItemText* other) {
    if (!other)
        return;
    fActionFlags = other->fActionFlags;
    fContextID = other->fContextID;
    fWorkspaceID = other->fWorkspaceID;
    fObjectRef = other->fObjectRef;
    fVersionID = other->fVersionID;
    fUpdateOptions = other->fUpdateOptions;
    fInUpdate = other->fInUpdate;
    fCoverage = other->fCoverage;
    fWholeText = other->fWholeText;
    fActedOnAlone = other->fActedOnAlone;
}

// Lets this item go on where the other stopped. The pending tag is moved, so the other loses it;
// if the other has none, a tag already held here stays.
void dtpPageItemText::takePassStateFrom(dtpPageItemText& other) {
    if (other.fPendingRef)
        fPendingRef = std::move(other.fPendingRef);
    fProcessToIndex = other.fProcessToIndex;
    copySettingsFrom(&other);
    fUpdateState = other.fUpdateState;
    fInAdjust = other.fInAdjust;
}

// Applies the actions chosen in fActionFlags to one tag and returns whether anything changed. The
// tag object alone is altered here; writing it back into the text is left to the caller.
bool dtpPageItemText::performAction(dtpRef* tag, bool suppressObject) {
    if (!tag)
        return false;
    bool changed = false;
    const bool overwrite = (fActionFlags & kOverwrite) != 0;
    // Clearing comes before setting, so the test for an empty context below already sees the tag
    // without its own attribute.
    if ((fActionFlags & kClearContext) && tag->hasAttribute(L"C")) {
        tag->removeAttribute(L"C");
        changed = true;
    }
    // Without kOverwrite a context or workspace already on the tag wins, and the pass value only
    // fills a gap.
    if ((fActionFlags & kSetVersionContext) && (overwrite || tag->getEffectiveContextID().isEmpty()))
        changed |= tag->setVersionContextID(fContextID);
    if ((fActionFlags & kSetWorkspace) && (overwrite || tag->getWorkspaceID().isEmpty()))
        changed |= tag->setWorkspaceID(fWorkspaceID);
    if (fActionFlags & kSetVersion)
        changed |= tag->setVersionObject(fVersionID);
    if ((fActionFlags & kSetObjectRef) && !suppressObject) {
        const bool forced = (fActionFlags & kForced) != 0;
        // The tag's object is read once, and only when it is asked about.
        std::optional<dtpTOVAObjectRef> current;
        const auto tagObject = [&]() -> const dtpTOVAObjectRef& {
            if (!current)
                current = tag->getObjectRef();
            return *current;
        };
        // Unforced, the reference is written only if the pass has an object and it differs from
        // the tag's. Forced, it is written in any case, even when empty.
        if (forced || !(fObjectRef.isEmpty() || fObjectRef == tagObject())) {
            // Must run before setObjectRef, while the tag still names the old object.
            if (!tagObject().isEmpty() && tag->fName == L"TOVATABLE")
                bringTableFramesAlong(*tag);
            changed |= tag->setObjectRef(fObjectRef);
        }
    }
    // Stands after the setting steps, so when both are asked for, the tag ends up without this
    // attribute.
    if ((fActionFlags & kClearVersion) && tag->hasAttribute(L"VO")) {
        logMessage(DTP_POS, kLogInfo, "Version cleared from reference %ls\n",
                   tag->toString(dtpXMLElement::kEmptyElement).c_str());
        tag->removeAttribute(L"VO");
        changed = true;
    }
    return changed;
}

// Takes ownership; a tag still held from before is destroyed.
void dtpPageItemText::setPendingRef(std::unique_ptr<dtpRef> tag) { fPendingRef = std::move(tag); }

// Leaves the item without a pending tag, so a second call returns null.
std::unique_ptr<dtpRef> dtpPageItemText::takePendingRef() { return std::move(fPendingRef); }

dtpPlacedPosition dtpPageItemText::getPlaceData() const { return dtpPageItem::getPlaceData(); }

// The copy gets cloned helpers but shares the update options. It carries no pending tag or resume
// index, so it starts a walk of its own.
std::unique_ptr<dtpTagTextItem> dtpPageItemText::createWorkingCopy() {
    dtpPageItemHelper* helper = getPageItemHelper();
    auto copy = std::make_unique<dtpPageItemText>(helper ? helper->clone() : nullptr, createTextHelper(), nullptr);
    copy->copySettingsFrom(this);
    return copy;
}

// Returns the text of a matching frame on this item's page if there is one, otherwise that of the
// last match in the walk. With this item on page 4, matches on pages 2, 4 and 7 give the text from
// 4; matches on 2 and 7 alone give 7. No match gives an empty string.
std::wstring dtpPageItemText::getKeyLetterText(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                               const std::wstring& versionObject) {
    std::wstring text;
    // Key-letter frames stand in groups (a galley template's key-letter
    // groups), so the walk goes into them.
    dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    options.fDescend = true;
    std::unique_ptr<dtpPageItemIterator> items = createDocumentRefItemIterator(options, *this);
    const std::int32_t page = getPageItemHelper() ? getPageItemHelper()->getPageIndex() : -1;
    while (items && items->next()) {
        std::unique_ptr<dtpPageItem> frame = items->getPageItem();
        if (!frame)
            continue;
        const dtpTOVAPageItemDataHolder& data = frame->getTOVAPageItemData();
        // A given version object decides alone; the context is compared only when it is empty.
        const bool sameVersion = versionObject.empty() ? data.getContextID() == context
                                                       : data.fVersions.count(versionObject) > 0;
        dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
        if (data.fFrameType != 3 || data.fObject != object || !sameVersion || !helper)
            continue;
        const dtpTextRange range = helper->getTextRange();
        text = helper->getText(range.fFrameStart, range.fFrameEnd, false, nullptr);
        // Only a match on the same page ends the walk; any other is kept until a later match
        // replaces it.
        if (frame->getPageItemHelper() && frame->getPageItemHelper()->getPageIndex() == page)
            break;
    }
    return text;
}

bool dtpPageItemText::placeInlineAsset(std::int32_t index, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace, const std::wstring& versionID,
                                       double sizeValue, const dtpAssetDetail& asset, std::int32_t sizeOption) {
    // The new item is owned here and lives only for this call; the cast fails both for no item and
    // for one of another kind.
    std::unique_ptr<dtpPageItem> made = createPageItemAssetNew();
    auto* frame = dynamic_cast<dtpPageItemAssetNew*>(made.get());
    if (!frame) {
        logMessage(DTP_POS, kLogWarning, "No inline graphic frame can be made at %d\n", static_cast<int>(index));
        return false;
    }
    return frame->placeInlineAsset(*this, index, context, workspace, versionID, sizeValue, asset, sizeOption);
}

// Tag iteration.

std::unique_ptr<dtpTOVATextIterator> dtpPageItemText::createTextIterator() {
    // Without a helper the coverage from the last walk stays as it was.
    if (!fTextHelper)
        return nullptr;
    // A frame answers for the values it shows; a cell's or a whole story's
    // walk for all it reads.
    fCoverage = Coverage();
    // For cell text the coverage remains unset, which coversTagAt reads as covering everything.
    if (!fTextHelper->isTableCellText()) {
        const dtpTextRange range = fTextHelper->getTextExtent();
        fCoverage = {true, range.fFrameStart, range.fFrameEnd, range.fStoryLast};
    }
    std::unique_ptr<dtpTOVATextIterator> iterator = ::createTextIterator(*fTextHelper);
    // An item acted on alone starts at the table around it, so that the table's own tag is part of
    // the walk; a negative index means there is no such table.
    if (iterator && fActedOnAlone)
        if (const std::int64_t table = iterator->enclosingTableStart(); table >= 0)
            iterator->restart(table);
    return iterator;
}

// Tells whether this frame answers for a tag at the given story index. It relies on the coverage
// measured when the latest iterator was created.
bool dtpPageItemText::coversTagAt(std::int64_t index) const {
    if (!fCoverage.fSet || !fTextHelper || fWholeText > 0)
        return true;
    if (index < fCoverage.fStart)
        return false;
    // The last frame shows the story's end, and holds its overset.
    if (fCoverage.fEnd >= fCoverage.fStoryLast)
        return true;
    // The frame's end moves with the story's growth since it was measured. If it ended at 300 in a
    // story of 1000 and the story is now 1040, tags below 340 are covered.
    return index < fCoverage.fEnd + (fTextHelper->storyLast() - fCoverage.fStoryLast);
}

// Null with excluded set means that the element was recognised but is to be left out; null without
// it means there is no tag to handle.
std::unique_ptr<dtpRef> dtpPageItemText::createTagObject(dtpTOVATextIterator& iterator, bool& excluded) {
    std::unique_ptr<dtpRef> tag;
    excluded = false;
    // A tag inside others that an earlier frame begins stands in them as in
    // that frame's walk: a repeat's copy gives the values in it its object.
    std::unique_ptr<dtpRef> context = createContextRefs(iterator);
    // The handler gets only a bare pointer to the surrounding tags; handing them to the new tag
    // afterwards keeps them alive as long as it is.
    createRefHandler(tag, this, &iterator, excluded, context.get());
    if (tag)
        tag->fOwnedParent = std::move(context);
    return tag;
}

void dtpPageItemText::forEachTag(dtpTOVATextIterator& iterator,
                                 const std::function<bool(dtpTOVATextIterator&, TagPtr&, bool)>& visit,
                                 bool visitExcluded) {
    // The visitor ends the walk by returning false. It gets the tag by reference and may move it
    // out to keep it; otherwise the tag dies before the next element is read.
    while (iterator.next() != kNoElement) {
        bool excluded = false;
        TagPtr tag = createTagObject(iterator, excluded);
        if (!tag && !(visitExcluded && excluded))
            continue;
        if (!visit(iterator, tag, excluded))
            return;
    }
}

std::unique_ptr<dtpTOVATextIterator> dtpPageItemText::findEnclosingTag(std::unique_ptr<dtpTOVATextIterator> iterator,
                                                                       std::int64_t start, std::int64_t end) {
    // Returns an iterator standing on the innermost element that encloses the range, or null. The
    // caller's iterator is consumed.
    if (!iterator)
        return nullptr;
    // A range in a frame may lie inside a tag that the frame before holds.
    if (const std::int64_t enclosing = iterator->enclosingTagStart(); enclosing >= 0 && enclosing <= start)
        iterator->restart(enclosing);
    while (iterator->next() != kNoElement) {
        // Elements come in story order: one starting after the range cannot
        // enclose it, nor can any later one.
        if (iterator->getOffset() > start)
            return nullptr;
        // An element ending before the range does cannot enclose it; a later one still may.
        if (iterator->getPosition() < end)
            continue;
        const auto [contentStart, contentEnd] = contentRangeInStory(*iterator);
        // The range may belong to a tag nested in this content. Take an element from 100 to 200
        // with content 110 to 190, and a search for 120 to 150: the inner walk runs from 110 to
        // 190 and finds the tag there. If it finds none, the outer element is the answer.
        if (contentEnd > contentStart && contentStart <= start && contentEnd >= end) {
            std::unique_ptr<dtpTOVATextIterator> inner = createTextIterator();
            if (inner) {
                inner->restart(contentStart);
                inner->setLimit(contentEnd);
                if (std::unique_ptr<dtpTOVATextIterator> found = findEnclosingTag(std::move(inner), start, end))
                    return found;
            }
        }
        return iterator;
    }
    return nullptr;
}

// Pass engines.

void dtpPageItemText::processInReverse() {
    // The first walk only records positions. The tags are then processed from the last to the
    // first, so a value that grows or shrinks never moves the positions still to come.
    std::unique_ptr<dtpTOVATextIterator> walk = createTextIterator();
    if (!walk)
        return;
    struct Found {
        std::int64_t start, end;
        bool own;  // the element carrying the text as a whole, which only a new walk reports
    };
    std::vector<Found> ranges;
    // Tables the update leaves to their table items: where each stands when
    // its turn comes, and the story's last index then.
    std::vector<Found> tables;
    std::vector<std::pair<std::int64_t, std::int64_t>> leftTables;
    forEachTag(
        *walk,
        [&](dtpTOVATextIterator& iterator, TagPtr& tag, bool) {
            if (tag)
                ranges.push_back({iterator.getOffset(), iterator.getPosition(), iterator.atOwnElement()});
            else if (iterator.fName == dtpTableRef::getTagName() && fInUpdate)
                tables.push_back({iterator.getOffset(), iterator.getPosition(), false});
            return true;
        },
        true);
    // Nothing may hold on to the recorded walk once the text starts to change.
    walk.reset();
    auto table = tables.rbegin();
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        // Notes the tables standing after this tag before the tag is processed. The story length
        // saved then already includes the changes made behind those tables.
        for (; table != tables.rend() && table->start > range->start; ++table)
            leftTables.emplace_back(table->start, fTextHelper->storyLast());
        const auto [start, end, own] = *range;
        // Started at the tag itself: finding it again never walks the text before it.
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
        // The own element must be met from a fresh start, so its iterator is not moved.
        if (iterator && !own)
            iterator->restart(start);
        iterator = findEnclosingTag(std::move(iterator), start, end);
        if (!iterator) {
            logMessage(DTP_POS, kLogError, "Failed to iterate to range %d, %d\n", static_cast<int>(start),
                       static_cast<int>(end));
            // A tag that cannot be found again is logged and skipped; the rest of the story is
            // still processed.
            continue;
        }
        bool excluded = false;
        std::unique_ptr<dtpRef> tag = createTagObject(*iterator, excluded);
        if (!tag) {
            logMessage(DTP_POS, kLogError, "Failed to get ref handler for range %d, %d\n", static_cast<int>(start),
                       static_cast<int>(end));
            continue;
        }
        tag->process(iterator.get(), this, 0);
    }
    // These tables stand before every remaining tag, so nothing will move them and their shift
    // comes out as zero.
    for (; table != tables.rend(); ++table)
        leftTables.emplace_back(table->start, fTextHelper->storyLast());
    // Later in the story than what the walk then processed: moved by it,
    // and not by the updates of these tables, which run from the story's
    // end back.
    const std::int64_t walked = fTextHelper->storyLast();
    // A table at 500 noted when the story's last index was 1000 stands at 530 if the walk ended at
    // 1030. The list runs from the story's end to its start, so one table's update does not
    // disturb the next.
    for (const auto& [start, last] : leftTables)
        updateTableTaggedAt(start + (walked - last));
}

std::int32_t dtpPageItemText::processTagsFromIndex(std::int32_t mode) {
    // Returns how many values and excluded elements were met. Mode 2 checks each tag against the
    // frame's end, mode 1 only tables, and any other mode none.
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return 0;
    if (fProcessToIndex > 0)
        iterator->restart(fProcessToIndex);
    std::int32_t count = 0;
    std::int64_t lastEnd = 0;
    std::int64_t restartAt = -1;
    forEachTag(
        *iterator,
        [&](dtpTOVATextIterator& it, TagPtr& tag, bool excluded) {
            const bool check = mode == 2 || (mode == 1 && tag && tag->fName == L"TOVATABLE");
            // A tag past the frame's end is not processed. The first one sets the restart point;
            // the walk stops once something has been counted, and a text tag counts at once,
            // whereas other tags alone let it go on.
            if (tag && check && !it.currentInFrame() && getOversetState() != 0) {
                // Beyond the filled frame: the next frame starts here.
                if (restartAt == -1)
                    restartAt = plainTextStart(it);
                if (hasContentToPlace(*tag))
                    ++count;
                if (count > 0)
                    return false;
            } else if (tag) {
                const bool ok = tag->process(&it, this, check ? 1 : 0);
                count += tag->fHasValue ? 1 : 0;
                if (!tag->isPlaceComplete() && getOversetState() != 0) {
                    // The frame that continues the story finishes it.
                    fPendingRef = std::move(tag);
                    return false;
                }
                if (!ok) {
                    // Restarting at the plain text before the failed tag makes a later pass meet
                    // that tag again.
                    restartAt = plainTextStart(it);
                    return false;
                }
                lastEnd = it.getPosition();
            } else if (excluded) {
                // The excluded element counts as one, and the tags inside its content are
                // processed by a walk of their own.
                ++count;
                const auto [contentStart, contentEnd] = contentRangeInStory(it);
                if (contentEnd > contentStart)
                    count += processTagRange(contentStart, contentEnd);
            }
            if (check && count > 0 && !it.currentInFrame() && getOversetState() != 0) {
                fProcessToIndex = restartAt >= 0 ? restartAt : lastEnd;
                return false;
            }
            return true;
        },
        true);
    // A restart point wins. Otherwise, with text left beyond the frame, the pass resumes after the
    // last finished tag: frame end 300, story end 900 and last tag end 280 give 280. With no such
    // text, a walk that reached its end leaves its final position; in other cases the index stays
    // unchanged.
    if (restartAt >= 0) {
        fProcessToIndex = restartAt;
    } else {
        const dtpTextRange range = fTextHelper->getTextExtent();
        if (lastEnd > 0 && range.fStoryLast > range.fFrameEnd)
            fProcessToIndex = lastEnd;
        else if (iterator->getMatchState() == kNoElement)
            fProcessToIndex = iterator->getPosition();
    }
    return count;
}

// Processes the tags between two story indexes, going down into excluded elements by recursion.
// Unlike processTagsFromIndex it stops neither at the frame's end nor on a failed tag.
std::int32_t dtpPageItemText::processTagRange(std::int64_t start, std::int64_t end) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return 0;
    iterator->restart(start);
    iterator->setLimit(end);
    std::int32_t count = 0;
    forEachTag(
        *iterator,
        [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            if (tag) {
                tag->process(&it, this, 0);
                count += tag->fHasValue ? 1 : 0;
                return true;
            }
            ++count;
            const auto [contentStart, contentEnd] = contentRangeInStory(it);
            if (contentEnd > contentStart)
                count += processTagRange(contentStart, contentEnd);
            return true;
        },
        true);
    return count;
}

// Brings a tag's text in line with the tag object. A tag with an object is processed as forced,
// which rebuilds it; one without has its markup replaced directly.
void dtpPageItemText::rewriteTag(dtpTOVATextIterator& iterator, dtpRef& tag, bool emptyValue) {
    const std::int64_t start = iterator.getOffset();
    const std::int64_t end = iterator.getPosition();
    if (!tag.getObjectRef().isEmpty()) {
        fActionFlags = kForced | (emptyValue ? kEmptyValue : 0u);
        tag.process(&iterator, this, 0);
        // The flags end at zero, not at their former value, so a caller that needs them must set
        // them again.
        fActionFlags = 0;
        return;
    }
    if (!fTextHelper)
        return;
    const auto [contentStart, contentEnd] = contentRangeInStory(iterator);
    const bool hasContent = contentEnd > contentStart;
    // With content, only the start tag is replaced and the content and end tag stay; without, the
    // whole element goes.
    const std::int64_t deleteEnd = hasContent ? contentStart : end;
    const std::wstring text = hasContent ? tag.toString(dtpXMLElement::kStartTag) : tag.getTagText();
    // The iterator must not be active while the text beneath it changes; it resumes once the edit
    // is done.
    iterator.suspend();
    // The new tag goes in first and the old text behind it goes only when
    // that worked: a failed insert must not lose the tag.
    const std::int64_t before = fTextHelper->getTextRange().fStoryLast;
    if (fTextHelper->insertTaggedText(text, narrow(start), true)) {
        // Growth is measured on the story, not taken from the string's length. If a start tag at
        // 100 to 112 is replaced and the story grows by 15, the old one now stands at 115 to 127,
        // and that is what gets deleted.
        const std::int64_t grown = fTextHelper->getTextRange().fStoryLast - before;
        fTextHelper->deleteText(narrow(start + grown), narrow(deleteEnd + grown));
    } else {
        logMessage(DTP_POS, kLogError, "Failed to rewrite tag at %d, %d\n", static_cast<int>(start),
                   static_cast<int>(end));
    }
    iterator.resume(-1);
}

// Linked frames.

bool dtpPageItemText::isLastLinkedFrame() const {
    // A frame missing from the list counts as the last one. The cast is needed because the list
    // method is not const.
    const std::vector<dtpPageItemIDData> frames = const_cast<dtpPageItemText*>(this)->getPageItemDataList();
    const dtpPageItemIDData self = getPageItemIDData();
    const auto found = std::find(frames.begin(), frames.end(), self);
    return found == frames.end() || found + 1 == frames.end();
}

// Returns an unset ID for the last frame and for one that is not in the list.
dtpPageItemIDData dtpPageItemText::getNextLinkedFrameID() {
    const std::vector<dtpPageItemIDData> frames = getPageItemDataList();
    const auto found = std::find(frames.begin(), frames.end(), getPageItemIDData());
    if (found == frames.end() || found + 1 == frames.end())
        return dtpPageItemIDData();
    return *(found + 1);
}

std::vector<dtpPageItemIDData> dtpPageItemText::getPageItemDataList() {
    return fTextHelper ? fTextHelper->getParts() : std::vector<dtpPageItemIDData>();
}

// Forwards.

double dtpPageItemText::getUsedWidth() { return fTextHelper ? fTextHelper->getUsedWidth() : 0.0; }

void dtpPageItemText::setFillSwatch(const std::wstring& swatchName, double tint) {
    if (dtpPageItemHelper* helper = getPageItemHelper())
        helper->setFillSwatch(swatchName, tint);
}

// The base item and the text helper each keep the ID, so both must be set or they would refer to
// different frames.
void dtpPageItemText::setPageItemIDData(const dtpPageItemIDData& item) {
    dtpPageItem::setPageItemIDData(item);
    if (fTextHelper)
        fTextHelper->setPageItemIDData(item);
}

void dtpPageItemText::setTableModelIDData(const dtpPageItemIDData& item) {
    // The item now stands for a table part: the table's own page item helper
    // answers for it. A frame's helper pointed at the table would ask it for
    // interfaces only frames have (page data, locks, page, path).
    std::unique_ptr<dtpPageItem> part = createPageItemFromIDData(item);
    // The helper is cloned because the part item is destroyed when this method returns.
    if (part && part->getPageItemHelper())
        setPageItemHelper(part->getPageItemHelper()->clone());
    else
        dtpPageItem::setPageItemIDData(item);
    if (fTextHelper)
        fTextHelper->resetPageItemTableModelIDData(item);
}

void dtpPageItemText::copyInto(dtpPageItem& other, double a, double b) {
    auto* text = dynamic_cast<dtpPageItemText*>(&other);
    // The two numbers arrive as doubles and lose their fraction, 12.9 becoming 12. Nothing is
    // copied unless both items have a text helper.
    if (fTextHelper && text && text->fTextHelper)
        fTextHelper->copyInto(*text->fTextHelper, narrow(static_cast<std::int64_t>(a)),
                              narrow(static_cast<std::int64_t>(b)));
}

std::unique_ptr<dtpPageItemIterator> dtpPageItemText::createItemIterator() {
    return fTextHelper ? fTextHelper->createItemIterator() : nullptr;
}

void dtpPageItemText::setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) {
    if (fTextHelper)
        fTextHelper->setTableCellData(table, row, column);
}

void dtpPageItemText::updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                                      dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) {
    if (fTextHelper)
        fTextHelper->updateTableCell(cell, tag, table, tableHelper, options);
}

void dtpPageItemText::updateConditionState(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                           std::uint32_t e) {
    // Only a tag waiting to be finished is told; without one the call does nothing.
    if (fPendingRef)
        fPendingRef->updateConditionState(a, b, c, d, e);
}

// The frame and its text must both allow changes; an item without a text helper cannot be
// modified.
bool dtpPageItemText::canModify() const { return dtpPageItem::canModify() && fTextHelper && fTextHelper->canModify(); }

std::vector<dtpMountedItemRecord> dtpPageItemText::getHelperMountedItems() {
    return fTextHelper ? fTextHelper->getMountedItemRecords() : std::vector<dtpMountedItemRecord>();
}

std::unique_ptr<dtpPageItem> dtpPageItemText::duplicate() {
    return fTextHelper ? fTextHelper->duplicate() : dtpPageItem::duplicate();
}

// Zero, also returned without a helper, means not overset, and processTagsFromIndex then does not
// stop at the frame's end.
std::int32_t dtpPageItemText::getOversetState() { return fTextHelper ? fTextHelper->isOverset() : 0; }

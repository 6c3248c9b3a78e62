// Where a story's tags end up: templates over the story's frames, text taken
// over from another frame, fitting, split points, splitting and the space
// the text occupies. fProcessToIndex and fPendingRef carry the placement
// from frame to frame.
#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTextOptions.h"
#include "logic/model/dtpSectionScanners.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kAdjustCategory = "dtpPageItemText::adjust";
constexpr const char* kPageItemTextTemplatesCategory = "dtpPageItemText";

// Story indexes are 64-bit in these passes while the text helper calls take 32-bit ones, so an
// index must fit in 32 bits before it comes here.
std::int32_t pageItemTextTemplatesNarrow(std::int64_t index) { return static_cast<std::int32_t>(index); }

bool pageItemTextTemplatesHasSourceRef(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

// Mode 1 permits a split in any case, mode 2 only when the caller is not strict, and other values
// never. It serves both the frame setting and the between-objects setting.
bool splitAllowed(int mode, bool strict) { return mode == 1 || (mode == 2 && !strict); }

double bottomOf(const dtpPageItemHelper& helper) {
    double left = 0, top = 0, right = 0, bottom = 0;
    helper.getBounds(left, top, right, bottom);
    return bottom;
}

}  // namespace

// Templates.

void dtpPageItemText::setTemplateFlags(const dtpPlaceData& placeData) {
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& data = versionedPageItemData(changed);
    // Assigned rather than added, so flags left by an earlier pass are dropped before kForced may
    // be set below.
    fActionFlags = kSetVersionContext | kSetWorkspace | kSetObjectRef | kSetVersion;
    fContextID = data.getContextID();
    fObjectRef = placeData.getCurrentPlaceItem().fObject;
    fVersionID = data.getVersionID();
    // The workspace of the placement wins; the frame's own record fills in only when that one is
    // empty.
    fWorkspaceID = placeData.fWorkspaceID.isEmpty() ? data.getWorkspaceID() : placeData.fWorkspaceID;
    if (placeData.fForceUpdate)
        fActionFlags |= kForced;
}

// Answers 1 when the frame stays and 2 when it goes. A first call on an item with a source ref
// runs the template section; a frame already settled in result returns its stored answer;
// otherwise the whole story's frames are worked through in order, so one call settles them all.
std::int32_t dtpPageItemText::applyToTemplate(dtpPlaceData& placeData, bool first, dtpTemplateResult* result,
                                              std::int64_t* count, dtpTemplateItem* parent) {
    std::int32_t r = 0;
    const dtpPageItemIDData self = getPageItemIDData();
    // The default iterator is a mere placeholder and may not be compared with end(), which is why
    // the tests below check result first.
    const auto known = result ? result->find(self) : dtpTemplateResult::iterator();
    if (first && pageItemTextTemplatesHasSourceRef(getTOVAPageItemData())) {
        dtpPageItem::applyToTemplate(placeData, true, result, count, parent);
        r = processTemplateSection(placeData, result, count, parent);
    } else if (result && known != result->end() && !known->second.fPending) {
        r = known->second.fResult;
    } else {
        std::int64_t carried = 0;  // the process index handed from frame to frame
        bool carry = true;
        const std::vector<dtpPageItemIDData> frames = getPageItemDataList();
        for (std::size_t index = 0; index < frames.size(); ++index) {
            const dtpPageItemIDData& frame = frames[index];
            auto entry = result ? result->find(frame) : dtpTemplateResult::iterator();
            const bool hasEntry = result && entry != result->end();
            if (hasEntry && !entry->second.fPending) {
                logMessage(DTP_POS, kLogError, "Should not be possible for this item to need a result.");
                continue;
            }
            dtpPageItemText* item = nullptr;
            std::unique_ptr<dtpPageItem> made;
            // An item already known for the frame is preferred, so that its state is kept. One
            // made here is owned by made and lives for this round of the loop only.
            if (frame == self)
                item = this;
            else if (hasEntry)
                item = dynamic_cast<dtpPageItemText*>(entry->second.fPageItem);
            if (!item) {
                made = createPageItemFromIDData(frame, -1);
                item = dynamic_cast<dtpPageItemText*>(made.get());
                if (!item)
                    continue;
            }
            item->storePlaceInfo(placeData);
            // The record is copied only for the frames whose record changes here.
            const dtpTOVAPageItemDataHolder& stored = item->getTOVAPageItemData();
            // Both flags are read now because stored is a reference and the record may be replaced
            // a few lines below.
            const bool fitHeight = stored.fFitHeight;
            const bool deleteWhenEmpty = stored.fDeleteWhenEmpty;
            if (stored.fFrameType == 3 && placeData.fCurrentItem < placeData.fPlaceItems.size()) {
                dtpTOVAPageItemDataHolder data = stored;
                data.fObject = placeData.getCurrentPlaceItem().fObject;
                data.setContextID(placeData.fContextID);
                item->setTOVAPageItemData(data);
            }
            item->setTemplateFlags(placeData);
            std::int64_t inner = 0;
            item->forEachChildItem(dtpTextItemOptions::kGraphicAndTables, [&](dtpPageItem& child) {
                std::int64_t childCount = 0;
                // Child items are applied before the frame's own tags, and their counts go into n.
                // A frame with no tags of its own can thus still count as filled.
                if (child.applyToTemplate(placeData, false, result, &childCount, nullptr) == 1)
                    inner += childCount;
            });
            item->fProcessToIndex = carried;
            // Frames before the last get mode 2; the last gets 1 when it fits its height and 0
            // otherwise. Three frames run with 2, 2 and then 1 or 0.
            const std::int32_t mode = index + 1 < frames.size() ? 2 : (fitHeight ? 1 : 0);
            const std::int64_t n = inner + item->processTagsFromIndex(mode);
            std::int32_t g = 1;
            // A frame that placed something, or that may not be deleted, passes its process index
            // on and renews carry for the frames after it.
            if (n != 0 || !deleteWhenEmpty) {
                carried = item->fProcessToIndex;
                carry = true;
            } else {
                // An empty frame that may go: it stays only when it shows
                // text that continues from an earlier frame.
                const dtpTextRange range = item->fTextHelper ? item->fTextHelper->getTextRange() : dtpTextRange();
                // With carry set, an empty frame showing 120-180 stays, while one showing 0-40
                // goes because its text starts the story. Once a frame goes, carry is false and
                // later empty frames go too, until a frame above renews it.
                const bool keep = carry && range.fFrameStart < range.fFrameEnd && range.fFrameStart > 0;
                if (!keep)
                    carry = false;
                g = keep ? 1 : 2;
            }
            if (result) {
                // Creates the entry if there is none. With fPending cleared, a later call for this
                // frame takes the stored answer instead of processing the story again.
                TemplateItemIDEntry& stored = (*result)[frame];
                stored.fResult = g;
                stored.fPending = false;
            }
            if (frame == self) {
                // If this frame was empty, carried still holds the index from the frames before
                // it, and that replaces whatever processTagsFromIndex left here.
                fProcessToIndex = carried;
                if (count)
                    *count = n;
                r = g;
            }
        }
    }
    // The frame is destroyed through its helper before both helpers are dropped. Passes that test
    // fTextHelper then return early on this item.
    if (r == 2) {
        if (dtpPageItemHelper* helper = getPageItemHelper())
            helper->destroy();
        setPageItemHelper(nullptr);
        fTextHelper.reset();
    }
    return r;
}

std::int32_t dtpPageItemText::applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                                     dtpTemplateResult* result) {
    return item.applyToTemplate(placeData, false, result);
}

// Appends source text to the end of this story and reports the new stretch as insertAt to
// takenEnd. By default it takes everything from the source frame's start to the end of its story,
// including text that runs past the frame.
bool dtpPageItemText::takeTextFrom(dtpPageItem& source, std::int32_t start, std::int32_t end, std::int64_t& insertAt,
                                   std::int64_t& takenEnd, const dtpPlaceData* placeData) {
    dtpPageItemTextHelper* sourceHelper = source.getPageItemTextHelper();
    if (!fTextHelper || !getPageItemHelper() || !sourceHelper)
        return false;
    const dtpTextRange range = sourceHelper->getTextRange();
    std::int64_t from = range.fFrameStart;
    std::int64_t to = range.fStoryLast;
    // Each limit is used only if it lies inside the available text. For a frame starting at 100 in
    // a story ending at 300, 150 and 200 give 150-200, 50 and 200 give 100-200, and 150 and 120
    // give 150-300.
    if (start >= 0 && end >= 0) {
        if (range.fFrameStart <= start && start < range.fStoryLast)
            from = start;
        if (from < end && end < range.fStoryLast)
            to = end;
    }
    if (placeData)
        storePlaceInfo(*placeData);
    // Has to be read before the copy, which moves the end of this story.
    insertAt = fTextHelper->getTextRange().fStoryLast;
    // The tag pass covers everything taken, not only the source frame's own text.
    takenEnd = insertAt + std::max<std::int64_t>(to - from, 0);
    if (from < to)
        sourceHelper->copyRangeInto(*fTextHelper, pageItemTextTemplatesNarrow(from), pageItemTextTemplatesNarrow(to), pageItemTextTemplatesNarrow(insertAt));
    return true;
}

// Tags in the copied text are processed with the placement's context, object and version; the text
// that was here before is not visited.
std::int32_t dtpPageItemText::placeTextFrom(dtpPageItem& source, dtpPlaceData& placeData, std::int32_t start,
                                            std::int32_t end, std::int32_t) {
    std::int64_t insertAt = 0, takenEnd = 0;
    if (!takeTextFrom(source, start, end, insertAt, takenEnd, &placeData))
        return false;
    // Nothing was taken, which still counts as success. Returning here, before the flags are set,
    // leaves nothing to clear.
    if (takenEnd <= insertAt)
        return true;
    setTemplateFlags(placeData);
    if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator()) {
        iterator->restart(insertAt);
        iterator->setLimit(takenEnd);
        forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            // The outcome of a single tag is not looked at, so one that fails does not keep the
            // following ones from being processed.
            tag->process(&it, this, 0);
            return true;
        });
    }
    // The flags belong to this pass alone; left set, they would steer the next one.
    fActionFlags = 0;
    return true;
}

bool dtpPageItemText::copyTextFrom(dtpPageItem& source, const dtpUpdateOptions& options, std::int32_t start,
                                   std::int32_t end) {
    std::int64_t insertAt = 0, takenEnd = 0;
    if (!takeTextFrom(source, start, end, insertAt, takenEnd, nullptr))
        return false;
    if (takenEnd <= insertAt)
        return true;
    // Only borrowed for this call: the pointer is cleared again below, before the caller's options
    // can go out of scope.
    fUpdateOptions = &options;
    const std::wstring version = getTOVAPageItemData().getVersionID();
    fActionFlags = 0;
    // Without a version in this item's record the tags are processed with no action flags at all.
    if (!version.empty()) {
        fActionFlags = kOverwrite | kSetVersion;
        fVersionID = version;
    }
    processTagRange(insertAt, takenEnd);
    fUpdateOptions = nullptr;
    fActionFlags = 0;
    return true;
}

// Fitting.

std::unique_ptr<dtpPageItemHelper> dtpPageItemText::frameHelper() const {
    const dtpPageItemHelper* helper = getPageItemHelper();
    if (!helper)
        return nullptr;
    if (std::unique_ptr<dtpPageItem> frame = createTableFrameItem(*helper); frame && frame->getPageItemHelper())
        return frame->getPageItemHelper()->clone();
    return helper->clone();
}

// Stretches the frame to limit, places as many further tags as fit, then lets the text helper fit
// the height. The answer tells whether the bottom moved. Whatever stays unplaced is left in
// fPendingRef and fProcessToIndex for a later call or for the part made by a split.
bool dtpPageItemText::adjust(double* newBottom, double a, double b, double c, double d, double limit) {
    const bool r = dtpPageItem::adjust(newBottom, a, b, c, d, limit);
    // A table placed by the tags below makes this item stand for the table
    // and replaces its helper (also when placed before): the frame is fitted
    // through a helper of its own.
    const std::unique_ptr<dtpPageItemHelper> own = frameHelper();
    dtpPageItemHelper* helper = own.get();
    if (!fTextHelper || !helper || !fTextHelper->isSetHeightToContent())
        return r;
    if (!canMove()) {
        logMessage(DTP_POS, kLogWarning, "dtpPageItemText::adjust ignored - frame cannot move");
        return r;
    }
    double left = 0, top = 0, right = 0, oldBottom = 0;
    helper->getBounds(left, top, right, oldBottom);
    // With limit at or above the frame's top there is no height to work with, so the frame is left
    // as it is.
    if (!isGreaterWithTolerance(limit, top)) {
        logMessageInCategory(DTP_POS, kLogDebug, kAdjustCategory, "Not adjusting t: %f, oldBottom: %f, pLimit %f\n",
                             top, oldBottom, limit);
        return r;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kAdjustCategory, "setBottom to pLimit t: %f, oldBottom: %f, pLimit %f\n",
                         top, oldBottom, limit);
    // Done before any tag is placed, so that the tags find the full height available. The exits
    // further down that keep the old size must set the bottom back themselves.
    helper->setBottom(limit);
    if (fPendingRef) {
        logMessageInCategory(DTP_POS, kLogDebug, kAdjustCategory, "ref continuing to place\n");
        fInAdjust = true;
        // The pending tag has to finish before later tags may follow. If it still cannot, the
        // frame stays stretched to limit and the tag stays pending.
        if (!fPendingRef->continuePlace(this)) {
            fInAdjust = false;
            return r || differsWithTolerance(bottomOf(*helper), oldBottom);
        }
        fPendingRef.reset();
    }
    logMessageInCategory(DTP_POS, kLogDebug, kAdjustCategory, "begin ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    fInAdjust = true;
    // The tags are processed on the frame, as when first placed: a table
    // placed again replaces the one this item stood for.
    std::unique_ptr<dtpPageItemHelper> stoodFor = getPageItemHelper()->clone();
    // Different item IDs show that this item currently stands for a table and not for its frame.
    const bool wasTable = !(stoodFor->getItemIDData() == helper->getItemIDData());
    if (wasTable)
        setPageItemHelper(helper->clone());
    if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator()) {
        // Resumes one index before the stored position, and never below zero: 57 restarts at 56, 0
        // at 0.
        iterator->restart(fProcessToIndex > 0 ? fProcessToIndex - 1 : 0);
        forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            // The tag lies outside this frame and the overset state is nonzero. fProcessToIndex is
            // not moved, so the tag comes up again next time.
            if (!it.currentInFrame() && getOversetState() != 0)
                return false;
            const bool ok = tag->process(&it, this, 1);
            // A tag that was only partly placed is kept whole in fPendingRef, because it holds the
            // state needed to continue. The lambda must return at once, as tag is empty after the
            // move.
            if (!tag->isPlaceComplete() && getOversetState() != 0) {
                fPendingRef = std::move(tag);
                return false;
            }
            if (!ok) {
                // Steps back over the buffered text so that the failed tag is met again. An offset
                // of 80 with 5 characters in the buffer gives 75.
                fProcessToIndex = it.getOffset() - static_cast<std::int64_t>(it.fBuffer.size());
                return false;
            }
            fProcessToIndex = it.getPosition();
            return true;
        });
    }
    fInAdjust = false;
    // If no table took over during the loop, the item still has the plain frame helper and goes
    // back to the table it stood for.
    if (wasTable && getPageItemHelper()->getItemIDData() == helper->getItemIDData())
        setPageItemHelper(std::move(stoodFor));
    logMessageInCategory(DTP_POS, kLogDebug, kAdjustCategory, "end ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    const dtpTextRange range = fTextHelper->getTextRange();
    // No story text is left for this frame, so stretching it was pointless and the old bottom
    // returns.
    if (range.fFrameStart >= range.fStoryLast) {
        helper->setBottom(oldBottom);
        return false;
    }
    fTextHelper->adjust(limit);
    // A zero overset state also restores the old bottom. The result is then false even if the base
    // class reported a change.
    if (getOversetState() == 0) {
        helper->setBottom(oldBottom);
        return false;
    }
    // Measured again because the text helper may have chosen a bottom other than limit.
    const double bottom = bottomOf(*helper);
    if (newBottom)
        *newBottom = bottom;
    return r || differsWithTolerance(bottom, oldBottom);
}

double dtpPageItemText::getMinimumHeight() {
    // The tallest child decides, not the sum, and 0.5 is the floor: children of 0.3 and 12 give
    // 12, no children give 0.5.
    double height = 0.5;
    forEachChildItem(dtpTextItemOptions::kEveryKind,
                      [&](dtpPageItem& item) { height = std::max(height, item.getMinimumHeight()); });
    return height;
}

// Not a pure query: when the range is found in a table cell, this item's helpers are replaced by
// the cell's, and later calls work on that cell.
bool dtpPageItemText::containsTextRange(std::int64_t start, std::int64_t end) {
    if (!fTextHelper)
        return false;
    const dtpTextRange range = fTextHelper->getTextRange();
    // Two negative limits match any frame. Otherwise the ranges must overlap, with the end
    // exclusive: for text from 100 to 300, 90-110 matches and 50-100 does not.
    if ((start < 0 && end < 0) || (start < range.fStoryLast && range.fFrameStart < end))
        return true;
    // A table cell that holds the range hands this item its helpers: the
    // item then works on the cell's text.
    bool found = false;
    // The children work on copies, so a search without a hit leaves this item as it was.
    std::unique_ptr<dtpPageItemHelper> helper = getPageItemHelper() ? getPageItemHelper()->clone() : nullptr;
    std::unique_ptr<dtpPageItemTextHelper> textHelper = fTextHelper->clone();
    forEachChildItem(dtpTextItemOptions::kEveryKind, [&](dtpPageItem& item) {
        if (!found)
            found = item.locateTableCell(start, end, helper, textHelper);
    });
    if (found) {
        setPageItemHelper(std::move(helper));
        fTextHelper = std::move(textHelper);
    }
    return found;
}

// Split points.

bool dtpPageItemText::canSplit(bool strict, double* splitY, bool fromLast) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    dtpPageItemHelper* helper = getPageItemHelper();
    bool frameSplit = helper && helper->isRectangularBox() && splitAllowed(data.getEffectiveCSF(), strict);
    bool objectSplit = false;
    if (pageItemTextTemplatesHasSourceRef(data)) {
        objectSplit = splitAllowed(data.getEffectiveCSBO(), strict);
        if (splitY && objectSplit) {
            const double old = *splitY;
            double position = old;
            PageItemLocationCalculator(this).adjustSplitPosition(strict, position, fromLast, frameSplit);
            logMessageInCategory(DTP_POS, kLogDebug, kPageItemTextTemplatesCategory, "Adjusting split point from %f to %f\n", old, position);
            *splitY = position;
            return true;
        }
    }
    if (frameSplit && splitY)
        frameSplit = canSplitFrame(strict, splitY, fromLast);
    return frameSplit || objectSplit;
}

bool dtpPageItemText::canSplitFrame(bool strict, double* splitY, bool fromLast) {
    dtpPageItemHelper* helper = getPageItemHelper();
    bool ok = helper && helper->isRectangularBox() && splitAllowed(getTOVAPageItemData().getEffectiveCSF(), strict);
    if (!splitY || !ok || !fromLast || !helper)
        return ok;
    // The frame is really cut at the split position for the test.
    const double oldBottom = helper->setBottom(*splitY);
    ok = testTableSplit(splitY, oldBottom, ok);
    helper->setBottom(oldBottom);
    return ok;
}

bool dtpPageItemText::testTextSplit(double splitY, double oldBottom) {
    if (!fTextHelper)
        return false;
    bool ok = false;
    dtpPageItem* part = nullptr;
    // Same call as in splitFrame, but with the test flag set; just ok is of interest. The part, if
    // any, is released on return, and the caller restores the bottom.
    std::unique_ptr<dtpPageItem> made = fTextHelper->createSplitPart(splitY, oldBottom, &part, true, ok);
    return ok;
}

// Splitting.

std::unique_ptr<dtpPageItem> dtpPageItemText::split(bool& done, double splitY) {
    done = true;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    const int csf = data.getEffectiveCSF();
    if (!pageItemTextTemplatesHasSourceRef(data) || data.getEffectiveCSBO() == 0) {
        if (csf != 0)
            return splitFrame(done, splitY);
        logMessage(DTP_POS, kLogError, "Cannot split text frame - split not enabled for frame?");
        return nullptr;
    }
    if (csf == 0) {
        logMessageInCategory(DTP_POS, kLogDebug, kPageItemTextTemplatesCategory, "Splitting between objects");
        return dtpPageItem::split(done, splitY);
    }
    std::unique_ptr<dtpPageItem> created = createPageItemFromIDData(getPageItemIDData(), -1);
    if (!created)
        return nullptr;
    // n advances only for an item that stays. For the others the erase at the end brings the next
    // item to the same index.
    for (std::size_t n = 0; n < fMountedItems.size();) {
        dtpPageItem* mounted = fMountedItems[n];
        // An entry for this same frame is handled through this item, which has the current helpers
        // and pass state.
        if (mounted->isSameItem(this) && !isUnconditional())
            mounted = this;
        double left = 0, top = 0, right = 0, bottom = 0;
        mounted->getBounds(left, top, right, bottom, false, false);
        // This item stays with the upper part, so if it has to move on, created takes its place in
        // the new list.
        dtpPageItem* target = mounted == this ? created.get() : mounted;
        // With splitY 100, an item at 20-100 stays, one at 60-140 is cut, and one at 100-150 moves
        // as a whole.
        if (splitY > top && !isGreaterWithTolerance(bottom, splitY)) {
            ++n;
            continue;
        }
        if (splitY > top) {
            // Crosses the split: its lower part moves on.
            std::unique_ptr<dtpPageItem> part = mounted->splitFrame(done, splitY);
            if (part) {
                // addItem gets a bare pointer, so the part also needs an owner. It is stored with
                // the new item, whose list refers to it, or with this item if the new one is no
                // text item.
                created->addItem(part.get());
                if (auto* owner = dynamic_cast<dtpPageItemText*>(created.get()))
                    owner->fSplitParts.push_back(std::move(part));
                else
                    fSplitParts.push_back(std::move(part));
            } else {
                logMessage(DTP_POS, kLogError, "Split text frame failed for repeated object number %d.",
                           static_cast<int>(n));
                created->addItem(target);
            }
        } else {
            created->addItem(target);
        }
        fMountedItems.erase(fMountedItems.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The new item was made from this frame's ID data. It now takes on the identity and pass state
    // of its first mounted item, unless that is the new item itself.
    if (created->hasChildItems()) {
        dtpPageItem* first = created->getMountedItems().front();
        if (first != created.get())
            created->setPageItemIDData(first->getPageItemIDData());
        auto* text = dynamic_cast<dtpPageItemText*>(created.get());
        auto* firstText = dynamic_cast<dtpPageItemText*>(first);
        if (text && firstText && text != firstText)
            text->takePassStateFrom(*firstText);
    }
    // Offsets add up over successive splits: a split at 100 of an item with offset 250 gives the
    // new item 350. With several assets across it starts again at 0.
    created->setExtentOffset(data.fMultipleAssetsAcross ? 0.0 : splitY + getExtentOffset());
    logMessageInCategory(DTP_POS, kLogDebug, kPageItemTextTemplatesCategory, "Split - new item mounted items is %d, old kept %d\n",
                         static_cast<int>(created->getMountedItems().size()), static_cast<int>(fMountedItems.size()));
    return created;
}

// Shortens this frame to splitY and returns an item for the rest. If no part can be made, the old
// bottom is restored and null is returned.
std::unique_ptr<dtpPageItem> dtpPageItemText::splitFrame(bool& done, double splitY) {
    done = true;
    logMessageInCategory(DTP_POS, kLogDebug, kPageItemTextTemplatesCategory, "splitting the text frame fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!helper || !fTextHelper)
        return nullptr;
    const double oldBottom = helper->setBottom(splitY);
    bool ok = false;
    dtpPageItem* unused = nullptr;
    std::unique_ptr<dtpPageItem> part = fTextHelper->createSplitPart(splitY, oldBottom, &unused, false, ok);
    if (!part) {
        helper->setBottom(oldBottom);
        return nullptr;
    }
    if (dtpPageItemHelper* partHelper = part->getPageItemHelper())
        partHelper->setTOVAPageItemData(helper->getTOVAPageItemData());
    if (auto* text = dynamic_cast<dtpPageItemText*>(part.get())) {
        // The table cannot be continued in the part, so the cut is undone. The caller still gets a
        // non-null item and has to look at done to notice.
        if (!continueTableInPart(*text)) {
            done = false;
            part->destroy();
            helper->setBottom(oldBottom);
            return part;
        }
        // Comes after continueTableInPart, which still needs this item's pending tag.
        text->takePassStateFrom(*this);
    }
    return part;
}

void dtpPageItemText::adoptFirstMountedItem() {
    const bool hadItems = hasChildItems();
    // Looked up before the base class call, which may change the mounted list. front() needs a
    // non-empty list, hence the check.
    dtpPageItemText* first = hadItems ? dynamic_cast<dtpPageItemText*>(getMountedItems().front()) : nullptr;
    dtpPageItem::adoptFirstMountedItem();
    if (first && first != this)
        takePassStateFrom(*first);
}

// Space usage.

void dtpPageItemText::getFrameDetails(dtpPageInfo::FrameRecord& record) {
    dtpPageItem::getFrameDetails(record);
    if (!fTextHelper)
        return;
    const dtpPageItemIDData next = getNextLinkedFrameID();
    const dtpTextRange range = fTextHelper->getTextRange();
    for (const dtpTextRun& run : fTextHelper->getTextRuns(range.fFrameStart, range.fShownEnd))
        getSpaceUsage(record, run.first, range.fStoryStart, run.second, false, false);
    forEachChildItem(dtpTextItemOptions::kAllInlineGraphicAndTables,
                      [&](dtpPageItem& item) { item.getFrameDetails(record); });
    const std::int64_t end = fTextHelper->textEnd(range);
    // Text past the shown end is reported only when no frame follows; otherwise it may be shown in
    // the next frame and is not overset here.
    if (range.fShownEnd < end && !next.isSet())
        getSpaceUsage(record, range.fShownEnd, range.fStoryStart, end, true, false);
}

// Divides from-to into tagged and plain pieces, with c marking how far it has been covered. For
// 10-50 with a tag at 20-30 this records plain 10-20, the tag 20-30 and plain 30-50.
void dtpPageItemText::getSpaceUsage(dtpPageInfo::FrameRecord& record, std::int64_t from, std::int64_t startPos,
                                    std::int64_t to, bool asText, bool skipPlain) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "dtpPageItemText::getSpaceUsage can't get iter");
        return;
    }
    if (startPos != iterator->getOffset())
        iterator->restart(startPos);
    std::int64_t c = from;
    forEachTag(
        *iterator,
        [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            const std::int64_t s = it.getOffset();
            const std::int64_t e = it.getPosition();
            // Matches outside the range are skipped without ending the walk.
            if (s >= to || e <= from)
                return true;
            if (c < s && !skipPlain)
                addUsage(record, c, s, asText, nullptr);
            if (it.getMatchState() == dtpTOVATextIterator::kHostElement) {
                if (!tag)
                    return true;
                c = std::min(to, e);
                // For an element that wraps text, the record starts at its content, or at from if
                // the content began earlier, and ends at to at the latest.
                addUsage(record, std::max(from, contentRangeInStory(it).first), c, asText, tag.get());
            } else {
                c = std::min(to, e);
                if (!tag) {
                    if (!skipPlain)
                        addUsage(record, s, c, asText, nullptr);
                } else {
                    // A tag that is no host element is recorded with an empty span at its start. c
                    // has already moved past it, so its characters are not counted as plain text
                    // as well.
                    addUsage(record, s, s, asText, tag.get());
                }
            }
            return true;
        },
        true);
    // Plain text after the last match has no later tag to trigger its record, so it is added here.
    if (c < to && !skipPlain)
        addUsage(record, c, to, asText, nullptr);
}

// Writes an overset record when asText is set and a measured usage record otherwise. Kind 1 marks
// a tag, kind 0 plain text.
void dtpPageItemText::addUsage(dtpPageInfo::FrameRecord& record, std::int64_t a, std::int64_t b, bool asText,
                               dtpRef* tag) {
    std::wstring text = fTextHelper->getText(pageItemTextTemplatesNarrow(a), pageItemTextTemplatesNarrow(b), false, tag);
    fTextHelper->removeControlCharacters(text);
    const std::int32_t kind = tag ? 1 : 0;
    if (asText) {
        // Plain text that is empty once control characters are gone is left out, while a tag is
        // recorded even without text, because its attribute and object still matter.
        if (tag || !text.empty()) {
            dtpPageInfo::OversetRecord usage;
            usage.fKind = kind;
            usage.fText = text;
            if (tag) {
                usage.fAttribID = tag->getAttribID();
                usage.fObject = tag->getObjectRef();
            }
            record.fOversets.push_back(usage);
        }
        return;
    }
    dtpPageInfo::UsageRecord usage(kind, fTextHelper->getSpaceUsage(pageItemTextTemplatesNarrow(a), pageItemTextTemplatesNarrow(b)), text);
    if (tag) {
        usage.fAttribID = tag->getAttribID();
        usage.fObject = tag->getObjectRef();
    }
    record.fUsages.push_back(usage);
}

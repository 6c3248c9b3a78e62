// The text item's passes for the document: server queries, update, versions
// and layers, placing tags, tag attributes and the frame's references.
#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/model/dtpPageItemTextOptions.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"
#include "logic/tags/dtpVersionedRef.h"

namespace {

// Iterator offsets are 64-bit, the text helper's editing calls here get 32-bit ones. The cast
// checks no range, so the index must fit.
std::int32_t pageItemTextQueriesNarrow(std::int64_t index) { return static_cast<std::int32_t>(index); }

// A source reference with an ID sends the frame down the section path in layerAction and
// getUpdateData.
bool pageItemTextQueriesHasSourceRef(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

// Such a tag is changed through updateTagging; the tag text in the story is replaced only for the
// others.
bool isStructureElement(const dtpTOVATextIterator& iterator) {
    return iterator.getMatchState() == dtpTOVATextIterator::kHostElement;
}

// Whether the item is a table whose tag starts at the story index: the
// table's first character follows its tag's marker.
bool isTableTaggedAt(dtpPageItem* item, std::int64_t tagStart) {
    // The cast gives null for a null item as well as for one of another kind, so callers may pass
    // either and get false.
    auto* table = dynamic_cast<dtpPageItemTable*>(item);
    std::unique_ptr<dtpTOVATextIterator> tag =
        table && table->getTableHelper() ? table->getTableHelper()->createTOVATextIterator() : nullptr;
    // With tagStart 40, a table iterator at 40 or 41 matches.
    return tag && (tag->getOffset() == tagStart || tag->getOffset() == tagStart + 1);
}

// Whether the item is a table whose tag starts before the story index.
bool isTableTaggedBefore(dtpPageItem* item, std::int64_t index) {
    auto* table = dynamic_cast<dtpPageItemTable*>(item);
    std::unique_ptr<dtpTOVATextIterator> tag =
        table && table->getTableHelper() ? table->getTableHelper()->createTOVATextIterator() : nullptr;
    // The index itself counts as before. Callers that need a strict bound pass the index less one,
    // as updateTablesTaggedIn does.
    return tag && tag->getOffset() <= index;
}

// Updates a table item as the document's update does: once, each of its
// parts from the last to the first.
bool updateTableItem(dtpPageItem& item, const dtpUpdateOptions& options) {
    // The counts are shared by the whole process, so a table reached from several frames or
    // through its tag is still updated once.
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    // An item already recorded counts as success here, whatever its own update answered; that
    // failure was reported to the caller that ran it.
    if (counts.isItemUpdated(item.getPageItemIDData()))
        return true;
    bool result = true;
    const std::vector<dtpPageItemIDData> parts = item.getPageItemDataList();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        std::unique_ptr<dtpPageItem> each = createPageItemFromIDData(*part, -1);
        // A part that cannot be created or modified is passed over without making the result
        // false.
        if (each && each->canModify() && !each->update(options))
            result = false;
        // Recorded even after a failure or a skip, so that a later walk does not try the same part
        // again.
        counts.addUpdatedItemID(*part);
    }
    return result;
}

// Whether the item is a table whose tag stands outside [start, end) of its
// story.
bool isTableOutside(dtpPageItem* item, std::int64_t start, std::int64_t end) {
    auto* table = dynamic_cast<dtpPageItemTable*>(item);
    std::unique_ptr<dtpTOVATextIterator> tag =
        table && table->getTableHelper() ? table->getTableHelper()->createTOVATextIterator() : nullptr;
    // For the range 50 to 80 a tag starting at 80 is outside, and so is one whose position is 49;
    // a position of exactly 50 still counts as inside. An item that is no table, or has no tag
    // iterator, is never outside.
    return tag && (tag->getOffset() >= end || tag->getPosition() < start);
}

// A frame's children but the tables whose tag stands in an earlier frame's
// text: that frame updates such a table after its walk met the tag, as
// where the table stands in one frame; met here first, a table laid out
// again through its item was laid out again by its tag too. An update of a
// range of the text (a selection, or a record of the update listing) leaves
// the tables outside it alone: each is a difference of its own, and the
// user's edits in its cells would be written over unasked.
class ChildrenTaggedHere : public dtpPageItemIterator {
public:
    // Takes over the wrapped iterator. The range is looked at only when ranged is true; otherwise
    // its values do not matter.
    ChildrenTaggedHere(std::unique_ptr<dtpPageItemIterator> items, std::int64_t textStart, bool ranged,
                       std::pair<std::int64_t, std::int64_t> range)
        : fItems(std::move(items)), fTextStart(textStart), fRanged(ranged), fRange(range) {}
    // Moves the wrapped iterator on until an item passes both tests, and answers false once it
    // runs out. The item made for testing is dropped; getPageItem() asks the wrapped iterator for
    // it again at the same position.
    bool next() override {
        while (fItems->next()) {
            std::unique_ptr<dtpPageItem> item = fItems->getPageItem();
            // A text start of 0 means no earlier frame, so nothing is left out. Otherwise a tag at
            // exactly the text start belongs to the frame before, which picks it up at the end of
            // update().
            if (fTextStart > 0 && isTableTaggedBefore(item.get(), fTextStart))
                continue;
            if (fRanged && isTableOutside(item.get(), fRange.first, fRange.second))
                continue;
            return true;
        }
        return false;
    }
    std::unique_ptr<dtpPageItem> getPageItem() override { return fItems->getPageItem(); }
    std::int32_t getSpreadIndex() const override { return fItems->getSpreadIndex(); }
    std::int32_t getPageIndex() const override { return fItems->getPageIndex(); }
    std::int32_t getTextIndex() const override { return fItems->getTextIndex(); }

private:
    std::unique_ptr<dtpPageItemIterator> fItems;
    std::int64_t fTextStart;
    bool fRanged;
    std::pair<std::int64_t, std::int64_t> fRange;
};

}  // namespace

// Queries.

void dtpPageItemText::addPageItemDataQuery(dtpQueryHolder& queries) {
    dtpPageItem::addPageItemDataQuery(queries);
    // An empty reference is no filter: each tag of the walk adds its query.
    collectTagQueries(queries, dtpTOVAObjectRef());
}

// Puts the frame's own context, version and workspace into the action flags and their fields, then
// lets the tags add their queries with this item as argument. A field counts only while its flag
// is set, so stale values in the others do no harm.
void dtpPageItemText::collectTagQueries(dtpQueryHolder& queries, const dtpTOVAObjectRef& filter) {
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& data = versionedPageItemData(changed);
    // Read where they are kept: both are used before anything reads the
    // record again.
    const std::wstring& version = data.getVersionID();
    const dtpContextID& context = data.getContextID();
    fActionFlags = 0;
    if (!context.isEmpty()) {
        fActionFlags = kSetVersionContext | kOverwrite;
        fContextID = context;
    }
    // The workspace is taken over only together with a version; a frame with just a context sets
    // no workspace flag.
    if (!version.empty()) {
        fActionFlags |= kOverwrite | kSetVersion;
        fVersionID = version;
        // This reads the record again, which is why the version and context had to be copied into
        // the members first.
        const dtpWorkspaceID workspace = getTOVAPageItemData().getWorkspaceID();
        if (!workspace.isEmpty()) {
            fActionFlags |= kSetWorkspace;
            fWorkspaceID = workspace;
        }
    }
    if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator())
        forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            if (filter.isEmpty() || tag->getObjectRef() == filter)
                tag->addDBQueryTo(queries, &it, this, false);
            // True keeps the walk going, also past tags that the filter leaves out.
            return true;
        });
    // Cleared so that the next pass over the tags does not inherit this frame's version settings.
    fActionFlags = 0;
}

// Adds a query for each pair of tag and version detail that maps this frame's layer: three tags
// and two matching details give six calls. The tags are queried for the given object, with the
// context, version and workspace of the mapping's owner.
void dtpPageItemText::addDBQueryTo(dtpQueryHolder& queries, const std::vector<dtpVersionDetail>& versions,
                                   const dtpTOVAObjectRef& object, std::int32_t start, std::int32_t end) {
    const std::wstring layer = getLayerName();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "createTOVATextIterator failed");
        return;
    }
    // A negative start or end leaves that side of the walk unbounded; 0 is a real index.
    if (start >= 0)
        iterator->restart(start);
    if (end >= 0)
        iterator->setLimit(end);
    forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
        for (const dtpVersionDetail& detail : versions) {
            const auto mapping = detail.fMappings.find(layer);
            if (mapping == detail.fMappings.end())
                continue;
            // Assigned, not added to, so that the owner context or version of the previous detail
            // does not carry over to this one.
            fActionFlags = kSetObjectRef;
            fObjectRef = object;
            if (!mapping->second.fOwnerContextID.isEmpty()) {
                fActionFlags |= kSetVersionContext | kOverwrite;
                fContextID = mapping->second.fOwnerContextID;
            }
            if (!mapping->second.fOwnerVersionID.empty()) {
                // The mapping names only the owner version; its workspace has to be looked up from
                // the version's detail.
                const dtpVersionDetail owner =
                    dtpVersionInterface::instance().getVersionDetail(mapping->second.fOwnerVersionID);
                fActionFlags |= kOverwrite | kSetVersion;
                fVersionID = mapping->second.fOwnerVersionID;
                if (!owner.fWorkspaceID.isEmpty()) {
                    fActionFlags |= kSetWorkspace;
                    fWorkspaceID = owner.fWorkspaceID;
                }
            }
            tag->addDBQueryTo(queries, &it, this, false);
        }
        return true;
    });
    fActionFlags = 0;
}

// Without a text range all tags are asked, filtered by the object of the options; with one, only
// the tag enclosing the range. The inline graphic frames follow only when assets are to be
// updated.
void dtpPageItemText::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t state) {
    // The member points at the caller's options and is valid only during the tag queries; it is
    // reset before the inline items are visited.
    fUpdateOptions = &options;
    fUpdateState = static_cast<std::uint8_t>(state);
    if (!options.hasTextRange()) {
        collectTagQueries(queries, options.fObjectRef);
    } else if (fTextHelper) {
        std::unique_ptr<dtpTOVATextIterator> iterator =
            findEnclosingTag(createTextIterator(), options.fTextStart, options.fTextEnd);
        bool excluded = false;
        // No enclosing tag, or one for which no tag object is made, adds no query.
        if (iterator)
            if (TagPtr tag = createTagObject(*iterator, excluded))
                tag->addDBQueryTo(queries, iterator.get(), this, false);
    }
    fUpdateOptions = nullptr;
    if (options.fAllAsset || !options.fAssetList.empty())
        forEachChildItem(dtpTextItemOptions::kGraphicFrames,
                          [&](dtpPageItem& item) { item.addUpdateQueries(queries, options, state); });
}

// Update.

bool dtpPageItemText::update(const dtpUpdateOptions& options) {
    // Runs in a fixed order: the base item, the tags of the text, the child items, and last a
    // table at the frame's end that the next frame shows. Tag processing may change the text, so
    // frame bounds are read only after it.
    bool result = dtpPageItem::update(options);
    dtpPageItemHelper* helper = getPageItemHelper();
    // Asked after the base update, since the frame may no longer exist by then.
    if (!helper || !helper->itemExists())
        return result;
    fActionFlags = 0;
    // setUpdateFlags(), updateTableTaggedAt() and updateTablesTaggedIn() read the options from
    // this member and do nothing while it is null, so it must be set before them.
    fUpdateOptions = &options;
    fInUpdate = true;
    // The table updates report failure through this member, because their callers here do not look
    // at a return value.
    fTableUpdateFailed = false;
    // The text the update processed: the whole tag a range lies in, as it
    // stands after the update.
    std::pair<std::int64_t, std::int64_t> processed{options.fTextStart, options.fTextEnd};
    setUpdateFlags();
    if (options.hasTextRange()) {
        if (fTextHelper) {
            std::unique_ptr<dtpTOVATextIterator> iterator =
                findEnclosingTag(createTextIterator(), options.fTextStart, options.fTextEnd);
            bool excluded = false;
            TagPtr tag = iterator ? createTagObject(*iterator, excluded) : nullptr;
            if (tag) {
                const std::int64_t start = iterator->getOffset();
                // The length of the text behind the tag does not change when the tag's content is
                // replaced, so the new end can be counted back from the end of the story. With a
                // story end of 500 and a tag from 100 to 140, 360 is kept; if the story then ends
                // at 520, the processed range is 100 to 160.
                const std::int64_t length = fTextHelper->storyLast() - iterator->getPosition();
                tag->process(iterator.get(), this, 0);
                processed = {start, fTextHelper->storyLast() - length};
                // Placed tables inside the tag were left to their items,
                // which the frame's children do not hold where a table
                // stands wholly in a later frame.
                if (options.fTryTableContent)
                    updateTablesTaggedIn(processed.first, processed.second);
            } else if (excluded && iterator->fName == dtpTableRef::getTagName()) {
                // No tag object is made for an excluded tag; if it is a table's, the table item is
                // found by the tag's start and updated in its place.
                updateTableTaggedAt(iterator->getOffset());
            }
        }
    } else {
        processInReverse();
    }
    fInUpdate = false;
    fUpdateOptions = nullptr;
    // Kept aside because the walk over the children assigns the result anew; the failure is added
    // after it.
    const bool tablesFailed = fTableUpdateFailed;
    const dtpPageItemIteratorOptions inline_ = dtpDocument::getUpdateIteratorOptions(options, true);
    // Read after the tags were processed, as their new content can move the frame's bounds.
    const dtpTextRange range = fTextHelper ? fTextHelper->getTextExtent() : dtpTextRange();
    if (std::unique_ptr<dtpPageItemIterator> items = createChildItemIterator(inline_, *this)) {
        // The text start keeps out tables of earlier frames. The processed range applies only to a
        // ranged update and is the tag's extent after the update, not the one the caller passed.
        ChildrenTaggedHere here(std::move(items), range.fFrameStart, options.hasTextRange(), processed);
        result = dtpDocument::updateIteratorItems(here, options);
    }
    if (tablesFailed)
        result = false;
    // A table whose tag stands at the end of this frame's text and whose
    // first part the next frame shows is this frame's to update.
    if (!options.hasTextRange() && range.fFrameEnd < range.fStoryLast)
        if (std::unique_ptr<dtpPageItem> next = createPageItemFromIDData(getNextLinkedFrameID(), -1))
            if (std::unique_ptr<dtpPageItemIterator> items = createChildItemIterator(inline_, *next))
                while (items->next()) {
                    std::unique_ptr<dtpPageItem> item = items->getPageItem();
                    // Takes tags after the frame start up to and including the frame end: a frame
                    // showing 100 to 200 takes a table tagged at 200 but not one at 100. The next
                    // frame leaves out the one at 200 by the same rule, so no table falls between
                    // the two.
                    if (item && isTableTaggedBefore(item.get(), range.fFrameEnd) &&
                        !isTableTaggedBefore(item.get(), range.fFrameStart) && !updateTableItem(*item, options))
                        result = false;
                }
    return result;
}

// Searches the children of each frame in the item's list for the table whose tag starts at the
// index, and updates the first match. Outside an update, with no options set, there is nothing to
// do and it answers true.
bool dtpPageItemText::updateTableTaggedAt(std::int64_t tagStart) {
    if (!fUpdateOptions)
        return true;
    // The table's item is a child of the frame that shows its first part.
    for (const dtpPageItemIDData& id : getPageItemDataList()) {
        // An entry of the list from which no item can be made is passed over; the table may still
        // be in another frame.
        std::unique_ptr<dtpPageItem> frame = createPageItemFromIDData(id, -1);
        if (!frame)
            continue;
        const dtpPageItemIteratorOptions inline_ = dtpDocument::getUpdateIteratorOptions(*fUpdateOptions, true);
        std::unique_ptr<dtpPageItemIterator> items = createChildItemIterator(inline_, *frame);
        while (items && items->next()) {
            std::unique_ptr<dtpPageItem> item = items->getPageItem();
            if (isTableTaggedAt(item.get(), tagStart)) {
                if (updateTableItem(*item, *fUpdateOptions))
                    return true;
                // The member carries the failure to update(), which makes its result false.
                fTableUpdateFailed = true;
                return false;
            }
        }
    }
    // Left unupdated it would pass unseen.
    logMessage(DTP_POS, kLogError, "No table tagged at %lld to update\n", static_cast<long long>(tagStart));
    fTableUpdateFailed = true;
    return false;
}

// Updates the tables tagged within [start, end) in all frames of the item's list, since a table
// can stand in a later frame than its tag. Failures go into fTableUpdateFailed.
void dtpPageItemText::updateTablesTaggedIn(std::int64_t start, std::int64_t end) {
    if (!fUpdateOptions)
        return;
    const dtpPageItemIteratorOptions inline_ = dtpDocument::getUpdateIteratorOptions(*fUpdateOptions, true);
    for (const dtpPageItemIDData& id : getPageItemDataList()) {
        std::unique_ptr<dtpPageItem> frame = createPageItemFromIDData(id, -1);
        std::unique_ptr<dtpPageItemIterator> items = frame ? createChildItemIterator(inline_, *frame) : nullptr;
        while (items && items->next()) {
            std::unique_ptr<dtpPageItem> item = items->getPageItem();
            // The bounds are lowered by one because isTableTaggedBefore includes its index: for
            // 100 to 160 the tags at 100 to 159 pass. The update comes last in the condition, so
            // it runs only for tables that passed both tests.
            if (item && isTableTaggedBefore(item.get(), end - 1) && !isTableTaggedBefore(item.get(), start - 1) &&
                !updateTableItem(*item, *fUpdateOptions))
                fTableUpdateFailed = true;
        }
    }
}

// Turns the update options into action flags for the tags. It relies on update() having set the
// flags to 0, as the later steps only add to them.
void dtpPageItemText::setUpdateFlags() {
    if (!fUpdateOptions)
        return;
    const dtpUpdateOptions& options = *fUpdateOptions;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    // The frame's version is imposed on its tags only when the options ask for a version change
    // and the frame has a version. Context and workspace go with it and are not set alone.
    if (options.fVersionChange != 0 && !data.getVersionID().empty()) {
        fActionFlags = kOverwrite | kSetVersion;
        fVersionID = data.getVersionID();
        if (!data.getContextID().isEmpty()) {
            fActionFlags |= kSetVersionContext | kOverwrite;
            fContextID = data.getContextID();
        }
        const dtpWorkspaceID workspace = data.getWorkspaceID();
        if (!workspace.isEmpty()) {
            fActionFlags |= kSetWorkspace | kOverwrite;
            fWorkspaceID = workspace;
        }
    }
    // Set when tables are asked for, all or by list, but not when their content is to be tried.
    if ((options.fAllTable || !options.fTableList.empty()) && !options.fTryTableContent)
        fActionFlags |= kTableUpdate;
    if (options.fDontUpdateValue)
        fActionFlags |= kDontUpdateValue;
}

// Versions and layers.

void dtpPageItemText::setLayerFlags(const dtpLayerVersionMap::Entry& version) {
    // Starts the flags afresh, so callers must add their own flags after this call. Each value of
    // the entry is taken over only if it is not empty, and its flag tells whether the field is
    // valid.
    fActionFlags = kLayerVersion;
    if (!version.fVersionID.empty()) {
        fActionFlags = kLayerVersion | kSetVersion | kOverwrite;
        fVersionID = version.fVersionID;
    }
    if (!version.fContextID.isEmpty()) {
        fActionFlags |= kSetVersionContext | kOverwrite;
        fContextID = version.fContextID;
    }
    if (!version.fWorkspaceID.isEmpty()) {
        fActionFlags |= kSetWorkspace | kOverwrite;
        fWorkspaceID = version.fWorkspaceID;
    }
    if (version.fClearContextOverride)
        fActionFlags |= kClearContext;
}

// Writes the entry into the tag objects and queries with those; the story's text is not touched
// here. Unlike setLayerFlags it also passes on empty values, which replace what the tag held.
void dtpPageItemText::applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version,
                                   std::uint8_t state) {
    fUpdateState = state;
    if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator())
        forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            tag->setVersionObject(version.fVersionID);
            tag->setVersionContextID(version.fContextID);
            tag->setWorkspaceID(version.fWorkspaceID);
            // Done after the setters, so that nothing they wrote to this attribute is left in the
            // query.
            if (version.fClearContextOverride)
                tag->removeAttribute(L"C");
            tag->addDBQueryTo(queries, &it, this, false);
            return true;
        });
    // The inline graphic frames get the same entry and state, whatever layer they are on.
    forEachChildItem(dtpTextItemOptions::kGraphicFrames,
                     [&](dtpPageItem& item) { item.applyVersion(queries, version, state); });
}

bool dtpPageItemText::layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                                  bool repeatArea) {
    const bool result = dtpPageItem::layerAction(layers, first, second, mode, repeatArea);
    // A frame with a source reference is handled as a section and returns here, so its tags do not
    // go through the layer pass below.
    if (first && pageItemTextQueriesHasSourceRef(getTOVAPageItemData()))
        return updateTemplateSection(layers, second, mode, false);
    // A frame whose layer is not in the map gets the base item's action only.
    const auto entry = layers.find(getLayerName());
    if (entry != layers.end()) {
        setLayerFlags(entry->second);
        // Modes 1 and 2 exclude each other; any other mode adds no flag.
        if (mode == 1)
            fActionFlags |= kChangedValuesOnly;
        if (mode == 2)
            fActionFlags |= kDontUpdateValue;
        if (repeatArea)
            fActionFlags |= kRepeatArea;
        processInReverse();
        forEachChildItem(dtpTextItemOptions::kGraphicFrames, [&](dtpPageItem& item) {
            // The inline items get false for first, which keeps them off the section path even
            // when they have a source reference.
            item.layerAction(layers, false, second, mode, repeatArea);
        });
    }
    return result;
}

std::int32_t dtpPageItemText::layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers,
                                                  bool first, std::int32_t mode, bool repeatArea) {
    const std::int32_t result = dtpPageItem::layerActionOnObject(object, layers, first, mode, repeatArea);
    const auto entry = layers.find(getLayerName());
    if (entry != layers.end()) {
        setLayerFlags(entry->second);
        // The object must be set after setLayerFlags(), which overwrites the flags and would drop
        // kSetObjectRef.
        fObjectRef = object;
        fActionFlags |= kSetObjectRef;
        if (mode == 1)
            fActionFlags |= kChangedValuesOnly;
        if (mode == 2)
            fActionFlags |= kDontUpdateValue;
        processTagsFromIndex(0);
        // Tables are visited here too, whereas layerAction() goes on to graphic frames only.
        forEachChildItem(dtpTextItemOptions::kGraphicAndTables, [&](dtpPageItem& item) {
            item.layerActionOnObject(object, layers, first, mode, repeatArea);
        });
    }
    return result;
}

std::int32_t dtpPageItemText::eraseVersionInformation() {
    dtpPageItem::eraseVersionInformation();
    // The two flags hold for this one pass and are cleared after it. The count returned is that of
    // the tag pass.
    fActionFlags = kEmptyValue | kClearVersion;
    const std::int32_t count = processTagsFromIndex(0);
    fActionFlags = 0;
    return count;
}

void dtpPageItemText::getMountedLayerVersionData(dtpLayerVersionMap& layers) {
    if (!fTextHelper)
        return;
    const char* const category = "getMountedLayerVersionData";
    const std::wstring layer = getPageItemHelper() ? getPageItemHelper()->getLayerName() : std::wstring();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return;
    forEachTag(*iterator, [&](dtpTOVATextIterator&, TagPtr& tag, bool) {
        // Tags that carry no version are passed over, and the walk goes on.
        auto* versioned = dynamic_cast<dtpVersionedRef*>(tag.get());
        if (!versioned)
            return true;
        // A versioned tag without a version object adds nothing to the map; it is only logged, and
        // only when debug logging is on for the category.
        if (!versioned->getVersionObject().empty())
            setLayerMap(*versioned, layers, layer);
        else if (dtpLog::getInstance().isLevelEnabled(kLogDebug, category))
            logMessageInCategory(DTP_POS, kLogDebug, category, "reference skipped - invalid %ls/%ls\n", layer.c_str(),
                                 versioned->toString(dtpXMLElement::kEmptyElement).c_str());
        return true;
    });
}

void dtpPageItemText::relinkDocument(const dtpRelinkMap& sectionMap, const dtpRelinkDetails& versions,
                                     const dtpUpdateOptions& options) {
    // Only the type of this reference is used, to recognise section tags below.
    const std::wstring sectionType = createPublicationSectionObjectRef(L"").fObjectType;
    std::unique_ptr<dtpTOVATextIterator> iterator = fTextHelper ? createTextIterator() : nullptr;
    if (iterator)
        forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
            const dtpTOVAObjectRef object = tag->getObjectRef();
            if (object.fObjectType != sectionType)
                return true;
            const auto found = sectionMap.find(object.fObjectID);
            // Sections that are not in the map, or are mapped to themselves, need no rewrite, so
            // their text stays as it is.
            if (found == sectionMap.end() || found->second == object.fObjectID)
                return true;
            // Both bounds are read before the iterator is suspended and the story changes under
            // it.
            const std::int64_t start = it.getOffset();
            const std::int64_t end = it.getPosition();
            it.suspend();
            tag->setObjectRef(createPublicationSectionObjectRef(found->second));
            // A host element keeps its text and has only its tagging changed; any other tag is
            // replaced over its whole extent in the story.
            if (isStructureElement(it))
                fTextHelper->updateTagging(*tag, pageItemTextQueriesNarrow(start));
            else
                fTextHelper->replaceTaggedText(tag->getTagText(), pageItemTextQueriesNarrow(start), pageItemTextQueriesNarrow(end));
            it.resume(-1);
            return true;
        });
    dtpPageItem::relinkDocument(sectionMap, versions, options);
}

// Placement of tags.

std::unique_ptr<dtpRef> dtpPageItemText::createPlaceItemRef(const dtpPlaceData& placeData) {
    // The text type decides first; the kind of whole object tag counts only for text types not
    // listed here. Callers must expect null when neither fits.
    switch (placeData.getCurrentTextType()) {
    case 1:
    case 6:
    case 8:
        return std::make_unique<dtpTextRef>(placeData, nullptr);
    case 3:
        return createTableTag(placeData);
    case 7:
        return std::make_unique<dtpAttributeGroupRef>(placeData, nullptr);
    default:
        break;
    }
    if (placeData.fWholeObjectTagKind == 0)
        return std::make_unique<dtpRepeatRef>(placeData, nullptr);
    if (placeData.fWholeObjectTagKind == 1)
        return std::make_unique<dtpCondRef>(placeData);
    return nullptr;
}

// Puts a tag for each place item into the story at one index. The caller must have checked
// fTextHelper, which is used here without a test. Answers true if at least one tag was placed.
bool dtpPageItemText::placeTags(dtpPlaceData& placeData, std::int64_t at, bool placeholders) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return false;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    // Only the copy is changed here; it is stored after the loop, and only if an entry was erased.
    const bool changed = eraseRefEntriesFromItemData(
        data, std::set<std::wstring>(placeData.fVersionIDs.begin(), placeData.fVersionIDs.end()));
    bool placed = false;
    // Each item goes in at the same position, the last first: they end up
    // in the story in place-data order.
    for (std::size_t index = placeData.fPlaceItems.size(); index-- > 0;) {
        // Must be set before the tag is created, because createPlaceItemRef() reads the text type
        // of the current item.
        placeData.fCurrentItem = index;
        TagPtr tag = createPlaceItemRef(placeData);
        // An item with no tag, or with an incomplete version, is left out without stopping the
        // others.
        if (!tag || !tag->hasCompleteVersion())
            continue;
        if (placeData.getCurrentTextType() == 8)
            fActionFlags = kEmptyValue;
        if (placeholders && placeData.getCurrentPlaceItem().fObject.isEmpty()) {
            // Without an object there is nothing to process, so the bare tag text goes in. The
            // iterator is suspended while the text helper changes the story.
            iterator->suspend();
            fTextHelper->insertTaggedText(tag->getTagText(), pageItemTextQueriesNarrow(at), true);
            iterator->resume(-1);
        } else {
            // Processing moves the iterator, so it is set back to the insert position for each
            // item.
            iterator->moveTo(at);
            tag->process(iterator.get(), this, 0);
        }
        // Cleared for each item, so that kEmptyValue of one with text type 8 does not reach the
        // next.
        fActionFlags = 0;
        placed = true;
    }
    if (changed)
        setTOVAPageItemData(data);
    return placed;
}

bool dtpPageItemText::applyPlaceData(dtpPlaceData& placeData) {
    if (!fTextHelper)
        return false;
    // The place data's coordinates are turned into a story index first; items without an object
    // become placeholders.
    return placeTags(placeData, fTextHelper->getInsertPos(placeData.fPlaceX, placeData.fPlaceY), true);
}

bool dtpPageItemText::placeTagsAt(dtpPlaceData& placeData, std::int32_t index) {
    // Here items without an object are processed like the others.
    return fTextHelper && placeTags(placeData, index, false);
}

bool dtpPageItemText::buildTagText(std::int32_t start, std::int32_t end, std::int32_t kind,
                                   const dtpPlaceData& placeData) {
    if (!fTextHelper)
        return false;
    // The end goes in first so that start keeps its meaning.
    if (kind == 1) {
        // With 10 and 20, a start tag put in first would move the text that ends at 20 further
        // back, and the end tag would land inside it.
        dtpCondRef tag(placeData);
        fTextHelper->insertTaggedText(tag.toString(dtpXMLElement::kEndTag), end, true);
        fTextHelper->insertTaggedText(tag.toString(dtpXMLElement::kStartTag), start, true);
    } else if (kind == 0) {
        // The repeat tag has its own call for the end tag; otherwise the steps are those of the
        // conditional tag. A kind other than 0 and 1 inserts nothing and still answers true.
        dtpRepeatRef tag(placeData, nullptr);
        fTextHelper->insertTaggedText(tag.getEndTagText(), end, true);
        fTextHelper->insertTaggedText(tag.getTagText(), start, true);
    }
    return true;
}

bool dtpPageItemText::insertTextAtLocation(const std::wstring& text, double x, double y) {
    return fTextHelper && fTextHelper->insertTaggedText(text, fTextHelper->getInsertPos(x, y), false);
}

// Reads the tag around a range back into place data. Each failure returns default place data and
// leaves startOut unwritten.
dtpPlaceData dtpPageItemText::buildPlaceData(std::int32_t start, std::int32_t end, std::int32_t* startOut) {
    if (!containsTextRange(start, end))
        return dtpPlaceData();
    std::unique_ptr<dtpTOVATextIterator> iterator = findEnclosingTag(createTextIterator(), start, end);
    // The tag must really overlap the range. For a tag from 10 to 30, the range 30 to 40 fails, an
    // empty range at 20 passes and an empty range at 10 fails.
    if (!iterator || !(iterator->getOffset() < end && start < iterator->getPosition()))
        return dtpPlaceData();
    bool excluded = false;
    TagPtr tag = createTagObject(*iterator, excluded);
    if (!tag)
        return dtpPlaceData();
    if (startOut)
        *startOut = pageItemTextQueriesNarrow(iterator->getOffset());
    dtpPlaceData placeData = tag->getPlaceData();
    // The bounds test comes first because the tag may give place data without items.
    if (placeData.fCurrentItem < placeData.fPlaceItems.size() &&
        placeData.fPlaceItems[placeData.fCurrentItem].fTextType == 1) {
        std::unique_ptr<dtpDocument> document = getDocument(*this);
        // A frame without a document gets 0, which keeps text type 1; for template types 1, 4, 6
        // and 7 it becomes 8.
        const std::int32_t level = document ? document->getTOVADocData().fTemplateType : 0;
        if (level == 1 || level == 4 || level == 6 || level == 7)
            placeData.fPlaceItems[placeData.fCurrentItem].fTextType = 8;
    }
    return placeData;
}

void dtpPageItemText::placeText(std::int32_t start, std::int32_t end, const dtpPlaceData& placeData) {
    // For this kind exactly one place item is required; none or several change nothing.
    if (placeData.fWholeObjectTagKind == 2 && placeData.fPlaceItems.size() != 1)
        return;
    TagPtr tag = createPlaceItemRef(placeData);
    // The tag is checked before the text is searched, so an incomplete one never replaces the tag
    // that stands there.
    if (!fTextHelper || !tag || !tag->hasCompleteVersion() || !containsTextRange(start, end))
        return;
    if (std::unique_ptr<dtpTOVATextIterator> iterator = findEnclosingTag(createTextIterator(), start, end))
        rewriteTag(*iterator, *tag, placeData.getCurrentTextType() == 8);
}

void dtpPageItemText::applyContextAndWorkspace(std::int32_t start, std::int32_t end, dtpTOVAPageItemDataHolder& data) {
    if (!fTextHelper)
        return;
    std::unique_ptr<dtpTOVATextIterator> iterator = findEnclosingTag(createTextIterator(), start, end);
    bool excluded = false;
    TagPtr tag = iterator ? createTagObject(*iterator, excluded) : nullptr;
    if (!tag)
        return;
    // The effective context is taken, not just the tag's own. Without a tag around the range, the
    // data stays as the caller gave it.
    data.setContextID(tag->getEffectiveContextID());
    data.setWorkspaceID(tag->getWorkspaceID());
    data.fObject = tag->getObjectRef();
}

// Object references, update data and attributes.

void dtpPageItemText::collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (!data.fParentObject.isEmpty())
        objects.insert(data.fParentObject);
    if (fTextHelper) {
        const dtpTextRange range = fTextHelper->getTextRange();
        if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator()) {
            // The walk starts at the beginning of the story, not of the frame, to meet tags that
            // open in an earlier frame and reach into this one.
            iterator->restart(0);
            forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
                // For a frame from 100 to 200, a tag from 80 to 120 counts, while one from 50 to
                // 100 only touches the start and does not.
                if (it.getOffset() < range.fFrameEnd && range.fFrameStart < it.getPosition())
                    tag->collectObjectRefs(objects, &it, this);
                // The first element reaching beyond the frame is the last one looked at.
                return it.getPosition() <= range.fFrameEnd;
            });
        }
    }
    forEachChildItem(dtpTextItemOptions::kAnyGraphicAndTables,
                      [&](dtpPageItem& item) { item.collectObjectRefs(objects); });
    // The helper's mounted items come on top of those found by the walks; the set drops what was
    // already there.
    for (const dtpMountedItemRecord& record : getHelperMountedItems())
        if (!record.fObjectRef.isEmpty())
            objects.insert(record.fObjectRef);
}

dtpFrameUpdateData dtpPageItemText::getUpdateData(dtpQueryHolder& queries, bool flag) {
    dtpFrameUpdateDataManipulator collector;
    collector.getData() = dtpPageItem::getUpdateData(queries, flag);
    // A copy, so that it stays unchanged while the tags add their data.
    const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    collectTagUpdateData(collector, queries, flag);
    // Only the last part of a section reports it, so that a section spread over several frames is
    // listed once.
    if (pageItemTextQueriesHasSourceRef(data) && isLastSectionPart()) {
        dtpTOVAPageItemDataHolder copy = data;
        // The section is reported under its parent object; the objects of the parts themselves go
        // along as a set.
        copy.fObject = copy.fParentObject;
        std::set<dtpTOVAObjectRef> partObjects;
        for (const auto& part : collectSectionParts(false))
            partObjects.insert(part->getTOVAPageItemData().fObject);
        // The copy is added to the queries and left again at once, before the section entry is
        // written.
        queries.addPageItemData(copy, getPlannedPageID());
        queries.leave(copy);
        collector.addSectionUpdate(copy.getContextID(), copy.getWorkspaceID(), copy.fObject, partObjects,
                                   copy.fAttribID.fSourceRef, true, -1, -1);
    }
    return collector.takeData();
}

void dtpPageItemText::collectTagUpdateData(dtpFrameUpdateDataManipulator& data, dtpQueryHolder& queries, bool flag) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return;
    forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
        // With the flag set, only host elements report; without it, all tags of the walk do.
        if (!flag || isStructureElement(it))
            tag->getUpdateData(data, queries, &it, this, it.getOffset(), flag);
        return true;
    });
}

void dtpPageItemText::collectTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator)
        return;
    forEachTag(*iterator, [&](dtpTOVATextIterator&, TagPtr& tag, bool) {
        const dtpAttribID attribute = tag->getAttribID();
        // Validity depends on the tag's context and workspace as well as on the attribute, so a
        // pair enters the set as soon as one tag uses it where it is not valid.
        // removeTagAttributes() takes pairs of the same form.
        if (!dtpAttributeGroupInterface::instance().isTransformValid(tag->getEffectiveContextID(),
                                                                     tag->getWorkspaceID(), attribute))
            pairs.emplace(attribute.fID, attribute.fTransformationID.fID);
        return true;
    });
}

bool dtpPageItemText::removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>& pairs) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    // Nothing to change counts as success.
    if (!fTextHelper || !iterator)
        return true;
    forEachTag(*iterator, [&](dtpTOVATextIterator& it, TagPtr& tag, bool) {
        const dtpAttribID attribute = tag->getAttribID();
        // Both the attribute and its transformation must match; the same attribute with another
        // transformation is kept.
        if (pairs.count({attribute.fID, attribute.fTransformationID.fID}) == 0)
            return true;
        // This changes the tag object only; the branches below write it back to the story.
        tag->removeAttribute(L"TN");
        if (isStructureElement(it)) {
            const std::int64_t start = it.getOffset();
            // The tagging is changed behind the iterator's back, so it is suspended for that time,
            // with the start read beforehand.
            it.suspend();
            fTextHelper->updateTagging(*tag, pageItemTextQueriesNarrow(start));
            it.resume(-1);
        } else {
            rewriteTag(it, *tag, true);
        }
        return true;
    });
    return true;
}

// Forwards of the inline items.

void dtpPageItemText::setILFlag(bool flag) {
    // The flag is kept in three places: the base item, the inline graphic frames and the text
    // helper, if there is one.
    dtpPageItem::setILFlag(flag);
    forEachChildItem(dtpTextItemOptions::kGraphicFrames, [&](dtpPageItem& item) { item.setILFlag(flag); });
    if (fTextHelper)
        fTextHelper->setILFlag(flag);
}

// Either the base item or the text helper is enough for true; the inline frames are not asked.
bool dtpPageItemText::getILFlag() const { return dtpPageItem::getILFlag() || (fTextHelper && fTextHelper->getILFlag()); }

/*
 * Answers page item operations for a host group by running them over its members through the child
 * item iterators. When its record names a source reference, the group is one part of a template
 * section and several paths change: queries and update data are made once, from the last part in
 * the document, and apply-to-template goes on to the section code of the base class. Where an
 * operation answers bool, a missing member iterator counts as success. The static option records
 * decide which members an operation reaches.
 */
#include "logic/model/dtpPageItemGroup.h"

#include "logic/data/dtpFrameUpdateData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/model/dtpTemplateItem.h"

namespace {

// Member iterator options, flags in their order: text, graphic, groups,
// tables, descend, host filter, anchored tables, masters, inline, keep
// groups. Static: an iterator keeps a reference to its record.
const dtpPageItemIteratorOptions kMembers(1, 1, 1, 1, 0, 0, 1, 0, 0, 0);
const dtpPageItemIteratorOptions kAllMembers(1, 1, 1, 1, 1, 0, 1, 0, 0, 0);
const dtpPageItemIteratorOptions kFrameUpdateMembers(1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
const dtpPageItemIteratorOptions kDefaultMembers = getDefaultIteratorOptions();

}  // namespace

dtpPageItemGroup::dtpPageItemGroup(std::unique_ptr<dtpPageItemHelper> helper,
                                   std::unique_ptr<dtpPageItemGroupHelper> groupHelper)
    : dtpPageItem(std::move(helper)), fGroupHelper(std::move(groupHelper)) {}

// Defined here because the header only forward-declares the helper type, and unique_ptr needs the
// complete type to delete it. The group helper goes before the base class part.
dtpPageItemGroup::~dtpPageItemGroup() { fGroupHelper.reset(); }

bool dtpPageItemGroup::isSection() const { return !getTOVAPageItemData().fAttribID.fSourceRef.fID.empty(); }

void dtpPageItemGroup::forEachMember(const dtpPageItemIteratorOptions& options,
                                     const std::function<void(dtpPageItem&)>& action) {
    forEachChildItem(options, action);
}

// Both helpers must be rebound together; otherwise the group helper would go on working with the
// frame bound before.
void dtpPageItemGroup::setPageItemIDData(const dtpPageItemIDData& item) {
    dtpPageItem::setPageItemIDData(item);
    if (fGroupHelper)
        fGroupHelper->setPageItemIDData(item);
}

void dtpPageItemGroup::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options,
                                        std::int32_t flags) {
    // A group that is no section only passes the request on.
    if (!isSection() || !options.fTemplateSection) {
        const dtpPageItemIteratorOptions members = dtpDocument::getUpdateIteratorOptions(options, false);
        forEachMember(members, [&](dtpPageItem& member) { member.addUpdateQueries(queries, options, flags); });
        return;
    }
    // Parts of one section share its parent object, so a query from each would ask for the same
    // thing; the last part asks for them all.
    if (!isLastSectionPart())
        return;
    dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    const dtpPlacedPosition place = getPlaceData();
    if (!options.isObjectIncluded(place.fObject))
        return;
    // The section is queried by the object its contents belong to, not by the one this part shows.
    // Only the local copy changes; nothing is stored on the frame.
    data.fObject = data.fParentObject;
    queries.addPageItemData(data, place.fPlannedPageID);
    // Member queries have to fall between addPageItemData and leave, which bracket the section's
    // record. Members get flags 1 here, whatever the caller passed.
    forEachMember(kAllMembers, [&](dtpPageItem& member) { member.addUpdateQueries(queries, options, 1); });
    queries.leave(data);
}

// Passed to the members alone; the base implementation is not called for the group itself.
void dtpPageItemGroup::applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version,
                                    std::uint8_t state) {
    forEachMember(kMembers, [&](dtpPageItem& member) { member.applyVersion(queries, version, state); });
}

bool dtpPageItemGroup::layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                                   bool repeatArea) {
    if (!dtpPageItem::layerAction(layers, first, second, mode, repeatArea))
        return false;
    // A section is updated as a whole, and its result is final: the member pass below is then
    // skipped.
    if (first && isSection())
        return updateTemplateSection(layers, second, mode, false);
    std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(kMembers, *this);
    return !members || dtpDocument::layerActionIteratorItems(*members, layers, false, second, mode, repeatArea);
}

std::int32_t dtpPageItemGroup::layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers,
                                                   bool first, std::int32_t mode, bool repeatArea) {
    dtpPageItem::layerActionOnObject(object, layers, first, mode, repeatArea);
    if (!isSection())
        return 1;
    // The record is copied, changed and stored back, since the getter hands out a const reference.
    // A group that is no section has already returned, so its members are not told of the object.
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    data.fObject = object;
    setTOVAPageItemData(data);
    forEachMember(kMembers,
                  [&](dtpPageItem& member) { member.layerActionOnObject(object, layers, first, mode, repeatArea); });
    return 1;
}

// Answers 0 without a group helper. The base call's result is dropped; what counts is the section
// pass, which answers 1 at once for a group that is no section and 2 when it destroyed the frame.
std::int32_t dtpPageItemGroup::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result,
                                               std::int64_t* count, dtpTemplateItem* parent) {
    if (!fGroupHelper)
        return 0;
    dtpPageItem::applyToTemplate(placeData, flag, result, count, parent);
    return processTemplateSection(placeData, result, count, parent);
}

std::unique_ptr<dtpPageItemIterator> dtpPageItemGroup::createItemIterator() {
    return fGroupHelper ? fGroupHelper->createItemIterator() : nullptr;
}

dtpFrameUpdateData dtpPageItemGroup::getUpdateData(dtpQueryHolder& queries, bool flag) {
    // Only a section group has a record of its own, made on its last part.
    if (flag || !isSection() || !isLastSectionPart())
        return dtpFrameUpdateData();
    addUpdateQueries(queries, dtpUpdateOptions(true, true, true), 0);
    const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    // A set, so an object shown by several parts counts once: parts showing A, B and B give {A,
    // B}. Parts that are empty or show the scanned item's parent object are left out by
    // collectSectionParts(false).
    std::set<dtpTOVAObjectRef> shown;
    for (const auto& copy : collectSectionParts(false))
        shown.insert(copy->getTOVAPageItemData().fObject);
    dtpFrameUpdateDataManipulator collector(data.getContextID(), data.getVersionID());
    collector.addSectionUpdate(data.getContextID(), data.getWorkspaceID(), data.fParentObject, shown,
                               data.fAttribID.fSourceRef, true, -1, -1);
    return collector.takeData();
}

// Members of a section still add to the shared frames map, but their queries go into a local
// holder that is dropped on return, as the section is queried as a whole. With the flag set, or
// outside a section, they use the caller's holder.
void dtpPageItemGroup::addFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool flag) {
    dtpQueryHolder own;
    dtpQueryHolder* memberQueries = &queries;
    if (!flag && isSection()) {
        if (isLastSectionPart())
            dtpPageItem::addFrameUpdateData(frames, queries, false);
        memberQueries = &own;
    }
    forEachMember(kFrameUpdateMembers,
                  [&](dtpPageItem& member) { member.addFrameUpdateData(frames, *memberQueries, flag); });
}

void dtpPageItemGroup::collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) {
    const dtpTOVAObjectRef& parent = getTOVAPageItemData().fParentObject;
    if (!parent.isEmpty())
        objects.insert(parent);
    forEachMember(kDefaultMembers, [&](dtpPageItem& member) { member.collectObjectRefs(objects); });
}

void dtpPageItemGroup::getFrameDetails(dtpPageInfo::FrameRecord& record) {
    const bool section = isSection();
    if (!section) {
        dtpPageItem::getFrameDetails(record);
    } else {
        // The group's bounds are filled in only while the box has neither width nor height, so a
        // box set earlier by the caller is kept.
        dtpBounds& box = record.fBounds;
        if (box.fLeft == box.fRight && box.fTop == box.fBottom)
            getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, true, false);
    }
    forEachMember(kDefaultMembers, [&](dtpPageItem& member) { member.getFrameDetails(record); });
    if (!section || !record.fPlacedPosition.fObject.isEmpty())
        return;
    // Untagged members show the section's objects.
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    // Runs after the members have had the record, so usages they add are covered too. A usage with
    // a source reference of its own is left alone; the others take the section's reference and
    // parent object, and kind 3 becomes 2.
    for (dtpPageInfo::UsageRecord& usage : record.fUsages) {
        if (!usage.fAttribID.fSourceRef.fID.empty())
            continue;
        usage.fAttribID.fSourceRef = dtpAttribID::SourceRefID(data.fAttribID.fSourceRef.fID, L"");
        usage.fObject = data.fParentObject;
        if (usage.fKind == 3)
            usage.fKind = 2;
    }
}

std::int32_t dtpPageItemGroup::removeSourceReference(bool doIt) {
    // Read before the base call, which may change the record that isSection() looks at.
    const bool section = isSection();
    std::int32_t result = dtpPageItem::removeSourceReference(doIt);
    // Members of a section get true even when doIt is false. Results are or-ed, so the answer is 0
    // only when the group and the members reached all answered 0.
    forEachMember(kAllMembers, [&](dtpPageItem& member) { result |= member.removeSourceReference(doIt || section); });
    return result;
}

std::string dtpPageItemGroup::getTypeName() const { return "GROUP"; }

void dtpPageItemGroup::dump(dtpDumpDocumentHandler& writer) {
    if (const dtpPageItemIteratorOptions* options = writer.getIteratorOptions())
        writer.dumpPageItems(createChildItemIterator(*options, *this));
}

void dtpPageItemGroup::setILFlag(bool flag) {
    dtpPageItem::setILFlag(flag);
    forEachMember(kAllMembers, [&](dtpPageItem& member) { member.setILFlag(flag); });
    if (fGroupHelper)
        fGroupHelper->setILFlag(flag);
}

bool dtpPageItemGroup::getILFlag() const {
    return dtpPageItem::getILFlag() || (fGroupHelper && fGroupHelper->getILFlag());
}

std::int32_t dtpPageItemGroup::applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                                      dtpTemplateResult* result) {
    return applyTemplateItemsToTemplate(item, placeData, result);
}

bool dtpPageItemGroup::updateChildItems(const dtpUpdateOptions& options) {
    // Declared before the iterator, which keeps a reference to it, so that it is destroyed after
    // it.
    const dtpPageItemIteratorOptions members = dtpDocument::getUpdateIteratorOptions(options, false);
    std::unique_ptr<dtpPageItemIterator> iterator = createChildItemIterator(members, *this);
    return !iterator || dtpDocument::updateIteratorItems(*iterator, options);
}

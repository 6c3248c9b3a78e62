/*
 * Expands a group tag into one copy of its content for each value the server returns, and brings
 * existing copies up to date later. process first applies the item's actions and fetches the
 * values; then it hands an empty group to handleNoValues, expands a literal tag, or restores,
 * processes or merges an existing block. Each copy is a tag of its own that names one value, and
 * its performAction passes that value on to a target tag. The walks over nested tags share the ID
 * sets that handleNestedRef fills, and the queries and update data are built from those sets.
 */
#include "logic/tags/dtpAttributeGroupRef.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTextRef.h"

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::storyEnd;
using dtpRefSupport::textHelper;

namespace {

// The type is read once from a reference made for an empty attribute ID. It marks tags that speak
// of an attribute itself and not of its value.
const std::wstring& attributeObjectType()
{
    static const std::wstring type = createAttributeObjectRef(dtpAttribID()).fObjectType;
    return type;
}

// A group lists each term of a terms attribute as a value of its own, told
// apart only by the term's number and item: a copy names its value by all
// three keys, or every term's copy would name the attribute as a whole.
const std::wstring kTermNumber = L"PN";
const std::wstring kTermItem = L"TP";

// All three keys are written together, so a tag moved to another value keeps no number of the old
// term.
void setValueKeys(dtpXMLElement& tag, const dtpAttribID& value)
{
    tag.setAttribute(kAttribute, value.fID);
    tag.setIntAttribute(kTermNumber, value.fPriceNumber);
    tag.setIntAttribute(kTermItem, value.fTermItem);
}

bool sameValue(const dtpAttribID& a, const dtpAttribID& b)
{
    return a.fID == b.fID && a.fPriceNumber == b.fPriceNumber && a.fTermItem == b.fTermItem;
}

// The line breaks keep the parts apart: ID A with number 1 and item 23 would otherwise give the
// same A123 as number 12 and item 3.
std::wstring valueKey(const dtpAttribID& value)
{
    return value.fID + L'\n' + std::to_wstring(value.fPriceNumber) + L'\n' + std::to_wstring(value.fTermItem);
}

// What the group's query asks for: the attributes its content names. The
// server answers every term of an attribute asked for once, so a term's
// number would only ask for the whole attribute again.
std::set<dtpAttribID> queriedAttributes(const std::set<dtpAttribID>& content)
{
    std::set<dtpAttribID> attributes;
    // The set drops repeats, so terms that differ only in their number become one request.
    for (const dtpAttribID& attribute : content)
        attributes.insert(attribute.withoutPriceNumber());
    return attributes;
}

}  // namespace

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpXMLElement& element, dtpRef* refContext)
    : dtpVersionedRef(element, refContext)
{
}

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpPlaceData& placeData, dtpRef* refContext)
    : dtpVersionedRef(placeData, refContext)
{
    setName(kGroupRef);
    const dtpPlaceData::PlaceItem& place = placeData.getCurrentPlaceItem();
    setAttribute(kGroup, place.fAttribID.fID);
    setObjectRefAttributes(kObjectID, kObjectType, place.fObject);
    setAttribute(kSeparator, placeData.fRepeatSeparator);
}

dtpAttributeGroupRef::~dtpAttributeGroupRef() = default;

// The counterpart of the constructor from place data: object, group and separator go back in. The
// separator is handed over as stored, not resolved.
dtpPlaceData dtpAttributeGroupRef::getPlaceData() const
{
    dtpPlaceData data = dtpVersionedRef::getPlaceData();
    data.addAttribPlace(getObjectRef(), getAttribID(), 7);
    data.fRepeatSeparator = getAttributeRef(kSeparator);
    return data;
}

std::wstring dtpAttributeGroupRef::getTagText() const { return toString(kStartAndEndTag); }
dtpAttribID dtpAttributeGroupRef::getAttribID() const { return dtpAttribID::fromAttribute(*this, kGroup); }

bool dtpAttributeGroupRef::setObjectRef(const dtpTOVAObjectRef& object)
{
    return storeObjectKeys(object, false);
}

dtpTOVAObjectRef dtpAttributeGroupRef::getObjectRef() const { return objectKeys(); }

// A group ID alone is enough here, while fetchGroupValues needs an object as well.
bool dtpAttributeGroupRef::hasCompleteVersion() const { return !getAttribID().isEmpty(); }

dtpAttributeGroupValue dtpAttributeGroupRef::fetchGroupValues() const
{
    const dtpTOVAObjectRef object = getObjectRef();
    const dtpAttribID group = getAttribID();
    // Without an object or a group the server is not asked. process takes the empty result as a
    // group without values.
    if (object.isEmpty() || group.isEmpty())
        return dtpAttributeGroupValue();
    return dtpObjectRetrievalInterface::instance().getAttributeGroupValue(getEffectiveContextID(), getWorkspaceID(),
                                                                          object, group, getVersionObject());
}

// The copy only points to the options, which this tag owns. A second call replaces them, so an
// earlier copy must no longer be in use by then, and no copy may outlive the tag. Of the item's
// own options only the forced flag is carried over.
std::unique_ptr<dtpTagTextItem> dtpAttributeGroupRef::fullOptionsCopy(dtpTagTextItem& item)
{
    std::unique_ptr<dtpTagTextItem> work = dtpRefSupport::workingCopy(item);
    fFullOptions = std::make_unique<dtpUpdateOptions>(item.isForcedUpdate());
    work->setUpdateOptions(fFullOptions.get());
    return work;
}

void dtpAttributeGroupRef::collectContentAttributes(dtpTOVATextIterator* iterator, dtpTagTextItem* item)
{
    // Cleared first, so that IDs from an earlier walk do not reach the query; a null item
    // therefore leaves the set empty.
    fContentAttribIDs.clear();
    if (!item)
        return;
    std::unique_ptr<dtpTagTextItem> work = fullOptionsCopy(*item);
    processNested(iterator, work.get());
}

void dtpAttributeGroupRef::handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child,
                                           std::int64_t start, std::int64_t)
{
    const dtpAttribID id = child.getAttribID();
    if (!id.isEmpty()) {
        fContentAttribIDs.insert(id);
        // A tag whose object is an attribute shows something about that attribute, not its value.
        // Its ID is still queried, but it stays out of the value IDs that getUpdateData reports
        // for the group.
        if (child.getObjectRef().fObjectType != attributeObjectType())
            fValueAttribIDs.insert(id);
    }
    // Both pointers must be set for nested tags to report their update data; otherwise the visit
    // only collects IDs.
    if (fUpdateManipulator && fVisitData)
        child.getUpdateData(*fUpdateManipulator, *fVisitData, iterator, item, start, fUpdateFromText);
}

void dtpAttributeGroupRef::retargetItem(dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end,
                                        dtpTagTextItem& item, const dtpAttribID& attribute)
{
    dtpRefSupport::retargetRange(*this, iterator, start, end, item,
                                 [&](dtpRef& tag) { setValueKeys(tag, attribute); });
}

bool dtpAttributeGroupRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper)
        return false;
    const std::int64_t tagStart = iterator->getOffset();
    const std::int64_t tagEnd = iterator->getPosition();
    const std::int64_t contentStart = tagStart + fContentStart;
    std::int64_t contentEnd = tagStart + fContentEnd;
    // The actions can change the group or object keys, so they must run before the values are
    // fetched under those keys. The tag's positions were taken before that.
    const bool changed = performAction(item, this, false);
    const dtpAttributeGroupValue values = fetchGroupValues();
    fHasValue = !values.fValues.empty();
    if (!fHasValue) {
        handleNoValues(*iterator, *item, tagStart, tagEnd, changed, dtpUpdateCounts::kAttributeGroup);
        return true;
    }

    if (iterator->getMatchState() == dtpTOVATextIterator::kTag) {
        collectContentAttributes(iterator, item);
        const std::wstring separator = dtpRef::resolveSeparator(getAttributeRef(kSeparator));
        // Checked before the first edit: a bad range must leave the story as it was.
        if (contentStart < 0)
            return false;
        const std::int64_t before = storyEnd(*helper);
        // This insertion lies behind the tag, so contentStart and contentEnd still hold
        // afterwards.
        helper->insertText(L"<0x000D>", narrow(tagEnd), true);
        if (fContentAttribIDs.empty()) {
            // The content names no attribute: each copy shows the attribute's value.
            dtpTextRef value(nullptr);
            value.setAttribID(dtpAttribID::pseudoAttrValueAttribID());
            // Without the group's context and version its request would name none, and the server refuses it.
            value.copyVersionAttributes(*this);
            // The growth is measured in the story, because tag text need not take up as many
            // positions as it has characters. If the story end moves from 100 to 112, an empty
            // content at 20 becomes 20 to 32.
            const std::int64_t grown = storyEnd(*helper);
            helper->insertText(value.getTagText(), narrow(contentStart), false);
            contentEnd += storyEnd(*helper) - grown;
        }
        const dtpTOVAObjectRef object = getObjectRef();
        return dtpRefSupport::expandArea(
            *this, *iterator, *item, {tagStart, contentStart, contentEnd, tagEnd, before}, separator,
            values.fValues.size(),
            [&](std::size_t i) {
                // Copy i names value i, so three values give three copies about the same object.
                return std::make_unique<dtpAttributeGroupAttributeRef>(object, values.fValues[i], this);
            },
            [](std::size_t, std::int64_t, std::int64_t, dtpRef&) {});
    }

    // A block emptied in an earlier pass gets its kept text back here, and then nothing more is
    // done to it in this pass.
    if (restoreDeletedText(tagStart, iterator, item, true))
        return true;
    dtpRefSupport::Pause pause(*iterator);
    if (changed)
        helper->updateTagging(*this, narrow(tagStart));
    // Without a group update the copies stay as they are in number and order, and only their
    // content is processed. Otherwise merge fits them to the fetched values.
    if (!item->isAttributeGroupUpdate())
        return processRange(contentStart, contentEnd, item);
    return merge(contentStart, contentEnd, *item, values);
}

bool dtpAttributeGroupRef::merge(std::int64_t contentStart, std::int64_t contentEnd, dtpTagTextItem& item,
                                 const dtpAttributeGroupValue& values)
{
    std::unique_ptr<dtpTagTextItem> work = fullOptionsCopy(item);
    // The keys stand in the same order as values.fValues, so the entry index that mergeCopies
    // hands back picks the matching value. Copies are keyed by the same function: a copy for term
    // 1 of an attribute does not match the entry for term 2.
    std::vector<std::wstring> entries;
    for (const dtpAttributeValue& value : values.fValues)
        entries.push_back(valueKey(value.fAttribID));
    dtpRefSupport::MergeRules rules;
    rules.fDistinct = false;
    rules.fLastReusedFirst = true;
    rules.fCounterType = dtpUpdateCounts::kAttributeGroup;
    dtpRefSupport::mergeCopies(
        *this, item, *work, contentStart, contentEnd, entries,
        [](dtpRef& copy) { return valueKey(copy.getAttribID()); },
        [&](dtpTOVATextIterator& walk, std::int64_t start, std::int64_t end, std::size_t entry) {
            retargetItem(walk, start, end, *work, values.fValues[entry].fAttribID);
        },
        dtpRef::resolveSeparator(getAttributeRef(kSeparator)), rules);
    return true;
}

void dtpAttributeGroupRef::addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator,
                                        dtpTagTextItem* item, bool)
{
    // The actions come first because the query must name the keys they leave behind, and the
    // content is walked next because the query lists its attributes.
    performAction(item, this, false);
    collectContentAttributes(iterator, item);
    queries.addAttribGroup(getAttribID(), getEffectiveContextID(), getWorkspaceID(), getObjectRef(),
                           getVersionObject(), dtpRefSupport::plannedPage(item), queriedAttributes(fContentAttribIDs));
}

void dtpAttributeGroupRef::collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator*, dtpTagTextItem*)
{
    const dtpTOVAObjectRef object = getObjectRef();
    if (!object.isEmpty())
        objects.insert(object);
}

void dtpAttributeGroupRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                                         dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                                         std::int64_t textIndex, bool fromText)
{
    // The range is taken before the base call receives the iterator. Without an iterator it is
    // empty and lies at textIndex.
    const std::int64_t start = iterator ? iterator->getOffset() : textIndex;
    const std::int64_t end = iterator ? iterator->getPosition() : textIndex;
    dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
    if (fromText)
        return;
    queries.addAttribGroup(getAttribID(), getEffectiveContextID(), getWorkspaceID(), getObjectRef(),
                           getVersionObject(), dtpRefSupport::plannedPage(item), queriedAttributes(fContentAttribIDs));
    // The query above asks for every attribute the content names, whereas the update record gets
    // only those whose values are shown.
    manipulator.addAttributeGroupUpdate(getEffectiveContextID(), getWorkspaceID(), getObjectRef(), fValueAttribIDs,
                                        getAttribID(), start, end);
}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpXMLElement& element, dtpRef* refContext)
    : dtpRef(element, refContext)
{
}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpTOVAObjectRef& object,
                                                             const dtpAttributeValue& value, dtpRef* refContext)
    : dtpRef(refContext)
{
    setName(kGroupAttributeRef);
    setObjectRef(object);
    setAttribID(value.fAttribID);
}

dtpAttributeGroupAttributeRef::~dtpAttributeGroupAttributeRef() = default;

std::wstring dtpAttributeGroupAttributeRef::getTagText() const { return copyTagText(*this); }

dtpAttribID dtpAttributeGroupAttributeRef::getAttribID() const
{
    return dtpAttribID(static_cast<const dtpXMLElement&>(*this));
}

bool dtpAttributeGroupAttributeRef::setObjectRef(const dtpTOVAObjectRef& object)
{
    // A copy whose object is an attribute keeps it: nothing is stored and the caller gets false.
    if (getAttributeRef(kObjectType) == attributeObjectType())
        return false;
    return storeObjectKeys(object, false);
}

dtpTOVAObjectRef dtpAttributeGroupAttributeRef::getObjectRef() const { return objectKeys(); }

bool dtpAttributeGroupAttributeRef::setAttribID(const dtpAttribID& attribute)
{
    // An empty ID is refused, so this call cannot take away the value a copy already names.
    if (attribute.isEmpty())
        return false;
    setValueKeys(*this, attribute);
    return true;
}

bool dtpAttributeGroupAttributeRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    performAction(item, this, false);
    fLiteralForm = iterator && iterator->getMatchState() == dtpTOVATextIterator::kTag;
    return dtpRefSupport::processCopy(*this, iterator, item, L"</" + kGroupAttributeRef + L">",
                                      "dtpAttributeGroupAttributeRef should be in ref form\n");
}

void dtpAttributeGroupAttributeRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator,
                                                  dtpQueryHolder& queries, dtpTOVATextIterator* iterator,
                                                  dtpTagTextItem* item, std::int64_t textIndex, bool fromText)
{
    // Under a walking parent the copy adds nothing of its own here.
    if (!hasWalkingParent())
        dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
}

// Hands this copy's value to a target tag. The base actions run first, with the flag forced on
// when there is no item or the item has no update options. A null target ends the call after them.
bool dtpAttributeGroupAttributeRef::performAction(dtpTagTextItem* item, dtpRef* target, bool flag)
{
    bool changed = dtpRef::performAction(item, target, flag || !item || !item->hasUpdateOptions());
    if (!target)
        return changed;
    const dtpAttribID attribute = getAttribID();
    const dtpAttribID targetAttribute = target->getAttribID();
    const dtpTOVAObjectRef targetObject = target->getObjectRef();
    // A target is about the attribute if its object is one, or if it has no object but names a
    // real attribute. The placeholder ID that process puts into a content without attributes is
    // excepted, so that tag takes the value branch and shows the value.
    const bool aboutAttribute =
        targetObject.fObjectType == attributeObjectType() ||
        (targetObject.isEmpty() && !targetAttribute.isEmpty() &&
         targetAttribute.fID != dtpAttribID::pseudoAttrValueAttribID().fID);
    if (aboutAttribute) {
        changed = target->setObjectRef(createAttributeObjectRef(attribute));
    } else if (!attribute.isEmpty() && !sameValue(attribute, targetAttribute)) {
        // The object goes along with the keys, since the value belongs to this copy's object. A
        // placeholder tag under a copy for A, number 2, item 0 gets those keys; on the next run
        // they are equal and this branch is skipped.
        setValueKeys(*target, attribute);
        target->setObjectRef(getObjectRef());
        changed = true;
    }
    return changed;
}

/*
 * Fills a repeated area with one copy of its content per object fetched from the server, and sets
 * each copy to its object. Processing a literal tag fetches the objects and expands the template;
 * processing a marked area either updates the copies in place or merges them with a fresh list.
 * The fetched list is shared state: the callbacks given to the support functions index into it, so
 * it has to be filled before them and stay unchanged while they run. The same tags also collect
 * queries and update data, with member pointers telling the nested walk what to gather.
 */
#include "logic/tags/dtpRepeatRef.h"

#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"

#include <array>

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::storyEnd;
using dtpRefSupport::textHelper;

namespace {

// The placement's repeat options in the order they are stored there.
const std::array<const std::wstring*, 6> kRepeatOptionKeys{&kFirstStyle,    &kEvenStyle,    &kOddStyle,
                                                           &kLastEvenStyle, &kLastOddStyle, &kNodeFilter};

std::wstring nodeFilter(const dtpXMLElement& tag)
{
    std::wstring filter;
    tag.getOptionAttribute(kNodeFilter, filter);
    return filter;
}

}  // namespace

// Turns the empty-element form into a start tag by dropping the character before the last:
// "<TOVAOBJ/>" has ten characters, so index 8, the slash, goes and "<TOVAOBJ>" remains.
std::wstring copyTagText(const dtpXMLElement& tag)
{
    std::wstring text = tag.toString(dtpXMLElement::kEmptyElement);
    if (text.size() > 1)
        text.erase(text.size() - 2, 1);
    return text;
}

dtpRepeatRef::dtpRepeatRef(const dtpXMLElement& element, dtpRef* refContext) : dtpVersionedRef(element, refContext) {}

dtpRepeatRef::dtpRepeatRef(const dtpPlaceData& placeData, dtpRef* refContext)
    : dtpVersionedRef(placeData, refContext)
{
    setName(kRepeatRef);
    setAttribute(kSeparator, placeData.fRepeatSeparator);
    // The table's order is that of fRepeatOptions, with even before odd, and getPlaceData reads
    // back through the same table; a change in its order moves styles to other options.
    for (std::size_t i = 0; i < kRepeatOptionKeys.size(); ++i)
        setAttribute(*kRepeatOptionKeys[i], placeData.fRepeatOptions[i]);
}

dtpRepeatRef::~dtpRepeatRef() = default;

dtpPlaceData dtpRepeatRef::getPlaceData() const
{
    dtpPlaceData data = dtpVersionedRef::getPlaceData();
    data.fWholeObjectTagKind = 0;
    data.fRepeatSeparator = getAttributeRef(kSeparator);
    for (std::size_t i = 0; i < kRepeatOptionKeys.size(); ++i)
        data.fRepeatOptions[i] = getAttributeRef(*kRepeatOptionKeys[i]);
    return data;
}

std::wstring dtpRepeatRef::getTagText() const { return toString(kStartTag); }

bool dtpRepeatRef::setObjectRef(const dtpTOVAObjectRef& object)
{
    return storeObjectKeys(object, false);
}

dtpTOVAObjectRef dtpRepeatRef::getObjectRef() const { return objectKeys(); }

// Both arguments count from zero, while odd and even refer to positions from one. With four copies
// (last is 3), index 1 is even, index 2 odd, and index 3 is the last even one, which falls back to
// the plain even style when its own is empty.
const dtpXMLText& dtpRepeatRef::getStyleForItem(std::size_t index, std::size_t last) const
{
    const std::size_t position = index + 1;
    const std::size_t count = last + 1;
    const dtpXMLText& lastOdd = getAttributeRef(kLastOddStyle);
    if (index == 0) {
        const dtpXMLText& first = getAttributeRef(kFirstStyle);
        if (!first.empty())
            return first;
        // A single copy is first and last at once: the first style wins, then the last odd one,
        // then the odd one.
        return count == 1 && !lastOdd.empty() ? lastOdd : getAttributeRef(kOddStyle);
    }
    if (position % 2 == 0) {
        const dtpXMLText& lastEven = getAttributeRef(kLastEvenStyle);
        return position == count && !lastEven.empty() ? lastEven : getAttributeRef(kEvenStyle);
    }
    return position == count && !lastOdd.empty() ? lastOdd : getAttributeRef(kOddStyle);
}

void dtpRepeatRef::fetchObjects(const std::wstring& plannedPage)
{
    // Cleared before the check, so a tag without an object ends up with an empty list rather than
    // the objects of an earlier fetch.
    fObjects.clear();
    const dtpTOVAObjectRef object = getObjectRef();
    if (object.isEmpty())
        return;
    fObjects = dtpObjectRetrievalInterface::instance().getRefObjects(
        getEffectiveContextID(), getWorkspaceID(), object, getVersionObject(),
        dtpAttribID::pseudoChildrenAttribID(nodeFilter(*this)).fSourceRef, plannedPage);
}

// Gives the new object to each tag found in the range, which then processes itself and its content
// with it.
void dtpRepeatRef::retargetItem(dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end,
                                dtpTagTextItem& item, const dtpTOVAObjectRef& object)
{
    dtpRefSupport::retargetRange(*this, iterator, start, end, item,
                                 [&](dtpRef& tag) { tag.setObjectRef(object); });
}

// The match state decides the path: a literal tag is expanded into a marked area, a mark is
// updated or merged. Without iterator, item or helper, or for an item with an empty value, nothing
// is touched and the result is false.
bool dtpRepeatRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper || item->isEmptyValue())
        return false;
    const std::int64_t tagStart = iterator->getOffset();
    std::int64_t contentStart = tagStart + fContentStart;
    std::int64_t contentEnd = tagStart + fContentEnd;
    const std::int64_t tagEnd = iterator->getPosition();
    const bool changed = performAction(item, this, false);

    if (iterator->getMatchState() == dtpTOVATextIterator::kTag) {
        processNested(iterator, item);
        const std::wstring separator = dtpRef::resolveSeparator(getAttributeRef(kSeparator));
        fetchObjects(dtpRefSupport::plannedPage(item));
        // Checked before the first edit: a bad range must leave the story as it was.
        if (contentStart < 0)
            return false;
        // Taken before the paragraph return goes in, so that expandArea can tell how far behind
        // the tag the copies start. The return is deleted again together with the tag.
        const std::int64_t before = storyEnd(*helper);
        helper->insertText(L"<0x000D>", narrow(tagEnd), true);
        dtpDiagnosticInfo diagnostic(L"Process TOVAREPEAT");
        // An empty list would make size minus one wrap around; the style callback is not called in
        // that case.
        const std::size_t last = fObjects.empty() ? 0 : fObjects.size() - 1;
        return dtpRefSupport::expandArea(
            *this, *iterator, *item, {tagStart, contentStart, contentEnd, tagEnd, before},
            separator, fObjects.size(),
            [&](std::size_t i) { return std::make_unique<dtpRepeatObjectRef>(fObjects[i].fObjectRef, this); },
            [&](std::size_t i, std::int64_t start, std::int64_t end, dtpRef& copy) {
                const dtpXMLText& style = getStyleForItem(i, last);
                if (!style.empty())
                    helper->applyStyle(style, narrow(start), narrow(end));
                diagnostic.addMessage(L"mark range %d-%d to object %ls", static_cast<int>(start),
                                      static_cast<int>(end), copy.toString(kEmptyElement).c_str());
            });
    }

    dtpRefSupport::Pause pause(*iterator);
    if (changed) {
        // New keys may change the length of the story, and the content moves by the same amount.
        const std::int64_t before = storyEnd(*helper);
        helper->updateTagging(*this, narrow(tagStart));
        contentStart += storyEnd(*helper) - before;
        contentEnd += storyEnd(*helper) - before;
    }
    // Without a repeat area update, or with values left alone, the present copies stay as they are
    // in number and order, and just their content is processed.
    if (!item->isRepeatAreaUpdate() || item->isDontUpdateValue())
        return processRange(contentStart, contentEnd, item);
    return merge(contentStart, contentEnd, *item);
}

bool dtpRepeatRef::merge(std::int64_t contentStart, std::int64_t contentEnd, dtpTagTextItem& item)
{
    std::unique_ptr<dtpTagTextItem> work = dtpRefSupport::workingCopy(item);
    fetchObjects(dtpRefSupport::plannedPage(&item));
    // The line break keeps ID and type apart: ID 1 with type 23 and ID 12 with type 3 would
    // otherwise give the same key.
    const auto key = [](const dtpTOVAObjectRef& object) { return object.fObjectID + L'\n' + object.fObjectType; };
    // Runs parallel to fObjects, so the entry index handed to the retarget callback below also
    // finds the object.
    std::vector<std::wstring> entries;
    for (const dtpObjectDetail& child : fObjects)
        entries.push_back(key(child.fObjectRef));
    // Re-targeted copies are written anew with every value.
    const dtpUpdateOptions full(false);
    dtpRefSupport::MergeRules rules;
    rules.fCounterType = dtpUpdateCounts::kRepeatArea;
    rules.fRetargetOptions = &full;
    dtpRefSupport::mergeCopies(
        *this, item, *work, contentStart, contentEnd, entries, [&](dtpRef& copy) { return key(copy.getObjectRef()); },
        [&](dtpTOVATextIterator& walk, std::int64_t start, std::int64_t end, std::size_t entry) {
            retargetItem(walk, start, end, *work, fObjects[entry].fObjectRef);
        },
        dtpRef::resolveSeparator(getAttributeRef(kSeparator)), rules);
    return true;
}

void dtpRepeatRef::addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                                bool insideRepeat)
{
    performAction(item, this, false);
    // Inside another repeat the object is left empty, as it differs from copy to copy.
    queries.ensureRootQuery(getEffectiveContextID(), getWorkspaceID(),
                            insideRepeat ? dtpTOVAObjectRef() : getObjectRef(), getVersionObject(),
                            dtpRefSupport::plannedPage(item));
    queries.enterRepeat(nodeFilter(*this));
    // Set just for the nested walk; handleNestedRef adds no queries while it is null.
    fVisitData = &queries;
    processNested(iterator, item);
    fVisitData = nullptr;
    queries.leaveRepeat();
}

// Called for the tags nested in the area. Depending on which members are set, it notes the child's
// object, passes on a request for update data, or adds the child's query.
void dtpRepeatRef::handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child,
                                   std::int64_t start, std::int64_t)
{
    if (fObjectRefSet && !child.getObjectRef().isEmpty())
        fObjectRefSet->insert(child.getObjectRef());
    if (fUpdateManipulator) {
        if (fVisitData)
            child.getUpdateData(*fUpdateManipulator, *fVisitData, iterator, item, start, fUpdateFromText);
    } else if (fVisitData) {
        // The query goes under the children's selector, without an object.
        child.performAction(item, &child, false);
        // Removed after the action, because an action can itself write an object into its target,
        // as the one of TOVAOBJ does.
        child.removeAttribute(kObjectID);
        child.removeAttribute(kObjectType);
        child.addDBQueryTo(*fVisitData, iterator, item, true);
    }
}

void dtpRepeatRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                                 dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                                 bool fromText)
{
    dtpObjectRefSet used;
    // Read before the base call, so they keep this tag's own range whatever that call does with
    // the iterator. Without an iterator both are textIndex, an empty range.
    const std::int64_t start = iterator ? iterator->getOffset() : textIndex;
    const std::int64_t end = iterator ? iterator->getPosition() : textIndex;
    // While this points to the local set, handleNestedRef gathers in it the objects the nested
    // tags name. It must be reset before returning, or it would outlive the set.
    if (!fromText)
        fObjectRefSet = &used;
    dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
    if (!fromText) {
        const std::wstring filter = nodeFilter(*this);
        queries.ensureRootQuery(getEffectiveContextID(), getWorkspaceID(), getObjectRef(), getVersionObject(),
                                dtpRefSupport::plannedPage(item));
        queries.enterRepeat(filter);
        queries.leaveRepeat();
        // Comes after the base call, when the set of used objects has been gathered.
        manipulator.addSectionUpdate(getEffectiveContextID(), getWorkspaceID(), getObjectRef(), used,
                                     dtpAttribID::pseudoChildrenAttribID(filter).fSourceRef, false, start, end);
    }
    fObjectRefSet = nullptr;
}

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpXMLElement& element, dtpRef* refContext)
    : dtpRef(element, refContext)
{
}

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpTOVAObjectRef& object, dtpRef* refContext) : dtpRef(refContext)
{
    setName(kRepeatObjectRef);
    setObjectRef(object);
}

dtpRepeatObjectRef::~dtpRepeatObjectRef() = default;

std::wstring dtpRepeatObjectRef::getTagText() const { return copyTagText(*this); }

bool dtpRepeatObjectRef::setObjectRef(const dtpTOVAObjectRef& object)
{
    return storeObjectKeys(object, false);
}

dtpTOVAObjectRef dtpRepeatObjectRef::getObjectRef() const { return objectKeys(); }

bool dtpRepeatObjectRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    // Noted before processCopy, which turns a literal copy into a mark.
    fLiteralForm = iterator && iterator->getMatchState() == dtpTOVATextIterator::kTag;
    return dtpRefSupport::processCopy(*this, iterator, item, L"</" + kRepeatObjectRef + L">",
                                      "dtpRepeatObjectRef should be in ref form\n");
}

void dtpRepeatObjectRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                                       bool fromText)
{
    // Does nothing under a parent that is itself walking its tags.
    if (!hasWalkingParent())
        dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
}

// With flag false the target also takes this copy's object, which is how tags inside a copy get
// theirs. The result is true if either the base action or the object changed something, and
// process uses such a result to decide whether a mark's keys need rewriting.
bool dtpRepeatObjectRef::performAction(dtpTagTextItem* item, dtpRef* target, bool flag)
{
    bool changed = dtpRef::performAction(item, target, true);
    if (!flag && target)
        changed |= target->setObjectRef(getObjectRef());
    return changed;
}

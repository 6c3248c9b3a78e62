/*
 * Carries the behaviour tags share while they work on a story. Placement goes through
 * processRange, which makes a tag object for one tag after another, lets processChild run it and
 * keeps an unfinished one in fPendingRef for continuePlace. The visits (addDBQueryTo,
 * collectObjectRefs, getUpdateData) set a payload pointer, let processNested walk the content and
 * clear the pointer again; handleNestedRef climbs to the outermost walking tag, whose payload
 * decides what a child is asked. deleteSurroundingText and restoreDeletedText are a pair: the
 * first moves text into the tag's own attribute, the second puts it back into the story.
 */
#include "logic/tags/dtpRef.h"

#include "logic/core/dtpLog.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/tags/dtpRefFactory.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"

#include <algorithm>

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::textHelper;

namespace {

// "DB" and "DA"; false when both are 0. Counts come from documents: a
// negative one would reach into the tag or beyond it, so it counts as 0.
bool deleteCounts(const dtpXMLElement& tag, std::int32_t& before, std::int32_t& after)
{
    tag.getIntAttribute(kDeleteBefore, before);
    tag.getIntAttribute(kDeleteAfter, after);
    before = std::max(before, 0);
    after = std::max(after, 0);
    return before != 0 || after != 0;
}

}  // namespace

// The parent is not owned through fParentRef, so it must outlive this tag.
dtpRef::dtpRef(dtpRef* refContext) : fParentRef(refContext) {}

dtpRef::dtpRef(const dtpXMLElement& element, dtpRef* refContext) : dtpXMLElement(element), fParentRef(refContext) {}

dtpRef::dtpRef(const dtpPlaceData& placeData, dtpRef* refContext) : fParentRef(refContext)
{
    setAttribute(kDefaultText, placeData.fDefaultText);
    setIntAttribute(kDeleteBefore, placeData.fDeleteBefore);
    setIntAttribute(kDeleteAfter, placeData.fDeleteAfter);
}

dtpRef::~dtpRef() = default;

// The flag is only ever or-ed in: one child with a value marks this tag for good, and later empty
// children cannot clear it.
bool dtpRef::processChild(std::unique_ptr<dtpRef>& child, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                          bool excludedHasValue)
{
    if (!child) {
        fHasValue |= excludedHasValue;
        return true;
    }
    const bool ok = child->process(iterator, item, 0);
    fHasValue |= child->fHasValue;
    return ok;
}

// A backslash is held back until the next character decides. Before a character other than n, r or
// t it simply drops out, so \x gives x, and a single backslash at the very end of the text
// disappears.
std::wstring dtpRef::resolveSeparator(const std::wstring& text) const
{
    std::wstring out;
    bool escaped = false;
    for (wchar_t c : text) {
        if (c == L'\\' && !escaped) {
            escaped = true;
            continue;
        }
        if (escaped && (c == L'n' || c == L'r'))
            out += L'\r';
        else if (escaped && c == L't')
            out += L'\t';
        else
            out += c;
        escaped = false;
    }
    return out;
}

void dtpRef::handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child,
                             std::int64_t start, std::int64_t end)
{
    // A parent made only as context holds no payload, so the climb stops below it and this tag's
    // own payload is used.
    if (hasWalkingParent()) {
        fParentRef->handleNestedRef(iterator, item, child, start, end);
        return;
    }
    // The manipulator must be tested first: an update visit sets fVisitData as well, and would
    // otherwise be taken for a mere query visit.
    if (fUpdateManipulator && fVisitData)
        child.getUpdateData(*fUpdateManipulator, *fVisitData, iterator, item, start, fUpdateFromText);
    else if (fVisitData)
        child.addDBQueryTo(*fVisitData, iterator, item, false);
    else if (fObjectRefSet)
        child.collectObjectRefs(*fObjectRefSet, iterator, item);
}

dtpPlaceData dtpRef::getPlaceData() const
{
    dtpPlaceData data;
    data.resetForContext(getEffectiveContextID());
    data.fDefaultText = getDefaultText();
    getIntAttribute(kDeleteBefore, data.fDeleteBefore);
    getIntAttribute(kDeleteAfter, data.fDeleteAfter);
    return data;
}

std::wstring dtpRef::getTagText() const { return toString(kEmptyElement); }
// The defaults from here to process describe a tag with no keys of its own: getters answer empty,
// setters answer that nothing changed, and process reports success so that a walk goes on past it.
dtpAttribID dtpRef::getAttribID() const { return dtpAttribID(); }
dtpContextID dtpRef::getEffectiveContextID() const { return dtpContextID(); }
dtpContextID dtpRef::getVersionContextID() const { return dtpContextID(); }
bool dtpRef::setContextID(const dtpContextID&) { return false; }
bool dtpRef::setVersionContextID(const dtpContextID&) { return false; }
dtpWorkspaceID dtpRef::getWorkspaceID() const { return dtpWorkspaceID(); }
bool dtpRef::setWorkspaceID(const dtpWorkspaceID&) { return false; }
bool dtpRef::setObjectRef(const dtpTOVAObjectRef&) { return false; }
dtpTOVAObjectRef dtpRef::getObjectRef() const { return dtpTOVAObjectRef(); }
std::wstring dtpRef::getVersionObject() const { return std::wstring(); }
bool dtpRef::setVersionObject(const std::wstring&) { return false; }
bool dtpRef::process(dtpTOVATextIterator*, dtpTagTextItem*, std::int32_t) { return true; }

bool dtpRef::performAction(dtpTagTextItem* item, dtpRef* target, bool flag)
{
    // Unlike handleNestedRef, this climbs through context-only parents too. The topmost tag asks
    // the text item, and without an item the answer is false.
    if (fParentRef)
        return fParentRef->performAction(item, target, flag);
    return item ? item->performAction(target, flag) : false;
}

// The iterator must stand on this tag, since its offset is the base for the content range. The
// walk uses an iterator of its own, so the caller's is not advanced by it.
void dtpRef::processNested(dtpTOVATextIterator* iterator, dtpTagTextItem* item)
{
    if (!iterator || !item)
        return;
    const std::int64_t start = iterator->getOffset();
    // The content bounds are relative to the tag's start: a tag at 100 with content from 12 to 40
    // is walked from 112 to 140. Equal bounds mean no content.
    const std::int64_t contentStart = start + fContentStart;
    const std::int64_t contentEnd = start + fContentEnd;
    if (contentEnd <= contentStart)
        return;
    std::unique_ptr<dtpTOVATextIterator> inner = dtpRefSupport::rangeIterator(*item, contentStart, contentEnd);
    if (!inner)
        return;
    dtpRefSupport::forEachTag(*inner, item, this, [&](std::unique_ptr<dtpRef>& child, bool excluded) {
        if (!child) {
            fHasValue |= excluded;
            return;
        }
        // The values in a table's cells are its table items' to offer for
        // writing back, as where the table stands alone in the text.
        if (fUpdateManipulator && fUpdateFromText && child->fName == dtpRefKeys::kTableRef)
            return;
        if (child->fUnitOutsideFrame) {
            fHasValue = true;  // the frame that shows its start walks it
            return;
        }
        // The child needs the payload before its own content is walked. The object set is not
        // handed down, because handleNestedRef finds it by climbing to the tag that holds it.
        child->fVisitData = fVisitData;
        child->fUpdateManipulator = fUpdateManipulator;
        child->fUpdateFromText = fUpdateFromText;
        // Inner tags come first: the child's content is walked before the child itself is handed
        // on.
        child->processNested(inner.get(), item);
        handleNestedRef(inner.get(), item, *child, inner->getOffset(), inner->getPosition());
    });
}

void dtpRef::addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item, bool)
{
    fVisitData = &queries;
    processNested(iterator, item);
    // The holder belongs to the caller, so the pointer must not survive the visit; a leftover one
    // would also make handleNestedRef choose the wrong kind of visit next time.
    fVisitData = nullptr;
}

void dtpRef::collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item)
{
    fObjectRefSet = &objects;
    processNested(iterator, item);
    fObjectRefSet = nullptr;
}

void dtpRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                           dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t, bool fromText)
{
    fUpdateManipulator = &manipulator;
    fVisitData = &queries;
    // This flag is not reset afterwards; the walk acts on it only while fUpdateManipulator is set.
    fUpdateFromText = fromText;
    processNested(iterator, item);
    fUpdateManipulator = nullptr;
    fVisitData = nullptr;
}

bool dtpRef::isPlainAttributeRef() const { return false; }
std::vector<std::wstring> dtpRef::splitValue(const std::wstring& text) const { return {text}; }
bool dtpRef::hasValue(dtpTagTextItem*) { return false; }
// The question passes down the chain of pending tags, so an enclosing tag is unfinished as long as
// the innermost pending one is.
bool dtpRef::isPlaceComplete() const { return fPendingRef ? fPendingRef->isPlaceComplete() : true; }
void dtpRef::updateAfterMove() {}

void dtpRef::updateConditionState(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}

bool dtpRef::continuePlace(dtpTagTextItem* item)
{
    return fPendingRef ? fPendingRef->continuePlace(item) : isPlaceComplete();
}

std::wstring dtpRef::getPlacedValue() const { return std::wstring(); }
bool dtpRef::compareWithDB(dtpTOVATextIterator*, dtpTagTextItem*, dtpAttributeUpdateData&) { return false; }

// False means a bad argument, a failed child or text running out of the frame. A child that merely
// has to continue later still gives true, so callers must ask isPlaceComplete as well.
bool dtpRef::processRange(std::int64_t start, std::int64_t end, dtpTagTextItem* item)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !helper) {
        alertError(DTP_POS, "dtpRef::processRange - invalid argument(s)\n");
        return false;
    }
    // Text without a tag's first character has nothing to visit: no iterator is made for it.
    if (!helper->mayHoldTags(narrow(start), narrow(end)))
        return true;
    std::unique_ptr<dtpTOVATextIterator> iterator = dtpRefSupport::rangeIterator(*item, start, end);
    if (!iterator)
        return false;
    bool result = true;
    while (iterator->next() != 0) {
        // A tag outside the frame ends the walk only when the text is overset; otherwise it is
        // processed like the others.
        if (!iterator->currentInFrame() && helper->getOversetState() != 0) {
            result = false;
            break;
        }
        bool excluded = false;
        std::unique_ptr<dtpRef> child;
        createRefHandler(child, item, iterator.get(), excluded, this);
        if (child && child->fUnitOutsideFrame) {
            // Left to the frame that shows its start.
            child.reset();
            excluded = true;
        }
        const bool ok = processChild(child, iterator.get(), item, excluded);
        // The unfinished child is moved here before the reset below would destroy it. Its parent
        // pointer stays valid because this tag now owns it, and the check at the loop's end stops
        // the walk.
        if (child && !child->isPlaceComplete())
            fPendingRef = std::move(child);
        child.reset();
        if (!ok) {
            result = false;
            break;
        }
        if (!isPlaceComplete())
            break;
    }
    return result;
}

void dtpRef::setTextDeleted(const std::wstring& text)
{
    logMessageInCategory(DTP_POS, kLogDebug, "dtpRef", "Set text deleted to %ls\n", text.c_str());
    setAttribute(kDeletedText, text);
}

// The position is the start of the empty tag and the iterator must stand on that tag, as its end
// bounds the deletion. With nothing saved the story stays untouched.
bool dtpRef::restoreDeletedText(std::int64_t position, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                                bool processInserted)
{
    const std::wstring saved = getDeletedText();
    dtpPageItemTextHelper* helper = textHelper(item);
    if (saved.empty() || !iterator || !helper)
        return false;
    const std::int64_t end = iterator->getPosition();
    // The iterator is suspended while the story changes under it and resumes at an explicit
    // position.
    iterator->suspend();
    helper->deleteText(narrow(position), narrow(end));
    // Saved text can hold tags, so its length need not be the length it takes in the story. The
    // growth is measured instead: a story end of 500 before and 512 after means 12 to walk.
    const std::int64_t before = dtpRefSupport::storyEnd(*helper);
    helper->insertText(saved, narrow(position), false);
    const std::int64_t inserted = dtpRefSupport::storyEnd(*helper) - before;
    if (processInserted) {
        // The text put back is new: its values are all this walk's.
        dtpRefSupport::WholeText whole(*item);
        int count = 0;
        std::unique_ptr<dtpTOVATextIterator> walk = dtpRefSupport::rangeIterator(*item, position, position + inserted);
        if (walk) {
            dtpRefSupport::forEachTag(*walk, item, this, [&](std::unique_ptr<dtpRef>& child, bool excluded) {
                if (child) {
                    child->process(walk.get(), item, 0);
                    count += child->fHasValue ? 1 : 0;
                } else {
                    count += excluded ? 1 : 0;
                }
            });
            // The caller's iterator resumes behind the text just processed, so it does not meet
            // the same tags twice. Without processInserted it resumes at the start of the restored
            // text.
            position = walk->getPosition();
        }
        if (count > 0)
            fHasValue = true;
    }
    iterator->resume(position);
    removeAttribute(kDeletedText);
    return true;
}

// The range includes the tag itself. With the tag at 50 to 60, a count of 3 before it and a
// getRangeStart of 2, the start is 48.
bool dtpRef::computeDeleteRange(dtpTOVATextIterator* iterator, std::int64_t& start, std::int64_t& end)
{
    if (!iterator)
        return false;
    std::int32_t before = 0;
    std::int32_t after = 0;
    if (!deleteCounts(*this, before, after))
        return false;
    const std::int64_t tagStart = iterator->getOffset();
    const std::int64_t tagEnd = iterator->getPosition();
    start = tagStart - std::min<std::int64_t>(before, iterator->getRangeStart());
    std::int64_t taken = 0;
    if (after > 0) {
        // The limit for the text after the tag is read from the next stop, so the iterator steps
        // on and is then moved back for the caller. The limit before the tag has to be read before
        // this step.
        iterator->next();
        taken = std::min<std::int64_t>(after, iterator->getRangeEnd());
        iterator->moveTo(tagEnd);
    }
    end = tagEnd + taken;
    return end > start;
}

bool dtpRef::deleteSurroundingText(std::int64_t tagStart, dtpTOVATextIterator* iterator,
                                   dtpPageItemTextHelper* helper)
{
    // Text is taken away only around a tag that has neither a value nor a default text to show.
    if (fHasValue || !getDefaultText().empty() || !helper || !iterator)
        return false;
    // The surroundings are already stored, so a second pass must not take more text or overwrite
    // them.
    if (!getDeletedText().empty())
        return true;
    std::int32_t before = 0;
    std::int32_t after = 0;
    if (!deleteCounts(*this, before, after))
        return false;
    const std::int64_t taken = std::min<std::int64_t>(before, iterator->getRangeStart());
    const std::int64_t start = tagStart - taken;
    const std::int64_t tagEnd = iterator->getPosition();
    std::int64_t following = 0;
    if (after > 0) {
        iterator->next();
        following = std::min<std::int64_t>(after, iterator->getRangeEnd());
    }
    const std::int64_t end = tagEnd + following;
    iterator->moveTo(end);
    iterator->suspend();
    std::wstring text = helper->getText(narrow(start), narrow(end), true, this);
    // The closing text goes in first, because inserting the opening text earlier in the string
    // would shift closeAt. With 2 characters taken before and 1 after, ", val." gets its closing
    // text at 5 and its opening text at 2, which leaves the comma, the space and the full stop
    // outside the tag.
    const std::size_t closeAt = text.size() - std::min<std::size_t>(static_cast<std::size_t>(following), text.size());
    text.insert(closeAt, getClosingText());
    text.insert(std::min<std::size_t>(static_cast<std::size_t>(taken), text.size()), getOpeningText());
    // The attribute has to be set before insertMarkedText writes this tag back around no text; the
    // deleted text would otherwise be lost from the story.
    setTextDeleted(text);
    helper->deleteText(narrow(start), narrow(end));
    helper->insertMarkedText(L"", *this, narrow(start));
    iterator->resume(-1);
    return true;
}

// Apply this once only: a second pass escapes the added backslashes too, so a<b becomes a\<b and
// then a\\\<b.
std::wstring dtpRef::escapeAngleBrackets(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (wchar_t c : text) {
        // Tagged text reads a backslash as an escape too; left bare, a "\n"
        // in a kept tag would come back as "n".
        if (c == L'<' || c == L'>' || c == L'\\')
            out += L'\\';
        out += c;
    }
    return out;
}

dtpTOVAObjectRef dtpRef::getObjectRefFromAttributes(const std::wstring& idKey, const std::wstring& typeKey) const
{
    return objectRefFromAttributes(idKey, typeKey);
}

dtpTOVAObjectRef dtpRef::objectKeys() const { return getObjectRefFromAttributes(kObjectID, kObjectType); }

bool dtpRef::storeObjectKeys(const dtpTOVAObjectRef& object, bool allowEmpty)
{
    // Comparing first keeps the result meaning "changed": storing an empty reference over an empty
    // one answers false even when empty is allowed.
    if ((object.isEmpty() && !allowEmpty) || object == objectKeys())
        return false;
    setObjectRefAttributes(kObjectID, kObjectType, object);
    return true;
}

// Both texts are handed out by reference, so code that changes the attribute needs its own copy
// first, as restoreDeletedText takes.
const dtpXMLText& dtpRef::getDefaultText() const { return getAttributeRef(kDefaultText); }
const dtpXMLText& dtpRef::getDeletedText() const { return getAttributeRef(kDeletedText); }

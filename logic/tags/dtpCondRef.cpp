#include "logic/tags/dtpCondRef.h"

#include "logic/data/dtpFrameUpdateData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpRefFactory.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <optional>

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::textHelper;

namespace {

// "DELT" comes back as tagged text, which reads a backslash as an escape;
// doubled, each arrives as it was. Angle brackets stay: the kept tags are
// walked in their literal form.
std::wstring keepBackslashes(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\')
            out += c;
        out += c;
    }
    return out;
}

std::wstring templateText(dtpTagTextItem& item, dtpPageItemTextHelper& helper, std::int64_t start,
                          std::int64_t end);

// An area repeats its first copy's content: that content is its template.
void firstCopy(dtpTagTextItem& item, std::int64_t& start, std::int64_t& end)
{
    std::unique_ptr<dtpTOVATextIterator> walk = dtpRefSupport::rangeIterator(item, start, end);
    while (walk && walk->next() != dtpTOVATextIterator::kNothing) {
        if (walk->getMatchState() == dtpTOVATextIterator::kHostElement &&
            (walk->fName == kRepeatObjectRef || walk->fName == kGroupAttributeRef)) {
            const std::int64_t copyStart = walk->getOffset();
            start = copyStart + walk->fContentStart;
            end = copyStart + walk->fContentEnd;
            return;
        }
    }
}

// [start, end) of the story as the template it was placed from, so that the
// values come back as tags when the text is put back: a value's mark as its
// literal tag, without the value it placed; an enclosing mark as its start
// tag, its content (an area's first copy) read alike and its end tag; other
// text as it reads.
std::wstring templateText(dtpTagTextItem& item, dtpPageItemTextHelper& helper, std::int64_t start,
                          std::int64_t end)
{
    std::wstring text;
    std::int64_t last = start;
    std::unique_ptr<dtpTOVATextIterator> walk = dtpRefSupport::rangeIterator(item, start, end);
    while (walk && walk->next() != dtpTOVATextIterator::kNothing) {
        if (walk->getMatchState() != dtpTOVATextIterator::kHostElement)
            continue;  // a literal tag reads as it stands
        const std::int64_t tagStart = walk->getOffset();
        std::int64_t contentStart = tagStart + walk->fContentStart;
        std::int64_t contentEnd = tagStart + walk->fContentEnd;
        text += helper.getText(narrow(last), narrow(tagStart), false, nullptr);
        dtpXMLElement tag(static_cast<const dtpXMLElement&>(*walk));
        tag.removeAttribute(kPlacedValue);
        tag.removeAttribute(kDeletedText);
        // A value's mark names an attribute; one naming none marks the
        // user's text, which is kept with it.
        const bool value = tag.fName == kTextRef && (!tag.getAttributeRef(kAttribute).empty() ||
                                                     contentStart >= contentEnd);
        if (value || tag.fName == kTableRef || contentStart >= contentEnd) {
            text += tag.toString(dtpXMLElement::kEmptyElement);
        } else {
            if (tag.fName == kRepeatRef || tag.fName == kGroupRef)
                firstCopy(item, contentStart, contentEnd);
            text += tag.toString(dtpXMLElement::kStartTag) + templateText(item, helper, contentStart, contentEnd) +
                    tag.toString(dtpXMLElement::kEndTag);
        }
        last = walk->getPosition();
    }
    return text + helper.getText(narrow(last), narrow(end), false, nullptr);
}

}  // namespace

dtpCondRef::dtpCondRef(const dtpXMLElement& element, dtpRef* refContext) : dtpRef(element, refContext) {}

dtpCondRef::dtpCondRef(const dtpPlaceData& placeData) : dtpRef(placeData, nullptr)
{
    setName(kCondRef);
    setBoolAttribute(kAllRequired, placeData.fConditionFlag);
}

dtpCondRef::~dtpCondRef()
{
    while (!fChildren.empty())
        fChildren.pop_back();
}

bool dtpCondRef::processChild(std::unique_ptr<dtpRef>& child, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                              bool excludedHasValue)
{
    bool allRequired = false;
    getBoolAttribute(kAllRequired, allRequired);
    if (!allRequired) {
        if (!dtpRef::processChild(child, iterator, item, excludedHasValue))
            return false;
    } else {
        bool value = excludedHasValue;
        if (child) {
            if (!child->process(iterator, item, 0))
                return false;
            value = child->fHasValue;
        }
        if (!value)
            fHasValue = false;
    }
    if (!allRequired || fHasValue) {
        if (child)
            fChildren.push_back(std::move(child));
    } else {
        fChildren.clear();
    }
    return true;
}

std::wstring dtpCondRef::getOpeningText() const { return fLiteralForm ? std::wstring() : getTagText(); }
std::wstring dtpCondRef::getClosingText() const { return fLiteralForm ? std::wstring() : getEndTagText(); }

dtpPlaceData dtpCondRef::getPlaceData() const
{
    dtpPlaceData data = dtpRef::getPlaceData();
    getBoolAttribute(kAllRequired, data.fConditionFlag);
    data.fWholeObjectTagKind = 1;
    return data;
}

std::wstring dtpCondRef::getTagText() const { return toString(kStartTag); }

bool dtpCondRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper || item->isEmptyValue())
        return false;
    fLiteralForm = iterator->getMatchState() == dtpTOVATextIterator::kTag;
    const std::int64_t tagStart = iterator->getOffset();
    const std::int64_t tagEnd = iterator->getPosition();
    const std::int64_t contentStart = tagStart + fContentStart;
    const std::int64_t contentEnd = tagStart + fContentEnd;
    if (!fLiteralForm && restoreDeletedText(tagStart, iterator, item, true))
        return true;

    iterator->suspend();
    fHasValue = true;
    bool ok = false;
    {
        // Content still in its template's form is placed whole.
        std::optional<dtpRefSupport::WholeText> whole;
        if (fLiteralForm)
            whole.emplace(*item);
        ok = processRange(contentStart, contentEnd, item);
    }
    iterator->resume(-1);
    if (!ok)
        return false;
    std::int64_t end = iterator->getPosition();
    const auto endTagLength = static_cast<std::int64_t>(getEndTagText().size());

    if (fHasValue) {
        if (fLiteralForm) {
            dtpRefSupport::Pause pause(*iterator);
            const std::int64_t endTag = end - (tagEnd - contentEnd);
            helper->deleteText(narrow(endTag), narrow(endTag + endTagLength));
            helper->markRange(*this, narrow(contentStart), narrow(endTag));
            helper->deleteText(narrow(tagStart), narrow(contentStart));
        }
        return true;
    }

    {
        // What tags inside removed is back before the content is kept.
        dtpRefSupport::Pause pause(*iterator);
        std::unique_ptr<dtpTOVATextIterator> walk = dtpRefSupport::rangeIterator(*item, contentStart, end);
        if (walk)
            dtpRefSupport::forEachTag(*walk, item, this, [&](std::unique_ptr<dtpRef>& child, bool) {
                if (child)
                    child->restoreDeletedText(walk->getOffset(), walk.get(), item, false);
            });
    }
    end = iterator->getPosition();
    setTextDeleted(L"");
    const std::int64_t contentLast = fLiteralForm ? end - endTagLength : end - 1;
    const std::wstring content =
        keepBackslashes(getTagText() + templateText(*item, *helper, contentStart, contentLast) + getEndTagText());
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!computeDeleteRange(iterator, first, last)) {
        setTextDeleted(content);
        dtpRefSupport::Pause pause(*iterator);
        if (!fLiteralForm) {
            helper->modifyResolvedAttrib(getDefaultText(), *this, narrow(tagStart), narrow(end));
        } else {
            helper->deleteText(narrow(tagStart), narrow(end));
            helper->insertMarkedText(getDefaultText(), *this, narrow(tagStart));
        }
        return true;
    }
    std::wstring kept =
        first < tagStart ? keepBackslashes(helper->getText(narrow(first), narrow(tagStart), false, this)) : L"";
    kept += content;
    const std::int64_t current = iterator->getPosition();
    if (current < last) {
        kept += keepBackslashes(helper->getText(narrow(current), narrow(last), false, this));
        iterator->advance(last - current);
    }
    setTextDeleted(kept);
    dtpRefSupport::Pause pause(*iterator);
    helper->deleteText(narrow(first), narrow(last));
    helper->insertMarkedText(L"", *this, narrow(first));
    return true;
}

void dtpCondRef::forEachKeptTag(dtpTagTextItem* item,
                                const std::function<void(dtpRef&, dtpTOVATextIterator&)>& visit)
{
    const std::wstring kept = getDeletedText();
    dtpTOVATextIterator outer(kept);
    while (outer.next() != 0) {
        dtpTOVATextIterator inner(kept);
        inner.moveTo(outer.getOffset() + outer.fContentStart);
        inner.setLimit(outer.getOffset() + outer.fContentEnd);
        dtpRefSupport::forEachTag(inner, item, this, [&](std::unique_ptr<dtpRef>& tag, bool) {
            if (tag)
                visit(*tag, inner);
        });
    }
}

void dtpCondRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                               dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                               bool fromText)
{
    if (getDeletedText().empty()) {
        if (item)
            dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
        return;
    }
    // The content is in "DELT": its tags are read too, so that a later
    // comparison sees when they get values.
    bool first = true;
    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpTOVAObjectRef object;
    forEachKeptTag(item, [&](dtpRef& tag, dtpTOVATextIterator& inner) {
        tag.addDBQueryTo(queries, &inner, item, false);
        if (first) {
            context = tag.getEffectiveContextID();
            workspace = tag.getWorkspaceID();
            object = tag.getObjectRef();
            first = false;
            return;
        }
        if (context != tag.getEffectiveContextID())
            context = dtpContextID();
        if (workspace != tag.getWorkspaceID())
            workspace = dtpWorkspaceID();
        if (object != tag.getObjectRef())
            object = dtpTOVAObjectRef();
    });
    if (!first && iterator)
        manipulator.addCondRefUpdate(context, workspace, object, iterator->getOffset(), iterator->getPosition());
}

bool dtpCondRef::compareWithDB(dtpTOVATextIterator*, dtpTagTextItem* item, dtpAttributeUpdateData& record)
{
    const std::wstring kept = getDeletedText();
    dtpTOVATextIterator outer(kept);
    if (outer.next() == 0)
        return true;
    // The kept text keeps every value inside as a tag: it still matches while
    // putting it back would fail again, not only while all values are empty.
    return !keptConditionHolds(kept, outer, item, record);
}

bool dtpCondRef::keptConditionHolds(const std::wstring& kept, const dtpTOVATextIterator& condition,
                                    dtpTagTextItem* item, dtpAttributeUpdateData& record)
{
    bool allRequired = false;
    condition.getBoolAttribute(kAllRequired, allRequired);
    // Processing fails a condition that needs all values for any tag directly
    // inside without one; without that key a condition always holds.
    bool holds = true;
    keptContentValues(kept, condition, this, item, record, [&](bool value) { holds &= value; });
    return !allRequired || holds;
}

void dtpCondRef::keptContentValues(const std::wstring& kept, const dtpTOVATextIterator& enclosing, dtpRef* parent,
                                   dtpTagTextItem* item, dtpAttributeUpdateData& record,
                                   const std::function<void(bool)>& visit)
{
    dtpTOVATextIterator inner(kept);
    inner.moveTo(enclosing.getOffset() + enclosing.fContentStart);
    inner.setLimit(enclosing.getOffset() + enclosing.fContentEnd);
    dtpRefSupport::forEachTag(inner, item, parent, [&](std::unique_ptr<dtpRef>& tag, bool excluded) {
        visit(tag ? keptTagHasValue(kept, inner, *tag, item, record) : excluded);
    });
}

// Whether the tag, literal in the kept text, would have a value when
// processed, as each kind of tag decides it.
bool dtpCondRef::keptTagHasValue(const std::wstring& kept, const dtpTOVATextIterator& at, dtpRef& tag,
                                 dtpTagTextItem* item, dtpAttributeUpdateData& record)
{
    bool any = false;
    const auto anyInside = [&](dtpRef* parent) {
        keptContentValues(kept, at, parent, item, record, [&](bool value) { any |= value; });
    };
    const bool content = at.fContentEnd > at.fContentStart;
    if (at.fName == kCondRef) {
        record.placedAttribs.insert(tag.getAttribID());
        return keptConditionHolds(kept, at, item, record);
    }
    if (at.fName == kTextRef && tag.getAttribID().fID.empty() && content) {
        // A mark naming no attribute has the values inside it.
        anyInside(&tag);
        return any;
    }
    record.placedAttribs.insert(tag.getAttribID());
    if (at.fName == kRepeatRef) {
        // A copy of the content for each child: any value in any copy.
        auto& repeat = static_cast<dtpRepeatRef&>(tag);
        repeat.fetchObjects(dtpRefSupport::plannedPage(item));
        for (const dtpObjectDetail& child : repeat.fObjects) {
            dtpRepeatObjectRef copy(child.fObjectRef, &repeat);
            anyInside(&copy);
        }
        return any;
    }
    if (at.fName == kGroupRef)
        return !static_cast<dtpAttributeGroupRef&>(tag).fetchGroupValues().fValues.empty();
    if (at.fName == kTableRef) {
        dtpTable table;
        static_cast<dtpTableRef&>(tag).retrieveTable(table, item);
        return !table.fColumns.empty() && !table.fRows.empty();
    }
    if (at.fName != kTextRef)
        return false;
    // Inside a repeat's copy the value's object is the copy's.
    if (tag.getObjectRef().isEmpty())
        tag.performAction(item, &tag, false);
    // A value's default text counts, as when it is processed.
    return !dtpTextRef::getComparableAttributeValue(tag.getEffectiveContextID(), tag.getWorkspaceID(),
                                                    tag.getObjectRef(), tag.getAttribID(), tag.getVersionObject(),
                                                    dtpRefSupport::plannedPage(item), L"",
                                                    std::wstring(tag.getDefaultText()))
                .empty();
}

bool dtpCondRef::isPlaceComplete() const
{
    for (const std::unique_ptr<dtpRef>& child : fChildren)
        if (!child->isPlaceComplete())
            return false;
    return true;
}

void dtpCondRef::updateAfterMove()
{
    for (const std::unique_ptr<dtpRef>& child : fChildren)
        child->updateAfterMove();
}

bool dtpCondRef::continuePlace(dtpTagTextItem* item)
{
    for (const std::unique_ptr<dtpRef>& child : fChildren)
        if (!child->isPlaceComplete() && !child->continuePlace(item))
            return false;
    return true;
}

// A group block whose group has no values keeps its template so that a
// later pass with values can expand it again.
#include "logic/data/dtpUpdateCounts.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpTextRef.h"

using namespace dtpRefKeys;
using dtpRefSupport::narrow;

namespace {

// The first copy's content as template text: each TOVAREF in its literal
// form, the text between with its formatting.
void appendTemplate(std::wstring& kept, dtpTagTextItem& item, dtpPageItemTextHelper& helper,
                    std::int64_t contentStart, std::int64_t contentEnd)
{
    // The walk ends at the first copy, so a block of three copies keeps one template. A range
    // without an iterator or without a copy leaves kept as it was.
    std::unique_ptr<dtpTOVATextIterator> walk = dtpRefSupport::rangeIterator(item, contentStart, contentEnd);
    while (walk && walk->next() != 0) {
        if (walk->fName != kGroupAttributeRef)
            continue;
        const std::int64_t copyStart = walk->getOffset() + walk->fContentStart;
        const std::int64_t copyEnd = walk->getOffset() + walk->fContentEnd;
        // Copied text ends at last. In a copy from 62 to 80 with a text tag at 66 to 74, the plain
        // text 62 to 66 goes in first, then the tag, then 74 to 80.
        std::int64_t last = copyStart;
        auto appendPlain = [&](std::int64_t end) {
            const std::wstring plain = helper.getText(narrow(last), narrow(end), false, nullptr);
            if (!plain.empty())
                helper.appendFormattedText(kept, plain, narrow(last));
        };
        std::unique_ptr<dtpTOVATextIterator> inner = dtpRefSupport::rangeIterator(item, copyStart, copyEnd);
        while (inner && inner->next() != 0) {
            if (inner->fName != kTextRef)
                continue;
            appendPlain(inner->getOffset());
            // The tag is built anew from the iterator's element, and its brackets are escaped so
            // that they stay text when kept is put back.
            const dtpTextRef tag(static_cast<const dtpXMLElement&>(*inner), nullptr);
            helper.appendFormattedText(kept, dtpRef::escapeAngleBrackets(tag.getTagText()),
                                       narrow(inner->getOffset()));
            last = inner->getPosition();
        }
        appendPlain(copyEnd);
        return;
    }
}

}  // namespace

// Reached from process when the group has no values. A range to delete is replaced by an empty
// mark, and the tag keeps the text for a later pass. Without such a range a host element turns
// back into its literal tag, and a literal tag stays in the story. Each route counts at most one
// update.
void dtpAttributeGroupRef::handleNoValues(dtpTOVATextIterator& iterator, dtpTagTextItem& item,
                                          std::int64_t tagStart, std::int64_t tagEnd, bool changed, int counterType)
{
    dtpPageItemTextHelper* helper = item.getPageItemTextHelper();
    if (!helper)
        return;
    const std::int64_t contentStart = tagStart + fContentStart;
    const std::int64_t contentEnd = tagStart + fContentEnd;
    const bool hasContent = contentStart < contentEnd;
    const std::wstring startTag = toString(kStartTag);
    const std::wstring endTag = toString(kEndTag);
    auto count = [&] { dtpUpdateCounts::instance().incrementCount(counterType); };
    // An empty mark keeps the kept text; the iterator goes on after it.
    auto keepInMark = [&](std::int64_t first, std::int64_t last, std::int64_t end, const std::wstring& kept) {
        // The kept text must be in this tag before the mark is written from it, and the iterator
        // is suspended before the text under it changes.
        setTextDeleted(kept);
        iterator.suspend();
        helper->deleteText(narrow(first), narrow(last));
        helper->insertMarkedText(L"", *this, narrow(first));
        // The iterator must learn of text deleted beyond the tag's end: with end 40 and last 43
        // the shift is 3, while with both at 40 it only resumes.
        if (last == end)
            iterator.resume(-1);
        else
            iterator.shiftPositions(last - end, -1);
    };
    std::int64_t first = 0;
    std::int64_t last = 0;

    if (iterator.getMatchState() == dtpTOVATextIterator::kHostElement) {
        if (!computeDeleteRange(&iterator, first, last)) {
            // Tagged text: the tags escaped, so that their keys arrive as they are.
            const std::wstring text =
                hasContent ? escapeAngleBrackets(startTag) +
                                 helper->getText(narrow(contentStart), narrow(contentEnd), true, this) +
                                 escapeAngleBrackets(endTag)
                           : escapeAngleBrackets(getTagText());
            dtpRefSupport::Pause pause(iterator);
            helper->deleteText(narrow(tagStart), narrow(tagEnd));
            helper->insertText(text, narrow(tagStart), false);
            count();
            return;
        }
        // The kept text is joined in story order. With a delete range of 5 to 42 and the tag at 8
        // to 40, it is the text 5 to 8, the literal tag, then 40 to 42.
        std::wstring kept = first < tagStart ? helper->getText(narrow(first), narrow(tagStart), true, this) : L"";
        if (hasContent) {
            helper->appendFormattedText(kept, escapeAngleBrackets(startTag), narrow(tagStart));
            appendTemplate(kept, item, *helper, contentStart, contentEnd);
            kept += escapeAngleBrackets(endTag);
        } else {
            helper->appendFormattedText(kept, escapeAngleBrackets(getTagText()), narrow(tagStart));
        }
        if (tagEnd < last) {
            std::wstring after = helper->getText(narrow(tagEnd), narrow(last), true, this);
            helper->removeLeadingStyleTag(after, true);
            kept += after;
        }
        keepInMark(first, last, tagEnd, kept);
        count();
        return;
    }

    std::int64_t end = tagEnd;
    if (changed) {
        // The literal tag shows the keys the item's actions changed.
        dtpRefSupport::Pause pause(iterator);
        // With content only the start tag is replaced and the content stays in place; without
        // content the whole tag goes.
        helper->deleteText(narrow(tagStart), narrow(hasContent ? contentStart : tagEnd));
        helper->insertText(hasContent ? startTag : getTagText(), narrow(tagStart), true);
        count();
    }
    // The rewritten tag can have another length, so its end is read from the iterator again once
    // the pause is over.
    end = iterator.getPosition();
    if (!computeDeleteRange(&iterator, first, last))
        return;
    std::wstring kept = helper->getText(narrow(first), narrow(last), true, this);
    helper->removeLeadingStyleTag(kept, false);
    keepInMark(first, last, end, kept);
    if (!changed)
        count();
}

/*
 * Keeps a text story in memory, with a style for each character and marks over ranges, and runs a
 * text helper and a tag iterator on it. Text, styles and mark indexes have to stay in step, so
 * edits that change the length go through insert and erase, which adjust all three. The helper
 * counts edits by name in fCalls and passes them to the story. The iterator walks the same text,
 * reporting marks as host elements and matched characters as tags; suspend it before an edit and
 * resume it afterwards so that its position follows the change in length.
 */
#include "tests/support/model/FakeStory.h"

#include "logic/data/dtpMountedItemRecord.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpRef.h"
#include "tests/support/model/FakeModel.h"

#include <algorithm>
#include <cwctype>

namespace fakes {

namespace {

// Each marker takes up one index in fText and fStyles, so story indexes count markers even where
// the shown text leaves them out.
constexpr wchar_t kMarker = 0xFEFF;
// The reader and the writers of style tags share this prefix; the name runs from its end to the
// next ">".
const std::wstring kStyleTag = L"<pstyle:";

}  // namespace

void FakeStory::insert(std::int32_t index, const std::wstring& text, const std::wstring* style)
{
    index = std::clamp(index, 0, size());
    const auto n = static_cast<std::int32_t>(text.size());
    if (n == 0)
        return;
    // Without a given style the text takes that of the character before it, or at index 0 that of
    // the first character. An empty story gives an empty style.
    const std::wstring inherited = style ? *style : (index > 0 ? fStyles[index - 1] : styleAt(index));
    fText.insert(static_cast<std::size_t>(index), text);
    fStyles.insert(fStyles.begin() + index, text.size(), inherited);
    // A marker at the insertion index moves right. Text put at fFirst therefore lands before the
    // mark, while text put at fLast lands inside it and widens it.
    for (StoryMark& mark : fMarks) {
        if (mark.fFirst >= index)
            mark.fFirst += n;
        if (mark.fLast >= index)
            mark.fLast += n;
    }
}

std::int32_t FakeStory::insertCodes(std::int32_t index, const std::wstring& text)
{
    return insertTagged(index, text, false);
}

// Decodes the text first and inserts the result in one piece. With tagged set,
// "<pstyle:Body>a\<b<0x41>" goes in as "a<bA" in style Body and the answer is 4, not the length of
// the source.
std::int32_t FakeStory::insertTagged(std::int32_t index, const std::wstring& text, bool tagged)
{
    std::wstring out;
    std::wstring style;
    bool styled = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The escaped character is copied before the tag checks see it, so "\<" cannot open a code
        // or a style tag. A lone backslash at the end stays as text.
        if (tagged && c == L'\\' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        if (c == L'<' && text.compare(i, 3, L"<0x") == 0) {
            std::size_t close = text.find(L'>', i);
            // The match on "<0x" puts any closing bracket at i + 3 or later, so the subtraction
            // cannot wrap. No bracket gives 0 digits, and the code stays as text.
            std::size_t digits = close == std::wstring::npos ? 0 : close - i - 3;
            if (digits >= 1 && digits <= 4 &&
                std::all_of(text.begin() + static_cast<long>(i) + 3, text.begin() + static_cast<long>(close),
                            [](wchar_t d) { return std::iswxdigit(d) != 0; })) {
                out += static_cast<wchar_t>(std::stoul(text.substr(i + 3, digits), nullptr, 16));
                i = close;
                continue;
            }
        }
        if (tagged && c == L'<' && text.compare(i, kStyleTag.size(), kStyleTag) == 0) {
            std::size_t close = text.find(L'>', i);
            if (close != std::wstring::npos) {
                // A style tag is taken wherever it stands, and the last one found applies to the
                // whole insertion.
                style = text.substr(i + kStyleTag.size(), close - i - kStyleTag.size());
                styled = true;
                i = close;
                continue;
            }
        }
        out += c;
    }
    insert(index, out, styled ? &style : nullptr);
    return static_cast<std::int32_t>(out.size());
}

void FakeStory::erase(std::int32_t start, std::int32_t end)
{
    start = std::clamp(start, 0, size());
    end = std::clamp(end, 0, size());
    if (end <= start)
        return;
    const std::int32_t n = end - start;
    // A mark that loses a marker is gone.
    fMarks.erase(std::remove_if(fMarks.begin(), fMarks.end(),
                                [&](const StoryMark& mark) {
                                    // If the mark's other marker lies outside the range, it stays
                                    // in the text as a character without a mark, and structure
                                    // prints it as "]".
                                    return (mark.fFirst >= start && mark.fFirst < end) ||
                                           (mark.fLast >= start && mark.fLast < end);
                                }),
                 fMarks.end());
    // The surviving marks have both markers outside the range. With markers at 2 and 6, erase(3,
    // 5) leaves the first at 2 and moves the last to 4.
    for (StoryMark& mark : fMarks) {
        if (mark.fFirst >= end)
            mark.fFirst -= n;
        if (mark.fLast >= end)
            mark.fLast -= n;
    }
    fText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(n));
    fStyles.erase(fStyles.begin() + start, fStyles.begin() + end);
}

// Wraps [start, end) in two markers; an empty range is allowed and gives two adjacent ones.
// Marking [2, 5) puts them at 2 and 6, with the content at 3 to 5.
bool FakeStory::mark(const dtpXMLElement& tag, std::int32_t start, std::int32_t end)
{
    if (start < 0 || end < start || end > size())
        return false;
    const std::wstring marker(1, kMarker);
    // The end goes first, because a marker put in at start would shift the end index by one.
    insert(end, marker);
    insert(start, marker);
    StoryMark mark;
    mark.fFirst = start;
    mark.fLast = end + 1;
    mark.fTag.setName(tag.fName, true);
    mark.fTag.fAttributes = tag.fAttributes;
    fMarks.push_back(mark);
    return true;
}

// Copies text, styles and the marks that lie wholly inside the range. A destination within the
// range or at either edge is refused.
bool FakeStory::duplicate(std::int32_t start, std::int32_t end, std::int32_t destination)
{
    if (end <= start || start < 0 || end > size() || (destination >= start && destination <= end))
        return false;
    // Text, styles and marks are all copied before the insertion, which shifts the source range
    // when the destination lies before it.
    const std::wstring text = fText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    const std::vector<std::wstring> styles(fStyles.begin() + start, fStyles.begin() + end);
    std::vector<StoryMark> copies;
    for (const StoryMark& mark : fMarks)
        if (mark.fFirst >= start && mark.fLast < end) {
            StoryMark copy = mark;
            // Offsets relative to the range can be placed at any destination: a mark at 12 to 15
            // in a range from 10 becomes 2 to 5, and 32 to 35 at destination 30.
            copy.fFirst -= start;
            copy.fLast -= start;
            copies.push_back(copy);
        }
    insert(destination, text);
    // Overwrites the single style that insert gave to the whole run.
    std::copy(styles.begin(), styles.end(), fStyles.begin() + destination);
    // The copies join fMarks after the insertion, since insert would otherwise shift them as well.
    for (StoryMark& copy : copies) {
        copy.fFirst += destination;
        copy.fLast += destination;
        fMarks.push_back(copy);
    }
    return true;
}

void FakeStory::applyStyle(const std::wstring& style, std::int32_t start, std::int32_t end)
{
    for (std::int32_t i = std::max(start, 0); i < std::min(end, size()); ++i)
        fStyles[static_cast<std::size_t>(i)] = style;
}

std::wstring FakeStory::plain(std::int32_t start, std::int32_t end) const
{
    std::wstring out;
    for (std::int32_t i = std::max(start, 0); i < std::min(end, size()); ++i)
        if (fText[static_cast<std::size_t>(i)] != kMarker)
            out += fText[static_cast<std::size_t>(i)];
    return out;
}

// Writes text that insertTagged can read back: one style tag for the range, taken from the
// character at start, then the characters with "\", "<" and ">" escaped. Later style changes
// within the range are not written.
std::wstring FakeStory::tagged(std::int32_t start, std::int32_t end) const
{
    std::wstring out;
    if (start >= end)
        return out;
    const std::wstring style = styleAt(start);
    if (!style.empty())
        out = kStyleTag + style + L">";
    for (wchar_t c : plain(start, end)) {
        if (c == L'\\' || c == L'<' || c == L'>')
            out += L'\\';
        out += c;
    }
    return out;
}

// Finds a mark by its first marker; the index of a closing marker gives null. The pointer goes
// into fMarks, so do not use it after a call that adds or removes marks.
StoryMark* FakeStory::markAt(std::int32_t first)
{
    for (StoryMark& mark : fMarks)
        if (mark.fFirst == first)
            return &mark;
    return nullptr;
}

const StoryMark* FakeStory::markAt(std::int32_t first) const { return const_cast<FakeStory*>(this)->markAt(first); }

std::wstring FakeStory::styleAt(std::int32_t index) const
{
    // An empty story has no last index to clamp to.
    if (fStyles.empty())
        return std::wstring();
    // The clamp lets the index just past the end answer with the last character's style.
    return fStyles[static_cast<std::size_t>(std::clamp(index, 0, size() - 1))];
}

// A marker where a mark begins opens a bracket and any other marker closes one, so "abcdef" with
// [2, 5) marked as X reads "ab[X:cde]f".
std::wstring FakeStory::structure() const
{
    std::wstring out;
    for (std::int32_t i = 0; i < size(); ++i) {
        const wchar_t c = fText[static_cast<std::size_t>(i)];
        if (c != kMarker) {
            out += c;
        } else if (const StoryMark* mark = markAt(i)) {
            out += L"[" + mark->fTag.fName + L":";
        } else {
            out += L"]";
        }
    }
    return out;
}

std::vector<const StoryMark*> FakeStory::marks(const std::wstring& name) const
{
    std::vector<const StoryMark*> found;
    for (const StoryMark& mark : fMarks)
        if (mark.fTag.fName == name)
            found.push_back(&mark);
    // fMarks is in the order of creation, not of position. The pointers found hold only until
    // fMarks changes.
    std::sort(found.begin(), found.end(), [](const StoryMark* a, const StoryMark* b) { return a->fFirst < b->fFirst; });
    return found;
}

// The clone works on the same story, so edits through either helper show in both.
std::unique_ptr<dtpPageItemTextHelper> FakeStoryTextHelper::clone()
{
    return std::make_unique<FakeStoryTextHelper>(fStory);
}

// Counted under "insertText", as it has no counter of its own.
bool FakeStoryTextHelper::insertTaggedText(const std::wstring& text, std::int32_t index, bool)
{
    return insertText(text, index, false);
}

// Counted under "replaceResolvedAttrib".
bool FakeStoryTextHelper::replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    return replaceResolvedAttrib(text, start, end);
}

void FakeStoryTextHelper::deleteText(std::int32_t start, std::int32_t end)
{
    ++fStory.fCalls["deleteText"];
    fStory.erase(start, end);
}

std::unique_ptr<dtpPageItem> FakeStoryTextHelper::createSplitPart(double, double, dtpPageItem**, bool, bool& ok)
{
    ok = false;
    return nullptr;
}

std::unique_ptr<dtpPageItemIterator> FakeStoryTextHelper::createItemIterator() { return nullptr; }

std::wstring FakeStoryTextHelper::getText(std::int32_t start, std::int32_t end, bool tagged, dtpRef*)
{
    return tagged ? fStory.tagged(start, end) : fStory.plain(start, end);
}

// Unlike getText this keeps the markers, so a character's offset in the result plus the clamped
// start is its story index.
std::wstring FakeStoryTextHelper::getCharacters(std::int32_t start, std::int32_t end)
{
    start = std::clamp(start, 0, fStory.size());
    // Clamping against start makes a reversed range empty instead of giving a negative length.
    end = std::clamp(end, start, fStory.size());
    return fStory.fText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

dtpTextRange FakeStoryTextHelper::getTextRange()
{
    dtpTextRange range;
    range.fFrameEnd = range.fStoryLast = range.fShownEnd = fStory.size();
    return range;
}

void FakeStoryTextHelper::updateTagging(dtpRef& tag, std::int32_t index)
{
    ++fStory.fCalls["updateTagging"];
    // The index has to be that of a first marker; otherwise the call is counted but changes
    // nothing.
    if (StoryMark* mark = fStory.markAt(index)) {
        mark->fTag.setName(tag.fName, true);
        mark->fTag.fAttributes = tag.fAttributes;
    }
}

std::vector<dtpMountedItemRecord> FakeStoryTextHelper::getMountedItemRecords() { return {}; }
std::unique_ptr<dtpPageItem> FakeStoryTextHelper::duplicate() { return nullptr; }
dtpPageItemIDData FakeStoryTextHelper::getTextModel() { return dtpPageItemIDData(); }
dtpPageItemIDData FakeStoryTextHelper::getFrameUIDRef() { return dtpPageItemIDData(); }

std::unique_ptr<dtpPageItem> FakeStoryTextHelper::insertTableFragment(dtpPageItem&, const dtpTable&, dtpTableRef&,
                                                                      std::int32_t, std::int32_t, bool, std::int32_t)
{
    return nullptr;
}

// With plain set, only character codes are decoded, and backslashes and style tags go in as text.
bool FakeStoryTextHelper::insertText(const std::wstring& text, std::int32_t index, bool plain)
{
    ++fStory.fCalls["insertText"];
    // Checked here because the story would clamp a bad index and insert anyway. The call has
    // already been counted, so refused calls show in fCalls too.
    if (index < 0 || index > fStory.size())
        return false;
    if (plain)
        fStory.insertCodes(index, text);
    else
        fStory.insertTagged(index, text);
    return true;
}

bool FakeStoryTextHelper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index)
{
    ++fStory.fCalls["insertMarkedText"];
    if (index < 0 || index > fStory.size())
        return false;
    // The mark needs the decoded length: "a<0x42>" goes in as two characters, so the range is
    // [index, index + 2).
    const std::int32_t length = fStory.insertTagged(index, text);
    return fStory.mark(tag, index, index + length);
}

bool FakeStoryTextHelper::replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    ++fStory.fCalls["replaceWithTaggedText"];
    // Inserting before erasing lets the new text take its style from the old text even when the
    // range starts at 0. The old text has then moved right by length, hence the shifted erase.
    const std::int32_t length = fStory.insertTagged(start, text);
    fStory.erase(start + length, end + length);
    return true;
}

// Replaces the content between a mark's markers and keeps the mark itself. The end argument is
// ignored, as the mark knows where it ends.
bool FakeStoryTextHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag,
                                               std::int32_t start, std::int32_t)
{
    ++fStory.fCalls["modifyResolvedAttrib"];
    StoryMark* mark = fStory.markAt(start);
    if (!mark)
        return false;
    mark->fTag.setName(tag.fName, true);
    mark->fTag.fAttributes = tag.fAttributes;
    // Saved because the erase may remove nested marks from fMarks, after which the pointer may
    // refer to another mark.
    const std::int32_t first = mark->fFirst;
    fStory.erase(first + 1, mark->fLast);
    // After the erase the closing marker sits at first + 1, so the insertion pushes it right and
    // the new text stays inside the mark.
    fStory.insertTagged(first + 1, text);
    return true;
}

bool FakeStoryTextHelper::replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    ++fStory.fCalls["replaceResolvedAttrib"];
    // Erasing first means that untagged text takes its style from what remains around the gap, not
    // from the text it replaces.
    fStory.erase(start, end);
    fStory.insertTagged(start, text);
    return true;
}

void FakeStoryTextHelper::applyStyle(const std::wstring& paragraphStyle, std::int32_t start, std::int32_t end)
{
    fStory.applyStyle(paragraphStyle, start, end);
}

void FakeStoryTextHelper::appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index)
{
    const std::wstring style = fStory.styleAt(index);
    if (!style.empty())
        out += kStyleTag + style + L">";
    out += text;
}

void FakeStoryTextHelper::removeLeadingStyleTag(std::wstring& text, bool remove)
{
    if (remove && text.compare(0, kStyleTag.size(), kStyleTag) == 0) {
        const std::size_t close = text.find(L'>');
        // A tag without a closing bracket takes the whole text with it.
        text.erase(0, close == std::wstring::npos ? text.size() : close + 1);
    }
}

bool FakeStoryTextHelper::markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end)
{
    ++fStory.fCalls["markRange"];
    return fStory.mark(tag, start, end);
}

bool FakeStoryTextHelper::duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination)
{
    ++fStory.fCalls["duplicateText"];
    return fStory.duplicate(start, end, destination);
}

bool FakeStoryTextHelper::insertIndexExport(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                                            std::int32_t end)
{
    ++fStory.fCalls["insertIndexExport"];
    // An existing mark is refilled in place; otherwise the range is replaced by newly marked text.
    // Either way the inner call adds its own count beside this one.
    if (fStory.markAt(start))
        return modifyResolvedAttrib(text, tag, start, end);
    fStory.erase(start, end);
    return insertMarkedText(text, tag, start);
}

FakeStoryIterator::FakeStoryIterator(FakeStory& story)
    : dtpTOVATextIterator(std::wstring()), fStory(story), fKnownLength(story.size())
{
}

// Moves on to the next mark or matched tag and answers the state; a suspended iterator does not
// move.
std::int32_t FakeStoryIterator::next()
{
    beginWalk();
    fContentStart = fContentEnd = 0;
    if (fSuspended)
        return fState;
    const std::int64_t size = fStory.size();
    // Worked out on each call from the current size, so the limit follows edits near the front of
    // the story.
    const std::int64_t stop = fLimitSet ? size - fLimitOffset : size;
    while (fPosition < stop) {
        const wchar_t c = fStory.fText[static_cast<std::size_t>(fPosition)];
        // Marks are looked for only outside an open tag. Within one, or without a mark starting
        // here, the marker is handled as an ordinary character.
        if (c == kMarker && fOpenTags.empty()) {
            if (const StoryMark* mark = fStory.markAt(static_cast<std::int32_t>(fPosition))) {
                setName(mark->fTag.fName, true);
                fAttributes = mark->fTag.fAttributes;
                // The length includes both markers. For markers at 2 and 6 it is 5 and the
                // position becomes 7, so position less fStart leads back to 2. The content offsets
                // count from the first marker: 1 up to, but not including, 4.
                fStart = mark->fLast - mark->fFirst + 1;
                // Jumps over the whole mark, so marks nested in it are not reported on this pass.
                fPosition = mark->fLast + 1;
                fContentStart = 1;
                fContentEnd = fStart - 1;
                fState = kHostElement;
                return fState;
            }
        }
        fBuffer += c;
        ++fPosition;
        if (aSubStrMatch(c)) {
            fState = kTag;
            return fState;
        }
    }
    return fState;
}

void FakeStoryIterator::moveTo(std::int64_t index)
{
    const std::int64_t target = std::min<std::int64_t>(index, fStory.size());
    // A move to the current position keeps fStart, and with it the link to the tag just found.
    if (target != fPosition) {
        fPosition = target;
        fStart = 0;
    }
}

void FakeStoryIterator::setLimit(std::int64_t limit)
{
    fLimitSet = true;
    // Stored as a distance from the end: limit 80 in a story of 100 gives 20, and once the story
    // grows to 105 the walk stops at 85. A limit at or past the end gives 0.
    fLimitOffset = limit < fStory.size() ? fStory.size() - limit : 0;
}

// Ends a suspension as well, but leaves any limit in force.
void FakeStoryIterator::restart(std::int64_t index)
{
    fPosition = std::clamp<std::int64_t>(index, 0, fStory.size());
    fStart = 0;
    fSuspended = false;
    // Without this, the next resume would also count growth from before the restart.
    fKnownLength = fStory.size();
}

void FakeStoryIterator::suspend()
{
    // A repeated suspend keeps the position saved by the first.
    if (fSuspended)
        return;
    fSaved = fPosition;
    fSuspended = true;
}

// An index of -1 returns to the saved position moved by the change in length; any other index is
// used directly, clamped to the story.
void FakeStoryIterator::resume(std::int64_t index)
{
    if (!fSuspended)
        return;
    // Measured from the length noted at construction, restart or the last resume; suspend does not
    // note one.
    const std::int64_t change = fStory.size() - fKnownLength;
    fKnownLength = fStory.size();
    fPosition = std::clamp<std::int64_t>(index == -1 ? fSaved + change : index, 0, fStory.size());
    // With position 7, fStart 5 and a growth of 3, resume(-1) gives 10 and 8, so the tag still
    // begins at 2.
    fStart += change;
    fSuspended = false;
}

void FakeStoryIterator::shiftPositions(std::int64_t count, std::int64_t index)
{
    // The count comes on top of the growth that resume measures itself, and must be added first
    // because resume reads fSaved.
    fSaved += count;
    fStart += count;
    resume(index);
}

// The text helper holds the story by reference, so the story must outlive the item.
std::unique_ptr<dtpPageItemText> makeStoryTextItem(FakeDocumentModel& model, std::uint32_t uid, FakeStory& story,
                                                   const dtpUpdateOptions* options)
{
    return std::make_unique<dtpPageItemText>(std::make_unique<FakePageItemHelper>(model, uid),
                                             std::make_unique<FakeStoryTextHelper>(story), options);
}

std::unique_ptr<dtpTOVATextIterator> FakeFactory::createTextIterator(dtpPageItemTextHelper& helper)
{
    // Only a helper over a fake story has text to walk; any other gives null. The iterator refers
    // to the story, not to the helper.
    if (auto* story = dynamic_cast<FakeStoryTextHelper*>(&helper))
        return std::make_unique<FakeStoryIterator>(story->fStory);
    return nullptr;
}

}  // namespace fakes

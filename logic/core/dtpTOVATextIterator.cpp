/*
 * Reads a text character by character and stops after the closing '>' of each outermost tag that
 * begins with "<TOVA". next() appends each character to fBuffer and asks aSubStrMatch whether it
 * completed a tag; a stack of open tags makes nested ones part of the outer tag's text. A match
 * leaves fPosition just after the tag and its length in fStart, and getOffset and the following
 * walk build on these. The methods about frames, tables and enclosing tags give fixed answers
 * here, for derived iterators to override.
 */
#include "logic/core/dtpTOVATextIterator.h"

#include <algorithm>
#include <string_view>

#include "logic/core/dtpLog.h"

namespace {

constexpr std::wstring_view kTagPrefix = L"<TOVA";

inline bool endsWith(const std::wstring& text, std::wstring_view tail)
{
    // The size test must come first, since the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && std::wstring_view(text).substr(text.size() - tail.size()) == tail;
}

} // namespace

dtpTOVATextIterator::dtpTOVATextIterator(const std::wstring& text)
    : fText(text), fLimit(static_cast<int64_t>(text.size()))
{
}

dtpTOVATextIterator::~dtpTOVATextIterator() = default;

void dtpTOVATextIterator::beginWalk()
{
    fState = kNothing;
    fBuffer.clear();
    fName.clear();
    fAttributes.clear();
    fOpenTags.clear();
}

// Goes on from fPosition, so repeated calls yield successive tags. Without a match the position
// ends at the limit and fStart keeps its old value, so getOffset has no meaning then.
int32_t dtpTOVATextIterator::next()
{
    beginWalk();
    if (fText.empty())
        return fState;
    // fText can change after fLimit was set, and the smaller bound keeps the index inside the
    // text.
    const int64_t limit = std::min(fLimit, static_cast<int64_t>(fText.size()));
    if (fPosition < 0)
        fPosition = 0;
    while (fPosition < limit) {
        wchar_t c = fText[static_cast<size_t>(fPosition)];
        fBuffer += c;
        ++fPosition;
        if (aSubStrMatch(c)) {
            fState = kTag;
            return fState;
        }
    }
    return fState;
}

bool dtpTOVATextIterator::aSubStrMatch(wchar_t c)
{
    const size_t n = fBuffer.size();
    if (n < kTagPrefix.size())
        return false;
    if (endsWith(fBuffer, kTagPrefix)) {
        OpenTag tag;
        tag.fTagStart = static_cast<int64_t>(n - kTagPrefix.size());
        fOpenTags.push_back(tag);
        return false;
    }
    if (fOpenTags.empty())
        return false;

    OpenTag& open = fOpenTags.back();
    if (open.fEndText.empty()) {
        if (isNameCharacter(c))
            return false;
        // The character that ends the name is already in fBuffer, so the length leaves out both it
        // and the '<': "ab<TOVAx " has n = 9 and fTagStart = 2, which gives 5 characters and the
        // end text "</TOVAx".
        open.fEndText = L"</";
        open.fEndText.append(fBuffer, static_cast<size_t>(open.fTagStart) + 1,
                             n - 1 - static_cast<size_t>(open.fTagStart) - 1);
        if (c == L'>')
            open.fStartClosed = true;  // a start tag without attributes
        else if (isStartTagQuote(c))
            open.fInValue = true;
        return false;
    }

    if (!open.fStartClosed && isStartTagQuote(c)) {
        open.fInValue = !open.fInValue;
        return false;
    }
    // Has no effect yet; the '>' branch looks back in fBuffer for it.
    if (c == L'/')
        return false;
    if (c == L'>') {
        bool complete = open.fEndPending;
        if (!complete && !open.fStartClosed) {
            // Only a '/' directly before the '>', outside a value, makes an
            // empty-element tag.
            complete = n >= 2 && fBuffer[n - 2] == L'/' && !open.fInValue;
            open.fStartClosed = true;
            open.fInValue = false;
        }
        if (!complete)
            return false;
    } else {
        if (open.fEndText.size() < n) {
            if (endsWith(fBuffer, open.fEndText))
                open.fEndPending = true;
        } else {
            logMessageInCategory(__FILE__, __LINE__, "aSubStrMatch", kLogDebug, "dtpTOVALogic::dtpTOVATextIterator",
                                 "aSubStrMatch() not enough to match %d, %ls\n", static_cast<int>(n),
                                 open.fEndText.c_str());
        }
        return false;
    }

    // The innermost open tag is complete.
    const size_t tagStart = static_cast<size_t>(open.fTagStart);
    // Ends the life of the reference open, which is why tagStart was copied before.
    fOpenTags.pop_back();
    if (!fOpenTags.empty())
        return false;
    std::wstring tagText = fBuffer.substr(tagStart);
    parseStartTag(tagText);
    // Leaves only the text before the tag, so getRangeStart and getRangeEnd both give the tag's
    // start, counted from where this walk began.
    fBuffer.resize(tagStart);
    fStart = static_cast<int64_t>(tagText.size());
    return true;
}

int64_t dtpTOVATextIterator::getOffset() const
{
    return fPosition - fStart;
}

int64_t dtpTOVATextIterator::getPosition() const
{
    return fPosition;
}

void dtpTOVATextIterator::setStart(int64_t start)
{
    fStart = start;
}

int64_t dtpTOVATextIterator::getRangeStart() const
{
    return static_cast<int64_t>(fBuffer.size());
}

int64_t dtpTOVATextIterator::getRangeEnd() const
{
    return static_cast<int64_t>(fBuffer.size());
}

void dtpTOVATextIterator::moveTo(int64_t index)
{
    // No range check here: next() raises a negative index to 0, and one at or past the limit finds
    // nothing.
    fPosition = index;
    fStart = 0;
}

void dtpTOVATextIterator::setLimit(int64_t limit)
{
    fLimit = limit;
}

void dtpTOVATextIterator::restart(int64_t)
{
}

void dtpTOVATextIterator::suspend()
{
}

void dtpTOVATextIterator::resume(int64_t)
{
}

void dtpTOVATextIterator::shiftPositions(int64_t count, int64_t index)
{
    // Moving both by the same count keeps their difference. A tag of 22 characters at 2, replaced
    // by 5, has count -17: fStart becomes 5, fPosition 7, and the offset stays 2. fText and fLimit
    // are left to the caller.
    fStart += count;
    fPosition += count;
    resume(index);
}

bool dtpTOVATextIterator::currentInFrame() const
{
    return false;
}

void dtpTOVATextIterator::advance(int64_t count)
{
    fStart += count;
    fPosition += count;
}

int32_t dtpTOVATextIterator::getMatchState() const
{
    return fState;
}

bool dtpTOVATextIterator::atOwnElement() const
{
    return false;
}

int64_t dtpTOVATextIterator::enclosingTagStart() const
{
    return -1;
}

int64_t dtpTOVATextIterator::enclosingTableStart() const
{
    return -1;
}

std::vector<dtpXMLElement> dtpTOVATextIterator::enclosingTags(int64_t) const
{
    return {};
}

/*
 * Turns text with conversion marks into tagged text, choosing among several possible readings the
 * one closest to a reference text. The tables come from the conversion service's list; a
 * notification from the database interface empties them, and the next convert loads them again
 * once the connection is complete. convert strips leading tags, lets buildCandidates follow each
 * applicable conversion into a reading of its own, and scores the finished readings. Each reading
 * has its nesting repaired and its empty pairs removed before it is compared. Limits on work,
 * output length, number of readings and score cells bound the cost of long or ambiguous texts.
 */
#include "logic/indesign/text/dtpStringToTOVA.h"

#include <algorithm>
#include <vector>

#include "logic/core/dtpLog.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpDBInterface.h"

namespace {

bool isControl(wchar_t c)
{
    // Line feed and carriage return are kept as text; a tab, 9, counts as a control character.
    return static_cast<uint32_t>(c) < 32 && c != L'\n' && c != L'\r';
}

bool standsAt(const std::wstring& text, size_t position, const std::wstring& what)
{
    // An empty text never matches, so an empty mark cannot be found everywhere. position may be at
    // most text.size(), since compare throws beyond that.
    return !what.empty() && text.compare(position, what.size(), what) == 0;
}

// The tag starting at position: its content between "<" and ">" and the
// position of the ">"; false for "<>" or a "<" without a later ">".
bool tagAt(const std::wstring& text, size_t position, std::wstring& content, size_t& end)
{
    end = text.find(L'>', position + 1);
    // For "<b>x" at position 0, end is 2 and content is "b". Content is never empty on success,
    // which lets callers look at content[0].
    if (end == std::wstring::npos || end == position + 1)
        return false;
    content = text.substr(position + 1, end - position - 1);
    return true;
}

// Only tags, one directly after the other, from position to the end.
bool onlyTagsFrom(const std::wstring& text, size_t position)
{
    // True for "</i></b>" and also when nothing is left; a single space between or after the tags
    // makes it false.
    while (position < text.size()) {
        if (text[position] != L'<')
            return false;
        size_t end = text.find(L'>', position + 1);
        if (end == std::wstring::npos)
            return false;
        position = end + 1;
    }
    return true;
}

// While a reading is built, text that a conversion put in carries this bit,
// so no later step takes it for a marker, a stop or a tag: it is never
// converted again. Code points lie far below it.
constexpr uint32_t kInsertedBit = 0x40000000;

bool onlyCodePoints(const std::wstring& text)
{
    // 0x110000 is one past the last Unicode code point. Characters below it cannot already carry
    // kInsertedBit, so marking and unmarking restore them exactly.
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<uint32_t>(c) < 0x110000; });
}

void mark(std::wstring& text, size_t from, size_t length, wchar_t bit)
{
    for (size_t i = from; i < from + length; ++i)
        text[i] = static_cast<wchar_t>(static_cast<uint32_t>(text[i]) | static_cast<uint32_t>(bit));
}

void unmark(std::wstring& text, wchar_t bit)
{
    if (bit == 0)
        return;
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(static_cast<uint32_t>(c) & ~static_cast<uint32_t>(bit));
}

// The start of a long text, for a log line.
std::wstring excerpt(const std::wstring& text, wchar_t bit)
{
    // Cut first and unmarked as a copy, so the reading itself keeps its marks.
    std::wstring shown = text.substr(0, dtpStringToTOVA::kLogExcerpt);
    unmark(shown, bit);
    if (text.size() > dtpStringToTOVA::kLogExcerpt)
        shown += L"... (" + std::to_wstring(text.size()) + L" characters)";
    return shown;
}

void removeAll(std::wstring& text, const std::wstring& what)
{
    // Each search starts again at the front, so an occurrence formed by an erasure goes too:
    // "<<b>b>" loses "<b>" twice and ends empty. what must not be empty, or the loop would not
    // end.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what))
        text.erase(at, what.size());
}

}  // namespace

// An edit distance kept in two rows, where replacing, adding or dropping a character costs 1. The
// first row and first column are all 0, so surplus text at the front of either side is free, while
// surplus at the end costs. Against the reference "ab", "xab" scores 0 and "abx" scores 1. An
// empty candidate or reference scores 0.
uint32_t conversionScore(const std::wstring& candidate, const std::wstring& reference)
{
    std::vector<uint32_t> previous(reference.size() + 1, 0);
    std::vector<uint32_t> row(reference.size() + 1, 0);
    for (size_t i = 1; i <= candidate.size(); ++i) {
        row[0] = 0;
        for (size_t j = 1; j <= reference.size(); ++j) {
            uint32_t replace = previous[j - 1] + (candidate[i - 1] == reference[j - 1] ? 0 : 1);
            row[j] = std::min({replace, row[j - 1] + 1, previous[j] + 1});
        }
        previous.swap(row);
    }
    return candidate.empty() ? 0 : previous[reference.size()];
}

dtpStringToTOVA& dtpStringToTOVA::getInstance()
{
    // Never deleted, so the registration as an observer cannot outlive the object during shutdown.
    static dtpStringToTOVA* instance = new dtpStringToTOVA();
    return *instance;
}

dtpStringToTOVA::dtpStringToTOVA()
{
    observe(&dtpDBInterface::instance());
    ensureLoaded();
}

dtpStringToTOVA::~dtpStringToTOVA() = default;

void dtpStringToTOVA::update(Subject* subject)
{
    if (subject != &dtpDBInterface::instance())
        return;
    // The conversion service drops its list on the same notification; the
    // tables are rebuilt on the next use so that they read the new list.
    clearTables();
    // Without this flag ensureLoaded would go on with the tables just emptied.
    fLoadNeeded = true;
}

void dtpStringToTOVA::clearTables()
{
    // Marking is allowed again until loadConversions meets a text that forbids it.
    fMarkable = true;
    fConversions.clear();
    fTagStrings.clear();
    fControlCharTags.clear();
    fPairedNames.clear();
}

void dtpStringToTOVA::ensureLoaded()
{
    // While the connection is incomplete the flag stays set, so the next convert tries again and
    // works with empty tables until then.
    if (!fLoadNeeded || !dtpDBInterface::instance().getCurrentConnection().isComplete())
        return;
    fLoadNeeded = false;
    loadConversions();
}

void dtpStringToTOVA::loadConversions()
{
    clearTables();
    for (const dtpConvDetail& detail : dtpConvInterface::instance().getCurrentConvDetail()) {
        // The first character of the start text is the key of fConversions, so an empty one has no
        // place there.
        if (detail.convStart.empty())
            continue;
        // One character outside the code point range turns marking off for all conversions, as
        // such a character could be mistaken for a marked one.
        if (!onlyCodePoints(detail.name) || !onlyCodePoints(detail.convStart) || !onlyCodePoints(detail.convStop))
            fMarkable = false;
        // For the name "b" these are "<b/>", "<b>" and "</b>". They are stored for every
        // conversion, whether or not it wraps in tags, and buildCandidates steps over them whole.
        fTagStrings.insert(L"<" + detail.name + L"/>");
        fTagStrings.insert(L"<" + detail.name + L">");
        fTagStrings.insert(L"</" + detail.name + L">");
        int32_t code = 0;
        // A start text that stands for a character code also becomes the replacement for that
        // character; of two with the same code, the later one stays.
        if (inTOVAPageItemBaseTextHelper::parseHexCharTag(detail.convStart, code))
            fControlCharTags[code] = detail.convStart;
        Conversion conversion;
        conversion.fSingleMark = detail.convStop.empty();
        conversion.fStartText = detail.convStart;
        conversion.fStopText = detail.convStop;
        conversion.fConversionName = detail.name;
        conversion.fWrapInTags = detail.wrapInTags;
        // Names of single marks are left out, so the nesting and empty-pair steps do not expect a
        // closing tag for them.
        if (!conversion.fSingleMark)
            fPairedNames.insert(detail.name);
        fConversions.emplace(static_cast<int32_t>(detail.convStart[0]), conversion);
    }
}

bool dtpStringToTOVA::isPairedName(const std::wstring& name) const
{
    return fPairedNames.count(name) != 0;
}

bool dtpStringToTOVA::performReplace(std::wstring& text, size_t position, const Conversion& conversion) const
{
    uint64_t work = 0;
    // Serves only to learn whether the conversion applies here; the length itself is not used.
    if (replacedLength(text, position, conversion, work) == std::wstring::npos)
        return false;
    bool logged = false;
    replaceInReading(text, position, conversion, 0, logged, work);
    return true;
}

size_t dtpStringToTOVA::replacedLength(const std::wstring& text, size_t position, const Conversion& conversion,
                                       uint64_t& work) const
{
    constexpr size_t npos = std::wstring::npos;
    if (!standsAt(text, position, conversion.fStartText))
        return npos;
    const size_t length = text.size() - conversion.fStartText.size();
    const size_t name = conversion.fConversionName.size();
    if (conversion.fSingleMark) {
        // Replacing a mark by itself would change nothing, so such a conversion does not apply.
        if (conversion.fConversionName == conversion.fStartText)
            return npos;
        // The 3 covers "<", "/" and ">". In a text of 10 characters, a one-character mark named
        // "br" gives 10 - 1 + 2 + 3 = 14.
        return length + (conversion.fWrapInTags ? name + 3 : name);
    }
    work += text.size() - position;
    const size_t stop = text.find(conversion.fStopText, position + conversion.fStartText.size());
    // The 5 covers "<>" and "</>". "*a*" with name "b" gives 3 - 1 - 1 + 7 = 8, the length of
    // "<b>a</b>". Without a stop nothing is subtracted for it, as the closing part is appended.
    // This sum must match what replaceInReading builds, because the output limit is tested against
    // it.
    return length - (stop == npos ? 0 : conversion.fStopText.size()) + (conversion.fWrapInTags ? 2 * name + 5 : 2 * name);
}

size_t dtpStringToTOVA::replaceInReading(std::wstring& text, size_t position, const Conversion& conversion,
                                         wchar_t bit, bool& logged, uint64_t& work) const
{
    const std::wstring& name = conversion.fConversionName;
    const size_t startLength = conversion.fStartText.size();
    work += text.size() - position;
    if (conversion.fSingleMark) {
        std::wstring single = conversion.fWrapInTags ? L"<" + name + L"/>" : name;
        text.replace(position, startLength, single);
        return single.size();
    }
    std::wstring opening = conversion.fWrapInTags ? L"<" + name + L">" : name;
    std::wstring closing = conversion.fWrapInTags ? L"</" + name + L">" : name;
    // The stop is handled before the start, since replacing the start first would shift the stop's
    // position.
    const size_t stop = text.find(conversion.fStopText, position + startLength);
    if (stop != std::wstring::npos) {
        text.replace(stop, conversion.fStopText.size(), closing);
        // Only the closing part is marked: it lies ahead of the reading position and would
        // otherwise be converted when reached. The opening part is skipped through the returned
        // length.
        mark(text, stop, closing.size(), bit);
    } else {
        if (!logged) {
            logMessageInCategory(DTP_POS, kLogDebug, "dtpStringToTOVA", "No close found %ls\n",
                                 excerpt(text, bit).c_str());
            logged = true;
        }
        text += closing;
        // An unclosed start runs to the end of the text and is closed there.
        mark(text, text.size() - closing.size(), closing.size(), bit);
    }
    text.replace(position, startLength, opening);
    return opening.size();
}

void dtpStringToTOVA::removeControlCharacters(std::wstring& text) const
{
    size_t i = 0;
    while (i < text.size()) {
        if (!isControl(text[i])) {
            ++i;
            continue;
        }
        auto mapped = fControlCharTags.find(static_cast<int32_t>(text[i]));
        if (mapped == fControlCharTags.end()) {
            text.erase(i, 1);
        } else {
            text.replace(i, 1, mapped->second);
            // Steps past the inserted text, so it is not examined again.
            i += mapped->second.size();
        }
    }
}

// One reading in progress: the text before fPosition is settled, the rest is still to be read.
struct dtpStringToTOVA::Branch {
    std::wstring fText;
    size_t fPosition;
    size_t fReplacements;  // each consumes a marker of the original text
};

void dtpStringToTOVA::buildCandidates(const std::wstring& original, std::set<std::wstring>& candidates) const
{
    // With 0 instead of the bit, mark and unmark change nothing, and an inserted closing part may
    // then be read like original text.
    const wchar_t bit = fMarkable && onlyCodePoints(original) ? static_cast<wchar_t>(kInsertedBit) : 0;
    const size_t limit = maxOutput(original.size());
    std::vector<Branch> branches{{original, 0, 0}};
    std::vector<const Conversion*> matching;
    uint64_t work = 0;
    // Counts the readings begun, the first included, and not those still waiting.
    size_t started = 1;
    bool logged = false;
    while (!branches.empty()) {
        Branch branch = std::move(branches.back());
        branches.pop_back();
        std::wstring& text = branch.fText;
        size_t& p = branch.fPosition;
        while (p < text.size()) {
            // Past the budget the rest of the text is taken as it stands.
            if (++work > kMaxWork)
                break;
            wchar_t c = text[p];
            if (c == L'<') {
                work += fTagStrings.size();
                auto tag = std::find_if(fTagStrings.begin(), fTagStrings.end(),
                                        [&](const std::wstring& t) { return standsAt(text, p, t); });
                if (tag != fTagStrings.end()) {
                    p += tag->size();
                    continue;
                }
            }
            if (isControl(c)) {
                work += text.size() - p;
                auto mapped = fControlCharTags.find(static_cast<int32_t>(c));
                // p does not move in either case. An inserted start text is therefore read next
                // and can begin its own conversion; where the limit leaves no room for it, the
                // character is dropped.
                if (mapped == fControlCharTags.end() || text.size() - 1 + mapped->second.size() > limit)
                    text.erase(p, 1);
                else
                    text.replace(p, 1, mapped->second);
                continue;
            }
            // Allows at most as many conversions per reading as the original has characters.
            if (branch.fReplacements < original.size()) {
                // Every conversion that applies here begins a reading of its
                // own; the first goes on in this one, without a copy.
                matching.clear();
                auto range = fConversions.equal_range(static_cast<int32_t>(c));
                for (auto it = range.first; it != range.second; ++it) {
                    // A conversion that does not apply yields npos, which lies above the limit and
                    // so falls out by the same test.
                    if (replacedLength(text, p, it->second, work) <= limit)
                        matching.push_back(&it->second);
                }
                if (!matching.empty()) {
                    // Starts at 1 because matching[0] continues in the current reading. With three
                    // matches two copies are made, and they must be taken before matching[0]
                    // changes the text. At the cap the extra conversions are passed over.
                    for (size_t i = 1; i < matching.size() && started < kMaxCandidates; ++i) {
                        Branch next{text, p, branch.fReplacements + 1};
                        work += text.size();
                        next.fPosition += replaceInReading(next.fText, p, *matching[i], bit, logged, work);
                        branches.push_back(std::move(next));
                        ++started;
                    }
                    // Go on after the inserted text, which is never converted again.
                    p += replaceInReading(text, p, *matching[0], bit, logged, work);
                    ++branch.fReplacements;
                    continue;
                }
            }
            work += text.size() - p;
            // The position moves on only when stripUnmapped answers false; otherwise the same
            // place is read again.
            if (!inTOVAPageItemBaseTextHelper::stripUnmapped(p, text))
                ++p;
        }
        // Must come before finishCandidate, whose searches for "<" would not find marked closing
        // tags.
        unmark(text, bit);
        finishCandidate(text);
        candidates.insert(std::move(text));
    }
}

void dtpStringToTOVA::finishCandidate(std::wstring& text) const
{
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at))
        text.erase(at, 1);
    // Nesting goes first because moving a closing tag can create an empty pair: "<b><i></b></i>"
    // becomes "<b><i></i></b>", which removeEmptyPairs then takes away entirely.
    repairNesting(text);
    removeEmptyPairs(text);
}

void dtpStringToTOVA::repairNesting(std::wstring& text) const
{
    std::vector<std::wstring> open;
    for (size_t pos = text.find(L'<'); pos != std::wstring::npos; pos = text.find(L'<', pos + 1)) {
        std::wstring content;
        size_t end;
        if (!tagAt(text, pos, content, end))
            continue;
        if (content[0] != L'/') {
            if (isPairedName(content))
                open.push_back(content);
            continue;
        }
        std::wstring name = content.substr(1);
        // A closing tag without any open pair, or of an unknown name, is left where it stands.
        if (!isPairedName(name) || open.empty())
            continue;
        if (name == open.back()) {
            open.pop_back();
            continue;
        }
        std::wstring closeTop = L"</" + open.back() + L">";
        size_t found = text.find(closeTop, pos);
        if (found == std::wstring::npos)
            continue;
        // The inner tag leaves the stack even if its closing tag is not moved below, so the outer
        // names can still be matched.
        open.pop_back();
        bool onlyTags = true;
        // The move is made only if nothing but tags lies between the two closing tags. With text
        // between them, as in "<b><i>x</b>y</i>", moving "</i>" would change which text it covers.
        for (size_t i = text.find(L'>', pos); i != std::wstring::npos && i < found; i = text.find(L'>', i + 1))
            if (i + 1 >= text.size() || text[i + 1] != L'<') {
                onlyTags = false;
                break;
            }
        if (onlyTags) {
            text.erase(found, closeTop.size());
            text.insert(pos, closeTop);
        }
    }
}

void dtpStringToTOVA::removeEmptyPairs(std::wstring& text) const
{
    bool removed = true;
    // Removing an inner pair can empty the one around it: the first pass turns "<b><i></i></b>"
    // into "<b></b>" and the second removes that.
    while (removed) {
        removed = false;
        size_t pos = text.find(L'<');
        while (pos != std::wstring::npos) {
            std::wstring content;
            size_t end;
            if (tagAt(text, pos, content, end)) {
                bool closing = content[0] == L'/';
                std::wstring name = closing ? content.substr(1) : content;
                if (isPairedName(name)) {
                    // A closing tag followed directly by the same opening tag goes as well, so
                    // "<b>a</b><b>c</b>" becomes "<b>ac</b>".
                    std::wstring partner = closing ? L"<" + name + L">" : L"</" + name + L">";
                    if (text.compare(end + 1, partner.size(), partner) == 0) {
                        text.erase(pos, end + 1 - pos + partner.size());
                        removed = true;
                        continue;  // again from the same place
                    }
                }
            }
            pos = text.find(L'<', pos + 1);
        }
    }
}

std::set<std::wstring> dtpStringToTOVA::wrappingNames(const std::wstring& text) const
{
    std::set<std::wstring> names;
    size_t pos = 0;
    // Looks only at the run of tags at the front. "<b><i>x</i></b>" gives both names; "<b>x</b>y"
    // gives none, because text follows the closing tag.
    while (pos < text.size() && text[pos] == L'<') {
        std::wstring content;
        size_t end;
        if (!tagAt(text, pos, content, end))
            break;
        if (content[0] != L'/' && isPairedName(content)) {
            std::wstring closing = L"</" + content + L">";
            size_t found = text.find(closing, end + 1);
            if (found != std::wstring::npos && onlyTagsFrom(text, found))
                names.insert(content);
        }
        pos = end + 1;
    }
    return names;
}

void dtpStringToTOVA::convert(std::wstring& text, const std::wstring& reference)
{
    ensureLoaded();
    inTOVAPageItemBaseTextHelper::stripLeadingTags(text);
    std::set<std::wstring> candidates;
    buildCandidates(text, candidates);
    // From here on text holds the best result so far.
    text.clear();
    std::set<std::wstring> referenceNames = wrappingNames(reference);
    bool haveBest = false;
    uint32_t bestScore = 0;
    uint64_t cells = 0;
    for (const std::wstring& candidate : candidates) {
        std::wstring copy = candidate;
        // Tags around the whole reading that the reference does not have are removed everywhere in
        // the copy, so they do not count as differences: "<b>Hi</b>" against "Hi" is compared, and
        // returned, as "Hi".
        for (const std::wstring& name : wrappingNames(candidate)) {
            if (referenceNames.count(name))
                continue;
            removeAll(copy, L"<" + name + L">");
            removeAll(copy, L"</" + name + L">");
        }
        if (reference.empty()) {
            // An empty reading stands only until another one comes.
            if (text.empty() || copy.size() < text.size())
                text = std::move(copy);
            continue;
        }
        cells += static_cast<uint64_t>(copy.size()) * reference.size();
        // The first reading is scored whatever its size, so there is a result even for very long
        // texts.
        if (haveBest && cells > kMaxScoreCells)
            break;  // the best so far stands
        uint32_t score = conversionScore(copy, reference);
        // On equal scores the earlier reading in the set's sorted order stays.
        if (!haveBest || score < bestScore) {
            text = std::move(copy);
            bestScore = score;
            haveBest = true;
        }
    }
}

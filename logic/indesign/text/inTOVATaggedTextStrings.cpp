/*
 * Sorts server text into plain or tagged and brings its escapes into the matching form, with
 * helpers for finding and removing tags. The preparation walks the text once and assumes that it
 * is plain, noting where a backslash would have to be added or a character removed. The first
 * tag-like "<" switches the record to tagged: the noted backslashes go in and the noted removals
 * are dropped. If no switch happens, the removals are carried out and the notes for backslashes
 * are left unused.
 */
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"

#include <cwctype>

using TaggedTextStringsHelper = inTOVAPageItemBaseTextHelper;

std::size_t TaggedTextStringsHelper::findUnescaped(const std::wstring& text, wchar_t c, std::size_t from)
{
    const std::size_t npos = std::wstring::npos;
    for (std::size_t i = from; i < text.size();) {
        const std::size_t p = text.find_first_of(std::wstring{c, L'\\'}, i);
        if (p == npos)
            return npos;
        if (text[p] == c)
            return p;
        // A run of backslashes: each pair is one literal backslash.
        const std::size_t q = text.find_first_not_of(L'\\', p);
        if (q == npos)
            return npos;
        // In "a\\>" two backslashes form one literal backslash, so the ">" at index 3 is found. In
        // "a\>b>" the single backslash escapes the first ">", and the search goes on behind it to
        // index 4.
        if ((q - p) % 2 == 0 && text[q] == c)
            return q;
        i = q + 1;
    }
    return npos;
}

void TaggedTextStringsHelper::stripLeadingTags(std::wstring& text)
{
    if (text.compare(0, 8, L"<pstyle:") != 0)
        return;
    // An escaped ">" in the style name does not end the tag: "<pstyle:A\>B>Text" becomes "Text".
    // Without an end the text stays as it is.
    const std::size_t end = findUnescaped(text, L'>', 8);
    if (end == std::wstring::npos) {
        alertError(DTP_POS, "Tagged text string doesn't have a style end");
        return;
    }
    text.erase(0, end + 1);
}

bool TaggedTextStringsHelper::stripUnmapped(std::size_t index, std::wstring& text)
{
    if (index >= text.size() || text[index] != L'<')
        return false;
    const std::size_t colon = text.find(L':', index);
    if (colon == std::wstring::npos) {
        alertError(DTP_POS, "Found < but no :");
        return false;
    }
    const std::size_t end = findUnescaped(text, L'>', colon);
    if (end == std::wstring::npos) {
        alertError(DTP_POS, "Found : but no >");
        return false;
    }
    const std::wstring head = text.substr(index, colon + 1 - index);
    // The closing tag is the next one with the same head. For "<ct:Bold>Hi<ct:>" the head is
    // "<ct:", found again at 11; removing that one first keeps index and end valid for the opening
    // tag, and "Hi" is left.
    const std::size_t close = text.find(head, end);
    if (close != std::wstring::npos) {
        const std::size_t closeEnd = findUnescaped(text, L'>', close);
        if (closeEnd == std::wstring::npos)
            alertError(DTP_POS, "Found close string but no >");
        else
            text.erase(close, closeEnd + 1 - close);
    }
    text.erase(index, end + 1 - index);
    return true;
}

bool TaggedTextStringsHelper::parseHexCharTag(const std::wstring& text, std::int32_t& code)
{
    if (text.compare(0, 3, L"<0x") != 0)
        return false;
    std::int32_t value = 0;
    // Up to four digits are read: "<0x41>" gives 4 * 16 + 1 = 65. With four digits the ">" stands
    // at index 7, so anything else there is refused. The caller's code is changed on success
    // alone.
    for (std::size_t i = 3; i < text.size() && i <= 7; ++i) {
        const wchar_t c = text[i];
        if (c == L'>') {
            code = value;
            return true;
        }
        if (i == 7)
            return false;  // a fifth digit
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    return false;
}

int TaggedTextStringsHelper::hexDigit(wchar_t c)
{
    return dtpTOVAStringUtils::hexDigit(c);
}

int TaggedTextStringsHelper::fourDigitCharCode(const std::wstring& text, std::size_t i)
{
    // The index is tested first, since the unsigned subtraction would wrap for an i beyond the
    // end; callers do pass such positions.
    if (i >= text.size() || text.size() - i < 8 || text[i] != L'<' || text[i + 1] != L'0' || text[i + 2] != L'x' ||
        text[i + 7] != L'>')
        return -1;
    int code = 0;
    for (std::size_t k = 3; k < 7; ++k) {
        const int digit = hexDigit(text[i + k]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

namespace {

// Escapes the character at p: a backslash before it in tagged text (the
// position moves past it), else p is noted should the text turn tagged.
void escapeAt(TaggedTextStringsHelper::PreparedImportText& record, std::size_t p, std::size_t& position,
              std::vector<std::size_t>& escapes)
{
    if (record.tagged) {
        record.text.insert(p, 1, L'\\');
        // The position stays on the same character, which has moved one place to the right.
        if (position >= p)
            ++position;
    } else {
        escapes.push_back(p);
    }
}

// The text is tagged from here on: every noted escape gets its backslash.
void turnTagged(TaggedTextStringsHelper::PreparedImportText& record, std::size_t& position, std::vector<std::size_t>& escapes)
{
    if (record.tagged)
        return;
    record.tagged = true;
    // Working from the back keeps the earlier noted positions valid while the text grows.
    for (auto it = escapes.rbegin(); it != escapes.rend(); ++it)
        record.text.insert(*it, 1, L'\\');
    // None of the noted escapes lies behind position, so it moves by their full number.
    position += escapes.size();
    escapes.clear();
}

bool isProductTag(const std::wstring& t, std::size_t i)
{
    const std::size_t rest = t.size() - i - 1;
    return (rest >= 4 && t.compare(i + 1, 4, L"TOVA") == 0) ||
           (rest >= 5 && t[i + 1] == L'/' && t.compare(i + 2, 4, L"TOVA") == 0);
}

}  // namespace

void TaggedTextStringsHelper::escapeTagAt(PreparedImportText& record, std::size_t& i, std::vector<std::size_t>& escapes)
{
    std::wstring& t = record.text;
    // The program's own text tags stand in the story as literal text.
    if (isProductTag(t, i)) {
        escapeAt(record, i, i, escapes);
        const std::size_t close = t.find(L'>', i + 1);
        if (close != std::wstring::npos) {
            std::size_t end = close;
            escapeAt(record, close, end, escapes);
            i = end;
            return;
        }
    }
    // A character code becomes its character.
    if (t.size() - i >= 6 && t[i + 1] == L'0' && t[i + 2] == L'x' && std::iswalnum(static_cast<wint_t>(t[i + 3]))) {
        std::int32_t code = 0;
        if (parseHexCharTag(t.substr(i, 8), code)) {
            const std::size_t close = t.find(L'>', i);
            t.replace(i, close - i + 1, 1, static_cast<wchar_t>(code));
            // The new character would otherwise be read as part of a tag: "a<0x3C>b" becomes
            // "a<b", or "a\<b" in tagged text.
            if (code == L'<' || code == L'>')
                escapeAt(record, i, i, escapes);
            return;
        }
    }
    // A "<" before white space or at the end of the text, as in "a < b", is literal and does not
    // turn the text tagged.
    if (i + 1 < t.size() && !std::iswspace(static_cast<wint_t>(t[i + 1]))) {
        bool escaped = false, colon = false;
        int depth = 0;
        for (std::size_t j = i; j < t.size(); ++j) {
            const wchar_t c = t[j];
            if (escaped) {
                escaped = false;
                continue;
            }
            if (c == L'\\') {
                escaped = true;
            } else if (c == L'<') {
                ++depth;
            } else if (c == L':') {
                colon = true;
            } else if (c == L'>') {
                // An inner ">" closes the nested tag first. In "<x:<y>z>" the one at index 5
                // lowers the depth to 1 and the one at index 7 ends the whole tag.
                if (depth >= 2) {
                    --depth;
                    continue;
                }
                // Tags of the format stay, and so does the server's hyperlink
                // markup, also when its target holds no ":".
                if (colon || t.compare(i, j - i + 1, L"</ORVIKHyperlink>") == 0 ||
                    t.compare(i, 16, L"<ORVIKHyperlink ") == 0)
                    i = j;
                else
                    escapeAt(record, i, i, escapes);  // literal text
                // The text turns tagged even if this "<" was literal. For "<b>" the noted escape
                // gives "\<b>", and the main loop then escapes the ">", leaving "\<b\>".
                turnTagged(record, i, escapes);
                return;
            }
        }
        // No closing ">": the "<" is text, but the text is tagged.
        turnTagged(record, i, escapes);
        return;
    }
    escapeAt(record, i, i, escapes);
}

void TaggedTextStringsHelper::prepareTaggedTextForImport(PreparedImportText& record)
{
    std::wstring& t = record.text;
    std::vector<std::size_t> removals, escapes;
    for (std::size_t i = 0; i < t.size();) {
        const wchar_t c = t[i];
        if (c == L'\r' && i + 1 < t.size() && t[i + 1] == L'\n') {
            if (!record.tagged)
                removals.push_back(i + 1);
            i += 2;
        } else if (c == L'<') {
            escapeTagAt(record, i, escapes);
            ++i;
        } else if (c == L'>') {
            escapeAt(record, i, i, escapes);
            ++i;
        } else if (c == L'\\' && i + 1 < t.size()) {
            const wchar_t next = t[i + 1];
            if (next == L'\\' || next == L'<' || next == L'>') {
                if (!record.tagged)
                    removals.push_back(i);
                i += 2;
            } else {
                escapeAt(record, i, i, escapes);
                ++i;
            }
        } else {
            ++i;
        }
    }
    // Positions are erased from the back so that earlier ones stay valid; "a\r\nb" becomes "a\rb"
    // and "a\<b" becomes "a<b". In tagged text the escapes and line ends are left for the import
    // to read.
    if (!record.tagged)
        for (auto it = removals.rbegin(); it != removals.rend(); ++it)
            t.erase(*it, 1);
}

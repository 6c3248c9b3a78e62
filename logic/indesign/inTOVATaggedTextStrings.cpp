/*
 * Edits tagged text in place by searching for tag delimiters, and reads a character code from a
 * hexadecimal tag; malformed style and attribute tags raise an alert.
 */
#include "logic/indesign/inTOVATaggedTextStrings.h"

#include "logic/core/dtpLog.h"

namespace inTOVAPageItemBaseTextHelper {

void stripLeadingTags(std::wstring& text)
{
    // A text shorter than eight characters compares unequal, so it returns here untouched.
    if (text.compare(0, 8, L"<pstyle:") != 0)
        return;
    size_t end = text.find(L'>', 8);
    if (end == std::wstring::npos) {
        alertError(DTP_POS, "Tagged text string doesn't have a style end");
        return;
    }
    text.erase(0, end + 1);
}

bool stripUnmapped(size_t position, std::wstring& text)
{
    if (position >= text.size() || text[position] != L'<')
        return false;
    size_t colon = text.find(L':', position);
    if (colon == std::wstring::npos) {
        alertError(DTP_POS, "Found < but no :");
        return false;
    }
    size_t end = text.find(L'>', colon);
    if (end == std::wstring::npos) {
        alertError(DTP_POS, "Found : but no >");
        return false;
    }
    std::wstring prefix = text.substr(position, colon + 1 - position);
    // With "<b:1>x<b:>" at position 0 the prefix is "<b:", the closing tag is found at 6, and "x"
    // remains.
    size_t close = text.find(prefix, end + 1);
    if (close != std::wstring::npos) {
        size_t closeEnd = text.find(L'>', close);
        if (closeEnd == std::wstring::npos)
            alertError(DTP_POS, "Found close string but no >");
        else
            text.erase(close, closeEnd + 1 - close);
    }
    // The opening tag goes last: it lies before the closing one, so position and end are still
    // valid.
    text.erase(position, end + 1 - position);
    return true;
}

}  // namespace inTOVAPageItemBaseTextHelper

bool parseHexCharTag(const std::wstring& text, int32_t& code)
{
    if (text.compare(0, 3, L"<0x") != 0)
        return false;
    int32_t value = 0;
    // Index 7 may hold only the closing bracket. "<0x41>" gives 4 * 16 + 1 = 65, and "<0x>" gives
    // 0; code is set only on success.
    for (size_t i = 3; i < text.size() && i <= 7; ++i) {
        wchar_t c = text[i];
        if (c == L'>') {
            code = value;
            return true;
        }
        if (i == 7)
            return false;  // a fifth digit
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    return false;
}

/*
 * Converts between UTF-8 and wide text, with one wchar_t for each code point. Both directions
 * check each character before adding it and give up the whole result at the first bad one. A zero
 * character is no error: it ends the text, and what came before it is returned.
 */
#include "logic/core/dtpLogText.h"

#include <cstdint>

namespace dtpLogText {

std::wstring fromUTF8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0)
            break;
        uint32_t code;
        size_t extra;
        // The smallest code that needs this many bytes. It rejects overlong forms: C0 80 decodes
        // to 0, below the 0x80 required of two bytes.
        uint32_t minimum;
        if (byte < 0x80) {
            code = byte;
            extra = 0;
            minimum = 0;
        } else if ((byte & 0xE0) == 0xC0) {
            code = byte & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            code = byte & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            code = byte & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            return std::wstring();
        }
        // A sequence cut off by the end of the text fails here, which also keeps the loop below
        // inside the text.
        if (extra > 0 && i + extra >= text.size())
            return std::wstring();
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::wstring();
            // Each further byte adds six bits: E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::wstring();
        out.push_back(static_cast<wchar_t>(code));
        i += extra + 1;
    }
    return out;
}

std::string toUTF8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto code = static_cast<uint32_t>(wc);
        if (code == 0)
            break;
        // A negative wchar_t is caught here as well, as it becomes a huge unsigned number.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::string();
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace dtpLogText

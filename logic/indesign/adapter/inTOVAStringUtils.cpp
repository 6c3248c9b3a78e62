#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "host/Files.h"
#include "host/Object.h"
#include "host/Stream.h"
#include "host/Strings.h"
#include "logic/core/dtpTOVAStringUtils.h"

host::WideString WStringToWideString(const std::wstring& text)
{
    // As the host appends UTF-32 characters: a value that is no scalar value
    // becomes U+FFFD, one above U+FFFF a surrogate pair. Most texts have
    // only characters below the surrogates: those are copied unit for
    // character. Otherwise the pairs are counted first so that the units
    // are written in place, unchecked.
    char32_t highest = 0;
    for (wchar_t c : text)
        highest = std::max(highest, static_cast<char32_t>(c));
    if (highest < 0xD800) {
        std::u16string units(text.size(), u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            units[i] = static_cast<char16_t>(text[i]);
        return host::WideString(std::move(units));
    }
    size_t pairs = 0;
    for (wchar_t c : text)
        pairs += static_cast<char32_t>(c) - 0x10000u <= 0x10FFFFu - 0x10000u;
    std::u16string units(text.size() + pairs, u'\0');
    char16_t* to = units.data();
    for (wchar_t c : text) {
        char32_t code = static_cast<char32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x10000) {
            *to++ = static_cast<char16_t>(code);
        } else {
            code -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    return host::WideString(std::move(units));
}

std::wstring WideStringToWString(const host::WideString& text)
{
    std::wstring wide;
    WideStringToWString(text, wide);
    return wide;
}

namespace {

// Pairs are joined so that a stored record reads back with the code points
// it was written with.
void unitsToWString(std::u16string_view units, std::wstring& out)
{
    out.resize(units.size());
    char16_t highest = 0;
    for (char16_t unit : units)
        highest = std::max(highest, unit);
    if (highest < 0xD800) {
        // No pair to join: a character a unit.
        for (size_t i = 0; i < units.size(); ++i)
            out[i] = static_cast<wchar_t>(units[i]);
        return;
    }
    wchar_t* to = out.data();
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        *to++ = static_cast<wchar_t>(unit);
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace

void WideStringToWString(const host::WideString& text, std::wstring& out)
{
    unitsToWString(text.Units(), out);
}

host::PMString WStringToPMString(const std::wstring& text)
{
    if (text.empty())
        return host::PMString();
    host::PMString result(WStringToWideString(text));
    result.SetTranslatable(false);
    return result;
}

std::wstring PMStringToWString(const host::PMString& text, bool translate)
{
    if (translate) {
        host::PMString copy = text;
        copy.Translate();
        return PMStringToWString(copy, false);
    }
    if (text.empty())
        return std::wstring();
    const std::u16string& units = text.GetWideString().Units();
    return dtpTOVAStringUtils::fromUTF16(units.substr(0, units.find(u'\0')));
}

host::PMString StringToPMString(const std::string& text)
{
    host::PMString result;
    if (text.empty())
        return result;
    result.Append(text, 0x7fffffff, -1);
    result.SetTranslatable(false);
    return result;
}

std::string PMStringToString(const host::PMString& text)
{
    return dtpTOVAStringUtils::toUTF8(PMStringToWString(text, false));
}

std::wstring fileToWString(const host::IDFile& file)
{
    return dtpTOVAStringUtils::fromUTF8(file.GetPath());
}

namespace {

// The units of a text in and out of a stream go through one buffer kept
// across calls: records are streamed again and again, and a fresh wide
// string each time cost an allocation and another pass.
std::u16string& streamUnits()
{
    thread_local std::u16string units;
    return units;
}

// A rare long text gives the buffer's storage back.
void trimStreamUnits()
{
    std::u16string& units = streamUnits();
    if (units.capacity() > 1 << 16)
        std::u16string().swap(units);
}

// Writes text below the surrogates as the host writes a wide string (its
// unit count, then its units as little-endian bytes). False, having written
// nothing, for any other text.
bool writePlainWString(host::IPMStream& stream, const std::wstring& text)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::u16string& units = streamUnits();
    units.resize(text.size());
    char32_t highest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        highest |= static_cast<char32_t>(text[i]);
        units[i] = static_cast<char16_t>(text[i]);
    }
    // Or-ing keeps every bit set anywhere: below 0xD800 only when every
    // character is below 0x8000, else the exact check decides.
    if (highest >= 0x8000 &&
        !std::all_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<char32_t>(c) < 0xD800; }))
        return false;
    std::uint32_t count = static_cast<std::uint32_t>(units.size());
    if (stream.XferCount(count, sizeof(char16_t)))
        stream.XferBytes(units.data(), units.size() * sizeof(char16_t));
    trimStreamUnits();
    return true;
}

// Reads a wide string as the host reads one. False when the stream fails,
// the text then as it was.
bool readWString(host::IPMStream& stream, std::wstring& text)
{
    std::uint32_t count = 0;
    if (!stream.XferCount(count, sizeof(char16_t)))
        return false;
    std::u16string& units = streamUnits();
    units.resize(count);
    stream.XferBytes(units.data(), units.size() * sizeof(char16_t));
    const bool good = stream.IsGood();
    if (good)
        unitsToWString(units, text);
    trimStreamUnits();
    return good;
}

}  // namespace

void readWriteWString(host::IPMStream& stream, std::wstring& text)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (stream.IsReading()) {
            // A failed read leaves the text as the host's string of it reads.
            if (!readWString(stream, text))
                WideStringToWString(WStringToWideString(text), text);
            return;
        }
    }
    if (!stream.IsReading() && writePlainWString(stream, text))
        return;
    host::WideString wide = WStringToWideString(text);
    wide.ReadWrite(stream);
    // Written text below the surrogates comes back as it went: only other
    // text, or text read, is taken from the units.
    if (!stream.IsReading() &&
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<char32_t>(c) < 0xD800; }))
        return;
    WideStringToWString(wide, text);
}

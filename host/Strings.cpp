/*
 * Keeps text as UTF-16 units but counts positions in characters, so that a surrogate pair is one
 * position and edits by index do not cut it in half. The index-taking methods turn a character
 * index into a unit index with UnitIndex, which walks from the start. Conversions from and to
 * UTF-8 put U+FFFD where they meet something they cannot represent, instead of failing. PMString
 * adds a flag that lets Translate swap a key for its text once, using a process-wide table that
 * Load or Add must have filled beforehand.
 */
#include "host/Strings.h"

#include "host/Stream.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <map>

namespace host {

namespace {
bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character at unit `i`, which moves past it: a pair of halves is one
// character, a lone half stands as it is.
char32_t nextChar(const std::u16string& units, std::size_t& i) {
    const char16_t u = units[i++];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (isHigh(u) && i < units.size() && isLow(units[i]))
        return 0x10000 + ((u - 0xD800) << 10) + (units[i++] - 0xDC00);
    return u;
}

// Decodes one code point of UTF-8 at `i`; invalid bytes give U+FFFD.
char32_t decodeUTF8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    // A stray continuation byte has no length, and a lead above F4 would pass U+10FFFF; one byte
    // is used up either way.
    if (extra < 0 || b0 > 0xF4) return 0xFFFD;
    // The mask keeps the lead's payload bits. For E2 82 AC, E2 & 0x0F is 2, and the loop makes it
    // 0x82, then 0x20AC.
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that does not fit is left for the next call, so C3 41 gives U+FFFD and then
        // 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    // May still be a surrogate or too large (F4 90 80 80 gives 0x110000); AppendUTF32TextChar
    // replaces those.
    return c;
}

// Encodes the value as it is, so surrogates must be replaced beforehand, as ToUTF8 does.
void encodeUTF8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

WideString WideString::FromUTF8(std::string_view utf8) {
    WideString w;
    // A leading ASCII run (most text) is one unit a byte, copied at once.
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    w.fUnits.assign(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(ascii));
    for (std::size_t i = ascii; i < utf8.size();) w.AppendUTF32TextChar(decodeUTF8(utf8, i));
    return w;
}

int WideString::CharCount() const {
    int n = 0;
    for (std::size_t i = 0; i < fUnits.size(); ++n) nextChar(fUnits, i);
    return n;
}

// Stops at the end, so an index too large gives the unit count, and a negative one gives 0. For
// the units 'a', D83D, DE00, 'b', character 2 is unit 3.
int WideString::UnitIndex(int charIndex) const {
    std::size_t i = 0;
    for (int n = 0; n < charIndex && i < fUnits.size(); ++n) nextChar(fUnits, i);
    return static_cast<int>(i);
}

char32_t WideString::GetChar(int charIndex) const {
    if (charIndex < 0) return 0;
    std::size_t i = static_cast<std::size_t>(UnitIndex(charIndex));
    if (i >= fUnits.size()) return 0;
    return nextChar(fUnits, i);
}

void WideString::AppendUTF32TextChar(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x10000) {
        fUnits += static_cast<char16_t>(c);
    } else {
        // 0x1F600 leaves 0xF600: the top bits 0x3D give D83D, the low ten 0x200 give DE00.
        c -= 0x10000;
        fUnits += static_cast<char16_t>(0xD800 + (c >> 10));
        fUnits += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

void WideString::Append(std::wstring_view text) {
    // A leading run below the surrogates is one unit a character, stored at
    // once; the rest goes character by character.
    std::size_t plain = 0;
    while (plain < text.size() && static_cast<char32_t>(text[plain]) < 0xD800) ++plain;
    const std::size_t at = fUnits.size();
    fUnits.resize(at + plain);
    for (std::size_t i = 0; i < plain; ++i) fUnits[at + i] = static_cast<char16_t>(text[i]);
    for (wchar_t c : text.substr(plain)) AppendUTF32TextChar(static_cast<char32_t>(c));
}

// A negative index inserts at the front, one past the end appends.
void WideString::Insert(const WideString& text, int charIndex) {
    fUnits.insert(static_cast<std::size_t>(UnitIndex(std::max(charIndex, 0))), text.fUnits);
}

void WideString::Remove(int charIndex, int charCount) {
    if (charIndex < 0 || charCount <= 0) return;
    // UnitIndex stops at the end, so a count reaching past it removes just the rest; the sum of
    // index and count must fit an int.
    const int from = UnitIndex(charIndex), to = UnitIndex(charIndex + charCount);
    fUnits.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

WideString WideString::Substring(int charIndex, int charCount) const {
    if (charIndex < 0 || charCount <= 0) return {};
    const int from = UnitIndex(charIndex), to = UnitIndex(charIndex + charCount);
    return WideString(fUnits.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

std::wstring WideString::ToWString() const {
    // Never more characters than units: written in place, cut to size after.
    std::wstring out(fUnits.size(), L'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < fUnits.size();) out[n++] = static_cast<wchar_t>(nextChar(fUnits, i));
    out.resize(n);
    return out;
}

std::string WideString::ToUTF8() const {
    // From the units themselves, without a wide copy between.
    std::string out;
    out.reserve(fUnits.size());
    for (std::size_t i = 0; i < fUnits.size();) {
        const char32_t cp = nextChar(fUnits, i);
        encodeUTF8(cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp, out);  // a lone half has no UTF-8
    }
    return out;
}

void WideString::ReadWrite(IPMStream& stream) {
    std::uint32_t count = static_cast<std::uint32_t>(fUnits.size());
    if (!stream.XferCount(count, sizeof(char16_t))) return;
    if (stream.IsReading()) {
        // Read aside, so a stream that ends early leaves the old text.
        std::u16string units(count, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            // The stream's little-endian units are the string's own bytes.
            stream.XferBytes(units.data(), units.size() * sizeof(char16_t));
        } else {
            for (auto& u : units) {
                std::int16_t v = 0;
                stream.XferInt16(v);
                u = static_cast<char16_t>(v);
            }
        }
        if (stream.IsGood()) fUnits = std::move(units);
    } else if constexpr (std::endian::native == std::endian::little) {
        stream.XferBytes(fUnits.data(), fUnits.size() * sizeof(char16_t));
    } else {
        for (char16_t u : fUnits) {
            auto v = static_cast<std::int16_t>(u);
            stream.XferInt16(v);
        }
    }
}

// ---- PMString ----

PMString::PMString(const char* utf8, TranslationMode mode)
    : fText(WideString::FromUTF8(utf8 ? utf8 : "")), fTranslatable(mode == kTranslateDuringCall) {}
PMString::PMString(std::string_view utf8, TranslationMode mode)
    : fText(WideString::FromUTF8(utf8)), fTranslatable(mode == kTranslateDuringCall) {}
PMString::PMString(const WideString& text, TranslationMode mode)
    : fText(text), fTranslatable(mode == kTranslateDuringCall) {}

// Clearing the flag keeps a second call from looking up the result as if it were a key. A key
// without an entry stays as it is.
void PMString::Translate() {
    if (fTranslatable) fText = WideString::FromUTF8(StringTables::Translate(fText.ToUTF8()));
    fTranslatable = false;
}

void PMString::Append(std::string_view utf8, int count, int /*encoding*/) {
    WideString w = WideString::FromUTF8(utf8);
    // `count` is in characters, not bytes; a negative one takes the whole text.
    if (count >= 0 && count < w.CharCount()) w = w.Substring(0, count);
    fText.Append(w);
}

// Reads leading spaces, one sign and the digits that follow, and ignores the rest: "-12abc" gives
// -12. Without digits the result is 0 and `ok` is false.
std::int32_t PMString::GetAsNumber(bool* ok) const {
    std::string s = fText.ToUTF8();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t v = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        any = true;
        // Stops adding digits once 2^32 is reached, long before 64 bits could overflow. The value
        // is by then beyond INT32_MAX, so the clamp below still works: 99999999999 stops at
        // 9999999999 and ends as 2147483647.
        if (v < (std::int64_t{1} << 32)) v = v * 10 + (s[i] - '0');
    }
    if (ok) *ok = any;
    v = negative ? -v : v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<std::int32_t>(v);
}

void PMString::ReadWrite(IPMStream& stream) {
    fText.ReadWrite(stream);
    stream.XferBool(fTranslatable);
}

// ---- string tables ----

namespace {
// Built on first use, so code that runs before main can add entries too.
std::map<std::string, std::string, std::less<>>& table() {
    static std::map<std::string, std::string, std::less<>> t;
    return t;
}

// Backslash n and backslash t become newline and tab; another escaped character stands for itself,
// so a doubled backslash gives one. A single backslash at the end is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

namespace StringTables {
bool Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read string table " + path;
        return false;
    }
    std::string line;
    int number = 0;
    // Entries are gathered here and reach the table only after the last line; a malformed line
    // leaves the table as it was.
    std::map<std::string, std::string, std::less<>> read;
    while (std::getline(in, line)) {
        ++number;
        // Binary mode keeps the carriage return of CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            error = path + ":" + std::to_string(number) + ": expected key<TAB>text";
            return false;
        }
        // Only the first tab separates, so the text may hold more of them; a key repeated in the
        // file takes its last text.
        read[line.substr(0, tab)] = unescape(std::string_view(line).substr(tab + 1));
    }
    for (auto& [k, v] : read) table()[k] = std::move(v);
    return true;
}
void Add(std::string_view key, std::string_view text) { table()[std::string(key)] = std::string(text); }
void Clear() { table().clear(); }
std::string Translate(std::string_view key) {
    auto it = table().find(key);
    return it == table().end() ? std::string(key) : it->second;
}
}  // namespace StringTables

}  // namespace host

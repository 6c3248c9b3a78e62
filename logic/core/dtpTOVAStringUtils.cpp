#include "logic/core/dtpTOVAStringUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "logic/core/dtpLog.h"

namespace {

constexpr uint32_t kHighFirst = 0xD800;
constexpr uint32_t kHighLast = 0xDBFF;
constexpr uint32_t kLowFirst = 0xDC00;
constexpr uint32_t kLowLast = 0xDFFF;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kReplacement = 0xFFFD;
// Wide characters a text is converted into at a time: 64 KiB, which stay in
// the second-level cache.
constexpr size_t kPart = 16384;

inline bool isSurrogate(uint32_t v)
{
    return v >= kHighFirst && v <= kLowLast;
}

// Number of bytes that follow a lead byte; 0 for bytes that cannot lead.
inline int trailingBytes(unsigned char b)
{
    if (b < 0xC0)
        return 0;
    if (b < 0xE0)
        return 1;
    if (b < 0xF0)
        return 2;
    if (b < 0xF8)
        return 3;
    if (b < 0xFC)
        return 4;
    return 5;
}

// Rejects overlong forms, encoded surrogates and values above U+10FFFF.
bool isLegalUTF8(const unsigned char* s, int length)
{
    if (length > 4)
        return false;
    const unsigned char lead = s[0];
    if ((lead >= 0x80 && lead <= 0xC1) || lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    }
    if (length > 1) {
        const unsigned char second = s[1];
        switch (lead) {
        case 0xE0: return second >= 0xA0;
        case 0xED: return second <= 0x9F;
        case 0xF0: return second >= 0x90;
        case 0xF4: return second <= 0x8F;
        default: break;
        }
    }
    return true;
}

inline bool isTrailing(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

#if defined(__SSE2__)
static_assert(sizeof(wchar_t) == 4, "four bytes a wide character");

// Stores the sixteen bytes at `s` as wide characters at `t`. A run of ASCII
// is stored sixteen at a time even where it ends earlier: the characters
// after it overwrite the rest.
inline void widenASCII(const unsigned char* s, wchar_t* t)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 8), _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 12), _mm_unpackhi_epi16(high, zero));
}

// One bit for each of the sixteen bytes at `s` that is not ASCII.
inline uint64_t nonASCIIMask(const unsigned char* s)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))));
}
#else
inline void widenASCII(const unsigned char* s, wchar_t* t)
{
    for (size_t i = 0; i < 16; ++i)
        t[i] = static_cast<wchar_t>(s[i]);
}

inline uint64_t nonASCIIMask(const unsigned char* s)
{
    uint64_t mask = 0;
    for (int i = 0; i < 16; ++i)
        mask |= uint64_t(s[i] >> 7) << i;
    return mask;
}
#endif

// Copies the characters of `s` from U+0001 to U+007F as bytes while they
// last: sixteen at a time, then one by one. Answers how many it copied; a
// NUL or any wider character stops it.
size_t narrowASCII(const wchar_t* s, size_t length, char* t)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i beyond = _mm_set1_epi32(~0x7F);
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
        const __m128i wide = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), beyond);
        const __m128i nul = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(a, zero), _mm_cmpeq_epi32(b, zero)),
                                         _mm_or_si128(_mm_cmpeq_epi32(c, zero), _mm_cmpeq_epi32(d, zero)));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi32(wide, zero), _mm_set1_epi32(-1)), nul)))
            break;
        // Every lane is below 0x80, so both packs keep it whole.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), bytes);
    }
#endif
    for (; i < length && static_cast<uint32_t>(s[i]) - 1u < 0x7Fu; ++i)
        t[i] = static_cast<char>(s[i]);
    return i;
}

// Whether every byte is from 0x01 to 0x7F: such a text is its own wide text
// a byte a character, with no NUL to end it early.
bool plainASCII(const unsigned char* s, size_t length)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero))) != 0)
            return false;
    }
#endif
    for (; i < length; ++i) {
        if (s[i] == 0 || s[i] >= 0x80)
            return false;
    }
    return true;
}

// The well-formed sequence of two to four bytes at `s`, where four bytes can
// be read, as one code point; 0 when it is not one. From one load: the marker
// bits of all its bytes are checked at once, and the range of the value
// stands for the checks on the lead and second byte (C0 and C1, E0 and F0
// give overlong values; ED gives surrogates; F4 with more, and F5 to F7,
// values beyond U+10FFFF).
inline uint32_t wellFormedWord(const unsigned char* s, int& length)
{
    uint32_t w;
    std::memcpy(&w, s, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    if ((w & 0xC0E0) == 0x80C0) {
        const uint32_t v = ((w & 0x1F) << 6) | ((w >> 8) & 0x3F);
        length = 2;
        return v >= 0x80 ? v : 0;
    }
    if ((w & 0xC0C0F0) == 0x8080E0) {
        const uint32_t v = ((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F);
        length = 3;
        return v >= 0x800 && !isSurrogate(v) ? v : 0;
    }
    if ((w & 0xC0C0C0F8) == 0x808080F0) {
        const uint32_t v = ((w & 0x07) << 18) | ((w << 4) & 0x3F000) | ((w >> 10) & 0xFC0) | ((w >> 24) & 0x3F);
        length = 4;
        return v >= 0x10000 && v <= kMaxCodePoint ? v : 0;
    }
    return 0;
}

// The well-formed sequence of two to four bytes at `s` as one code point;
// 0 when it is not one (short, ill-formed, overlong, a surrogate or beyond
// U+10FFFF), which the general path then reports.
inline uint32_t wellFormedSequence(const unsigned char* s, const unsigned char* end, int& length)
{
    const ptrdiff_t left = end - s;
    if (left >= 4)
        return wellFormedWord(s, length);
    const unsigned char lead = s[0];
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isTrailing(s[1]))
            return 0;
        length = 2;
        return (uint32_t(lead & 0x1F) << 6) | (s[1] & 0x3F);
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isTrailing(s[1]) || !isTrailing(s[2]) || (lead == 0xE0 && s[1] < 0xA0) ||
            (lead == 0xED && s[1] > 0x9F))
            return 0;
        length = 3;
        return (uint32_t(lead & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isTrailing(s[1]) || !isTrailing(s[2]) || !isTrailing(s[3]) ||
            (lead == 0xF0 && s[1] < 0x90) || (lead == 0xF4 && s[1] > 0x8F))
            return 0;
        length = 4;
        return (uint32_t(lead & 0x07) << 18) | (uint32_t(s[1] & 0x3F) << 12) | (uint32_t(s[2] & 0x3F) << 6) |
               (s[3] & 0x3F);
    }
    return 0;
}

} // namespace

dtpConversionResult convertUTF16ToUTF32(const char16_t** sourceStart, const char16_t* sourceEnd,
                                        wchar_t** targetStart, wchar_t* targetEnd,
                                        dtpConversionFlags flags)
{
    const char16_t* s = *sourceStart;
    wchar_t* t = *targetStart;
    dtpConversionResult result = kConversionOK;
    while (s < sourceEnd) {
        const char16_t* begin = s;
        uint32_t c = *s++;
        if (c >= kHighFirst && c <= kHighLast) {
            if (s == sourceEnd) {
                s = begin;
                result = kSourceExhausted;
                break;
            }
            uint32_t d = *s;
            if (d >= kLowFirst && d <= kLowLast) {
                c = ((c - kHighFirst) << 10) + (d - kLowFirst) + 0x10000;
                ++s;
            } else if (flags == kStrictConversion) {
                s = begin;
                result = kSourceIllegal;
                break;
            }
        } else if (c >= kLowFirst && c <= kLowLast && flags == kStrictConversion) {
            s = begin;
            result = kSourceIllegal;
            break;
        }
        if (t >= targetEnd) {
            s = begin;
            result = kTargetExhausted;
            break;
        }
        *t++ = static_cast<wchar_t>(c);
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

dtpConversionResult convertUTF32ToUTF8(const wchar_t** sourceStart, const wchar_t* sourceEnd,
                                       char** targetStart, char* targetEnd, dtpConversionFlags flags)
{
    const wchar_t* s = *sourceStart;
    char* t = *targetStart;
    dtpConversionResult result = kConversionOK;
    for (; s < sourceEnd; ++s) {
        uint32_t v = static_cast<uint32_t>(*s);
        if (flags == kStrictConversion && isSurrogate(v)) {
            result = kSourceIllegal;
            break;
        }
        int length;
        if (v < 0x80) {
            length = 1;
        } else if (v < 0x800) {
            length = 2;
        } else if (v < 0x10000) {
            length = 3;
        } else if (v <= kMaxCodePoint) {
            length = 4;
        } else {
            // Written as a replacement so the rest can still be looked at;
            // the result tells the caller the text was not convertible.
            v = kReplacement;
            length = 3;
            result = kSourceIllegal;
        }
        if (targetEnd - t < length) {
            result = kTargetExhausted;
            break;
        }
        static constexpr unsigned char kLeadMark[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i) {
            t[i] = static_cast<char>(0x80 | (v & 0x3F));
            v >>= 6;
        }
        t[0] = static_cast<char>(kLeadMark[length] | v);
        t += length;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

dtpConversionResult convertUTF8ToUTF32(const char** sourceStart, const char* sourceEnd,
                                       wchar_t** targetStart, wchar_t* targetEnd,
                                       dtpConversionFlags flags)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(*sourceStart);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(sourceEnd);
    wchar_t* t = *targetStart;
    dtpConversionResult result = kConversionOK;
    // The text is taken a window of three blocks of sixteen bytes at a time,
    // where a block more can be read and stored after it. Which bytes of the
    // window are ASCII is known from one mask, so the end of each run is found
    // without waiting for a load at the place where the run starts; the
    // characters of a run are stored sixteen at a time.
    constexpr size_t kWindow = 48;
    const unsigned char* const windowLimit = end - s >= ptrdiff_t(kWindow + 16) ? end - kWindow - 15 : s;
    wchar_t* const targetWindowLimit = targetEnd - t >= ptrdiff_t(kWindow + 16) ? targetEnd - kWindow - 15 : t;
    while (s < end) {
        if (s < windowLimit && t < targetWindowLimit) {
            // A bit past the window ends the last run there.
            const uint64_t nonASCII = nonASCIIMask(s) | (nonASCIIMask(s + 16) << 16) |
                                      (nonASCIIMask(s + 32) << 32) | (uint64_t(1) << kWindow);
            size_t pos = 0;
            uint32_t v = 1;
            while (pos < kWindow) {
                if (const size_t ascii = static_cast<size_t>(__builtin_ctzll(nonASCII >> pos))) {
                    for (size_t k = 0; k < ascii; k += 16)
                        widenASCII(s + pos + k, t + k);
                    pos += ascii;
                    t += ascii;
                    if (pos >= kWindow)
                        break;
                }
                int length = 0;
                if ((v = wellFormedWord(s + pos, length)) == 0)
                    break;
                *t++ = static_cast<wchar_t>(v);
                pos += static_cast<size_t>(length);
            }
            s += pos;
            if (v != 0)
                continue;
        }
        // One character at a time near the ends and where the text is not
        // well-formed.
        const unsigned char lead = *s;
        if (lead < 0x80) {
            if (t == targetEnd) {
                result = kTargetExhausted;
                break;
            }
            *t++ = static_cast<wchar_t>(lead);
            ++s;
            continue;
        }
        if (t < targetEnd) {
            int length = 0;
            if (const uint32_t v = wellFormedSequence(s, end, length)) {
                *t++ = static_cast<wchar_t>(v);
                s += length;
                continue;
            }
        }
        // Anything else the careful way, which says why it stops.
        const int extra = trailingBytes(lead);
        if (extra >= end - s) {
            result = kSourceExhausted;
            break;
        }
        if (!isLegalUTF8(s, extra + 1)) {
            result = kSourceIllegal;
            break;
        }
        uint32_t v = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i)
            v = (v << 6) | (s[i] & 0x3F);
        if (t >= targetEnd) {
            result = kTargetExhausted;
            break;
        }
        if (isSurrogate(v)) {
            if (flags == kStrictConversion) {
                result = kSourceIllegal;
                break;
            }
            v = kReplacement;
        }
        *t++ = static_cast<wchar_t>(v);
        s += extra + 1;
    }
    *sourceStart = reinterpret_cast<const char*>(s);
    *targetStart = t;
    return result;
}

std::wstring dtpTOVAStringUtils::fromUTF8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto* plain = reinterpret_cast<const unsigned char*>(text.data());
    if (plainASCII(plain, text.size()))
        return std::wstring(plain, plain + text.size());
    // A UTF-8 text never holds more code points than bytes. The string grows
    // a part at a time, each part cleared just before it is written while it
    // is still in cache: clearing all of it first would write it twice.
    std::wstring out;
    out.reserve(text.size());
    const char* source = text.data();
    const char* const sourceEnd = source + text.size();
    dtpConversionResult result;
    do {
        const size_t done = out.size();
        out.resize(std::min(done + kPart, text.size()));
        wchar_t* target = out.data() + done;
        result = convertUTF8ToUTF32(&source, sourceEnd, &target, out.data() + out.size(), kStrictConversion);
        out.resize(static_cast<size_t>(target - out.data()));
    } while (result == kTargetExhausted);
    if (result != kConversionOK) {
        // The dump is cut where the log line would be cut anyway.
        std::string dump;
        char byte[16];
        for (char c : text) {
            if (dump.size() >= 4096)
                break;
            snprintf(byte, sizeof byte, "%x;", static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))));
            dump += byte;
        }
        logMessage(__FILE__, __LINE__, "fromUTF8", kLogError,
                   "dtpTOVAStringUtils::fromUTF8 failed %d request string(%s)\n", static_cast<int>(result),
                   dump.c_str());
        return {};
    }
    // The text ends at a NUL. A zero byte is U+0000 and nothing else in
    // UTF-8, so it is found among the bytes; its place among the characters
    // is the number of bytes before it that start one.
    if (const void* nul = std::memchr(text.data(), 0, text.size())) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const auto* stop = static_cast<const unsigned char*>(nul);
        out.resize(static_cast<size_t>(std::count_if(bytes, stop, [](unsigned char b) { return !isTrailing(b); })));
    }
    return out;
}

std::wstring dtpTOVAStringUtils::fromUTF8OrEmpty(const std::string* text)
{
    return text ? fromUTF8(*text) : std::wstring();
}

std::string dtpTOVAStringUtils::toUTF8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // Most text is plain ASCII, which is its own UTF-8 a byte a character:
    // one exact buffer instead of four bytes a character. A NUL or any wider
    // character takes the full conversion below.
    // It is copied in the pass that checks it.
    const size_t length = text.size();
    {
        std::string plain(length, '\0');
        if (narrowASCII(text.data(), length, plain.data()) == length)
            return plain;
    }
    std::string out(text.size() * 4, '\0');
    const wchar_t* source = text.data();
    char* target = out.data();
    dtpConversionResult result = convertUTF32ToUTF8(&source, source + text.size(), &target,
                                                    target + out.size(), kStrictConversion);
    if (result != kConversionOK) {
        logMessage(__FILE__, __LINE__, "toUTF8", kLogError, "dtpTOVAStringUtils dtpTOVAStringUtils::toUTF8 %d\n",
                   static_cast<int>(result));
        return {};
    }
    out.resize(static_cast<size_t>(target - out.data()));
    size_t nul = out.find('\0');
    if (nul != std::string::npos)
        out.resize(nul);
    return out;
}

std::string dtpTOVAStringUtils::toUTF8OrEmpty(const std::wstring* text)
{
    return text ? toUTF8(*text) : std::string();
}

std::wstring dtpTOVAStringUtils::fromUTF16(const std::u16string& text)
{
    // One code point per unit at most, so the target cannot run out.
    std::wstring out(text.size(), L'\0');
    const char16_t* source = text.data();
    wchar_t* target = out.data();
    dtpConversionResult result = convertUTF16ToUTF32(&source, source + text.size(), &target,
                                                     target + out.size(), kStrictConversion);
    if (result != kConversionOK) {
        alertError(__FILE__, __LINE__, "fromUTF16", "dtpTOVAStringUtils::fromUTF16 failed err=%d",
                   static_cast<int>(result));
        return {};
    }
    out.resize(static_cast<size_t>(target - out.data()));
    return out;
}

std::wstring dtpTOVAStringUtils::fromInt(int32_t value, bool emptyForZero)
{
    if (value == 0 && emptyForZero)
        return {};
    return std::to_wstring(value);
}

std::wstring dtpTOVAStringUtils::fromULong(uint64_t value)
{
    return std::to_wstring(value);
}

std::wstring dtpTOVAStringUtils::fromDouble(double value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

double dtpTOVAStringUtils::toDouble(const std::wstring& text)
{
    std::wistringstream in(text);
    double value = 0.0;
    if (!(in >> value))
        return 0.0;
    return value;
}

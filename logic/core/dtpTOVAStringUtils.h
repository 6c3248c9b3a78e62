#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Result of the buffer conversions below.
enum dtpConversionResult : unsigned {
    kConversionOK = 0,
    kSourceExhausted = 1,  // the source ends inside a character
    kTargetExhausted = 2,  // the target is full
    kSourceIllegal = 3     // an ill-formed or forbidden sequence
};

enum dtpConversionFlags : unsigned { kStrictConversion = 0, kLenientConversion = 1 };

// Strict Unicode conversions over buffers. Both cursors are left where the
// conversion stopped: on failure the source cursor is on the first unit of the
// character that failed, so a caller can go on with a larger target. The
// target past its cursor, up to its end, may have been written over.
dtpConversionResult convertUTF16ToUTF32(const char16_t** sourceStart, const char16_t* sourceEnd,
                                        wchar_t** targetStart, wchar_t* targetEnd,
                                        dtpConversionFlags flags);
dtpConversionResult convertUTF32ToUTF8(const wchar_t** sourceStart, const wchar_t* sourceEnd,
                                       char** targetStart, char* targetEnd, dtpConversionFlags flags);
dtpConversionResult convertUTF8ToUTF32(const char** sourceStart, const char* sourceEnd,
                                       wchar_t** targetStart, wchar_t* targetEnd,
                                       dtpConversionFlags flags);

// Text across encodings, all or nothing: a text that cannot be converted
// completely is reported and gives an empty result. Wide text holds one code
// point per character.
class dtpTOVAStringUtils {
public:
    // A view, so that literals and other byte texts need no string made first.
    static std::wstring fromUTF8(std::string_view text);
    // The value of a hexadecimal digit; -1 for any other character.
    static int hexDigit(wchar_t c)
    {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    }
    static std::wstring utf8ToWide(const std::string& text) { return fromUTF8(text); }
    static std::wstring fromUTF8OrEmpty(const std::string* text);
    static std::string toUTF8(const std::wstring& text);
    static std::string toUTF8OrEmpty(const std::wstring* text);
    // An ill-formed text is also shown to the user: it comes from the host.
    static std::wstring fromUTF16(const std::u16string& text);

    static std::wstring fromInt(int32_t value, bool emptyForZero = false);
    static std::wstring fromULong(uint64_t value);
    // At most six significant digits, as printf's %g.
    static std::wstring fromDouble(double value);
    // The number at the start of the text; 0 when there is none.
    static double toDouble(const std::wstring& text);
};

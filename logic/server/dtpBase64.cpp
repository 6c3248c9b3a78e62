/*
 * Converts bytes to Base64 text and back with plain bit shifts. Encoding takes three bytes at a
 * time as a 24-bit group and cuts it into four 6-bit indexes into the alphabet; decoding collects
 * four such values and cuts the group into three bytes. Both treat the incomplete last group
 * separately.
 */
#include "logic/server/dtpBase64.h"

#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet; the two must change together. The -1 marks a character to skip,
// including the padding.
int valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const void* bytes, size_t count)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    // One byte left fills two characters, the second padded with zero bits: "M" (77) gives indexes
    // 19 and 16, hence "TQ==".
    if (count - i == 1) {
        uint32_t group = uint32_t(in[i]) << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += "==";
    } else if (count - i == 2) {
        uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<unsigned char> base64Decode(const std::string& text)
{
    std::vector<unsigned char> out;
    // The extra 2 covers the bytes of an incomplete last group.
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int filled = 0;
    for (unsigned char c : text) {
        int value = valueOf(c);
        if (value < 0)
            continue;
        group = (group << 6) | uint32_t(value);
        if (++filled == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            filled = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are padding: "TQ" is 19 * 64 + 16 = 1232,
    // and shifted right by 4 that is 77, "M" again. Three characters hold 18 bits with 2 of
    // padding, hence the shifts by 10 and 2.
    if (filled == 2) {
        out.push_back(static_cast<unsigned char>(group >> 4));
    } else if (filled == 3) {
        out.push_back(static_cast<unsigned char>(group >> 10));
        out.push_back(static_cast<unsigned char>(group >> 2));
    }
    return out;
}

std::vector<unsigned char> base64DecodeString(const std::string& text)
{
    return base64Decode(text);
}

// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

std::string base64Encode(const void* bytes, size_t count);
inline std::string base64Encode(const std::string& bytes)
{
    return base64Encode(bytes.data(), bytes.size());
}
// Characters outside the alphabet (padding, blanks, line breaks) are skipped;
// a single leftover character gives nothing.
std::vector<unsigned char> base64Decode(const std::string& text);
std::vector<unsigned char> base64DecodeString(const std::string& text);

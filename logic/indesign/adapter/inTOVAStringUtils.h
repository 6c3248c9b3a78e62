// Conversions between the model's wide text (one code point per character)
// and the host's strings, and the stream form of every persistent record:
// one host wide string.
#pragma once

#include <string>

namespace host {
class IDFile;
class IPMStream;
class PMString;
class WideString;
}  // namespace host

// A character above U+FFFF becomes a surrogate pair.
host::WideString WStringToWideString(const std::wstring& text);
// One character per code point: surrogate pairs are joined (a lone surrogate
// unit stays as it is).
std::wstring WideStringToWString(const host::WideString& text);
// The same into `out`, whose storage is reused.
void WideStringToWString(const host::WideString& text, std::wstring& out);
// Marked not translatable; empty text gives an empty host string.
host::PMString WStringToPMString(const std::wstring& text);
// With `translate` a translatable copy is looked up in the string tables
// first. Stops at the first zero unit; undecodable text gives empty text.
std::wstring PMStringToWString(const host::PMString& text, bool translate = false);
// Narrow (UTF-8) text, marked not translatable.
host::PMString StringToPMString(const std::string& text);
std::string PMStringToString(const host::PMString& text);
// The file's path as wide text.
std::wstring fileToWString(const host::IDFile& file);

// Streams the text as one host wide string in the stream's direction; in
// both directions the text is then what the stream holds.
void readWriteWString(host::IPMStream& stream, std::wstring& text);

/*
 * Decides whether a path may be sent to the server, testing it both as written and with percent
 * escapes decoded. Decoding serves the checks alone: on success the result is the original text in
 * UTF-8, escapes intact. The first failed check sets the refusal and leaves the result empty.
 */
#include "logic/data/dtpRestPath.h"

#include "logic/core/dtpTOVAStringUtils.h"

namespace {

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Percent-decodes ASCII escapes; other escapes stay as written.
std::wstring decoded(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the percent sign, so a trailing "%4" is copied
        // unchanged. For "%2E" the sum is 2 * 16 + 14 = 46, a dot.
        if (text[i] == L'%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<wchar_t>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isControl(wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

bool dtpRestPath::normalise(const std::wstring& path, std::string& utf8Path, std::wstring& refusal) {
    utf8Path.clear();
    if (path.empty() || path.front() != L'/') {
        refusal = L"the path must begin with /";
        return false;
    }
    for (wchar_t c : path) {
        if (isControl(c)) {
            refusal = L"the path holds a control character";
            return false;
        }
    }
    // Query and fragment are the server's business; the path part must not
    // leave the server's REST folder.
    const std::wstring pathPart = path.substr(0, path.find_first_of(L"?#"));
    // With the leading "/" and no "//", no scheme or host can follow the
    // server address that the transport puts in front.
    if (pathPart.find(L"//") != std::wstring::npos) {
        refusal = L"the path holds an empty segment or a host";
        return false;
    }
    const std::wstring plain = decoded(pathPart);
    for (wchar_t c : plain) {
        if (isControl(c)) {
            refusal = L"the path holds an encoded control character";
            return false;
        }
    }
    // Starts behind the leading slash. Backslashes and decoded slashes also separate segments, so
    // "/a%2F.." is refused for its second segment. An empty last segment passes: for "/a/" the
    // final round has start and end at 3, the size.
    std::size_t start = 1;
    while (start <= plain.size()) {
        std::size_t end = plain.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = plain.size();
        const std::wstring segment = plain.substr(start, end - start);
        if (segment == L"." || segment == L"..") {
            refusal = L"the path holds a dot segment";
            return false;
        }
        if (segment.empty() && end < plain.size()) {
            refusal = L"the path holds an empty segment";
            return false;
        }
        start = end + 1;
    }
    utf8Path = dtpTOVAStringUtils::toUTF8(path);
    // The path is known to be non-empty here, so an empty result means that the conversion failed.
    if (utf8Path.empty()) {
        refusal = L"the path is not valid text";
        return false;
    }
    return true;
}

/*
 * Turns paths into file URLs and back, finds or creates the folder for documents, opens files,
 * compares paths, and joins letters with their combining marks. The functions keep no state
 * between calls, so they can be called in any order. The two URL functions are a pair: the escapes
 * one writes are what the other reads back into bytes. Failure shows in the return value: an empty
 * string, false or a null pointer.
 */
#include "host/text/FileHelpers.h"

#include "host/Session.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host::FileUtils {

IDFile PMStringToIDFile(const PMString& path) { return PMStringToSysFile(path); }
PMString IDFileToPMString(const IDFile& file) { return SysFileToPMString(file); }

PMString SysFileToFileURL(const IDFile& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // Goes byte by byte, unsigned so that bytes above 127 stay valid for isalnum and as indexes
    // into the digits. A space (0x20) becomes %20, and a literal percent sign becomes %25, so
    // decoding gives it back unchanged.
    for (unsigned char c : file.GetPath()) {
        const bool keep = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return PMString(url, PMString::kDontTranslateDuringCall);
}

PMString FileURLToPosixPath(const PMString& url) {
    const std::string text = url.GetUTF8String();
    const std::string scheme = "file://";
    // The match is case-sensitive, and text shorter than the scheme fails it too; both give an
    // empty string.
    if (text.compare(0, scheme.size(), scheme) != 0) return PMString("", PMString::kDontTranslateDuringCall);
    std::string path;
    for (std::size_t i = scheme.size(); i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands. Decoding makes one
        // pass, so %2520 gives %20, not a space.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            path += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            path += text[i];
        }
    }
    return PMString(path, PMString::kDontTranslateDuringCall);
}

// The session's document folder wins; otherwise Documents under the home folder is used. `folder`
// is written only on success, so a caller's value survives a false return.
bool GetAppDocumentFolder(IDFile& folder, const PMString& subFolder) {
    Session* session = Session::Get();
    IDFile f;
    if (session && !session->GetDocumentFolder().empty()) {
        f = IDFile(session->GetDocumentFolder());
    } else {
        std::string home = session ? session->GetHomeFolder() : std::string();
        if (home.empty()) {
            const char* env = std::getenv("HOME");
            // getenv returns null for an unset variable, and a std::string must not be assigned
            // from null.
            home = env ? env : "";
        }
        if (home.empty()) return false;
        f = AppendPath(IDFile(home), "Documents");
    }
    if (!subFolder.empty()) f = AppendPath(f, subFolder.GetUTF8String());
    if (!CreateFolderIfNeeded(f)) return false;
    folder = f;
    return true;
}

// Null when the file can't be opened; the caller closes the stream with fclose.
std::FILE* OpenFile(const IDFile& file, const char* mode) { return std::fopen(file.GetPath().c_str(), mode); }

// Replaces each listed pair with its composed unit: e followed by 0x301 becomes 0xE9. Other units
// pass through, and a composed result is not tried against a further mark.
PMString NormalizeUnComposedUnicodeChars(const PMString& text) {
    // Composed forms of base letters with one combining mark, from Latin-1
    // and Latin Extended-A: base, mark, composed.
    static const char16_t table[][3] = {
        {u'A', 0x300, 0xC0}, {u'A', 0x301, 0xC1}, {u'A', 0x302, 0xC2}, {u'A', 0x303, 0xC3}, {u'A', 0x308, 0xC4},
        {u'A', 0x30A, 0xC5}, {u'C', 0x327, 0xC7}, {u'E', 0x300, 0xC8}, {u'E', 0x301, 0xC9}, {u'E', 0x302, 0xCA},
        {u'E', 0x308, 0xCB}, {u'I', 0x300, 0xCC}, {u'I', 0x301, 0xCD}, {u'I', 0x302, 0xCE}, {u'I', 0x308, 0xCF},
        {u'N', 0x303, 0xD1}, {u'O', 0x300, 0xD2}, {u'O', 0x301, 0xD3}, {u'O', 0x302, 0xD4}, {u'O', 0x303, 0xD5},
        {u'O', 0x308, 0xD6}, {u'U', 0x300, 0xD9}, {u'U', 0x301, 0xDA}, {u'U', 0x302, 0xDB}, {u'U', 0x308, 0xDC},
        {u'Y', 0x301, 0xDD}, {u'a', 0x300, 0xE0}, {u'a', 0x301, 0xE1}, {u'a', 0x302, 0xE2}, {u'a', 0x303, 0xE3},
        {u'a', 0x308, 0xE4}, {u'a', 0x30A, 0xE5}, {u'c', 0x327, 0xE7}, {u'e', 0x300, 0xE8}, {u'e', 0x301, 0xE9},
        {u'e', 0x302, 0xEA}, {u'e', 0x308, 0xEB}, {u'i', 0x300, 0xEC}, {u'i', 0x301, 0xED}, {u'i', 0x302, 0xEE},
        {u'i', 0x308, 0xEF}, {u'n', 0x303, 0xF1}, {u'o', 0x300, 0xF2}, {u'o', 0x301, 0xF3}, {u'o', 0x302, 0xF4},
        {u'o', 0x303, 0xF5}, {u'o', 0x308, 0xF6}, {u'u', 0x300, 0xF9}, {u'u', 0x301, 0xFA}, {u'u', 0x302, 0xFB},
        {u'u', 0x308, 0xFC}, {u'y', 0x301, 0xFD}, {u'y', 0x308, 0xFF}, {u'S', 0x30C, 0x160}, {u's', 0x30C, 0x161},
        {u'Z', 0x30C, 0x17D}, {u'z', 0x30C, 0x17E}, {u'C', 0x30C, 0x10C}, {u'c', 0x30C, 0x10D},
    };
    const std::u16string& in = text.GetWideString().Units();
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (i + 1 < in.size())
            for (const auto& row : table)
                if (row[0] == c && row[1] == in[i + 1]) {
                    c = row[2];
                    // Skips the mark just merged, which would otherwise be output again.
                    ++i;
                    break;
                }
        out += c;
    }
    return PMString(WideString(out));
}

bool IsEqual(const IDFile& a, const IDFile& b) {
    auto normal = [](const IDFile& file) {
        std::error_code error;
        // Resolves links in the part of the path that exists, so files not yet created can be
        // compared; on an error only the text is normalized.
        std::filesystem::path path = std::filesystem::weakly_canonical(file.GetPath(), error);
        if (error) path = std::filesystem::path(file.GetPath()).lexically_normal();
        std::string text = path.string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    return normal(a) == normal(b);
}

}  // namespace host::FileUtils

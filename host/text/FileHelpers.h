// File helpers of the host's FileUtils that the document and frame code
// calls beyond Files.h: conversions between paths, host files and file
// URLs, the application's document folder, opening a C file, and the
// composition of decomposed characters in names.
#pragma once

#include "host/Files.h"
#include "host/Strings.h"

#include <cstdio>

namespace host::FileUtils {

IDFile PMStringToIDFile(const PMString& path);
PMString IDFileToPMString(const IDFile& file);
// "file://" and the path, with bytes outside the unreserved set as %XX.
PMString SysFileToFileURL(const IDFile& file);
// The path of a "file://" URL, %XX decoded; empty for another scheme.
PMString FileURLToPosixPath(const PMString& url);
// The session's document folder, by default "Documents" in its home folder
// (a sub-folder of it when named); made when missing. False when it cannot
// be made.
bool GetAppDocumentFolder(IDFile& folder, const PMString& subFolder = PMString());
// fopen on the file's path; null on failure.
std::FILE* OpenFile(const IDFile& file, const char* mode);
// Latin letters followed by one combining accent become the composed letter.
PMString NormalizeUnComposedUnicodeChars(const PMString& text);

// The same file or folder: equal after resolving ".", ".." and links (a
// trailing separator does not count); missing parts compare as written.
bool IsEqual(const IDFile& a, const IDFile& b);

}  // namespace host::FileUtils

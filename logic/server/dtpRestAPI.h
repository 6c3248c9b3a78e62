// What the object retrieval service offers outside its caches: the
// application name sent as format, the server's default asset path from the
// last login reply, the asset base path and form derived from it, and the
// plain GET of a REST path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "InDesign".
const char* getApplicationName();
// Set by every login reply ("OK": its path, anything else: empty).
const std::wstring& getDefaultAssetPath();
void setDefaultAssetPath(const std::wstring& path);
// The server's path when the application data say to use it ("UDAP") and it
// is not empty; otherwise the configured asset location ("AL").
std::wstring getAssetBasePath();
// 4 with an asset base path, else 3.
int32_t getAssetPathMode();
// GET of the path (a "/" put in front when missing) with the user's
// authorization; the reply body is appended to the bytes, whatever the
// status. Nothing is sent without a complete connection or for an empty path.
void executeRestAPIGet(const std::string& path, size_t reserve, std::vector<char>& bytes);

// Checks a server path that a script hands over before it is sent: it must
// stay a plain path below the server, so no dot segments (also encoded), no
// empty segments ("//"), no scheme or host and no control characters.
#pragma once

#include <string>

namespace dtpRestPath {

// True with the path as UTF-8 in `utf8Path`; false with the reason in `refusal`.
bool normalise(const std::wstring& path, std::string& utf8Path, std::wstring& refusal);

}  // namespace dtpRestPath

/*
 * Turns a pagination response into one line of text with status, reply number and state; the table
 * is left out.
 */
#include "logic/place/dtpTableMount.h"

#include <cwchar>

namespace dtpTableMount {

int Response::print(std::FILE* stream) const {
    return std::fwprintf(stream, L"%ls\n", toString().c_str());
}

std::wstring Response::toString() const {
    return L"dtpTableMount::Response(" + fStatus + L", " + std::to_wstring(fPaginationReply) + L", " + fState +
           L")";
}

}  // namespace dtpTableMount

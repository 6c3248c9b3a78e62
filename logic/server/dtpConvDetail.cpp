/*
 * Prints a conversion entry as one line of wide text, inherited status first, and returns
 * fwprintf's result.
 */
#include "logic/server/dtpConvDetail.h"

#include <cwchar>

int dtpConvDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpConvDetail(%ls, %d, %lld, %ls, %ls, %ls, %ls)\n", fStatus.c_str(), pubID,
                         static_cast<long long>(convNo), name.c_str(), convStart.c_str(), convStop.c_str(),
                         wrapInTags ? L"true" : L"false");
}

/*
 * Gives the status as diagnostic text, with a newline only when written to a stream.
 */
#include "logic/core/dtpServiceResult.h"

#include <cwchar>

int dtpServiceResult::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpServiceResult(%ls)\n", fStatus.c_str());
}

std::wstring dtpServiceResult::toString() const
{
    return L"dtpServiceResult(" + fStatus + L")";
}

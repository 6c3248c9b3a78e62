/*
 * Writes context and workspace records as text, to a stream with print or as a string with
 * toString. Both give status, ID and name in that order, as in "dtpContextDetail(OK, C1,
 * English)", but only print ends the line.
 */
#include <cwchar>

#include "logic/server/dtpContextDetail.h"
#include "logic/server/dtpWorkspaceDetail.h"

int dtpContextDetail::print(std::FILE* stream) const
{
    // The result is fwprintf's: the count of wide characters written, or a negative number on
    // failure.
    return std::fwprintf(stream, L"dtpContextDetail(%ls, %ls, %ls)\n", fStatus.c_str(), fContextID.fID.c_str(),
                         fName.c_str());
}

std::wstring dtpContextDetail::toString() const
{
    return L"dtpContextDetail(" + fStatus + L", " + fContextID.fID + L", " + fName + L")";
}

int dtpWorkspaceDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpWorkspaceDetail(%ls, %ls, %ls)\n", fStatus.c_str(), fWorkspaceID.fID.c_str(),
                         fName.c_str());
}

std::wstring dtpWorkspaceDetail::toString() const
{
    return L"dtpWorkspaceDetail(" + fStatus + L", " + fWorkspaceID.fID + L", " + fName + L")";
}

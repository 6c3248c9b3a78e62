// The table type record on its own, so that the UI plug-in, which holds such
// records, does not link the table type service and its SOAP calls.
#include "logic/server/dtpTableTypeInterface.h"

#include <cwchar>

int dtpTableTypeDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpTableTypeDetail(%ls, %ls, %ls)\n", fStatus.c_str(), fID.fID.c_str(),
                         fName.c_str());
}

std::wstring dtpTableTypeDetail::toString() const
{
    return L"dtpTableTypeDetail(" + fStatus + L", " + fID.fID + L", " + fName + L")";
}

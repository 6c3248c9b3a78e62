// The object type records' dumps, apart from the service, so that the UI
// plug-in's copies of the records need none of its calls.
#include "logic/server/dtpObjectTypeInterface.h"

#include <cwchar>

int dtpObjectTypeDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpObjectTypeDetail(%ls, %ls)\n", fObjectUserTypeID.c_str(), fIconName.c_str());
}

std::wstring dtpObjectTypeDetail::toString() const
{
    return L"dtpObjectTypeDetail(" + fObjectUserTypeID + L", " + fIconName + L")";
}

int dtpUserTypeDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"%ls", toString().c_str());
}

std::wstring dtpUserTypeDetail::toString() const
{
    std::wstring text = L"dtpUserTypeDetail(" + fStatus + L", " + fID.fID + L", " + fName + L"\n";
    for (const auto& [id, name] : fChildren)
        text += L"   " + id.fID + L", " + name + L"\n";
    for (const dtpAttribID& attribute : fValidAttributes)
        text += L"   " + attribute.fID + L"\n";
    return text + L")\n";
}

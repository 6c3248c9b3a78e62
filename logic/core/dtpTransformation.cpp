#include "logic/core/dtpTransformation.h"

#include <cwchar>

int dtpTransformation::print(std::FILE* stream) const
{
    // Wide output like every other result dump, so dumps can share one stream.
    return std::fwprintf(stream, L"%ls\n", toString().c_str());
}

std::wstring dtpTransformation::toString() const
{
    return L"Transformation " + fID.fID + L", " + fName + L"\n";
}

int dtpTransformation::compare(const dtpTransformation& other) const
{
    const int byID = fID.compare(other.fID);
    return byID != 0 ? byID : dtpDB_ID::compareText(fName, other.fName);
}

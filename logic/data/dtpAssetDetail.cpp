#include "logic/data/dtpAssetDetail.h"

#include <cwchar>
#include <iterator>
#include <sstream>

dtpAssetDetail::dtpAssetDetail() : fEditDate()
{
}

std::wstring dtpAssetDetail::toString() const
{
    std::wostringstream text;
    text << fName << L", " << fReferenceType.fID << L", " << fRefObject.fObjectID << L", " << fRefObject.fObjectType
         << L", " << fRefObjectVersion << L", " << fRelativePath << L", " << (fLinkFilePresent ? L"true" : L"false")
         << L", " << fLinkName << L", " << fWidth << L", " << fHeight << L", " << fTransformation << L", ";
    return text.str();
}

std::tm dtpAssetDetail::editDateFromText(const std::wstring& text)
{
    std::tm date{};
    std::wistringstream in(text);
    // Each field is read as a stream integer; the single character after it
    // is the separator. A failed read leaves this and all later fields 0.
    int* const fields[] = {&date.tm_mday, &date.tm_mon, &date.tm_year, &date.tm_hour, &date.tm_min, &date.tm_sec};
    for (size_t i = 0; i < std::size(fields); ++i) {
        int value = 0;
        if (!(in >> value))
            break;
        *fields[i] = value;
        // The year and the hour are divided by white space, which the next
        // read skips; every other pair by one separator character.
        if (i != 2 && i + 1 < std::size(fields))
            in.get();
    }
    // Two-digit years below 50 are this century's; a year that could not be
    // read is 0 and so becomes 2000 as well.
    if (date.tm_year < 50)
        date.tm_year += 2000;
    return date;
}

dtpAttributeValue::dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value)
    : fAttribID(attribID), fValues{value}
{
}

dtpAttributeValue::dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value,
                                     const std::wstring& paraStyleName)
    : fAttribID(attribID), fValues{value}, fParaStyleName(paraStyleName)
{
}

std::wstring dtpAttributeValue::valuesToString(const std::wstring& separator) const
{
    std::wstring text;
    if (fAssets.empty()) {
        for (size_t i = 0; i < fValues.size(); ++i) {
            if (i > 0)
                text += separator;
            text += fValues[i];
        }
        return text;
    }
    for (size_t i = 0; i < fAssets.size(); ++i) {
        if (i > 0)
            text += separator;
        text += fAssets[i].toString();
    }
    return text;
}

int dtpAttributeValue::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpAttributeValue(%ls%ls)", fAttribID.fID.c_str(), valuesToString(L", ").c_str());
}

#include "logic/data/dtpAssetDetail.h"

#include <cwchar>
#include <cwctype>
#include <limits>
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

namespace {

// One integer as a classic wide stream reads it: white space skipped, an
// optional sign, at least one digit; false on no digits or a value outside
// int (as the stream fails). The stream itself costs more than the rest of
// an asset's conversion.
bool readStreamInt(const std::wstring& text, size_t& at, int& value)
{
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    long long magnitude = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
        if (magnitude <= std::numeric_limits<int>::max())
            magnitude = magnitude * 10 + (text[at] - L'0');
    }
    if (digits == 0)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max() || signedValue < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

}  // namespace

std::tm dtpAssetDetail::editDateFromText(const std::wstring& text)
{
    std::tm date{};
    // Each field is read as a stream integer; the single character after it
    // is the separator. A failed read leaves this and all later fields 0.
    int* const fields[] = {&date.tm_mday, &date.tm_mon, &date.tm_year, &date.tm_hour, &date.tm_min, &date.tm_sec};
    size_t at = 0;
    for (size_t i = 0; i < std::size(fields); ++i) {
        int value = 0;
        if (!readStreamInt(text, at, value))
            break;
        *fields[i] = value;
        // The year and the hour are divided by white space, which the next
        // read skips; every other pair by one separator character, without
        // which (the text ended) nothing more is read.
        if (i != 2 && i + 1 < std::size(fields)) {
            if (at >= text.size())
                break;
            ++at;
        }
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

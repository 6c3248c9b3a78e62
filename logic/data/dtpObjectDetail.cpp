/*
 * Builds, copies and dumps the result tree for one server object. Objects filed through
 * addRefObject are held by value in fRefObjects, so a detail owns its whole subtree, and print
 * follows the same nesting by calling itself on them.
 */
#include "logic/data/dtpObjectDetail.h"

#include "logic/data/dtpTable.h"

#include <cwchar>

dtpObjectDetail::dtpObjectDetail() : dtpServiceResult(L"OK")
{
}

// The copy, move and destroy members are defaulted here because they need the complete dtpTable
// for fTables, which the header only forward-declares.
dtpObjectDetail::dtpObjectDetail(const dtpObjectDetail& other) = default;
dtpObjectDetail::dtpObjectDetail(dtpObjectDetail&& other) noexcept = default;
dtpObjectDetail& dtpObjectDetail::operator=(const dtpObjectDetail& other) = default;
dtpObjectDetail& dtpObjectDetail::operator=(dtpObjectDetail&& other) noexcept = default;
dtpObjectDetail::~dtpObjectDetail() = default;

void dtpObjectDetail::addRefObject(const std::wstring& refTypeID, const std::wstring& nodeFilter,
                                   const dtpObjectDetail& object)
{
    const dtpAttribID::SourceRefID key(refTypeID.empty() ? std::wstring(dtpAttribID::kPseudoChildrenSource) : refTypeID,
                                       nodeFilter);
    // The first object under a key creates its list. Later ones append in call order, duplicates
    // included, and each is a copy, so later changes to the argument do not show here.
    fRefObjects[key].push_back(object);
}

int dtpObjectDetail::print(std::FILE* stream) const
{
    static const wchar_t* const kIndent = L"\n                ";
    int written = std::fwprintf(stream, L"dtpOjectDetail(%ls, %ls, %ls,", fWorkspaceID.fID.c_str(),
                                fContextID.fID.c_str(), fObjectRef.fObjectID.c_str());
    for (const auto& [source, objects] : fRefObjects) {
        written = std::fwprintf(stream, L"\n   %ls - ", source.fID.c_str());
        for (const dtpObjectDetail& object : objects) {
            written = std::fwprintf(stream, L"\n         ");
            written = object.print(stream);
        }
    }
    for (const dtpAttributeValue& value : fAttributeValues) {
        written = std::fwprintf(stream, L"%ls", kIndent);
        written = value.print(stream);
    }
    for (const dtpAssetDetail& asset : fAssets)
        written = std::fwprintf(stream, L"%lsdtpAssetDetail(%ls)\n", kIndent, asset.toString().c_str());
    written = std::fwprintf(stream, L"%ls%ls", kIndent, fObjectRef.fObjectType.c_str());
    written = std::fwprintf(stream, L"%ls%ls)\n", kIndent, fName.c_str());
    return written;
}

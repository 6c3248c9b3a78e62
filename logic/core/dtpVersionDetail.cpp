/*
 * Renders a version and its layer mappings as text, a header line and then one line per mapping in
 * template layer order, either to a wide stream or as a string that also carries the workspace
 * IDs.
 */
#include "logic/core/dtpVersionDetail.h"

#include <cwchar>

int dtpVersionDetail::print(std::FILE* stream) const
{
    int written = std::fwprintf(stream, L"dtpVersionDetail(%ls, %ls)\n", fVersionID.c_str(), fContextID.fID.c_str());
    for (const auto& [templateLayer, mapping] : fMappings)
        written = std::fwprintf(stream, L"dtpVersionDetail::Mapping(%ls, %ls, %ls, %ls)\n", templateLayer.c_str(),
                                mapping.fDocumentLayer.c_str(), mapping.fOwnerVersionID.c_str(),
                                mapping.fOwnerContextID.fID.c_str());
    // Result of the last fwprintf, not a total: with two mappings it is the second mapping line's
    // count, with none the header's.
    return written;
}

std::wstring dtpVersionDetail::toString() const
{
    std::wstring text =
        L"dtpVersionDetail(" + fVersionID + L", " + fContextID.fID + L", " + fWorkspaceID.fID + L");\n";
    for (const auto& [templateLayer, mapping] : fMappings)
        text += L"  dtpVersionDetail::Mapping(" + templateLayer + L", " + mapping.fDocumentLayer + L", " +
                mapping.fOwnerVersionID + L", " + mapping.fOwnerContextID.fID + L", " +
                mapping.fOwnerWorkspaceID.fID + L")\n";
    return text;
}

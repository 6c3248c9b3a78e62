/*
 * Turns the attribute, attribute group and transformation records of a SOAP reply into the
 * program's own value types, and writes those types as text. The conversions copy the text out of
 * UTF-8 into wide strings, so a result can outlive the reply. Group conversion and group printing
 * both walk the tree by calling themselves for the sub-groups.
 */
#include "logic/server/dtpAttributeGroupDetail.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTransformation.h"
#include "logic/soap/AttributeGroupWS.h"

#include <cwchar>

int dtpAttributeDetail::print(std::FILE* stream) const
{
    return std::fwprintf(stream, L"dtpAttributeDetail(%ls, %ls)\n", fID.fID.c_str(), fName.c_str());
}

std::wstring dtpAttributeDetail::toString() const
{
    return L"dtpAttributeDetail(" + fID.fID + L", " + fName + L")";
}

int dtpAttributeGroupDetail::print(std::FILE* stream) const
{
    dtpServiceResult::print(stream);
    int written = std::fwprintf(stream, L"dtpAttributeGroupDetail(%ls, %ls)\n", fID.fID.c_str(), fName.c_str());
    // Only the first line of each nested record is indented, at every depth.
    for (const dtpAttributeGroupDetail& group : fGroups) {
        std::fwprintf(stream, L"\n                ");
        // Recursion: a sub-group writes its own status line, group line and sub-records before the
        // next sibling starts.
        written = group.print(stream);
    }
    for (const dtpAttributeDetail& attribute : fAttributes) {
        std::fwprintf(stream, L"\n                ");
        written = attribute.print(stream);
    }
    return written;
}

dtpAttributeDetail convertAttributeDetail(const attrib__AttributeDetail* reply)
{
    if (!reply)
        return dtpAttributeDetail();
    return dtpAttributeDetail(dtpAttribID(dtpTOVAStringUtils::fromUTF8(reply->id)),
                              dtpTOVAStringUtils::fromUTF8(reply->name));
}

// Works depth first and ends at groups without sub-groups. A null child becomes an empty record
// instead of being dropped, so both lists keep the length and order of the reply.
dtpAttributeGroupDetail convertAttributeGroupDetail(const attrib__AttributeGroupDetail* reply)
{
    dtpAttributeGroupDetail group;
    if (!reply)
        return group;
    group.fStatus = dtpTOVAStringUtils::fromUTF8(reply->status);
    group.fID = dtpAttribID(dtpTOVAStringUtils::fromUTF8(reply->id));
    group.fName = dtpTOVAStringUtils::fromUTF8(reply->name);
    group.fGroups.reserve(reply->attributeGroups.size());
    for (const attrib__AttributeGroupDetail* child : reply->attributeGroups)
        group.fGroups.push_back(convertAttributeGroupDetail(child));
    group.fAttributes.reserve(reply->attributeDetails.size());
    for (const attrib__AttributeDetail* attribute : reply->attributeDetails)
        group.fAttributes.push_back(convertAttributeDetail(attribute));
    return group;
}

// The L"OK" is supplied here, not read from the reply; getTransformations checks the status of the
// whole list before it converts entries.
dtpTransformation convertTransformation(const attrib__Transformation* reply)
{
    if (!reply)
        return dtpTransformation();
    return dtpTransformation(dtpTransformation::ID(dtpTOVAStringUtils::fromUTF8(reply->id)),
                             dtpTOVAStringUtils::fromUTF8(reply->name), L"OK");
}

// What the attribute group service reads: one attribute's description, and an
// attribute group with its sub-groups and attributes (a tree, copied deeply).
#pragma once

#include "logic/core/dtpServiceResult.h"
#include "logic/data/dtpAttribID.h"

#include <string>
#include <vector>

class attrib__AttributeDetail;
class attrib__AttributeGroupDetail;
class attrib__Transformation;
class dtpTransformation;

class dtpAttributeDetail : public dtpServiceResult {
public:
    dtpAttributeDetail() = default;
    dtpAttributeDetail(const dtpAttribID& id, const std::wstring& name) : fID(id), fName(name) {}

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    dtpAttribID fID;
    std::wstring fName;
};

class dtpAttributeGroupDetail : public dtpServiceResult {
public:
    dtpAttributeGroupDetail() = default;

    // The status line, the group line, then each sub-record after a line
    // break and sixteen spaces.
    int print(std::FILE* stream) const override;

    dtpAttribID fID;
    std::wstring fName;
    std::vector<dtpAttributeGroupDetail> fGroups;
    std::vector<dtpAttributeDetail> fAttributes;
};

// Reply conversions; a missing reply record gives an empty record. Attribute
// records keep an empty status whatever the reply says.
dtpAttributeDetail convertAttributeDetail(const attrib__AttributeDetail* reply);
dtpAttributeGroupDetail convertAttributeGroupDetail(const attrib__AttributeGroupDetail* reply);
dtpTransformation convertTransformation(const attrib__Transformation* reply);

#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

// A server transformation applied to attribute values: its ID and display name.
class dtpTransformation : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
        ID() = default;
    };

    dtpTransformation() = default;
    dtpTransformation(const ID& id, const std::wstring& name, const std::wstring& status = std::wstring())
        : dtpServiceResult(status), fID(id), fName(name) {}

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    // By ID text, then by name.
    virtual int compare(const dtpTransformation& other) const;
    bool operator<(const dtpTransformation& other) const { return compare(other) < 0; }

    ID fID;
    std::wstring fName;
};

// The server's object user types: their icons, and the detail of one user
// type (name, child types, valid attributes), cached while the context,
// workspace and connection stay the same.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class dtpObjectTypeDetail : public dtpServiceResult {
public:
    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    std::wstring fObjectUserTypeID;
    std::wstring fIconName;
    std::vector<uint8_t> fIcon;
};

class dtpUserTypeDetail : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
        ID() = default;
    };

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    ID fID;
    std::wstring fName;
    std::vector<std::pair<ID, std::wstring>> fChildren;
    std::vector<dtpAttribID> fValidAttributes;
};

class dtpObjectTypeInterface : public Observer {
public:
    static dtpObjectTypeInterface& instance();

    // Icons are read afresh on every call.
    std::vector<dtpObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                       bool getStandardIcons);
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpUserTypeDetail::ID& userType);

    void update(Subject* subject) override;

private:
    dtpObjectTypeInterface();

    std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail> fUserTypes;
    dtpContextID fContext;
    dtpWorkspaceID fWorkspace;
};

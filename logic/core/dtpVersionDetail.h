#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

#include <map>
#include <string>

// One version of content on the server with its layer mappings. Carries no
// status of its own.
class dtpVersionDetail : public dtpServiceInterface {
public:
    // Which document layer receives a template layer, and the version that
    // owns that document layer.
    class Mapping {
    public:
        Mapping() = default;
        Mapping(const std::wstring& documentLayer, const std::wstring& ownerVersionID,
                const dtpDB_ID& ownerContextID, const dtpDB_ID& ownerWorkspaceID)
            : fDocumentLayer(documentLayer), fOwnerVersionID(ownerVersionID),
              fOwnerContextID(ownerContextID.fID), fOwnerWorkspaceID(ownerWorkspaceID.fID) {}

        std::wstring fDocumentLayer;
        std::wstring fOwnerVersionID;
        dtpContextID fOwnerContextID;
        dtpWorkspaceID fOwnerWorkspaceID;
    };

    dtpVersionDetail() = default;
    dtpVersionDetail(const dtpVersionDetail&) = default;
    dtpVersionDetail(dtpVersionDetail&&) noexcept = default;
    dtpVersionDetail& operator=(const dtpVersionDetail&) = default;
    dtpVersionDetail& operator=(dtpVersionDetail&&) noexcept = default;
    ~dtpVersionDetail() = default;

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    std::wstring fVersionID;
    dtpContextID fContextID;
    dtpWorkspaceID fWorkspaceID;
    // Keyed by template layer name; one mapping per layer.
    std::map<std::wstring, Mapping> fMappings;
};

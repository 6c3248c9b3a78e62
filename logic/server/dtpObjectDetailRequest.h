// One read of a server object: which object, in which workspace, context and
// version, and through its selector tree what the server is to deliver.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpAttribID.h"

#include <memory>
#include <set>
#include <string>

class dtpObjectDetailSelector;

class dtpObjectDetailRequest {
public:
    dtpObjectDetailRequest();
    dtpObjectDetailRequest(const dtpWorkspaceID& workspace, const dtpContextID& context,
                           const dtpTOVAObjectRef& object, const dtpContextID& displayContext,
                           const std::wstring& versionObjectID, const std::wstring& planID);
    // Workspace, context and version of the version detail; no display context.
    dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpTOVAObjectRef& object);
    // Copies deep-copy the selector tree.
    dtpObjectDetailRequest(const dtpObjectDetailRequest& other);
    dtpObjectDetailRequest(dtpObjectDetailRequest&& other) noexcept;
    dtpObjectDetailRequest& operator=(const dtpObjectDetailRequest& other);
    dtpObjectDetailRequest& operator=(dtpObjectDetailRequest&& other) noexcept;
    ~dtpObjectDetailRequest();

    // The selector, the display context, the requested attributes and the
    // paths-under reference take no part.
    bool operator==(const dtpObjectDetailRequest& other) const {
        return fWorkspaceID.compare(other.fWorkspaceID) == 0 && fContextID.compare(other.fContextID) == 0 &&
               fObject == other.fObject && fVersionObjectID == other.fVersionObjectID && fPlanID == other.fPlanID;
    }

    // Created empty on first use; never null.
    dtpObjectDetailSelector& getSelector();
    // Null until getSelector has made one.
    const dtpObjectDetailSelector* findSelector() const { return fSelector.get(); }
    // The child selector for the object's children without node filter.
    dtpObjectDetailSelector& getDefaultSelector();
    dtpObjectDetailSelector& getSourceSelector(const dtpAttribID::SourceRefID& source);

    dtpWorkspaceID fWorkspaceID;
    dtpContextID fContextID;
    dtpTOVAObjectRef fObject;
    std::wstring fVersionObjectID;
    std::wstring fPlanID;
    std::unique_ptr<dtpObjectDetailSelector> fSelector;
    dtpContextID fDisplayContextID;
    std::set<dtpAttribID> fRequestedAttribs;
    dtpTOVAObjectRef fPathsUnder;
};

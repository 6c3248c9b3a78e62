// The attribute reads of the fake command interface answered by the logic's
// own services against the server, as the logic plug-in answers them.
#pragma once

#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpReferenceTypeInterface.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "tests/uimodels/FakeLogicCmd.h"

// Answers the attribute reads of the fake command interface by passing them to the shared
// instances of the logic's services, so that a tree under test gets what the server delivers. The
// class keeps no state, and arguments go through unchanged. Most methods are a single forward;
// getReferenceList() also has to pick the call that fits its number.
class LiveAttributeBackend : public AttributeBackend {
public:
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recurse) override
    {
        return dtpAttributeGroupInterface::instance().getAttributeGroupDetail(group, context, workspace, recurse);
    }
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace) override
    {
        return dtpAttributeGroupInterface::instance().getPath(id, isGroup, context, workspace);
    }
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpUserTypeDetail::ID& type) override
    {
        return dtpObjectTypeInterface::instance().getUserTypeDetail(context, workspace, type);
    }
    // The result is a reference and nothing is stored here, so the list has to live in the service
    // that returns it.
    const std::vector<dtpAttributeDetail>& getReferenceList(int kind, const dtpContextID& context) override
    {
        dtpReferenceTypeInterface& types = dtpReferenceTypeInterface::instance();
        switch (kind) {
        case 0:
            return types.getAssetReferenceTypeList(context);
        case 1:
            return types.getProductReferenceTypeList(context);
        case 2:
            return types.getClassificationReferenceTypeList(context);
        // Takes 3 and also any other number, so an unexpected kind gives the entity reference
        // types and no error.
        default:
            return types.getEntityReferenceTypeList(context);
        }
    }
    // Attributes of a reference type come from the attribute group service, not from the reference
    // type service used above.
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpDB_ID& type) override
    {
        return dtpAttributeGroupInterface::instance().getReferenceAttributes(context, workspace, type);
    }
    // Gives a list in spite of the singular name: the table types for the given parent.
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const std::wstring& parent) override
    {
        return dtpTableTypeInterface::instance().getTableTypeList(context, workspace, parent);
    }
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& type, bool isAttribute) override
    {
        return dtpAttributeGroupInterface::instance().getTransformations(context, workspace, type, isAttribute);
    }
};

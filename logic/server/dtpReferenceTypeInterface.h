// The server's reference types in four families (to assets, products,
// classifications and entities), one list per family kept for the context it
// was read for until the context or the connection changes.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/server/dtpAttributeGroupDetail.h"

#include <vector>

class ReferenceInterface;

class dtpReferenceTypeInterface : public Observer {
public:
    static dtpReferenceTypeInterface& instance();

    // Each list stays valid until the next call for the same family or the
    // next connection change.
    const std::vector<dtpAttributeDetail>& getAssetReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getProductReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getClassificationReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getEntityReferenceTypeList(const dtpContextID& context);

    void update(Subject* subject) override;

private:
    dtpReferenceTypeInterface();
    const std::vector<dtpAttributeDetail>& getReferenceTypeList(ReferenceInterface& family,
                                                                const dtpContextID& context);
};

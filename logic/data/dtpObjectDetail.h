#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"

#include <map>
#include <string>
#include <vector>

class dtpTable;

// Everything the object retrieval service returned for one server object.
class dtpObjectDetail : public dtpServiceResult {
public:
    using RefObjectMap = std::map<dtpAttribID::SourceRefID, std::vector<dtpObjectDetail>>;

    dtpObjectDetail();
    dtpObjectDetail(const dtpObjectDetail& other);
    dtpObjectDetail(dtpObjectDetail&& other) noexcept;
    dtpObjectDetail& operator=(const dtpObjectDetail& other);
    dtpObjectDetail& operator=(dtpObjectDetail&& other) noexcept;
    ~dtpObjectDetail();

    // Dump of identity, referenced objects (recursively), attribute values,
    // assets, type and name.
    int print(std::FILE* stream) const override;

    // Files a child or referenced object: under the reference type and node
    // filter when the reference type is set, else under the pseudo children
    // source with the node filter.
    void addRefObject(const std::wstring& refTypeID, const std::wstring& nodeFilter, const dtpObjectDetail& object);

    dtpWorkspaceID fWorkspaceID;
    dtpContextID fContextID;
    dtpTOVAObjectRef fObjectRef;
    dtpTOVAObjectRef fBaseObjectRef;
    std::wstring fDocumentPrefix;
    std::wstring fName;
    std::wstring fNameParaStyleName;
    dtpAssetDetail fDefaultTemplate;
    RefObjectMap fRefObjects;
    std::vector<dtpAttributeGroupValue> fAttributeGroupValues;
    std::vector<dtpAttributeValue> fAttributeValues;
    std::vector<dtpAssetDetail> fAssets;
    std::vector<dtpTable> fTables; // complete type in logic/data/dtpTable.h
    std::wstring fUserTypeID;
    dtpPagePlan fPagePlan;
    std::wstring fVersionObjectID;
    std::vector<dtpTOVAObjectRef> fAutoPageObjects;
    bool fIsMarketPublication = false;
    bool fIsModule = false;
};

// The object reads of the object retrieval service over ObjectRetrievalWS,
// and the server side of its caches.
#pragma once

#include "logic/server/dtpObjectRetrievalCache.h"
#include "logic/server/dtpObjectRetrievalRecords.h"

#include <string>
#include <vector>

class dtpObjectRetrievalOperations : public dtpObjectRetrievalCache::Source {
public:
    dtpObjectRetrievalOperations();
    ~dtpObjectRetrievalOperations() override;

    // One call for all requests; the answers in reply order, not matched.
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                 const std::vector<dtpAssetDetail>& assetDetails) override;
    std::vector<dtpObjectDetail> getObjectDetailOf(const std::vector<const dtpObjectDetailRequest*>& requests,
                                                   const std::vector<dtpAssetDetail>& assetDetails) override;
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests);
    // The one answer; when not exactly one came, a record whose status says
    // so (never "OK") for the request's object.
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format) override;
    dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                    const std::vector<dtpAssetDetail>& assetDetails, bool format);
    // Paths from the top of the tree to the object, one list per path.
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);

    // Plan states of a section's pages in a document, and the states of plans
    // of a publication.
    std::vector<dtpPagePlanState> getPagePlanState(const dtpTOVAObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<dtpPagePlanState>& states);
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs);
    // The server's node filter IDs, empty ones left out.
    std::vector<std::wstring> getNodeFilters();
    std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& params);
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& params);

    bool getFormatFlag() const override { return fFormatFlag; }
    void setFormatFlag(bool format) override { fFormatFlag = format; }
    int getAssetPathMode() override;
    std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                             const dtpWorkspaceID& workspace) override;

private:
    bool fFormatFlag = true;
};

// Fakes for the logic facades: an object retrieval service over a small
// object tree that records what it was asked, a version service, and seams
// that record what the facades hand on.
#pragma once

#include "IteratorTestSupport.h"

#include "host/ui/Drawing.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <map>
#include <string>
#include <vector>

namespace indesigntest {

// Base for tests that compare log output. The text comes back from its beginning at each call, so
// a test interested in new messages notes the length first and cuts there.
class LogicServicesTest : public IteratorTest {
protected:
    // The log file as written so far.
    std::string loggedSoFar() const
    {
        return outLog();
    }
};

class FakeRetrieval : public dtpObjectRetrievalInterface {
public:
    // An object with its children (by ID, with their types).
    void add(const std::wstring& id, const std::wstring& type,
             const std::vector<std::pair<std::wstring, std::wstring>>& children = {}, int autoPage = 0)
    {
        // Adding an ID again reuses its entry: the reference and page count are replaced, while
        // the children are appended to those already there.
        dtpObjectDetail& detail = fDetails[id];
        detail.fObjectRef = dtpTOVAObjectRef(id, type);
        detail.fAutoPageObjects.resize(autoPage);
        auto& list = detail.fRefObjects[dtpAttribID::SourceRefID()];
        for (const auto& [childID, childType] : children) {
            // A child carries only its reference and gets no entry of its own. To be retrievable
            // by ID it needs a separate add.
            dtpObjectDetail child;
            child.fObjectRef = dtpTOVAObjectRef(childID, childType);
            list.push_back(child);
        }
    }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t) override
    {
        // Recorded before the lookup, so requests for unknown objects count too. Those are
        // answered with a status text, not an exception.
        fRequests.push_back(request);
        const auto found = fDetails.find(request.fObject.fObjectID);
        if (found != fDetails.end())
            return found->second;
        dtpObjectDetail missing;
        missing.fStatus = L"no such object";
        return missing;
    }
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        fBatches.push_back(requests);
        std::vector<dtpObjectDetail> details;
        // Unknown IDs are skipped, so the result can be shorter than the request list and
        // positions needn't match. An ID asked for twice is returned twice.
        for (const dtpObjectDetailRequest& request : requests)
            if (fDetails.count(request.fObject.fObjectID))
                details.push_back(fDetails[request.fObject.fObjectID]);
        return details;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        fRequests.push_back(request);
        // One path with the object as its only element. An unknown ID gets an empty entry in the
        // map through this lookup.
        return {{fDetails[request.fObject.fObjectID]}};
    }
    std::wstring getPrefetchedObjectUserType(const std::wstring& objectID) override { return L"UT-" + objectID; }
    std::vector<std::wstring> getNodeFilters() override { return {L"NF-1", L"NF-2"}; }
    std::vector<dtpObjectDetail> search(const dtpSearchParameters&) override
    {
        ++fSearches;
        // Ignores the parameters and returns the object whose ID sorts first, so at least one must
        // have been added.
        return {fDetails.begin()->second};
    }

    std::map<std::wstring, dtpObjectDetail> fDetails;
    std::vector<dtpObjectDetailRequest> fRequests;
    // Kept apart from the single requests, one element per call, so a test can tell how requests
    // were grouped.
    std::vector<std::vector<dtpObjectDetailRequest>> fBatches;
    int fSearches = 0;
};

// A version's context is named after it.
class FakeVersions : public dtpVersionInterface {
public:
    // Any ID gets an answer: "V-1" yields context "CTX-V-1" in workspace "WS-MAIN".
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        dtpVersionDetail version;
        version.fVersionID = versionID;
        version.fContextID = dtpContextID(L"CTX-" + versionID);
        version.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        return version;
    }
};

}  // namespace indesigntest

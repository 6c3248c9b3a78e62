// Records of the object retrieval service's smaller reads: plan states of
// pages, type-ahead matches and the parameters of the two searches.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"

#include <string>
#include <vector>

// The plan state of one page.
class dtpPagePlanState : public dtpServiceResult {
public:
    enum State { kOK = 0, kBad = 1, kUser = 2, kServer = 3 };

    // The defaults describe a page nobody has judged yet: number -1 and state kBad, so a record
    // left unfilled is not taken for kOK. fState is a plain int, so it can also hold a number
    // outside State.
    int fPageNumber = -1;
    std::wstring fPlanID;
    dtpTOVAObjectRef fPlanObject;
    dtpTOVAObjectRef fParentObject;
    std::wstring fPlanPath;
    int fState = kBad;
};

class dtpTypeAheadMatch {
public:
    dtpTypeAheadMatch() = default;
    dtpTypeAheadMatch(const std::vector<dtpTOVAObjectRef>& path, const std::wstring& name, const std::wstring& userType)
        : fPath(path), fName(name), fUserType(userType) {}

    std::vector<dtpTOVAObjectRef> fPath;
    std::wstring fName;
    std::wstring fUserType;
};

// The object kinds to look for are separate switches, all off at first, and typeAheadSearch copies
// them and the limit to the request unchanged. A caller has to turn on what it wants.
class dtpTypeAheadParams {
public:
    std::wstring fSearchString;
    dtpWorkspaceID fWorkspaceID;
    dtpContextID fContextID;
    dtpTOVAObjectRef fSearchUnder;
    int fResultLimit = 0;
    bool fProduct = false;
    bool fAsset = false;
    bool fClassification = false;
    bool fEntity = false;
    bool fPublishing = false;
    bool fAttrGroup = false;
    bool fAttribute = false;
    bool fReference = false;
    bool fTableType = false;
    bool fCommercial = false;
    std::vector<std::wstring> fFilterObjectTypeIDs;
};

class dtpSearchParameters {
public:
    std::vector<int> fSearchTypes;
    std::wstring fSearchText;
    bool fCaseSensitive = false;
    dtpWorkspaceID fWorkspaceID;
    dtpContextID fContextID;
    // Both numbers start at 0, so a caller that wants a certain range of results sets them itself.
    int fFirstResult = 0;
    int fResultCount = 0;
    bool fFreeText = false;
    dtpTOVAObjectRef fSearchUnder;
};

#pragma once

#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpAssetDetail.h"

class dtpDocument;

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The server's mount settings during automatic pagination: the question for
// one object at the place pagination has reached, and the answer.
namespace dtpMount {

class Request {
public:
    Request() = default;

    // "Req: O=... pID=..."; the version and earlier errors are not shown.
    std::wstring toString() const;

    dtpTOVAObjectRef fObject;
    dtpVersionDetail fVersion;
    int64_t fPageNumber = 0;
    int32_t fNthOnPage = 0;
    int32_t fColumn = 0;
    int32_t fNthInColumn = 0;
    std::wstring fSectionID;
    int32_t fNthInSection = 0;
    std::wstring fProcessInternalID;
    std::wstring fPreviousRequestErrorMessages;
};

// Mount settings of one object.
class Info {
public:
    Info() = default;
    Info(const Info&) = default;
    Info& operator=(const Info&) = default;
    virtual ~Info();

    // The mount option is not compared; doubles compare exactly.
    bool operator!=(const Info& other) const;
    bool operator==(const Info& other) const { return !(*this != other); }
    std::wstring toString() const;

    dtpTOVAObjectRef fObject;
    dtpAssetDetail fMountObject;
    std::vector<std::wstring> fScriptEventHandlers;
    int32_t fMountOption = 0;  // 1, 2, or 3: not mounted
    int32_t fMountPosition = 0;
    double fMountGap = 0.0;
    int32_t fGapCalcOverride = 0;
    double fOverrideGap = 0.0;
    int32_t fColumnHandlingModel = 1;  // 3: the columns are balanced
    double fBalanceGap = 0.0;
    double fMinFirstSplitSize = 0.0;
    double fMinLastSplitSize = 0.0;
    // The opened template document (a cached document) when the cache filled
    // the info; its reference goes back when the last copy of the info goes.
    std::shared_ptr<dtpDocument> fDocument;
};

class Response : public dtpServiceResult {
public:
    Response() = default;

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    // Same page-level settings and pairwise equal infos; status, minimum
    // pages and the section ID do not count.
    bool isSameMount(const Response& other) const;

    int32_t fLeftSpread = 0;
    int32_t fRightSpread = 0;
    int32_t fContinuationNotesSpread = 0;
    int32_t fContinuationNotesPosition = 0;
    int32_t fEndSectionSide = 0;
    int32_t fJustify = 0;
    std::vector<Info> fMountInfos;
    int32_t fMinPages = 2;
    std::wstring fDocSectionID;
};

}  // namespace dtpMount

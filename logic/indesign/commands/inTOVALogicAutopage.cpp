// Automatic pagination below a publication or section for the logic facade:
// the sections are collected depth first and paginated pass by pass.
#include "logic/indesign/commands/inTOVALogicCmd.h"

#include "host/Commands.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <set>

namespace {

const wchar_t* const kSection = L"PublicationSection";
const wchar_t* const kPublication = L"Publication";
const wchar_t* const kVersion = L"Version";

// Server objects may form cycles and deep trees: each object is walked once
// per run, and no deeper than the limit.
struct Walk {
    std::set<std::wstring> fVisited;
    bool enter(const dtpTOVAObjectRef& object, int depth)
    {
        if (depth > inTOVALogicAutopage::kMaxDepth) {
            logMessage(DTP_POS, kLogError, "Automatic pagination: %ls lies deeper than %d levels; not walked\n",
                       object.fObjectID.c_str(), inTOVALogicAutopage::kMaxDepth);
            return false;
        }
        return fVisited.insert(object.fObjectType + L"\n" + object.fObjectID).second;
    }
};

dtpObjectDetail fetchDetail(const dtpTOVAObjectRef& object, const dtpVersionDetail& version)
{
    dtpObjectDetailRequest request(version.fWorkspaceID, version.fContextID, object, version.fContextID, L"", L"");
    request.getDefaultSelector().fVersionListRequest = 1;
    return dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
}

bool statusOK(const dtpObjectDetail& detail)
{
    if (dtpDBInterface::isStatusOK(detail))
        return true;
    logMessage(DTP_POS, kLogError, "Get Object Children result %ls\n", detail.fStatus.c_str());
    return false;
}

const std::vector<dtpObjectDetail>& childrenOf(const dtpObjectDetail& detail)
{
    static const std::vector<dtpObjectDetail> kNone;
    const auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID());
    return found != detail.fRefObjects.end() ? found->second : kNone;
}

void addToAutopage(inTOVAAutopageJob& job, const dtpObjectDetail& detail, const dtpVersionDetail& version, Walk& walk,
                   int depth)
{
    if (detail.fObjectRef.fObjectType != kSection)
        return;
    inTOVAAutopageJob::Mount mount;
    mount.fSectionID = detail.fObjectRef.fObjectID;
    mount.fUntilNth = static_cast<int32_t>(detail.fAutoPageObjects.size());
    job.fMounts.push_back(mount);
    const dtpObjectDetail section = fetchDetail(detail.fObjectRef, version);
    if (!statusOK(section))
        return;
    for (const dtpObjectDetail& child : childrenOf(section)) {
        if (child.fObjectRef.fObjectType != kSection || !walk.enter(child.fObjectRef, depth + 1))
            continue;
        addToAutopage(job, fetchDetail(child.fObjectRef, version), version, walk, depth + 1);
    }
}

void performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& sections, Walk& walk)
{
    inTOVAAutopageJob job;
    job.fInstruction = dtpXMLElement(L"autopage2");
    // Written as an attribute, so that no version ID can add markup.
    job.fInstruction.setAttribute(L"V", version.fVersionID);
    job.fFirstPage = 1;
    for (const dtpObjectDetail& section : sections) {
        walk.enter(section.fObjectRef, 1);  // marked: a sub-section cannot lead back to it
        addToAutopage(job, section, version, walk, 1);
    }
    int idlePasses = 0;
    while (!job.fMounts.empty()) {
        logMessageInCategory(DTP_POS, kLogDebug, "dtpAutopage", "%ls\n",
                             job.fInstruction.toString(dtpXMLElement::kEmptyElement).c_str());
        const std::vector<inTOVAAutopageJob::Mount> before = job.fMounts;
        inTOVALogicSeams::instance().autopagePass(job);
        host::CmdUtils::ProcessScheduledCmds(0);
        while (!job.fMounts.empty() && job.fMounts.front().fMountNth >= job.fMounts.front().fUntilNth)
            job.fMounts.erase(job.fMounts.begin());
        // A pass that moves nothing would be repeated for ever.
        idlePasses = job.fMounts == before ? idlePasses + 1 : 0;
        if (idlePasses >= inTOVALogicAutopage::kMaxIdlePasses) {
            logMessage(DTP_POS, kLogError, "Automatic pagination stopped: %d passes in a row placed nothing\n",
                       idlePasses);
            break;
        }
    }
}

void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version, Walk& walk, int depth)
{
    if (!walk.enter(object, depth))
        return;
    const dtpObjectDetail detail = fetchDetail(object, version);
    if (!statusOK(detail))
        return;
    const std::wstring& type = detail.fObjectRef.fObjectType;
    if (type == kSection) {
        performAutopage(version, {detail}, walk);
        return;
    }
    if (type != kPublication)
        return;
    std::vector<const dtpObjectDetail*> versions, others;
    for (const dtpObjectDetail& child : childrenOf(detail))
        (child.fObjectRef.fObjectType == kVersion ? versions : others).push_back(&child);
    if (versions.empty()) {
        for (const dtpObjectDetail* child : others)
            autoPlaceBelow(child->fObjectRef, version, walk, depth + 1);
        return;
    }
    for (const dtpObjectDetail* versionChild : versions) {
        const dtpVersionDetail childVersion =
            dtpVersionInterface::instance().getVersionDetail(versionChild->fObjectRef.fObjectID);
        std::vector<dtpObjectDetail> details;
        for (const dtpObjectDetail* child : others)
            details.push_back(fetchDetail(child->fObjectRef, childVersion));
        // Each version paginates the same sections anew.
        Walk versionWalk;
        performAutopage(childVersion, details, versionWalk);
    }
}

}  // namespace

void inTOVALogicAutopage::autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version)
{
    Walk walk;
    ::autoPlaceBelow(object, version, walk, 0);
}

void inTOVALogicAutopage::performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& sections)
{
    Walk walk;
    ::performAutopage(version, sections, walk);
}

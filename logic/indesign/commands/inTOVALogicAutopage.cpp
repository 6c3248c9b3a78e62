// Automatic pagination below a publication or section for the logic facade:
// the sections are collected depth first and paginated pass by pass.
#include "logic/indesign/commands/inTOVALogicCmd.h"

#include "host/Commands.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <cstdint>
#include <set>
#include <tuple>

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

void addToAutopage(dtpAutoPlaceHandler2::Params& params, const dtpObjectDetail& detail,
                   const dtpVersionDetail& version, Walk& walk, int depth)
{
    if (detail.fObjectRef.fObjectType != kSection)
        return;
    dtpAutoPlaceHandler2::MountEntry mount;
    mount.sectionID = detail.fObjectRef.fObjectID;
    mount.untilNth = static_cast<int32_t>(detail.fAutoPageObjects.size());
    params.mounts.push_back(mount);
    const dtpObjectDetail section = fetchDetail(detail.fObjectRef, version);
    if (!statusOK(section))
        return;
    for (const dtpObjectDetail& child : childrenOf(section)) {
        if (child.fObjectRef.fObjectType != kSection || !walk.enter(child.fObjectRef, depth + 1))
            continue;
        addToAutopage(params, fetchDetail(child.fObjectRef, version), version, walk, depth + 1);
    }
}

// Where each mount entry stands: a pass that changes none of them made no
// progress.
std::vector<std::tuple<std::wstring, int32_t, int32_t>> positions(const dtpAutoPlaceHandler2::Params& params)
{
    std::vector<std::tuple<std::wstring, int32_t, int32_t>> result;
    for (const dtpAutoPlaceHandler2::MountEntry& mount : params.mounts)
        result.emplace_back(mount.sectionID, mount.mountNth, mount.untilNth);
    return result;
}

void performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& sections, Walk& walk)
{
    // Written as an attribute, so that no version ID can add markup.
    dtpXMLElement instruction(dtpAutoPlaceHandler2::Params::getName());
    instruction.setAttribute(L"V", version.fVersionID);
    dtpAutoPlaceHandler2::Params params(instruction.toString(dtpXMLElement::kEmptyElement));
    params.firstPage = 1;
    for (const dtpObjectDetail& section : sections) {
        walk.enter(section.fObjectRef, 1);  // marked: a sub-section cannot lead back to it
        addToAutopage(params, section, version, walk, 1);
    }
    int idlePasses = 0;
    while (!params.mounts.empty()) {
        logMessageInCategory(DTP_POS, kLogDebug, "dtpAutopage", "%ls\n", params.toRequestXML().c_str());
        const auto before = positions(params);
        const std::int32_t firstPage = params.firstPage;
        inTOVALogicSeams::instance().autopagePass(params);
        // A pass takes its first page into its section and leaves 0; one that
        // ended before its save named the next hands on the page it was
        // given, so the next part is not numbered from 1 again.
        if (params.firstPage < 1)
            params.firstPage = firstPage;
        host::CmdUtils::ProcessScheduledCmds(0);
        while (!params.mounts.empty() && params.mounts.front().mountNth >= params.mounts.front().untilNth)
            params.mounts.erase(params.mounts.begin());
        // A pass that moves nothing would be repeated for ever.
        idlePasses = positions(params) == before ? idlePasses + 1 : 0;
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

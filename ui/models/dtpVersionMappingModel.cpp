/*
 * Matches source versions to target versions by ID and lets a caller choose targets by display
 * name. build replaces the single shared state and must run first; setMapping then fills entries
 * by position, isComplete checks them, and the accepted flag is kept beside them. Positions follow
 * the order of the source IDs, as the mapping is a sorted map.
 */
#include "ui/models/dtpVersionMappingModel.h"

#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <iterator>
#include <vector>

namespace {

struct VersionMappingModelState {
    dtpVersionMappingModel::Mapping fMapping;
    std::map<std::wstring, std::wstring> fNames;
    std::set<std::wstring> fTargets;
    bool fAccepted = false;
};

VersionMappingModelState& versionMappingModelState()
{
    static VersionMappingModelState theState;
    return theState;
}

// Names shared by several versions are made distinct by the version ID.
void makeNamesDistinct(std::map<std::wstring, std::wstring>& names)
{
    // Counting ends before any name changes, so both versions named "Spring" see a count of 2 and
    // become "Spring [V1]" and "Spring [V2]".
    std::map<std::wstring, int> uses;
    for (const auto& [id, name] : names)
        ++uses[name];
    for (auto& [id, name] : names) {
        if (uses[name] > 1)
            name += L" [" + id + L"]";
    }
}

}  // namespace

void dtpVersionMappingModel::build(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets)
{
    VersionMappingModelState& s = versionMappingModelState();
    s.fMapping.clear();
    s.fAccepted = false;
    s.fNames.clear();

    std::set<std::wstring> all = sources;
    all.insert(targets.begin(), targets.end());
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    std::vector<dtpObjectDetailRequest> requests;
    for (const std::wstring& id : all) {
        // The ID serves as the name until an answer replaces it, so a version with a failed or
        // absent answer can still be shown and chosen.
        s.fNames[id] = id;
        requests.push_back(facade.makeObjectDetailRequest(createVersionObjectRef(id)));
    }
    if (!requests.empty()) {
        for (const dtpObjectDetail& answer : facade.getObjectList(requests)) {
            if (!indtpUIDBInterface::isOK(answer))
                continue;
            // Answers are matched by object ID, not by their position in the request list.
            auto named = s.fNames.find(answer.fObjectRef.fObjectID);
            if (named != s.fNames.end())
                named->second = answer.fName;
        }
    }
    // Sources and targets are treated together, so a source and a target of the same name but
    // different IDs both get the suffix.
    makeNamesDistinct(s.fNames);

    for (const std::wstring& id : sources)
        s.fMapping[id];
    s.fTargets = targets;
    // One source and one target leave nothing to choose, so the match counts as accepted at once.
    if (sources.size() == 1 && targets.size() == 1) {
        s.fMapping.begin()->second = *targets.begin();
        s.fAccepted = true;
    }
}

int32_t dtpVersionMappingModel::getCount()
{
    return static_cast<int32_t>(versionMappingModelState().fMapping.size());
}

dtpVersionMappingModel::const_iterator dtpVersionMappingModel::begin()
{
    return versionMappingModelState().fMapping.cbegin();
}

dtpVersionMappingModel::const_iterator dtpVersionMappingModel::end()
{
    return versionMappingModelState().fMapping.cend();
}

dtpVersionMappingModel::const_iterator dtpVersionMappingModel::getEntry(int32_t index)
{
    if (index < 0 || index >= getCount())
        return end();
    return std::next(begin(), index);
}

const std::set<std::wstring>& dtpVersionMappingModel::getTargetVersions()
{
    return versionMappingModelState().fTargets;
}

// The lookup adds an unknown ID with an empty name; getCount is not affected, as it counts the
// mapping.
std::wstring dtpVersionMappingModel::getDisplayName(const std::wstring& versionID)
{
    return versionMappingModelState().fNames[versionID];
}

void dtpVersionMappingModel::setMapping(int32_t index, const std::wstring& displayName)
{
    if (index < 0 || index >= getCount())
        return;
    auto entry = std::next(versionMappingModelState().fMapping.begin(), index);
    // The name must be the full text from getDisplayName, suffix included. A target already used
    // by another source is taken too; isComplete reports that.
    for (const std::wstring& target : versionMappingModelState().fTargets) {
        if (getDisplayName(target) == displayName)
            entry->second = target;
    }
}

// With A and B both mapped to X the second insert fails and the answer is false. An empty mapping
// is complete.
bool dtpVersionMappingModel::isComplete()
{
    std::set<std::wstring> used;
    for (const auto& [source, target] : versionMappingModelState().fMapping) {
        if (target.empty() || !used.insert(target).second)
            return false;
    }
    return true;
}

// Stores the flag without asking isComplete; the next build resets it.
void dtpVersionMappingModel::setAccepted(bool accepted)
{
    versionMappingModelState().fAccepted = accepted;
}

bool dtpVersionMappingModel::isAccepted()
{
    return versionMappingModelState().fAccepted;
}

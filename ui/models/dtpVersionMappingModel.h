// The match of the versions that picked-up pages carry with versions of the
// target document. A match of one source to one target completes itself;
// otherwise the version mapping dialog lets the user choose by display name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class dtpVersionMappingModel {
public:
    using Mapping = std::map<std::wstring, std::wstring>;  // source version to target, empty: none yet
    using const_iterator = Mapping::const_iterator;

    // Replaces all state; display names come from one server request.
    // Versions whose names coincide get their ID appended ("Spring [V2]"),
    // so that a name picks one version.
    static void build(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets);
    static int32_t getCount();
    static const_iterator begin();
    static const_iterator end();
    // end() when the index is not below the count.
    static const_iterator getEntry(int32_t index);
    static const std::set<std::wstring>& getTargetVersions();
    // Empty for an ID build did not see.
    static std::wstring getDisplayName(const std::wstring& versionID);
    // The target with that display name; none with it leaves the entry.
    static void setMapping(int32_t index, const std::wstring& displayName);
    // Every source has a target of its own.
    static bool isComplete();
    static void setAccepted(bool accepted);
    static bool isAccepted();
};

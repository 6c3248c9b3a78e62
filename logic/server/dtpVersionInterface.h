// Which version of the server's data each document layer shows: version
// details with their layer mappings. The server's service installs itself;
// until then (and in tests that install a fake) the neutral default knows no
// version.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpInstallable.h"

#include <string>
#include <utility>
#include <vector>

class dtpVersionInterface : public dtpInstallable<dtpVersionInterface> {
public:
    virtual ~dtpVersionInterface() = default;

    // One detail per requested version, in the requested order.
    virtual std::vector<dtpVersionDetail> getMapping(const std::vector<std::wstring>& /*versionIDs*/) { return {}; }
    // An unknown or empty version gives a detail whose version ID is empty.
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID)
    {
        if (versionID.empty())
            return dtpVersionDetail();
        std::vector<dtpVersionDetail> details = getMapping({versionID});
        return details.empty() ? dtpVersionDetail() : std::move(details.front());
    }

    // The installed service, else the neutral default.
    static dtpVersionInterface& instance()
    {
        static dtpVersionInterface neutral;
        dtpVersionInterface* service = installed();
        return service ? *service : neutral;
    }
};

// The server's version mappings, every answer kept until the connection
// changes; the server is asked only for questions the cache cannot answer.
#pragma once

#include "logic/core/Observer.h"
#include "logic/server/dtpVersionInterface.h"

#include <map>

class dtpVersionMappingService : public dtpVersionInterface, public Observer {
public:
    // The process-wide service, installed as the version service when the
    // plug-in loads (or on first use, unless another is installed).
    static dtpVersionMappingService& service();

    // A question that needs the server sends every ID in one call; on
    // failure only the details cached ahead of the first miss come back.
    std::vector<dtpVersionDetail> getMapping(const std::vector<std::wstring>& versionIDs) override;
    // A cached version answers without copying its mappings.
    bool getVersionIDs(const std::wstring& versionID, dtpContextID& context, dtpWorkspaceID& workspace) override;
    // A cached version is one copy out of the cache; else as getMapping.
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;
    void update(Subject* subject) override;

private:
    dtpVersionMappingService();

    std::map<std::wstring, dtpVersionDetail> fCache;
};

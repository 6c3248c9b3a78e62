// Which version of the server's data each document layer shows: version
// details with their layer mappings, kept until the connection changes. A
// test may install its own service in place of the server's.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpVersionDetail.h"

#include <map>
#include <string>
#include <vector>

class dtpVersionInterface : public Observer {
public:
    dtpVersionInterface();
    ~dtpVersionInterface() override;

    // The installed service, else the process-wide one.
    static dtpVersionInterface& instance();
    // Installs a service (null: none) and answers the one before.
    static dtpVersionInterface* install(dtpVersionInterface* service);
    static dtpVersionInterface* installed();

    // One detail per requested version, in order. A question that needs the
    // server sends every ID in one call; on failure only the details cached
    // ahead of the first miss come back.
    virtual std::vector<dtpVersionDetail> getMapping(const std::vector<std::wstring>& versionIDs);
    // An unknown or empty version gives a detail whose version ID is empty.
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID);

    void update(Subject* subject) override;

private:
    std::map<std::wstring, dtpVersionDetail> fCache;
};

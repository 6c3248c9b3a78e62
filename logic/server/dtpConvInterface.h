// The server's text conversion table, loaded once per connection.
#pragma once

#include <string>
#include <vector>

#include "logic/core/Observer.h"
#include "logic/server/dtpConvDetail.h"

struct dtpDBConnection;

class dtpConvInterface : public Observer {
public:
    // The process-wide service; a test may install its own (null: the default).
    static dtpConvInterface& instance();
    static dtpConvInterface* setInstance(dtpConvInterface* service);

    dtpConvInterface();
    ~dtpConvInterface() override;

    // The table, loaded first when needed; valid until the next connection change.
    const std::vector<dtpConvDetail>& getCurrentConvDetail();
    // The current detail after selecting the named entry.
    const dtpConvDetail& getConvDetail(const std::wstring& name);
    void loadCache();
    // Alerts when the table does not map "<" (entry "lt" with "\\<" in its start text).
    void checkConvTableSettings();
    void update(Subject* subject) override;

protected:
    // Asks the server's conversion service; false with the fault text on
    // failure (empty when the failure was reported already).
    virtual bool fetchConvDetails(const dtpDBConnection& connection, std::vector<dtpConvDetail>& details,
                                  std::wstring& fault);

private:
    bool fReloadNeeded = true;
    std::vector<dtpConvDetail> fTable;
    dtpConvDetail fCurrent;
};

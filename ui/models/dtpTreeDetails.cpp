/*
 * Sends the facade a list of one request and keeps the first reply; both failure paths end in a
 * cleared fStatus, the one field callers need to test.
 */
#include "ui/models/dtpTreeDetails.h"

#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

dtpObjectDetail failedTreeDetail()
{
    dtpObjectDetail detail;
    detail.fStatus.clear();
    return detail;
}

dtpObjectDetail fetchTreeDetail(const dtpObjectDetailRequest& request)
{
    std::vector<dtpObjectDetail> replies = dtpUIDBFacade::instance().getObjectList({request});
    if (replies.empty() || !indtpUIDBInterface::isOK(replies.front()))
        return failedTreeDetail();
    return replies.front();
}

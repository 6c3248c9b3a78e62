// Mount settings of an object on a page and the next step of a table being
// paginated: their requests and reply conversions. The records belong to the
// place model, so this unit is linked only where placement is.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/server/dtpSoapDataAdaptor.h"

#include <string>
#include <vector>

class dtpAssetDetail;
class dtpObjectDetailRequest;
class dtpObjectRetrievalOperations;
class obj__MountInfo;
class obj__MountRequest;
class obj__MountResponse;
class obj__TableMounted;
class obj__TableMountedResponse;
namespace dtpMount {
class Info;
class Request;
class Response;
} // namespace dtpMount
namespace dtpTableMount {
class Request;
class Response;
} // namespace dtpTableMount

class MountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpMount::Request, obj__MountRequest> {
public:
    explicit MountRequestSoapDataAdaptor(const dtpMount::Request* source);
    ~MountRequestSoapDataAdaptor() override;
    void convert() override;

private:
    std::string fProcessID, fErrorMessages;
};

class TableMountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpTableMount::Request, obj__TableMounted> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    ~TableMountRequestSoapDataAdaptor() override;
    void convert() override;
};

namespace dtpObjectRetrievalMount {

// Mount settings of an object on a page; the empty status when the read
// failed.
dtpMount::Response getMountSettings(const dtpMount::Request& request, const std::vector<dtpAssetDetail>& assetDetails,
                                    bool skipDownload);
// The next step of a table being paginated by the server, read with the
// operations' format flag.
dtpTableMount::Response tableMounted(const dtpObjectRetrievalOperations& operations,
                                     const dtpObjectDetailRequest& request, const dtpTableMount::Request& mount);

} // namespace dtpObjectRetrievalMount

// Lets the process's retrieval service read mount settings (the service
// sits below the place model and cannot call it itself).
void installMountSettingsReader();

namespace dtpObjectRetrievalConversion {

dtpMount::Info convertMountInfo(const obj__MountInfo* entry, const dtpContextID& context,
                                const dtpWorkspaceID& workspace, bool skipDownload);
// Fills the response from the reply; a missing reply leaves it as it is.
void convertMountResponse(const obj__MountResponse* reply, dtpMount::Response& response,
                          const dtpContextID& context, const dtpWorkspaceID& workspace, bool skipDownload);
void convertTableMountResponse(const obj__TableMountedResponse* reply, dtpTableMount::Response& response,
                               const dtpContextID& context, const dtpObjectDetailRequest& request);

} // namespace dtpObjectRetrievalConversion

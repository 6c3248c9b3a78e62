// The "layerMapping" action: a document's layers with the versions they are
// mounted from; with apply, layers are first re-mounted from the versions,
// contexts or workspaces the request names. Fills the process-wide layer
// version table from the document and the server.
#pragma once

#include "logic/data/dtpLayerVersionTable.h"

#include <string>

class dtpDocument;

class dtpXMLLayerVersionController : public dtpLayerVersionInit {
public:
    static dtpXMLLayerVersionController& instance();
    static const wchar_t* getName() { return L"layerMapping"; }

    std::wstring perform(dtpDocument* document, const std::wstring& request);

    bool canUpdateLayer(const std::wstring& layerName) override;
    dtpLayerVersionMap getLayerMap() override;
    std::vector<Path> getPathsToObject(const dtpContextID& context, const dtpTOVAObjectRef& object) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

private:
    dtpDocument* fDocument = nullptr;  // only while a request runs
};

// Builds the structure tree from the server: the object hierarchy of the
// current context and workspace, each object with its attributes, tables and
// assets as leaves before its child objects. Filled one object per server
// call as the widget expands nodes; dropped whole when the connection, the
// context or the workspace changes.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpInstallable.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <string>

class dtpAttribID;
class dtpAttributeValue;
class dtpObjectDetail;
class dtpPlaceData;
class dtpTOVAObjectRef;
class dtpTreeModel;
class dtpTreeNodeData;

class dtpTreeController : public Observer, public dtpInstallable<dtpTreeController> {
public:
    // The installed controller (tests), else the process's own.
    static dtpTreeController& instance();

    dtpTreeController();
    ~dtpTreeController() override;

    void update(Subject* subject) override;

    // The model with its root loaded when the server answers; a failed
    // fetch leaves it without a root and the next call tries again.
    dtpTreeModel& ensureRoot();
    // True when the node or its children changed.
    bool expandNode(const dtpIntPath& path);
    std::wstring getNodeName(const dtpIntPath& path);
    void fillPlaceData(dtpPlaceData& placeData, const dtpIntPath& path);
    // The local file of an asset node, or of an object's primary image.
    std::wstring getAssetFilePath(const dtpIntPath& path);
    static int32_t checkTemplateType(int32_t kind);

    // A detail whose status is empty when the fetch failed.
    dtpObjectDetail getObjectDetail(const dtpIntPath& path);
    static bool compareAttributeValues(const dtpAttributeValue& a, const dtpAttributeValue& b);

private:
    bool fillChildren(const dtpIntPath& path, const dtpObjectDetail& detail);
    bool updateObjectNode(const dtpIntPath& path, const dtpObjectDetail& detail, int32_t count);
    bool updateItemNode(const dtpIntPath& path, const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                        const std::wstring& text, int32_t kind, const std::wstring& cachedText);
    void cacheDetailAttributeNames(const dtpObjectDetail& detail);
    bool isInPublication(const dtpIntPath& path);
    static std::wstring getPrimaryImageAttribute();
};

using dtpScopedTreeController = dtpScopedInstall<dtpTreeController>;

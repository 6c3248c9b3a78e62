// The server's attribute structure: attribute details, groups, paths,
// transformations and reference attributes, with the display names and the
// transformation validity kept until the connection changes.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTransformation.h"
#include "logic/server/dtpAttributeGroupDetail.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class dtpAttributeGroupInterface : public Observer {
public:
    static dtpAttributeGroupInterface& instance();

    std::vector<dtpAttributeDetail> getAttributeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::set<dtpAttribID>& ids);
    // Asks the server at most once per context, workspace and ID until the
    // connection changes; the name stays valid until then.
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& id);
    // Fetches every name not yet known in one request.
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& ids);
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recurse);
    dtpAttributeGroupDetail getPath(const std::wstring& searchID, bool isGroup, const dtpContextID& context,
                                    const dtpWorkspaceID& workspace);
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& typeID, bool typeIsAttribute);
    // True without a transformation; otherwise whether the transformation
    // applies to every type or to this attribute.
    bool isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAttribID& id);
    std::vector<dtpAttributeDetail> getReferenceAttributes(const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace,
                                                           const dtpDB_ID& referenceType);

    void update(Subject* subject) override;

private:
    struct NameKey {
        dtpContextID fContext;
        dtpWorkspaceID fWorkspace;
        dtpAttribID fID;
        bool operator<(const NameKey& other) const;
    };
    // (type ID, type is an attribute) to the transformation IDs that apply.
    using TransformationSets = std::map<std::pair<std::wstring, bool>, std::set<std::wstring>>;

    dtpAttributeGroupInterface();
    bool fillTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             TransformationSets& sets);

    std::map<NameKey, std::wstring> fNames;
    std::map<std::wstring, std::wstring> fPseudoNames;
    // One set per context and workspace: transformations differ between them.
    std::map<std::pair<std::wstring, std::wstring>, TransformationSets> fTransformations;
};

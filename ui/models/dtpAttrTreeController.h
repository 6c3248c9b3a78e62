// The owner of the attribute tree: what a template can place for a server
// object. The root and its six branches are fetched when a view first asks
// for the root; server attribute groups, table types and reference types only
// when a node is expanded. Beyond that it turns nodes into placement data,
// finds the node a template or a search match refers to, offers
// transformations, and keeps the update dialog's check marks. A change of
// connection, context or workspace empties the tree and tells the views.
// Paths are the model's (full-tree) paths.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpTransformation.h"
#include "logic/data/dtpAttribID.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAttributeGroupDetail;
class dtpPlaceData;
class dtpTOVAObjectRef;
class dtpTreeView;
class dtpTypeAheadMatch;
class dtpUpdateOptions;
struct dtpAttrTreeNode;

class dtpAttrTreeController : public Observer, public dtpInstallable<dtpAttrTreeController> {
public:
    // The installed controller (tests), else the process's own.
    static dtpAttrTreeController& instance();

    dtpAttrTreeController();
    ~dtpAttrTreeController() override;
    dtpAttrTreeController(const dtpAttrTreeController&) = delete;
    dtpAttrTreeController& operator=(const dtpAttrTreeController&) = delete;

    // Resets on DbConnectionChange and DbContextWorkspaceChange.
    void update(Subject* subject) override;
    void registerView(dtpTreeView* view);
    void unregisterView(dtpTreeView* view);

    // Building. The root is fetched on first use; not connected, or when the
    // server refuses it, the model stays empty.
    const dtpIntPath& getRootPath();
    bool expandNode(const dtpIntPath& path);
    bool canExpand(const dtpIntPath& path, bool nested);
    bool buildChildren(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool buildAttributeGroups(const dtpIntPath& path, const dtpAttrTreeNode& node,
                              const dtpAttributeGroupDetail& group);
    bool expandAll(const dtpIntPath& path);
    void ensureChildren(const dtpIntPath& path, bool recursive);
    void deleteSubtree(const dtpIntPath& path);
    void deleteGrandchildren(const dtpIntPath& path);

    // What a node is.
    bool isAssetNode(const dtpIntPath& path);
    bool needsPriceNumber(const dtpIntPath& path);
    bool allowsReferenceSource(const dtpIntPath& path);
    std::wstring getIconName(const dtpIntPath& path);

    // Placing and locating.
    void fillPlaceData(dtpPlaceData& placeData, const dtpIntPath& path, const dtpTOVAObjectRef& object);
    // Empty paths when nothing is found; copy them before the next call.
    const dtpIntPath& findAttribute(const dtpAttribID& attribute);
    const dtpIntPath& setTemplateAttribute(const dtpAttribID& attribute, bool isAsset);
    dtpIntPath getPathForPlaceData(const dtpPlaceData& placeData);
    // The root path when nothing matches.
    dtpIntPath getPathToSelectedResult(const dtpTypeAheadMatch& match, bool allowLoading);
    // The key under which nodes hold a template's attribute.
    static dtpAttribID lookupKey(const dtpAttribID& attribute);

    // Transformations, cached until the next reset, sorted by name.
    const std::vector<dtpTransformation>& getTransformations();
    const std::vector<dtpTransformation>& getTransformationsFor(const dtpAttribID& attribute);
    std::vector<dtpTransformation> listTransformations(const std::wstring& prefix);
    std::vector<dtpTransformation> listTransformationsForAttribute(const std::wstring& prefix,
                                                                   const dtpAttribID& attribute);
    // Those that every selected node's attribute offers, in the first's order.
    std::vector<dtpTransformation> listTransformationsForPaths(const std::wstring& prefix,
                                                               const std::vector<dtpIntPath>& paths);

    // The update dialog's check marks.
    void setChecked(const dtpIntPath& path, bool checked);
    void checkDescendants(const dtpIntPath& path);
    void uncheckDescendants(const dtpIntPath& path);
    void setEnabled(const dtpIntPath& path, bool enabled);
    int32_t countChecked(const dtpIntPath& path);
    int32_t countLeaves(const dtpIntPath& path);
    // Rebuilt from the check marks; the caller may change further fields.
    dtpUpdateOptions& getUpdateOptions();

    // The template panel's current choices.
    int32_t fPriceNumber = 0;
    dtpTransformation::ID fTransformation;
    std::wstring fReferenceSource;

    // What the update dialog left: the options as it applied them (not
    // rebuilt from the check marks), and whether it asked for an update.
    const dtpUpdateOptions& getHeldUpdateOptions() const { return *fUpdateOptions; }
    bool fUpdateWanted = false;

private:
    void reset();
    void buildObjectBranch();
    void buildPriceBranch();
    void buildTableTypeBranch();
    void buildReferenceBranch();
    void buildTableTextBranch();
    bool buildTableTypes(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool buildReferenceTypes(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool buildReferenceAttributes(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool buildNameGroup(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool buildServerGroup(const dtpIntPath& path, const dtpAttrTreeNode& node);
    bool locate();
    bool walkForTemplate(dtpIntPath& owner);
    void mergeGroupPath(const dtpIntPath& path, const dtpAttributeGroupDetail& group);
    bool matchesGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group);
    void recomputeAncestors(const dtpIntPath& path);
    void setDescendants(const dtpIntPath& path, int32_t state);
    void collectOptions(const dtpIntPath& path);
    void collectGroup(const dtpIntPath& path, const dtpAttrTreeNode& node);

    std::set<dtpTreeView*> fViews;
    dtpIntPath fFoundPath;
    dtpAttribID fTemplateAttribute;
    bool fTemplateIsAsset = false;
    std::unique_ptr<dtpUpdateOptions> fUpdateOptions;
    dtpIntPath fRoot;
};

using dtpScopedAttrTreeController = dtpScopedInstall<dtpAttrTreeController>;

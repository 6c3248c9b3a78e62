// Which of the attribute tree's six top-level branches one view shows, and
// the mapping of its shown paths to the model's paths (only the first level
// differs). Made afresh for each use: the front document's template type
// can change between two.
#pragma once

#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>

class dtpAttrTreeFilter {
public:
    enum Branch : int32_t {
        kAttributeGroups = 0,
        kObjectAttributes,
        kPrices,
        kTableTypes,
        kReferenceTypes,
        kTableText,
        kBranchCount
    };

    // The update selection serves the update dialog: it shows the table
    // text, and only asset references under the reference types. Without it
    // (and unless told to ignore it) the front document's template type
    // hides the branches that kind of template cannot place.
    void initOptions(bool updateSelection, bool ignoreTemplateType);

    dtpIntPath getRealKey(const dtpIntPath& shown) const;
    // The empty path when the branch is hidden.
    dtpIntPath getFilteredKey(const dtpIntPath& full) const;
    bool isValid(const dtpIntPath& shown) const;
    bool isRoot(const dtpIntPath& shown) const;
    // The node as the view shows it: display name and shown child count;
    // check state and enabled flag are read from the model.
    dtpAttrTreeNode getNode(const dtpIntPath& shown) const;
    bool canDrag(const dtpIntPath& shown) const;

    bool isShown(int32_t branch) const { return branch >= 0 && branch < kBranchCount && fShow[branch]; }

    // attribute groups, object, prices, table types, reference types, table text
    bool fShow[kBranchCount] = {true, true, true, true, true, false};

private:
    // -1 when hidden.
    int32_t shownIndex(int32_t branch) const;
};

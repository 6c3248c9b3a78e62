// What the trees read of the server: one object detail per request, where a
// failure of any kind is a detail with an empty status, and the child
// objects a detail lists (under the pseudo children source without node
// filter). Also the process-wide instances of the tree models and controllers.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpObjectDetail.h"

#include <vector>

class dtpObjectDetailRequest;

// The reply when it is OK; otherwise, and when no detail came back at all,
// a detail whose status is empty (after the error alert of a reply that is
// not OK).
dtpObjectDetail fetchTreeDetail(const dtpObjectDetailRequest& request);
dtpObjectDetail failedTreeDetail();

inline const std::vector<dtpObjectDetail>& getChildObjects(const dtpObjectDetail& detail)
{
    static const std::vector<dtpObjectDetail> none;
    auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenSource, L""));
    return found == detail.fRefObjects.end() ? none : found->second;
}

inline std::vector<dtpObjectDetail>* findChildObjects(dtpObjectDetail& detail)
{
    auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenSource, L""));
    return found == detail.fRefObjects.end() ? nullptr : &found->second;
}

// Stores a model's root from the top's detail and fills its children. A
// failed fetch creates no root, so the next request tries again. Filling
// may replace the root by the top object's node, which stays loaded, so the
// first count does not read the top again.
template <class Model, class Fill>
Model& loadTreeRoot(Model& model, const dtpObjectDetail& detail, Fill fillChildren)
{
    if (detail.fStatus.empty())
        return model;
    model.setRootNode(static_cast<int32_t>(getChildObjects(detail).size()));
    model.getNodeValue(model.getRootPath()).fExpanded = true;
    fillChildren(model.getRootPath(), detail);
    model.getNodeValue(model.getRootPath()).fExpanded = true;
    return model;
}

// The installed one (tests), else the process's own, made only when first
// asked for without one installed, so a stand-in never leaves an observer
// of the process behind.
template <class T>
T& installedOrOwn()
{
    if (T* installed = dtpInstallable<T>::installed())
        return *installed;
    static T own;
    return own;
}

// A tree's shape from the tree composite on the tree view's boss.
#include "host/FactoryList.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"

using namespace host;

namespace {

// Asks the composite on its own boss at each call and caches neither the type nor the counts, so a
// change in the composite shows at the next question.
class inTOVAUITreeViewHierarchyAdapterBridge : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override
    {
        InterfacePtr<IinTOVAUITreeComposite> composite(this);
        if (!composite) {
            logSoftwareAssert(__FILE__, __LINE__, "getNodeType", "treeComposite");
            return 0;
        }
        return composite->getNodeType();
    }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        InterfacePtr<IinTOVAUITreeComposite> composite(this);
        if (!composite) {
            logSoftwareAssert(__FILE__, __LINE__, "getNumChildren", "treeComposite");
            // Without a composite the node looks like a leaf, and the tree has nothing to expand.
            return 0;
        }
        const int32_t count = composite->getNumChildren(path);
        // A negative count cast straight to size_t would become a huge number of children, so -1
        // gives 0 while 3 stays 3.
        return count > 0 ? static_cast<size_t>(count) : 0;
    }
};

CREATE_PMINTERFACE(inTOVAUITreeViewHierarchyAdapterBridge, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge);

}  // namespace

// A row's events, handed to the tree composite of the tree the row is in.
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

// Holds no state of its own: each observer call looks the composite up again and passes this
// observer along, so that one composite can serve many rows and still tell which one is calling.
// When the lookup fails, the call is dropped after the log entry.
class inTOVAUITreeNodeObserverBridge : public CObserver {
public:
    explicit inTOVAUITreeNodeObserverBridge(Boss* boss) : CObserver(boss) {}

    void Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        if (auto composite = query("Update"))
            composite->nodeObserverUpdate(this, theChange, subject, protocol, changedBy);
    }
    void AutoAttach() override
    {
        if (auto composite = query("AutoAttach"))
            composite->nodeObserverAutoAttach(this);
    }
    void AutoDetach() override
    {
        if (auto composite = query("AutoDetach"))
            composite->nodeObserverAutoDetach(this);
    }

private:
    // The composite of the nearest parent that has one.
    InterfacePtr<IinTOVAUITreeComposite> query(const char* function) const
    {
        // Stays empty if there is no parent to ask, so a missing parent is logged twice: first as
        // "widgetParent", then as "treeComposite" under the caller's name.
        InterfacePtr<IinTOVAUITreeComposite> composite;
        // The composite belongs to the tree and not to the row, so the search has to climb from
        // the row's widget parent.
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent)
            logSoftwareAssert(__FILE__, __LINE__, "queryTreeComposite", "widgetParent");
        else
            composite.reset(static_cast<IinTOVAUITreeComposite*>(parent->QueryParentFor(IinTOVAUITreeComposite::kDefaultIID)));
        if (!composite)
            logSoftwareAssert(__FILE__, __LINE__, function, "treeComposite");
        return composite;
    }
};

CREATE_PMINTERFACE(inTOVAUITreeNodeObserverBridge, inTOVAUIImpl::kTreeNodeObserverBridge);

}  // namespace

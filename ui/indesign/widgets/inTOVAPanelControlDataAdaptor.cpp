#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"

#include "host/Subject.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"

using namespace host;

namespace {

// The boss's own panel control data, with a reference taken.
IPanelControlData* queryOwn(const IPMUnknown* object)
{
    return object ? static_cast<IPanelControlData*>(object->QueryInterface(kPanelControlDataIID)) : nullptr;
}

// The nearest panel control data above the object; "parent" and "pcd"
// name what is missing.
IPanelControlData* queryAbove(const IPMUnknown* object, const char* function)
{
    InterfacePtr<IWidgetParent> parent(object, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, function, "parent");
        return nullptr;
    }
    auto* found = static_cast<IPanelControlData*>(parent->QueryParentFor(kPanelControlDataIID));
    if (!found)
        logSoftwareAssert(__FILE__, __LINE__, function, "pcd");
    return found;
}

// In the stand-in the dialog and panel bosses hold their widgets
// themselves, so the boss's own data comes before its parents'.
IPanelControlData* queryOwnOrAbove(const IPMUnknown* object, const char* function)
{
    IPanelControlData* own = queryOwn(object);
    return own ? own : queryAbove(object, function);
}

IObserver* observerOf(const IPMUnknown* object)
{
    InterfacePtr<IObserver> observer(object, IObserver::kDefaultIID);
    // The observer lives with its boss, which outlives every adaptor made
    // in its callbacks.
    return observer.get();
}

}  // namespace

inTOVAPanelControlDataAdaptor::inTOVAPanelControlDataAdaptor(IPanelControlData* panelControlData)
{
    if (panelControlData)
        panelControlData->AddRef();
    fPanelControlData = panelControlData;
}

inTOVAPanelControlDataAdaptor::~inTOVAPanelControlDataAdaptor() { adopt(nullptr); }

bool inTOVAPanelControlDataAdaptor::hasPanelControlData() const { return fPanelControlData != nullptr; }

void inTOVAPanelControlDataAdaptor::adopt(IPanelControlData* panelControlData)
{
    if (fPanelControlData)
        fPanelControlData->Release();
    fPanelControlData = panelControlData;
}

ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(const IPMUnknown* observer)
    : fObserver(observerOf(observer))
{
    if (!fObserver) {
        logSoftwareAssert(__FILE__, __LINE__, "ObserverIPanelControlDataAdaptor", "parent");
        return;
    }
    adopt(queryOwnOrAbove(observer, "ObserverIPanelControlDataAdaptor"));
}

ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(const IPMUnknown* observer, OwnDataOnly)
    : fObserver(observerOf(observer))
{
    adopt(queryOwn(observer));
}

DialogControllerIPanelControlDataAdaptor::DialogControllerIPanelControlDataAdaptor(const IPMUnknown* controller)
{
    adopt(queryOwnOrAbove(controller, "DialogControllerIPanelControlDataAdaptor"));
}

IControlViewIPanelControlDataAdaptor::IControlViewIPanelControlDataAdaptor(const IControlView* view)
{
    IPanelControlData* own = queryOwn(view);
    if (!own)
        logSoftwareAssert(__FILE__, __LINE__, "IControlViewIPanelControlDataAdaptor", "pcd");
    adopt(own);
}

TreeViewNodeObserverIPanelControlDataAdaptor::TreeViewNodeObserverIPanelControlDataAdaptor(const IPMUnknown* observer)
    : ObserverIPanelControlDataAdaptor(observer, OwnDataOnly{})
{
}

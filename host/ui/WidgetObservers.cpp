// Attaching the observers of the widgets inside a panel or dialog while it
// shows: depth first, in child order; a tree's rows are left to the tree.
#include "host/Subject.h"
#include "host/ui/UIImpl.h"
#include "host/ui/Widgets.h"

namespace host::uiimpl {

namespace {

template <class Step>
void forEachInnerObserver(IControlView* root, Step step)
{
    InterfacePtr<IPanelControlData> children(root, kPanelControlDataIID);
    for (int i = 0; children && i < children->Length(); ++i) {
        IControlView* child = children->GetWidget(i);
        if (!child || WidgetUtils::IsKind(child, kTreeNodeWidgetBoss))
            continue;
        InterfacePtr<IObserver> observer(child, IObserver::kDefaultIID);
        if (observer)
            step(observer.get());
        if (!WidgetUtils::IsKind(child, kTreeViewWidgetBoss))
            forEachInnerObserver(child, step);
    }
}

}  // namespace

void AttachWidgetObservers(IControlView* root)
{
    forEachInnerObserver(root, [](IObserver* observer) { observer->AutoAttach(); });
}

void DetachWidgetObservers(IControlView* root)
{
    forEachInnerObserver(root, [](IObserver* observer) { observer->AutoDetach(); });
}

}  // namespace host::uiimpl

// One object that answers a tree's shape, makes and fills its rows and
// hears its rows' events; the three tree bridges forward the host's calls
// to it. It lives on the tree view's boss.
#pragma once

#include "host/Object.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

namespace host {
class IControlView;
class IObserver;
class ISubject;
class NodeID;
}  // namespace host
class dtpIntPath;

class IinTOVAUITreeComposite : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b0e};

    // A new row widget (the caller's reference), or null.
    virtual host::IControlView* createWidgetForNode(const host::NodeID& node) = 0;
    virtual host::WidgetID getWidgetTypeForNode(const host::NodeID& node) = 0;
    virtual bool applyNodeIDToWidget(const host::NodeID& node, host::IControlView* rowWidget, int32_t message) = 0;
    virtual host::PMReal getIndentForNode(const host::NodeID& node) = 0;
    virtual int32_t getNumChildren(const dtpIntPath& path) = 0;
    virtual int32_t getNodeType() = 0;
    virtual void nodeObserverAutoAttach(host::IObserver* observer) = 0;
    virtual void nodeObserverAutoDetach(host::IObserver* observer) = 0;
    virtual void nodeObserverUpdate(host::IObserver* observer, host::ClassID theChange, host::ISubject* subject,
                                    host::PMIID protocol, void* changedBy) = 0;
};

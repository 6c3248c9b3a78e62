// Drag and drop between widgets, driven by calls. A drag source on a
// widget says whether a drag may start (WillDrag) and fills the drag
// (DoAddDragContent): it takes the controller's data exchange handler of a
// flavour (a class registered for it), puts its record there, makes it the
// source handler and promises the flavour on a drag item. A drop target
// (the layout view's) asks its flavour helpers whether one accepts what the
// drag promises and lets that one process the drop; the helper
// internalises the drag and reads the target handler.
#pragma once

#include "host/DataExchange.h"
#include "host/Object.h"
#include "host/Types.h"

#include <cstdint>
#include <vector>

namespace host {

class IControlView;
class IEvent;

// A drag item and the flavours it promises.
class IPMDataObject {
public:
    virtual ~IPMDataObject() = default;
    virtual void PromiseFlavor(PMFlavor flavor, std::uint32_t flags = 0) = 0;
    virtual bool HasFlavor(PMFlavor flavor) const = 0;
    virtual std::vector<PMFlavor> Flavors() const = 0;
};

// The base of a flavour's handler: the handler answers its flavour; it is
// empty until something is put into it (SetEmpty(false)).
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    CDataExchangeHandlerFor(Boss* boss, PMFlavor flavor) : CPMUnknown(boss), fFlavor(flavor) {}
    PMFlavor GetFlavor() const override { return fFlavor; }
    bool IsEmpty() const override { return fEmpty; }
    void Clear() override { fEmpty = true; }
    void SetEmpty(bool empty) override { fEmpty = empty; }

private:
    PMFlavor fFlavor;
    bool fEmpty = true;
};

// Whether the drag's items offer a flavour.
struct DataExchangeResponse {
    bool canDo = false;
    PMFlavor flavor = 0;
    bool CanDo() const { return canDo; }
};
class DataObjectIterator {
public:
    explicit DataObjectIterator(std::vector<const IPMDataObject*> items) : fItems(std::move(items)) {}
    // Can do when every drag item promises the flavour (and there is one).
    DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const;
    int Count() const { return static_cast<int>(fItems.size()); }

private:
    std::vector<const IPMDataObject*> fItems;
};

struct DragDropTargetResponse {
    DataExchangeResponse response;
    std::int32_t dropStyle = 0;  // 1 copy
    std::int32_t flags = 0;
    bool Accepts() const { return response.CanDo(); }
};
namespace DragDrop {
inline constexpr DragDropTargetResponse kWontAcceptTargetResponse{};
enum DragDropCommand : std::int32_t { kDropCommand = 0, kMoveCommand = 1, kCopyCommand = 2 };
}  // namespace DragDrop

class IDragDropController;
inline constexpr PMIID kDragDropSourceIID{0x13121};
class IDragDropSource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDragDropSourceIID;
    virtual bool WillDrag(IEvent* e) const = 0;
    // The outline shown while dragging; none here.
    virtual const void* DragOutlineRegion() const = 0;
    virtual bool DoAddDragContent(IDragDropController* controller) = 0;
};
class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    explicit CDragDropSource(Boss* boss) : CPMUnknown(boss) {}
    bool WillDrag(IEvent*) const override { return true; }
    const void* DragOutlineRegion() const override { return nullptr; }
    bool DoAddDragContent(IDragDropController*) override { return false; }
};

// The drag in progress (session object).
inline constexpr PMIID kDragDropControllerIID{0x13122};
class IDragDropController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDragDropControllerIID;
    // The drag's handler of a flavour (made on first ask), with a reference
    // taken; null when no class handles the flavour.
    virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
    virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
    virtual IDataExchangeHandler* QuerySourceHandler() const = 0;
    // A new drag item, owned by the controller; null once the drag ended.
    virtual IPMDataObject* AddDragItem(std::uint32_t itemID) = 0;
    virtual int CountDragItems() const = 0;
    virtual DataObjectIterator GetDataObjectIterator() const = 0;
    // Takes the drag's `external` flavour into the handler of `internal`:
    // fails unless a drag item promises it and the source handler holds data
    // of that flavour. The target handler is that handler.
    virtual ErrorCode InternalizeDrag(PMFlavor external, PMFlavor internal) = 0;
    virtual IDataExchangeHandler* QueryTargetHandler() const = 0;
    // Where the mouse is, in window coordinates of the target.
    virtual PMPoint GetDragMouseLocation() const = 0;
};

inline constexpr PMIID kDragDropTargetIID{0x13123};
class IDragDropTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDragDropTargetIID;
    virtual DragDropTargetResponse CouldAcceptTypes(const DataObjectIterator* iterator, IDragDropSource* source,
                                                    IDragDropController* controller) = 0;
    virtual ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::DragDropCommand type) = 0;
};

// Helpers that let a target take a flavour (service kDragDropTargetFlavorHelperService).
inline constexpr std::uint32_t kDragDropTargetFlavorHelperService = 0x13124;
inline constexpr PMIID kDragDropTargetFlavorHelperIID{0x13125};
class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDragDropTargetFlavorHelperIID;
    // The target classes the helper serves.
    virtual bool ServesTarget(ClassID targetClass) const = 0;
    virtual DragDropTargetResponse CouldAcceptTypes(IDragDropTarget* target, const DataObjectIterator* iterator,
                                                    IDragDropSource* source, IDragDropController* controller) const = 0;
    virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                             DragDrop::DragDropCommand type) = 0;
};
// The base: serves layout views and refuses everything.
class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
public:
    explicit CDragDropTargetFlavorHelper(Boss* boss) : CPMUnknown(boss) {}
    bool ServesTarget(ClassID targetClass) const override;
    DragDropTargetResponse CouldAcceptTypes(IDragDropTarget*, const DataObjectIterator*, IDragDropSource*,
                                            IDragDropController*) const override {
        return DragDrop::kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, DragDrop::DragDropCommand) override {
        return kFailure;
    }
};

// The class whose objects handle a flavour's data in a drag.
struct DataExchangeHandlerRegistration {
    DataExchangeHandlerRegistration(PMFlavor flavor, ClassID handlerClass);
};

namespace UIDrags {
struct Result {
    bool started = false;   // WillDrag and DoAddDragContent said yes
    bool accepted = false;  // the target accepted the drag over it
    ErrorCode dropResult = kFailure;  // what the drop answered (when accepted)
};
// Drags from the source widget to a window point of the target view (its
// frame coordinates) and drops there when the target accepts.
Result DragAndDrop(IControlView* source, IControlView* target, PMPoint where, bool drop = true);
}  // namespace UIDrags

}  // namespace host

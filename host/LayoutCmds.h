// The commands that change documents, with their data interfaces, and short
// forms that create, fill and process one command each. Each short form
// answers the command's error code; new objects come back through `out`.
#pragma once

#include "host/Files.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/Object.h"

namespace host {

class ICommand;

// Typed data of a command, one interface ID per kind of value.
template <class T, std::uint32_t N>
class IValueData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{N};
    virtual const T& Get() const = 0;
    virtual T& Edit() = 0;
    virtual void Set(const T& value) = 0;
};

using IBoolData = IValueData<bool, 4099>;
using IIntData = IValueData<std::int32_t, 1328>;
using IStringData = IValueData<PMString, 4103>;
using IUIDData = IValueData<UIDRef, 4100>;
// The host's implementation of string data, for plug-in commands that
// carry a name or a path in it.
inline constexpr ImplementationID kStringDataImplementationID{0x10102};

struct NewLayerSpec {
    PMString name;
    bool visible = true;
    bool locked = false;
    int position = -1;  // index in the layer list; -1: in front of all
};
using INewLayerCmdData = IValueData<NewLayerSpec, 772>;

// Copies the items of one layer onto another, spread by spread.
struct DuplicateLayerSpec {
    UIDRef source;
    UIDRef target;  // null: a new layer in front of the source, named "<source> copy"
};
using IDuplicateLayerCmdData = IValueData<DuplicateLayerSpec, 778>;

// New pages in a spread (item list of the command: none; results: pages).
struct PageCmdSpec {
    UIDRef spread;
    int count = 1;
    int position = -1;  // index in the spread; -1: after the last page
    PMReal width = 0, height = 0;  // 0: the size of the neighbouring page
};
using IPageCmdData = IValueData<PageCmdSpec, 1284>;
using IApplyMasterCmdData = IValueData<UID, 1331>;  // kInvalidUID: no master

struct NewSpreadSpec {
    int position = -1;  // index in the spread list; -1: at the end
    int pageCount = 1;
    bool master = false;  // a master spread
    PMString prefix{}, baseName{};  // of a master spread
};
using INewSpreadCmdData = IValueData<NewSpreadSpec, 1302>;

struct PageSizeSpec {
    PMReal width = 0, height = 0;
};
using ISetPageSizeCmdData = IValueData<PageSizeSpec, 1294>;
struct ColumnsSpec {
    int count = 1;
    PMReal gutter = 12;
};
using IPageColumnsCmdData = IValueData<ColumnsSpec, 1297>;
using IMarginsCmdData = IValueData<PMRect, 1298>;  // insets
using IPositionCmdData = IValueData<int, 1303>;    // a new index (move page, move spread)
// The spread that a duplicated spread's items go onto, of the same or another
// document; null: a new spread after the source.
using IDuplicateSpreadCmdData = IValueData<UIDRef, 1295>;

// The numbers callers pass: 0 pasteboard, 1 parent, 2 inner.
enum class CoordinateSpace : std::int32_t { kPasteboard = 0, kParent = 1, kInner = 2 };
struct TransformSpec {
    TransformSpec() = default;
    TransformSpec(const PMMatrix& m, CoordinateSpace s) : matrix(m), space(s) {}
    PMMatrix matrix;  // applied in the space below, about its origin
    CoordinateSpace space = CoordinateSpace::kPasteboard;
    // With a reference point the matrix applies about that point (given in
    // its own space) instead. Mode 2 moves the item with its content, the
    // only mode this host has; others act the same.
    bool useReference = false;
    PMPoint referencePoint;
    CoordinateSpace referenceSpace = CoordinateSpace::kPasteboard;
    std::int32_t mode = 2;
};
using ITransformCmdData = IValueData<TransformSpec, 11304>;
struct BoundingBoxSpec {
    PMRect bounds;
    CoordinateSpace space = CoordinateSpace::kPasteboard;
};
using IBoundingBoxCmdData = IValueData<BoundingBoxSpec, 11293>;

struct NewPageItemSpec {
    UIDRef parent;  // a spread layer, group or appearance item
    ClassID cls = kSplineItemBoss;
    PMRect bounds;  // pasteboard coordinates
    IGraphicFrameData::ContentType content = IGraphicFrameData::kUnassigned;
};
using INewPageItemCmdData = IValueData<NewPageItemSpec, 29454>;

enum class Arrangement : std::int32_t { kBringToFront, kBringForward, kSendBackward, kSendToBack };
using IArrangeCmdData = IValueData<Arrangement, 29455>;

struct CopyItemsSpec {
    UIDRef targetParent;  // null: each copy beside its original
    PMPoint offset;
};
using ICopyItemsCmdData = IValueData<CopyItemsSpec, 3841>;

using ISectionCmdData = IValueData<Section, 19459>;
// The set-behaviour command carries an IBehaviorData of its own.

namespace LayoutCmds {
ErrorCode NewLayer(IDataBase* db, const NewLayerSpec& spec, UID* out = nullptr);
ErrorCode DeleteLayer(const UIDRef& layer);
ErrorCode SetLayerName(const UIDRef& layer, const PMString& name);
ErrorCode ShowLayer(const UIDRef& layer, bool visible);
ErrorCode LockLayer(const UIDRef& layer, bool locked);
// Moves page items to the spread layers of a document layer.
ErrorCode MoveToLayer(const UIDList& items, UID docLayer);
// Answers the layer that received the copies through `out`.
ErrorCode DuplicateLayer(const DuplicateLayerSpec& spec, UID* out = nullptr);

ErrorCode NewPages(const PageCmdSpec& spec, UIDList* out = nullptr, UID master = kInvalidUID);
ErrorCode DeletePages(const UIDList& pages);
ErrorCode MovePage(const UIDRef& page, const UIDRef& spread, int position);
// A copy of a page with the items on it; a null spread means the page's own,
// position -1 right after the page.
ErrorCode DuplicatePage(const UIDRef& page, const UIDRef& spread, int position, UID* out = nullptr);
ErrorCode NewSpread(IDataBase* db, const NewSpreadSpec& spec, UID* out = nullptr);
ErrorCode DeleteSpreads(const UIDList& spreads);
ErrorCode DuplicateSpread(const UIDRef& spread, int position, UID* out = nullptr);
ErrorCode MoveSpread(const UIDRef& spread, int position);
ErrorCode ApplyMaster(const UIDList& pages, UID master);
ErrorCode SetPageSize(const UIDList& pages, PMReal width, PMReal height);
ErrorCode SetMargins(const UIDList& pages, const PMRect& insets);
ErrorCode SetColumns(const UIDList& pages, int count, PMReal gutter);
ErrorCode NewSection(IDataBase* db, const Section& section);
ErrorCode ModifySection(IDataBase* db, int index, const Section& section);
ErrorCode DeleteSection(IDataBase* db, int index);

ErrorCode NewPageItem(const NewPageItemSpec& spec, UID* out = nullptr);
ErrorCode DeleteItems(const UIDList& items);
ErrorCode Transform(const UIDList& items, const TransformSpec& spec);
ErrorCode MoveItems(const UIDList& items, PMReal dx, PMReal dy);  // in pasteboard space
ErrorCode SetBoundingBox(const UIDList& items, const BoundingBoxSpec& spec);
ErrorCode CopyItems(const UIDList& items, const CopyItemsSpec& spec, UIDList* out = nullptr);
ErrorCode MoveToSpread(const UIDList& items, const UIDRef& spread);
ErrorCode Arrange(const UIDList& items, Arrangement how);
ErrorCode LockPosition(const UIDList& items, bool locked);
ErrorCode Group(const UIDList& items, UID* out = nullptr);
ErrorCode Ungroup(const UIDRef& group, UIDList* out = nullptr);
ErrorCode NewMultiState(const UIDList& items, const PMString& firstStateName, UID* out = nullptr);
ErrorCode AddState(const UIDRef& object, const PMString& name, const UIDList& items, std::int32_t* out = nullptr);
ErrorCode SetActiveState(const UIDRef& object, std::int32_t stateID);
// Makes a button of a frame; the frame becomes the content of its normal state.
ErrorCode NewButton(const UIDRef& frame, UID* out = nullptr);
ErrorCode SetBehavior(const UIDRef& button, const Behavior& behavior);
}  // namespace LayoutCmds

// Processes a command and releases it; creation failures answer kFailure.
ErrorCode ProcessAndRelease(ICommand* cmd);

}  // namespace host

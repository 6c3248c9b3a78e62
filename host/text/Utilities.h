// The host's utilities around page items and text, as the plug-ins reach
// them on the utils object (by the numbers they pass), the layout helper
// of the SDK's sources, and the spread walk.
#pragma once

#include "host/DataExchange.h"
#include "host/Layout.h"
#include "host/text/Text.h"

namespace host {

class ICommand;

// What kind of page item an object is.
class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPageItemTypeUtilsIID;
    virtual bool IsTextFrame(const UIDRef& item) const = 0;     // a frame holding a multi-column item
    virtual bool IsGraphicFrame(const UIDRef& item) const = 0;  // a frame with graphic content
    virtual bool IsGroup(const UIDRef& item) const = 0;
    virtual bool IsInline(const UIDRef& item) const = 0;        // anchored in text
    // An image: an item with graphic content (35906).
    virtual bool IsGraphic(const UIDRef& item) const = 0;
};

// Bounds of an item in a coordinate space (0 pasteboard, 1 parent, 2
// inner): kind 0 its path, kind 1 with half its stroke around it. An item
// anchored in overset text has bounds 0 in every space.
class IGeometryFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kGeometryFacadeIID;
    virtual PMRect GetItemBounds(const UIDRef& item, std::int32_t space, std::int32_t boundsKind = 0) const = 0;
};

// The spread layer that holds an object (an inline item: the one of the
// frame that shows its anchor, else of its story's last frame).
class ILayerUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayerUtilsIID;
    virtual UID GetSpreadLayerUID(const IHierarchy* object) const = 0;
    // Whether the items may be worked on as a list: every one lies on a
    // visible layer (an item on no layer passes).
    virtual bool AcceptsItems(const UIDList& items) const = 0;
};

// The page that holds an object, and the kind of a page (0 left, 1
// unisex, 2 right).
class IPageTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPageTypeUtilsIID;
    virtual UID GetOwnerPageUID(const IHierarchy* object) const = 0;
    virtual std::int32_t GetPageType(const UIDRef& page) const = 0;
};

// Rectangular frames: made under a parent (null: outside the layout, to be
// anchored in text) with a rectangle in a coordinate space; frame kind 2 a
// graphic frame, 3 a text frame, anything else an empty frame.
class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPathUtilsIID;
    virtual UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& rect, std::int32_t frameKind,
                                         std::int32_t value, std::int32_t space, IDataBase* db = nullptr) = 0;
    virtual bool IsRectangle(const UIDRef& item) const = 0;
    // The kind of an item's path: 0 none (not a frame), 2 a rectangle with
    // its sides along the axes, 3 a rectangle turned or slanted otherwise.
    virtual std::int32_t GetPathKind(const UIDRef& item) const = 0;
};

class ISwatchUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSwatchUtilsIID;
    virtual UID FindSwatch(IDataBase* db, const PMString& name) const = 0;
};
// Commands that fill items with a swatch or a tint (new, with a reference
// for the caller).
class ISwatchCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSwatchCmdsIID;
    virtual ICommand* CreateApplySwatchCmd(const UIDList& items, UID swatch, std::int32_t fill, std::int32_t stroke) = 0;
    virtual ICommand* CreateTintCmd(const UIDList& items, PMReal tint, std::int32_t fill, std::int32_t stroke) = 0;
};

// The data exchange handler that page item copies are made with (class
// 3841); the host's copies need nothing of it.
inline constexpr ClassID kDataExchangeHandlerBoss{3841};

// Called for each page item of a spread.
class ItemManipulator {
public:
    virtual ~ItemManipulator() = default;
    // False stops the walk.
    virtual bool ManipulateItem(const UIDRef& item) = 0;
};
namespace SpreadWalk {
// The page items of every layer of a spread, back to front; with
// `includeNested` the members of groups follow their group. False when the
// manipulator stopped the walk.
bool ForEachPageItem(const UIDRef& spread, ItemManipulator& manipulator, bool includeNested);
}  // namespace SpreadWalk

// The layout helper that the plug-ins compile from the SDK's sources.
class SDKLayoutHelper {
public:
    // A text frame with its own empty story under a spread layer, its
    // bounds in the parent's coordinates; the story through `story`.
    UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& boundsInParent, std::int32_t columns = 1,
                           bool vertical = false, UIDRef* story = nullptr);
    UIDRef CreateRectangleFrame(const UIDRef& parent, const PMRect& boundsInParent);
    ErrorCode OpenLayoutWindow(const UIDRef& document);
    // Closes without saving unless asked. Close mode 1 keeps a document
    // that a window shows open and answers kCancel; other modes close it.
    ErrorCode CloseDocument(const UIDRef& document, bool save = false, std::int32_t uiFlags = 0, bool allowCancel = false,
                            std::int32_t closeMode = 0);
};

}  // namespace host

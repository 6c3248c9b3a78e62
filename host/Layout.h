// The document model: spreads with pages, master spreads, sections, document
// and spread layers, and page items (frames, groups, buttons, multi-state
// objects) with their hierarchy and geometry. Reading goes through these
// interfaces; every change goes through the commands of LayoutCmds.h.
#pragma once

#include "host/HostIDs.h"
#include "host/Object.h"
#include "host/Strings.h"

#include <vector>

namespace host {

// Parent and ordered children; for page items the order is back to front.
class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kHierarchyIID;
    virtual UID GetParentUID() const = 0;
    virtual int GetChildCount() const = 0;
    virtual UID GetChildUID(int index) const = 0;
    virtual const std::vector<UID>& GetChildren() const = 0;
    virtual int GetChildIndex(UID child) const = 0;  // -1 when not a child
    // The spread (or master spread) above the object, the object itself when
    // it is one; kInvalidUID when none.
    virtual UID GetSpreadUID() const = 0;
    // The spread layer above a page item; kInvalidUID when none.
    virtual UID GetLayerUID() const = 0;
    // Changed only by commands.
    virtual void SetParent(UID parent) = 0;
    virtual void AddChild(UID child, int position = -1) = 0;
    virtual void RemoveChild(UID child) = 0;
};

// Bounds in the object's inner coordinates.
class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kGeometryIID;
    virtual PMRect GetBoundingBox() const = 0;
    virtual void SetBoundingBox(const PMRect& inner) = 0;
};

// The matrix from inner to parent coordinates.
class ITransform : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTransformIID;
    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    virtual void SetInnerToParentMatrix(const PMMatrix& m) = 0;
};

class ILockPosition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLockPositionIID;
    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
};

// Frames: what they hold.
class IGraphicFrameData : public IPMUnknown {
public:
    enum ContentType { kUnassigned = 0, kGraphic = 1, kText = 2 };
    static constexpr PMIID kDefaultIID = kGraphicFrameDataIID;
    virtual ContentType GetContentType() const = 0;
    virtual void SetContentType(ContentType type) = 0;
};

// A list of UIDs kept by an object (spreads, master spreads, layers).
class IUIDListData : public IPMUnknown {
public:
    virtual int GetCount() const = 0;
    virtual UID GetNthUID(int index) const = 0;
    virtual int GetIndex(UID uid) const = 0;  // -1 when absent
    virtual const std::vector<UID>& GetUIDs() const = 0;
    virtual void Insert(UID uid, int position = -1) = 0;
    virtual void Remove(UID uid) = 0;
};
class ISpreadList : public IUIDListData {
public:
    static constexpr PMIID kDefaultIID = kSpreadListIID;
};
class IMasterSpreadList : public IUIDListData {
public:
    static constexpr PMIID kDefaultIID = kMasterSpreadListIID;
};
// Document layers from back to front; the first is the pages layer.
class ILayerList : public IUIDListData {
public:
    static constexpr PMIID kDefaultIID = kLayerListIID;
    // The layer of that name (content layers only), kInvalidUID when none.
    virtual UID FindByName(const PMString& name) const = 0;
};

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDocumentLayerIID;
    virtual PMString GetName() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLocked() const = 0;
    // False only for the pages layer, which holds no page items.
    virtual bool IsContentLayer() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual void SetContentLayer(bool content) = 0;
};

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSpreadLayerIID;
    virtual UID GetDocLayerUID() const = 0;
    virtual void SetDocLayerUID(UID layer) = 0;
};

enum PageKind { kLeftPage = 0, kUnisexPage = 1, kRightPage = 2 };

class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSpreadIID;
    virtual int GetNumPages() const = 0;
    virtual UID GetNthPageUID(int index) const = 0;
    virtual int GetPageIndex(UID page) const = 0;  // -1 when not on this spread
    virtual const std::vector<UID>& GetPages() const = 0;
    // Pages before the binding are left pages.
    virtual int GetBindingLocation() const = 0;
    // The spread's layer for a document layer.
    virtual UID GetSpreadLayerUID(UID docLayer) const = 0;
    // Page items whose bounds meet the page (top-level items of every layer).
    virtual std::vector<UID> GetItemsOnPage(int pageIndex) const = 0;
    virtual void SetPages(const std::vector<UID>& pages) = 0;
    virtual void SetBindingLocation(int binding) = 0;
};

class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMasterSpreadIID;
    virtual PMString GetPrefix() const = 0;    // "A"
    virtual PMString GetBaseName() const = 0;  // "Master"
    virtual PMString GetName() const = 0;      // "A-Master"
    virtual void SetName(const PMString& prefix, const PMString& baseName) = 0;
};

// The master spread applied to a page.
class IMasterPage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMasterPageIID;
    virtual UID GetMasterSpreadUID() const = 0;
    // The page of the master spread that lies under this page.
    virtual UID GetMasterPageUID() const = 0;
    virtual void SetMasterSpreadUID(UID master) = 0;
};

// Insets from the page edges.
class IMargins : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMarginsIID;
    virtual PMRect GetMargins() const = 0;  // left, top, right, bottom insets
    virtual void SetMargins(const PMRect& insets) = 0;
};

class IColumns : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kColumnsIID;
    virtual int GetCount() const = 0;
    virtual PMReal GetGutter() const = 0;
    // Left and right edges of each column in page inner coordinates.
    virtual std::vector<std::pair<PMReal, PMReal>> GetColumns() const = 0;
    virtual void Set(int count, PMReal gutter) = 0;
};

// Document-wide page settings, kept on the document's workspace.
struct PageSetup {
    bool facingPages = true;
    PMReal width = 612, height = 792;
    PMRect margins{36, 36, 36, 36};
    int columns = 1;
    PMReal gutter = 12;
};
class IPagePrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPagePrefsIID;
    virtual const PageSetup& Get() const = 0;
    virtual void Set(const PageSetup& setup) = 0;
    // The page rectangle of the settings: (0, 0, width, height).
    PMRect GetPageSizePref() const { return PMRect{0, 0, Get().width, Get().height}; }
};

// Pages of the whole document in order (derived from the spreads).
class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPageListIID;
    virtual int GetPageCount() const = 0;
    virtual UID GetNthPageUID(int index) const = 0;
    virtual int GetPageIndex(UID page) const = 0;  // -1 when absent
    // The page number text ("iv", "12"); with the section prefix when asked
    // or when the section includes it always.
    virtual PMString GetPageString(UID page, bool withPrefix) const = 0;
    virtual int GetSectionIndex(UID page) const = 0;  // -1 when absent
    virtual PageKind GetPageKind(UID page) const = 0;
};

enum class NumberingStyle : std::int32_t { kArabic = 0, kUpperRoman, kLowerRoman, kUpperAlpha, kLowerAlpha };

struct Section {
    UID startPage;
    bool continueNumbering = true;  // else numbers start at startNumber
    std::int32_t startNumber = 1;
    NumberingStyle style = NumberingStyle::kArabic;
    PMString prefix;
    PMString marker;
    PMString name;
    bool includePrefix = false;  // the prefix is part of every page number
};
class ISectionList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSectionListIID;
    virtual int GetSectionCount() const = 0;
    virtual const Section& GetNthSection(int index) const = 0;
    // The section a page belongs to, -1 when the page is not in the document.
    virtual int GetSectionIndexOf(UID page) const = 0;
    virtual void SetSections(const std::vector<Section>& sections) = 0;
    virtual const std::vector<Section>& GetSections() const = 0;
};

// The states of a multi-state object or button; the object's hierarchy
// holds one appearance item per state, in the same order.
class IAppearanceList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kAppearanceListIID;
    virtual int GetStateCount() const = 0;
    virtual std::int32_t GetNthStateID(int index) const = 0;
    virtual PMString GetStateName(std::int32_t stateID) const = 0;
    virtual std::int32_t GetActiveStateID() const = 0;  // -1: none
    virtual int GetStateIndex(std::int32_t stateID) const = 0;
    // The appearance item that holds a state's items.
    virtual UID GetStateItem(std::int32_t stateID) const = 0;
    virtual std::int32_t AddState(const PMString& name, UID item) = 0;  // a new ID
    virtual void SetStateItem(std::int32_t stateID, UID item) = 0;
    virtual void RemoveState(std::int32_t stateID) = 0;
    virtual void SetActiveStateID(std::int32_t stateID) = 0;
};

// What a button does when clicked.
struct Behavior {
    PMString url;
    UID targetObject;            // a multi-state object
    std::int32_t targetState = -1;
    friend bool operator==(const Behavior&, const Behavior&) = default;
};
class IBehaviorData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBehaviorDataIID;
    virtual const Behavior& Get() const = 0;
    virtual void Set(const Behavior& behavior) = 0;
};

// Geometry across coordinate spaces, as the host's utilities offer it.
namespace Geometry {
PMMatrix InnerToParentMatrix(const UIDRef& object);
// Through every ancestor up to the pasteboard.
PMMatrix InnerToPasteboardMatrix(const UIDRef& object);
PMMatrix ParentToPasteboardMatrix(const UIDRef& object);
PMRect GetBoundsInPasteboard(const UIDRef& object);
PMRect GetBoundsInParent(const UIDRef& object);
void TransformInnerRectToPasteboard(const UIDRef& object, PMRect& r);
void TransformInnerPointToPasteboard(const UIDRef& object, PMPoint& p);
void TransformInnerRectToParent(const UIDRef& object, PMRect& r);
void TransformPasteboardRectToInner(const UIDRef& object, PMRect& r);
void TransformPasteboardPointToInner(const UIDRef& object, PMPoint& p);
void TransformPasteboardRectToParent(const UIDRef& object, PMRect& r);
}  // namespace Geometry

// Questions about the layout that several callers ask.
namespace LayoutUtils {
bool IsPageItem(const UIDRef& object);
UIDRef GetDocument(IDataBase* db);  // the root object
UID GetSpreadOf(const UIDRef& object);
// The page that holds an item (its bounds' centre), else the page it covers
// most; kInvalidUID when it covers none.
UID GetPageOf(const UIDRef& item);
PageKind GetPageKind(const UIDRef& page);
// The document layer of a page item, kInvalidUID when none.
UID GetDocLayerOf(const UIDRef& item);
// Every object below `root` (depth first, back to front).
std::vector<UID> Descendants(const UIDRef& root);
// The page items of a spread, top level first layer by layer.
std::vector<UID> ItemsOfSpread(const UIDRef& spread);
// Every page item on any spread or master spread of the document.
std::vector<UID> AllPageItems(IDataBase* db);
// Roman or alphabetic form of a page number.
std::string FormatPageNumber(std::int32_t number, NumberingStyle style);
}  // namespace LayoutUtils

}  // namespace host

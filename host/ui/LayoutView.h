// The active context and layout views. Each document window shows one
// layout view (class kLayoutWidgetBoss): its control data names the
// document, the current spread and page and the active layer, and maps
// points of the view to the pasteboard by zoom and scroll. The active
// context is the front window's: its document, view and selection.
#pragma once

#include "host/Environment.h"
#include "host/Object.h"
#include "host/Strings.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

namespace host {

class IControlView;
class IDocument;
class IDocumentLayer;
class ISelectionManager;
class ISubject;

inline constexpr ClassID kLayoutWidgetBoss{0x1D003};
inline constexpr ClassID kSetSpreadCmdBoss{0x53A};

// The session object's context of the user's work.
inline constexpr PMIID kActiveContextIID{0x13104};
class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActiveContextIID;
    // No reference taken; null without a front document (or window).
    virtual IDocument* GetContextDocument() const = 0;
    virtual IControlView* GetContextView() const = 0;
    // The front view's selection, else the application's own; never null.
    virtual ISelectionManager* GetContextSelection() const = 0;
    // Tells kActiveDocumentChangedMessage on kActiveContextIID when the
    // front document changes (the old document as changed-by); no reference taken.
    virtual ISubject* GetContextSubject() const = 0;
};
inline constexpr ClassID kActiveDocumentChangedMessage{0x13105};

// The state of one layout view.
inline constexpr PMIID kLayoutControlDataIID{0x13106};
class ILayoutControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayoutControlDataIID;
    virtual UIDRef GetDocument() const = 0;
    virtual UIDRef GetSpreadRef() const = 0;
    virtual UID GetPage() const = 0;
    virtual void SetSpreadAndPage(const UIDRef& spread, UID page) = 0;
    // The document layer new items go to, with a reference taken.
    virtual IDocumentLayer* QueryActiveLayer() const = 0;
    virtual UID GetActiveDocLayerUID() const = 0;
    virtual void SetActiveDocLayerUID(UID layer) = 0;
    // 1.0 is 100 %; the scroll is the pasteboard point at the view's top left.
    virtual PMReal GetZoom() const = 0;
    virtual void SetZoom(PMReal zoom) = 0;
    virtual PMPoint GetScroll() const = 0;
    virtual void SetScroll(PMPoint pasteboardTopLeft) = 0;
    // pasteboard = scroll + viewPoint / zoom
    virtual PMPoint ViewToPasteboard(PMPoint viewPoint) const = 0;
    virtual PMPoint PasteboardToView(PMPoint pasteboard) const = 0;
};

// The set-spread command (0x53A): item list the spread, bool data (kept),
// layout command data, UID data the page.
inline constexpr PMIID kLayoutCmdDataIID{0x13107};
class ILayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayoutCmdDataIID;
    virtual void Set(const UIDRef& document, ILayoutControlData* layoutData) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual ILayoutControlData* GetLayoutControlData() const = 0;  // no reference taken
};

// Layout utilities (utils object, 0x1D03E).
inline constexpr PMIID kLayoutUIUtilsIID{0x1D03E};
class ILayoutUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayoutUIUtilsIID;
    // The front document with a window; no reference taken.
    virtual IDocument* GetFrontDocument() const = 0;
    // The layout view of a document's window, with a reference taken.
    virtual IControlView* QueryFrontView() const = 0;
    virtual IControlView* QueryLayoutView(IDataBase* document) const = 0;
    virtual UIDRef GetCurrentPage(IControlView* layoutView) const = 0;
    // A point of the window (the view's frame coordinates) on the pasteboard.
    virtual PMPoint GlobalToPasteboard(IControlView* layoutView, PMPoint windowPoint) const = 0;
};

// The XML structure view: utility 0x16422 answers the view, which answers
// its state (0x1331D); the host's action 0x1333D shows or hides it.
inline constexpr PMIID kStructureViewUtilsIID{0x16422};
inline constexpr PMIID kStructureViewStateIID{0x1331D};
inline constexpr std::uint32_t kToggleStructureViewActionID = 0x1333D;
class IStructureViewUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStructureViewUtilsIID;
    // The structure view, with a reference taken (it answers 0x1331D).
    virtual IPMUnknown* QueryStructureView() const = 0;
};
class IStructureViewState : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStructureViewStateIID;
    virtual std::int32_t GetShownState() const = 0;  // 1 shown, 0 hidden
    virtual void SetShownState(std::int32_t state) = 0;
};


// Host commands that plug-ins watch for on the command processor.
// The interface preferences command: creator kUIPrefsCreatorID, name
// "Set UserInterface Prefs". The theme here is fixed, so it changes nothing.
inline constexpr ClassID kSetUIPrefsCmdBoss{0x13280};
inline constexpr std::uint32_t kUIPrefsCreatorID = 0x1648E;
inline constexpr const char* kSetUIPrefsCmdName = "Set UserInterface Prefs";
// The host's command over page items whose mode tells what it did to its
// item list (2 made, 3 changed; other values other work). It changes
// nothing itself; documents hear of it like of every command.
inline constexpr ClassID kItemsModeCmdBoss{0x2C01};
inline constexpr PMIID kItemsModeCmdDataIID{0x2C0C};
class IItemsModeCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kItemsModeCmdDataIID;
    virtual std::int32_t GetMode() const = 0;
    virtual void SetMode(std::int32_t mode) = 0;
};

namespace LayoutViews {
// Makes the document the front one with a window (a new layout view at
// spread 0, page 0, 100 %, unscrolled, the front content layer active).
IControlView* OpenWindow(IDataBase* document);
}  // namespace LayoutViews

}  // namespace host

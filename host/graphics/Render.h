// Drawing documents: pages and spread areas through an IGraphicsPort, page
// item adornments, the frame type of page items and the font manager.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/graphics/GraphicsIDs.h"

#include <string>

namespace host {

class IGraphicsPort;

// What an adornment is handed when its item is drawn; the port is in the
// item's inner coordinates.
struct GraphicsData {
    IGraphicsPort* port = nullptr;
    UIDRef item;
};

// Draw flags: with kNoAdornments set adornments draw nothing (snapshots
// pass 0x1200); kLowResolutionImages draws images at a quarter of their
// pixels.
inline constexpr std::int32_t kNoAdornments = 0x200;

// A shape that a plug-in attaches to page items (its class on the item's
// adornment list); the host makes one and calls it whenever it draws the item.
class IAdornmentShape : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kAdornmentShapeIID;
    virtual std::int32_t GetDrawOrderBits() = 0;
    virtual void DrawAdornment(const UIDRef& item, std::int32_t drawOrder, GraphicsData* gd, std::int32_t flags) = 0;
    virtual PMRect GetPaintedAdornmentBounds(const UIDRef& item, std::int32_t drawOrder, const PMRect& shapeBounds,
                                             const PMMatrix& innerToView) = 0;
    virtual PMRect GetPrintedAdornmentBounds(const UIDRef& item, std::int32_t drawOrder, const PMRect& shapeBounds,
                                             const PMMatrix& innerToView) = 0;
    virtual void Inval(const UIDRef& item, std::int32_t drawOrder) = 0;
    virtual std::int32_t GetPriority() = 0;
    virtual void AddToContentInkBounds(const UIDRef& item, PMRect* inkBounds) = 0;
    virtual bool WillPrint() = 0;
    virtual bool WillDraw() = 0;
    virtual bool HitTest(const UIDRef& item, const PMPoint& where) = 0;
};

// The adornment classes of a page item, in the order added.
class IAdornmentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kAdornmentListIID;
    virtual int GetCount() const = 0;
    virtual ClassID GetNth(int index) const = 0;
    virtual bool Has(ClassID cls) const = 0;
    virtual void Add(ClassID cls) = 0;     // by commands only
    virtual void Remove(ClassID cls) = 0;
};

// The kind of frame a page item is: 1 an empty frame, 2 a graphic frame
// (or an image), 3 a text frame, 4 a group, 5 a button or multi-state
// object; 0 for anything else (a state of a button, a non-page item).
class IFrameType : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFrameTypeIID;
    virtual std::int32_t GetFrameType() const = 0;
};

// Fonts: one default font with the composer's metrics (advance 0.5 x
// size, leading 1.2 x size, ascent 0.8 x leading), drawn in a monospaced
// face scaled to that advance.
class IFontInstance : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFontInstanceIID;
    virtual void SetSize(PMReal size) = 0;
    virtual PMReal GetSize() const = 0;
    // Width and height of a line of the text.
    virtual void MeasureWText(const WideString& text, PMReal& width, PMReal& height) const = 0;
};
class IPMFont : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPMFontIID;
    virtual PMString GetFontName() const = 0;
    virtual PMReal GetAscent(PMReal size) const = 0;
    virtual PMReal GetDescent(PMReal size) const = 0;
    virtual PMReal GetHeight(PMReal size) const = 0;  // the leading
    // An instance at the matrix's vertical scale, with a reference.
    virtual IFontInstance* QueryFontInstance(const PMMatrix& m) const = 0;
};
// On the session object (the execution context).
class IFontMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFontMgrIID;
    virtual IPMFont* QueryDefaultFont() const = 0;  // with a reference
};

struct RenderOptions {
    bool fullResolutionImages = true;
    std::int32_t flags = 0;       // passed to adornments
    bool linkAnnotations = false;  // buttons with a URL become link annotations (PDF)
};

namespace Renderer {
// Draws a spread's area (pasteboard coordinates): the paper of its pages,
// the master items under each page, then the items of the visible layers,
// back to front. The port maps pasteboard points to its output already.
void DrawSpreadArea(IGraphicsPort& port, const UIDRef& spread, const PMRect& area, const RenderOptions& options);
// Draws one page with its top left corner at the port's origin.
void DrawPage(IGraphicsPort& port, const UIDRef& page, const RenderOptions& options);
// The table parts a text frame shows, drawn after its text (the port in
// the frame's inner coordinates): cell fills, cell text, strokes. Automatic
// page numbers in cells show `shownPage`'s number (none: the frame's page).
void DrawTableFrames(IGraphicsPort& port, const UIDRef& textFrame, UID shownPage = kInvalidUID);
}  // namespace Renderer

namespace AdornmentCmds {
ErrorCode Add(const UIDList& items, ClassID adornment);
ErrorCode Remove(const UIDList& items, ClassID adornment);
}  // namespace AdornmentCmds

}  // namespace host

// Widgets: each widget is an object of a widget class with a control view
// (its frame in the parent's coordinates, shown and enabled states, its
// drawing), a widget parent, a subject that tells observers of changes, and
// the data interface of its kind (WidgetData.h). Containers hold their
// children in their panel control data.
#pragma once

#include "host/Object.h"
#include "host/Subject.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

namespace host {

class IGraphicsPort;

class IControlView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kControlViewIID;
    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;
    // The resource the widget was made from (0 when made in code).
    virtual std::int32_t GetRsrcID() const = 0;
    virtual void SetRsrcID(std::int32_t id) = 0;

    // The frame in the parent's coordinates. SetFrame calls Resize when the
    // size changes, so a view that lays out its children on Resize does so
    // however it is resized.
    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool invalidate = true) = 0;
    virtual void MoveTo(PMPoint topLeft, bool invalidate = true) = 0;
    virtual void Resize(PMPoint dimensions, bool invalidate = true) = 0;
    // The size this view accepts when asked for `wanted` (panels keep a minimum).
    virtual PMPoint ConstrainDimensions(PMPoint wanted) const = 0;

    // The widget's own flag; a shown widget in a hidden parent is not on screen.
    virtual bool IsVisible() const = 0;
    virtual void Show(bool doShow = true) = 0;
    virtual void Hide() = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Enable(bool enable = true, bool invalidate = true) = 0;
    virtual void Disable(bool invalidate = true) = 0;
    // Asks for a redraw; nothing is drawn until a test renders, so the
    // requests are counted.
    virtual void Invalidate() = 0;
    virtual int GetInvalidationCount() const = 0;
    // Pressed (or highlighted) look.
    virtual void Hilite() = 0;
    virtual void Unhilite() = 0;
    virtual bool IsHilited() const = 0;
    // Draws the widget itself (not its children) with the port's origin at
    // the frame's top left. Custom views replace it.
    virtual void Draw(IGraphicsPort& port) = 0;
};

class IWidgetParent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kWidgetParentIID;
    // The containing widget's control view, no reference taken; null at the top.
    virtual IControlView* GetParent() const = 0;
    virtual void SetParent(IControlView* parent) = 0;
    // The first widget above this one that answers `iid`, with a reference taken.
    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};

class IPanelControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPanelControlDataIID;
    virtual int Length() const = 0;
    virtual IControlView* GetWidget(int index) const = 0;  // no reference taken
    virtual int GetIndex(const IControlView* widget) const = 0;  // -1 when not a child
    // Takes a reference and becomes the child's parent; at < 0 appends.
    virtual void AddWidget(IControlView* widget, int at = -1) = 0;
    // Forgets the child's parent and releases it.
    virtual void RemoveWidget(const IControlView* widget) = 0;
    virtual void ReleaseAll() = 0;
    // The widget with the ID among the children, `depth` levels down
    // (1: the children only), depth first in order; no reference taken.
    virtual IControlView* FindWidget(WidgetID id, int depth = 9999) const = 0;
};

// The host's control view; custom and panel views derive from it.
class CControlView : public CPMUnknown<IControlView> {
public:
    explicit CControlView(Boss* boss) : CPMUnknown(boss) {}
    WidgetID GetWidgetID() const override { return fWidgetID; }
    void SetWidgetID(WidgetID id) override { fWidgetID = id; }
    std::int32_t GetRsrcID() const override { return fRsrcID; }
    void SetRsrcID(std::int32_t id) override { fRsrcID = id; }
    PMRect GetFrame() const override { return fFrame; }
    void SetFrame(const PMRect& frame, bool invalidate = true) override;
    void MoveTo(PMPoint topLeft, bool invalidate = true) override;
    void Resize(PMPoint dimensions, bool invalidate = true) override;
    PMPoint ConstrainDimensions(PMPoint wanted) const override { return wanted; }
    bool IsVisible() const override { return fVisible; }
    void Show(bool doShow = true) override;
    void Hide() override { Show(false); }
    bool IsEnabled() const override { return fEnabled; }
    void Enable(bool enable = true, bool invalidate = true) override;
    void Disable(bool invalidate = true) override { Enable(false, invalidate); }
    void Invalidate() override { ++fInvalidations; }
    int GetInvalidationCount() const override { return fInvalidations; }
    void Hilite() override { fHilited = true; }
    void Unhilite() override { fHilited = false; }
    bool IsHilited() const override { return fHilited; }
    // The look of the host's widget class.
    void Draw(IGraphicsPort& port) override;
    // The state a resource gives a new widget, set without resizing,
    // redrawing or telling anyone.
    void InitState(const PMRect& frame, bool visible, bool enabled) {
        fFrame = frame;
        fVisible = visible;
        fEnabled = enabled;
    }

private:
    WidgetID fWidgetID;
    std::int32_t fRsrcID = 0;
    PMRect fFrame;
    bool fVisible = true;
    bool fEnabled = true;
    bool fHilited = false;
    int fInvalidations = 0;
};

// A view that draws itself: its Draw starts from an empty frame.
class DVControlView : public CControlView {
public:
    using CControlView::CControlView;
    void Draw(IGraphicsPort& port) override;
};

// The view of a palette panel and its erasable kin; panels replace
// ConstrainDimensions and Resize to keep a minimum and lay out.
class PalettePanelView : public CControlView {
public:
    using CControlView::CControlView;
};
class CIDErasablePanelView : public PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;
};

// An observer that the host attaches when its widget shows (AutoAttach)
// and detaches when it goes (AutoDetach).
class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(Boss* boss, PMIID attachIID = PMIID()) : CPMUnknown(boss), fAttachIID(attachIID) {}
    void Update(ClassID, ISubject*, PMIID, void*) override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void SetAttachIID(PMIID iid) { fAttachIID = iid; }
    PMIID GetAttachIID() const { return fAttachIID; }
    void SetEnabled(bool on) { fEnabled = on; }
    bool IsEnabled() const { return fEnabled; }

private:
    PMIID fAttachIID;
    bool fEnabled = true;
};

namespace WidgetUtils {
// The kind of a widget: the name of the host widget class its class
// derives from ("button", "tree view", ...); "widget" for none.
const char* Kind(const IPMUnknown* widget);
bool IsKind(const IPMUnknown* widget, ClassID hostClass);
// The frame in the coordinates of the top widget (window coordinates).
PMRect WindowFrame(const IControlView* view);
// Shown together with every widget above it.
bool IsShownOnScreen(const IControlView* view);
// The top widget (dialog or panel) of a widget; no reference taken.
IControlView* TopWidget(const IControlView* view);
// Tells the widget's observers of `protocol` (its subject) of a change.
void Notify(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy = nullptr);
void InvalidateWidget(const IPMUnknown* widget);
}  // namespace WidgetUtils

// A static text that paints its own background before the host draws its
// text; the background gets the port it is drawn through (null when the
// host could not make one).
class AGMOwnerDrawnStaticTextView : public CControlView {
public:
    using CControlView::CControlView;
    void Draw(IGraphicsPort& port) override {
        DrawBackgroundFill(&port);
        CControlView::Draw(port);
    }
    virtual void DrawBackgroundFill(IGraphicsPort* /*port*/) {}
};

}  // namespace host


// Events: the host hit-tests a point to the deepest shown widget and hands
// the event to that widget's event handler, then to its parents' handlers
// until one answers true. Each host widget class carries a default handler
// (buttons press, check boxes toggle, edit boxes take keys, tree rows
// select, expanders expand); a plug-in class may carry its own handler and
// keep the default under another interface ID as its delegate.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

namespace host {

class IControlView;

class IEvent {
public:
    enum EventType {
        kLButtonDn, kLButtonUp, kRButtonDn, kRButtonUp, kMButtonDn, kMButtonUp, kButtonDblClk, kButtonTrplClk,
        kMouseMove, kMouseExit, kMouseDrag, kMouseWheel, kKeyDown, kKeyUp, kKeyCmd, kControlCmd
    };
    enum Modifier : std::uint32_t { kShift = 1, kCommand = 2, kOption = 4 };
    EventType type = kLButtonDn;
    PMPoint where;       // window coordinates
    PMPoint localWhere;  // in the handling widget's frame (its top left is 0, 0)
    std::uint32_t modifiers = 0;
    char32_t key = 0;    // kKeyDown: the character; 8 is backspace
    int wheelDelta = 0;  // kMouseWheel: rows, positive scrolls down
    bool ShiftKeyDown() const { return (modifiers & kShift) != 0; }
};

class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kEventHandlerIID;
    virtual bool Activate(IEvent* e) = 0;
    virtual bool Deactivate(IEvent* e) = 0;
    virtual void Suspend(IEvent* e) = 0;
    virtual void Resume(IEvent* e) = 0;
    virtual bool MouseMove(IEvent* e) = 0;
    virtual bool MouseExit(IEvent* e) = 0;
    virtual bool MouseDrag(IEvent* e) = 0;
    virtual bool LButtonDn(IEvent* e) = 0;
    virtual bool RButtonDn(IEvent* e) = 0;
    virtual bool MButtonDn(IEvent* e) = 0;
    virtual bool LButtonUp(IEvent* e) = 0;
    virtual bool RButtonUp(IEvent* e) = 0;
    virtual bool MButtonUp(IEvent* e) = 0;
    virtual bool ButtonDblClk(IEvent* e) = 0;
    virtual bool ButtonTrplClk(IEvent* e) = 0;
    virtual bool ButtonQuadClk(IEvent* e) = 0;
    virtual bool ButtonQuintClk(IEvent* e) = 0;
    virtual bool MouseWheel(IEvent* e) = 0;
    virtual bool TabletEvent(IEvent* e) = 0;
    virtual bool GestureEvent(IEvent* e) = 0;
    virtual bool MultiTouchEvent(IEvent* e) = 0;
    virtual bool ControlCmd(IEvent* e) = 0;
    virtual bool KeyDown(IEvent* e) = 0;
    virtual bool KeyCmd(IEvent* e) = 0;
    virtual bool KeyUp(IEvent* e) = 0;
    virtual bool WillingToGiveUpKeyFocus() = 0;
    virtual bool SuspendKeyFocus() = 0;
    virtual bool ResumeKeyFocus() = 0;
    virtual bool CanHaveKeyFocus() const = 0;
    virtual bool WantsTabKeyFocus() const = 0;
    virtual void SetView(IControlView* view) = 0;
    virtual IControlView* GetView() const = 0;  // no reference taken
};

// The host's event handler base: handles nothing (answers false), gives up
// the key focus, and knows its widget's control view.
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    explicit CEventHandler(Boss* boss) : CPMUnknown(boss) {}
    bool Activate(IEvent*) override { return false; }
    bool Deactivate(IEvent*) override { return false; }
    void Suspend(IEvent*) override {}
    void Resume(IEvent*) override {}
    bool MouseMove(IEvent*) override { return false; }
    bool MouseExit(IEvent*) override { return false; }
    bool MouseDrag(IEvent*) override { return false; }
    bool LButtonDn(IEvent*) override { return false; }
    bool RButtonDn(IEvent*) override { return false; }
    bool MButtonDn(IEvent*) override { return false; }
    bool LButtonUp(IEvent*) override { return false; }
    bool RButtonUp(IEvent*) override { return false; }
    bool MButtonUp(IEvent*) override { return false; }
    bool ButtonDblClk(IEvent*) override { return false; }
    bool ButtonTrplClk(IEvent*) override { return false; }
    bool ButtonQuadClk(IEvent*) override { return false; }
    bool ButtonQuintClk(IEvent*) override { return false; }
    bool MouseWheel(IEvent*) override { return false; }
    bool TabletEvent(IEvent*) override { return false; }
    bool GestureEvent(IEvent*) override { return false; }
    bool MultiTouchEvent(IEvent*) override { return false; }
    bool ControlCmd(IEvent*) override { return false; }
    bool KeyDown(IEvent*) override { return false; }
    bool KeyCmd(IEvent*) override { return false; }
    bool KeyUp(IEvent*) override { return false; }
    bool WillingToGiveUpKeyFocus() override { return true; }
    bool SuspendKeyFocus() override { return true; }
    bool ResumeKeyFocus() override { return true; }
    bool CanHaveKeyFocus() const override { return false; }
    bool WantsTabKeyFocus() const override { return false; }
    void SetView(IControlView* view) override { fView = view; }
    // The view set, else the widget's own.
    IControlView* GetView() const override;

private:
    IControlView* fView = nullptr;
};

// Tips: the text a widget shows for the mouse at a point.
class ITip : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTipIID;
    // `mouseLocation` in the widget's frame.
    virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
};
class AbstractTip : public CPMUnknown<ITip> {
public:
    explicit AbstractTip(Boss* boss) : CPMUnknown(boss) {}
};

}  // namespace host

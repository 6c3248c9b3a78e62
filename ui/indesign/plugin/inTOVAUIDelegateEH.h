// The base of the plug-in's event handlers: every event goes to the
// widget's delegate handler (the same boss, under the plug-in's own
// interface ID) and its answer comes back; subclasses replace only the
// events they handle themselves.
#pragma once

#include "host/ui/Events.h"

class inTOVAUIDelegateEH : public host::CEventHandler {
public:
    static constexpr host::PMIID kDelegateIID{0xa7b00};

    bool Activate(host::IEvent* e) override;
    bool Deactivate(host::IEvent* e) override;
    void Suspend(host::IEvent* e) override;
    void Resume(host::IEvent* e) override;
    bool MouseMove(host::IEvent* e) override;
    bool MouseDrag(host::IEvent* e) override;
    bool LButtonDn(host::IEvent* e) override;
    bool RButtonDn(host::IEvent* e) override;
    bool MButtonDn(host::IEvent* e) override;
    bool LButtonUp(host::IEvent* e) override;
    bool RButtonUp(host::IEvent* e) override;
    bool MButtonUp(host::IEvent* e) override;
    bool ButtonDblClk(host::IEvent* e) override;
    bool ButtonTrplClk(host::IEvent* e) override;
    bool ButtonQuadClk(host::IEvent* e) override;
    bool ButtonQuintClk(host::IEvent* e) override;
    bool MouseWheel(host::IEvent* e) override;
    bool ControlCmd(host::IEvent* e) override;
    bool KeyDown(host::IEvent* e) override;
    bool KeyCmd(host::IEvent* e) override;
    bool KeyUp(host::IEvent* e) override;
    bool WillingToGiveUpKeyFocus() override;
    bool SuspendKeyFocus() override;
    bool ResumeKeyFocus() override;
    bool CanHaveKeyFocus() const override;
    bool WantsTabKeyFocus() const override;

protected:
    // Only subclasses are made.
    explicit inTOVAUIDelegateEH(host::Boss* boss) : CEventHandler(boss) {}
};

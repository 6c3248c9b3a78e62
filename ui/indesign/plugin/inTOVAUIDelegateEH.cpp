/*
 * Passes the events and key-focus questions that reach a handler on to a second IEventHandler,
 * which the boss carries under kDelegateIID, and returns that handler's answer. The methods with a
 * result share one macro, which looks up the delegate, calls the named method on it and falls back
 * to a fixed value when there is none. The two methods without a result do the same by hand. No
 * delegate pointer is kept between calls.
 */
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"

using namespace host;

// Each forwarded operation queries the delegate anew, so a boss whose
// delegate changes is followed at the next event. An event without a
// delegate is not handled (the boss definitions always give one).
#define QUILLON_FORWARD(call, neutral)                                            \
    InterfacePtr<IEventHandler> delegate(this, inTOVAUIDelegateEH::kDelegateIID); \
    return delegate ? delegate->call : neutral

// The macro expands to a declaration and a return, so it has to be the whole body of a method. Its
// first argument is pasted behind delegate->, which is why each line repeats its own name and
// argument.
bool inTOVAUIDelegateEH::Activate(IEvent* e) { QUILLON_FORWARD(Activate(e), false); }
bool inTOVAUIDelegateEH::Deactivate(IEvent* e) { QUILLON_FORWARD(Deactivate(e), false); }
bool inTOVAUIDelegateEH::MouseMove(IEvent* e) { QUILLON_FORWARD(MouseMove(e), false); }
bool inTOVAUIDelegateEH::MouseDrag(IEvent* e) { QUILLON_FORWARD(MouseDrag(e), false); }
bool inTOVAUIDelegateEH::LButtonDn(IEvent* e) { QUILLON_FORWARD(LButtonDn(e), false); }
bool inTOVAUIDelegateEH::RButtonDn(IEvent* e) { QUILLON_FORWARD(RButtonDn(e), false); }
bool inTOVAUIDelegateEH::MButtonDn(IEvent* e) { QUILLON_FORWARD(MButtonDn(e), false); }
bool inTOVAUIDelegateEH::LButtonUp(IEvent* e) { QUILLON_FORWARD(LButtonUp(e), false); }
bool inTOVAUIDelegateEH::RButtonUp(IEvent* e) { QUILLON_FORWARD(RButtonUp(e), false); }
bool inTOVAUIDelegateEH::MButtonUp(IEvent* e) { QUILLON_FORWARD(MButtonUp(e), false); }
bool inTOVAUIDelegateEH::ButtonDblClk(IEvent* e) { QUILLON_FORWARD(ButtonDblClk(e), false); }
bool inTOVAUIDelegateEH::ButtonTrplClk(IEvent* e) { QUILLON_FORWARD(ButtonTrplClk(e), false); }
bool inTOVAUIDelegateEH::ButtonQuadClk(IEvent* e) { QUILLON_FORWARD(ButtonQuadClk(e), false); }
bool inTOVAUIDelegateEH::ButtonQuintClk(IEvent* e) { QUILLON_FORWARD(ButtonQuintClk(e), false); }
bool inTOVAUIDelegateEH::MouseWheel(IEvent* e) { QUILLON_FORWARD(MouseWheel(e), false); }
bool inTOVAUIDelegateEH::ControlCmd(IEvent* e) { QUILLON_FORWARD(ControlCmd(e), false); }
bool inTOVAUIDelegateEH::KeyDown(IEvent* e) { QUILLON_FORWARD(KeyDown(e), false); }
bool inTOVAUIDelegateEH::KeyCmd(IEvent* e) { QUILLON_FORWARD(KeyCmd(e), false); }
bool inTOVAUIDelegateEH::KeyUp(IEvent* e) { QUILLON_FORWARD(KeyUp(e), false); }

// Written out because the macro returns a value and this method has none. Without a delegate the
// event is dropped.
void inTOVAUIDelegateEH::Suspend(IEvent* e)
{
    InterfacePtr<IEventHandler> delegate(this, kDelegateIID);
    if (delegate)
        delegate->Suspend(e);
}

void inTOVAUIDelegateEH::Resume(IEvent* e)
{
    InterfacePtr<IEventHandler> delegate(this, kDelegateIID);
    if (delegate)
        delegate->Resume(e);
}

// The fallback is true for these three, so a handler without a delegate does not hold up a change
// of key focus.
bool inTOVAUIDelegateEH::WillingToGiveUpKeyFocus() { QUILLON_FORWARD(WillingToGiveUpKeyFocus(), true); }
bool inTOVAUIDelegateEH::SuspendKeyFocus() { QUILLON_FORWARD(SuspendKeyFocus(), true); }
bool inTOVAUIDelegateEH::ResumeKeyFocus() { QUILLON_FORWARD(ResumeKeyFocus(), true); }
// Here the fallback is false: without a delegate the widget does not ask for the focus, by Tab or
// otherwise.
bool inTOVAUIDelegateEH::CanHaveKeyFocus() const { QUILLON_FORWARD(CanHaveKeyFocus(), false); }
bool inTOVAUIDelegateEH::WantsTabKeyFocus() const { QUILLON_FORWARD(WantsTabKeyFocus(), false); }

#undef QUILLON_FORWARD

/*
 * Finds a widget by its ID in a panel and keeps its view and data interface between activate and
 * deactivate. Attaching an observer activates first, and detaching ends by deactivating, so a
 * wrapper attached this way needs no separate calls for either. The view pointer is borrowed,
 * while the data interface is held with a reference. Visibility, enabling and frame calls go to
 * the view and do nothing, or answer false or 0, while there is none.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/Subject.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"

#include <cmath>

using namespace host;

// The invalid data ID makes activate stop once the view is found, so data() stays null for this
// kind.
inTOVAWidget::inTOVAWidget(WidgetID widgetID) : inTOVAWidget(widgetID, {PMIID(), nullptr, PMIID(0x101)}) {}

inTOVAWidget::inTOVAWidget(WidgetID widgetID, const Kind& kind) : fWidgetID(widgetID), fKind(kind) {}

inTOVAWidget::~inTOVAWidget()
{
    if (fData)
        fData->Release();
}

void inTOVAWidget::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    IPanelControlData* panel = adaptor.getPanelControlData();
    // Without a panel the view and data of an earlier activation are kept.
    if (!panel)
        return;
    fControlView = panel->FindWidget(fWidgetID, 9999);
    if (!fControlView)
        logSoftwareAssert(__FILE__, __LINE__, "activate", "fControlView");
    if (!fKind.dataIID.isValid())
        return;
    // The new reference is taken before the old one is released, so activating again on the same
    // widget can't drop its data's last reference in between.
    IPMUnknown* found = fControlView ? fControlView->QueryInterface(fKind.dataIID) : nullptr;
    if (fData)
        fData->Release();
    fData = found;
    if (fControlView && !found)
        logSoftwareAssert(__FILE__, __LINE__, "activate", fKind.missing);
}

void inTOVAWidget::deactivate()
{
    // Cleared without a Release, as no reference was taken on the view.
    fControlView = nullptr;
    if (fData)
        fData->Release();
    fData = nullptr;
}

void inTOVAWidget::attach(const ObserverIPanelControlDataAdaptor& adaptor) { attachObserver(adaptor, fKind.protocol); }

void inTOVAWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID protocol)
{
    // A virtual call, so a derived class that overrides activate has its version run on attaching
    // too.
    activate(adaptor);
    InterfacePtr<ISubject> subject(fControlView, ISubject::kDefaultIID);
    if (!subject || !adaptor.hasPanelControlData()) {
        logSoftwareAssert(__FILE__, __LINE__, "attachObserver", "subject");
        return;
    }
    subject->AttachObserver(adaptor.getObserver(), protocol);
    // Only the latest protocol is remembered, and detach undoes just that one.
    fObservedProtocol = protocol;
}

void inTOVAWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID protocol)
{
    if (adaptor.hasPanelControlData() && isActive()) {
        InterfacePtr<ISubject> subject(fControlView, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(__FILE__, __LINE__, "detachObserver", "subject");
            return;
        }
        // Must come before deactivate, which clears the view the subject is found through.
        subject->DetachObserver(adaptor.getObserver(), protocol);
    }
    deactivate();
    fObservedProtocol = PMIID();
}

void inTOVAWidget::detach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // The protocol is passed by value, so detachObserver can reset the field without changing its
    // own argument.
    detachObserver(adaptor, fObservedProtocol);
}

void inTOVAWidget::show()
{
    if (fControlView)
        fControlView->Show();
}

void inTOVAWidget::hide()
{
    if (fControlView)
        fControlView->Hide();
}

void inTOVAWidget::setVisible(bool visible) { visible ? show() : hide(); }

bool inTOVAWidget::isVisible() const { return fControlView && fControlView->IsVisible(); }

void inTOVAWidget::enable()
{
    if (fControlView)
        fControlView->Enable(true, true);
}

void inTOVAWidget::disable()
{
    if (fControlView)
        fControlView->Disable(true);
}

void inTOVAWidget::setEnabled(bool enabled) { enabled ? enable() : disable(); }

bool inTOVAWidget::isEnabled() const { return fControlView && fControlView->IsEnabled(); }

void inTOVAWidget::invalidate()
{
    if (fControlView)
        fControlView->Invalidate();
}

PMReal inTOVAWidget::getLeft() const { return fControlView ? fControlView->GetFrame().left : 0; }
PMReal inTOVAWidget::getTop() const { return fControlView ? fControlView->GetFrame().top : 0; }
PMReal inTOVAWidget::getRight() const { return fControlView ? fControlView->GetFrame().right : 0; }
PMReal inTOVAWidget::getBottom() const { return fControlView ? fControlView->GetFrame().bottom : 0; }
PMReal inTOVAWidget::getHeight() const { return getBottom() - getTop(); }

namespace {
// Sets one edge of the frame; the others stay.
void setEdge(IControlView* view, PMReal PMRect::*edge, PMReal value)
{
    // The opposite edge stays put, so the widget changes size: with left 10 and right 110,
    // setLeft(30) narrows it from 100 to 80.
    if (!view)
        return;
    PMRect frame = view->GetFrame();
    frame.*edge = value;
    view->SetFrame(frame, true);
}
}  // namespace

void inTOVAWidget::setLeft(PMReal left) { setEdge(fControlView, &PMRect::left, left); }
void inTOVAWidget::setRight(PMReal right) { setEdge(fControlView, &PMRect::right, right); }
void inTOVAWidget::setBottom(PMReal bottom) { setEdge(fControlView, &PMRect::bottom, bottom); }

// The other coordinate is read back from the frame, so only one direction changes.
void inTOVAWidget::moveToLeft(PMReal x) { moveTo(x, getTop()); }
void inTOVAWidget::moveToTop(PMReal y) { moveTo(getLeft(), y); }

void inTOVAWidget::moveTo(PMReal x, PMReal y)
{
    if (!fControlView)
        return;
    const PMRect frame = fControlView->GetFrame();
    // Coordinates are floating point, so a tiny difference counts as no move and spares the hide
    // and show.
    if (std::fabs(x - frame.left) < 1e-8 && std::fabs(y - frame.top) < 1e-8)
        return;
    // A visible widget is hidden while it moves, so it is not drawn twice.
    const bool visible = fControlView->IsVisible();
    if (visible)
        fControlView->Hide();
    fControlView->MoveTo({x, y}, true);
    // Only a widget that was visible is shown again; a hidden one moves and stays hidden.
    if (visible)
        fControlView->Show();
}

/*
 * Implements widgets as boss objects: view geometry, parent and child links, the values of the
 * kinds, and the tables that assemble these into widget classes. The parts of one widget find each
 * other by querying interfaces on themselves, so a number field works on its own text and a
 * drop-down list on its own entries. Setters that report a change store the new value first, then
 * redraw and notify, so observers read the new state. Panels hold references to their children,
 * which point back without one; the utilities climb those back pointers for window positions,
 * visibility and the top widget.
 */
#include "host/ui/Widgets.h"

#include "host/BossImpl.h"
#include "host/ImplIDs.h"
#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/LayoutModel.h"
#include "host/ui/Events.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace host {

using namespace uiimpl;

// ---- control view ----

void CControlView::SetFrame(const PMRect& frame, bool invalidate) {
    // The position is taken over at once but the old size is kept, so Resize still finds the
    // previous width and height in fFrame. Going from 0,0,100,20 to 10,10,210,30 first gives
    // 10,10,110,30, and Resize then widens it to 210. Resize gets the invalidate flag, so the
    // redraw is asked for in one place only.
    const PMReal width = fFrame.Width(), height = fFrame.Height();
    const bool resized = frame.Width() != width || frame.Height() != height;
    fFrame = {frame.left, frame.top, frame.left + width, frame.top + height};
    if (resized)
        Resize({frame.Width(), frame.Height()}, invalidate);
    else if (invalidate)
        Invalidate();
}

void CControlView::MoveTo(PMPoint topLeft, bool invalidate) {
    // Goes through SetFrame with the current width and height carried along, so moving and placing
    // share one path.
    SetFrame({topLeft.x, topLeft.y, topLeft.x + fFrame.Width(), topLeft.y + fFrame.Height()}, invalidate);
}

void CControlView::Resize(PMPoint dimensions, bool invalidate) {
    // Negative sizes become 0, so right and bottom never lie before left and top: a width of -5
    // leaves right equal to left. The top left corner stays where it is.
    fFrame.right = fFrame.left + std::max(0.0, dimensions.x);
    fFrame.bottom = fFrame.top + std::max(0.0, dimensions.y);
    if (invalidate) Invalidate();
}

void CControlView::Show(bool doShow) {
    // Asking for the present state costs no redraw. Only this widget's own flag changes; children
    // keep theirs, and IsShownOnScreen combines the flags of the whole chain.
    if (fVisible == doShow) return;
    fVisible = doShow;
    Invalidate();
}

void CControlView::Enable(bool enable, bool invalidate) {
    if (fEnabled == enable) return;
    fEnabled = enable;
    if (invalidate) Invalidate();
}

IControlView* CEventHandler::GetView() const {
    // A view set in fView wins over the control view found on the handler's own object.
    if (fView) return fView;
    InterfacePtr<IControlView> view(this, kControlViewIID);
    return view.get();  // the widget holds itself; no reference kept
}

namespace {

// ---- widget parent and panel control data ----

class WidgetParentImpl : public CPMUnknown<IWidgetParent> {
public:
    using CPMUnknown::CPMUnknown;
    IControlView* GetParent() const override { return fParent; }
    void SetParent(IControlView* parent) override { fParent = parent; }
    // The search starts at the parent, not at the widget itself, and climbs until some ancestor
    // has the interface. The pointer is handed on just as QueryInterface gave it, so a reference
    // taken there is the caller's to release. Null means that no ancestor has it.
    IPMUnknown* QueryParentFor(PMIID iid) const override {
        for (IControlView* p = fParent; p;) {
            if (IPMUnknown* found = p->QueryInterface(iid)) return found;
            InterfacePtr<IWidgetParent> up(p, kWidgetParentIID);
            p = up ? up->GetParent() : nullptr;
        }
        return nullptr;
    }

private:
    // Not counted: the panel already holds the child, and a counted pointer back would keep both
    // alive. The panel clears it when it lets the child go.
    IControlView* fParent = nullptr;
};

// Owns one reference to each child, in the order in which they are drawn and searched. A child's
// parent pointer is set when it enters the list and cleared when it leaves, so the two sides must
// be changed together, through these methods.
class PanelControlDataImpl : public CPMUnknown<IPanelControlData> {
public:
    using CPMUnknown::CPMUnknown;
    ~PanelControlDataImpl() override { ReleaseAll(); }
    int Length() const override { return static_cast<int>(fChildren.size()); }
    IControlView* GetWidget(int index) const override {
        return index >= 0 && index < Length() ? fChildren[static_cast<std::size_t>(index)] : nullptr;
    }
    int GetIndex(const IControlView* widget) const override {
        auto it = std::find(fChildren.begin(), fChildren.end(), widget);
        return it == fChildren.end() ? -1 : static_cast<int>(it - fChildren.begin());
    }
    void AddWidget(IControlView* widget, int at) override {
        // Null and a widget already in this panel are ignored, so a child is never listed or
        // counted twice.
        if (!widget || GetIndex(widget) >= 0) return;
        widget->AddRef();
        // A position outside the list, such as the -1 of a plain append, means the end. With three
        // children, 3 is still valid and also appends.
        if (at < 0 || at > Length()) at = Length();
        fChildren.insert(fChildren.begin() + at, widget);
        InterfacePtr<IWidgetParent> parent(widget, kWidgetParentIID);
        // The parent recorded is this panel's control view, since the back pointer is a view and
        // not this data interface.
        InterfacePtr<IControlView> self(this, kControlViewIID);
        if (parent) parent->SetParent(self.get());
    }
    void RemoveWidget(const IControlView* widget) override {
        const int i = GetIndex(widget);
        if (i < 0) return;
        IControlView* child = fChildren[static_cast<std::size_t>(i)];
        // The entry goes before the reference is dropped, so the list never names a widget that
        // Release may have destroyed.
        fChildren.erase(fChildren.begin() + i);
        forget(child);
    }
    void ReleaseAll() override {
        std::vector<IControlView*> children;
        // The list is emptied before the first child is let go, so code that runs during a release
        // and asks this panel sees no children instead of half-released ones.
        children.swap(fChildren);
        for (IControlView* c : children) forget(c);
    }
    // Searches depth first: a child is tested, then all below it, then its next sibling, and the
    // first match wins. Depth counts levels, so 1 looks at direct children only and 0 finds
    // nothing. The result carries no added reference.
    IControlView* FindWidget(WidgetID id, int depth) const override {
        if (depth <= 0) return nullptr;
        for (IControlView* c : fChildren) {
            if (c->GetWidgetID() == id) return c;
            InterfacePtr<IPanelControlData> inner(c, kPanelControlDataIID);
            if (inner)
                if (IControlView* found = inner->FindWidget(id, depth - 1)) return found;
        }
        return nullptr;
    }

private:
    static void forget(IControlView* child) {
        {
            // The inner block ends the use of the parent interface before Release below, which may
            // drop the last reference and destroy the widget. Clearing the pointer matters when
            // somebody else still holds the child, as it would otherwise point to a panel it has
            // left.
            InterfacePtr<IWidgetParent> parent(child, kWidgetParentIID);
            if (parent) parent->SetParent(nullptr);
        }
        child->Release();
    }
    std::vector<IControlView*> fChildren;
};

// ---- data of the kinds ----

void changed(const IPMUnknown* self, bool invalidate, bool notify, ClassID message, PMIID protocol) {
    if (invalidate) WidgetUtils::InvalidateWidget(self);
    if (notify) WidgetUtils::Notify(self, message, protocol);
}

class BooleanControlDataImpl : public CPMUnknown<IBooleanControlData> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsSelected() const override { return fSelected; }
    void Select(bool invalidate, bool notify) override { set(true, invalidate, notify); }
    void Deselect(bool invalidate, bool notify) override { set(false, invalidate, notify); }
    // Leaves fSelected alone and skips the comparison in set(), so pressing twice tells the
    // observers twice.
    void Press() override { changed(this, true, true, kTrueStateMessage, kDefaultIID); }

private:
    void set(bool on, bool invalidate, bool notify) {
        if (fSelected == on) return;
        fSelected = on;
        changed(this, invalidate, notify, on ? kTrueStateMessage : kFalseStateMessage, kDefaultIID);
    }
    bool fSelected = false;
};

class TriStateControlDataImpl : public CPMUnknown<ITriStateControlData> {
public:
    using CPMUnknown::CPMUnknown;
    TriState GetState() const override { return fState; }
    void SetState(TriState state, bool invalidate, bool notify) override {
        // Besides an unchanged state this refuses values outside the enum, which would index past
        // the message table below.
        if (state == fState || state < kUnselected || state > kSelected) return;
        fState = state;
        // Indexed by the state, so the order must follow the enum: 0 cleared, 1 mixed, 2 selected.
        static constexpr ClassID kMessages[] = {kFalseStateMessage, kMixedStateMessage, kTrueStateMessage};
        changed(this, invalidate, notify, kMessages[state], kDefaultIID);
    }

private:
    TriState fState = kUnselected;
};

class TextControlDataImpl : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetString() const override { return fText; }
    void SetString(const PMString& text, bool invalidate, bool notify) override {
        PMString shown = text;
        // Translating before comparing makes the test work on what is shown: setting the same key
        // again gives the same translated text and tells nobody.
        shown.Translate();
        if (shown == fText) return;
        fText = shown;
        changed(this, invalidate, notify, kTextChangeStateMessage, kDefaultIID);
    }

private:
    PMString fText;
};

// The number is the text of the same widget, so both stay one value.
class TextValueImpl : public CPMUnknown<ITextValue> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetTextAsValue(bool* ok) const override {
        InterfacePtr<ITextControlData> text(this, kTextControlDataIID);
        const std::string s = text ? text->GetString().GetUTF8String() : std::string();
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // The whole text must be a number: "12.5" gives 12.5, while "12pt" stops strtod at the p
        // and counts as no number. Such texts and an empty field return 0, so a caller that must
        // tell them from a real 0 has to pass `ok`.
        const bool good = !s.empty() && end && *end == '\0';
        if (ok) *ok = good;
        return good ? v : 0;
    }
    void SetTextFromValue(PMReal value, bool invalidate, bool notify) override {
        const PMReal now = GetTextAsValue(nullptr);
        // A field that already reads as this value keeps its text as typed, so "12.50" stays when
        // 12.5 is set. In state 1 the test is skipped: the empty field reads as 0, and setting 0
        // must still write "0".
        if (fState == 0 && !std::isnan(value) && value == now) return;
        fState = 0;
        char buf[64];
        // Up to ten significant digits without trailing zeros: 12.50 becomes "12.5", and 0.1 + 0.2
        // becomes "0.3". The text set is then the only place where the value is kept.
        std::snprintf(buf, sizeof buf, "%.10g", value);
        InterfacePtr<ITextControlData> text(this, kTextControlDataIID);
        if (text) text->SetString(PMString(buf, PMString::kDontTranslateDuringCall), invalidate, notify);
    }
    int GetTextControlState() const override { return fState; }
    void SetTextControlState(int state, bool invalidate) override {
        if (state == fState) return;
        fState = state;
        // Entering state 1 empties the text without a change message. Going back to 0 writes no
        // number; SetTextFromValue does that and resets the state itself.
        if (state == 1) {
            InterfacePtr<ITextControlData> text(this, kTextControlDataIID);
            if (text) text->SetString(PMString("", PMString::kDontTranslateDuringCall), invalidate, false);
        }
        if (invalidate) WidgetUtils::InvalidateWidget(this);
    }

private:
    int fState = 0;
};

class CounterControlDataImpl : public CPMUnknown<ICounterControlData> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetValue() const override { return fValue; }
    void SetValue(std::int32_t value, bool invalidate, bool notify) override {
        // std::clamp needs its lower bound not above its upper one. While the limits are being
        // changed the maximum may lie below the minimum; the value then sits at the minimum.
        value = std::clamp(value, fMin, std::max(fMin, fMax));
        if (value == fValue) return;
        fValue = value;
        changed(this, invalidate, notify, kCounterChangedMessage, kDefaultIID);
    }
    std::int32_t GetMinimum() const override { return fMin; }
    std::int32_t GetMaximum() const override { return fMax; }
    void SetMinimum(std::int32_t v) override {
        fMin = v;
        // Setting the same value again pulls it into the new range. With 80 in 0 to 100,
        // SetMaximum(50) leaves 50, redrawn but without a message to observers.
        SetValue(fValue, true, false);
    }
    void SetMaximum(std::int32_t v) override {
        fMax = v;
        SetValue(fValue, true, false);
    }

private:
    std::int32_t fValue = 0, fMin = 0, fMax = 100;
};

// Entries are stored translated, so GetIndex compares with the shown texts and answers the first
// of several equal ones. Duplicates are allowed.
class StringListControlDataImpl : public CPMUnknown<IStringListControlData> {
public:
    using CPMUnknown::CPMUnknown;
    int Length() const override { return static_cast<int>(fItems.size()); }
    PMString GetString(int i) const override { return i >= 0 && i < Length() ? fItems[std::size_t(i)] : PMString(); }
    int GetIndex(const PMString& text) const override {
        auto it = std::find(fItems.begin(), fItems.end(), text);
        return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
    }
    void AddString(const PMString& text, int at, bool invalidate, bool notify) override {
        PMString shown = text;
        shown.Translate();
        // An out-of-range position appends, as with the children of a panel.
        if (at < 0 || at > Length()) at = Length();
        fItems.insert(fItems.begin() + at, shown);
        changed(this, invalidate, notify, kStringListChangedMessage, kDefaultIID);
    }
    void RemoveString(int i, bool invalidate, bool notify) override {
        if (i < 0 || i >= Length()) return;
        fItems.erase(fItems.begin() + i);
        changed(this, invalidate, notify, kStringListChangedMessage, kDefaultIID);
    }
    void Clear(bool invalidate, bool notify) override {
        if (fItems.empty()) return;
        // An emptied list has nothing selected; entries added later must
        // not inherit the old selection's index.
        InterfacePtr<IDropDownListController> selection(this, kDropDownListControllerIID);
        // Must run while the entries are still there. Once the list is empty GetSelected answers
        // -1, Select(-1) would see no change and return, and the old index would stay in
        // fSelected. It is quiet because the list change below is what observers are told.
        if (selection) selection->Deselect(false, false);
        fItems.clear();
        changed(this, invalidate, notify, kStringListChangedMessage, kDefaultIID);
    }

private:
    std::vector<PMString> fItems;
};

// Keeps the selection as an index into the string list of the same widget and copies the chosen
// entry into the widget's text, which is what gets drawn.
class DropDownListControllerImpl : public CPMUnknown<IDropDownListController> {
public:
    using CPMUnknown::CPMUnknown;
    int GetSelected() const override {
        // Entries removed under the selection leave nothing selected.
        InterfacePtr<IStringListControlData> list(this, kStringListControlDataIID);
        // The stored index is checked on every read instead of when entries go: with 4 selected
        // and the list cut to three entries the answer is -1.
        return list && fSelected < list->Length() ? fSelected : -1;
    }
    void Select(int index, bool invalidate, bool notify) override {
        InterfacePtr<IStringListControlData> list(this, kStringListControlDataIID);
        const int length = list ? list->Length() : 0;
        // -1 passes the range test and deselects; it skips the enabled test, as no entry is
        // involved. An index of 0 or more gets past this line only if the list exists, so the use
        // of `list` below needs no further check.
        if (index < -1 || index >= length || index == GetSelected() || (index >= 0 && !IsItemEnabled(index))) return;
        fSelected = index;
        InterfacePtr<ITextControlData> text(this, kTextControlDataIID);
        // The text changes quietly, so that observers get the one selection message and the redraw
        // is asked for once, below.
        if (text) text->SetString(index >= 0 ? list->GetString(index) : PMString(), false, false);
        changed(this, invalidate, notify, kPopupChangeStateMessage, kStringListControlDataIID);
    }
    // An entry is enabled unless its index is in the set, so new lists need no setup and an index
    // can be disabled before its entry is added.
    bool IsItemEnabled(int index) const override { return !fDisabled.count(index); }
    void EnableItem(int index, bool enable) override {
        if (enable)
            fDisabled.erase(index);
        else
            fDisabled.insert(index);
    }

private:
    int fSelected = -1;
    std::set<int> fDisabled;
};

class ColorSpecImpl : public CPMUnknown<IUIColorSpec> {
public:
    using CPMUnknown::CPMUnknown;
    // Any state other than 0 reads and writes the highlighted slot, so the index stays within the
    // two elements.
    std::int32_t GetColor(int state) const override { return fColor[state ? 1 : 0]; }
    void SetColor(std::int32_t c, int state) override { fColor[state ? 1 : 0] = c; }

private:
    std::int32_t fColor[2] = {55, 17};  // normal and selected text
};

class FontSpecImpl : public CPMUnknown<IUIFontSpec> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetFont(int state) const override { return fFont[state ? 1 : 0]; }
    void SetFont(std::int32_t f, int state) override { fFont[state ? 1 : 0] = f; }

private:
    std::int32_t fFont[2] = {0x107, 0x107};
};

class SplitterControlDataImpl : public CPMUnknown<ISplitterControlData> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetValue() const override { return fValue; }
    // Stores the number only. Moving the panes and telling observers is the work of the
    // controller's SetSplitterPosition.
    void SetValue(PMReal v) override { fValue = v; }

private:
    PMReal fValue = 0;
};

// Two panes stacked: the first ends at the position, the second starts a
// splitter's width below it.
class SplitterControllerImpl : public CPMUnknown<ISplitterController> {
public:
    using CPMUnknown::CPMUnknown;
    void SetSplitterPosition(PMReal value, bool invalidate, bool notify) override {
        InterfacePtr<ISplitterControlData> data(this, kSplitterControlDataIID);
        InterfacePtr<IPanelControlData> panes(this, kPanelControlDataIID);
        InterfacePtr<IControlView> self(this, kControlViewIID);
        if (!data || !panes || !self) return;
        const PMReal height = self->GetFrame().Height(), width = self->GetFrame().Width();
        // The position stays within the splitter's own height, so neither pane gets a negative
        // extent.
        value = std::clamp(value, 0.0, height);
        // Compared before the store, as it decides about the message. The panes are placed even
        // when the position is unchanged, so setting the same value again fits them to a splitter
        // that was resized.
        const bool moved = value != data->GetValue();
        data->SetValue(value);
        // Pane frames are relative to the splitter. In a height of 200, position 150 gives 0 to
        // 150 and 155 to 200; at 198 the second pane starts at 200 and has no height. A missing
        // pane is skipped.
        if (IControlView* first = panes->GetWidget(0)) first->SetFrame({0, 0, width, value}, invalidate);
        if (IControlView* second = panes->GetWidget(1))
            second->SetFrame({0, std::min(height, value + kGap), width, height}, invalidate);
        if (moved && notify) WidgetUtils::Notify(this, kCounterChangedMessage, kSplitterControlDataIID);
    }

private:
    static constexpr PMReal kGap = 5;
};

class WindowImpl : public CPMUnknown<IWindow> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTitle() const override { return fTitle; }
    // The title is translated when set, so GetTitle returns the translated text and not the key
    // passed in.
    void SetTitle(const PMString& title) override {
        fTitle = title;
        fTitle.Translate();
    }

private:
    PMString fTitle;
};

using StringListData = model::ValueData<std::vector<PMString>, 0x102B>;
using WidgetStringData = model::ValueData<PMString, 4103>;
using DialogBoolData = model::ValueData<bool, 4099>;

// kControlViewImpl is a typed ImplementationID, so its raw value is passed; the numbers after it
// come from a plain enum.
CREATE_PMINTERFACE(CControlView, kControlViewImpl.value);
CREATE_PMINTERFACE(WidgetParentImpl, kWidgetParentImpl);
CREATE_PMINTERFACE(PanelControlDataImpl, kPanelControlDataImpl);
CREATE_PMINTERFACE(BooleanControlDataImpl, kBooleanControlDataImpl);
CREATE_PMINTERFACE(TriStateControlDataImpl, kTriStateControlDataImpl);
CREATE_PMINTERFACE(TextControlDataImpl, kTextControlDataImpl);
CREATE_PMINTERFACE(TextValueImpl, kTextValueImpl);
CREATE_PMINTERFACE(CounterControlDataImpl, kCounterControlDataImpl);
CREATE_PMINTERFACE(StringListControlDataImpl, kStringListControlDataImpl);
CREATE_PMINTERFACE(DropDownListControllerImpl, kDropDownListControllerImpl);
CREATE_PMINTERFACE(ColorSpecImpl, kColorSpecImpl);
CREATE_PMINTERFACE(FontSpecImpl, kFontSpecImpl);
CREATE_PMINTERFACE(SplitterControlDataImpl, kSplitterControlDataImpl);
CREATE_PMINTERFACE(SplitterControllerImpl, kSplitterControllerImpl);
CREATE_PMINTERFACE(WindowImpl, kWindowImpl);
// This and the next two use value templates whose number must equal the interface ID they are
// entered under: 4103 is 0x1007, kWidgetStringDataIID, and 4099 is 0x1003, kDialogBoolDataIID.
CREATE_PMINTERFACE(StringListData, kStringListDataImpl);
CREATE_PMINTERFACE(WidgetStringData, kStringDataImpl);
CREATE_PMINTERFACE(DialogBoolData, kDialogBoolDataImpl);

// ---- the widget classes ----

constexpr InterfaceEntry widgetEntry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
// Takes the typed IDs of UIIDs.h, while the overload above takes the enum numbers of UIImpl.h, so
// the table can mix both.
constexpr InterfaceEntry widgetEntry(PMIID iid, ImplementationID impl) { return {iid, impl}; }

const InterfaceEntry kTextEntry = widgetEntry(kTextControlDataIID, kTextControlDataImpl);
const InterfaceEntry kPanelEntry = widgetEntry(kPanelControlDataIID, kPanelControlDataImpl);
const InterfaceEntry kColorEntry = widgetEntry(kUIColorSpecIID, kColorSpecImpl);
const InterfaceEntry kFontEntry = widgetEntry(kUIFontSpecIID, kFontSpecImpl);
InterfaceEntry handlerEntry(ImplementationID impl) { return widgetEntry(kEventHandlerIID, impl); }

// Each row gives a class, its name, its parent class and the interfaces it adds; ClassID() marks
// the root without a parent. Kinds that react to events name kEventHandlerIID again with their own
// handler in place of the root's default. The password box adds nothing and differs from an edit
// box by its class alone, which the drawing tests. Interfaces queried by an implementation, such
// as the text of a drop-down list, must be in its row or a parent's.
const BossRegistration sWidgetClasses[] = {
    {kWidgetBoss, "kWidgetBoss", ClassID(),
     {widgetEntry(kControlViewIID, kControlViewImpl), widgetEntry(kWidgetParentIID, kWidgetParentImpl),
      widgetEntry(ISubject::kDefaultIID, kHostSubjectImpl), handlerEntry(kDefaultEventHandlerImpl)}},
    {kGenericPanelWidgetBoss, "kGenericPanelWidgetBoss", kWidgetBoss, {kPanelEntry}},
    {kStaticTextWidgetBoss, "kStaticTextWidgetBoss", kWidgetBoss, {kTextEntry, kColorEntry, kFontEntry}},
    {kEditBoxWidgetBoss, "kEditBoxWidgetBoss", kWidgetBoss, {kTextEntry, kColorEntry, kFontEntry, handlerEntry(kEditBoxEventHandlerImpl)}},
    {kPasswordEditBoxWidgetBoss, "kPasswordEditBoxWidgetBoss", kEditBoxWidgetBoss, {}},
    {kButtonWidgetBoss, "kButtonWidgetBoss", kWidgetBoss,
     {widgetEntry(kBooleanControlDataIID, kBooleanControlDataImpl), kTextEntry, handlerEntry(kButtonEventHandlerImpl)}},
    {kCheckBoxWidgetBoss, "kCheckBoxWidgetBoss", kWidgetBoss,
     {widgetEntry(kTriStateControlDataIID, kTriStateControlDataImpl), kTextEntry, handlerEntry(kCheckBoxEventHandlerImpl)}},
    {kDropDownListWidgetBoss, "kDropDownListWidgetBoss", kWidgetBoss,
     {widgetEntry(kStringListControlDataIID, kStringListControlDataImpl),
      widgetEntry(kDropDownListControllerIID, kDropDownListControllerImpl), kTextEntry, handlerEntry(kDropDownEventHandlerImpl)}},
    {kNumberEditBoxWidgetBoss, "kNumberEditBoxWidgetBoss", kEditBoxWidgetBoss, {widgetEntry(kTextValueIID, kTextValueImpl)}},
    {kScrollBarWidgetBoss, "kScrollBarWidgetBoss", kWidgetBoss,
     {widgetEntry(kCounterControlDataIID, kCounterControlDataImpl), handlerEntry(kScrollBarEventHandlerImpl)}},
    {kSplitterWidgetBoss, "kSplitterWidgetBoss", kWidgetBoss,
     {kPanelEntry, widgetEntry(kSplitterControlDataIID, kSplitterControlDataImpl),
      widgetEntry(kSplitterControllerIID, kSplitterControllerImpl)}},
    {kTreeViewWidgetBoss, "kTreeViewWidgetBoss", kWidgetBoss,
     {kPanelEntry, widgetEntry(kTreeViewMgrIID, kTreeViewMgrImpl), widgetEntry(kTreeViewControllerIID, kTreeViewControllerImpl),
      widgetEntry(kStringListDataIID, kStringListDataImpl), handlerEntry(kTreeViewEventHandlerImpl)}},
    {kTreeNodeWidgetBoss, "kTreeNodeWidgetBoss", kWidgetBoss,
     {kPanelEntry, widgetEntry(kTreeNodeDataIID, kTreeNodeDataImpl), handlerEntry(kTreeNodeEventHandlerImpl)}},
    {kTreeExpanderWidgetBoss, "kTreeExpanderWidgetBoss", kWidgetBoss,
     {widgetEntry(kTriStateControlDataIID, kTriStateControlDataImpl), handlerEntry(kExpanderEventHandlerImpl)}},
    {kCustomViewWidgetBoss, "kCustomViewWidgetBoss", kWidgetBoss,
     {widgetEntry(kWidgetStringDataIID, kStringDataImpl), widgetEntry(kSysFileDataIID, ImplementationID(host::impl::kSysFileDataImpl)),
      widgetEntry(kStringListDataIID, kStringListDataImpl)}},
    {kDialogBoss, "kDialogBoss", kGenericPanelWidgetBoss,
     {widgetEntry(kDialogIID, kDialogImpl), widgetEntry(kWindowIID, kWindowImpl), widgetEntry(kDialogBoolDataIID, kDialogBoolDataImpl)}},
    {kPanelBoss, "kPanelBoss", kGenericPanelWidgetBoss,
     {widgetEntry(kPanelMenuDataIID, kPanelMenuDataImpl), widgetEntry(kWindowIID, kWindowImpl)}},
};

// Pairs a host class with the short name that Kind returns for it and for classes derived from it.
struct Kind {
    ClassID cls;
    const char* name;
};
// Most derived first, so a class finds its nearest host kind.
constexpr Kind kKinds[] = {
    {kDialogBoss, "dialog"},          {kPanelBoss, "panel"},
    {kPasswordEditBoxWidgetBoss, "password"}, {kNumberEditBoxWidgetBoss, "number"},
    {kEditBoxWidgetBoss, "edit"},     {kStaticTextWidgetBoss, "text"},
    {kButtonWidgetBoss, "button"},    {kCheckBoxWidgetBoss, "checkbox"},
    {kDropDownListWidgetBoss, "dropdown"}, {kScrollBarWidgetBoss, "scrollbar"},
    {kSplitterWidgetBoss, "splitter"}, {kTreeViewWidgetBoss, "treeview"},
    {kTreeNodeWidgetBoss, "row"},     {kTreeExpanderWidgetBoss, "expander"},
    {kCustomViewWidgetBoss, "custom"}, {kGenericPanelWidgetBoss, "group"},
};

// Registers readable interface names with the boss table. The work sits in a constructor so that
// defining the one static object below runs it during static initialisation, without a call from
// elsewhere.
struct WidgetNames {
    WidgetNames() {
        auto& t = BossTable::instance();
        const std::pair<PMIID, const char*> names[] = {
            {kControlViewIID, "IControlView"}, {kWidgetParentIID, "IWidgetParent"},
            {kPanelControlDataIID, "IPanelControlData"}, {kBooleanControlDataIID, "IBooleanControlData"},
            {kTriStateControlDataIID, "ITriStateControlData"}, {kTextControlDataIID, "ITextControlData"},
            {kTextValueIID, "ITextValue"}, {kCounterControlDataIID, "ICounterControlData"},
            {kStringListControlDataIID, "IStringListControlData"},
            {kDropDownListControllerIID, "IDropDownListController"}, {kUIColorSpecIID, "IUIColorSpec"},
            {kUIFontSpecIID, "IUIFontSpec"}, {kSysFileDataIID, "ISysFileData"},
            {kSplitterControlDataIID, "ISplitterControlData"}, {kSplitterControllerIID, "ISplitterController"},
            {kWindowIID, "IWindow"}, {kStringListDataIID, "IStringListData"},
            {kEventHandlerIID, "IEventHandler"}, {kTreeViewMgrIID, "ITreeViewMgr"},
            {kTreeViewControllerIID, "ITreeViewController"}, {kTreeNodeDataIID, "ITreeNodeData"},
            {kTreeViewHierarchyAdapterIID, "ITreeViewHierarchyAdapter"},
            {kTreeViewWidgetMgrIID, "ITreeViewWidgetMgr"}, {kDialogIID, "IDialog"},
            {kDialogControllerIID, "IDialogController"}, {kDialogMgrIID, "IDialogMgr"},
            {kPanelMgrIID, "IPanelMgr"}, {kPanelUtilsIID, "IPanelUtils"}, {kPanelMenuDataIID, "IPanelMenuData"},
            {kTipIID, "ITip"},
        };
        for (const auto& [iid, name] : names) t.nameInterface(iid, name);
    }
} sWidgetNames;

}  // namespace

// ---- utilities ----

namespace WidgetUtils {

// The first matching entry wins: a password box is also an edit box but gets "password", and a
// dialog is also a panel of widgets but gets "dialog". A class that matches none, such as the
// plain widget class, is called "widget".
const char* Kind(const IPMUnknown* widget) {
    const ClassID cls = GetClass(widget);
    for (const auto& k : kKinds)
        if (BossTable::instance().isA(cls, k.cls)) return k.name;
    return "widget";
}

// True for the class itself and for classes derived from it, so plug-in widgets count as their
// host kind. A null widget is of no kind.
bool IsKind(const IPMUnknown* widget, ClassID hostClass) {
    return widget && BossTable::instance().isA(GetClass(widget), hostClass);
}

namespace {
// Null both for a top widget and for one without a parent interface, which ends the loops below.
IControlView* parentOf(const IControlView* view) {
    InterfacePtr<IWidgetParent> parent(view, kWidgetParentIID);
    return parent ? parent->GetParent() : nullptr;
}
}  // namespace

// Gives a widget's rectangle in window coordinates. For a button at 5,5,65,25 in a group at 10,20
// in a dialog at 100,100 the group's offset is added and the dialog's is not, giving 15,25,75,45.
PMRect WindowFrame(const IControlView* view) {
    PMRect r = view->GetFrame();
    // The top widget's own frame places the window; coordinates start inside it.
    r = {0, 0, r.Width(), r.Height()};
    if (!parentOf(view)) return r;
    r = view->GetFrame();
    // Stops before the top widget by asking whether p itself has a parent; adding the top frame
    // too would give screen positions instead.
    for (IControlView* p = parentOf(view); p && parentOf(p); p = parentOf(p)) {
        const PMRect f = p->GetFrame();
        r.left += f.left;
        r.right += f.left;
        r.top += f.top;
        r.bottom += f.top;
    }
    return r;
}

// A widget counts as shown only if it and every ancestor are visible, so one hidden panel hides
// all it holds.
bool IsShownOnScreen(const IControlView* view) {
    for (const IControlView* v = view; v; v = parentOf(v))
        if (!v->IsVisible()) return false;
    return true;
}

IControlView* TopWidget(const IControlView* view) {
    // Constness is dropped because a widget without a parent is its own top and is returned as a
    // changeable view. No reference is added for the caller.
    IControlView* top = const_cast<IControlView*>(view);
    while (IControlView* p = parentOf(top)) top = p;
    return top;
}

// Passes the change to the widget's own subject. Observers attach by protocol, so it must be the
// interface ID they used; a drop-down list, for example, reports its selection under the string
// list's ID. An object without a subject tells nobody.
void Notify(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy) {
    InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID);
    if (subject) subject->Change(change, protocol, changedBy);
}

// Accepts any interface of a widget, so data implementations can pass themselves and have the view
// on the same object redrawn.
void InvalidateWidget(const IPMUnknown* widget) {
    InterfacePtr<IControlView> view(widget, kControlViewIID);
    if (view) view->Invalidate();
}

}  // namespace WidgetUtils

}  // namespace host

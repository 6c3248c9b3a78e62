// The data interfaces of the widget kinds. Each setter changes the value
// only when it differs; `invalidate` asks for a redraw and `notify` tells the
// widget's observers of the kind's protocol (the interface ID) with the
// kind's change message, both only for a real change.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Strings.h"
#include "host/SysFileData.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <vector>

namespace host {

template <class T, std::uint32_t N>
class IValueData;
// The rows of a list kept on a widget (a tree view's strings).
using IStringListData = IValueData<std::vector<PMString>, 0x102B>;

// Buttons: a press tells kTrueStateMessage.
class IBooleanControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBooleanControlDataIID;
    virtual bool IsSelected() const = 0;
    virtual void Select(bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
    // A button press: always tells kTrueStateMessage.
    virtual void Press() = 0;
};

// Check boxes: kTrueStateMessage when selected, kFalseStateMessage when
// cleared, kMixedStateMessage when mixed.
class ITriStateControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTriStateControlDataIID;
    enum TriState { kUnselected = 0, kUnknown = 1, kSelected = 2 };
    virtual TriState GetState() const = 0;
    virtual void SetState(TriState state, bool invalidate = true, bool notify = true) = 0;
    bool IsSelected() const { return GetState() == kSelected; }
    bool IsUnknown() const { return GetState() == kUnknown; }
    void Select(bool invalidate = true, bool notify = true) { SetState(kSelected, invalidate, notify); }
    void Deselect(bool invalidate = true, bool notify = true) { SetState(kUnselected, invalidate, notify); }
};

// Texts: kTextChangeStateMessage.
class ITextControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextControlDataIID;
    virtual PMString GetString() const = 0;
    virtual void SetString(const PMString& text, bool invalidate = true, bool notify = true) = 0;
};

// Number fields: the value of their text (the same object's text data).
class ITextValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextValueIID;
    virtual PMReal GetTextAsValue(bool* ok = nullptr) const = 0;
    virtual void SetTextFromValue(PMReal value, bool invalidate = true, bool notify = true) = 0;
    // 0 a number, 1 no determined value (the field is empty).
    virtual int GetTextControlState() const = 0;
    virtual void SetTextControlState(int state, bool invalidate = true) = 0;
};

// Scroll bars: kCounterChangedMessage.
class ICounterControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kCounterControlDataIID;
    virtual std::int32_t GetValue() const = 0;
    // Kept within minimum and maximum.
    virtual void SetValue(std::int32_t value, bool invalidate = true, bool notify = true) = 0;
    virtual std::int32_t GetMinimum() const = 0;
    virtual std::int32_t GetMaximum() const = 0;
    virtual void SetMinimum(std::int32_t value) = 0;
    virtual void SetMaximum(std::int32_t value) = 0;
};

// The entries of a drop-down list: kStringListChangedMessage.
class IStringListControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStringListControlDataIID;
    virtual int Length() const = 0;
    virtual PMString GetString(int index) const = 0;
    virtual int GetIndex(const PMString& text) const = 0;  // -1 when absent
    virtual void AddString(const PMString& text, int at = -1, bool invalidate = true, bool notify = true) = 0;
    virtual void RemoveString(int index, bool invalidate = true, bool notify = true) = 0;
    virtual void Clear(bool invalidate = true, bool notify = true) = 0;
};

// The selection of a drop-down list: kPopupChangeStateMessage, told on the
// string list's protocol, which is what drop-down observers attach with.
class IDropDownListController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDropDownListControllerIID;
    virtual int GetSelected() const = 0;  // -1 when none
    // An index outside the entries or of a disabled entry changes nothing;
    // -1 deselects.
    virtual void Select(int index, bool invalidate = true, bool notify = true) = 0;
    void Deselect(bool invalidate = true, bool notify = true) { Select(-1, invalidate, notify); }
    virtual bool IsItemEnabled(int index) const = 0;
    virtual void EnableItem(int index, bool enable = true) = 0;
};

// Colour and font of a text widget, by interface colour and font number;
// state 0 normal, 1 highlighted.
class IUIColorSpec : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUIColorSpecIID;
    virtual std::int32_t GetColor(int state = 0) const = 0;
    virtual void SetColor(std::int32_t colorNumber, int state = 0) = 0;
};
class IUIFontSpec : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUIFontSpecIID;
    virtual std::int32_t GetFont(int state = 0) const = 0;
    virtual void SetFont(std::int32_t fontNumber, int state = 0) = 0;
};

// A splitter: its position (the first pane's extent) and a controller that
// lays the two panes out at a position.
class ISplitterControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSplitterControlDataIID;
    virtual PMReal GetValue() const = 0;
    virtual void SetValue(PMReal value) = 0;
};
class ISplitterController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSplitterControllerIID;
    // Places the splitter at `value`: the first child pane ends there and the
    // second starts after it.
    virtual void SetSplitterPosition(PMReal value, bool invalidate = true, bool notify = true) = 0;
};

// The title of a dialog or panel window.
class IWindow : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kWindowIID;
    virtual PMString GetTitle() const = 0;
    virtual void SetTitle(const PMString& title) = 0;
};

}  // namespace host

// Widget wrappers: one value object per widget ID that finds its widget in
// a panel when activated, keeps the data interface of its kind and attaches
// observers with the kind's protocol. Every setter compares first, so an
// unchanged value neither redraws nor notifies. An inactive wrapper answers
// false, 0 or empty.
#pragma once

#include "host/Types.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {
class IControlView;
class IPMUnknown;
class NodeID;
class PMString;
}  // namespace host
class dtpIntPath;
class inTOVAPanelControlDataAdaptor;
class ObserverIPanelControlDataAdaptor;

class inTOVAWidget {
public:
    explicit inTOVAWidget(host::WidgetID widgetID);
    virtual ~inTOVAWidget();
    inTOVAWidget(const inTOVAWidget&) = delete;
    inTOVAWidget& operator=(const inTOVAWidget&) = delete;

    virtual void activate(const inTOVAPanelControlDataAdaptor& adaptor);
    virtual void deactivate();
    // attachObserver with the kind's protocol.
    virtual void attach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::PMIID protocol);
    virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::PMIID protocol);
    // detachObserver with the protocol attach used.
    virtual void detach(const ObserverIPanelControlDataAdaptor& adaptor);

    host::WidgetID getWidgetID() const { return fWidgetID; }
    bool isActive() const { return fControlView != nullptr; }
    host::IControlView* getControlView() const { return fControlView; }
    host::PMIID getObservedProtocol() const { return fObservedProtocol; }

    void show();
    void hide();
    void setVisible(bool visible);
    bool isVisible() const;
    void enable();
    void disable();
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void invalidate();
    host::PMReal getLeft() const;
    host::PMReal getTop() const;
    host::PMReal getRight() const;
    host::PMReal getBottom() const;
    host::PMReal getHeight() const;
    void setLeft(host::PMReal left);
    void setRight(host::PMReal right);
    void setBottom(host::PMReal bottom);
    void moveToLeft(host::PMReal x);
    void moveToTop(host::PMReal y);

protected:
    // What distinguishes the kinds: the data interface held while active
    // (none: the invalid ID), the text logged when it is missing, and the
    // protocol of attach.
    struct Kind {
        host::PMIID dataIID;
        const char* missing;
        host::PMIID protocol;
    };
    inTOVAWidget(host::WidgetID widgetID, const Kind& kind);
    // The held data interface, no reference taken.
    host::IPMUnknown* data() const { return fData; }

private:
    void moveTo(host::PMReal x, host::PMReal y);

    host::WidgetID fWidgetID;
    host::IControlView* fControlView = nullptr;
    host::PMIID fObservedProtocol;
    host::IPMUnknown* fData = nullptr;
    Kind fKind;
};

class inTOVAButtonWidget : public inTOVAWidget {
public:
    explicit inTOVAButtonWidget(host::WidgetID widgetID);
};

// Tri-state values: 0 unselected, 1 mixed, 2 selected.
class inTOVACheckBoxWidget : public inTOVAWidget {
public:
    explicit inTOVACheckBoxWidget(host::WidgetID widgetID);
    // Only a change of the checked test changes the box: a mixed box set
    // to false stays mixed.
    void setChecked(bool checked, bool notify);
    bool isChecked() const;
    void setState(int32_t state, bool notify);
    int32_t getState() const;
};

class inTOVATextWidget : public inTOVAWidget {
public:
    explicit inTOVATextWidget(host::WidgetID widgetID);
    std::wstring getText() const;
    void setText(const std::wstring& text, bool notify);
    void setPMString(const host::PMString& text, bool notify);
    // As setPMString, with the text data looked up now.
    void setString(const host::PMString& text, bool notify);

protected:
    inTOVATextWidget(host::WidgetID widgetID, const Kind& kind);
};

class inTOVANumberEditWidget : public inTOVAWidget {
public:
    explicit inTOVANumberEditWidget(host::WidgetID widgetID);
    host::PMReal getValue() const;
    // A NaN always differs.
    void setValue(host::PMReal value, bool notify);
    // The field shows no number.
    void setNoValue();
};

// The caller activates the wrapper before these.
class inTOVAScrollBarWidget : public inTOVAWidget {
public:
    explicit inTOVAScrollBarWidget(host::WidgetID widgetID);
    void setMinimum(int32_t minimum);
    void setMaximum(int32_t maximum);
    int32_t getValue() const;
    void setValue(int32_t value);
};

class inTOVADropDownListWidget : public inTOVATextWidget {
public:
    explicit inTOVADropDownListWidget(host::WidgetID widgetID);
    void addString(const std::wstring& text);
    void clear();
    int32_t getLength() const;
    // -1 when nothing is selected.
    int32_t getSelection() const;
    void enableItem(int32_t index, bool enable, bool notify);
    // An index at or beyond the length deselects; a disabled entry is
    // never selected.
    void select(int32_t index, bool notify);
    void deselect(bool notify);
    // A text that no entry has deselects.
    void selectString(const std::wstring& text, bool notify);
};

// Entries that carry a hidden ID text, kept in entry order.
class inTOVADropDownListWithIDWidget : public inTOVAWidget {
public:
    explicit inTOVADropDownListWithIDWidget(host::WidgetID widgetID);
    ~inTOVADropDownListWithIDWidget() override;
    void addString(const std::wstring& text, const std::wstring& id);
    void clear();
    int32_t getLength() const;
    int32_t getSelection() const;
    void enableItem(int32_t index, bool enable, bool notify);
    void select(int32_t index, bool notify);
    void deselect(bool notify);
    // Empty when nothing is selected.
    std::wstring getSelectedID() const;
    // An ID no entry carries keeps the selection.
    void selectID(const std::wstring& id, bool notify);

private:
    std::vector<std::pair<std::wstring, std::wstring>> fPairs;
};

class inTOVATreeViewWidget : public inTOVAWidget {
public:
    explicit inTOVATreeViewWidget(host::WidgetID widgetID);
    void getSelectedNodes(std::vector<host::NodeID>& nodes) const;
    void deselectAll(bool notify);
    void emptyTree();
    void changeRoot(bool newRoot);
    void fullyExpandTree();
    void showNode(const host::NodeID& node);
    void refreshNode(const host::NodeID& node);
    // Expands the nodes on the way from the root, reveals the last one and,
    // with select, makes it the only selected node. An empty path does
    // nothing.
    void showObject(const dtpIntPath& path, bool notify, bool select);
};

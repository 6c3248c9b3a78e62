// Where widget wrappers look their widgets up: one panel control data, found
// from an observer, a dialog controller, a control view or a tree node
// observer. Adaptors live on the stack of the callback that uses them.
#pragma once

namespace host {
class IControlView;
class IObserver;
class IPanelControlData;
class IPMUnknown;
}  // namespace host

class inTOVAPanelControlDataAdaptor {
public:
    inTOVAPanelControlDataAdaptor() = default;
    // Takes a reference of its own.
    explicit inTOVAPanelControlDataAdaptor(host::IPanelControlData* panelControlData);
    virtual ~inTOVAPanelControlDataAdaptor();
    inTOVAPanelControlDataAdaptor(const inTOVAPanelControlDataAdaptor&) = delete;
    inTOVAPanelControlDataAdaptor& operator=(const inTOVAPanelControlDataAdaptor&) = delete;

    virtual bool hasPanelControlData() const;
    // No reference taken.
    host::IPanelControlData* getPanelControlData() const { return fPanelControlData; }

protected:
    // Adopts a reference already taken.
    void adopt(host::IPanelControlData* panelControlData);

private:
    host::IPanelControlData* fPanelControlData = nullptr;
};

// For panel and dialog observers: the observer boss's own panel control
// data, else the nearest one among its widget parents.
class ObserverIPanelControlDataAdaptor : public inTOVAPanelControlDataAdaptor {
public:
    explicit ObserverIPanelControlDataAdaptor(const host::IPMUnknown* observer);
    // What wrappers attach to widget subjects; no reference taken.
    host::IObserver* getObserver() const { return fObserver; }

protected:
    struct OwnDataOnly {};
    ObserverIPanelControlDataAdaptor(const host::IPMUnknown* observer, OwnDataOnly);

private:
    host::IObserver* fObserver = nullptr;
};

// For dialog controllers: the panel control data above the controller.
class DialogControllerIPanelControlDataAdaptor : public inTOVAPanelControlDataAdaptor {
public:
    explicit DialogControllerIPanelControlDataAdaptor(const host::IPMUnknown* controller);
};

// For tree rows and custom views: the view's own panel control data.
class IControlViewIPanelControlDataAdaptor : public inTOVAPanelControlDataAdaptor {
public:
    explicit IControlViewIPanelControlDataAdaptor(const host::IControlView* view);
};

// For the observer of one tree node widget: the row's own children.
class TreeViewNodeObserverIPanelControlDataAdaptor : public ObserverIPanelControlDataAdaptor {
public:
    explicit TreeViewNodeObserverIPanelControlDataAdaptor(const host::IPMUnknown* observer);
};

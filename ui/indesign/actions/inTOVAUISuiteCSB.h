// The shared base of the concrete selection suites: the operations that
// need nothing but the template target (the objects of the selection whose
// template data is read and written), and the selection extension's hooks.
#pragma once

#include "host/Object.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"

class inTOVAUISuiteCSB : public host::CPMUnknown<IinTOVAUISuite> {
public:
    using CPMUnknown::CPMUnknown;
    ~inTOVAUISuiteCSB() override;

    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isMarkedPlaceOf(const dtpTOVAObjectRef& object) override;
    bool hasTemplateTarget() override;
    void markAsPlaceOf(const dtpTOVAObjectRef& object) override;
    bool isDeleteNoContentEnabled() override;
    bool isRectangularBox() override;
    bool isInsideGroup() override;

    // What the host's selection extension forwards.
    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void SelectionChanged(host::ClassID) {}
    virtual void SelectionAttributeChanged(host::ClassID) {}
    virtual int32_t HandleIntegratorSuiteMessage(void* message);
    virtual void* CreateObserverBroadcastData();

    // The objects the selection's template data lives on, built anew.
    virtual host::UIDList getTemplateTarget() const = 0;

protected:
    // The page item data of the first target object into `data`.
    void getTargetPageItemData(dtpTOVAPageItemDataHolder& data) const;
    // Stores the data on the target through the logic plug-in's command;
    // the host's error code.
    host::ErrorCode applyTargetPageItemData(const dtpTOVAPageItemDataHolder& data) const;
};

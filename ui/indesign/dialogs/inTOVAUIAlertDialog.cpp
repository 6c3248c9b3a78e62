// The alert through which the logic plug-in asks a question with up to three
// buttons: the UI services keep the texts while it is shown and receive the
// number of the button pressed.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUICommands.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

namespace {

constexpr uint32_t kMessage = 0xa7be0;
// The position in this array ties the parts together: button i shows text i + 1 of the services
// and reports result i + 1. The host's own OK button has to stay first, since Update leaves
// closing to the host for index 0 alone.
constexpr uint32_t kButtons[] = {host::kOKButtonWidgetID.value, 0xa7b2a, 0xa7b2b};

// Asks for the services afresh at each call and returns an empty pointer, after logging, when
// there are none; each caller tests the result. The function argument only names the caller in the
// log.
host::InterfacePtr<IinTOVAUIServices> services(const char* function)
{
    host::InterfacePtr<IinTOVAUIServices> found(host::QueryUtils<IinTOVAUIServices>());
    if (!found)
        logSoftwareAssert(__FILE__, __LINE__, function, "uiService");
    return found;
}

class inTOVAUIAlertDialogController : public host::CDialogController {
public:
    explicit inTOVAUIAlertDialogController(host::Boss* boss) : CDialogController(boss) {}

    // Fills the alert from the services: text 0 is the message, texts 1 to 3 are the captions of
    // the buttons in kButtons order. Without services the dialog keeps the texts of its resource.
    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        auto texts = services("InitializeDialogFields");
        if (!texts)
            return;
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVAWidget message{host::WidgetID(kMessage)};
        message.activate(adaptor);
        const char* messageText = texts->getAlertText(0);
        // A null message becomes an empty key, so no null pointer is handed on as a string.
        inTOVAUIDialogSupport::setCaptionKey(message.getControlView(), messageText ? messageText : "");
        for (uint32_t i = 0; i < std::size(kButtons); ++i) {
            inTOVAWidget button{host::WidgetID(kButtons[i])};
            button.activate(adaptor);
            const char* caption = texts->getAlertText(i + 1);
            // A null or empty caption removes the button. With captions "Yes" and "No" and nothing
            // for text 3, the first two buttons are renamed and 0xa7b2b is hidden; the OK button
            // is treated the same way.
            if (caption && *caption)
                inTOVAUIDialogSupport::setCaptionKey(button.getControlView(), caption);
            else
                button.hide();
        }
    }

    // Nothing is left to apply: the observer has already reported the answer when a button was
    // pressed.
    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override {}
};

class inTOVAUIAlertDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUIAlertDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        // Each button is activated before it is observed, and the same wrappers serve AutoDetach,
        // which has to name the same interface to undo this.
        for (inTOVAButtonWidget& button : fButtons) {
            button.activate(adaptor);
            button.attachObserver(adaptor, host::kBooleanControlDataIID);
        }
        CDialogObserver::AutoAttach();
    }

    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        for (inTOVAButtonWidget& button : fButtons)
            button.detachObserver(adaptor, host::kBooleanControlDataIID);
        CDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view)
            return;
        const uint32_t id = view->GetWidgetID().value;
        // Only the change to the true state counts as a press; other messages of a button go
        // straight to the base class.
        if (theChange == host::kTrueStateMessage) {
            for (uint32_t i = 0; i < std::size(kButtons); ++i) {
                if (kButtons[i] != id)
                    continue;
                // The result is stored before the dialog is closed, so it is there once the alert
                // ends. For 0xa7b2b the index is 2 and the result 3. Without services the dialog
                // still closes, but no result is set.
                if (auto texts = services("Update"))
                    texts->setAlertResult(static_cast<int32_t>(i + 1));
                // The host ends the dialog for its own OK button.
                if (i > 0)
                    CloseDialog();
            }
        }
        CDialogObserver::Update(theChange, subject, protocol, changedBy);
    }

private:
    // One wrapper for each entry of kButtons; a further button needs an entry here, in kButtons
    // and in alertDialog.
    inTOVAButtonWidget fButtons[3] = {inTOVAButtonWidget(host::WidgetID(kButtons[0])),
                                      inTOVAButtonWidget(host::WidgetID(kButtons[1])),
                                      inTOVAButtonWidget(host::WidgetID(kButtons[2]))};
};

CREATE_PMINTERFACE(inTOVAUIAlertDialogController, inTOVAUIImpl::kAlertDialogController);
CREATE_PMINTERFACE(inTOVAUIAlertDialogObserver, inTOVAUIImpl::kAlertDialogObserver);

const inTOVAUIDialogSupport::DialogClassRegistration sAlertBoss(inTOVAUIClass::kAlertDialogBoss,
                                                               "kinTOVAUIAlertDialogBoss",
                                                               inTOVAUIImpl::kAlertDialogController,
                                                               inTOVAUIImpl::kAlertDialogObserver);

host::WidgetSpec alertDialog()
{
    using inTOVAUIDialogSupport::widget;
    // The frame is 400 wide and 180 high, and the children are placed relative to it. The buttons
    // run from right to left in kButtons order, so hiding the third leaves no gap between the
    // other two. The second and third have no caption here because InitializeDialogFields supplies
    // it or hides them.
    return inTOVAUIDialogSupport::dialog(
        host::ClassID(inTOVAUIClass::kAlertDialogBoss), 0xa7b2c, {150, 150, 550, 330},
        "0xa7b00kinTOVAUIAlertDialogTitleKey",
        {widget(host::kStaticTextWidgetBoss, kMessage, {10, 10, 390, 130}),
         widget(host::kButtonWidgetBoss, kButtons[0], {300, 145, 390, 170}, "OK"),
         widget(host::kButtonWidgetBoss, kButtons[1], {200, 145, 290, 170}),
         widget(host::kButtonWidgetBoss, kButtons[2], {100, 145, 190, 170})});
}

const host::ViewResourceRegistration sAlertDialog(inTOVAUIDialogSupport::kPlugInID, kAlertDialog, alertDialog());

}  // namespace

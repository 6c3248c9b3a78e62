// The link dialog: the current object link as text, edited by the user. OK
// makes the parse of the text current as it comes, an empty or foreign text
// an empty link; Cancel keeps the link.
#include "host/FactoryList.h"
#include "host/ui/Dialogs.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpObjectLink.h"

namespace {

constexpr int32_t kURLDialogRsrc = 4724;
constexpr uint32_t kLinkText = 0xa7be0;

class inTOVAUIURLDialogController : public host::CDialogController {
public:
    explicit inTOVAUIURLDialogController(host::Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        fLink.activate(adaptor);
        // The field is filled after fLink.activate(), which ties it to the edit box of this dialog
        // through the adaptor.
        fLink.setText(dtpObjectLink::currentLink().toString(), false);
    }

    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        // currentLink() hands out the shared link itself, so this assignment is the whole commit.
        // Cancel does not come through here, which is how the old link survives it.
        dtpObjectLink::currentLink() = dtpObjectLink(fLink.getText());
    }

private:
    // Kept as a member because InitializeDialogFields() activates it and ApplyDialogFields() reads
    // it later without activating it again.
    inTOVATextWidget fLink{host::WidgetID(kLinkText)};
};

CREATE_PMINTERFACE(inTOVAUIURLDialogController, inTOVAUIImpl::kURLDialogController);

// The boss registered here is the one urlDialog() names as the dialog's class; the two must agree
// for the dialog to get this controller.
const inTOVAUIDialogSupport::DialogClassRegistration sURLBoss(inTOVAUIClass::kURLDialogBoss, "kinTOVAUIURLDialogBoss",
                                                             inTOVAUIImpl::kURLDialogController, 0);

host::WidgetSpec urlDialog()
{
    std::vector<host::WidgetSpec> children = {
        inTOVAUIDialogSupport::widget(host::kEditBoxWidgetBoss, kLinkText, {10, 10, 490, 30})};
    // The 500 by 80 passed here is the size of the frame below: 600 - 100 wide and 180 - 100 high.
    // Change both together.
    inTOVAUIDialogSupport::addOKCancel(children, 500, 80);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kURLDialogBoss), 0xa7b2d,
                                         {100, 100, 600, 180}, "0xa7b00kinTOVAUIURLDialogTitleKey",
                                         std::move(children));
}

const host::ViewResourceRegistration sURLDialog(inTOVAUIDialogSupport::kPlugInID, kURLDialogRsrc, urlDialog());

}  // namespace

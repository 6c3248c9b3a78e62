// A dialog observer that can validate, apply and close its dialog as OK
// does, on behalf of any widget (a double-clicked list row).
#pragma once

#include "host/ui/Dialogs.h"

class inTOVAUICloseableDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUICloseableDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}
    ~inTOVAUICloseableDialogObserver() override;
    // A widget the controller names on validation keeps the dialog open,
    // selected; otherwise the dialog applies with `widgetID` and closes.
    void closeDialog(const host::WidgetID& widgetID);
};

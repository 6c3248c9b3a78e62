// An active selection observer that also hears the widgets its rows
// attached it to: their changes reach HandleSelectionUpdate too, except a
// list having its entries replaced, which the rows do themselves.
#pragma once

#include "host/ui/Selection.h"

class inTOVAUIWidgetSelectionObserver : public host::ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;
    void Update(host::ClassID change, host::ISubject* subject, host::PMIID protocol, void* changedBy) override;
};

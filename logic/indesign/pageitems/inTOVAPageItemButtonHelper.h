// The button helper: a button's behaviours (the URL it opens, the state of a
// multi-state object it shows), marking it placed, and making a button of a
// frame.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

#include <vector>

class inTOVAPageItemButtonHelper : public dtpPageItemButtonHelper {
public:
    explicit inTOVAPageItemButtonHelper(const host::UIDRef& button) : fButton(button) {}

    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::wstring getButtonURLText() override;
    // False when the button has no behaviour or already opens that URL.
    bool setButtonURLText(const std::wstring& url) override;
    bool setShowState(bool show, dtpPageItem* multiState) override;
    void markPlaced(const dtpPlacedPosition& record) override;
    dtpPageItemIDData create(dtpPageItem& area) override;

    // The behaviours of the button and the items inside it, in order.
    std::vector<host::UID> getBehaviorUIDs() const;

private:
    host::UIDRef fButton;
};

// The IT dialog's select-all box: ticking it selects every listed item,
// unticking empties the selection; the item tree is rebuilt to show it.
// Every opening starts unticked.
#pragma once

#include "host/ui/Dialogs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cstdint>

namespace inTOVAIT {
enum : uint32_t {
    kSelectAllBox = 0xa7b2e,
    kItemTree = 0xa7be0,
};
constexpr int32_t kDialogRsrc = 4900;
}  // namespace inTOVAIT

class inTOVAUIITDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUIITDialogObserver(host::Boss* boss);
    ~inTOVAUIITDialogObserver() override;

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

private:
    inTOVACheckBoxWidget fSelectAll;
    inTOVATreeViewWidget fItemTree;
};

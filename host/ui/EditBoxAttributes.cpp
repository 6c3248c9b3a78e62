/*
 * Holds one read-only flag and registers its class on the edit box widget boss, where the key
 * handler EditBoxEH queries it before it changes text.
 */
#include "host/ui/EditBoxAttributes.h"

#include "host/FactoryList.h"
#include "host/ui/UIIDs.h"

namespace host {
namespace {

constexpr std::uint32_t kEditBoxAttributesImpl = 0x13140;

class EditBoxAttributes : public CPMUnknown<IEditBoxAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    void SetReadOnly(bool readOnly) override { fReadOnly = readOnly; }
    bool GetReadOnly() const override { return fReadOnly; }

private:
    // Starts false, so a box takes typing until SetReadOnly(true) is called.
    bool fReadOnly = false;
};

CREATE_PMINTERFACE(EditBoxAttributes, kEditBoxAttributesImpl);
const AddInRegistration sEditBoxAttributes(kEditBoxWidgetBoss, kEditBoxAttributesIID,
                                           ImplementationID(kEditBoxAttributesImpl));

}  // namespace
}  // namespace host

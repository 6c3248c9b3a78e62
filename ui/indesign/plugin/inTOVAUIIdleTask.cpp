// The plug-in's idle task. Nothing gives it work of its own; the diagnostic
// wait finds it by its class and yields to the host's event loop through it.
#include "host/FactoryList.h"
#include "host/ui/EventLoop.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

namespace {

class inTOVAUIIdleTask : public host::CIdleTaskThread {
public:
    explicit inTOVAUIIdleTask(host::Boss* boss) : host::CIdleTaskThread(boss, "inTOVAUIIdleTask") {}
};

CREATE_PMINTERFACE(inTOVAUIIdleTask, inTOVAUIImpl::kIdleTask);

const host::BossRegistration sIdleTaskBoss(host::ClassID(inTOVAUIClass::kIdleTaskBoss), "kinTOVAUIIdleTaskBoss",
                                           host::ClassID(),
                                           {{host::kIdleTaskIID, host::ImplementationID(inTOVAUIImpl::kIdleTask)}});

}  // namespace

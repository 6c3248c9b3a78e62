#include "ui/indesign/plugin/inTOVAUILogicRoute.h"

#include "host/Session.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"

void inTOVAUILogicRoute::installIfNone() {
    static inTOVAUILogicRoute route;
    if (!installed())
        install(&route);
}

std::shared_ptr<dtpServerCalls> inTOVAUILogicRoute::open() {
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    if (!logic)
        return nullptr;
    // The interface is released when the caller lets go of its calls.
    auto held = std::make_shared<host::InterfacePtr<IinTOVALogicCmd>>(std::move(logic));
    return std::shared_ptr<dtpServerCalls>(held, held->get());
}

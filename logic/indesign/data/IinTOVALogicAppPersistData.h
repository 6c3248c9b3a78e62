// The plug-in's application data on the host's workspace, and the command
// data of the set-app-data command.
#pragma once

#include "host/Object.h"

class dtpTOVAAppDataHolder;

class IinTOVALogicAppPersistData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a06};

    // Valid while the interface is held.
    virtual const dtpTOVAAppDataHolder& getHolder() const = 0;
    // Stores a copy unless the record equals the held one.
    virtual void setHolder(const dtpTOVAAppDataHolder& holder) = 0;
};

// The plug-in's data on every document, and the command data of the
// set-doc-data command.
#pragma once

#include "host/Object.h"

class dtpTOVADocDataHolder;

class IinTOVALogicDocPersistData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a05};

    // Valid while the interface is held.
    virtual const dtpTOVADocDataHolder& getHolder() const = 0;
    // Stores a copy unless the record equals the held one.
    virtual void setHolder(const dtpTOVADocDataHolder& holder) = 0;
};

// The plug-in's data on every page item, and the command data of the
// set-page-item-data command.
#pragma once

#include "host/Object.h"

class dtpTOVAPageItemDataHolder;

class IinTOVAPageItemData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a01};

    // The record's "FH" value.
    virtual bool getFlag() const = 0;
    // Answers the previous value.
    virtual bool setFlag(bool flag) = 0;
    // Valid while the interface is held.
    virtual const dtpTOVAPageItemDataHolder& getHolder() const = 0;
    // Stores a copy unless the record equals the held one.
    virtual void setHolder(const dtpTOVAPageItemDataHolder& holder) = 0;
    // The same, taking the holder's storage when it is stored.
    virtual void takeHolder(dtpTOVAPageItemDataHolder&& holder) = 0;
    // Command data only: the record its giver gave up through takeHolder,
    // once, for the command to pass on to its last item without a copy; null
    // for a record given by copy, which its giver may still read back.
    virtual dtpTOVAPageItemDataHolder* releaseHolder() { return nullptr; }
};

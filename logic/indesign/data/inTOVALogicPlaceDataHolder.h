// The in-memory place data holder, used as command data: it keeps one
// placed position record and is never stored with a document.
#pragma once

#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/inTOVAStoredRecord.h"
#include "logic/place/dtpPlacedPosition.h"

class inTOVALogicPlaceDataHolder
    : public inTOVAStoredRecord<IinTOVALogicPlaceDataHolder, dtpPlacedPosition, false> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAStoredRecord::inTOVAStoredRecord;

    const dtpPlacedPosition& getPlaceData() const override { return record(); }
    void setPlaceData(const dtpPlacedPosition& position) override { store(position); }
};

// The in-memory place data holder, used as command data: it keeps one
// placed position record and is never stored with a document.
#pragma once

#include "logic/data/dtpPlacedPosition.h"
#include "logic/indesign/IinTOVALogicPlaceDataHolder.h"

class inTOVALogicPlaceDataHolder : public host::CPMUnknown<IinTOVALogicPlaceDataHolder> {
public:
    static const host::ImplementationID kImplementationID;

    explicit inTOVALogicPlaceDataHolder(host::Boss* boss) : CPMUnknown(boss) {}

    const dtpPlacedPosition& getPlaceData() const override { return fRecord; }
    void setPlaceData(const dtpPlacedPosition& record) override;

private:
    dtpPlacedPosition fRecord;
};

#include "logic/indesign/inTOVALogicPlaceDataHolder.h"

#include "host/FactoryList.h"

const host::ImplementationID inTOVALogicPlaceDataHolder::kImplementationID{0xA7A1E};

void inTOVALogicPlaceDataHolder::setPlaceData(const dtpPlacedPosition& record) {
    if (record != fRecord) fRecord = record;
}

CREATE_PMINTERFACE(inTOVALogicPlaceDataHolder, 0xA7A1E);

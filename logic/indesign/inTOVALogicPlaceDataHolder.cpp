/*
 * Registers the in-memory place data holder under its implementation ID.
 */
#include "logic/indesign/inTOVALogicPlaceDataHolder.h"

#include "host/FactoryList.h"

const host::ImplementationID inTOVALogicPlaceDataHolder::kImplementationID{0xA7A1E};

CREATE_PMINTERFACE(inTOVALogicPlaceDataHolder, 0xA7A1E);

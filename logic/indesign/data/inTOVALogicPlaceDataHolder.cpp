/*
 * Defines the implementation ID of the placed-position holder and registers the class with the
 * host under that number.
 */
#include "logic/indesign/data/inTOVALogicPlaceDataHolder.h"

#include "host/FactoryList.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

const host::ImplementationID inTOVALogicPlaceDataHolder::kImplementationID{0xA7A1E};

void inTOVALogicRegistry::registerPlaceDataHolder()
{
    CREATE_PMINTERFACE(inTOVALogicPlaceDataHolder, 0xA7A1E);
}

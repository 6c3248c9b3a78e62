/*
 * Registers the placement request's data interface with the host under its implementation ID.
 */
#include "logic/indesign/data/inTOVAPlaceData.h"

#include "host/FactoryList.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

const host::ImplementationID inTOVAPlaceData::kImplementationID{0xA7A05};

void inTOVALogicRegistry::registerPlaceData()
{
    CREATE_PMINTERFACE(inTOVAPlaceData, 0xA7A05);
}

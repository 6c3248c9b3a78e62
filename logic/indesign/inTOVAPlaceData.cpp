/*
 * Defines the class's implementation ID and registers it under that number.
 */
#include "logic/indesign/inTOVAPlaceData.h"

#include "host/FactoryList.h"

const host::ImplementationID inTOVAPlaceData::kImplementationID{0xA7A05};

CREATE_PMINTERFACE(inTOVAPlaceData, 0xA7A05);

// The placement request of a command or drag data; never stored.
#pragma once

#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"

class inTOVAPlaceData : public host::CPMUnknown<IinTOVAPlaceData> {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVAPlaceData(host::Boss* boss) : CPMUnknown(boss) {}
    dtpPlaceData& getPlaceData() override { return fPlaceData; }

private:
    dtpPlaceData fPlaceData;
};

// What the document model asks of the placement engine, which sits above it:
// placing the current item of a placement, applying place data to template
// items and mounting a plan's notes. The engine installs itself; without it
// nothing is placed and each call answers false.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/model/dtpModelTypes.h"

#include <string>
#include <vector>

class dtpDocument;
class dtpObjectDetail;
class dtpPlaceData;
class dtpVersionDetail;

class dtpPlacementEngine : public dtpInstallable<dtpPlacementEngine> {
public:
    virtual ~dtpPlacementEngine() = default;

    virtual bool dispatchPlace(dtpDocument& /*document*/, dtpPlaceData& /*placeData*/, const std::wstring& /*text*/) {
        return false;
    }
    virtual void applyPlaceDataToTemplateItems(const dtpPageItemSet& /*items*/, const dtpPlaceData& /*placeData*/,
                                               const std::wstring& /*argument*/,
                                               const std::vector<dtpVersionDetail>& /*versions*/) {}
    // The flat plan handler's mounting of plan notes on the layer.
    virtual bool mountPlanNotes(dtpDocument& /*document*/, const dtpObjectDetail& /*plan*/,
                                const std::wstring& /*layerName*/) {
        return false;
    }

    static dtpPlacementEngine& instance() {
        static dtpPlacementEngine neutral;
        dtpPlacementEngine* engine = installed();
        return engine ? *engine : neutral;
    }
};

using dtpScopedPlacementEngine = dtpScopedInstall<dtpPlacementEngine>;

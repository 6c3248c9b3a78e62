// Copies one whole page of a finished document onto a planned page: every
// item but furniture, notes and the notes layer, shifted so that the page
// margins meet, linked to the plan's versions and marked with the place data
// of the plan cell that shows its object.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"

#include <cstdint>
#include <memory>
#include <utility>

class dtpCachedDoc;
class dtpFlatPlanHandler;
class dtpObjectDetail;

// The flat plan's side of a page pickup: the place data of the plan cell that
// mounts an object (empty place items when no cell does). The flat plan
// handler installs it; without it no cell is found.
class dtpPlanCellPlaceData : public dtpInstallable<dtpPlanCellPlaceData> {
public:
    virtual ~dtpPlanCellPlaceData() = default;
    virtual dtpPlaceData buildPlaceDataForObject(dtpFlatPlanHandler* handler, const dtpTOVAObjectRef& object,
                                                 const dtpObjectDetail& plannedPage,
                                                 const std::pair<double, double>& location) = 0;
};

class dtpPagePickupPlaceHandler : public dtpLayoutPlaceHandler {
public:
    // None when the pickup page cannot be found or opened.
    static std::unique_ptr<dtpPagePickupPlaceHandler> createForPlannedPage(dtpDocument* destination,
                                                                           dtpPlaceData* placeData,
                                                                           const dtpObjectDetail& plannedPage);
    dtpPagePickupPlaceHandler(std::unique_ptr<dtpDocument> pickupDocument, dtpDocument* destination,
                              dtpPlaceData* placeData, std::int32_t pageNumber);
    ~dtpPagePickupPlaceHandler() override;

    bool placePage(dtpFlatPlanHandler* flatPlanHandler, const dtpObjectDetail& plannedPage,
                   const std::pair<double, double>& location);
    void markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) override;
    void buildItemsToCopy(dtpPageItemSet& items, dtpBounds& bounds, std::int32_t& firstPageIndex, double& dx,
                          double& dy) override;

    std::int32_t fPickupPageNumber;
    std::unique_ptr<dtpDocument> fPickupDocument;  // the template document too
    dtpFlatPlanHandler* fFlatPlanHandler = nullptr;
    const dtpObjectDetail* fPlannedPage = nullptr;
    const std::pair<double, double>* fPlannedLocation = nullptr;
};

// Every placement of server content into a document starts here: the
// dispatcher chooses between filling one frame with a property of an object
// and mounting the object through a template and a place handler. The handler
// base keeps the column state of the destination page under the place
// position and walks from column to column and from page to page.
// Coordinates are points, y downwards.
#pragma once

#include "logic/core/Observer.h"
#include "logic/model/dtpModelTypes.h"
#include "logic/place/dtpPagePlaceData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpCachedDoc;
class dtpDocument;
class dtpDocumentHelper;
class dtpModularPlaceHandler;
class dtpPageItem;
class dtpPlaceData;
class dtpTemplateItem;
class dtpTemplateResult;
class dtpTOVAObjectRef;
class dtpVersionDetail;

// Template items of one placement; the top item list owns its items.
using dtpTemplateItemList = std::vector<dtpTemplateItem*>;

class dtpPlaceHandler {
public:
    // Steers how handlers choose versions and items (a variant flat plan).
    class PlaceAdaptor : public Observer {
    public:
        ~PlaceAdaptor() override;
        void update(Subject* subject) override = 0;
        virtual std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc) = 0;
        virtual void markPlacedItems(dtpDocument* document, const std::vector<dtpPageItem*>& items) = 0;
        virtual void markDocumentPlacedItems(dtpDocument* document) = 0;
        virtual bool includeItemInLayoutPickup(dtpPageItem* item) = 0;
        virtual void buildLayoutPickupTables(std::set<std::wstring>& pickupLayers, dtpLayerMapping& layerMappings,
                                             std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                             std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) = 0;
        // May remove copies from the list and append new ones.
        virtual void adaptCopiedItems(dtpModularPlaceHandler& handler, dtpPageItemList& items) = 0;
    };
    // At most one adaptor is active in the process; null: none. Not owned.
    static PlaceAdaptor* getPlaceAdaptor();
    static void setPlaceAdaptor(PlaceAdaptor* adaptor);

    // fColumnIndex values that mean "no current column".
    static constexpr uint64_t kColumnGivenUp = ~uint64_t{0};      // the next walk wraps to the first column
    static constexpr uint64_t kNoColumnAtX = uint64_t{0xFFFFFFFF};  // the next walk goes on past the last

    dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);
    dtpPlaceHandler(const dtpPlaceHandler&) = delete;
    dtpPlaceHandler& operator=(const dtpPlaceHandler&) = delete;

    virtual bool getNextColumnData();
    virtual ~dtpPlaceHandler();
    virtual bool getNextActiveColumnData(bool startAtGivenTop, bool mayChangePage, double y, double givenTop);
    virtual bool place() = 0;

    // True when a layer already shows another version than the mapping gives it.
    bool checkLayerVersionMatch(const std::vector<dtpVersionDetail>& versions);
    std::vector<dtpVersionDetail> getVersionMapping();
    static std::vector<dtpVersionDetail> getVersionMappingForIDs(const std::vector<std::wstring>& versionIDs,
                                                                 dtpDocument* document);
    bool findColumnAtPlacePosition();
    void setPlacePositionY(double y);
    void addItemUsage(const dtpPageItem* item);
    // One batched server fetch for what the items will ask for.
    void prefetchTemplateItems(const dtpTemplateItemList& items);

    // The pen: the place data's position, [0] x and [1] y, moved by the handlers.
    class PlacePosition {
    public:
        explicit PlacePosition(dtpPlaceData* placeData) : fPlaceData(placeData) {}
        double& operator[](std::size_t index) const;

    private:
        dtpPlaceData* fPlaceData;
    };

    PlacePosition fPlacePosition;
    bool fSnapToColumn;
    bool fUseFreeSpace;
    dtpPagePlaceData fPagePlaceData;
    uint64_t fColumnIndex = 0;
    dtpDocument* fTemplateDoc;  // not owned
    dtpDocument* fDestDoc;      // not owned
    dtpDocumentHelper* fDestDocHelper;
    dtpPlaceData* fPlaceData;  // not owned
    bool fCheckVersionLayers = true;
};

// Puts the dispatcher behind the document model's placement seam.
void installPlacementEngine();

// The dispatcher. Each answers whether the placement went through.
bool dispatchPlace(dtpDocument& destination, dtpPlaceData& placeData, const std::wstring& layerName);
bool placeProperty(dtpDocument& destination, dtpPlaceData& placeData, bool asset, const std::wstring& layerName);
bool placeObject(dtpDocument& destination, dtpPlaceData& placeData);
bool openDocFromCache(dtpPlaceData& placeData, std::unique_ptr<dtpCachedDoc>& slot, dtpDocument& destination);
// False only when the user cancelled relinking a layer.
bool checkPublicationTemplate(dtpDocument& destination, const std::vector<dtpVersionDetail>& versions);
void writePlaceScript(dtpDocument& destination, const dtpPlaceData& placeData);
// A previous frame in the slot is replaced.
bool createFrameForProperty(dtpPlaceData& placeData, dtpDocument& destination, bool asset,
                            std::unique_ptr<dtpPageItem>& frame);
// Deletes from the back and empties the vector.
void releasePageItems(std::vector<dtpPageItem*>& items);
// Deletes every value; the entries stay (dangling) for the caller to drop.
void releasePageItemMap(std::map<dtpPageItemIDData, dtpPageItem*>& items);
void applyPlaceDataToTemplateItems(const dtpPageItemSet& items, const dtpPlaceData& placeData,
                                   const dtpTOVAObjectRef& object, const std::vector<dtpVersionDetail>& versions);
void applyPlaceDataToItem(dtpPageItem& item, dtpPlaceData& placeData, dtpTemplateResult& idMap);

// Per template layer, the document layers it goes to; a single version without
// mappings takes the given layers as they are.
std::map<std::wstring, std::set<std::wstring>> buildVersionMappingSets(const std::vector<dtpVersionDetail>& versions,
                                                                       const std::set<std::wstring>& layers);

// The logic plug-in's door for the UI plug-in to one open document, on every
// document: saving, drops, updates, layer versions, replace and unplace,
// frame IDs, place marks, dumps, document data and the plan and variant
// operations. The UI plug-in binds to these operations by their order, so
// the order is part of the contract between the two and must not change.
#pragma once

#include "host/Object.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class dtpFrameUpdateDataMap;
class dtpLayerVersionMap;
class dtpLineStyleMap;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpPageCell;
class dtpPagePlanState;
class dtpPlaceData;
class dtpPlanVariant;
class dtpRef;
class dtpTOVADocDataHolder;
class dtpTOVAPageItemDataHolder;
class dtpUpdateOptions;
class dtpVersionDetail;
class dtpXMLElement;
struct ObjectPath;
namespace host {
class IDFile;
}

// A plan cell applied to a page: its ID, the object and the further text.
struct IinTOVAPlanCellRecord {
    std::wstring fCellID;
    dtpTOVAObjectRef fObject;
    std::wstring fArgument;
};

class IinTOVALogicDocCmd : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a04};
    using PageItemDataMap = std::map<dtpPageItemIDData, dtpTOVAPageItemDataHolder>;

    virtual bool saveDocumentToDB(std::int32_t choice, const dtpTOVAObjectRef& object, const dtpContextID& context,
                                  bool closeAfterSave, std::vector<dtpPagePlanState>& pageToPlan) = 0;
    virtual bool dragDropPlace(dtpPlaceData& placeData) = 0;
    // The whole document for the null reference.
    virtual bool update(const dtpUpdateOptions& options, const host::UIDRef& item) = 0;
    virtual std::vector<std::wstring> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                               const std::set<std::wstring>& planNames) = 0;
    virtual void performLayerVersionUpdates(const dtpLayerVersionMap& layers, bool tryTableContent, std::int32_t mode,
                                            bool repeatArea) = 0;
    virtual dtpLayerVersionMap getLayerMap() = 0;
    virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
    virtual bool applyCellToPage(std::int32_t pageIndex, const IinTOVAPlanCellRecord& cell) = 0;
    virtual dtpFrameUpdateDataMap getFrameUpdateData(bool final) = 0;
    virtual void databaseUpdate(const dtpFrameUpdateDataMap& frames) = 0;
    virtual void replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& templateName,
                         const std::vector<dtpVersionDetail>& versions, bool placeInGalley, bool useFreeSpace) = 0;
    virtual void unplace(const std::vector<dtpTOVAObjectRef>& objects, bool placeInGalley) = 0;
    virtual dtpLineStyleMap getLineStylesFrom(const host::IDFile& file) = 0;
    virtual bool mountPlannedPage(const dtpObjectDetail& plannedPage) = 0;
    virtual void unmountPlannedPage(const dtpObjectDetail& plannedPage) = 0;
    virtual void unmountPlanFromPage(std::int32_t pageIndex) = 0;
    virtual dtpPlaceData getPageItemPlaceData(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                              std::int32_t* startOut) = 0;
    virtual void replaceSelection(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                  const dtpRef& tag) = 0;
    virtual std::vector<dtpObjectDetailRequest> collectUpdateQueries() = 0;
    virtual dtpPagePlanCounts getDocumentToPlanMap() = 0;
    virtual dtpDocument::PagePlanMap getPageToPlanMap() = 0;
    virtual dtpDocument::PagePlanMap countPlacedObjectsOnPage(std::int32_t pageIndex) = 0;
    virtual std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID) = 0;
    virtual dtpDocument::MountedPlans getMountedPlans(const std::wstring& planID) = 0;
    virtual void tidyMountTags() = 0;
    virtual void adornPageItems(bool add) = 0;
    virtual dtpDocument::LayerVersionUsage getLayerVersionUsage() = 0;
    virtual dtpDocument::ItemDataByID getPageItemDataHolders() = 0;
    virtual void relinkDocument(const dtpRelinkMap& versionIDs, const dtpRelinkMap& planIDs) = 0;
    virtual void copyMountedPagesFrom(const host::UIDRef& source, const std::wstring& planID,
                                      const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& plan,
                                      std::int32_t destinationPageIndex) = 0;
    virtual bool canSetFrameID(const host::UIDRef& item, const std::wstring& frameID) = 0;
    virtual bool ensureUniqueFrameIDs() = 0;
    virtual bool isMarkedPlaceOf(const dtpTOVAObjectRef& object, const host::UIDList& items) = 0;
    virtual void markAsPlace(const dtpTOVAObjectRef& object, const host::UIDList& items) = 0;
    virtual std::wstring getPageItemLayerName(const host::UIDRef& item) = 0;
    virtual void dumpDocument(const std::wstring& path, std::int32_t option) = 0;
    virtual std::string dumpDocumentToString(std::int32_t option) = 0;
    virtual dtpTOVADocDataHolder getTOVADocData() = 0;
    virtual void setTOVADocData(const dtpTOVADocDataHolder& data, bool saveFirst) = 0;
    virtual bool isRectangularBox(const host::UIDRef& item) = 0;
    virtual void getTemplateSizes(dtpTOVADocDataHolder& record) = 0;
    virtual dtpMountedItemMap getMountedItems() = 0;
    virtual void refreshPageItemData(const PageItemDataMap& items) = 0;
    virtual void remountPlanCells(const PageItemDataMap& items) = 0;
    virtual std::vector<dtpPlanVariant> getUnmountedVariants(const dtpObjectDetail& plan) = 0;
    virtual std::vector<dtpPlanVariant> getMountedVariants(const dtpObjectDetail& plan) = 0;
    virtual bool mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants) = 0;
    virtual bool allVariantsMounted() = 0;
    virtual void prepareItemsForSave(const dtpXMLElement& record) = 0;
    virtual bool applyItemValues(const dtpXMLElement& record) = 0;
    // An empty version shows every layer.
    virtual void showVersionLayers(const std::wstring& version) = 0;
    virtual void processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                                       std::int32_t action) = 0;
    virtual void processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& sibling,
                                                  const std::vector<dtpPlanVariant>& variants,
                                                  std::int32_t action) = 0;
    virtual bool cellAction(const dtpObjectDetail& plan, const std::vector<dtpPageCell>& cells,
                            const dtpObjectDetail& page, const std::wstring& text) = 0;
    virtual std::vector<dtpPagePlanState> refreshPagePlanState(const dtpTOVAObjectRef& section) = 0;
    virtual void importNotes() = 0;
    // Places every place item; with ownSequence each drop is its own undo step.
    virtual bool performDrop(dtpDocument& document, dtpPlaceData& placeData, bool ownSequence,
                             const std::wstring& text) = 0;
    // The (attribute ID, transformation ID) pairs of the text tags whose
    // transformation the server does not know for their attribute; and
    // the removal of the transformation from every tag of such a pair,
    // true when every page item took it.
    virtual void getInvalidTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs) = 0;
    virtual bool removeTransformations(const std::set<std::pair<std::wstring, std::wstring>>& pairs) = 0;
    // The mounted items dialog: clears the lock flag of each page item that
    // is still in this document; remounts from the server the plan cells of
    // entries as getMountedItems lists them. Both do nothing by default.
    virtual void unlockItems(const std::set<dtpPageItemIDData>&) {}
    virtual void remountItems(const dtpMountedItemMap&) {}
};

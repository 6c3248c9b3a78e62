// The document command facade on every document: each operation wraps the
// document for the model, opens its named command sequence where the
// document changes and hands the work to the model, the placement seams or
// the plan seams.
#pragma once

#include "logic/indesign/commands/IinTOVALogicDocCmd.h"

#include <functional>
#include <memory>

// Gives callers one interface on a document for its plans, variants, layers and page items. The
// class declares no instance data: an operation that needs the model gets its own document from
// wrapDocument, owned through a unique_ptr, so results carry over from one call to the next only
// through the document itself. Mounting operations report success as a bool, while queries answer
// with maps, lists or sets that are empty when nothing was found. remountItems prepares the groups
// that remountPlanCells needs, and the free function inTOVAForEachItem is the walk over page items
// that the version and variant queries share.
class inTOVALogicDocCmd : public host::CPMUnknown<IinTOVALogicDocCmd> {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVALogicDocCmd(host::Boss* boss) : host::CPMUnknown<IinTOVALogicDocCmd>(boss) {}

    bool saveDocumentToDB(std::int32_t choice, const dtpTOVAObjectRef& object, const dtpContextID& context,
                                  bool closeAfterSave, std::vector<dtpPagePlanState>& pageToPlan) override;
    bool dragDropPlace(dtpPlaceData& placeData) override;
    bool update(const dtpUpdateOptions& options, const host::UIDRef& item) override;
    std::vector<std::wstring> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                               const std::set<std::wstring>& planNames) override;
    void performLayerVersionUpdates(const dtpLayerVersionMap& layers, bool tryTableContent, std::int32_t mode,
                                            bool repeatArea) override;
    dtpLayerVersionMap getLayerMap() override;
    bool canUpdateLayer(const std::wstring& layerName) override;
    // Passes the record's cell identifier, object and argument on to the model one by one; false
    // also covers the case of no document.
    bool applyCellToPage(std::int32_t pageIndex, const IinTOVAPlanCellRecord& cell) override;
    dtpFrameUpdateDataMap getFrameUpdateData(bool final) override;
    void databaseUpdate(const dtpFrameUpdateDataMap& frames) override;
    void replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& templateName,
                         const std::vector<dtpVersionDetail>& versions, bool placeInGalley, bool useFreeSpace) override;
    void unplace(const std::vector<dtpTOVAObjectRef>& objects, bool placeInGalley) override;
    dtpLineStyleMap getLineStylesFrom(const host::IDFile& file) override;
    bool mountPlannedPage(const dtpObjectDetail& plannedPage) override;
    void unmountPlannedPage(const dtpObjectDetail& plannedPage) override;
    void unmountPlanFromPage(std::int32_t pageIndex) override;
    dtpPlaceData getPageItemPlaceData(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                              std::int32_t* startOut) override;
    void replaceSelection(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                  const dtpRef& tag) override;
    std::vector<dtpObjectDetailRequest> collectUpdateQueries() override;
    dtpPagePlanCounts getDocumentToPlanMap() override;
    dtpDocument::PagePlanMap getPageToPlanMap() override;
    // Takes a page index, not a page number; the result is empty when the index cannot be turned
    // into a position on a page.
    dtpDocument::PagePlanMap countPlacedObjectsOnPage(std::int32_t pageIndex) override;
    std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID) override;
    dtpDocument::MountedPlans getMountedPlans(const std::wstring& planID) override;
    void tidyMountTags() override;
    void adornPageItems(bool add) override;
    dtpDocument::LayerVersionUsage getLayerVersionUsage() override;
    dtpDocument::ItemDataByID getPageItemDataHolders() override;
    void relinkDocument(const dtpRelinkMap& versionIDs, const dtpRelinkMap& planIDs) override;
    void copyMountedPagesFrom(const host::UIDRef& source, const std::wstring& planID,
                                      const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& plan,
                                      std::int32_t destinationPageIndex) override;
    bool canSetFrameID(const host::UIDRef& item, const std::wstring& frameID) override;
    bool ensureUniqueFrameIDs() override;
    bool isMarkedPlaceOf(const dtpTOVAObjectRef& object, const host::UIDList& items) override;
    void markAsPlace(const dtpTOVAObjectRef& object, const host::UIDList& items) override;
    std::wstring getPageItemLayerName(const host::UIDRef& item) override;
    void dumpDocument(const std::wstring& path, std::int32_t option) override;
    std::string dumpDocumentToString(std::int32_t option) override;
    dtpTOVADocDataHolder getTOVADocData() override;
    void setTOVADocData(const dtpTOVADocDataHolder& data, bool saveFirst) override;
    bool isRectangularBox(const host::UIDRef& item) override;
    void getTemplateSizes(dtpTOVADocDataHolder& record) override;
    dtpMountedItemMap getMountedItems() override;
    // Only the keys of the map matter: they name the items, and each item gets its own present
    // data set again rather than the value stored beside the key.
    void refreshPageItemData(const PageItemDataMap& items) override;
    // Precondition: the items come from one planned page, since a single fetched plan serves the
    // whole map. For a mixed set call remountItems, which splits it first.
    void remountPlanCells(const PageItemDataMap& items) override;
    // Without a document the full variant list of the plan comes back, as nothing can count as
    // placed.
    std::vector<dtpPlanVariant> getUnmountedVariants(const dtpObjectDetail& plan) override;
    // Returns copies of the plan's variants with their mount layers adjusted to this document, so
    // they differ from the entries in the plan passed in.
    std::vector<dtpPlanVariant> getMountedVariants(const dtpObjectDetail& plan) override;
    // True only when no variant failed; an empty list gives true as long as there is a document.
    bool mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants) override;
    // Also true when there is no document or no item belongs to a planned page. May query the
    // server for plan details, so it is not a cheap check to repeat.
    bool allVariantsMounted() override;
    void prepareItemsForSave(const dtpXMLElement& record) override;
    bool applyItemValues(const dtpXMLElement& record) override;
    // An empty version is not an error: it stands for no filter and makes the document's listed
    // layers visible.
    void showVersionLayers(const std::wstring& version) override;
    void processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                                       std::int32_t action) override;
    // Runs once per entry of variants, with the same sibling and action each time.
    void processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& sibling,
                                                  const std::vector<dtpPlanVariant>& variants,
                                                  std::int32_t action) override;
    bool cellAction(const dtpObjectDetail& plan, const std::vector<dtpPageCell>& cells,
                            const dtpObjectDetail& page, const std::wstring& text) override;
    std::vector<dtpPagePlanState> refreshPagePlanState(const dtpTOVAObjectRef& section) override;
    void importNotes() override;
    bool performDrop(dtpDocument& document, dtpPlaceData& placeData, bool ownSequence,
                             const std::wstring& text) override;
    void getInvalidTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs) override;
    bool removeTransformations(const std::set<std::pair<std::wstring, std::wstring>>& pairs) override;
    // References that no longer exist or that lie in another document are passed over without a
    // message.
    void unlockItems(const std::set<dtpPageItemIDData>& items) override;
    void remountItems(const dtpMountedItemMap& items) override;

private:
    // The model document over this boss's document; null, after a software
    // assertion, when the boss is no document.
    std::unique_ptr<dtpDocument> wrapDocument() const;
};

// Every page item of the document (text and graphic frames, groups and their
// members), in the order of the pages.
void inTOVAForEachItem(dtpDocument& document, const std::function<void(dtpPageItem&)>& action);

// The host-independent document. It owns one document helper and reaches the
// host only through it and through page item iterators; without a helper it
// answers neutral values and its passes walk nothing. The passes share one
// shape: every modifiable item adds its server requests to one query holder,
// the requests go to the server in one batch, a second walk does the work,
// the update counters are reset at the start and the retrieval caches
// cleared at the end.
#pragma once

#include "logic/core/dtpBaseClass.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAttributeUpdateData;
class dtpCachedDoc;
class dtpContextID;
class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
struct dtpMountedPlanCell;
struct dtpVersionUsage;
class dtpDocumentHelper;
class dtpFrameUpdateDataMap;
class dtpLayerVersionMap;
class dtpObjectDetailRequest;
class dtpPagePlaceData;
class dtpPageItemIterator;
class dtpTOVADocDataHolder;
class dtpUpdateOptions;
class dtpVersionDetail;
class dtpXMLElement;
struct dtpPageItemIteratorOptions;

class dtpDocument : public dtpBaseClass {
public:
    explicit dtpDocument(std::unique_ptr<dtpDocumentHelper> helper = nullptr);
    ~dtpDocument() override;
    // Clones the other's helper; the own one is deleted.
    dtpDocument& operator=(const dtpDocument& other);
    dtpDocument(const dtpDocument&) = delete;
    // A document on an opened copy of the cached one; it holds no reference
    // in the cache.
    explicit dtpDocument(const dtpCachedDoc& source);

    dtpDocumentHelper* getDocumentHelper() const { return fDocumentHelper.get(); }

    // Forwards; neutral values without a helper.
    bool getColumnData(dtpPagePlaceData& data, double x, double y, bool withUsedSpace);
    bool getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace, const dtpPageItemSet& leaveOut,
                           bool& pageCreated);
    // The process-wide empty record without a helper.
    const dtpTOVADocDataHolder& getTOVADocData() const;
    void setTOVADocData(const dtpTOVADocDataHolder& data);
    bool canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer);
    // Closes the host document and drops the helper.
    void closeDocument(bool deleteLocalCopy);
    void createMessageFrame();
    // Saves the document to the server through the installed save action:
    // choice 0 saves nothing and answers true; without a helper, false. The
    // saved pages' plan states come back in the list.
    bool saveToDatabase(std::int32_t choice, const dtpTOVAObjectRef& target, const dtpContextID& context,
                        std::vector<dtpPagePlanState>& pagePlanStates, const std::wstring& beforePageID,
                        bool adopt);

    // The layer map of a placement's versions for the placed items.
    static dtpLayerMap buildLayerMap(const std::vector<dtpVersionDetail>& versions,
                                     const std::vector<dtpPageItem*>& items);

    // Iterator options of an update: with sections, groups are entered as
    // template sections instead of descended into.
    static dtpPageItemIteratorOptions getUpdateIteratorOptions(const dtpUpdateOptions& options, bool sections);
    // What the database update applies for one chosen record.
    static dtpUpdateOptions getRecordUpdateOptions(const dtpAttributeUpdateData& record);

    // Passes; true on success.
    bool update(const dtpUpdateOptions& options);
    static bool updateIteratorItems(dtpPageItemIterator& iterator, const dtpUpdateOptions& options);
    // Every item's update data compared with the server; with final the
    // caches are emptied after.
    dtpFrameUpdateDataMap getFrameUpdateData(bool final);
    std::vector<dtpObjectDetailRequest> collectUpdateQueries();
    // Applies the chosen records, frame by frame; stops at the first failure.
    bool databaseUpdate(const dtpFrameUpdateDataMap& frames);
    dtpLayerVersionMap getMountedLayerVersionData();
    bool layerAction(const dtpLayerVersionMap& layers, bool first, std::int32_t mode, bool repeatArea);
    static bool layerActionIteratorItems(dtpPageItemIterator& iterator, const dtpLayerVersionMap& layers, bool first,
                                         bool second, std::int32_t mode, bool repeatArea);
    void relinkDocument(const dtpRelinkMap& versionMapping, const dtpRelinkMap& planMap, dtpRelinkMap& sectionMap,
                        bool allValues, bool updateValues, std::int32_t tryTableContent);
    void tidyTags();

    // Placement. replace and unplace answer whether place items remain;
    // place and replace answer false whenever nothing was placed.
    bool replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& mountSource, bool placeInGalley,
                 bool useFreeSpace);
    bool place(const dtpTOVAObjectRef& object, bool placeInGalley, bool replace, const std::wstring& versionID,
               const std::wstring& mountSource, std::int32_t mountType);
    bool unplace(const std::vector<dtpTOVAObjectRef>& objects, bool placeInGalley);
    void markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                         const std::vector<dtpVersionDetail>& versions);
    void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                           const std::vector<dtpVersionDetail>& versions, double x, double y);
    // On the source (template) document: copies the items and asks once per
    // mounted version whether a copy on another layer version is kept.
    void copyToDestination(dtpDocument& destination, std::int32_t pageIndex, const dtpPageItemSet& sources,
                           const std::vector<dtpVersionDetail>& versions, const dtpLayerMapping& layerMapping,
                           double verticalOffset, double horizontalOffset, dtpPageItemList& output);
    // On the destination: copies and marks the items of the plan's cells.
    void copyMountedPagesFrom(dtpDocument& source, const std::wstring& planID,
                              const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& plan,
                              std::int32_t destinationPageIndex);
    bool applyCellToPage(std::int32_t pageNumber, const std::wstring& cellID, const dtpTOVAObjectRef& object,
                         const std::wstring& argument);
    bool canSetFrameID(dtpPageItem* item, const std::wstring& frameID);
    // True when a clashing frame ID was replaced.
    bool ensureUniqueFrameIDs();

    // Plans, layer usage and server documents.
    using PageVersionUsage = std::map<std::wstring, dtpVersionUsage>;
    using LayerVersionUsage = std::map<std::wstring, std::set<std::wstring>>;
    using ItemDataByID = std::map<dtpPageItemIDData, dtpTOVAPageItemDataHolder>;
    using PagePlanMap = std::map<std::int32_t, std::wstring>;
    using MountedPlans = std::map<std::wstring, std::vector<dtpMountedPlanCell>>;
    PageVersionUsage getPageNotes(std::int32_t pageIndex);
    // -1: every page.
    LayerVersionUsage getNotes(std::int32_t firstPageIndex);
    ItemDataByID getItemDataByID();
    dtpPagePlanCounts collectPlacedObjectsByPage();
    PagePlanMap getPlacedObjectsByPage();
    PagePlanMap countPlacedObjectsOnPage(double x, double y);
    std::vector<dtpPagePlanState> getPagePlanStates(const dtpTOVAObjectRef& section);
    // An empty name: every plan.
    MountedPlans getMountedPlans(const std::wstring& planName);
    std::vector<std::wstring> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                       const std::set<std::wstring>& planNames);
    void getTemplateSizes(dtpTOVADocDataHolder& record);
    // Every text frame (in groups and on master spreads too) adds the
    // (attribute, transformation) pairs of its tags that are no longer
    // valid; the second walk removes those transformations from the tags,
    // true when every frame managed.
    void collectTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs);
    bool removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>& pairs);
    // False when no document was opened or brought up.
    bool openDBDocument(const std::wstring& objectID, const dtpContextID& context);
    bool openDBDocumentWithNotes(const dtpTOVAObjectRef& object, const dtpContextID& context);
    void importNotes();
    // Every page item's save passes with the record; true when all applied.
    void prepareItemsForSave(const dtpXMLElement& record);
    bool applyItemValues(const dtpXMLElement& record);

protected:
    void dropDocumentHelper();

private:
    std::unique_ptr<dtpDocumentHelper> fDocumentHelper;
};

// The version detail of the first layer mapping of that template layer, or
// the only detail when it maps nothing; else an empty detail.
dtpVersionDetail findVersionDetailWithMapping(const std::vector<dtpVersionDetail>& versions,
                                              const std::wstring& layerName);

// The save-to-server action, installed by the actions that own it.
class dtpDocumentSaveAction {
public:
    virtual ~dtpDocumentSaveAction() = default;
    virtual bool saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& target,
                                const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlanStates,
                                const std::wstring& beforePageID, bool adopt) = 0;
    // Installs an action (null: none) and answers the one before.
    static dtpDocumentSaveAction* install(dtpDocumentSaveAction* action);
    static dtpDocumentSaveAction* installed();
};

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
#include <memory>
#include <string>
#include <vector>

class dtpAttributeUpdateData;
class dtpDocumentHelper;
class dtpFrameUpdateDataMap;
class dtpLayerVersionMap;
class dtpObjectDetailRequest;
class dtpPagePlaceData;
class dtpPageItemIterator;
class dtpTOVADocDataHolder;
class dtpUpdateOptions;
class dtpVersionDetail;
struct dtpPageItemIteratorOptions;

class dtpDocument : public dtpBaseClass {
public:
    explicit dtpDocument(std::unique_ptr<dtpDocumentHelper> helper = nullptr);
    ~dtpDocument() override;
    // Clones the other's helper; the own one is deleted.
    dtpDocument& operator=(const dtpDocument& other);
    dtpDocument(const dtpDocument&) = delete;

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
    // Saves the document to the server through the installed save action.
    bool saveToDatabase(std::int32_t flags, const std::wstring& first, const std::wstring& second,
                        std::int32_t performArgument, const std::wstring& text, std::int32_t last);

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

private:
    std::unique_ptr<dtpDocumentHelper> fDocumentHelper;
};

// The save-to-server action, installed by the actions that own it.
class dtpDocumentSaveAction {
public:
    virtual ~dtpDocumentSaveAction() = default;
    virtual bool saveToDatabase(dtpDocument& document, std::int32_t flags, const std::wstring& first,
                                const std::wstring& second, std::int32_t performArgument, const std::wstring& text,
                                std::int32_t last) = 0;
    // Installs an action (null: none) and answers the one before.
    static dtpDocumentSaveAction* install(dtpDocumentSaveAction* action);
    static dtpDocumentSaveAction* installed();
};

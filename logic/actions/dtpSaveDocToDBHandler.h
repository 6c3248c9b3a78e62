// Saving one document to the server: as a new or existing object below a
// publication section or group, with the document file, page records and
// document attributes that its data choice asks for. One handler serves one
// save; the helpers of the page records and of the page save information
// live in their own sources.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/server/dtpObjectWriteDetail.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class dtpDocumentHelper;
class dtpPageItem;
class dtpPagePlanState;
class dtpVersionDetail;
class dtpXMLElement;

class dtpSaveDocToDBHandler {
public:
    // Page number (as the document numbers it) to planned page ID.
    using PagePlanMap = std::map<std::int32_t, std::wstring>;
    using LayerSets = std::map<std::wstring, std::set<std::wstring>>;
    using FrameLists = std::map<std::wstring, std::vector<dtpPageInfo::FrameRecord>>;
    using PlacedLists = std::map<std::wstring, std::vector<dtpObjectWriteDetail::PlacedObjectDetail>>;

    // What one page's records are built from; made for each page.
    struct PageContext {
        std::int32_t fDataChoice = 0;
        dtpDocumentHelper* fDocumentHelper = nullptr;
        std::int32_t fPageIndex = 0;
        LayerSets fVersionLayers;  // the empty ID: no version
        FrameLists fVersionFrames;
        PlacedLists fVersionPlacedItems;
        LayerSets fPreviewLayers;  // price variants of the current planned page
        std::wstring fPreviewPlanID;
    };

    // The pointed-to document, parent, context and helper must outlive the
    // handler. Check mode: 0 none, 1 ask, 2 refuse.
    dtpSaveDocToDBHandler(dtpDocument& document, std::int32_t dataChoice, const dtpTOVAObjectRef& parent,
                          const dtpContextID& context, bool adopt, std::int32_t checkMode,
                          bool validateStructurePoint);
    ~dtpSaveDocToDBHandler();
    dtpSaveDocToDBHandler(const dtpSaveDocToDBHandler&) = delete;
    dtpSaveDocToDBHandler& operator=(const dtpSaveDocToDBHandler&) = delete;

    // True when saved (or choice 0). The message, when given, receives what
    // the server or the checks said, and the final write's status.
    bool performSave(const std::wstring& beforePage, const std::vector<dtpPagePlanState>& pagePlanStates,
                     std::wstring* message = nullptr);
    bool validateDocumentWrite(std::wstring* message);
    bool verifyDocumentStructurePoint(std::wstring* message, const dtpTOVAObjectRef& target);
    std::wstring resolveDocumentName();
    dtpTOVAObjectRef getDocumentObjectRef();
    dtpTOVAObjectRef getVersionPublication(const std::wstring& versionID);

    // Page records of the page-data choices (2 and 3).
    void addPageDetails(std::int32_t pageIndex, const PagePlanMap& pagePlans, std::int32_t zoomPercent);
    void getDetails(PageContext& context, const PagePlanMap& pagePlans, dtpDocument& document,
                    dtpObjectWriteDetail& record, std::int32_t zoomPercent);
    std::wstring getPlannedPageID(PageContext& context, const PagePlanMap& pagePlans, std::int32_t pageNumber);
    void collectPageVersions(PageContext& context);
    static void addFrameDetails(PageContext& context, FrameLists& frames, const std::wstring& key,
                                dtpPageItem& item);
    static void addPlacedObjects(PageContext& context, PlacedLists& placed, const std::wstring& key,
                                 dtpPageItem& item);
    void distributeUnversionedItems(PageContext& context, const FrameLists& layerFrames,
                                    const LayerSets& layerVersions, const PlacedLists& layerPlaced);
    static std::set<std::wstring> getLayerVersions(const std::wstring& layerName, const LayerSets& layerVersions,
                                                   const std::vector<dtpVersionDetail>& versions);
    void showVersionLayers(PageContext& page, dtpDocument& document, const std::set<std::wstring>& layers,
                           const std::wstring& plannedPageID, const std::wstring& versionID,
                           const dtpContextID& context);

    // The page records a page-data save would send, as "VSDI" XML; the
    // context of the planned page fetches is the document data's.
    std::wstring getPageSaveInfo(std::int32_t zoomPercent);
    // A stored page space data text as an element; what follows its last ">"
    // is not XML and is dropped.
    static dtpXMLElement pageSpaceElement(const std::wstring& text);

    // The record built so far (for tests and the event handlers).
    const dtpObjectWriteDetail& getWriteDetail() const { return fWriteDetail; }

private:
    PagePlanMap buildPagePlanMap(const std::vector<dtpPagePlanState>& pagePlanStates);
    void addPageTemplateRecord(std::int32_t pageIndex);
    void addMasterDocumentRecord(std::int32_t pageIndex);
    void addMasterDocumentAttributes();
    void addTemplateSizeAttributes();
    void storeDocData();
    void reportWriteFailure(const std::wstring& status);
    bool revisionCheck(std::wstring* message);

    dtpDocument* fDocument;
    std::int32_t fDataChoice;
    const dtpTOVAObjectRef* fParentRef;
    const dtpContextID* fContextID;
    dtpDocumentHelper* fDocumentHelper;
    bool fAdopt;
    std::int32_t fCheckMode;
    bool fValidateStructurePoint;
    dtpTOVADocDataHolder fDocData;
    dtpTOVAObjectRef fDocumentObjectRef;
    dtpObjectWriteDetail fWriteDetail;
};

// The document model's save, run through a handler; the logic plug-in
// installs one for the process.
class dtpSaveDocToDBAction : public dtpDocumentSaveAction {
public:
    bool saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& target,
                        const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlanStates,
                        const std::wstring& beforePageID, bool adopt) override;
    static dtpSaveDocToDBAction& instance();
};

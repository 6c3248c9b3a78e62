// Turns the server's planned pages into document pages: a new document cut
// from the publication template for one planned page, or a planned page
// mounted into an open document (publication and page template furniture,
// then its cells in frame order, or a whole page picked up), single cells,
// plan notes, and the removal of plan content. While it lives it also keeps
// one page item from being picked up twice.
#pragma once

#include "logic/core/Observer.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpCachedDoc;
class dtpContextID;
class dtpDocument;
class dtpDocumentHelper;
class dtpObjectDetail;
class dtpPageItem;
class dtpPageTemplateStructure;
class dtpPlaceData;
class dtpTOVAAppDataHolder;
class dtpTOVAObjectRef;
class dtpVersionDetail;
class dtpWorkspaceID;
struct ObjectPath;
struct dtpPageTemplateNode;

class dtpFlatPlanHandler : public Observer {
public:
    // The destination page's left and top edge in pasteboard points.
    using Location = std::pair<double, double>;
    // Frame types of the "FT" entry of a frame's page item data.
    enum FrameType : std::int32_t {
        kFrameNone = 0, kFurniture = 1, kGalleyText = 2, kKeyLetter = 3, kAsset = 4, kModule = 5, kText = 6,
        kObject = 7
    };
    // The kinds of mountNote.
    enum NoteKind : std::int32_t { kOfferNote = 0, kOpenNote = 1, kClosedNote = 2 };

    // What every planned-page operation starts from.
    struct PagePrep {
        dtpDocumentHelper* fDocHelper = nullptr;
        const dtpObjectDetail* fPlannedPage = nullptr;
        Location* fLocation = nullptr;
        std::int32_t fPageNumber = -1;  // -1: not to be mounted
        std::int32_t fTemplatePageIndex = 0;
    };

    // Galley cells; in dtpFlatPlanHandlerGalley.h.
    class Galley;
    class GalleyTemplate;
    class GalleyPickupHandler;
    class GalleyCellMount;

    explicit dtpFlatPlanHandler(dtpDocument* document);
    dtpFlatPlanHandler(const dtpFlatPlanHandler&) = delete;
    dtpFlatPlanHandler& operator=(const dtpFlatPlanHandler&) = delete;
    ~dtpFlatPlanHandler() override;
    // Refuses a second pickup of one page item during the handler's life.
    void update(Subject* subject) override;

    // Documents. The helper of the new document, owned by the caller, or null.
    static std::unique_ptr<dtpDocumentHelper> createDocFromPlan(const dtpObjectDetail& plannedPage,
                                                                const dtpContextID& context,
                                                                const dtpWorkspaceID& workspace,
                                                                const std::wstring& suffix);
    // Empty when the document must not be made (the user was told or asked).
    static std::wstring getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix);
    // The name as a number: -1 when empty, 0 when it does not start with one.
    static std::int32_t getPlannedPageNumber(const dtpObjectDetail& plannedPage);
    // The highest page number a destination may be grown to.
    static constexpr std::int32_t kMaxPageNumber = 9999;

    // Fills the preparation; its page number is -1 when the page is refused.
    static void MountPagePrep(PagePrep& prep, dtpDocument& destination, const dtpObjectDetail& plannedPage,
                              Location& location);
    // The page template of the planned page (owned by the caller), its page's
    // structure into the slot; null without one or on failure.
    static std::unique_ptr<dtpCachedDoc> openPageTemplate(PagePrep& prep,
                                                          std::unique_ptr<dtpPageTemplateStructure>& structure);
    static void applyPubTemplate(PagePrep& prep, dtpDocument& destination, dtpDocument* pubTemplate,
                                 const std::vector<dtpVersionDetail>& versions, std::int32_t destPageIndex);
    // The page's items, owned by the caller (release with releasePageItemMap).
    static std::map<dtpPageItemIDData, dtpPageItem*> getItemsOnPage(dtpDocumentHelper& helper,
                                                                    std::int32_t pageIndex);
    static void markTemplateItemsForPlan(dtpDocument& destination, const std::vector<dtpPageItem*>& items,
                                         const dtpTOVAObjectRef& plannedPage, const dtpTOVAObjectRef& section,
                                         const std::vector<dtpVersionDetail>& versions);

    // Planned pages.
    bool mountPlannedPage(const dtpObjectDetail& plannedPage);
    bool mountPlannedPage(const dtpObjectDetail& plannedPage, dtpDocument* pubTemplate,
                          const std::vector<dtpVersionDetail>& versions, bool applyPubTemplate);
    bool mountPlanCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex);
    // Only the items whose placement names the record's plan and cell: the
    // same object placed elsewhere (by hand, another cell) stays. A record
    // without objects takes every item of its cell (a text cell's frame).
    bool unmountPlanCell(const ObjectPath& record);
    bool unmountPlannedPage(const dtpObjectDetail& plannedPage);
    bool unmountPlanFromPage(std::int32_t pageNumber);
    bool mountPlanNotes(const dtpObjectDetail& plannedPage, const std::wstring& notesLayer);
    // The place data of the first cell that mounts the object; empty without one.
    dtpPlaceData buildPlaceDataForObject(const dtpTOVAObjectRef& object, const dtpObjectDetail& plannedPage,
                                         const Location& location);

    // Cells; a cell index outside the cells stands for the whole page.
    dtpPlaceData buildCellPlaceData(const dtpObjectDetail& plannedPage, std::int64_t cellIndex,
                                    const Location& location);
    std::vector<std::size_t> orderCells(const dtpObjectDetail& plannedPage) const;
    bool mountCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex, const Location& location,
                   const std::vector<dtpVersionDetail>& versions, std::int32_t& layerCheck);
    void copyPageTemplateFurniture(const dtpObjectDetail& plannedPage, const Location& location,
                                   std::int32_t templatePageIndex);
    bool mountObjectCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex, dtpPlaceData& placeData);
    bool mountAssetCell(const std::vector<dtpVersionDetail>& versions, dtpPlaceData& placeData);
    bool mountTextMarker(const std::wstring& text, const std::vector<dtpVersionDetail>& versions,
                         dtpPlaceData& placeData);
    void mountNote(const std::wstring& text, const dtpTOVAObjectRef& note, dtpPlaceData& placeData,
                   const std::vector<dtpVersionDetail>& versions, const std::wstring& layer, std::int32_t kind,
                   const std::wstring& noteID);
    // A frame of the cell's size at the place position; owned by the caller.
    std::unique_ptr<dtpPageItem> createCellFrame(const dtpPlaceData& placeData, bool graphic,
                                                 const std::wstring& layer);

    // The template layer whose mapping names the version itself; empty when none.
    static std::wstring getVersionOwnLayer(const dtpVersionDetail& version);
    // Empty as soon as one version has none.
    static std::vector<std::wstring> getVersionOwnLayers(const std::vector<dtpVersionDetail>& versions);

    dtpDocument* fDocument;              // not owned
    dtpDocumentHelper* fDocumentHelper;  // not owned
    std::unique_ptr<dtpCachedDoc> fPageTemplate;
    std::unique_ptr<dtpPageTemplateStructure> fPageStructure;
    const dtpTOVAAppDataHolder* fAppData;  // not owned
    std::set<dtpPageItemIDData> fPickedUpItems;

private:
    // The preparation of the handler's document; the page number, -1 when refused.
    std::int32_t preparePage(const dtpObjectDetail& plannedPage, PagePrep& prep, Location& location);
    // The first top-level single frame of one of the types over the cell.
    const dtpPageTemplateNode* findFrameOverCell(const dtpPlaceData& placeData, std::int32_t typeA,
                                                 std::int32_t typeB) const;
};

// Lets the page pickup ask the flat plan handler for the place data of a cell.
void installFlatPlanCellPlaceData();

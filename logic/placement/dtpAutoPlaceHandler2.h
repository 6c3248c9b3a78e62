// Automatic pagination: fills a document with the items of server sections,
// one item after the other, page after page, following the server's mount
// rules for each item; keeps a record of what stands where so that a mount
// can be rolled back and tried again further on, balances columns, and saves
// the document parts to the server. One handler serves one "autopage2"
// request: construct, perform once, destroy.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class dtpCachedDoc;
class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
namespace dtpMount {
class Info;
class Request;
class Response;
}  // namespace dtpMount

// Vertical justification of the pages of a document from one page on (mode 0
// items to the top, 1 to the bottom, 2 distributed). It lives with the XML
// actions, above this area; they install it here. Without one installed,
// justification is logged as missing and answers false.
class dtpAutopageJustification {
public:
    virtual ~dtpAutopageJustification() = default;
    virtual bool justifyPages(dtpDocument& document, std::int32_t pageIndex, std::int32_t mode) = 0;
    // Answers the one installed before; null uninstalls. Not owned.
    static dtpAutopageJustification* install(dtpAutopageJustification* justification);
    static dtpAutopageJustification* installed();
};

class dtpAutoPlaceHandler2 : public Observer, public dtpTOVALogicEvent::ValueHandler {
public:
    // Results of one item's mount.
    enum { AUTOPAGE_MOUNT_OK = 0, AUTOPAGE_MOUNT_FAILED = 1, AUTOPAGE_RESTART_MOUNT = 2 };

    // One "mount" element of the request.
    struct MountEntry {
        std::int32_t mountMode = 0;  // 0 section range, 1 object position, 2 object auto place
        std::wstring sectionID;
        std::int32_t mountNth = -1;
        std::int32_t untilNth = -1;
        dtpTOVAObjectRef mountObject;
        std::int32_t pageNumber = 0;
        double mountX = 0.0;
        double mountY = 0.0;
        bool balancingAlreadyOn = false;
        double startNodeXCoord = 0.0;
        double startNodeYCoord = 0.0;
        bool startNodeNewPage = false;
        bool balanceAfterPlace = false;
        double startNodeGap = 0.0;
        bool specifyPlacePosition = false;
        bool sectionTreeEnd = false;
    };

    // The "autopage2" request and, after the run, the reply.
    class Params : public dtpTOVALogicEvent::ValueHandler {
    public:
        Params() = default;
        // Parses the request text; another root leaves every member empty.
        explicit Params(const std::wstring& requestText);
        Params(const Params& other) = default;
        Params& operator=(const Params& other) = default;
        virtual ~Params() = default;

        // "actionType" and "actionStage".
        std::pair<bool, std::wstring> lookup(const std::wstring& name) const;
        std::pair<bool, std::wstring> getValue(const std::wstring& name) override { return lookup(name); }
        std::int32_t setValue(const std::wstring&, const std::wstring&) override { return kNotHandled; }

        // The reply text; takes the collected log lines with it. The
        // document it names may be one the run wrote that the parameters
        // do not carry.
        std::wstring toXML() const { return toXML(actualDocID); }
        std::wstring toXML(const std::wstring& document) const;
        // The whole parameters as a request, every member written (also
        // those a request does not carry in: the mount mode, whether the
        // document was missing), for the log; the log's lines stay.
        std::wstring toRequestXML() const;
        static std::wstring getName();

        std::map<std::wstring, std::set<dtpTOVAObjectRef>> unmounts;
        std::vector<MountEntry> mounts;
        std::wstring processInternalID;
        std::wstring actualDocID;
        std::wstring versionID;
        std::vector<std::wstring> versionList;
        std::int32_t firstPage = 0;
        bool documentMissing = false;
        bool flowFromPageTop = false;
        std::wstring actionType;
        std::wstring actionStage;
        std::wstring beforePageInternalID;
        std::int32_t reflowBoundaryPage = 0;
    };

    // One server section being mounted.
    struct SectionData {
        SectionData() = default;
        // Reads the section's object detail: its name and its items.
        SectionData(const dtpVersionDetail& version, const dtpTOVAObjectRef& section, std::int32_t mode);
        bool empty() const { return firstSection; }

        std::vector<dtpTOVAObjectRef> items;
        std::int64_t pageNumber = 1;
        std::int32_t leftSpread = 1;
        std::int32_t rightSpread = 1;
        dtpTOVAObjectRef section;
        std::wstring sectionName;
        bool firstSection = true;
        std::int32_t minPages = 2;
        std::wstring docSectionID;
    };

    // Column geometry of the page last asked for, cached.
    class ItemColumnLocation {
    public:
        ItemColumnLocation() = default;
        ItemColumnLocation(dtpDocumentHelper* helper, std::wstring sectionID, std::int32_t nthInSection);
        // The page, top, column left and bottom of an item.
        bool calcColumnLocation(const dtpPageItem* item, std::int32_t& pageIndex, double& top, double& columnLeft,
                                double& bottom);
        // The cached page info of a page, read when another page is asked for.
        const dtpPageInfo* pageInfo(std::int32_t pageIndex);

        dtpDocumentHelper* fHelper = nullptr;  // not owned
        dtpPageInfo fPageInfo;
        std::int32_t fPageIndex = -1;
        std::wstring fSectionID;
        std::int32_t fNthInSection = -1;
        bool fReflowFound = false;
    };

    // Per destination page and column, the items placed there.
    class PageMountRecord {
    public:
        struct RecordedItem {
            std::wstring sectionID;
            std::int32_t nthInSection = 0;
            double top = 0.0;
            double bottom = 0.0;
            bool balancing = false;
        };
        using Column = std::vector<RecordedItem>;
        using Page = std::map<double, Column>;

        explicit PageMountRecord(ItemColumnLocation** location) : fLocation(location) {}

        // Answers whether the item met another one in its mount area. The
        // item's page index, once read for the record, is handed back
        // through `pageRead` so that the caller need not read it again.
        bool recordItem(const dtpPageItem* item, bool balancing, std::int32_t pageCount,
                        std::optional<std::int32_t>* pageRead = nullptr);
        void rollbackItem(const dtpPageItem* item);
        // An empty entry for every page index below count.
        void makePages(std::int32_t count);
        void shiftPages(std::int32_t pageIndex, std::int32_t count);
        bool isDifferentSectionNthMountedLater(std::int32_t pageIndex, const std::wstring& sectionID,
                                               std::int32_t nth) const;
        bool holdsItemsAfter(std::int32_t pageIndex) const;
        bool holdsItemsFrom(std::int32_t pageIndex) const;
        void positionCounters(std::int32_t pageIndex, double x, double y, std::int32_t& nthOnPage,
                              std::int32_t& nthInColumn) const;
        std::int32_t lastPageOfContinuedItem(std::int32_t pageIndex) const;

        void erasePagesFrom(std::int32_t pageIndex);
        // The first page that records the item; -1 when none does.
        std::int32_t firstPageOf(const std::wstring& sectionID, std::int32_t nth) const;

        std::map<std::int32_t, Page> fPages;

    private:
        void index(const std::wstring& sectionID, std::int32_t nth, std::int32_t page, int delta);
        void reindex();

        ItemColumnLocation** fLocation;
        // An item's key as a view: looked up without copying its section ID.
        struct KeyView {
            std::wstring_view sectionID;
            std::int32_t nth;
        };
        // The order of the key pairs, also against a view of one.
        struct KeyOrder {
            using is_transparent = void;
            template <class A, class B>
            bool operator()(const A& a, const B& b) const {
                const int c = std::wstring_view(section(a)).compare(section(b));
                return c < 0 || (c == 0 && nth(a) < nth(b));
            }
            static std::wstring_view section(const KeyView& k) { return k.sectionID; }
            static std::wstring_view section(const std::pair<std::wstring, std::int32_t>& k) { return k.first; }
            static std::int32_t nth(const KeyView& k) { return k.nth; }
            static std::int32_t nth(const std::pair<std::wstring, std::int32_t>& k) { return k.second; }
        };
        // Per item, the pages that record it (with counts).
        std::map<std::pair<std::wstring, std::int32_t>, std::map<std::int32_t, int>, KeyOrder> fKeyPages;
    };

    dtpAutoPlaceHandler2(const Params& params, bool placeIntoDocument, dtpDocument* target, std::int32_t pageIndex);
    ~dtpAutoPlaceHandler2() override;
    dtpAutoPlaceHandler2(const dtpAutoPlaceHandler2&) = delete;
    dtpAutoPlaceHandler2& operator=(const dtpAutoPlaceHandler2&) = delete;

    void update(Subject* subject) override;
    std::pair<bool, std::wstring> lookup(const std::wstring& name);
    std::pair<bool, std::wstring> getValue(const std::wstring& name) override { return lookup(name); }
    std::int32_t setValue(const std::wstring&, const std::wstring&) override { return kNotHandled; }

    // Runs the request; answers the reply text.
    std::wstring perform();

    // The parameters as the run left them: what a next run of the same
    // pagination is handed. A new document the run wrote is named by the
    // reply only (a re-pagination names its documents here too).
    const Params& params() const { return fParams; }
    dtpDocument* targetDocument() const { return fTargetDoc; }

    // The run.
    void prepareToPerform(bool flowFromPageTop);
    void performMounts(std::int32_t& justifyMode);
    bool handleSectionRangeMount(MountEntry& entry, std::int32_t& justifyMode, std::wstring& remountSection,
                                 dtpTOVAObjectRef& remountObject, std::wstring& remountSource);

    // Item mounts.
    void initMountRequest(dtpMount::Request& request, const dtpTOVAObjectRef& object, std::int32_t nthInSection,
                          std::int32_t mountMode);
    void getMountResponse(const dtpMount::Request& request, dtpMount::Response& response);
    std::int32_t handleObjectAutoPlace(const dtpTOVAObjectRef& item, std::int32_t index, std::int32_t lastIndex,
                                       std::int32_t& justifyMode, std::wstring& remountSection,
                                       dtpTOVAObjectRef& remountObject, std::wstring& remountSource, double startX,
                                       double startY, double gap, std::int32_t mountMode, bool balancingAlreadyOn,
                                       bool startNodeNewPage, bool balanceAfterLastPlace, bool specifyPlacePosition,
                                       bool sectionTreeEnd);
    void handleObjectPosMount(MountEntry& entry);
    // One item's mount: the server's answer and the request it answered,
    // how and where the item goes, and the remount point that a forced
    // remount hands back (its source is read too: mounts before it are
    // passed over).
    struct ItemMount {
        dtpMount::Response& response;
        dtpMount::Request& request;
        std::wstring& remountSection;
        dtpTOVAObjectRef& remountObject;
        std::wstring& remountSource;
        bool objectPosition = false;  // at the position the request names
        bool lastInRange = false;
        double startX = 0.0;
        double startY = 0.0;
        double gap = 0.0;
        bool balancingAlreadyOn = false;
        bool startNodeNewPage = false;
        bool specifyPlacePosition = false;  // start at startX, startY
    };
    // False when the server refused the mount, nothing was mounted or the
    // item ended a document part.
    bool handleItemMount(ItemMount& mount);
    std::int32_t performMountResponse(dtpMount::Response& response, dtpMount::Request& request,
                                      std::int32_t nthInSection, bool skipLocation, double startX, double startY,
                                      double gap, std::wstring& remountSection, dtpTOVAObjectRef& remountObject,
                                      std::wstring& remountSource, bool balancingAlreadyOn, bool firstPass);

    // Documents, pages and place locations.
    void createDocFromPubTemplate();
    void applyPubTemplateToPage(std::int32_t destPageIndex);
    bool createPageAndEnsurePlaceLocation(dtpPagePlaceData& columns, double& x, double& y);
    bool ensurePlaceLocation(std::int32_t position);
    void adjustPlaceLocationForNewPage(std::int32_t pageIndex);
    const dtpPageInfo& getPageInfo(std::int32_t pageIndex);
    void setDestDocPageID(std::int32_t pageIndex);
    void addPages(std::int32_t afterPageIndex, std::int32_t count);

    // Recording and roll-back.
    void rollbackDocument(std::int32_t pageCount0, const dtpMount::Request& request);
    std::int32_t deleteTrailingEmptyPages(std::int32_t minPages, dtpDocumentHelper* helper);

    // Saving.
    void handleSaveDocToDB();

    // Column balancing.
    bool checkForColumnBalancing();
    bool checkColumnModelChange(dtpDocument* destination, dtpPlaceData& placeData, dtpDocument* templateDoc);
    bool loadPageColumns();
    bool preMountBalance();
    bool postMountBalance();
    bool checkItemsPaginatedAreBalanceable();
    bool doColumnBalancing(dtpDocument* destination, dtpPlaceData& placeData, dtpPagePlaceData& columns);
    bool columnBalancingHasFailed(dtpDocument* destination, dtpPlaceData& placeData, dtpPagePlaceData& columns);
    void makeInitialBalanceAttempt(dtpDocument* destination, dtpPlaceData& placeData, dtpPagePlaceData& columns,
                                   const std::wstring& restartObjectID);
    void columnBalancingStart(dtpDocument* destination, dtpPlaceData& placeData, dtpPagePlaceData& columns);
    std::uint64_t getColumnAtPoint(double x) const;
    std::vector<std::size_t> getItemsInColumn(std::uint64_t columnNumber, dtpPlaceData& placeData,
                                              const dtpPagePlaceData& columns) const;
    double getItemsHeight(const std::vector<std::size_t>& records, dtpPlaceData& placeData) const;
    void removePaginatedItemsFromPage(dtpDocument* destination, dtpPlaceData& placeData, dtpPagePlaceData& columns,
                                      const std::wstring& restartObjectID, bool computeRestart,
                                      bool addFailedObject);

    // Logic-event handlers.
    void setPlaceData(const dtpMount::Info& info, const dtpTOVAObjectRef& sectionItem, bool skipLocation,
                      std::int32_t justifyMode);
    void recordMountedItem(const dtpPageItem* item, bool balancing);
    std::int32_t tracePerformMount(std::int32_t result, const dtpMount::Response& response);

private:
    // The passes of one handleItemMount (dtpAutoPlaceHandler2Mount.cpp).
    class ItemMountPasses;

    void handleAfterAddPageEvent();
    void handleAfterMountEvent();
    void handleCompletedMountItemsEvent();
    void handleAfterRelocateMountItemsEvent();
    void handleSplitMountedItemEvent();
    void handleBeforeCopyTemplateToDesinationEvent();
    void justify(std::int32_t pageIndex, std::int32_t mode);
    dtpTOVAObjectRef topSection(const dtpTOVAObjectRef& section);
    // The end pages or a fixed position that cannot be met stop the mounting.
    bool stopped() const;
    // "AutoPageTemp-<process>-<n>.indd": unique per run.
    std::wstring temporaryDocumentName();
    // stem + extension, numbered when another file holds the name.
    std::wstring unusedFileName(const std::wstring& stem, const std::wstring& extension);
    bool fixedPositionMatch(std::int32_t position, double x, double y);
    // Column data of the destination page at the place point, with the
    // balance bottom on the last balance page.
    bool readColumnsAtPoint(dtpPagePlaceData& columns, double x, double y, bool withUsedSpace);
    bool onLastBalancePage() const;
    // Puts the place point below the balanced block and clears its records.
    bool finishBalance(bool onlyFirstColumn);
    // Answers and clears whether the block's balance was given up.
    bool givenUp();
    void truncateBalancedColumns(dtpPagePlaceData& columns, bool includeLast);
    bool isAtPageTop(const dtpPagePlaceData& columns, double x, double y, double tolerance) const;
    void raiseBalancePage(std::int64_t pageIndex, bool pageAdded, const char* message);
    // Adds the page a continuing run starts on, with the server's first
    // answer (its side takes the answer's spread) and before the item is
    // placed, as a new document's first page: undoing that item leaves it.
    void addStartPage();
    void extendPageSections(std::int64_t pageIndex);

public:
    Params fParams;
    dtpVersionDetail fTemplateVersion;
    std::unique_ptr<dtpCachedDoc> fPubTemplate;
    // The template documents of the last mount response, held until the next
    // response has taken its own: the document cache keeps a document only
    // while it is referenced, and the next item mostly names the same one.
    std::vector<std::shared_ptr<dtpDocument>> fMountDocuments;
    dtpPlaceData fPlaceData;
    dtpPagePlaceData fPagePlaceData;
    std::unique_ptr<dtpCachedDoc> fActualDoc;
    std::unique_ptr<dtpDocument> fDestDoc;
    dtpDocument* fTargetDoc = nullptr;  // not owned
    std::unique_ptr<ItemColumnLocation> fColumnLocationStore;
    ItemColumnLocation* fColumnLocation = nullptr;
    PageMountRecord fMountRecord{&fColumnLocation};
    bool fSuppress = false;
    double fPreviousGap = -1.0;
    bool fPlaceIntoDocument = false;
    bool fObjectAutopaginates = false;
    bool fNestedMountDone = false;
    std::wstring fPublicationType;
    std::wstring fVersionType;
    std::wstring fPublicationSectionType;
    std::vector<dtpVersionDetail> fVersions;
    std::map<std::wstring, std::set<std::wstring>> fVersionMappings;

    // Column balancing.
    bool fPreMountBalancePending = false;
    bool fPostMountBalancePending = false;
    bool fBisecting = false;
    bool fBalanceJustFinished = false;
    bool fReflowBalance = false;
    bool fLowestBottomKnown = false;
    double fFailedBottom = 0.0;
    double fPreviousBottom = 0.0;
    double fBalanceBottom = 0.0;
    double fLowestBalanceBottom = 0.0;
    std::int32_t fBalanceAttempts = 0;
    std::wstring fRemountSection;
    dtpTOVAObjectRef fRemountObject;
    std::wstring fRemountSource;
    bool fForceRemount = false;
    double fRestartPoint[2] = {0.0, 0.0};
    std::uint64_t fColumnToBalanceFrom = 1;
    std::int32_t fPageToBalanceFrom = 0;
    std::int32_t fBalanceStartPageIndex = 0;
    std::wstring fRestartObjectID;
    // A given-up block is mounted again unbalanced and not balanced again.
    bool fBalanceGivenUp = false;

    SectionData fCurrentSectionData;
    std::vector<SectionData> fPageSections;
    std::int32_t fPageIndex = 0;
    std::int32_t fNthOnPage = 0;
    std::int64_t fColumn = 0;
    std::int32_t fNthInColumn = 0;
    std::int64_t fPageNumber = 0;
    std::int32_t fMountState = 0;
    bool fStop = false;
    std::vector<std::int64_t> fEndPages;
    bool fPageChanged = false;
    bool fColumnChanged = false;
    std::int64_t fChangedPageIndex = 0;
    bool fNewPageAfterMount = false;
    bool fNewColumnAfterMount = false;
    bool fOtherObjectInMountArea = false;
    bool fEndSideAdded = false;
    std::map<dtpTOVAObjectRef, dtpTOVAObjectRef> fTopSections;
    // The destination's file name until the parts are saved under their own.
    std::wstring fTemporaryName;
    dtpPageInfo fPageInfo;
    // The files this run saved in the document folder.
    std::set<std::wstring> fSavedNames;
    // The destination is a part the server did not take: its file stays.
    bool fKeepDestinationFile = false;
    // For the reply only: the new document the last part became, so that a
    // caller finds what the run made. Kept out of fParams, where it would
    // send a next run into that document instead of a new one.
    std::wstring fWrittenDocID;
    // The run goes on in an existing document on a page after its last one
    // (fPageIndex), added when the first item's answer is OK.
    bool fStartPagePending = false;
};

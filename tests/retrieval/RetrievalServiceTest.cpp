/*
 * Checks retrieval, caching, plan states, searches and asset export against a test HTTP server
 * that logs the requests it receives. Most tests fill a request, send it through the operations,
 * the cache or the installed service, then check both the converted answer and how many requests
 * were sent, because the count shows whether the cache answered. Counts add up within a test, so
 * each expected number depends on the calls before it and inserting a read shifts the later ones.
 * The export tests also replace shared polling settings and put them back afterwards. One
 * conversion test works on plain structs without a server.
 */
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalCache.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/soap/ObjectRetrievalWSPlanStates.h"

#include <algorithm>
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TestPaths.h"

#include <cstdlib>

namespace {

// Requests and lookups share this context and workspace because both are part of the cache key; a
// lookup with a different pair would not find a prefetched value.
const dtpContextID kLiveContext(L"CTX-EN");
const dtpWorkspaceID kLiveWorkspace(L"WS-MAIN");

dtpTOVAObjectRef liveProduct(const std::wstring& id)
{
    return dtpTOVAObjectRef(id, L"Product");
}

// The context is passed twice, as the second and the fourth constructor argument. An empty version
// is the default, and the lookups in value() pass an empty version too, so the two match.
dtpObjectDetailRequest liveRequestFor(const std::wstring& id, const std::wstring& version = L"")
{
    return dtpObjectDetailRequest(kLiveWorkspace, kLiveContext, liveProduct(id), kLiveContext, version, L"");
}

class RetrievalService : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and then the connection is made. Without a complete
        // connection the operations send nothing and every count would stay at zero.
        LiveServerTest::SetUp();
        connect(httpServer());
    }
    // The request body as the server received it, against golden/<name>.xml;
    // QUILLON_UPDATE_GOLDEN=1 rewrites the file.
    void expectGolden(const std::string& name, const std::string& operation)
    {
        // Only the latest request of the operation is compared, so call this before sending
        // another of the same kind. The ASSERT below leaves this helper only; the calling test
        // carries on after it.
        const std::string body = sHttp->lastRequest(operation).body;
        ASSERT_FALSE(body.empty());
        const std::string path = testsupport::sourceDir() + "/tests/retrieval/golden/" + name + ".xml";
        const char* update = std::getenv("QUILLON_UPDATE_GOLDEN");
        // Writing comes before the comparison, so in update mode the body is compared with the
        // file just written. Such a run records the wire format rather than testing it.
        if (update && std::string(update) == "1")
            write(path, body);
        EXPECT_EQ(body, read(path)) << "golden file " << path;
    }
    // Goes through the cache with an empty version and an empty last argument. A value that was
    // not prefetched costs a request, which is why the tests check the count around these calls.
    const dtpAttributeValue& value(const std::wstring& id, const std::wstring& attribute)
    {
        return cache.getAttributeValue(kLiveContext, kLiveWorkspace, liveProduct(id), dtpAttribID(attribute), L"", L"");
    }

    // Must stay declared before the cache, which is built with a reference to it. Members are
    // constructed in declaration order and destroyed in reverse, so the cache never outlives its
    // operations.
    dtpObjectRetrievalOperations operations;
    dtpObjectRetrievalCache cache{operations};
};

} // namespace

TEST_F(RetrievalService, RequestWireShapes)
{
    dtpObjectDetailRequest request = liveRequestFor(L"P-DRILL");
    dtpObjectDetailSelector& top = request.getSelector();
    top.fVersionListRequest = 1;
    // One attribute in three price forms: one selector with numbers 1 and 2.
    top.fAttribs = {dtpAttribID(L"A-PRICE", 1, dtpDB_ID()), dtpAttribID(L"A-PRICE", 2, dtpDB_ID()),
                    dtpAttribID(L"A-PRICE", 0, dtpDB_ID()), dtpAttribID::pseudoExportDataAttribID()};
    // Mixes two pseudo attributes with a real table ID, so the golden file pins how both kinds are
    // written when they arrive through the table list.
    top.fTables = {dtpAttribID(L"orvik.pseudoObjectID"), dtpAttribID(L"orvik.pseudoObjectName"),
                   dtpAttribID(L"T-DRILL-SPECS")};
    top.fAssetForm = 3;
    top.fAssets.insert(dtpAssetSelector(dtpAttribID(L"RT-MAINIMAGE"), dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), L"3"));
    dtpAttribGroupSelector group;
    group.fGroupID = L"G-TECH";
    group.fAttribs = {dtpAttribID(L"A-WEIGHT")};
    top.fAttribGroups.insert(group);
    // Child selectors: the object's children by node filter, and a reference type.
    top.getSourceSelectorByName(L"products").fAttribs = {dtpAttribID(L"A-NAME")};
    // A child selector is found by reference type together with node filter, so this one stays
    // separate from the selector made by name above, although both use the filter "products".
    top.getSourceSelector({L"RT-ACCESSORY", L"products"}).fAttribs = {dtpAttribID(L"A-SKU")};
    operations.getObjectDetails({request});
    expectGolden("getObjectList.selectors", "obj:getObjectList");

    // A single read without format sends it empty, with no selector, and the
    // flag is back afterwards.
    dtpObjectDetailRequest plain = liveRequestFor(L"P-MOWER", L"V-DE");
    plain.fPathsUnder = dtpTOVAObjectRef(L"CL-ROOT", L"Classification");
    // The second argument switches the format off for this read alone. The checks below prove it:
    // the flag reads true again and the next request carries the InDesign format.
    operations.getSingleObjectDetail(plain, false);
    expectGolden("getObjectList.noformat", "obj:getObjectList");
    EXPECT_TRUE(operations.getFormatFlag());
    operations.getObjectDetails({liveRequestFor(L"P-MOWER")});
    EXPECT_NE(sHttp->lastRequest("obj:getObjectList").body.find("format=\"InDesign\""), std::string::npos);
    // One request each for the selector read, the read without format and the last plain read.
    EXPECT_EQ(count("obj:getObjectList"), 3);
}

TEST_F(RetrievalService, ReadsConvertTheCatalogue)
{
    dtpObjectDetailRequest request = liveRequestFor(L"P-DRILL");
    request.getSelector().fGetAllAttr = true;
    // This server reaches referenced objects by their reference type as node filter.
    request.getSourceSelector({L"RT-ACCESSORY", L"RT-ACCESSORY"});
    const dtpObjectDetail drill = operations.getSingleObjectDetail(request, true);
    ASSERT_EQ(drill.fStatus, L"OK");
    EXPECT_EQ(drill.fObjectRef, liveProduct(L"P-DRILL"));
    EXPECT_EQ(drill.fUserTypeID, L"UT-PRODUCT");
    // An attribute with several values arrives as several entries with the same ID, not as one
    // entry holding a list. Each match adds 1, so three features give 3.
    int features = 0;
    for (const dtpAttributeValue& value : drill.fAttributeValues)
        features += value.fAttribID.fID == L"A-FEATURES";
    EXPECT_EQ(features, 3);
    // Filed under the reply's reference type and (empty) node filter.
    const auto accessories = drill.fRefObjects.find(dtpAttribID::SourceRefID(L"RT-ACCESSORY", L""));
    ASSERT_NE(accessories, drill.fRefObjects.end());
    EXPECT_EQ(accessories->second.at(0).fObjectRef.fObjectID, L"P-BITS");

    // A failed read is not reported as "OK".
    ASSERT_TRUE(sHttp->failOperation("obj:getObjectList", "backend down", 1));
    const dtpObjectDetail failed = operations.getSingleObjectDetail(request, true);
    // A failure shows in two places, the status of the returned detail and an alert carrying the
    // server's text. Callers must test the status, since a detail object comes back either way.
    EXPECT_NE(failed.fStatus, L"OK");
    EXPECT_GE(fPlatform.alertsWith(L"backend down"), 1);

    // Nothing is sent without a complete connection.
    resetConnection();
    // The count is taken after the reset and compared later, so only the two reads below can
    // change it. The list read answers with an empty list, the single read with a status other
    // than "OK".
    const int before = count("obj:getObjectList");
    EXPECT_TRUE(operations.getObjectDetails({request}).empty());
    EXPECT_NE(operations.getSingleObjectDetail(request, true).fStatus, L"OK");
    EXPECT_EQ(count("obj:getObjectList"), before);
}

TEST_F(RetrievalService, PrefetchThenLookupsWithoutRequests)
{
    std::vector<dtpObjectDetailRequest> requests;
    for (const wchar_t* id : {L"P-DRILL", L"P-BITS", L"P-SAW", L"P-MOWER"}) {
        dtpObjectDetailRequest request = liveRequestFor(id);
        // A-MISSING is requested on purpose although the products have no value for it. Its later
        // lookup must be answered from the cache as empty, without asking the server again.
        request.getSelector().fAttribs = {dtpAttribID(L"A-PRICE"), dtpAttribID(L"A-SKU"), dtpAttribID(L"A-MISSING")};
        requests.push_back(request);
    }
    dtpObjectDetailRequest chapter(kLiveWorkspace, kLiveContext, dtpTOVAObjectRef(L"CL-DRILLS", L"Classification"), kLiveContext,
                                   L"", L"");
    // Asks for the SKU of the chapter's children rather than of the chapter itself. One such
    // request fills values for objects that are never requested by their own ID.
    chapter.getSelector().getSourceSelectorByName(L"products").fAttribs = {dtpAttribID(L"A-SKU")};
    requests.push_back(chapter);
    // Five requests, four products and one chapter, travel in a single call.
    cache.prefetchData(requests, true);
    // The reference selector with asset form 0 does not end a batch: one call.
    EXPECT_EQ(count("obj:getObjectList"), 1);

    EXPECT_EQ(value(L"P-DRILL", L"A-PRICE").fValues, std::vector<std::wstring>{L"129.00"});
    EXPECT_EQ(value(L"P-MOWER", L"A-SKU").fValues, std::vector<std::wstring>{L"PM-46"});
    EXPECT_TRUE(value(L"P-SAW", L"A-MISSING").fValues.empty());
    // The children's values through the parent, in order, and under their own keys.
    dtpAttribID viaChildren(L"A-SKU");
    viaChildren.setSourceRef(L"orvik.pseudoChildrenAttribID", L"products");
    const std::vector<std::wstring>& skus =
        cache.getAttributeValue(kLiveContext, kLiveWorkspace, chapter.fObject, viaChildren, L"", L"").fValues;
    const size_t children =
        cache.getRefObjectsByTypeName(kLiveContext, kLiveWorkspace, chapter.fObject, L"", L"products", L"").size();
    ASSERT_GE(children, 3u);
    // One value per child, so the two lists run in parallel and position n in one belongs to
    // position n in the other.
    EXPECT_EQ(skus.size(), children);
    EXPECT_EQ(std::vector<std::wstring>(skus.begin(), skus.begin() + 3),
              (std::vector<std::wstring>{L"CD-18-001", L"DB-10", L"BAT-18-2"}));
    // P-BATTERY was not in the request list; its value is known only because it came back as a
    // child of CL-DRILLS.
    EXPECT_EQ(value(L"P-BATTERY", L"A-SKU").fValues, std::vector<std::wstring>{L"BAT-18-2"});
    EXPECT_EQ(cache.getPrefetchedObjectUserType(liveProduct(L"P-BITS")), L"UT-PRODUCT");
    // Still one request, which covers every lookup since the prefetch, including the missing
    // attribute and the values read through the parent.
    EXPECT_EQ(count("obj:getObjectList"), 1);

    // A miss makes exactly one request, and the answer is not kept.
    EXPECT_EQ(value(L"P-DRILL", L"A-WEIGHT").fValues, std::vector<std::wstring>{L"1.4 kg"});
    EXPECT_EQ(count("obj:getObjectList"), 2);
    // The same lookup again, with its result ignored. It raises the count from 2 to 3, which shows
    // that a miss does not fill the cache.
    value(L"P-DRILL", L"A-WEIGHT");
    EXPECT_EQ(count("obj:getObjectList"), 3);

    // Asset forms 3 with assets end a batch.
    for (auto& request : requests) {
        // Changes the same five requests in place, the chapter included, and keeps their attribute
        // selectors. With this form and an asset selected each request is sent alone, so the count
        // goes from 3 to 3 + 5 = 8.
        request.getSelector().fAssetForm = 3;
        request.getSelector().fAssets.insert(dtpAssetSelector(dtpAttribID(L"RT-MAINIMAGE"), {}, L""));
    }
    cache.prefetchData(requests, true);
    EXPECT_EQ(count("obj:getObjectList"), 3 + 5);
    // The lookup repeats the empty asset reference and empty version used in the selector above,
    // and the count staying at 8 shows it was answered from the prefetch.
    EXPECT_FALSE(cache.getAssetDetail(kLiveContext, kLiveWorkspace, liveProduct(L"P-MOWER"), dtpAttribID(L"RT-MAINIMAGE"), {},
                                      L"")
                     .empty());
    EXPECT_EQ(count("obj:getObjectList"), 8);
}

namespace {

// Stands in for the progress display: it records each reported percentage and can ask for
// cancellation after a set number of reports.
class RecordingProgress : public dtpExportProcess::Progress {
public:
    RecordingProgress(std::vector<int>& values, int cancelAfter) : fValues(values), fCancelAfter(cancelAfter) {}
    void setValue(int percent) override { fValues.push_back(percent); }
    // A negative limit never cancels. With a limit of 2 the answer is false after zero or one
    // report and true from the second on. The cast keeps the comparison signed.
    bool isCancelled() override { return fCancelAfter >= 0 && static_cast<int>(fValues.size()) >= fCancelAfter; }

private:
    // A reference to the fixture's vector, because the export owns and destroys this object while
    // the test reads the values afterwards.
    std::vector<int>& fValues;
    int fCancelAfter;
};

// Adds export polling that runs quickly and records titles and progress. The settings are shared
// by all exports in the process, so they are saved here and restored in TearDown.
class ExportProcess : public RetrievalService {
protected:
    void SetUp() override
    {
        RetrievalService::SetUp();
        fSaved = dtpExportProcess::polling();
        // The export waits this long between status requests, so a short interval keeps tests with
        // several steps fast.
        dtpExportProcess::polling().interval = std::chrono::milliseconds(5);
        // The callback captures this fixture and must not stay installed after the test. It reads
        // fCancelAfter only when a progress is opened, so a test can set the limit after SetUp but
        // before the export starts.
        dtpExportProcess::polling().openProgress = [this](const std::wstring& title) {
            fTitles.push_back(title);
            return std::make_unique<RecordingProgress>(fProgress, fCancelAfter);
        };
    }
    void TearDown() override
    {
        // Restored before the base class shuts down, which also drops the callback that points
        // into this fixture.
        dtpExportProcess::polling() = fSaved;
        RetrievalService::TearDown();
    }

    dtpExportProcess::Polling fSaved;
    std::vector<std::wstring> fTitles;
    std::vector<int> fProgress;
    // Negative means no cancellation, so tests that do not set it run the export to its end.
    int fCancelAfter = -1;
};

} // namespace

TEST_F(ExportProcess, StartProgressFinishedAttachment)
{
    ASSERT_TRUE(sHttp->setExportSteps(3));
    const std::wstring result =
        dtpExportProcess::exportAsset(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kLiveContext, kLiveWorkspace);
    EXPECT_NE(result.find(L"<Export"), std::wstring::npos) << std::string(result.begin(), result.end());
    EXPECT_EQ(count("export.start"), 1);
    // Three steps still in progress plus the final reply that reports the end make four status
    // requests. Each one also reports a percentage, hence the four progress values below, the last
    // being 100.
    EXPECT_EQ(count("export.status"), 4);
    EXPECT_EQ(count("export.attachment"), 1);
    ASSERT_EQ(fTitles.size(), 1u);
    // The title ends with the process number taken from the start reply, the same 42 that appears
    // in the attachment path.
    EXPECT_EQ(fTitles[0].substr(fTitles[0].size() - 2), L"42");
    ASSERT_EQ(fProgress.size(), 4u);
    EXPECT_LT(fProgress.front(), 100);
    EXPECT_EQ(fProgress.back(), 100);
    EXPECT_EQ(sHttp->lastRequest("/restapi/bgpinstance/42/attachment/OUTPUTFILE").found, true);

    // Through the cache's prefetch, once per object.
    dtpObjectDetailRequest request(kLiveWorkspace, kLiveContext, dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kLiveContext, L"", L"");
    request.getSelector().fAttribs = {dtpAttribID::pseudoExportDataAttribID()};
    // Keeps the prefetch from emptying the caches first.
    cache.setClearCachesOnPrefetch(false);
    // The same object is listed twice but exported once, so the starts go from 1 to 2 and not to
    // 3. The exportAsset call after it is answered from the cache and starts nothing.
    cache.prefetchData({request, request}, true);
    EXPECT_EQ(count("export.start"), 2);
    EXPECT_NE(cache.exportAsset(request.fObject, kLiveContext, kLiveWorkspace).find(L"<Export"), std::wstring::npos);
    EXPECT_EQ(count("export.start"), 2);
}

TEST_F(ExportProcess, CancelStopsTheWait)
{
    ASSERT_TRUE(sHttp->setExportSteps(50));
    // With 50 steps the export could not finish by itself this early. After the second status
    // reply the progress reports cancellation, the result is empty and the attachment is not
    // requested.
    fCancelAfter = 2;
    EXPECT_TRUE(dtpExportProcess::exportAsset(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kLiveContext, kLiveWorkspace).empty());
    EXPECT_EQ(count("export.status"), 2);
    EXPECT_EQ(count("export.attachment"), 0);
}

TEST_F(ExportProcess, OnlyProcessesOfTheSameServerAreFollowed)
{
    struct Case {
        const wchar_t* reply;
        const wchar_t* location;
    };
    // Accepted are an absolute address on the connected server, reduced to its path, and a
    // relative path; the header name may be in lower case. An empty result is expected for another
    // host, another path, a path that climbs with "..", a missing process number, and a path that
    // stands only in the body.
    const Case cases[] = {
        {L"HTTP/1.1 201 Created\r\nLocation: http://127.0.0.1:80/restapi/bgpinstance/42/status\r\n\r\n",
         L"/restapi/bgpinstance/42/status"},
        {L"HTTP/1.1 201 Created\r\nlocation: /restapi/bgpinstance/7/status\r\n", L"/restapi/bgpinstance/7/status"},
        {L"HTTP/1.1 201 Created\r\nLocation: http://elsewhere.example/restapi/bgpinstance/42/status\r\n", L""},
        {L"HTTP/1.1 201 Created\r\nLocation: /restapi/other/42/status\r\n", L""},
        {L"HTTP/1.1 201 Created\r\nLocation: /restapi/bgpinstance/../users\r\n", L""},
        {L"HTTP/1.1 201 Created\r\nLocation: /restapi/bgpinstance/\r\n", L""},
        {L"HTTP/1.1 200 OK\r\n\r\nsee /restapi/bgpinstance/42/status", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtpExportProcess::processLocation(c.reply, L"http://127.0.0.1:80"), c.location) << c.reply;

    // A reply without a process location, or a failed start.
    ASSERT_TRUE(sHttp->answerStatus("export.start", 200, "see /restapi/bgpinstance/7/status", 1));
    EXPECT_TRUE(dtpExportProcess::startExportProcess(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kLiveContext, kLiveWorkspace)
                    .empty());
    ASSERT_TRUE(sHttp->answerStatus("export.status", 200, "busy", 1));
    // A status reply that cannot be understood ends the wait with false instead of polling on.
    EXPECT_FALSE(dtpExportProcess::waitForProcessToFinish(L"/restapi/bgpinstance/42/status", kLiveContext, kLiveWorkspace));
    // An invalid asset sends nothing.
    EXPECT_TRUE(dtpExportProcess::startExportProcess(dtpTOVAObjectRef(L"AS-DRILL", L""), kLiveContext, kLiveWorkspace).empty());
    // The one counted start is the request that got the reply without a location; the asset with
    // an empty ID added none.
    EXPECT_EQ(count("export.start"), 1);
}

TEST_F(ExportProcess, DocumentDownloadNeverDeliversErrorPages)
{
    // With no steps pending, the wait below succeeds and the downloads can follow.
    ASSERT_TRUE(sHttp->setExportSteps(0));
    const std::wstring location =
        dtpExportProcess::startExportProcess(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kLiveContext, kLiveWorkspace);
    ASSERT_EQ(location, L"/restapi/bgpinstance/42/status");
    ASSERT_TRUE(dtpExportProcess::waitForProcessToFinish(location, kLiveContext, kLiveWorkspace));
    EXPECT_FALSE(dtpExportProcess::downloadFile("42").empty());
    ASSERT_TRUE(sHttp->answerStatus("documentdownload", 500, "<html>error</html>", 1));
    // The error page has a body, yet the result is empty, so a caller can treat empty as failure
    // and never stores the page as a document.
    EXPECT_TRUE(dtpExportProcess::downloadFile("42").empty());
    // Both downloads reached the server, so the empty result came from handling the reply and not
    // from a skipped request.
    EXPECT_EQ(count("documentdownload"), 2);
}

TEST_F(RetrievalService, InstalledServiceAnswersThroughTheProcessInterface)
{
    dtpObjectRetrievalService service;
    // Installs the service as the process-wide instance for this scope. The service is declared
    // first so that it is destroyed after the installation has been undone.
    dtpScopedInstall<dtpObjectRetrievalInterface> installed(service);
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    dtpObjectDetailRequest request = liveRequestFor(L"P-SAW");
    request.getSelector().fAttribs = {dtpAttribID(L"A-SKU")};
    retrieval.prefetchData({request}, true);
    EXPECT_EQ(retrieval.getAttributeValue(kLiveContext, kLiveWorkspace, liveProduct(L"P-SAW"), dtpAttribID(L"A-SKU"), L"", L"")
                  .fValues,
              std::vector<std::wstring>{L"CS-1200"});
    EXPECT_TRUE(retrieval.hasPrefetchedObjectUserType(L"P-SAW"));
    EXPECT_EQ(retrieval.getPrefetchedObjectUserType(L"P-SAW"), L"UT-PRODUCT");
    // An object that was never prefetched gives its own ID back instead of an empty string. Use
    // hasPrefetchedObjectUserType to tell a real type from this fallback.
    EXPECT_EQ(retrieval.getPrefetchedObjectUserType(L"P-NONE"), L"P-NONE");
    EXPECT_EQ(count("obj:getObjectList"), 1);
    // A direct detail read goes to the server even though the object was just prefetched, so the
    // count rises to 2.
    EXPECT_EQ(retrieval.getSingleObjectDetail(liveRequestFor(L"P-SAW"), 1).fObjectRef, liveProduct(L"P-SAW"));
    EXPECT_EQ(count("obj:getObjectList"), 2);
    // With true the user types survive the clearing; with false they go as well.
    retrieval.clearCaches(true);
    EXPECT_TRUE(retrieval.hasPrefetchedObjectUserType(L"P-SAW"));
    retrieval.clearCaches(false);
    EXPECT_FALSE(retrieval.hasPrefetchedObjectUserType(L"P-SAW"));
}

TEST_F(RetrievalService, PlanStatesFiltersAndSearches)
{
    dtpPagePlanState known, unknown;
    known.fPageNumber = 1;
    known.fPlanID = L"PG-1";
    unknown.fPageNumber = 2;
    unknown.fPlanID = L"NO-PLAN";
    const std::vector<dtpPagePlanState> states = operations.getPagePlanState(
        dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"), L"DOC-1", {known, unknown});
    // Each requested page gets an entry in the order asked, even when its plan is unknown. The
    // second keeps page number 2 and is marked kBad, so callers can match states to pages.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].fStatus, L"OK");
    EXPECT_EQ(states[0].fState, dtpPagePlanState::kOK);
    EXPECT_FALSE(states[0].fPlanPath.empty());
    EXPECT_EQ(states[1].fState, dtpPagePlanState::kBad);
    EXPECT_EQ(states[1].fPageNumber, 2);

    const auto checked = operations.checkPlansForPublication(dtpTOVAObjectRef(L"PUB-2027", L"Publication"),
                                                             {L"PG-1", L"PG-3", L"CL-ROOT"});
    // Three IDs go in and two entries come back, so this list can be shorter than the request.
    // Match its entries by fPlanID, not by position.
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[1].fPlanID, L"PG-3");

    const std::vector<std::wstring> filters = operations.getNodeFilters();
    EXPECT_NE(std::find(filters.begin(), filters.end(), L"products"), filters.end());
    // No empty filter name may reach the caller.
    EXPECT_EQ(std::count(filters.begin(), filters.end(), L""), 0);

    dtpTypeAheadParams typeAhead;
    typeAhead.fSearchString = L"drill";
    typeAhead.fProduct = true;
    typeAhead.fContextID = kLiveContext;
    typeAhead.fWorkspaceID = kLiveWorkspace;
    const std::vector<dtpTypeAheadMatch> matches = operations.typeAheadSearch(typeAhead);
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches[0].fName, L"Cordless drill CD-18");
    ASSERT_FALSE(matches[0].fPath.empty());
    // The path ends with the matched object itself, not with its parent.
    EXPECT_EQ(matches[0].fPath.back(), liveProduct(L"P-DRILL"));

    dtpSearchParameters search;
    search.fSearchTypes = {1};
    search.fSearchText = L"saw";
    search.fContextID = kLiveContext;
    search.fWorkspaceID = kLiveWorkspace;
    search.fSearchUnder = dtpTOVAObjectRef(L"CL-TOOLS", L"Classification");
    const std::vector<dtpObjectDetail> found = operations.search(search);
    ASSERT_FALSE(found.empty());
    for (const dtpObjectDetail& detail : found)
        EXPECT_EQ(detail.fObjectRef.fObjectType, L"Product");
    EXPECT_EQ(count("obj:search"), 1);
}

TEST(PlanStateConversion, StatesMapAndAbsentEntriesKeepTheirPlace)
{
    // The state is an optional field held by pointer, so these integers must live until the
    // conversion is done.
    int one = 1, two = 2, three = 3;
    obj__PagePlanState withOne, withTwo, withThree, without;
    withOne.state = &one;
    withTwo.state = &two;
    withThree.state = &three;
    std::vector<dtpPagePlanState> out;
    // Five entries in, five out: 1 becomes 0, 2 becomes 1 and 3 stays 3. An entry without a state
    // also becomes 1 with status "OK", while a null entry leaves a default element with page
    // number -1 and an empty status, so later positions do not shift.
    dtpObjectRetrievalConversion::convertPagePlanStateList({&withOne, &withTwo, &withThree, &without, nullptr}, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].fState, 0);
    EXPECT_EQ(out[1].fState, 1);
    EXPECT_EQ(out[2].fState, 3);
    EXPECT_EQ(out[3].fState, 1);
    EXPECT_EQ(out[4].fPageNumber, -1);
    EXPECT_TRUE(out[4].fStatus.empty());
    EXPECT_EQ(out[3].fStatus, L"OK");
}

TEST_F(RetrievalService, PathsToAnObject)
{
    dtpObjectDetailRequest request = liveRequestFor(L"P-SAW-BLADE");
    const auto paths = operations.getPathsToObject(request);
    ASSERT_EQ(paths.size(), 1u);
    // At least two nodes, so the first and last checked below are different ones. A path runs from
    // the root down to the object and includes both ends.
    ASSERT_GE(paths[0].size(), 2u);
    EXPECT_EQ(paths[0].front().fObjectRef.fObjectID, L"CL-ROOT");
    EXPECT_EQ(paths[0].back().fObjectRef.fObjectID, L"P-SAW-BLADE");
    EXPECT_EQ(count("obj:getPathsToObject"), 1);
}

TEST_F(RetrievalService, DisabledPrefetchSendsNothingButStillClears)
{
    // The log is reset before it is started again with the changed configuration, and then the
    // connection is made anew. The certificate file is passed along with the new setting.
    dtpLogAccess::reset();
    startLog(std::string(), config("disablePrefetch", "yes") + config("extraCAFile", sCertificates->caFile()));
    connect(httpServer());
    dtpObjectCacheKey key(kLiveContext, kLiveWorkspace, liveProduct(L"P-SAW"), dtpAttribID(L"A-SKU"), L"", L"");
    // Puts an outdated value in by hand. The disabled prefetch must still remove it, or later
    // lookups would go on returning old data.
    cache.addToAttrCache(key, dtpAttributeValue(dtpAttribID(L"A-SKU"), L"old"));
    dtpObjectDetailRequest request = liveRequestFor(L"P-SAW");
    request.getSelector().fAttribs = {dtpAttribID(L"A-SKU")};
    cache.prefetchData({request}, true);
    EXPECT_EQ(count("obj:getObjectList"), 0);
    EXPECT_TRUE(cache.attrCache().empty());
}

TEST_F(RetrievalService, AssetObjectContentAnswersFromThePrefetch)
{
    const dtpTOVAObjectRef drill(L"AS-DRILL", L"Asset");
    // An empty source reference means the asset's own content, not an asset reached through a
    // reference from another object.
    const dtpAttribID content = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    // Every call is a full cache lookup, so calling it twice without a prefetch costs two
    // requests.
    auto lookup = [&]() -> const std::vector<dtpAssetDetail>& {
        return cache.getAssetDetail(kLiveContext, kLiveWorkspace, drill, content, dtpTOVAObjectRef(), L"");
    };

    // A miss asks once for every asset of the object, and files nothing.
    ASSERT_EQ(lookup().size(), 1u);
    EXPECT_EQ(lookup().front().fName, L"drill.png");
    // Two, one for each lookup above, because the first answer was not filed.
    EXPECT_EQ(count("obj:getObjectList"), 2);
    const testsupport::LoggedRequest sent = sHttp->lastRequest("obj:getObjectList");
    EXPECT_NE(sent.body.find("<objectID>AS-DRILL</objectID>"), std::string::npos);
    EXPECT_NE(sent.body.find("getAllAsset=\"true\""), std::string::npos);

    // After a prefetch of the asset object the lookup needs no request.
    dtpObjectDetailRequest request(kLiveWorkspace, kLiveContext, drill, kLiveContext, L"", L"");
    request.getSelector().fGetAllAsset = true;
    // Takes the path mode from the operations instead of a fixed number, so the request follows
    // the current setting.
    request.getSelector().fAssetForm = operations.getAssetPathMode();
    cache.prefetchData({request}, true);
    EXPECT_EQ(count("obj:getObjectList"), 3);
    const std::vector<dtpAssetDetail>& cached = lookup();
    EXPECT_EQ(count("obj:getObjectList"), 3);
    ASSERT_EQ(cached.size(), 1u);
    // The prefetched detail is filed under the asset itself, with the content attribute as its
    // reference type. compareAttribID returns 0 for equal IDs, so the check below expects a match.
    EXPECT_EQ(cached.front().fRefObject, drill);
    EXPECT_EQ(cached.front().fReferenceType.compareAttribID(content), 0);
    EXPECT_EQ(cached.front().fRelativePath, L"assets/drill.png");
}

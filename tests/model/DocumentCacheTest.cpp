/*
 * Checks how the document cache reuses, evicts, detaches and closes its documents, using a fake
 * server and a fake host. A test serves documents by ID, opens them and compares three views: the
 * requests the server saw, the opens and closes the host counted, and the entries with their
 * reference counts. The returned dtpCachedDoc objects carry the references, so the moment a
 * pointer is reset or leaves its scope is part of the test. Cache size and suppression are shared
 * state that can change between two opens.
 */
#include "CacheTestSupport.h"

#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlaceData.h"

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each open costs one server call here. What the cache offers as held decides whether content
// comes back, and only content leads to another open in the host.
TEST_F(CacheTest, WithoutSuppressionEveryOpenAsksAndReusesOnlyAnUnchangedDocument) {
    serve(L"D1", L"v1");
    auto first = open(L"D1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(server.calls(), 1);
    // Nothing is cached yet, so there is nothing to offer.
    EXPECT_TRUE(server.fCalls[0].fHeld.empty());
    EXPECT_EQ(host.fOpens, 1);
    ASSERT_NE(first->getDocumentHelper(), nullptr);
    EXPECT_EQ(first->getTOVADocData().fVersion, L"v1");

    // Held in its version: the answer has no content and the entry is reused.
    auto second = open(L"D1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(server.calls(), 2);
    ASSERT_EQ(server.fCalls[1].fHeld.size(), 1u);
    EXPECT_EQ(server.fCalls[1].fHeld[0].fRefObjectVersion, L"v1");
    EXPECT_EQ(second->getCachedDocHelper(), first->getCachedDocHelper());
    EXPECT_EQ(host.fOpens, 1);
    // Both objects share one helper and hold one reference each.
    EXPECT_EQ(count(first->getCachedDocHelper()), 2);

    // A new version on the server: fetched and opened anew, the old copy goes
    // from the cache (it stays alive for its holders).
    first.reset();
    second.reset();
    // With both references gone, the v1 entry has no holder when v2 replaces it. The held v1 no
    // longer matches the served version, so the answer has content again.
    serve(L"D1", L"v2");
    auto third = open(L"D1");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(host.fOpens, 2);
    EXPECT_EQ(third->getTOVADocData().fVersion, L"v2");
    // The v2 entry takes the place of v1 instead of standing beside it.
    EXPECT_EQ(dtpCachedDoc::entries().size(), 1u);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// Reuse without a request needs the same document, the same mode and the same suppression name;
// the end of the test changes the last two in turn.
TEST_F(CacheTest, SuppressionHandsOutTheSameDocumentWithoutAServerCall) {
    serve(L"D1", L"v1");
    dtpCachedDoc::setSuppress(L"run");
    auto first = open(L"D1");
    ASSERT_NE(first, nullptr);
    // Suppression does not spare the first request, as no entry exists yet.
    EXPECT_EQ(server.calls(), 1);
    // The entry carries the suppression name under which it was fetched, and a later open under
    // another name does not match it.
    EXPECT_EQ(dtpCachedDoc::entries().front().fName, L"run");

    auto second = open(L"D1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(server.calls(), 1);
    EXPECT_EQ(second->getCachedDocHelper(), first->getCachedDocHelper());
    EXPECT_EQ(count(first->getCachedDocHelper()), 2);
    EXPECT_EQ(logged("getCachedDocHelper suppressing"), 1);

    // Another mode, or another suppression name, asks the server.
    auto other = open(L"D1", 2);
    EXPECT_EQ(server.calls(), 2);
    dtpCachedDoc::setSuppress(L"next run");
    auto again = open(L"D1");
    EXPECT_EQ(server.calls(), 3);
    // One line for each of the two names set, "run" and "next run".
    EXPECT_EQ(logged("setSuppress Document Cache fCacheSize="), 2);
}

// An empty version cannot show whether a copy is current. Even under suppression the second open
// therefore asks the server, offers nothing and opens a second document.
TEST_F(CacheTest, ADocumentWithoutVersionIsNeitherOfferedNorReused) {
    serve(L"D1", L"");
    dtpCachedDoc::setSuppress(L"run");
    auto first = open(L"D1");
    ASSERT_NE(first, nullptr);
    auto second = open(L"D1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(server.calls(), 2);
    EXPECT_TRUE(server.fCalls[1].fHeld.empty());
    EXPECT_EQ(host.fOpens, 2);
}

// Every case opens D1, D2 and D3 in this order, then lowers the size and triggers a tidy. Entries
// are listed newest first, as the row with the negative size shows.
TEST_F(CacheTest, EvictionClosesTheOldestUnreferencedEntriesDownToTheCacheSize) {
    struct Case {
        const char* fName;
        std::int32_t fSize;
        bool fPinOldest;
        bool fHoldOldest;
        std::vector<std::wstring> fLeft;  // from the front
    };
    // With size 1, D1 and D2 go and D3 stays. If D1 is pinned or still referenced it cannot go, so
    // D2 and D3 are closed to reach the same size. Size 0 empties the cache, while a negative size
    // turns eviction off.
    const Case cases[] = {
        {"size 1", 1, false, false, {L"D3"}},
        {"pinned oldest", 1, true, false, {L"D1"}},
        {"referenced oldest", 1, false, true, {L"D1"}},
        {"size 0", 0, false, false, {}},
        {"negative", -1, false, false, {L"D3", L"D2", L"D1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fName);
        // Entries and pins of the previous case must be gone before the next one starts.
        dtpCachedDoc::shutdown();
        // Large while the documents are opened, so the eviction happens only after the size of the
        // case is set.
        fPlatform.fWorkspace.fCacheSize = 100;
        for (const wchar_t* id : {L"D1", L"D2", L"D3"})
            serve(id, L"v1");
        std::unique_ptr<dtpCachedDoc> oldest = open(L"D1");
        if (c.fPinOldest)
            dtpCachedDoc::pinInCache(*oldest);
        if (!c.fHoldOldest)
            oldest.reset();
        // The returned object is discarded, so its reference ends with the statement and the entry
        // remains unreferenced.
        open(L"D2");
        open(L"D3");
        // The host counts closes across all cases, so each case compares with its own starting
        // value.
        const int closes = host.fCloses;
        fPlatform.fWorkspace.fCacheSize = c.fSize;
        // Keeps the reference to D1 until the end of the case, after the checks. It is null when
        // the case does not hold the oldest entry.
        std::unique_ptr<dtpCachedDoc> held = std::move(oldest);
        dtpCachedDoc::release(nullptr);
        {
            // Any cache operation tidies; a failing local open is one.
            EXPECT_EQ(dtpCachedDoc::open(0, dtpTOVAStringUtils::fromUTF8(fRoot), L"missing.indd", false), nullptr);
        }
        std::vector<std::wstring> left;
        for (const auto& entry : dtpCachedDoc::entries())
            left.push_back(entry.fHelper->getBasicData().fRefObject.fObjectID);
        EXPECT_EQ(left, c.fLeft);
        // Three documents were opened, so one left over means two closes and three left over mean
        // none.
        EXPECT_EQ(host.fCloses - closes, 3 - static_cast<int>(c.fLeft.size()));
    }
}

// The identity stored in a fetched file can be stale. The cache overwrites it with the object,
// parent and version it knows from the server, and saves only if something differed.
TEST_F(CacheTest, FetchedDocumentsTakeTheServerIdentityAndAreSavedOnlyWhenChanged) {
    // The file names another object and an older version.
    server.fDocuments[L"D1"] = {L"D1.indd", L"v2", fakes::docDataText(L"OLD", L"DTPDocument", L"v1")};
    dtpObjectDetail root, publication, target;
    root.fObjectRef = {L"R", L"Root"};
    publication.fObjectRef = {L"P", L"Publication"};
    target.fObjectRef = document(L"D1");
    // The path runs from the root to the document, so the parent is the element just before the
    // target: the publication and not the root.
    server.fPaths = {{root, publication, target}};
    auto changed = open(L"D1");
    ASSERT_NE(changed, nullptr);
    // The host appends each document it opens, so the last one belongs to the open just made.
    fakes::FakeHostDocument* file = host.fDocuments.back().get();
    EXPECT_EQ(file->fModel->fDocData.fObject, document(L"D1"));
    EXPECT_EQ(file->fModel->fDocData.fParentObject, publication.fObjectRef);
    EXPECT_EQ(file->fModel->fDocData.fVersion, L"v2");
    // Object, parent and version all changed, yet the document is saved once.
    EXPECT_EQ(file->fModel->fLog.count("doc.saveDocument"), 1);

    // Data that already agree are not saved.
    serve(L"D2", L"v1");
    auto same = open(L"D2");
    ASSERT_NE(same, nullptr);
    // The generated content already names D2 and v1, so the data are not even stored, let alone
    // saved.
    EXPECT_EQ(host.fDocuments.back()->fModel->fDocDataStores, 0);
    EXPECT_EQ(host.fDocuments.back()->fModel->fLog.count("doc.saveDocument"), 0);
}

// Sets three files side by side: a temporary copy in tmp, a copy under its own name in the
// document folder, and a local template. Only the first may be deleted by the flush.
TEST_F(CacheTest, FlushClosesOnlyFetchedDocumentsAndDeletesOnlyTheCacheFiles) {
    serve(L"D1", L"v1");
    serve(L"D2", L"v1", L"Shared.indd");
    open(L"D1");
    open(L"D2", 1);  // the asset's own name in the document folder
    const std::string templates = fRoot + "/templates";
    // The template has to exist on disk before the local open below.
    std::ofstream(templates + "/Local.indd") << fakes::docDataText(L"", L"", L"");
    // Asked to delete on close, a local template still keeps its file.
    dtpCachedDocHelper* local =
        dtpCachedDoc::open(0, dtpTOVAStringUtils::fromUTF8(templates), L"Local.indd", true);
    ASSERT_NE(local, nullptr);
    // This overload returns a bare helper, so the reference is given back by hand; no dtpCachedDoc
    // does it.
    dtpCachedDoc::release(local);
    // Only D1 lies in tmp; D2 was written to the document folder and Local.indd was there from the
    // start.
    ASSERT_EQ(filesIn(tmp()), 1u);
    ASSERT_TRUE(fs::exists(fRoot + "/docs/Shared.indd"));

    dtpCachedDoc::flushCache();
    EXPECT_TRUE(dtpCachedDoc::entries().empty());
    EXPECT_EQ(filesIn(tmp()), 0u);
    EXPECT_TRUE(fs::exists(fRoot + "/docs/Shared.indd"));
    EXPECT_TRUE(fs::exists(templates + "/Local.indd"));
    // The fetched documents are closed, the local template stays open.
    EXPECT_EQ(host.openDocuments(), 2u);
    // These are the two documents that remain open: the local template and the copy in the
    // document folder. The temporary document of D1 is the one that was closed.
    EXPECT_NE(host.find(dtpTOVAStringUtils::fromUTF8(templates + "/Local.indd")), nullptr);
    EXPECT_NE(host.find(dtpTOVAStringUtils::fromUTF8(fRoot + "/docs/Shared.indd")), nullptr);
}

TEST_F(CacheTest, OneReleaseTooManyDumpsTheCacheAndLeavesMinusOne) {
    serve(L"D1", L"v1");
    auto doc = open(L"D1");
    // Taken before the reset. The pointer remains usable because the entry stays in the cache at
    // count 0.
    dtpCachedDocHelper* helper = doc->getCachedDocHelper();
    doc.reset();
    EXPECT_EQ(count(helper), 0);
    EXPECT_EQ(logged("release Document Cache"), 0);
    // The count goes from 1 to 0 with the reset above and to -1 here. It is not clamped, so the
    // surplus release stays visible.
    dtpCachedDoc::release(helper);
    EXPECT_EQ(count(helper), -1);
    // The dump is written before the count is lowered, so it shows 0.
    EXPECT_EQ(logged("release Document Cache fCacheSize=100 fCache.size()=1"), 1);
    EXPECT_EQ(logged("release Document Cache contains \"Fake.indd\" refCount: 0"), 1);
    // The tidy after it shows the count below 0.
    EXPECT_EQ(logged("tidyCache Document Cache contains \"Fake.indd\" refCount: -1"), 1);
}

// Separates two kinds of failure: an answer without exactly one document gives null silently,
// while a document that cannot be written or opened also raises an alert.
TEST_F(CacheTest, UnusableAnswersGiveNullAndOnlyABadDocumentIsReported) {
    serve(L"D1", L"v1");
    // Two assets are ambiguous and zero are nothing to open; both give null.
    server.fAssetsPerAnswer = 2;
    EXPECT_EQ(open(L"D1"), nullptr);
    server.fAssetsPerAnswer = 0;
    EXPECT_EQ(open(L"D1"), nullptr);
    EXPECT_EQ(open(L"unknown"), nullptr);
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // The answer has to be usable again, so that the failure below comes from the host and not
    // from the asset count.
    server.fAssetsPerAnswer = 1;
    host.fFailOpen = true;
    EXPECT_EQ(open(L"D1"), nullptr);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"bad document? D1/DTPDocument"), std::wstring::npos);
    // A failed open must leave neither an entry nor a helper behind.
    EXPECT_TRUE(dtpCachedDoc::entries().empty());
    EXPECT_EQ(host.fHelpers, 0);

    // A mode that writes nothing fails as a bad document.
    host.fFailOpen = false;
    EXPECT_EQ(open(L"D1", 7), nullptr);
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
}

// A name from the server could lead out of its folder through parent steps or separators. Such
// names must be refused before anything is written or opened.
TEST_F(CacheTest, ServerNamesBecomePathsOnlyInsideTheirFolder) {
    for (const wchar_t* name : {L"../escape.indd", L"sub/dir.indd"}) {
        SCOPED_TRACE(dtpTOVAStringUtils::toUTF8(name));
        serve(L"D1", L"v1", name);
        EXPECT_EQ(open(L"D1", 1), nullptr);
        EXPECT_EQ(open(L"D1", 2), nullptr);
    }
    EXPECT_FALSE(fs::exists(fRoot + "/escape.indd"));
    EXPECT_FALSE(fs::exists(fRoot + "/docs/sub"));
    // The host was not asked at all, so the refusal comes before the open.
    EXPECT_EQ(host.fOpens, 0);
    // A local template name likewise stays inside the template folder.
    std::ofstream(fRoot + "/outside.indd") << "x";
    // The file outside really exists, so null here means the name was refused and not that the
    // file was missing.
    EXPECT_EQ(dtpCachedDoc::open(0, dtpTOVAStringUtils::fromUTF8(fRoot + "/templates"), L"../outside.indd", false),
              nullptr);
    dtpPlaceData placeData;
    // The same name by way of place data, to cover the second route to a local template.
    placeData.fMountSource = L"../outside.indd";
    placeData.fMountType = 1;
    dtpDocument destination;
    EXPECT_EQ(dtpCachedDoc::openReferencedDocument(placeData, destination), nullptr);
    EXPECT_EQ(host.fOpens, 0);
}

// Replacement and eviction take an entry out of the cache, but while a reference exists it moves
// to the detached entries. Its document is closed and its file deleted with the last release.
TEST_F(CacheTest, AReferencedEntryOutlivesItsRemovalUntilItsLastRelease) {
    serve(L"D1", L"v1");
    auto held = open(L"D1");
    ASSERT_NE(held, nullptr);
    dtpCachedDocHelper* helper = held->getCachedDocHelper();
    // Copied now, since after the next open the last host document is the newer one.
    const std::wstring oldPath = host.fDocuments.back()->fPath;

    // A newer copy replaces it in the cache while it is held.
    serve(L"D1", L"v2");
    auto newer = open(L"D1");
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(newer->getCachedDocHelper(), helper);
    // The old copy is detached because held still refers to it; the new one is the only regular
    // entry.
    EXPECT_EQ(dtpCachedDoc::detachedEntries(), 1u);
    EXPECT_EQ(dtpCachedDoc::entries().size(), 1u);
    // The held document still works: its helper and document are alive.
    EXPECT_TRUE(helper->isOpen());
    EXPECT_EQ(held->getTOVADocData().fVersion, L"v1");
    EXPECT_EQ(held->getDocumentHelper()->getNumPages(), 1);

    // The user closes the newer one while it is held; eviction to size 0.
    host.closeByUser(host.fDocuments.back()->fPath);
    // Size 0 and the failing open below make the cache tidy. The newer entry is still referenced,
    // so it joins the old one and two are detached.
    fPlatform.fWorkspace.fCacheSize = 0;
    dtpCachedDoc::release(nullptr);
    EXPECT_EQ(dtpCachedDoc::open(0, L"/nowhere", L"none.indd", false), nullptr);
    EXPECT_EQ(dtpCachedDoc::detachedEntries(), 2u);
    EXPECT_EQ(newer->getDocumentHelper()->getNumPages(), 1);

    // The last release closes the old copy and deletes the file the cache wrote.
    const int helpers = host.fHelpers;
    held.reset();
    // Exactly one helper goes, that of the old copy; the newer one is still held.
    EXPECT_EQ(host.fHelpers, helpers - 1);
    EXPECT_FALSE(fs::exists(dtpTOVAStringUtils::toUTF8(oldPath)));
    newer.reset();
    EXPECT_EQ(dtpCachedDoc::detachedEntries(), 0u);
    EXPECT_EQ(host.fHelpers, 0);
}

// Opens and releases from two threads must neither lose nor double a reference. first holds one
// throughout, so the entry cannot become unreferenced while the threads run.
TEST_F(CacheTest, TwoThreadsUnderSuppressionKeepTheCountsExact) {
    serve(L"D1", L"v1");
    dtpCachedDoc::setSuppress(L"run");
    auto first = open(L"D1");
    ASSERT_NE(first, nullptr);
    dtpCachedDocHelper* helper = first->getCachedDocHelper();
    constexpr int kRounds = 200;
    auto work = [this, helper] {
        std::vector<std::unique_ptr<dtpCachedDoc>> held;
        for (int i = 0; i < kRounds; ++i) {
            held.push_back(open(L"D1"));
            EXPECT_EQ(held.back()->getCachedDocHelper(), helper);
            // Releases one document in every third round, mixing releases with the opens of the
            // other thread. Of 200 rounds 67 do so, which leaves 133 references for the vector to
            // drop when the thread's work ends. The push above ensures that there is an element to
            // erase.
            if (i % 3 == 0)
                held.erase(held.begin());
            // Setting the same name again must not invalidate the entry, or the server would be
            // asked more than once.
            dtpCachedDoc::setSuppress(L"run");
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    // Only the reference of first is left.
    EXPECT_EQ(count(helper), 1);
    EXPECT_EQ(server.calls(), 1);
    EXPECT_EQ(host.fOpens, 1);
}

// Two templates are mounted and both get opened, but only T2, the last, is returned. The reference
// to T1 has to be dropped on the way, or its entry could never be evicted.
TEST_F(CacheTest, OpenServerTemplateKeepsOnlyTheReferenceOfTheDocumentItReturns) {
    fPlatform.fWorkspace.fPresentationSource = 2;  // server rules
    serve(L"T1", L"v1");
    serve(L"T2", L"v1");
    server.fMountDocuments = {document(L"T1"), document(L"T2")};
    dtpPlaceData placeData;
    placeData.addObjectPlace({L"P1", L"Product"});
    dtpDocument destination;
    auto opened = dtpCachedDoc::openReferencedDocument(placeData, destination);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getTOVADocData().fObject, document(L"T2"));
    // The place data are updated with the template that was chosen, its ID as the source and 3 as
    // the type.
    EXPECT_EQ(placeData.fMountSource, L"T2");
    EXPECT_EQ(placeData.fMountType, 3);
    for (const auto& entry : dtpCachedDoc::entries())
        EXPECT_EQ(entry.fRefCount, entry.fHelper == opened->getCachedDocHelper() ? 1 : 0);
    // T1 stays cached with count 0, so a later request can still reuse it.
    EXPECT_EQ(dtpCachedDoc::entries().size(), 2u);
}

// Each info owns its template through fDocument, so the life of the response decides how long the
// references last.
TEST_F(CacheTest, MountSettingsWithDocumentsGiveEachInfoItsTemplate) {
    serve(L"T1", L"v1");
    serve(L"T2", L"v1");
    server.fMountDocuments = {document(L"T1"), document(L"T2")};
    dtpMount::Response response;
    response.fStatus = L"OK";
    dtpCachedDoc::getMountSettingsWithDocuments(dtpMount::Request(), dtpContextID(L"ctx"), response);
    ASSERT_EQ(response.fMountInfos.size(), 2u);
    ASSERT_NE(response.fMountInfos[0].fDocument, nullptr);
    ASSERT_NE(response.fMountInfos[1].fDocument, nullptr);
    EXPECT_EQ(response.fMountInfos[1].fDocument->getTOVADocData().fObject, document(L"T2"));
    EXPECT_EQ(host.fOpens, 2);
    for (const auto& entry : dtpCachedDoc::entries())
        EXPECT_EQ(entry.fRefCount, 1);
    // Assigning an empty response drops both documents. The entries remain in the cache with count
    // 0, as its size is well above two.
    response = dtpMount::Response();
    for (const auto& entry : dtpCachedDoc::entries())
        EXPECT_EQ(entry.fRefCount, 0);
}

// A server that sends a mount template whole although the client holds it:
// the same bytes reuse the open document (no second file, no second open),
// changed bytes are written and opened again.
TEST_F(CacheTest, AMountTemplateSentAgainInTheSameBytesIsNotOpenedAgain) {
    server.fIgnoresHeld = true;
    // The content is given explicitly so that both sends have the same bytes, and so that it can
    // be changed later on.
    server.fDocuments[L"T1"] = {L"T1.indd", L"v1", fakes::docDataText(L"T1", L"DTPDocument", L"v1")};
    server.fMountDocuments = {document(L"T1")};
    // The response is returned to the caller and keeps its template referenced, so first and
    // second each account for one reference.
    const auto mount = [] {
        dtpMount::Response response;
        dtpCachedDoc::getMountSettingsWithDocuments(dtpMount::Request(), dtpContextID(L"ctx"), response);
        return response;
    };
    dtpMount::Response first = mount();
    ASSERT_EQ(first.fMountInfos.size(), 1u);
    ASSERT_NE(first.fMountInfos[0].fDocument, nullptr);
    // The number of files after the first mount; a second copy written to tmp would raise it.
    const std::size_t written = filesIn(tmp());
    dtpMount::Response second = mount();
    ASSERT_NE(second.fMountInfos[0].fDocument, nullptr);
    // Shows that content did arrive, so the reuse rests on equal bytes and not on an empty answer.
    EXPECT_FALSE(second.fMountInfos[0].fMountObject.fContent.empty());
    EXPECT_EQ(host.fOpens, 1);
    EXPECT_EQ(filesIn(tmp()), written);
    ASSERT_EQ(dtpCachedDoc::entries().size(), 1u);
    EXPECT_EQ(dtpCachedDoc::entries().front().fRefCount, 2);
    EXPECT_EQ(second.fMountInfos[0].fDocument->getTOVADocData().fObject, document(L"T1"));

    // Other bytes under the same object: a new file and a new open; the old
    // copy leaves the cache and lives on only for its holder.
    server.fDocuments[L"T1"].fContent = fakes::docDataText(L"T1", L"DTPDocument", L"v2");
    server.fDocuments[L"T1"].fVersion = L"v2";
    dtpMount::Response third = mount();
    ASSERT_NE(third.fMountInfos[0].fDocument, nullptr);
    EXPECT_EQ(host.fOpens, 2);
    EXPECT_EQ(third.fMountInfos[0].fDocument->getTOVADocData().fVersion, L"v2");
    EXPECT_EQ(dtpCachedDoc::entries().size(), 1u);

    // The same bytes once the cache has closed its copy: opened again.
    first = second = third = dtpMount::Response();
    // The responses were cleared just before, so no reference protects the entry and size 0
    // removes it.
    fPlatform.fWorkspace.fCacheSize = 0;
    dtpCachedDoc::tidyCache();
    EXPECT_TRUE(dtpCachedDoc::entries().empty());
    // Raised again before the next mount, so that the new copy is not evicted at once.
    fPlatform.fWorkspace.fCacheSize = 100;
    dtpMount::Response fourth = mount();
    ASSERT_NE(fourth.fMountInfos[0].fDocument, nullptr);
    // The opens are v1, v2 and v2 once more: equal bytes help only while the cache still has the
    // document.
    EXPECT_EQ(host.fOpens, 3);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// Covers two indirect ways to a document: from a version up to its publication, and from a planned
// page to the actual page in its plan. Both give null when the link is absent.
TEST_F(CacheTest, PublicationTemplatesComeFromTheVersionsPublication) {
    const dtpTOVAObjectRef publication(L"PUB", L"Publication");
    const dtpTOVAObjectRef versionRef(L"VER", L"Version");
    dtpObjectDetail parent, leaf;
    parent.fObjectRef = publication;
    leaf.fObjectRef = versionRef;
    // No path is set yet, so no publication can be found. This call raises the alert that is
    // checked further down.
    EXPECT_EQ(dtpCachedDoc::openPublicationTemplateFromVersion(dtpContextID(L"ctx"), versionRef), nullptr);
    // The publication is the parent, the element before the version at the end of the path.
    server.fPaths = {{parent, leaf}};
    serve(L"PUB", L"v1", L"Master.indd");
    auto master = dtpCachedDoc::openPublicationTemplateFromVersion(dtpContextID(L"ctx"), versionRef);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getTOVADocData().fObject, publication);
    // Still one alert, so the successful call added none.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"from Version failed - bad document? VER/Version"), std::wstring::npos);

    // By ID: the actual page of the object's plan.
    EXPECT_EQ(dtpCachedDoc::openByID(dtpContextID(L"ctx"), dtpWorkspaceID(L"WS"), {L"PP", L"Planned Page"}), nullptr);
    serve(L"D1", L"v1");
    // The planned page itself is not served; only the page named by its plan is opened.
    server.fActualPage = document(L"D1");
    auto page = dtpCachedDoc::openByID(dtpContextID(L"ctx"), dtpWorkspaceID(L"WS"), {L"PP", L"Planned Page"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTOVADocData().fObject, document(L"D1"));
}

// Copying into a plain dtpDocument gives access to the same document without changing the count,
// so the copy does not keep the entry in the cache.
TEST_F(CacheTest, ACopyOfACachedDocumentTakesNoReference) {
    serve(L"D1", L"v1");
    auto cached = open(L"D1");
    dtpDocument copy(*cached);
    EXPECT_NE(copy.getDocumentHelper(), nullptr);
    EXPECT_EQ(count(cached->getCachedDocHelper()), 1);
    // A cached document built from null has no helper, and the copy has none either.
    dtpDocument none((dtpCachedDoc(nullptr)));
    EXPECT_EQ(none.getDocumentHelper(), nullptr);
}

}  // namespace

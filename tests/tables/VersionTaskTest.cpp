/*
 * Checks version mappings and workflow tasks against a live test server over plain HTTP. Version
 * tests follow one cache through hits, misses, failures and reconnects, using the request count to
 * see where an answer came from. Task tests look at both directions: how the server's values
 * arrive in the task structure, and what the lock and release requests contain. Order matters
 * within a test, since earlier calls fill the cache and add to the counts that later lines expect.
 */
#include "tests/server/ServerTestSupport.h"

#include "logic/server/dtpTaskInterface.h"
#include "logic/server/dtpVersionMappingService.h"

namespace {

class VersionTaskTest : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpServer());
    }
    // Calls the mapping service for its effect alone, dropping the result, before handing out the
    // interface. Tests that reach the interface through this helper therefore have that call
    // behind them.
    static dtpVersionInterface& versions()
    {
        dtpVersionMappingService::service();
        return dtpVersionInterface::instance();
    }
    // Keeps order and duplicates, so comparing its result checks the sequence of the answer and
    // not just which versions are in it.
    static std::vector<std::wstring> idsOf(const std::vector<dtpVersionDetail>& details)
    {
        std::vector<std::wstring> ids;
        for (const dtpVersionDetail& detail : details)
            ids.push_back(detail.fVersionID);
        return ids;
    }
};

TEST_F(VersionTaskTest, VersionMappingsComeFromTheCacheUntilOneIsMissing)
{
    std::vector<dtpVersionDetail> first = versions().getMapping({L"V-DE"});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].fContextID.fID, L"CTX-DE");
    ASSERT_EQ(first[0].fMappings.size(), 3u);
    EXPECT_EQ(first[0].fMappings.at(L"Images").fOwnerVersionID, L"V-BASE");
    EXPECT_EQ(first[0].fMappings.at(L"Prices").fDocumentLayer, L"Prices DE");

    // The answer has one entry for each ID asked, not for each distinct version: V-DE asked twice
    // comes back twice, and both are served without a new request.
    EXPECT_EQ(idsOf(versions().getMapping({L"V-DE", L"V-DE"})), (std::vector<std::wstring>{L"V-DE", L"V-DE"}));
    EXPECT_EQ(count("version:getMapping"), 1);

    // A miss asks for every ID, the cached ones too.
    EXPECT_EQ(idsOf(versions().getMapping({L"V-DE", L"V-BASE"})), (std::vector<std::wstring>{L"V-DE", L"V-BASE"}));
    EXPECT_EQ(count("version:getMapping"), 2);
    const std::string body = sHttp->lastRequest("version:getMapping").body;
    EXPECT_LT(body.find("V-DE"), body.find("V-BASE"));

    // V-BASE was cached by the mapping request just above. The empty ID on the next line gets an
    // empty detail without troubling the server, so the count stays at 2.
    EXPECT_EQ(versions().getVersionDetail(L"V-BASE").fWorkspaceID.fID, L"WS-MAIN");
    EXPECT_TRUE(versions().getVersionDetail(L"").fVersionID.empty());
    EXPECT_EQ(count("version:getMapping"), 2);
}

TEST_F(VersionTaskTest, OneCachedVersionIsTheWholeDetailGetMappingGave)
{
    // A miss asks the server for that version alone.
    const dtpVersionDetail asked = versions().getVersionDetail(L"V-DE");
    EXPECT_EQ(count("version:getMapping"), 1);
    EXPECT_NE(sHttp->lastRequest("version:getMapping").body.find("V-DE"), std::string::npos);
    const std::vector<dtpVersionDetail> listed = versions().getMapping({L"V-DE"});
    ASSERT_EQ(listed.size(), 1u);
    const dtpVersionDetail cached = versions().getVersionDetail(L"V-DE");
    EXPECT_EQ(count("version:getMapping"), 1);
    // The detail from the miss and the one from the cache are both held against the listed one, so
    // a cache that kept just part of a version, such as losing its mappings, would show up here.
    for (const dtpVersionDetail* detail : {&asked, &cached}) {
        EXPECT_EQ(detail->toString(), listed[0].toString());
        EXPECT_EQ(detail->fMappings.size(), 3u);
        EXPECT_EQ(detail->fMappings.at(L"Prices").fDocumentLayer, L"Prices DE");
        EXPECT_EQ(detail->fContextID.fID, L"CTX-DE");
    }
    // An unknown version is an empty detail, asked each time.
    EXPECT_TRUE(versions().getVersionDetail(L"V-NONE").fVersionID.empty());
    EXPECT_TRUE(versions().getVersionDetail(L"V-NONE").fVersionID.empty());
    // One request for V-DE plus two for V-NONE. An unknown version is not remembered as unknown,
    // and the user is alerted each time.
    EXPECT_EQ(count("version:getMapping"), 3);
    EXPECT_EQ(fPlatform.alertsWith(L"V-NONE"), 2);
    // Without a connection the cache answers nothing; a new one asks again.
    resetConnection();
    EXPECT_TRUE(versions().getVersionDetail(L"V-DE").fVersionID.empty());
    connect(httpServer());
    EXPECT_EQ(versions().getVersionDetail(L"V-DE").fContextID.fID, L"CTX-DE");
    // Three requests before the disconnect and one after the reconnect; the call in between sent
    // none.
    EXPECT_EQ(count("version:getMapping"), 4);
}

TEST_F(VersionTaskTest, FailedMappingAnswersOnlyTheCachedLeadingVersions)
{
    versions().getMapping({L"V-DE"});
    ASSERT_TRUE(sHttp->failOperation("version:getMapping", "versions offline", 2));
    // The uncached V-SPRING forces a request, which fails. The answer then stops at the first
    // missing version, so the second V-DE is left out although it is cached.
    EXPECT_EQ(idsOf(versions().getMapping({L"V-DE", L"V-SPRING", L"V-DE"})), std::vector<std::wstring>{L"V-DE"});
    // Here the missing version comes first, so there is nothing before it to answer with and the
    // result is empty.
    EXPECT_TRUE(versions().getMapping({L"V-SPRING", L"V-DE"}).empty());
    EXPECT_EQ(fPlatform.alertsWith(L"versions offline"), 2);

    // A new connection forgets the cache; without one nothing is answered.
    resetConnection();
    EXPECT_TRUE(versions().getMapping({L"V-DE"}).empty());
    connect(httpServer());
    versions().getMapping({L"V-DE"});
    // One successful call, two failed ones and one after the reconnect. Failed requests count too,
    // while the call without a connection never reached the server.
    EXPECT_EQ(count("version:getMapping"), 4);
}

TEST_F(VersionTaskTest, TaskListConvertsDatesAndVariables)
{
    std::vector<dtpTaskInfo> tasks = dtpTaskInterface::instance().getTaskList(L"");
    auto task1 = std::find_if(tasks.begin(), tasks.end(),
                              [](const dtpTaskInfo& task) { return task.fTaskID.fID == L"TASK-1"; });
    // The search result may be the end iterator, which must not be dereferenced, so this has to
    // stop the test rather than merely record a failure.
    ASSERT_NE(task1, tasks.end());
    EXPECT_TRUE(task1->fStatus.empty());
    EXPECT_EQ(task1->fProcessDescription, L"Mount plan");
    EXPECT_EQ(task1->fStartDate.tm_mday, 1);
    // A tm structure counts months from 0 and years from 1900, so 11 is the twelfth month and 126
    // stands for 1900 + 126. The day of the month counts from 1 and needs no shift.
    EXPECT_EQ(task1->fStartDate.tm_mon, 11);
    EXPECT_EQ(task1->fStartDate.tm_year, 126);
    EXPECT_EQ(task1->fDeadline.tm_hour, 17);
    EXPECT_EQ(task1->fDeadline.tm_min, 30);
    EXPECT_EQ(task1->fPlannedPageNumber, 1);
    EXPECT_EQ(task1->fNodeUserObjectType, L"UT-PAGE");
    EXPECT_TRUE(task1->fFlowSpecifics);
    ASSERT_EQ(task1->fVariables.size(), 3u);
    EXPECT_EQ(task1->fVariables[1].fValue, L"tova://page?id=PG-1");
    EXPECT_EQ(task1->fVariables[2].fMarking, 82);

    std::vector<dtpTaskInfo> german = dtpTaskInterface::instance().getTaskList(L"V-DE");
    auto task2 = std::find_if(german.begin(), german.end(),
                              [](const dtpTaskInfo& task) { return task.fTaskID.fID == L"TASK-2"; });
    ASSERT_NE(task2, german.end());
    EXPECT_EQ(task2->fDeadline.tm_year, 0);  // no deadline
    // Days of the month start at 1, so a zero here cannot be mistaken for a real date.
    EXPECT_EQ(task2->fDeadline.tm_mday, 0);
    EXPECT_EQ(task2->fVariables.at(0).fMarking, 68);  // negative marking
}

TEST_F(VersionTaskTest, LockAndReleaseOnTheWire)
{
    dtpTaskInfo locked = dtpTaskInterface::instance().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_EQ(locked.fStatus, L"OK");
    EXPECT_TRUE(locked.fLocked);
    EXPECT_EQ(locked.fTaskID.fID, L"TASK-1");
    const std::string lockBody = sHttp->lastRequest("wfm:lockTask").body;
    EXPECT_NE(lockBody.find("<taskID>TASK-1</taskID>"), std::string::npos);

    std::vector<dtpTaskInfo::Variable> variables(2);
    variables[0].fName = L"COMMENT";
    variables[0].fType = 1;
    // Mixes a letter outside ASCII with markup characters, so that a single value tests both the
    // encoding and the escaping of the request.
    variables[0].fValue = L"Gepr\u00fcft <ok> & fertig";
    variables[0].fDescription = L"not sent";
    variables[0].fMarking = 79;
    variables[1].fName = L"APPROVED";
    variables[1].fType = 2;
    variables[1].fValue = L"true";
    dtpTaskInfo released = dtpTaskInterface::instance().releaseTask(dtpTaskInfo::ID(L"TASK-1"), false, variables, L"");
    EXPECT_EQ(released.fStatus, L"OK");
    EXPECT_FALSE(released.fLocked);
    const std::string body = sHttp->lastRequest("wfm:releaseTask").body;
    EXPECT_NE(body.find("<isCancel>false</isCancel>"), std::string::npos);
    // An empty note is still sent, as an empty element, rather than being left out.
    EXPECT_NE(body.find("<note></note>"), std::string::npos) << body;
    // The letter leaves as two UTF-8 bytes and the markup characters as entities. The literal is
    // split because a hex escape takes in every hex digit after it, and the f of "ft" would
    // otherwise become part of the escape.
    EXPECT_NE(body.find("Gepr\xc3\xbc" "ft &lt;ok&gt; &amp; fertig"), std::string::npos) << body;
    EXPECT_EQ(body.find("not sent"), std::string::npos);
    EXPECT_LT(body.find("COMMENT"), body.find("APPROVED"));
    EXPECT_NE(body.find("<marking>0</marking>"), std::string::npos);
}

TEST_F(VersionTaskTest, AFailedOrRefusedLockIsNoLock)
{
    ASSERT_TRUE(sHttp->failOperation("wfm:lockTask", "task store offline", 1));
    dtpTaskInfo failed = dtpTaskInterface::instance().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_FALSE(failed.fLocked);
    // A failed call gives back an empty task, while the refused one below keeps its task ID and
    // carries the reason as its status. What both have in common is that fLocked is false, so that
    // flag decides whether the lock was obtained.
    EXPECT_TRUE(failed.fTaskID.isEmpty());
    EXPECT_EQ(fPlatform.alertsWith(L"task store offline"), 1);

    dtpTaskInfo refused = dtpTaskInterface::instance().lockTask(dtpTaskInfo::ID(L"TASK-3"));
    EXPECT_EQ(refused.fStatus, L"Task is locked by viewer");
    EXPECT_EQ(refused.fTaskID.fID, L"TASK-3");
    EXPECT_FALSE(refused.fLocked);

    resetConnection();
    EXPECT_FALSE(dtpTaskInterface::instance().lockTask(dtpTaskInfo::ID(L"TASK-1")).fLocked);
    EXPECT_TRUE(dtpTaskInterface::instance().getTaskList(L"").empty());
    // The failed and the refused lock each reached the server; the attempt without a connection
    // did not.
    EXPECT_EQ(count("wfm:lockTask"), 2);
}

} // namespace

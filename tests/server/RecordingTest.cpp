/*
 * Makes list and login calls against the live servers with message recording switched on and then
 * examines the files the log left behind. The fixture sets its log rule before the base class
 * starts the log, and its helpers gather the recorded files by a part of their name. One test goes
 * on to play the recording back and compares the servers' counts to show that they were not asked
 * again; the other looks at what logins change in the log's own state.
 */
#include <filesystem>

#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpWorkspaceInterface.h"
#include "tests/server/ServerTestSupport.h"

namespace {

using servertest::LiveServerTest;

class RecordingTest : public LiveServerTest {
protected:
    void SetUp() override
    {
        // Has to come before the base set-up, which starts the log with the rules it finds here.
        fLogRules = rule("commsState", "msgrecord");
        LiveServerTest::SetUp();
    }
    std::string comms() const { return processFolder() + "comms/"; }
    // Paths of the recorded files whose name contains the suffix. The directory is listed in no
    // particular order, so sorting is what makes the result repeatable.
    std::vector<std::string> files(const std::string& suffix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(comms()))
            if (entry.path().filename().string().find(suffix) != std::string::npos)
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string joined(const std::string& suffix) const
    {
        std::string text;
        for (const std::string& file : files(suffix))
            text += read(file);
        return text;
    }
    static dtpDBConnection record(const std::wstring& server)
    {
        dtpDBConnection connection;
        connection.server = server;
        connection.user = L"viewer";
        connection.password = base64Encode("viewer-pass");
        return connection;
    }
};

TEST_F(RecordingTest, TrafficIsRecordedReadablyWithoutCredentialsAndPlayedBackWithoutASocket)
{
    // Two servers with two lists each make four recorded calls, so each operation is expected
    // twice and four request files are found at the end.
    for (const std::wstring& server : {httpServer(), httpsServer()}) {
        ASSERT_EQ(dtpContextInterface::getContextList(record(server)).size(), 5u);
        ASSERT_EQ(dtpWorkspaceInterface::getWorkspaceList(record(server)).size(), 5u);
    }
    std::string requests = joined("_Request.txt");
    std::string responses = joined("_Response.txt");
    EXPECT_EQ(occurrences(requests, "POST /IntegrationAPI/ContextWS"), 2);
    EXPECT_EQ(occurrences(requests, "POST /IntegrationAPI/WorkspaceWS"), 2);
    EXPECT_EQ(requests.find(base64Encode("viewer-pass")), std::string::npos);
    EXPECT_EQ(requests.find("Accept-Encoding"), std::string::npos);
    EXPECT_EQ(occurrences(responses, "<name>Spring campaign</name>"), 2);
    EXPECT_EQ(occurrences(responses, "Français"), 2);

    // Playback answers from the recording; the server texts lead nowhere.
    dtpLog& log = dtpLog::getInstance();
    log.startPlayback(comms());
    log.fResponseCounter = 1;
    // Taken after the recording, so any call that still reached a server during playback would
    // raise it.
    int calls = count("context:getContextList");
    // The calls repeat the recorded sequence: contexts, then workspaces, once for each server.
    for (const std::wstring& server : {std::wstring(L"127.0.0.1:1"), std::wstring(L"https://127.0.0.1:1")}) {
        std::vector<dtpContextDetail> contexts = dtpContextInterface::getContextList(record(server));
        ASSERT_EQ(contexts.size(), 5u);
        EXPECT_EQ(contexts[1].fName, L"Deutsch");
        std::vector<dtpWorkspaceDetail> workspaces = dtpWorkspaceInterface::getWorkspaceList(record(server));
        ASSERT_EQ(workspaces.size(), 5u);
        EXPECT_TRUE(workspaces[2].fTerminated);
    }
    EXPECT_EQ(count("context:getContextList"), calls);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // Nothing was recorded during playback.
    EXPECT_EQ(files("_Request.txt").size(), 4u);
    log.stopPlayback();
}

TEST_F(RecordingTest, WhileRecordingEveryLoginAsksTheServerAndMarksTheDocumentForSaving)
{
    dtpLog& log = dtpLog::getInstance();
    // Both values differ from what the logins must leave, so the true and the 1 checked below
    // cannot be leftovers.
    log.fRecordDocument = false;
    log.fDownloadCounter = 7;
    EXPECT_TRUE(login(httpServer()));
    EXPECT_TRUE(login(httpServer()));
    // The second login has the same server and user as the first, yet it is sent as well.
    EXPECT_EQ(count("auth:authenticate"), 2);
    EXPECT_TRUE(log.fRecordDocument);
    EXPECT_EQ(log.fDownloadCounter, 1u);
    EXPECT_EQ(occurrences(joined("_Request.txt"), "POST /IntegrationAPI/AuthenticationWS"), 2);
}

}  // namespace

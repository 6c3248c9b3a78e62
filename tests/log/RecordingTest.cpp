/*
 * Checks what the log writes to disk and reads back: numbered files in the process folder's comms
 * folder, their playback, the soap trace and the script log action. Most tests call startWith
 * first, because its rules decide which categories are on and whether messages are recorded, and
 * then compare whole files or outLog with exact text. Requests and responses are numbered by
 * separate counters, which some tests set directly to reach a given file name. Masking replaces a
 * password character by character, so lengths stay the same and exact comparison is possible.
 */
#include "LogTestSupport.h"

#include <sys/stat.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogAction.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpLogTrace.h"

namespace {

// The commsState rule at level msgrecord goes with isRecording() being true. The record and replay
// rules only let through the log lines that name the files written or read, which some tests
// search for.
const char* const kRecordingRules =
    "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"main\" />\n"
    "\t<dtpLogRule category=\"record\" level=\"debug\" target=\"main\" />\n"
    "\t<dtpLogRule category=\"replay\" level=\"debug\" target=\"main\" />\n";

// Gives 0 for a file that cannot be examined, so a missing file fails a comparison with 0600
// instead of passing unnoticed. The mask drops the file type bits that st_mode also holds.
mode_t permissions(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

}  // namespace

using Recording = LogTest;

TEST_F(Recording, FilesAreNumberedFromOneAndPrivate)
{
    startWith("", kRecordingRules);
    ASSERT_TRUE(log().isRecording());
    const std::string comms = processFolder() + "comms/";

    EXPECT_TRUE(log().logCommsMessage("request one", 11, false));
    for (int i = 1; i <= 5; ++i) {
        std::string chunk = "response " + std::to_string(i);
        EXPECT_TRUE(log().logCommsMessage(chunk.data(), chunk.size(), true));
    }
    // Five responses used numbers 1 to 5, so the action takes 6, the number the next response
    // would get. The parameters written next share that 6, which keeps the two files of one action
    // together.
    EXPECT_TRUE(log().logActionInstruction(1));
    EXPECT_TRUE(log().logActionParameters(L"<placedata a=\"\u00e9\" />"));

    EXPECT_EQ(read(comms + "00001_Request.txt"), "request one");
    EXPECT_EQ(read(comms + "00005_Response.txt"), "response 5");
    // The instruction is stored as four bytes, lowest first. The explicit length is needed because
    // a plain literal would end at its first zero byte.
    EXPECT_EQ(read(comms + "00006_Action.dat"), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(read(comms + "00006_ActionParameters.txt"), "<placedata a=\"\xc3\xa9\" />");
    EXPECT_FALSE(std::filesystem::exists(comms + "00006_Response.txt"));
    for (const char* name : {"00001_Request.txt", "00001_Response.txt", "00006_Action.dat"})
        EXPECT_EQ(permissions(comms + name), 0600u) << name;
    EXPECT_NE(outLog().find("DBG record("), std::string::npos);
    EXPECT_NE(outLog().find(") to file 00001_Request.txt\n"), std::string::npos);
    // The path is built from the number alone: no document with number 6 exists in this test.
    EXPECT_EQ(log().recordedDocumentPath(6), dtpTOVAStringUtils::fromUTF8(comms) + L"00006_Document.indd");
}

TEST_F(Recording, NothingIsRecordedBeforeTheStart)
{
    // startWith has not run here, so the calls must report false as well as leave no file.
    EXPECT_FALSE(log().logCommsMessage("x", 1, false));
    EXPECT_FALSE(log().logActionInstruction(0));
    EXPECT_FALSE(std::filesystem::exists(processFolder() + "comms/00001_Request.txt"));
}

TEST_F(Recording, RequestsNeverShowAPassword)
{
    startWith("", kRecordingRules);
    std::string chunk =
        "POST /IntegrationAPI/X HTTP/1.1\r\nauthorization: Basic dXNlcjpzZWNyZXQ=\r\n"
        "Proxy-Authorization: Basic cHJveHk=\r\n\r\n"
        "<in0><password>secret</password><ns2:password>two</ns2:password><user>u</user></in0>\n"
        "<a password=\"first\" b=\"1\"/><c password=\"second\"/> pass=\\\"third\\\"\n"
        "app.connectToDatabase(\"server\", \"user\", \"hidden\", 1)\n"
        "<password></password>";
    ASSERT_TRUE(log().logCommsMessage(chunk.data(), chunk.size(), false));
    std::string recorded = read(processFolder() + "comms/00001_Request.txt");
    // Each masked character becomes one #, so "secret" gives six and "two" gives three, and the
    // size of the request does not change.
    ASSERT_EQ(recorded.size(), chunk.size());
    // Covers the forms a password takes in a request: authorization headers, elements with and
    // without a prefix, attributes, escaped quotes and the third argument of connectToDatabase.
    for (const char* secret : {"dXNlcjpzZWNyZXQ=", "cHJveHk=", "secret", ">two<", "first", "second", "third", "hidden"})
        EXPECT_EQ(recorded.find(secret), std::string::npos) << secret;
    EXPECT_NE(recorded.find("<password>######</password><ns2:password>###</ns2:password><user>u</user>"),
              std::string::npos);
    EXPECT_NE(recorded.find("password=\"#####\" b=\"1\""), std::string::npos);
    EXPECT_NE(recorded.find("\"user\", \"######\", 1)"), std::string::npos);
    EXPECT_NE(recorded.find("<password></password>"), std::string::npos);

    // A value cut by the end of one chunk and ended in the next.
    const std::string head = "<in0><ns2:password>sec", tail = "ret</ns2:password><user>u</user>";
    // The masking state has to survive between calls: "sec" is masked up to the end of this chunk,
    // and "ret" at the start of the next one until the closing tag. The third chunk then shows
    // that the state was cleared, as its leading "text" stays readable.
    ASSERT_TRUE(log().logCommsMessage(head.data(), head.size(), false));
    ASSERT_TRUE(log().logCommsMessage(tail.data(), tail.size(), false));
    EXPECT_EQ(read(processFolder() + "comms/00002_Request.txt"), "<in0><ns2:password>###");
    EXPECT_EQ(read(processFolder() + "comms/00003_Request.txt"), "###</ns2:password><user>u</user>");
    const std::string other = "text</user><password>p</password>";
    ASSERT_TRUE(log().logCommsMessage(other.data(), other.size(), false));
    EXPECT_EQ(read(processFolder() + "comms/00004_Request.txt"), "text</user><password>#</password>");

    // Responses are recorded as they arrived.
    ASSERT_TRUE(log().logCommsMessage("<password>x</password>", 22, true));
    EXPECT_EQ(read(processFolder() + "comms/00001_Response.txt"), "<password>x</password>");
}

TEST_F(Recording, StopsInsteadOfOverwritingTheFirstFiles)
{
    startWith("skipHeader=\"1\"", kRecordingRules);
    const std::string comms = processFolder() + "comms/";
    ASSERT_TRUE(log().logCommsMessage("first", 5, false));
    // File names have five digits, so 99999 is the last usable number. The next message must be
    // refused, not wrapped round to 00001, and the error text is there once although two calls
    // were refused.
    log().fRequestCounter = 99999;
    EXPECT_TRUE(log().logCommsMessage("last", 4, false));
    EXPECT_FALSE(log().logCommsMessage("over", 4, false));
    EXPECT_FALSE(log().logCommsMessage("over", 4, false));
    EXPECT_EQ(read(comms + "99999_Request.txt"), "last");
    EXPECT_EQ(read(comms + "00001_Request.txt"), "first");
    EXPECT_EQ(log().getLastError(), L"recording stopped: more than 99999 files in the comms folder\n");
}

TEST_F(Recording, PlaybackReadsRecordedFilesWithoutAServer)
{
    startWith("skipHeader=\"1\"", kRecordingRules);
    const std::string folder = fRoot + "/rec";
    write(folder + "/00001_Response.txt", "0123456789abcdefghij");
    write(folder + "/00002_Response.txt", "next");
    write(folder + "/00003_Action.dat", std::string("\x01\x00\x00\x00", 4));
    write(folder + "/00003_ActionParameters.txt", "<placedata />");
    write(folder + "/00001_Connect.txt", "https://srv\nuser\n");

    log().startPlayback(folder);
    EXPECT_TRUE(log().isPlayback());
    EXPECT_FALSE(log().isRecording());
    std::wstring server, user;
    std::string password = "old";
    log().readConnectRecord(server, user, password);
    EXPECT_EQ(server, L"https://srv");
    EXPECT_EQ(user, L"user");
    // The record has only two lines, so the password is emptied and does not keep its earlier
    // value.
    EXPECT_EQ(password, "");

    char buffer[8];
    std::string received;
    size_t n;
    // With a buffer of 8 the 20 bytes of the first file need several reads, and the end of a file
    // must not give 0 while another response follows. The size limit ends the loop should the
    // reads never return 0.
    while ((n = log().readStandAlone(buffer, sizeof buffer)) > 0 && received.size() < 100)
        received.append(buffer, n);
    EXPECT_EQ(received, "0123456789abcdefghijnext");
    // Numbers 1 and 2 were read and number 3 has no response file, which ended the reading; the
    // counter already stands past it.
    EXPECT_EQ(log().fResponseCounter, 4u);

    int32_t kind = -1;
    log().readActionInstruction("00003_Action.dat", kind);
    EXPECT_EQ(kind, 1);
    std::string parameters = "kept:";
    log().readFileContents("00003_ActionParameters.txt", parameters);
    // readFileContents appends to the string it is given, and a missing file leaves that string
    // alone.
    EXPECT_EQ(parameters, "kept:<placedata />");
    log().readFileContents("missing.txt", parameters);
    EXPECT_EQ(parameters, "kept:<placedata />");

    kind = 7;
    log().readActionInstruction("00009_Action.dat", kind);
    EXPECT_EQ(kind, 7);
    std::wstring preferences = L"unchanged";
    log().readPreferences(preferences);
    EXPECT_EQ(preferences, L"unchanged");
    // Not every missing file raises an alert: missing.txt, 00009_Action.dat and Preferences.txt
    // were all asked for, yet there are two alerts.
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_EQ(fPlatform.fAlerts[1].fText, dtpTOVAStringUtils::fromUTF8("Unable to find file " + folder + "/Preferences.txt\n"));
    log().stopPlayback();
    EXPECT_FALSE(log().isPlayback());
}

TEST_F(Recording, LoginRecordLeavesThePasswordOut)
{
    startWith("", kRecordingRules);
    // The connect record takes its number from the response counter, hence 00004.
    log().fResponseCounter = 4;
    ASSERT_TRUE(log().recordConnect(L"srv", L"me"));
    EXPECT_EQ(read(processFolder() + "comms/00004_Connect.txt"), "srv\nme\n");
    EXPECT_EQ(permissions(processFolder() + "comms/00004_Connect.txt"), 0600u);

    // A recording of an older version still plays back with its third word.
    write(fRoot + "/old/00001_Connect.txt", "srv\nme\nc2VjcmV0\n");
    log().startPlayback(fRoot + "/old/");
    // Reading also goes by the counter, which still has to be moved from 4 to the old file's
    // number.
    log().fResponseCounter = 1;
    std::wstring server, user;
    std::string password;
    log().readConnectRecord(server, user, password);
    EXPECT_EQ(password, "c2VjcmV0");
}

TEST_F(Recording, PlaybackFolderPaths)
{
    std::string volume = "Disk:Users:me:rec:";
    // Converts in place: the first part is the volume and goes under /Volumes, and each colon
    // becomes a slash.
    hfsPathToPosix(volume);
    EXPECT_EQ(volume, "/Volumes/Disk/Users/me/rec/");

    startWith("", kRecordingRules);
    log().startPlayback("");
    char buffer[4];
    EXPECT_EQ(log().readStandAlone(buffer, sizeof buffer), 0u);  // the comms folder, taken as it is
    log().startPlayback("Disk:rec");
    // Set back so that this path ends in 00001_Response.txt too. Neither file exists, but the path
    // is logged all the same.
    log().fResponseCounter = 1;
    EXPECT_EQ(log().readStandAlone(buffer, sizeof buffer), 0u);
    std::string lines = outLog();
    EXPECT_NE(lines.find("reading soap response from " + processFolder() + "comms/00001_Response.txt"),
              std::string::npos);
    EXPECT_NE(lines.find("reading soap response from /Volumes/Disk/rec/00001_Response.txt"), std::string::npos);
}

TEST_F(Recording, TraceWritesMaskedLinesPerDirection)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"soap:sent\" level=\"debug\" target=\"main\" />\n"
                                  "\t<dtpLogRule category=\"soap:recv\" level=\"debug\" target=\"main\" />\n");
    log().startErrorCollection();
    dtpSoapTrace trace;
    std::string sent = "<password>abc</password> and <password>de</password>\r\nAuthorization: Basic Zm9v\r\n<unfin";
    soapLogSink(trace, "soap:sent", sent.data(), sent.size());
    // The change of direction ends the pending "<unfin" as a line of its own, so text sent and
    // received never mixes. The empty line after "ished?" is dropped.
    soapLogSink(trace, "soap:recv", "ished?\r\n\n", 9);
    soapLogSink(trace, nullptr, "ignored\n", 8);
    // The text is 35 characters long; the 36th byte is the literal's closing zero, where the text
    // ends. The next call begins with a zero byte, so it adds nothing and returns the 35 still
    // pending.
    soapLogSink(trace, "soap:recv", "<a password=\"p\"/> <b password=\"q\"/>", 36);
    EXPECT_EQ(appendSoapLogText(trace, "\0tail", 5), 35u);
    soapLogSink(trace, "soap:sent", "x\n", 2);

    EXPECT_EQ(outLog(), "<password>###</password> and <password>##</password>\nAuthorization: ##########\n<unfin\n"
                        "ished?\n<a password=\"#\"/> <b password=\"#\"/>\nx\n");
    EXPECT_TRUE(log().getCollectedLines().empty());
}

TEST_F(Recording, TraceIsSilentWhenItsCategoryIsOff)
{
    startWith("skipHeader=\"1\"", "");
    dtpSoapTrace trace;
    // With the category off nothing is buffered, so the pending length stays 0.
    EXPECT_EQ(appendSoapLogText(trace, "abc\n", 4), 0u);
    soapLogSink(trace, "soap:sent", "line\n", 5);
    EXPECT_EQ(outLog(), "");
}

using LogAction = LogTest;

TEST_F(LogAction, ScriptsWriteLinesWithTheirContext)
{
    startWith("", "\t<dtpLogRule category=\"\" level=\"info\" target=\"main\" />\n"
                  "\t<dtpLogRule category=\"script\" level=\"warning\" target=\"main\" />\n");
    EXPECT_EQ(logActionName(), L"log");
    // Without a level the line is written as an error, and without scriptInfo its context is
    // SCRIPT.
    runLogAction(nullptr, L"<log message=\"only a message\" />");
    xmlAction_log(L"<log level=\"warn\" category=\"script\" scriptInfo=\"run.jsx:12\" message=\"ends blank \" />");
    xmlAction_log(L"<log level=\"debug\" category=\"script\" message=\"off\" />");
    xmlAction_log(L"<log level=\"info\" />");
    xmlAction_log(L"<other level=\"error\" message=\"not mine\" />");
    // No rule names "new", so the rule with the empty category applies. The entities are decoded
    // and the child element is ignored.
    xmlAction_log(L"<log level=\"error\" category=\"new\" message=\"&lt;x&gt;\"><child /></log>");

    std::vector<std::string> written = lines(outLog());
    // Six calls give four lines: the debug message is below its category's warning level, and the
    // other element is not a log action.
    ASSERT_EQ(written.size(), 4u);
    const std::string stamp = "2017-03-14 09:26:53.140 ";
    EXPECT_EQ(written[0], stamp + "ERR (SCRIPT) only a message");
    EXPECT_EQ(written[1], stamp + "WRN script(run.jsx:12) ends blank ");
    EXPECT_EQ(written[2], stamp + "INF (SCRIPT) ");
    EXPECT_EQ(written[3], stamp + "ERR new(SCRIPT) <x>");
    EXPECT_EQ(outLog().find("off"), std::string::npos);
    EXPECT_EQ(outLog().find("not mine"), std::string::npos);
}

/*
 * Checks how the preference holder turns into text and back, which paths and folders follow from
 * it, and how it is stored in and fetched from the workspace. The tests on the LogTest fixture
 * first set up its fake platform (workspace, home, port, session kind) and then call the code,
 * which reads that state at the time of the call. The plain text tests work on a holder alone.
 * Several tests start the log with one rule for the category they watch, so that the log output
 * can be compared.
 */
#include "LogTestSupport.h"

#include <cwchar>
#include <functional>

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/adapter/inTOVAPlatformAdapter.h"

namespace {

// The comparison is exact, so key order (alphabetical), spacing and the closing " />" all count.
// Keys such as CS, UN and AL are absent because a default holder does not write them.
const std::wstring kDefaultText =
    L"<TOVAAPPDATA CTO=\"900\" FS=\"1\" HTC=\"Cyan\" MG=\"3\" NL=\"Notes\" PFV=\"1\" PV=\"PT\" PVSC=\"1\" SA=\"1\" "
    L"SC=\"1\" SD=\"1\" SHTM=\"1\" SI=\"1\" ST=\"1\" STO=\"900\" TF=\"1\" TMM=\"1\" UDAP=\"1\" />";

// Counts notifications and ignores the subject, so one counter should observe a single subject if
// its number is to mean anything.
class CountingObserver : public Observer {
public:
    void update(Subject*) override { ++fUpdates; }
    int fUpdates = 0;
};

}  // namespace

using AppData = LogTest;

TEST(AppDataText, DefaultHolderWritesTheExactText)
{
    dtpTOVAAppDataHolder holder;
    EXPECT_EQ(holder.toString(), kDefaultText);
    dtpTOVAAppDataHolder readBack;
    // Reading through fromString and through the constructor must agree, hence the second
    // comparison below.
    readBack.fromString(kDefaultText);
    EXPECT_TRUE(readBack == holder);
    EXPECT_TRUE(dtpTOVAAppDataHolder(kDefaultText) == holder);
}

// A missing key is not the same as a default. Some fields are reset, a few to values that differ
// from a new holder: a default holder writes SC="1" and MG="3", yet empty text gives false and
// 0.0. Others keep what the holder had before.
TEST_F(AppData, EmptyTextFollowsTheMissingKeyRules)
{
    for (bool server : {false, true}) {
        fPlatform.fServerSession = server;
        dtpTOVAAppDataHolder holder;
        // These three are set before reading so that a kept value can be told from a reset one.
        holder.fShowIDsAfterNames = true;
        holder.fTableMismatchAnswer = 3;
        holder.fStructureShowTables = false;
        holder.fromString(L"");
        // The one expectation here that depends on the session kind.
        EXPECT_EQ(holder.fPresentationSource, server ? 1 : 0);
        EXPECT_TRUE(holder.fNotesLayer.empty());
        // The field stays empty and the getter supplies the fallback name, so code that reads the
        // field directly does not see it.
        EXPECT_EQ(holder.getNotesLayer(), L"Notes");
        EXPECT_TRUE(holder.fHighlightColor.empty());
        EXPECT_EQ(holder.fPageView, 2);
        EXPECT_EQ(holder.fStructureAttributes, 0);
        EXPECT_TRUE(holder.fUseServerAssetPath);
        EXPECT_EQ(holder.fSoapReceiveTimeout, 900);
        EXPECT_EQ(holder.fConnectTimeout, 900);
        EXPECT_FALSE(holder.fStructureShowTables);  // kept
        EXPECT_TRUE(holder.fStructureShowAssets);   // kept
        EXPECT_TRUE(holder.fShowIDsAfterNames);     // kept
        EXPECT_EQ(holder.fTableMismatchAnswer, 3);  // kept
        EXPECT_FALSE(holder.fSnapToColumn);
        EXPECT_FALSE(holder.fUseFreeSpace);
        EXPECT_FALSE(holder.fShowHighlight);
        EXPECT_EQ(holder.fCacheSize, 0);
        EXPECT_EQ(holder.fMultiPlaceGap, 0.0);
    }
}

TEST_F(AppData, ServerSessionRefusesLocalPresentationWithAMessage)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"logic/data/dtpTOVAAppDataHolder.cpp\" level=\"info\" "
                                  "target=\"main\" />\n");
    // Must be set before the holder is built, because the constructor already reads the text and
    // applies the session rule.
    fPlatform.fServerSession = true;
    dtpTOVAAppDataHolder holder(L"<TOVAAPPDATA SD=\"0\" />");
    EXPECT_EQ(holder.fPresentationSource, 1);
    // The run of spaces inside the message is part of the expected text.
    EXPECT_EQ(outLog(), "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored."
                        "                    Valid values when running under InDesign Server are \"1\" "
                        "(USE_SERVER_DEFAULT) or \"2\" (USE_SERVER_RULES)\n");
}

TEST(AppDataText, ValuesSurviveWritingAndReading)
{
    dtpTOVAAppDataHolder holder;
    holder.fSnapToColumn = false;
    holder.fMultiPlaceGap = 2.5;
    holder.fStructureAttributes = 0;
    holder.fStructureShowTables = false;
    holder.fStructureShowAssets = false;
    holder.fPageView = 5;
    // Quotes and angle brackets would break the attribute if they were written raw; the round trip
    // below shows that they are escaped and restored.
    holder.fProcessFolder = L"/p \"q\" <r>";
    holder.fAssetLocation = L"/assets";
    holder.fUseServerAssetPath = false;
    holder.fCacheSize = -4;
    holder.fRelinkAssetsOnOpen = true;
    std::wstring text = holder.toString();
    EXPECT_NE(text.find(L"MG=\"2.5\""), std::wstring::npos);
    // A false flag whose missing key keeps the old value has to be written as 0, as ST is. SC can
    // be left out when false, because a missing SC reads as false.
    EXPECT_NE(text.find(L"ST=\"0\""), std::wstring::npos);
    EXPECT_NE(text.find(L"PV=\"AL\""), std::wstring::npos);
    EXPECT_EQ(text.find(L" SC="), std::wstring::npos);
    EXPECT_EQ(text.find(L" SA="), std::wstring::npos);
    EXPECT_TRUE(dtpTOVAAppDataHolder(text) == holder);

    holder.fMultiPlaceGap = 0.0;
    // Zero survives whether the key is written or left out, since a missing gap reads as 0.0.
    EXPECT_EQ(dtpTOVAAppDataHolder(holder.toString()).fMultiPlaceGap, 0.0);
    // A page view without a text of its own is written as PT, so 7 does not come back as 7.
    holder.fPageView = 7;
    EXPECT_NE(holder.toString().find(L"PV=\"PT\""), std::wstring::npos);
}

TEST(AppDataText, ReadingRulesOfSingleKeys)
{
    // Rules behind the rows: PV is case sensitive and unknown values give 2; AL alone turns the
    // server asset path off, but an explicit UDAP wins; the timeout getters turn 0 and negative
    // numbers into 900 while the field keeps the raw number; number reading stops at the first
    // non-digit, so "12x" is 12 and "x" is 0; the element name is not checked; a line break after
    // the element makes SD count as missing.
    struct {
        const wchar_t* text;
        // Each generic lambda has its own type; std::function gives the rows a common one.
        std::function<bool(const dtpTOVAAppDataHolder&)> check;
    } cases[] = {
        {L"<TOVAAPPDATA PV=\"XY\" />", [](const auto& h) { return h.fPageView == 2; }},
        {L"<TOVAAPPDATA PV=\"pl\" />", [](const auto& h) { return h.fPageView == 2; }},
        {L"<TOVAAPPDATA PV=\"PL\" />", [](const auto& h) { return h.fPageView == 4; }},
        {L"<TOVAAPPDATA AL=\"x\" />", [](const auto& h) { return !h.fUseServerAssetPath; }},
        {L"<TOVAAPPDATA AL=\"x\" UDAP=\"1\" />", [](const auto& h) { return h.fUseServerAssetPath; }},
        {L"<TOVAAPPDATA STO=\"0\" />",
         [](const auto& h) { return h.fSoapReceiveTimeout == 0 && h.getReceiveTimeout() == 900; }},
        {L"<TOVAAPPDATA STO=\"-5\" CTO=\"30\" />",
         [](const auto& h) { return h.getReceiveTimeout() == 900 && h.getConnectTimeout() == 30; }},
        {L"<TOVAAPPDATA CS=\"12x\" />", [](const auto& h) { return h.fCacheSize == 12; }},
        {L"<TOVAAPPDATA CS=\"x\" />", [](const auto& h) { return h.fCacheSize == 0; }},
        {L"<OTHER SD=\"2\" UN=\"me\" />",
         [](const auto& h) { return h.fPresentationSource == 2 && h.fUserName == L"me"; }},
        {L"<TOVAAPPDATA SD=\"2\" />\n", [](const auto& h) { return h.fPresentationSource == 0; }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.check(dtpTOVAAppDataHolder(c.text))) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(AppDataText, PreferencesAnswerOnlyWrittenKeys)
{
    dtpTOVAAppDataHolder holder;
    holder.fSnapToColumn = false;
    std::wstring value = L"untouched";
    // SC is false and therefore not written, so the lookup fails and must leave the output
    // argument alone.
    EXPECT_FALSE(holder.getPreference(L"SC", value));
    EXPECT_EQ(value, L"untouched");
    EXPECT_TRUE(holder.getPreference(L"PV", value));
    EXPECT_EQ(value, L"PT");
    EXPECT_TRUE(holder.getPreference(L"STO", value));
    EXPECT_EQ(value, L"900");
}

TEST_F(AppData, ProcessFolderAndPathJoining)
{
    dtpTOVAAppDataHolder holder;
    fPlatform.fHome = "/Users/u";
    EXPECT_EQ(getProcessFolder(holder), L"/Users/u/tova-dtp/indesign/");
    // A port other than 0 becomes part of the folder name, which gives each port its own folder.
    fPlatform.fPort = 12345;
    EXPECT_EQ(getProcessFolder(holder), L"/Users/u/tova-dtp/indesign-12345/");
    holder.fProcessFolder = L"/a/b";
    // A folder set by the user is returned as it stands, without a closing slash, unlike the built
    // default.
    EXPECT_EQ(getProcessFolder(holder), L"/a/b");
    fPlatform.fHome = "";
    holder.fProcessFolder.clear();
    fPlatform.fPort = 0;
    EXPECT_EQ(getProcessFolder(holder), L"/tova-dtp/indesign/");

    // A separator is added unless the path already ends in one of either kind. An empty path
    // therefore becomes "/b", and an empty component just closes the path with a slash.
    struct {
        const wchar_t* path;
        const wchar_t* component;
        const wchar_t* joined;
    } joins[] = {{L"a\\", L"b", L"a\\b"}, {L"", L"b", L"/b"}, {L"a", L"", L"a/"}, {L"a/", L"", L"a/"}};
    for (const auto& j : joins) {
        std::wstring path = j.path;
        EXPECT_EQ(appendPathComponent(path, j.component), j.joined);
    }
}

TEST_F(AppData, FoldersAreHandedOutAndCreatedOnFirstUse)
{
    std::wstring home = dtpTOVAStringUtils::fromUTF8(fHome);
    EXPECT_EQ(dtpDataFolders::getFolder(dtpDataFolders::kPackage), home + L"/tova-dtp/indesign/tmp/package/");
    // Asking for the folder also creates it together with its parents, here tmp and then package.
    EXPECT_TRUE(std::filesystem::is_directory(fHome + "/tova-dtp/indesign/tmp/package"));
    EXPECT_EQ(dtpDataFolders::getFolder(dtpDataFolders::kLogs), home + L"/tova-dtp/indesign/logs/");
    // A number without a folder of its own falls back to the process folder.
    EXPECT_EQ(dtpDataFolders::getFolder(9), home + L"/tova-dtp/indesign/");
    EXPECT_EQ(dtpDataFolders::getFilePath(dtpDataFolders::kTmp, L"a.indd"), home + L"/tova-dtp/indesign/tmp/a.indd");
    EXPECT_TRUE(fileExists(home + L"/tova-dtp/indesign/logs"));
    // Nobody asked for this folder, so it must not exist yet.
    EXPECT_FALSE(fileExists(home + L"/tova-dtp/indesign/scripts"));

    dtpTOVAAppDataHolder changed = fPlatform.fWorkspace;
    changed.fProcessFolder = dtpTOVAStringUtils::fromUTF8(fRoot) + L"/data/pf";
    // The workspace is changed directly, without a setter or notification; the next call must
    // still see the new folder.
    fPlatform.fWorkspace = changed;
    // getFolder adds the closing slash that the preference lacks, so callers can append a file
    // name to it.
    EXPECT_EQ(dtpDataFolders::getFolder(dtpDataFolders::kProcessFolder), changed.fProcessFolder + L"/");
    EXPECT_EQ(dtpDataFolders::getFolder(dtpDataFolders::kTmp), changed.fProcessFolder + L"/tmp/");
    EXPECT_TRUE(std::filesystem::is_directory(fRoot + "/data/pf/tmp"));
}

TEST(DataFolders, ValidFileNames)
{
    // Replacement is one for one, so the length stays the same. The dot is replaced too, which
    // means an extension has to be added after this call, not before.
    EXPECT_EQ(makeValidFileName(L"a/b:c.d"), L"a_b_c_d");
    EXPECT_EQ(makeValidFileName(L"\\/:*?\"<>|.;,^"), L"_____________");
    EXPECT_EQ(makeValidFileName(L"Plain name 42"), L"Plain name 42");
    EXPECT_EQ(makeValidFileName(L""), L"");
}

TEST_F(AppData, NewProcessFolderMovesTheLog)
{
    log().start();
    // Puts a line into the first log file, so that the old and the new file can be told apart
    // after the move.
    logMessageInCategory(DTP_POS, kLogError, "c", "first folder\n");
    CountingObserver counter;
    counter.observe(&dtpProcessFolderChange::instance());

    dtpTOVAAppDataHolder holder = getTOVAAppDataHolder();
    holder.fUserName = L"someone";
    setTOVAAppDataHolder(holder);
    // Storing other preferences must not notify; observers hear about a changed process folder
    // alone.
    EXPECT_EQ(counter.fUpdates, 0);

    holder.fProcessFolder = dtpTOVAStringUtils::fromUTF8(fRoot) + L"/moved";
    setTOVAAppDataHolder(holder);
    EXPECT_EQ(counter.fUpdates, 1);
    EXPECT_EQ(fPlatform.fWorkspace.fUserName, L"someone");

    logMessageInCategory(DTP_POS, kLogError, "c", "second folder\n");
    std::string moved = read(fRoot + "/moved/inTOVALogOptions.xml");
    // The options file in the new folder must name the new log path, otherwise the log would go on
    // writing to the old one.
    EXPECT_NE(moved.find(fRoot + "/moved/logs/inTOVA.0.log"), std::string::npos);
    EXPECT_NE(read(fRoot + "/moved/logs/inTOVA.0.log").find("second folder"), std::string::npos);
    // The old file keeps its earlier line and gets no later ones.
    EXPECT_EQ(read(logFile()).find("second folder"), std::string::npos);
    EXPECT_NE(read(logFile()).find("first folder"), std::string::npos);
}

TEST_F(AppData, RecordingWritesThePreferencesAndPlaybackReadsThem)
{
    startWith("", "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"main\" />\n");
    fPlatform.fWorkspace.fUserName = L"recorded";
    // Called for its side effect: with the recording rule active, fetching the preferences also
    // writes them to Preferences.txt.
    getTOVAAppDataHolder();
    std::string preferences = read(processFolder() + "comms/Preferences.txt");
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(preferences), fPlatform.fWorkspace.toString());

    log().startPlayback(processFolder() + "comms/");
    // The live value now differs from the recorded one, so the next check shows which source
    // answered.
    fPlatform.fWorkspace.fUserName = L"live";
    EXPECT_EQ(getTOVAAppDataHolder().fUserName, L"recorded");
    log().stopPlayback();
    EXPECT_EQ(getTOVAAppDataHolder().fUserName, L"live");
}

TEST_F(AppData, WithoutWorkspaceDefaultsAreReadAndNothingIsStored)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"logic/data/dtpTOVAAppDataHolder.cpp\" level=\"error\" "
                                  "target=\"main\" />\n");
    fPlatform.fHasWorkspace = false;
    dtpTOVAAppDataHolder changed;
    changed.fUserName = L"lost";
    setTOVAAppDataHolder(changed);
    EXPECT_TRUE(getTOVAAppDataHolder() == dtpTOVAAppDataHolder());
    std::vector<std::string> written = lines(outLog());
    // An assertion that stops the test, because the lines below index into the vector. The order
    // follows the calls: set first, then get.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[0].ends_with(", setTOVAAppDataHolder, workspace")) << written[0];
    EXPECT_TRUE(written[1].ends_with(", getTOVAAppDataHolder, workspace")) << written[1];
}

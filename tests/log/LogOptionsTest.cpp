/*
 * Checks how the log finds, reads, rewrites and rereads its XML options file. Typically a test
 * puts an options file into the temporary process or home folder, starts the log, and then asks it
 * for levels, files, rules or dynamic values, or compares the file's text after the log has
 * rewritten it. The clock is the fake platform's fNow while file ages are set with utime, so the
 * test of the periodic look has to move both. Content must be on disk before start(); later edits
 * count once a look at the file or a process folder notification takes them up.
 */
#include "LogTestSupport.h"

#include <sys/stat.h>
#include <utime.h>

#include "logic/core/dtpLog.h"

namespace {

// Sets access and modification time to the same whole second, so a test decides without waiting
// whether an edited file looks newer. The result of utime is not looked at, so the file has to
// exist already.
void setModificationTime(const std::string& path, std::time_t time)
{
    struct utimbuf times{time, time};
    utime(path.c_str(), &times);
}

}  // namespace

using LogOptions = LogTest;

TEST_F(LogOptions, FreshHomeGetsFolderTreeAndDefaultOptions)
{
    log().start();

    EXPECT_TRUE(std::filesystem::is_directory(processFolder() + "logs"));
    EXPECT_TRUE(std::filesystem::is_directory(processFolder() + "comms"));
    // This folder is made for a server session, which the fake denies unless a test sets
    // fServerSession.
    EXPECT_FALSE(std::filesystem::exists(processFolder() + "tmp/package"));
    // The whole text is compared, so the layout counts too: one tab per entry and attributes in
    // alphabetical order.
    EXPECT_EQ(read(optionsFile()), "<dtpLogOptions>\n\t<dtpLogFile cycle=\"1\" file=\"" + logFile() +
                                       "\" history=\"20\" maxsize=\"10M\" targetName=\"dtpLog\" />\n"
                                       "</dtpLogOptions>\n");

    // A new category gets the warning rule at once, written to the file.
    logMessageInCategory(DTP_POS, kLogWarning, "first", "written %d\n", 1);
    // The warning rule made for "second" refuses this info line, but the mere attempt is enough to
    // add the rule to the file.
    logMessageInCategory(DTP_POS, kLogInfo, "second", "not written\n");
    EXPECT_EQ(read(optionsFile()), "<dtpLogOptions>\n\t<dtpLogFile cycle=\"1\" file=\"" + logFile() +
                                       "\" history=\"20\" maxsize=\"10M\" targetName=\"dtpLog\" />\n"
                                       "\t<dtpLogRule category=\"first\" level=\"warning\" target=\"dtpLog\" />\n"
                                       "\t<dtpLogRule category=\"second\" level=\"warning\" target=\"dtpLog\" />\n"
                                       "</dtpLogOptions>\n");
    std::vector<std::string> written = lines(read(logFile()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("WRN first("), std::string::npos);
    EXPECT_NE(written[0].find(" written 1"), std::string::npos);

    // No temporary file stays behind after the rewrites.
    int entries = 0;
    // rfind with position 0 is a starts-with test, so a leftover such as the options name with a
    // suffix would push the count above 1.
    for (const auto& entry : std::filesystem::directory_iterator(processFolder()))
        entries += entry.path().filename().string().rfind("inTOVALogOptions.xml", 0) == 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(LogOptions, ServerSessionAlsoMakesThePackageFolder)
{
    // Must be set before start(), because the folder tree is made there.
    fPlatform.fServerSession = true;
    log().start();
    EXPECT_TRUE(std::filesystem::is_directory(processFolder() + "tmp/package"));
}

TEST_F(LogOptions, EarlyLinesAreWrittenUnderTheRulesReadAtTheStart)
{
    logMessageInCategory(DTP_POS, kLogDebug, "early", "kept\n");
    logMessageInCategory(DTP_POS, kLogFinest, "early", "dropped\n");
    logMessageInCategory(DTP_POS, kLogWarning, "fresh", "new category\n");
    // No rule has been read yet, so even the finest level of an unknown category counts as enabled
    // and all three lines above are held in memory, including the one that will be dropped later.
    EXPECT_TRUE(log().isLevelEnabled(kLogFinest, "anything"));
    EXPECT_EQ(dtpLogAccess::earlyLines(), 3u);
    EXPECT_TRUE(log().getLastError().empty());

    // The start puts the held lines through the rules just read: debug passes the rule for
    // "early", finest does not, and "fresh" gets an automatic warning rule that is also written to
    // the file.
    startWith("", "\t<dtpLogRule category=\"early\" level=\"debug\" target=\"main\" />\n");

    std::string text = outLog();
    EXPECT_NE(text.find("DBG early("), std::string::npos);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("WRN fresh("), std::string::npos);
    EXPECT_NE(read(optionsFile()).find("<dtpLogRule category=\"fresh\" level=\"warning\" target=\"main\" />"),
              std::string::npos);
    EXPECT_EQ(dtpLogAccess::earlyLines(), 0u);
}

TEST_F(LogOptions, HomeFolderFileIsAdoptedWithLocalLogPaths)
{
    // The instance number is part of the name looked for in the home folder, here
    // inTOVALogOptions.3.xml; the adopted copy in the process folder carries no number.
    fPlatform.fInstance = 3;
    write(fHome + "/inTOVALogOptions.3.xml",
          "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"/other/machine/logs/inTOVA.0.log\" />\n"
          "\t<dtpLogRule category=\"c\" level=\"info\" target=\"t\" />\n</dtpLogOptions>\n");
    write(fHome + "/inTOVA.0.log", "previous lines\n");

    log().start();

    std::vector<dtpLog::LogFile> files = log().getLogFiles();
    ASSERT_EQ(files.size(), 1u);
    // The path from the other machine is replaced by the one in this process folder, and the old
    // log's text from the home folder is found there as well.
    EXPECT_EQ(files[0].fFile, logFile());
    EXPECT_EQ(read(logFile()), "previous lines\n");
    // Adoption adds no defaults: cycle, history and maxsize were absent and stay absent, while the
    // attributes present are put in alphabetical order.
    EXPECT_EQ(read(optionsFile()), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + logFile() +
                                       "\" targetName=\"t\" />\n"
                                       "\t<dtpLogRule category=\"c\" level=\"info\" target=\"t\" />\n"
                                       "</dtpLogOptions>\n");
    EXPECT_TRUE(log().isLevelEnabled(kLogInfo, "c"));
}

TEST_F(LogOptions, ProcessFolderFileWinsOverTheHomeFile)
{
    // The dynamic value is a marker: it would read "1" if the home file had been used or merged
    // in.
    write(fHome + "/inTOVALogOptions.xml", "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"home\" value=\"1\" />\n"
                                           "</dtpLogOptions>\n");
    startWith("", "");
    EXPECT_TRUE(log().getDynamicConfigValue("home").empty());
    EXPECT_EQ(log().getLogFiles().at(0).fName, "main");
}

TEST(LogFileSize, ReadsUnitsAndWritesTheLargestExactUnit)
{
    // Units step by 1024 in either case, and blanks before the number or the unit are skipped: "10
    // m" is 10 * 1024 * 1024 = 10485760. Text without a leading number gives 0, and an unknown
    // unit is ignored, so "5X" is 5. The 7g case does not fit into 32 bits.
    struct {
        const char* text;
        uint64_t size;
    } reads[] = {{"512K", 524288}, {"10 m", 10485760}, {"10", 10},          {"x", 0},
                 {"", 0},          {"7g", 7516192768}, {" 3 G", 3221225472}, {"5X", 5}};
    for (const auto& c : reads)
        EXPECT_EQ(parseLogFileSize(c.text), c.size) << c.text;

    // A unit is used when the size is an exact multiple of it and more than one: 1048576 is
    // written as 1024K rather than 1M, and 1024 stays in bytes, while 2048 becomes 2K. 1025
    // divides by no unit and is written out in full.
    struct {
        uint64_t size;
        const char* text;
    } writes[] = {{1024, "1024"},          {2048, "2K"},         {1048576, "1024K"}, {10485760, "10M"},
                  {1073741824, "1024M"}, {3221225472, "3G"}, {1025, "1025"},     {0, "0"}};
    for (const auto& c : writes)
        EXPECT_EQ(formatLogFileSize(c.size), c.text) << c.size;
}

TEST_F(LogOptions, ReadingRulesOfFilesAndRules)
{
    write(optionsFile(), "<dtpLogOptions>\n"
                         "\t<dtpLogFile name=\"n\" file=\"" + fRoot + "/n.log\" skipHeader=\"true\" cycle=\"01\" "
                         "maxsize=\"512K\" history=\"4\" />\n"
                         "\t<dtpLogRule category=\"loud\" level=\"shouting\" target=\"n\" />\n"
                         "\t<dtpLogRule category=\"w\" level=\"warn\" target=\"n\" />\n"
                         "\t<ignored><dtpLogRule category=\"nested\" level=\"debug\" target=\"n\" /></ignored>\n"
                         "</dtpLogOptions>\n");
    log().start();

    dtpLog::LogFile file = log().getLogFiles().at(0);
    EXPECT_EQ(file.fName, "n");
    // Flags are read like numbers: "01" switches cycling on, whereas the word "true" leaves
    // skipHeader off. The attribute "name" has been taken for the target name.
    EXPECT_FALSE(file.fSkipHeader);
    EXPECT_TRUE(file.fCycle);
    EXPECT_EQ(file.fMaxSize, 524288u);
    EXPECT_EQ(file.fHistory, 4);
    // An unknown level name falls back to error, so the category is neither silenced nor opened
    // up.
    EXPECT_TRUE(log().isLevelEnabled(kLogError, "loud"));
    EXPECT_FALSE(log().isLevelEnabled(kLogWarning, "loud"));
    EXPECT_TRUE(log().isLevelEnabled(kLogWarning, "w"));
    // A rule is found even inside an element the log does not know.
    EXPECT_TRUE(log().isLevelEnabled(kLogDebug, "nested"));

    // Written back under "targetName", with the level names of the file.
    logMessageInCategory(DTP_POS, kLogError, "new", "x\n");
    std::string text = read(optionsFile());
    // The values are written as understood, not as typed: cycle "01" comes back as "1", and
    // skipHeader, read as off, is left out.
    EXPECT_NE(text.find("<dtpLogFile cycle=\"1\" file=\"" + fRoot +
                        "/n.log\" history=\"4\" maxsize=\"512K\" targetName=\"n\" />"),
              std::string::npos);
    EXPECT_NE(text.find("<dtpLogRule category=\"loud\" level=\"error\" target=\"n\" />"), std::string::npos);
    EXPECT_NE(text.find("<dtpLogRule category=\"w\" level=\"warning\" target=\"n\" />"), std::string::npos);
}

TEST_F(LogOptions, RuleWithoutTargetIsReplacedAndUnknownTargetWritesNothing)
{
    startWith("", "\t<dtpLogRule category=\"empty\" level=\"debug\" />\n"
                  "\t<dtpLogRule category=\"lost\" level=\"debug\" target=\"nowhere\" />\n");
    // The debug level of the rule without a target is lost along with it; the category gets the
    // same warning rule as a new one.
    EXPECT_FALSE(log().isLevelEnabled(kLogDebug, "empty"));
    EXPECT_TRUE(log().isLevelEnabled(kLogWarning, "empty"));
    // A target that names no configured file is left alone instead, which silences the category
    // down to errors.
    EXPECT_FALSE(log().isLevelEnabled(kLogError, "lost"));
    std::vector<dtpLog::Rule> rules = log().getRules();
    ASSERT_EQ(rules.size(), 3u);
    // The replacement stands last in the list and points to the configured file "main".
    EXPECT_EQ(rules[2].fCategory, "empty");
    EXPECT_EQ(rules[2].fTarget, "main");
}

TEST_F(LogOptions, FileIsLookedAtEveryTenSecondsAndReadWhenItsTimeAdvanced)
{
    const std::time_t start = fPlatform.fNow;
    // A rule for "x" is given from the outset, so asking about it adds no automatic rule and
    // causes no rewrite that would disturb the file times set below.
    std::string rule = "\t<dtpLogRule category=\"x\" level=\"warning\" target=\"main\" />\n";
    write(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot + "/out.log\" />\n" +
                             rule + "</dtpLogOptions>\n");
    setModificationTime(optionsFile(), 1000000);
    log().start();
    EXPECT_FALSE(log().isLevelEnabled(kLogDebug, "x"));

    std::string edited = read(optionsFile());
    edited.replace(edited.find("warning"), 7, "debug");
    write(optionsFile(), edited);
    setModificationTime(optionsFile(), 1000000);  // same second: not taken as a change
    fPlatform.fNow = start + 10;
    // The look is due and happens, but the time has not advanced beyond 1000000, so the edit goes
    // unnoticed and the next look moves to start + 20.
    EXPECT_FALSE(log().isLevelEnabled(kLogDebug, "x"));

    setModificationTime(optionsFile(), 1000001);
    fPlatform.fNow = start + 19;  // the next look is due at start + 20
    EXPECT_FALSE(log().isLevelEnabled(kLogDebug, "x"));
    fPlatform.fNow = start + 20;
    EXPECT_TRUE(log().isLevelEnabled(kLogDebug, "x"));

    // After shut-down began the file is never looked at again.
    log().setShuttingDown();
    edited.replace(edited.find("debug"), 5, "error");
    write(optionsFile(), edited);
    setModificationTime(optionsFile(), 1000100);
    // The look is long overdue and the file is newer, so the shut-down flag alone keeps "debug" in
    // force.
    fPlatform.fNow = start + 100;
    EXPECT_TRUE(log().isLevelEnabled(kLogDebug, "x"));
}

TEST_F(LogOptions, DynamicConfigurationLaterWinsAndIsWrittenEscaped)
{
    // Each entry: the lines read, the value held, the line written back.
    struct {
        const char* name;
        const char* read;
        const char* value;
        const char* written;
    } entries[] = {
        {"k", "\t<dtpDynamicConfig name=\"k\" value=\"a\" />\n\t<dtpDynamicConfig name=\"k\" value=\"b\" />\n", "b",
         "\t<dtpDynamicConfig name=\"k\" value=\"b\" />\n"},
        {"q", "\t<dtpDynamicConfig name=\"q\" value=\"a&quot;&lt;b&amp;\" />\n", "a\"<b&",
         "\t<dtpDynamicConfig name=\"q\" value=\"a&quot;&lt;b&amp;\" />\n"},
        {"e", "\t<dtpDynamicConfig name=\"e\" value=\"\" />\n", "", "\t<dtpDynamicConfig name=\"e\" value=\"\" />\n"},
        {"m", "\t<dtpDynamicConfig name=\"m\" />\n", "", "\t<dtpDynamicConfig name=\"m\" value=\"\" />\n"},
    };
    std::string file;
    for (const auto& entry : entries)
        file += entry.read;
    startWith("", file);
    // A name that was never given and a name with an empty value both read as "", which is why the
    // file text is needed to check entries "e" and "m".
    EXPECT_EQ(log().getDynamicConfigValue("missing"), "");

    // The first report in a new category makes the log write its options, and with them the
    // dynamic entries.
    logMessageInCategory(DTP_POS, kLogError, "rewrite", "x\n");
    std::string text = read(optionsFile());
    for (const auto& entry : entries) {
        EXPECT_EQ(log().getDynamicConfigValue(entry.name), entry.value) << entry.name;
        EXPECT_NE(text.find(entry.written), std::string::npos) << entry.name << " in\n" << text;
    }

    // An entry deleted from the file stays in effect; a restart reads the file anew.
    write(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot +
                             "/out.log\" />\n</dtpLogOptions>\n");
    // The notification has the log take up the file at once; the fake clock has not moved, so the
    // periodic look would not be due.
    dtpProcessFolderChange::instance().notify();
    EXPECT_EQ(log().getDynamicConfigValue("q"), "a\"<b&");
}

TEST_F(LogOptions, RelinkSwitchTurnsTheApplicationSettingOn)
{
    // The value is "0" on purpose: the presence of the entry turns the setting on, whatever it
    // says.
    startWith("", "\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"0\" />\n");
    EXPECT_TRUE(fPlatform.fWorkspace.fRelinkAssetsOnOpen);
    // The changed setting goes back to the workspace in a single store; without the entry, the
    // next test expects none.
    EXPECT_EQ(fPlatform.fStores, 1);
}

TEST_F(LogOptions, RelinkSettingUntouchedWithoutTheSwitch)
{
    startWith("", "");
    EXPECT_FALSE(fPlatform.fWorkspace.fRelinkAssetsOnOpen);
    EXPECT_EQ(fPlatform.fStores, 0);
}

TEST_F(LogOptions, UnparsableFileKeepsTheOptionsInMemory)
{
    startWith("", "\t<dtpLogRule category=\"c\" level=\"debug\" target=\"main\" />\n");
    write(optionsFile(), "not xml at all");
    setModificationTime(optionsFile(), fPlatform.fNow + 1000);
    fPlatform.fNow += 10;
    EXPECT_TRUE(log().isLevelEnabled(kLogDebug, "c"));
    EXPECT_EQ(log().getLogFiles().size(), 1u);
}

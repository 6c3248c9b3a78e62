/*
 * Checks what reaches the log file: header, line ends, encoding, length limit, rotation, and how
 * writing goes on when another process moves or kills something. Tests report through the log and
 * compare the file's exact text, which is possible because the fake clock and processor time make
 * the header constant. Several of them replace or rename the file between two lines, relying on
 * the log opening it anew by its path for each line. Rotation is decided before a line is written,
 * from the size the file has then.
 */
#include "LogTestSupport.h"

#include <clocale>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "logic/core/dtpLog.h"

using LogWriter = LogTest;

namespace logwritertest {

// How many of this process's descriptors refer to the file at the path.
int descriptorsOpenOnLogFile(const std::string& path)
{
    int count = 0;
    // Linux shows each open descriptor as a symbolic link to its file. The comparison is by text,
    // so the path must be absolute and spelled as the kernel reports it.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, a descriptor that closes in the meantime yields an empty path, which
        // matches nothing, instead of an exception.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path)
            ++count;
    }
    return count;
}

}  // namespace logwritertest

using logwritertest::descriptorsOpenOnLogFile;

TEST_F(LogWriter, LineHeaderCarriesTimeFractionTagCategoryAndContext)
{
    // This level lets through everything from 0 to 7, so one rule serves the whole loop.
    startWith("", "\t<dtpLogRule category=\"cat\" level=\"msgplayback\" target=\"main\" />\n");
    // Indexed by level: 2, the notice, and the levels 6 and 7 are written without a tag.
    const char* tags[] = {"ERR ", "WRN ", "", "INF ", "DBG ", "FIN ", "", ""};
    for (int32_t level = 0; level <= 7; ++level)
        log().logMessageUTF8(level, "cat", "369:logCommsMessage", "to file 00001_Request.txt", false);
    log().logMessageUTF8(kLogDebug, "cat", "", "no context\n", false);

    std::vector<std::string> written = lines(outLog());
    ASSERT_EQ(written.size(), 9u);
    for (int32_t level = 0; level <= 7; ++level)
        EXPECT_EQ(written[level], std::string("2017-03-14 09:26:53.140 ") + tags[level] +
                                      "cat(369:logCommsMessage) to file 00001_Request.txt");
    // With an empty context the parentheses are left out as well, and the line feed already in the
    // message is not doubled.
    EXPECT_EQ(written[8], "2017-03-14 09:26:53.140 DBG cat no context");
}

TEST_F(LogWriter, ReportsNameTheirSourceFileAndFunction)
{
    startWith("", "");
    // The report has to stay on the line right after this one, since its number is expected in the
    // header.
    int line = __LINE__ + 1;
    logMessage(DTP_POS, kLogWarning, "value %d and %s", 7, "text");
    EXPECT_EQ(outLog(), "2017-03-14 09:26:53.140 WRN tests/log/LogWriterTest.cpp(" + std::to_string(line) +
                            ":TestBody) value 7 and text\n");
}

TEST(LogClockFraction, RoundsThroughTheFormatter)
{
    // Just the digits after the point are returned, so 0.9996 becomes a full second and is written
    // .000 without moving the seconds on. 12.1234 gives .124, so the result can lie above the
    // nearest thousandth.
    EXPECT_EQ(logClockFraction(12.1234), ".124 ");
    EXPECT_EQ(logClockFraction(0.9996), ".000 ");
    EXPECT_EQ(logClockFraction(5.0006), ".001 ");
}

TEST_F(LogWriter, LineEndsSkipHeaderAndEmptyMessages)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    log().logMessageUTF8(kLogInfo, "c", "1", "ends with a line feed\n", false);
    log().logMessageUTF8(kLogInfo, "c", "1", "gets one", false);
    // Without a header an empty message leaves no trace, not even a line feed.
    log().logMessageUTF8(kLogInfo, "c", "1", "", false);
    log().logMessageUTF8(kLogInfo, "c", "1", "after empty\n", false);
    EXPECT_EQ(outLog(), "ends with a line feed\ngets one\nafter empty\n");
}

TEST_F(LogWriter, EmptyMessageWritesTheHeaderAlone)
{
    startWith("", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    log().logMessageUTF8(kLogInfo, "c", "", "", false);
    // With a header the line ends in its blank and gets no line feed.
    EXPECT_EQ(outLog(), "2017-03-14 09:26:53.140 INF c ");
}

TEST_F(LogWriter, RotatesOnlyWhenLargerThanMaxSize)
{
    startWith("maxsize=\"30\" history=\"2\" skipHeader=\"1\"",
              "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    const std::string path = fRoot + "/out.log";
    // 29 letters and the line feed make 30 bytes. The limit must be exceeded, and 30 > 30 is
    // false, so "second" joins the same file and brings it to 37 bytes.
    write(path, std::string(29, 'a') + "\n");  // exactly maxsize
    log().logMessageUTF8(kLogInfo, "c", "", "second", false);
    EXPECT_EQ(read(path), std::string(29, 'a') + "\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(fRoot + "/out.1.log"));

    log().logMessageUTF8(kLogInfo, "c", "", "third", false);  // 37 bytes > 30: rotate first
    EXPECT_EQ(read(path), "third\n");
    EXPECT_EQ(read(fRoot + "/out.1.log"), std::string(29, 'a') + "\nsecond\n");

    // Overwrites "third" directly. The 31 bytes are over the limit, so "fourth" moves them to
    // out.1.log and the older file on to out.2.log.
    write(path, std::string(31, 'b'));
    log().logMessageUTF8(kLogInfo, "c", "", "fourth", false);
    // Another rotation: the c file becomes number 1, the b file moves to 2, and the a file would
    // be number 3, beyond the history.
    write(path, std::string(31, 'c'));
    log().logMessageUTF8(kLogInfo, "c", "", "fifth", false);
    EXPECT_EQ(read(path), "fifth\n");
    EXPECT_EQ(read(fRoot + "/out.1.log"), std::string(31, 'c'));
    EXPECT_EQ(read(fRoot + "/out.2.log"), std::string(31, 'b'));
    EXPECT_FALSE(std::filesystem::exists(fRoot + "/out.3.log"));  // history 2: the oldest went
}

TEST_F(LogWriter, MaxSizeZeroPutsEachLineInItsOwnFile)
{
    startWith("maxsize=\"0\" history=\"3\" skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    // Any file with content is larger than 0, so a rotation precedes each line after the first.
    // The newest line is in out.log and higher numbers are older.
    for (const char* message : {"one", "two", "three"})
        log().logMessageUTF8(kLogInfo, "c", "", message, false);
    EXPECT_EQ(outLog(), "three\n");
    EXPECT_EQ(read(fRoot + "/out.1.log"), "two\n");
    EXPECT_EQ(read(fRoot + "/out.2.log"), "one\n");
}

TEST_F(LogWriter, CyclingFileStartsEmptyAtEveryStart)
{
    write(fRoot + "/out.log", "last run\n");
    startWith("cycle=\"1\" history=\"1\"", "");
    EXPECT_EQ(outLog(), "");
    // The old content moves to the history by the start itself; its size, far below the 1M limit,
    // plays no part.
    EXPECT_EQ(read(fRoot + "/out.1.log"), "last run\n");
}

TEST(LogFileHistory, NamesComeFromTheFileName)
{
    // The number goes before the last extension of the file name, and a number already there is
    // replaced: inTOVA.0.log becomes inTOVA.20.log. A name without extension gets it at the end,
    // and dots in folder names are ignored, so /a.b/mylog gives /a.b/mylog.3.
    struct {
        const char* path;
        int32_t n;
        const char* name;
    } cases[] = {
        {"/l/inTOVA.0.log", 0, "/l/inTOVA.0.log"}, {"/l/inTOVA.0.log", 20, "/l/inTOVA.20.log"},
        {"/l/my.log", 3, "/l/my.3.log"},           {"/l/mylog", 3, "/l/mylog.3"},
        {"/a.b/mylog", 3, "/a.b/mylog.3"},         {"/a.b/c.d/x.log", 2, "/a.b/c.d/x.2.log"},
        {"mylog", 1, "mylog.1"},                   {"/l/.log", 1, "/l/.1.log"},
    };
    for (const auto& c : cases) {
        dtpLog::LogFile file;
        file.fFile = c.path;
        EXPECT_EQ(logFileHistoryName(file, c.n), c.name) << c.path;
    }
}

TEST_F(LogWriter, WideTextIsWrittenAsUTF8WhateverTheLocale)
{
    // In the "C" locale the C library cannot convert these characters for %ls, so the result must
    // not depend on its conversion.
    std::setlocale(LC_ALL, "C");
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    // The three wide characters take two, three and four bytes in UTF-8, while the narrow argument
    // is UTF-8 already and must pass through unchanged.
    logMessageInCategory(DTP_POS, kLogInfo, "c", "narrow %ls and %s", L"\u00e9\u20ac\U0001F600", "\xc3\xbc");
    log().logMessage(kLogInfo, "c", "", L"wide \u00fc", false);
    EXPECT_EQ(outLog(), "narrow \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 and \xc3\xbc\nwide \xc3\xbc\n");
}

TEST_F(LogWriter, LongMessagesAreCutAt4095Bytes)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    std::string longText(5000, 'x');
    logMessageInCategory(DTP_POS, kLogInfo, "c", "%s", longText.c_str());
    // The line feed is added after the cut, so the line takes 4096 bytes in the file.
    EXPECT_EQ(outLog(), std::string(4095, 'x') + "\n");
}

TEST_F(LogWriter, SoftwareAssertPrintsAMissingFunctionAsNull)
{
    startWith("skipHeader=\"0\"", "\t<dtpLogRule category=\"src/a.cpp\" level=\"info\" target=\"main\" />\n");
    // The file name passed in serves as the category. Without a function the context is the line
    // number alone, and the null pointer must be turned into text before it is formatted.
    logSoftwareAssert("src/a.cpp", 5, nullptr, "workspace");
    logSoftwareAssert("src/a.cpp", 6, "run", "logicAppData");
    std::vector<std::string> written = lines(outLog());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "2017-03-14 09:26:53.140 ERR src/a.cpp(5) software assert: src/a.cpp, 5, (null), workspace");
    EXPECT_EQ(written[1], "2017-03-14 09:26:53.140 ERR src/a.cpp(6:run) software assert: src/a.cpp, 6, run, "
                          "logicAppData");
}

TEST_F(LogWriter, UnwritableLogFileDropsTheLineQuietly)
{
    write(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot +
                             "/missing/dir/out.log\" />\n</dtpLogOptions>\n");
    log().start();
    logMessageInCategory(DTP_POS, kLogError, "c", "lost\n");
    // The error is remembered even though no file could take it, and the log does not make the
    // folders of a configured path.
    EXPECT_EQ(log().getLastError(), L"lost\n");
    EXPECT_FALSE(std::filesystem::exists(fRoot + "/missing"));
}

TEST_F(LogWriter, LineWrittenJustBeforeTheProcessIsKilledIsInTheFile)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    logMessageInCategory(DTP_POS, kLogInfo, "c", "parent line\n");
    // The child inherits the started log with its rules and goes on writing to the same file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        logMessageInCategory(DTP_POS, kLogInfo, "c", "last words %d\n", 1);
        logMessage(DTP_POS, kLogError, "and an error\n");
        // SIGKILL cannot be caught, so no buffer is flushed and no destructor runs. A line is in
        // the file afterwards only if it was handed to the system before the report returned.
        kill(getpid(), SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by the signal and did not end normally, which would have given
    // buffers a chance to be flushed.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(outLog(), "parent line\nlast words 1\nand an error\n");
}

TEST_F(LogWriter, FileMovedOrRemovedByAnotherProcessIsOpenedAgainAtItsPath)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n");
    const std::string path = fRoot + "/out.log";
    log().logMessageUTF8(kLogInfo, "c", "", "one", false);
    // A file moved away gets no further line, not even within the same second.
    std::filesystem::rename(path, fRoot + "/moved.log");
    log().logMessageUTF8(kLogInfo, "c", "", "two", false);
    log().logMessageUTF8(kLogInfo, "c", "", "three", false);
    EXPECT_EQ(read(fRoot + "/moved.log"), "one\n");
    // "two" makes the file anew at its path and "three" is appended to it.
    EXPECT_EQ(read(path), "two\nthree\n");

    // A removed file is noticed at the next line.
    std::filesystem::remove(path);
    log().logMessageUTF8(kLogInfo, "c", "", "four", false);
    EXPECT_EQ(read(path), "four\n");
    // The log holds no descriptor of its file between lines.
    EXPECT_EQ(descriptorsOpenOnLogFile(path), 0);

    // Another writer appends between our lines; nothing is overwritten.
    std::ofstream(path, std::ios::app) << "other process\n";
    // The line must go to the end the file has now, not to an offset remembered from the last
    // write.
    log().logMessageUTF8(kLogInfo, "c", "", "five", false);
    EXPECT_EQ(read(path), "four\nother process\nfive\n");

    // Rotated by another process: renamed to the first history name and
    // started anew; our next line joins the new file without a second rotation.
    fPlatform.fNow += 1;
    std::filesystem::rename(path, fRoot + "/out.1.log");
    write(path, "fresh\n");
    log().logMessageUTF8(kLogInfo, "c", "", "six", false);
    EXPECT_EQ(read(path), "fresh\nsix\n");
    EXPECT_EQ(read(fRoot + "/out.1.log"), "four\nother process\nfive\n");
}

TEST_F(LogWriter, ReportsFollowAnEditedOptionsFileAtTheNextLook)
{
    startWith("skipHeader=\"1\"", "");
    const std::time_t start = fPlatform.fNow;
    // Refused by the automatic warning rule, but this first report writes that rule to the options
    // file, where it is edited below.
    logMessage(DTP_POS, kLogDebug, "debug %d\n", 1);
    logMessage(DTP_POS, kLogWarning, "warning %d\n", 1);
    std::string edited = read(optionsFile());
    ASSERT_NE(edited.find("level=\"warning\""), std::string::npos);
    // 15 is the length of the text level="warning" with both quotes.
    edited.replace(edited.find("level=\"warning\""), 15, "level=\"debug\"");
    write(optionsFile(), edited);
    // Later than the log's own rewrite of the file at its first report.
    const std::time_t edit = std::time(nullptr) + 100;
    struct utimbuf times{edit, edit};
    utime(optionsFile().c_str(), &times);

    fPlatform.fNow = start + 9;  // not yet looked at
    logMessage(DTP_POS, kLogDebug, "debug %d\n", 2);
    // Ten seconds after the start the look is due, and this very report already follows the edited
    // rule.
    fPlatform.fNow = start + 10;
    logMessage(DTP_POS, kLogDebug, "debug %d\n", 3);
    logNotice(DTP_POS, "notice %d\n", 3);

    // A rule that names no file turns every level off, also for cached answers.
    const std::string debugRule = "level=\"debug\" target=\"main\"";
    edited.replace(edited.find(debugRule), debugRule.size(), "level=\"debug\" target=\"none\"");
    write(optionsFile(), edited);
    // Must be later than the time given to the first edit, or the second one would not be taken as
    // a change.
    times = {edit + 100, edit + 100};
    utime(optionsFile().c_str(), &times);
    fPlatform.fNow = start + 20;
    // Even an error is dropped now, though the same call position's category was open to debug a
    // moment ago; a cached answer surviving the reread would let it through.
    logMessage(DTP_POS, kLogError, "error %d\n", 4);
    EXPECT_EQ(outLog(), "warning 1\ndebug 3\nnotice 3\n");
}

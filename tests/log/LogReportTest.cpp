/*
 * Exercises the calls by which the program reports to log and user: notices, errors, alerts,
 * questions, and the collection of messages for a caller. A test starts the log with one file,
 * makes its reports, and compares the text of out.log, the alerts and questions recorded by the
 * fake platform, or the collected lines. These outcomes are independent of each other: a line can
 * be collected without reaching a file, and an alert can be shown without being collected. Reports
 * made with DTP_POS have this source file as their category, so tests that expect info lines must
 * give it a rule first.
 */
#include "LogTestSupport.h"

#include <set>

#include "logic/core/dtpLog.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/indesign/adapter/inTOVAPlatformAdapter.h"

using LogReports = LogTest;

namespace {
// Has to equal the path DTP_POS yields for this file; otherwise the rules built from it match
// nothing and the automatic warning rule applies.
const char* const kThisCategory = "tests/log/LogReportTest.cpp";
}

TEST_F(LogReports, NoticesNeedInfoLevelAndAreUntagged)
{
    startWith("skipHeader=\"1\"", "");
    logNotice(DTP_POS, "quiet %d\n", 1);
    EXPECT_EQ(outLog(), "");

    // The log is already running here, so writing new options is not enough and the notification
    // has to follow.
    startWith("", std::string("\t<dtpLogRule category=\"") + kThisCategory + "\" level=\"info\" target=\"main\" />\n");
    dtpProcessFolderChange::instance().notify();  // read the new rules
    logNotice(DTP_POS, "loud %d\n", 2);
    std::vector<std::string> written = lines(outLog());
    ASSERT_EQ(written.size(), 1u);
    // A notice has no tag: the category comes right after the fraction, where an info line would
    // have "INF " in between.
    EXPECT_NE(written[0].find(".140 tests/log/LogReportTest.cpp("), std::string::npos);
    EXPECT_NE(written[0].find(":TestBody) loud 2"), std::string::npos);
}

// Categories that differ in one byte only, around each length where the
// category's cached key takes its bytes differently, each keep their own
// rule when asked again from the cache.
TEST_F(LogReports, CategoriesAlikeButForOneByteKeepTheirOwnLevels)
{
    // Eighteen letters, enough for the longest prefix of 17, and without a 'Z', so a changed name
    // can never equal a plain one.
    const std::string base = "abcdefghijklmnopqr";
    std::vector<std::string> loud, quiet;
    std::string rules;
    for (size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u}) {
        // The set removes repeated positions: length 1 gives 0 three times and must yield one
        // category, while length 7 gives 0, 3 and 6.
        for (size_t at : std::set<size_t>{0, length / 2, length - 1}) {
            std::string changed = base.substr(0, length);
            changed[at] = 'Z';
            loud.push_back(changed);
        }
        quiet.push_back(base.substr(0, length));
    }
    for (const std::string& category : loud)
        rules += "\t<dtpLogRule category=\"" + category + "\" level=\"debug\" target=\"main\" />\n";
    for (const std::string& category : quiet)
        rules += "\t<dtpLogRule category=\"" + category + "\" level=\"error\" target=\"main\" />\n";
    startWith("skipHeader=\"1\"", rules);
    std::string expected;
    // The first round fills the cache and the second is answered from it. The quiet names come
    // first in both, so a key shared with a loud name would show up as an extra or a lost line.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& category : quiet)
            logMessageInCategory(DTP_POS, kLogDebug, category.c_str(), "quiet %s\n", category.c_str());
        for (const std::string& category : loud) {
            logMessageInCategory(DTP_POS, kLogDebug, category.c_str(), "loud %s\n", category.c_str());
            expected += "loud " + category + "\n";
        }
    }
    EXPECT_EQ(outLog(), expected);
}

TEST_F(LogReports, ErrorUnlessWritesOnlyWhenTheConditionFails)
{
    startWith("skipHeader=\"1\"", "");
    logErrorUnless(DTP_POS, true, "never %s\n", "shown");
    logErrorUnless(DTP_POS, false, "failed %s\n", "check");
    EXPECT_EQ(outLog(), "failed check\n");
    // The last error keeps the line feed of the message and is wide text, unlike the bytes in the
    // file.
    EXPECT_EQ(log().getLastError(), L"failed check\n");
}

TEST_F(LogReports, CollectionKeepsLevelsZeroToTwoOfCollectingCallers)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"c\" level=\"info\" target=\"main\" />\n"
                                  "\t<dtpLogRule category=\"off\" level=\"error\" target=\"nowhere\" />\n");
    // Wants to be collected, but collection has not begun, so it must not appear below.
    log().logMessageUTF8(kLogError, "c", "", "before", true);
    log().startErrorCollection();
    log().logMessageUTF8(kLogError, "c", "", "e \"1\"", true);
    log().logMessageUTF8(kLogWarning, "c", "", "w", true);
    log().logMessageUTF8(kLogNotice, "c", "", "n", true);
    // The rule lets this line into the file, yet info is level 3 and collection ends at level 2.
    log().logMessageUTF8(kLogInfo, "c", "", "i", true);
    log().logMessageUTF8(kLogError, "c", "", "not collected", false);
    // Shows its alert but adds no collected line.
    alertErrorTranslated(DTP_POS, "key", false);
    // Collecting does not depend on the target: no file takes this line, and still it is collected
    // and becomes the last error.
    log().logMessageUTF8(kLogError, "off", "", "kept out of every file", true);

    std::vector<dtpLog::CollectedLine> collected = log().getCollectedLines();
    ASSERT_EQ(collected.size(), 4u);
    EXPECT_EQ(collected[2].fLevel, kLogNotice);
    // The lines keep their order, quotes are escaped, and a notice is given out under the
    // attribute "info".
    EXPECT_EQ(log().getCollectedMessagesXML(false), L"\t<Log error=\"e &quot;1&quot;\" />\n\t<Log warning=\"w\" />\n"
                                                    L"\t<Log info=\"n\" />\n\t<Log error=\"kept out of every file\" />\n");
    EXPECT_EQ(log().getLastError(), L"kept out of every file");
    EXPECT_EQ(outLog().find("kept out"), std::string::npos);
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);

    // Passing true empties the list after it is read but leaves collection running, so "again" is
    // still taken.
    log().getCollectedMessagesXML(true);
    EXPECT_TRUE(log().getCollectedLines().empty());
    log().logMessageUTF8(kLogWarning, "c", "", "again", true);
    // Stopping with false ends collection and keeps what is there; stopping with true also clears
    // it.
    log().stopErrorCollection(false);
    log().logMessageUTF8(kLogWarning, "c", "", "after stop", true);
    EXPECT_EQ(log().getCollectedLines().size(), 1u);
    log().stopErrorCollection(true);
    EXPECT_TRUE(log().getCollectedLines().empty());
}

TEST_F(LogReports, AlertErrorShowsAndLogsItsTextUnformatted)
{
    startWith("skipHeader=\"1\"", std::string("\t<dtpLogRule category=\"") + kThisCategory +
                                      "\" level=\"info\" target=\"main\" />\n");
    // The text after formatting contains percent signs itself. It must not be used as a format a
    // second time, as "%d" would then fetch an argument nobody passed.
    alertError(DTP_POS, "%s", "100% done %d");
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"100% done %d");
    // The line feed is added for the file; the alert text has none.
    EXPECT_EQ(outLog(), "100% done %d\n");
}

TEST_F(LogReports, KindedReportsLogAtTheirKindAndShowTheMatchingAlert)
{
    startWith("skipHeader=\"1\"", std::string("\t<dtpLogRule category=\"") + kThisCategory +
                                      "\" level=\"info\" target=\"main\" />\n");
    fPlatform.fTranslations["0xa7a00kKey"] = L"Translated";
    // The kinds have the numbers of the log levels error, warning and info, and choose the alert's
    // kind in the same way.
    struct {
        int32_t kind;
        dtpPlatformServices::AlertKind alert;
    } cases[] = {{0, dtpPlatformServices::kErrorAlert},
                 {1, dtpPlatformServices::kWarningAlert},
                 {3, dtpPlatformServices::kInformationAlert}};
    for (const auto& c : cases)
        alertWithTextByKind(DTP_POS, "0xa7a00kKey", L"detail", c.kind);
    // A key without translation is shown as it stands. With an empty detail the alert drops the
    // separating line feed, whereas the log line keeps its empty brackets.
    alertWithTextByKind(DTP_POS, "untranslated key", L"", 0);

    ASSERT_EQ(fPlatform.fAlerts.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fPlatform.fAlerts[i].fKind, cases[i].alert);
        EXPECT_EQ(fPlatform.fAlerts[i].fText, L"Translated\ndetail");
    }
    EXPECT_EQ(fPlatform.fAlerts[3].fText, L"untranslated key");
    EXPECT_EQ(outLog(), "Translated [detail]\nTranslated [detail]\nTranslated [detail]\nuntranslated key []\n");
}

TEST_F(LogReports, QuestionsAreLoggedAndAnswered)
{
    startWith("", std::string("\t<dtpLogRule category=\"") + kThisCategory + "\" level=\"info\" target=\"main\" />\n");
    fPlatform.fTranslations["ask"] = L"Proceed?";
    fPlatform.fAnswer = false;
    EXPECT_FALSE(askOkCancelWithText(DTP_POS, "ask", L""));
    fPlatform.fAnswer = true;
    EXPECT_TRUE(askOkCancelWithText(DTP_POS, "ask", L"more"));
    EXPECT_TRUE(askOkCancel(DTP_POS, "ask"));

    ASSERT_EQ(fPlatform.fQuestions.size(), 3u);
    EXPECT_EQ(fPlatform.fQuestions[0], L"Proceed?");
    EXPECT_EQ(fPlatform.fQuestions[1], L"Proceed?\nmore");
    std::vector<std::string> written = lines(outLog());
    ASSERT_EQ(written.size(), 3u);
    EXPECT_NE(written[0].find("INF tests/log/LogReportTest.cpp("), std::string::npos);
    // The tail is compared because the source line number in the header changes with each edit of
    // this file.
    EXPECT_TRUE(written[0].ends_with(":TestBody) Proceed? []")) << written[0];
    EXPECT_TRUE(written[1].ends_with(":TestBody) Proceed? [more]")) << written[1];
}

TEST_F(LogReports, ItemQuestionWithoutUserInterfaceFallsBackToAnErrorAlert)
{
    startWith("skipHeader=\"1\"", std::string("\t<dtpLogRule category=\"") + kThisCategory +
                                      "\" level=\"info\" target=\"main\" />\n");
    log().startErrorCollection();
    dtpPageItemIDData item;
    // Without a user interface the item question is declined, so a plain error alert is shown and
    // the default given, 2, is returned.
    EXPECT_EQ(alertWithDetails(DTP_POS, "table changed", "a", "b", "c", item, 2, false), 2);
    // Answers true without a user, and the alert count below stays at one.
    EXPECT_TRUE(askOkCancelForItem(DTP_POS, "table changed", item));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
    // Two lines come from the questions, logged at info, and one from the fallback error alert.
    EXPECT_EQ(outLog(), "table changed\ntable changed\ntable changed\n");
    EXPECT_EQ(log().getCollectedLines().size(), 0u);  // info is not collected, the error was not asked to be
    EXPECT_EQ(fPlatform.fSelections, 1);

    fPlatform.fUserInterface = true;
    fPlatform.fItemAnswer = 3;
    // Now the user's answer 3 wins over the default 2, and no further error alert appears.
    EXPECT_EQ(alertWithDetails(DTP_POS, "table changed", "a", "b", "c", item, 2, true), 3);
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
}

// A login switches collection on for good: only the newest lines stay.
TEST_F(LogReports, CollectionKeepsOnlyTheNewestLines)
{
    // The target names no file, so the many lines below are collected without writing a log.
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"off\" level=\"error\" target=\"nowhere\" />\n");
    log().startErrorCollection();
    const std::size_t total = dtpLog::kMaxCollectedLines + 5;
    for (std::size_t i = 0; i < total; ++i)
        log().logMessageUTF8(kLogWarning, "off", "", "line " + std::to_string(i), true);
    // Taken before the collection is stopped with true, which empties the list.
    const std::vector<dtpLog::CollectedLine> lines = log().getCollectedLines();
    log().stopErrorCollection(true);
    ASSERT_EQ(lines.size(), dtpLog::kMaxCollectedLines);
    EXPECT_EQ(lines.front().fMessage, L"line 5");
    EXPECT_EQ(lines.back().fMessage, L"line " + std::to_wstring(total - 1));
}

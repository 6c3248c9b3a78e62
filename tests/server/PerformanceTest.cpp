/*
 * Checks how dtpPerformance times nested work, keeps records and statistics and writes them to the
 * log and as XML. A record opens with an Item and closes at the end of its scope; in between a
 * test moves a fake clock, so durations are exact. Items opened inside another become its
 * sub-records, and statistics are summed per category and name. All of this is static state, so
 * the fixture resets it before and after each test and puts the earlier clock back.
 */
#include "logic/server/dtpPerformance.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// Time stands still until a test adds to it, so a duration is exactly the sum of the steps added.
uint64_t gClock = 0;
uint64_t fakeClock()
{
    return gClock;
}

class PerformanceTest : public servertest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        dtpPerformance::resetForTesting();
        fPrevious = dtpPerformance::setClock(&fakeClock);
        gClock = 1000;
    }
    void TearDown() override
    {
        dtpPerformance::setClock(fPrevious);
        dtpPerformance::resetForTesting();
        ServerTest::TearDown();
    }
    // A closed top-level record that lasted the given time.
    static void timed(const char* name, uint64_t duration, int32_t category = dtpPerformance::kFunctionState)
    {
        // The item must be a named local: its destructor closes the record after the clock has
        // moved.
        dtpPerformance::Item item(category, name);
        gClock += duration;
    }
    static std::string unitCategory()
    {
        return logCategoryFromPath((testsupport::sourceDir() + "/logic/server/dtpPerformance.cpp").c_str());
    }

    dtpPerformance::Clock fPrevious = nullptr;
};

TEST_F(PerformanceTest, NestedRecordsFormOneTreeAndTheSummaryIsLoggedOnceWhenTheOutermostEnds)
{
    startLog(rule(unitCategory(), "info"));
    {
        dtpPerformance::Item outer(dtpPerformance::kScriptAction, "outer", L"first");
        gClock += 10;
        {
            dtpPerformance::Item inner(dtpPerformance::kAppserverCall, L"inner");
            // Information goes to the innermost open record, joined with ";"; after the inner
            // scope ends, addInfo reaches the outer one again.
            dtpPerformance::addInfo(L"a");
            dtpPerformance::addInfo(7);
            gClock += 5;
        }
        EXPECT_EQ(occurrences(outLog(), "stats"), 0);
        dtpPerformance::addInfo(L"second");
        gClock += 1;
    }
    const auto& records = dtpPerformance::getRecords();
    ASSERT_EQ(records.size(), 1u);
    const dtpPerformance::Record& outer = records.begin()->second;
    EXPECT_EQ(outer.fName, L"outer");
    // Outer time includes the inner: 10 + 5 + 1 = 16, of which the inner record keeps 5.
    EXPECT_EQ(outer.fDuration, 16u);
    EXPECT_EQ(outer.fInformation, L"first;second");
    ASSERT_EQ(outer.fSubRecords.size(), 1u);
    const dtpPerformance::Record& inner = outer.fSubRecords.begin()->second;
    EXPECT_EQ(inner.fName, L"inner");
    EXPECT_EQ(inner.fDuration, 5u);
    EXPECT_EQ(inner.fInformation, L"a;7");

    std::string log = outLog();
    EXPECT_EQ(occurrences(log, "stats\n"), 1);
    EXPECT_EQ(occurrences(log, "log\n<Record"), 1);
    EXPECT_NE(log.find("Category\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)"), std::string::npos);
    EXPECT_NE(log.find("appserver call\tinner\t1\t5\t5\t5"), std::string::npos);
    EXPECT_NE(log.find("script action\touter\t1\t16\t16\t16"), std::string::npos);
}

TEST_F(PerformanceTest, TopLevelRecordsAreTrimmedToTheLimitButNeverWhileOneIsOpen)
{
    for (int i = 0; i < 11; ++i)
        timed(("r" + std::to_string(i)).c_str(), 1);
    // The limit is 10 here, so the eleventh record pushes out r0, the oldest.
    ASSERT_EQ(dtpPerformance::getRecords().size(), 10u);
    EXPECT_EQ(dtpPerformance::getRecords().begin()->second.fName, L"r1");

    {
        dtpPerformance::Item open(dtpPerformance::kScriptAction, "open");
        dtpPerformance::setRecordLimit(2);
        // Neither opening a record nor lowering the limit trims while one is open: the ten closed
        // ones and the open one remain until the scope ends.
        EXPECT_EQ(dtpPerformance::getRecords().size(), 11u);
    }
    ASSERT_EQ(dtpPerformance::getRecords().size(), 2u);
    EXPECT_EQ(dtpPerformance::getRecords().begin()->second.fName, L"r10");
    EXPECT_EQ(dtpPerformance::getRecords().rbegin()->second.fName, L"open");

    dtpPerformance::setRecordLimit(1);
    ASSERT_EQ(dtpPerformance::getRecords().size(), 1u);
    EXPECT_EQ(dtpPerformance::getRecords().begin()->second.fName, L"open");
}

TEST_F(PerformanceTest, StatisticsKeepMinimumMaximumSumAndCountAndRestartBeforeTheSumWraps)
{
    timed("call", 0);
    timed("call", 8);
    timed("call", 4);
    const dtpPerformance::Statistic& stat = dtpPerformance::getStatistics().at(1).at(L"call");
    EXPECT_EQ(stat.fMin, 0u);
    EXPECT_EQ(stat.fMax, 8u);
    EXPECT_EQ(stat.fSum, 12u);
    EXPECT_EQ(stat.fCount, 3u);

    // UINT64_MAX - 1 plus 5 would wrap to 3. Instead sum and count start again with the new value,
    // 5 and 1, while the maximum from before is kept.
    dtpPerformance::addStatistic(2, L"big", UINT64_MAX - 1);
    dtpPerformance::addStatistic(2, L"big", 5);
    const dtpPerformance::Statistic& big = dtpPerformance::getStatistics().at(2).at(L"big");
    EXPECT_EQ(big.fSum, 5u);
    EXPECT_EQ(big.fCount, 1u);
    EXPECT_EQ(big.fMin, 5u);
    EXPECT_EQ(big.fMax, UINT64_MAX - 1);

    // One name in two categories, and names in turn: each keeps its own.
    timed("call", 20, dtpPerformance::kAppserverCall);
    timed("other", 7);
    timed("call", 2);
    timed("call", 30, dtpPerformance::kAppserverCall);
    const auto& statistics = dtpPerformance::getStatistics();
    // The earlier 0, 8 and 4 and the later 2 give four calls and a sum of 14; the calls of 20 and
    // 30 in the other category stay apart.
    EXPECT_EQ(statistics.at(dtpPerformance::kFunctionState).at(L"call").fCount, 4u);
    EXPECT_EQ(statistics.at(dtpPerformance::kFunctionState).at(L"call").fSum, 14u);
    EXPECT_EQ(statistics.at(dtpPerformance::kFunctionState).at(L"other").fCount, 1u);
    EXPECT_EQ(statistics.at(dtpPerformance::kAppserverCall).at(L"call").fCount, 2u);
    EXPECT_EQ(statistics.at(dtpPerformance::kAppserverCall).at(L"call").fMin, 20u);
    EXPECT_EQ(statistics.at(dtpPerformance::kAppserverCall).at(L"call").fSum, 50u);

    // After a reset a name starts afresh (short names and long ones).
    timed("io", 9);
    // If anything survived the reset, "io" would show a count of 2 and a sum of 12 instead of 1
    // and 3.
    dtpPerformance::resetForTesting();
    timed("io", 3);
    timed("call", 3);
    for (const wchar_t* name : {L"io", L"call"}) {
        SCOPED_TRACE(dtpTOVAStringUtils::toUTF8(name));
        ASSERT_EQ(dtpPerformance::getStatistics().at(dtpPerformance::kFunctionState).count(name), 1u);
        EXPECT_EQ(dtpPerformance::getStatistics().at(dtpPerformance::kFunctionState).at(name).fCount, 1u);
        EXPECT_EQ(dtpPerformance::getStatistics().at(dtpPerformance::kFunctionState).at(name).fSum, 3u);
    }
}

TEST_F(PerformanceTest, RecordsAreWrittenAsXMLWithSubRecordsLongestFirst)
{
    {
        // Category 7 has no name and is written as "Unknown category". The record lasts 5 + 9 + 7
        // + 0 = 21, all of it from its sub-records.
        dtpPerformance::Item top(7, "top", L"x<y");
        for (uint64_t duration : {5u, 9u, 7u, 0u})
            timed(("d" + std::to_string(duration)).c_str(), duration, dtpPerformance::kScriptCall);
    }
    timed("second", 2);

    dtpXMLElement all = writePerformanceRecords(1);
    EXPECT_EQ(all.fName, L"records");
    ASSERT_EQ(all.fChildren.size(), 2u);
    const dtpXMLElement& top = all.fChildren[0];
    EXPECT_EQ(top.getAttributeRef(L"Category"), L"Unknown category");
    EXPECT_EQ(top.getAttributeRef(L"Sub-Category"), L"top");
    EXPECT_EQ(top.getAttributeRef(L"Duration"), L"21");
    EXPECT_EQ(top.getAttributeRef(L"Information"), L"x<y");
    ASSERT_EQ(top.fChildren.size(), 4u);
    std::vector<std::wstring> order;
    for (const dtpXMLElement& child : top.fChildren)
        order.push_back(child.getAttributeRef(L"Sub-Category"));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"d9", L"d7", L"d5", L"d0"}));
    // A duration of zero and empty information are left out and not written as empty attributes.
    EXPECT_FALSE(top.fChildren[3].hasAttribute(L"Duration"));
    EXPECT_FALSE(top.fChildren[3].hasAttribute(L"Information"));
    EXPECT_EQ(top.fChildren[0].getAttributeRef(L"Category"), L"script call");
    EXPECT_EQ(all.fChildren[1].getAttributeRef(L"Sub-Category"), L"second");

    // The second argument divides the time: 21 / 1000 is written as 0.021.
    dtpXMLElement millis = dtpPerformance::writeRecord(dtpPerformance::getRecords().begin()->second, 1000);
    EXPECT_EQ(millis.getAttributeRef(L"Duration"), L"0.021");

    // The text form is well-formed XML.
    std::string file = fRoot + "/records.xml";
    write(file, dtpTOVAStringUtils::toUTF8(all.toIndentedString()));
    // Needs xmllint on the path. It only parses the file, and a nonzero exit status, as for an
    // unescaped "<" from "x<y", fails the test.
    std::string command = "xmllint --noout '" + file + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(PerformanceTest, InformationWithoutAnOpenRecordIsLoggedAsAnError)
{
    startLog(rule(unitCategory(), "error"));
    dtpPerformance::addInfo(L"stray");
    EXPECT_NE(outLog().find("Could not find old record adding info stray"), std::string::npos);
    // The text goes to the log only; no record is created to hold it.
    EXPECT_TRUE(dtpPerformance::getRecords().empty());
}

}  // namespace

namespace performancenames {

TEST_F(PerformanceTest, NamesGivenAsUTF8AreRecordedAsTheirCharacters)
{
    struct Case {
        const char* name;
        std::wstring expected;
    };
    // A null name is recorded like an empty one. The literal of the fourth case is split before
    // "e" because a hex escape takes in every hex digit that follows, and e is one.
    const Case cases[] = {
        {"getObjectDetail", L"getObjectDetail"},
        {"", L""},
        {nullptr, L""},
        {"Gr\xC3\xB6\xC3\x9F" "e", L"Gr\u00F6\u00DFe"},
        {"ascii then \xE2\x82\xAC", L"ascii then \u20AC"},
        {"\x7F~ control", L"\x7F~ control"},
    };
    for (const Case& c : cases) {
        dtpPerformance::resetForTesting();
        timed(c.name, 3);
        const auto& records = dtpPerformance::getRecords();
        ASSERT_EQ(records.size(), 1u) << (c.name ? c.name : "(null)");
        EXPECT_EQ(records.begin()->second.fName, c.expected) << (c.name ? c.name : "(null)");
        // The statistics are looked up by the same converted name as the record.
        EXPECT_EQ(dtpPerformance::getStatistics().at(dtpPerformance::kFunctionState).at(c.expected).fCount, 1u);
    }
}

}  // namespace performancenames

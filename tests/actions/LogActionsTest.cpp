// Log monitoring and timing reports of the global dispatcher.
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/server/dtpPerformance.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Time moves only when a test adds to it, so measured durations are exact. It is not set back
// between tests, which does no harm because only differences count.
std::uint64_t gNow = 0;
std::uint64_t steppedClock() { return gNow; }

// Swaps the performance clock for the stepped one during each test and keeps the statistics of one
// test out of the next.
class LogActions : public ModelTest {
protected:
    // The test's own lines are the ones collected.
    std::vector<const char*> moreCategories() const override { return {"tests/actions/LogActionsTest.cpp"}; }
    void SetUp() override
    {
        ModelTest::SetUp();
        dtpPerformance::resetForTesting();
        fPreviousClock = dtpPerformance::setClock(steppedClock);
    }
    void TearDown() override
    {
        // The real clock returns first, then the records timed with the stepped clock are thrown
        // away, so neither reaches a later test.
        dtpPerformance::setClock(fPreviousClock);
        dtpPerformance::resetForTesting();
        ModelTest::TearDown();
    }
    // Times one record of the name for that many base units.
    static void time(const char* name, std::uint64_t duration)
    {
        // The item measures from its construction to the end of this scope, so the clock has to
        // advance while it is alive. It needs a name: an unnamed temporary would end before gNow
        // grows.
        dtpPerformance::Item item(dtpPerformance::kFunctionState, name);
        gNow += duration;
    }
    // The sub-category of that name in a performance reply.
    static dtpXMLElement subCategory(const std::wstring& reply, const std::wstring& name)
    {
        // Sub-categories sit three levels down, under statistics and a category. The first match
        // wins; if none is found, an empty element comes back, on which the callers' check of
        // "count" fails.
        dtpXMLElement root;
        root.parse(reply);
        for (const dtpXMLElement& part : root.fChildren)
            if (part.fName == L"statistics")
                for (const dtpXMLElement& category : part.fChildren)
                    for (const dtpXMLElement& sub : category.fChildren)
                        if (sub.getAttributeRef(L"name") == name)
                            return sub;
        return dtpXMLElement();
    }

    dtpPerformance::Clock fPreviousClock = nullptr;
};

TEST_F(LogActions, MonitoringReportsTheLinesCollectedSinceItsStart)
{
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<logMonitoring request=\"*start*\"/>"), L"");
    logMessage(DTP_POS, kLogError, "disk full");
    logMessage(DTP_POS, kLogWarning, "slow answer");
    const std::wstring report = dtpXMLActionHandler::perform(L"<logMonitoring request=\"run 1\"/>");
    dtpXMLElement logs;
    // The reply is the request text, a semicolon and then the XML, so the XML starts at index 6
    // after "run 1;". The assertion stops the test before a shorter reply could make substr throw.
    ASSERT_EQ(report.substr(0, 6), L"run 1;");
    logs.parse(report.substr(6));
    EXPECT_EQ(logs.fName, L"ScriptLogs");
    ASSERT_EQ(logs.fChildren.size(), 2u) << "no info lines, no InfoLogs";
    EXPECT_EQ(logs.fChildren[0].fName, L"FailedLogs");
    ASSERT_EQ(logs.fChildren[0].fChildren.size(), 1u);
    EXPECT_NE(logs.fChildren[0].fChildren[0].getAttributeRef(L"error").find(L"disk full"), std::wstring::npos);
    EXPECT_EQ(logs.fChildren[1].fName, L"WarningLogs");
    EXPECT_NE(logs.fChildren[1].fChildren[0].getAttributeRef(L"warning").find(L"slow answer"), std::wstring::npos);

    // The report ended the collection.
    logMessage(DTP_POS, kLogError, "after the report");
    // With no collection running, the reply ends after the semicolon.
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<logMonitoring request=\"R\"/>"), L"R;");
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<logMonitoring request=\"*start*\"/>"), L"");
    logMessage(DTP_POS, kLogError, "dropped");
    // Stopping discards what was collected, unlike a report, which hands it over; the next request
    // therefore finds nothing.
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<logMonitoring request=\"*stop*\"/>"), L"");
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<logMonitoring request=\"R\"/>"), L"R;");
}

TEST_F(LogActions, PerformanceWritesTimesInTheAskedUnit)
{
    // 1500 base units read as 1.5 ms and 0.0015 s, so a base unit is a microsecond. The record of
    // zero length is still counted, but its min is left out of the reply.
    time("slow", 1500);
    time("instant", 0);
    struct Case {
        const wchar_t* request;
        const wchar_t* name;
        const wchar_t* min;  // null: no attribute
        const wchar_t* avg;
    } cases[] = {
        {L"<performance/>", L"slow", L"1500", L"1500"},
        {L"<performance timeUnit=\"ms\"/>", L"slow", L"1.5", L"1.5"},
        {L"<performance timeUnit=\"s\"/>", L"slow", L"0.0015", L"0.0015"},
        {L"<performance timeUnit=\"ms\"/>", L"instant", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const std::wstring reply = dtpXMLActionHandler::perform(c.request);
        EXPECT_EQ(reply.rfind(L"<performance >", 0), 0u) << "named after the request, without its attributes";
        const dtpXMLElement sub = subCategory(reply, c.name);
        EXPECT_EQ(sub.getAttributeRef(L"count"), L"1");
        EXPECT_EQ(sub.hasAttribute(L"min"), c.min != nullptr);
        if (c.min) {
            EXPECT_EQ(sub.getAttributeRef(L"min"), c.min);
            EXPECT_EQ(sub.getAttributeRef(L"avg"), c.avg);
        }
    }
    // Every dispatch so far is in the statistics under its name.
    EXPECT_EQ(subCategory(dtpXMLActionHandler::perform(L"<performance/>"), L"performance").getAttributeRef(L"count"),
              L"4");

    dtpXMLActionHandler::perform(L"<performance recordLimit=\"1\"/>");
    EXPECT_EQ(dtpPerformance::getRecordLimit(), 1u);
}

}  // namespace

// The two XML action dispatchers: which names run at which level, what the
// short actions read from their requests, and the timing of every call.
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/server/dtpPerformance.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

// Runs requests against a fake document and counts them in the performance statistics. Those are
// shared by the whole process, so they are reset before each test.
class Dispatch : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        dtpPerformance::resetForTesting();
    }
    // Lets the handler's debug lines into the log, which the password check below reads.
    std::vector<const char*> moreCategories() const override { return {"dtpXMLActionHandler"}; }

    // How often an action was timed under this name. A name that was never timed answers 0, so a
    // count can be taken before its first call.
    static std::uint64_t timed(const std::wstring& name)
    {
        const auto& statistics = dtpPerformance::getStatistics();
        const auto category = statistics.find(dtpPerformance::kScriptAction);
        if (category == statistics.end())
            return 0;
        const auto entry = category->second.find(name);
        return entry == category->second.end() ? 0 : entry->second.fCount;
    }
};

TEST_F(Dispatch, GlobalNamesAnswerAtTheirLevelAndEveryCallIsTimed)
{
    // Unmapped names are timed like the others, under the name the request gave. Text that is no
    // XML is timed under the empty name, and so is the global request that ends in a line break.
    struct Case {
        const wchar_t* request;
        const wchar_t* timedAs;
        std::wstring reply;
    } cases[] = {
        {L"<justifyPage mode=\"1\"/>", L"justifyPage", dtpXMLActionHandler::kNotMapped},
        {L"<log message=\"from a script\"/>", L"log", L"OK"},
        {L"<log/>\n", L"", dtpXMLActionHandler::kNotMapped},
        {L"<connectToDatabase dbIP=\"127.0.0.1:1\" user=\"u\" encPass=\"c2VjcmV0\" encPrPW=\"cHJveHk=\"/>",
         L"connectToDatabase", L""},
        {L"<noSuchAction/>", L"noSuchAction", dtpXMLActionHandler::kNotMapped},
        {L"not xml", L"", dtpXMLActionHandler::kNotMapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Two rows share the empty name, so the last one starts from 1 and not from 0; only the
        // difference is fixed.
        const std::uint64_t before = timed(c.timedAs);
        EXPECT_EQ(dtpXMLActionHandler::perform(c.request), c.reply);
        EXPECT_EQ(timed(c.timedAs), before + 1);
    }
    // The request's debug line keeps the passwords out.
    const std::string logged = outLog();
    // Shows that the request line was logged at all; without it the two searches below would pass
    // on an empty log.
    EXPECT_NE(logged.find("global perform action"), std::string::npos);
    EXPECT_EQ(logged.find("c2VjcmV0"), std::string::npos);
    EXPECT_EQ(logged.find("cHJveHk="), std::string::npos);
}

TEST_F(Dispatch, DocumentNamesAnswerAtTheirLevel)
{
    // Gives the document the version that the autopage2 row names, so that row is not refused for
    // an unknown version.
    model.add(Kind::kText).fData.fVersions = {L"V1"};
    // changePlacedItem is refused with no child and with two; the next test gives it exactly one.
    // A line break after the element does no harm here, unlike in the global dispatcher.
    // closeDocument comes last because all rows share one document.
    struct Case {
        const wchar_t* request;
        std::wstring reply;
        const char* call;  // a helper call the action makes, or none
    } cases[] = {
        {L"<autopage2 V=\"V1\"/>", dtpXMLActionHandler::kNotMapped, nullptr},
        {L"<changePlacedItem/>", L"error in xml", nullptr},
        {L"<changePlacedItem><objectref O=\"1\" OT=\"Product\"/><objectref O=\"2\" OT=\"Product\"/>"
         L"</changePlacedItem>",
         L"error in xml", nullptr},
        {L"<plansUpdate/>", L"OK", nullptr},
        {L"<displayErrorsOnDocument/>\n", L"OK", "doc.createMessageFrame"},
        {L"<customEvent eventName=\"myHandler\"/>", L"OK", nullptr},
        {L"<log/>", dtpXMLActionHandler::kNotMapped, nullptr},
        {L"<closeDocument andDelete=\"1\"/>", L"OK", "doc.close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Cleared for each row, so a count of 1 belongs to this request alone.
        model.fLog.clear();
        EXPECT_EQ(dtpXMLActionHandler::perform(document, c.request), c.reply);
        if (c.call) {
            EXPECT_EQ(model.fLog.count(c.call), 1);
        }
    }
}

TEST_F(Dispatch, AChangedItemWithOneChildIsPlaced)
{
    // The placement answers for itself; the request was good.
    const std::wstring reply = dtpXMLActionHandler::perform(
        document, L"<changePlacedItem isGalley=\"1\"><objectref O=\"P1\" OT=\"Product\"/></changePlacedItem>");
    // Only the dispatcher's two refusals are ruled out; what the placement itself answers is left
    // open.
    EXPECT_NE(reply, L"error in xml");
    EXPECT_NE(reply, dtpXMLActionHandler::kNotMapped);
}

TEST_F(Dispatch, CloseAndDeleteFollowsOnlyASuccessfulSave)
{
    // Choice 0 saves nothing and succeeds: the document is closed and deleted.
    EXPECT_EQ(dtpXMLActionHandler::perform(document, L"<saveDocumentToDB dataChoice=\"0\" closeAndDelete=\"1\"/>"),
              L"OK");
    // The request has no close action of its own, so this one call comes from closeAndDelete.
    EXPECT_EQ(model.fLog.count("doc.close"), 1);

    // A save that fails keeps the local document, the user's only copy.
    fakes::FakeDocumentKit other;
    model.fLog.clear();
    // Runs on a second kit, because the first document is closed by now and could not show that a
    // failed save leaves one open.
    const std::wstring reply = dtpXMLActionHandler::perform(
        other.fDocument, L"<saveDocumentToDB dataChoice=\"3\" sectionID=\"S1\" closeAndDelete=\"1\"/>");
    EXPECT_NE(reply, L"OK");
    // The reply has to be neither "OK" nor empty, so that the script learns of the failure.
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(other.fModel.fLog.count("doc.close"), 0);
    // The document still has its helper, so it can go on being used after the failed save.
    EXPECT_NE(other.fDocument.getDocumentHelper(), nullptr);
}

TEST_F(Dispatch, RelinkDocumentReadsItsFlagsWithTheirDefaults)
{
    model.add(Kind::kText).fData.fVersions = {L"V1"};
    // updateAllValues counts by being present: "true" and "0" both set fDontUpdateValue, and only
    // the row without it leaves the flag false. fVersionChange is 1 unless deleteUnmappedVersion
    // is given, as in the last row, which expects 2. That row also mixes in a PlanChange and an
    // unknown child, and the request still answers "OK".
    struct Case {
        const wchar_t* request;
        bool dontUpdateValues;
        bool tryTableContent;
        std::int32_t versionChange;
    } cases[] = {
        {L"<relinkDocument><VersionChange oldID=\"a\" newID=\"b\"/></relinkDocument>", false, false, 1},
        {L"<relinkDocument updateAllValues=\"true\"/>", true, false, 1},
        {L"<relinkDocument updateAllValues=\"0\" deleteUnmappedVersion=\"1\" tryTableContentUpdate=\"1\">"
         L"<PlanChange oldID=\"p\" newID=\"q\"/><Other oldID=\"x\" newID=\"y\"/></relinkDocument>",
         true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        model.fUpdates.clear();
        EXPECT_EQ(dtpXMLActionHandler::perform(document, c.request), L"OK");
        // Stops the test when no update was recorded, since front() on an empty list is undefined.
        // It also fixes that one request starts one update, however many children it has.
        ASSERT_EQ(model.fUpdates.size(), 1u);
        const dtpUpdateOptions& options = model.fUpdates.front().fOptions;
        EXPECT_EQ(options.fDontUpdateValue, c.dontUpdateValues);
        EXPECT_EQ(options.fTryTableContent, c.tryTableContent);
        EXPECT_EQ(options.fVersionChange, c.versionChange);
    }
}

}  // namespace

// A session recorded against the test server plays back without it: the
// recorded drops, replayed into the recorded document, give the same document.
#include "ActionsTestSupport.h"

#include "logic/actions/dtpReplayRecordedAction.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpVersionMappingService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace actionstest {
namespace {

namespace fs = std::filesystem;

// Two drops are made against the test server while the log records them, and the resulting
// document is dumped as text. The server address is then pointed elsewhere, the recorded action
// files are replayed in number order, and the replayed document must give the same dump. Both
// replays share one document slot: the first fills it and the second adds to it. A second test
// replays hand-written, incomplete records and expects the slot to stay empty.
class Replay : public ActionsServerTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs. The playback part later rewrites the options without the
        // commsState rule, so this rule is what differs between recording and replaying.
        fLogRules = rule("logic", "warning") + rule("replay", "warning") + rule("commsState", "msgrecord");
        ActionsServerTest::SetUp();
        installPlacementEngine();
        dtpVersionMappingService::service();
    }
    std::string comms() const { return processFolder() + "comms/"; }
    // The recorded actions by number.
    std::vector<std::pair<int, std::string>> actions() const
    {
        std::vector<std::pair<int, std::string>> found;
        for (const auto& entry : fs::directory_iterator(comms())) {
            const std::string name = entry.path().filename().string();
            // The size test keeps substr(5) from throwing on short names. "00003_Action.dat"
            // passes and gives number 3, while "00003_ActionParameters.txt" fails the comparison.
            if (name.size() > 11 && name.substr(5) == "_Action.dat")
                found.emplace_back(std::stoi(name.substr(0, 5)), name);
        }
        // A directory iterator gives no fixed order, and the drops must be replayed in the order
        // they were recorded.
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::string dump(dtpDocument& document)
    {
        std::ostringstream out;
        inTOVALogicSeams::instance().dumpDocument(out, 0, document);
        return out.str();
    }
    dtpPlaceData drop(const wchar_t* attribute, double x, double y)
    {
        dtpPlaceData placeData;
        placeData.fVersion = dtpVersionInterface::instance().getVersionDetail(L"V-BASE");
        placeData.addVersionID(L"V-BASE");
        placeData.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(attribute), 1);
        placeData.setPlacePosition(x, y);
        placeData.fLayer = L"Layer 1";
        return placeData;
    }
};

TEST_F(Replay, RecordedDropsReplayIntoTheRecordedDocumentWithoutTheServer)
{
    ASSERT_TRUE(login(httpServer()));
    ASSERT_TRUE(dtpLog::getInstance().fRecordDocument);
    host::IDataBase* db = host::DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(600, 800).Build();
    dtpDocument live(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    const std::string before = dump(live);
    for (const auto& [attribute, y] : {std::pair{L"A-NAME", 100.0}, std::pair{L"A-SKU", 300.0}}) {
        dtpPlaceData placeData = drop(attribute, 100.0, y);
        inTOVALogicSeams::instance().performDrop(live, placeData, L"");
    }
    const std::string recorded = dump(live);
    // Without this check, two drops that did nothing would let the final comparison pass on
    // unchanged documents.
    ASSERT_NE(recorded, before) << "the drops placed something";
    const auto recordedActions = actions();
    ASSERT_EQ(recordedActions.size(), 2u);
    // The document is looked up under the number of the first action, padded to five digits,
    // because that replay is the one that has to open it.
    EXPECT_TRUE(fs::exists(comms() + [&] {
        char name[32];
        std::snprintf(name, sizeof name, "%05d_Document.indd", recordedActions[0].first);
        return std::string(name);
    }()));

    // Playback: recording off, the server out of reach.
    write(processFolder() + "inTOVALogOptions.xml",
          "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot +
              "/out.log\" maxsize=\"100000000\" />\n" + rule("logic", "warning") + "</dtpLogOptions>\n");
    dtpLog& log = dtpLog::getInstance();
    log.readOptions(true);
    // Taken after the recording has finished, so the comparison at the end shows whether playback
    // still reached the test server at its old address.
    const std::string requestsBefore = sHttp->requestLog();
    connect(L"127.0.0.1:1");
    log.startPlayback(comms());
    // A one-time switch: the first replay opens the recorded document and clears it, so the second
    // replay uses the document already in the slot.
    log.fOpenRecordedDocument = true;
    std::unique_ptr<dtpDocument> slot;
    inTOVALogicSeams::instance().replayRecordedAction(recordedActions[0].second, recordedActions[0].first, slot);
    ASSERT_NE(slot, nullptr);
    // Kept only to compare identity; the slot remains the owner.
    const dtpDocument* opened = slot.get();
    EXPECT_FALSE(log.fOpenRecordedDocument);
    inTOVALogicSeams::instance().replayRecordedAction(recordedActions[1].second, recordedActions[1].first, slot);
    EXPECT_EQ(slot.get(), opened) << "the second drop goes into the document the first opened";
    log.stopPlayback();
    EXPECT_EQ(dump(*slot), recorded);
    EXPECT_EQ(sHttp->requestLog(), requestsBefore);
}

TEST_F(Replay, UnreadableOrIncompleteRecordsReplayNothing)
{
    dtpLog& log = dtpLog::getInstance();
    log.startPlayback(comms());
    // The length is passed because the literals contain zero bytes. Without it the string would
    // end at the first one, leaving one byte here and none in the next file.
    write(comms() + "00003_Action.dat", std::string("\x01\x00\x00\x00", 4));
    write(comms() + "00004_Action.dat", std::string("\x00\x00\x00\x00", 4));
    write(comms() + "00004_ActionParameters.txt", "CTX-EN\nWS-MAIN\n");
    log.fOpenRecordedDocument = true;
    std::unique_ptr<dtpDocument> slot;
    // A drop whose document is missing is skipped, a plan without its four
    // lines makes no document, a missing instruction replays nothing.
    replayRecordedAction("00003_Action.dat", 3, slot);
    replayRecordedAction("00004_Action.dat", 4, slot);
    replayRecordedAction("00005_Action.dat", 5, slot);
    log.stopPlayback();
    EXPECT_EQ(slot, nullptr);
    // The counter follows the number of the last action handed in, 5, even though none of the
    // three produced a document.
    EXPECT_EQ(log.fResponseCounter, 5u);
    const std::string logged = outLog();
    EXPECT_NE(logged.find("skipped: no document"), std::string::npos);
    EXPECT_NE(logged.find("holds 2 of the 4 lines"), std::string::npos);
    EXPECT_NE(logged.find("00005_Action.dat of kind -1 not replayed"), std::string::npos);
}

}  // namespace
}  // namespace actionstest

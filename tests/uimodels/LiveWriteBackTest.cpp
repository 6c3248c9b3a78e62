// Write-back of the update dialog against the TOVA test server: the logic's
// own write service behind the fake command interface, as in the plug-in.
#include "tests/server/ServerTestSupport.h"

#include "host/Database.h"
#include "host/Object.h"
#include "host/Session.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpUIDBFacade.h"

namespace {

// Only writes reach the server here.
class WriteBackend : public LogicBackend {
public:
    // Each read override answers with an empty result of its type, so code under test that reads
    // through the command interface gets nothing and sends no request that would mix with the
    // counted writes.
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>&) override { return {}; }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest&) override { return {}; }
    void cacheAttributeNames(const dtpContextID&, const dtpWorkspaceID&, const std::set<dtpAttribID>&) override {}
    // The attribute's ID doubles as its name. The returned reference points into the caller's
    // argument, so it is valid no longer than that argument lives.
    const std::wstring& getAttributeName(const dtpContextID&, const dtpWorkspaceID&, const dtpAttribID& a) override
    {
        return a.fID;
    }
    std::vector<dtpTaskInfo> getTaskList(const std::wstring&) override { return {}; }
    dtpTaskInfo lockTask(const dtpTaskInfo::ID&) override { return dtpTaskInfo(L""); }
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID&, bool, const std::vector<dtpTaskInfo::Variable>&,
                            const std::wstring&) override
    {
        return dtpTaskInfo(L"");
    }
    dtpVersionDetail getVersionDetail(const std::wstring&) override { return {}; }
    dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) override
    {
        // Passed on to the real write service, so the status and the text of a result come from a
        // round trip to the test server.
        return dtpObjectWriteInterface::writeObject(detail);
    }
};

// SetUp starts the session and the facade, add() collects placed values in fFrames, and the test
// hands that map to the static dtpDBUpdateModel.
class LiveWriteBack : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        // The base comes first: the connection and the session below use its server, its root path
        // and its platform.
        LiveServerTest::SetUp();
        connect(httpServer());
        startLiveFakeLogicSession(fRoot + "/process", fPlatform.fHome, &fBackend);
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
        // Forgets the requests of the start-up, so that count() sees what the test itself sends.
        sHttp->reset();
    }
    void TearDown() override
    {
        // The model is reached through static calls and outlives the fixture, so an empty map
        // replaces its rows before the next test. The rest is taken down in the reverse order of
        // SetUp.
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        fFacadeScope.reset();
        removeFakeLogic();
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    // Queues one placed attribute value. Lists are kept per frame and then per context, workspace
    // and object, so calls with the same uid and object append to one list: the two P-DRILL values
    // of frame 10 share a list, while frame 20 gets one list for P-DRILL and one for P-NONE.
    void add(uint32_t uid, const std::wstring& object, const std::wstring& attribute, const std::wstring& placed,
             const std::wstring& separator = L"")
    {
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(attribute);
        record.updateType = dtpAttributeUpdateData::kAttr;
        record.dataValue = placed;
        record.textSep = separator;
        const dtpFrameUpdateKey key(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"),
                                    dtpTOVAObjectRef(object, L"Product"), std::wstring());
        fFrames[toPageItemID(host::UIDRef(&fDocument, host::UID(uid)))].updateLists[key].push_back(record);
    }

    WriteBackend fBackend;
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    // The keys of fFrames are made from this object's address. Declared before the map, it is
    // destroyed after it.
    host::IDataBase fDocument{"document"};
    dtpFrameUpdateDataMap fFrames;
};

TEST_F(LiveWriteBack, CheckedTextValuesReachTheServerOneWritePerObject)
{
    add(10, L"P-DRILL", L"A-NAME", L"Akku drill");
    add(10, L"P-DRILL", L"A-FEATURES", L"light;strong;", L";");
    add(20, L"P-DRILL", L"orvik.pseudoObjectName", L"Drill X");
    add(20, L"P-NONE", L"A-NAME", L"Ghost");
    // The order matters: build makes the rows, checkAll ticks them, and apply writes what is
    // ticked.
    dtpDBUpdateModel::build(fFrames);
    dtpDBUpdateModel::checkAll();
    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);

    // Four values in three lists, but two objects: P-DRILL's values from frames 10 and 20 go out
    // in one write, P-NONE's in the other.
    EXPECT_EQ(count("objw:write"), 2);
    const std::string written = sHttp->control("GET", "/written").body;
    EXPECT_NE(written.find("Akku drill"), std::string::npos) << written;
    EXPECT_LT(written.find("light"), written.find("strong"));
    EXPECT_EQ(written.find("Ghost"), std::string::npos);
    // The last request is the one for P-NONE, so a failing object is still sent, after P-DRILL has
    // been written.
    const std::string body = sHttp->lastRequest("objw:write").body;
    EXPECT_NE(body.find("P-NONE"), std::string::npos);

    // Copied into a vector to allow access by index. There is one result per value, not per write,
    // so two writes give four entries, in the order of the add() calls.
    std::vector<std::pair<int32_t, std::wstring>> results(dtpDBUpdateModel::getWriteResults().begin(),
                                                          dtpDBUpdateModel::getWriteResults().end());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].first, 0);
    EXPECT_NE(results[0].second.find(L"A-NAME = Akku drill"), std::wstring::npos);
    EXPECT_NE(results[1].second.find(L"A-FEATURES = light;strong;"), std::wstring::npos);
    EXPECT_EQ(results[2].first, 0);  // the name came back
    EXPECT_NE(results[2].second.find(L"orvik.pseudoObjectName = Drill X"), std::wstring::npos);
    EXPECT_EQ(results[3].first, 99);  // the server knows no such object
    EXPECT_NE(results[3].second.find(L"P-NONE"), std::wstring::npos);
}

}  // namespace

// Drops: recording for playback, modules to automatic pagination, anything
// else to the place dispatcher.
#include "logic/actions/dtpModuleDrop.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fakes::Kind;
namespace fs = std::filesystem;

// Answers object details: modules are the IDs that start with "M".
class DetailService : public dtpObjectRetrievalInterface {
public:
    // Keeps what install returns, the service in place before, so that the destructor can put it
    // back and no pointer to a destroyed fake stays installed.
    DetailService() : fPrevious(install(this)) {}
    ~DetailService() override { install(fPrevious); }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t mode) override
    {
        fRequests.push_back(request);
        fModes.push_back(mode);
        dtpObjectDetail detail;
        detail.fObjectRef = request.fObject;
        // The empty test must come first, since front() on an empty string is undefined. M1 gives
        // a module, P2 and gone do not.
        detail.fIsModule = !request.fObject.fObjectID.empty() && request.fObject.fObjectID.front() == L'M';
        if (request.fObject.fObjectID == L"gone")
            detail.fStatus = L"not found";
        return detail;
    }
    std::vector<dtpObjectDetailRequest> fRequests;
    std::vector<std::int32_t> fModes;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

class VersionService : public dtpVersionInterface {
public:
    VersionService() : fPrevious(install(this)) {}
    ~VersionService() override { install(fPrevious); }
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        // Notes the ID and leaves the answer to the base class, so a test learns which versions
        // were asked for without changing what the caller gets.
        fAsked.push_back(versionID);
        return dtpVersionInterface::getVersionDetail(versionID);
    }
    std::vector<std::wstring> fAsked;

private:
    dtpVersionInterface* fPrevious;
};

class RecordingModuleDrop : public dtpModuleDrop {
public:
    // Takes the place of the real pagination: nothing is laid out and the base is not called. The
    // three vectors grow together, one element a call, so index 0 in each describes the first
    // module dropped.
    void paginate(dtpDocument&, const std::wstring& request, const dtpAutoPlaceHandler2::MountEntry& entry,
                  std::int32_t pageIndex) override
    {
        fRequests.push_back(request);
        fEntries.push_back(entry);
        fPages.push_back(pageIndex);
    }
    std::vector<std::wstring> fRequests;
    std::vector<dtpAutoPlaceHandler2::MountEntry> fEntries;
    std::vector<std::int32_t> fPages;
};

// Counts the connection changes the drop announces.
class ConnectionWatch : public Observer {
public:
    ConnectionWatch() { observe(&dtpDBInterface::instance()); }
    void update(Subject*) override { ++fChanges; }
    int fChanges = 0;
};

class Drop : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        model.fPages = 3;
        // The ID holds a double quote, which would end the attribute early if it were written
        // unescaped.
        placeData.fVersion.fVersionID = L"V\"1";
        placeData.addVersionID(L"V\"1");
        placeData.setPlacePosition(700.0, 120.0);
    }
    void record()
    {
        write(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot +
                                 "/out.log\" maxsize=\"1M\" />\n\t<dtpLogRule category=\"commsState\" "
                                 "level=\"msgrecord\" target=\"main\" />\n</dtpLogOptions>\n");
        log().readOptions(true);
        ASSERT_TRUE(log().isRecording());
    }
    std::string comms() const { return processFolder() + "comms/"; }

    DetailService details;
    VersionService versions;
    RecordingModuleDrop modules;
    // Refers to modules and so has to be declared after it: members are destroyed in reverse
    // order, and the scope ends while the recorder still exists.
    dtpScopedModuleDrop moduleScope{modules};
    dtpPlaceData placeData;
};

TEST_F(Drop, AModuleIsPaginatedAsOneDroppedEntryOnThePageUnderTheDropPoint)
{
    placeData.addObjectPlace(dtpTOVAObjectRef(L"M1", L"Product"));
    placeData.addObjectPlace(dtpTOVAObjectRef(L"P2", L"Product"));
    placeData.fCurrentItem = 0;
    EXPECT_TRUE(dtpXMLActionHandler::performDrop(document, placeData, L""));
    // One call drops one item: of the two in the list only M1 is handled, and the index moves from
    // 0 to 1.
    EXPECT_EQ(placeData.fCurrentItem, 1u);
    ASSERT_EQ(modules.fRequests.size(), 1u);
    // The version is an attribute value, escaped, never more of the element.
    EXPECT_EQ(modules.fRequests[0], L"<autopage2 V=\"V&quot;1\" />");
    const dtpAutoPlaceHandler2::MountEntry& entry = modules.fEntries[0];
    EXPECT_EQ(entry.mountMode, 2);
    EXPECT_EQ(entry.sectionID, L"");
    EXPECT_EQ(entry.mountNth, 0);
    EXPECT_EQ(entry.untilNth, -1);
    EXPECT_EQ(entry.mountObject, dtpTOVAObjectRef(L"M1", L"Product"));
    // The entry counts pages from 1 and the page index passed beside it from 0, so the second page
    // is 2 here and 1 in fPages.
    EXPECT_EQ(entry.pageNumber, 2) << "x 700 lies on the second page of the fake";
    EXPECT_EQ(entry.mountX, 700.0);
    EXPECT_EQ(entry.mountY, 120.0);
    EXPECT_EQ(modules.fPages, std::vector<std::int32_t>{1}) << "the page's relative number";
    ASSERT_EQ(details.fModes, std::vector<std::int32_t>{1});
    EXPECT_EQ(details.fRequests[0].fObject, dtpTOVAObjectRef(L"M1", L"Product"));

    // Not a module, or not found: the place dispatcher, which moves on itself.
    for (const wchar_t* id : {L"P2", L"gone"}) {
        SCOPED_TRACE(id);
        // Renames the second item in place. The index is set back to 1 in each pass because the
        // dispatcher moves it on, and the request count stays at the 1 left by M1.
        placeData.fPlaceItems.back().fObject.fObjectID = id;
        placeData.fCurrentItem = 1;
        dtpXMLActionHandler::performDrop(document, placeData, L"");
        EXPECT_EQ(modules.fRequests.size(), 1u);
    }
}

TEST_F(Drop, RecordingWritesTheActionAndOncePerLoginTheDocument)
{
    record();
    ConnectionWatch watch;
    placeData.addObjectPlace(dtpTOVAObjectRef(L"M1", L"Product"));
    log().fRecordDocument = true;
    log().fResponseCounter = 7;
    log().fDownloadCounter = 5;
    placeData.fCurrentItem = 0;
    // Taken before the drop, since the drop moves fCurrentItem on and the file must hold the place
    // data as it was given.
    const std::string parameters = dtpTOVAStringUtils::toUTF8(placeData.toXML().toString(dtpXMLElement::kWholeTree));
    dtpXMLActionHandler::performDrop(document, placeData, L"");
    EXPECT_EQ(watch.fChanges, 1);
    // The response counter, padded to five digits, begins both file names: 7 gives 00007.
    EXPECT_EQ(read(comms() + "00007_ActionParameters.txt"), parameters);
    const std::string action = read(comms() + "00007_Action.dat");
    ASSERT_EQ(action.size(), 4u);
    EXPECT_EQ(action[0], 1);
    EXPECT_EQ(model.fSavedPaths.size(), 1u) << "the document is recorded once";
    EXPECT_FALSE(log().fRecordDocument);
    EXPECT_EQ(log().fDownloadCounter, 1u);
    EXPECT_EQ(versions.fAsked, std::vector<std::wstring>{L"V\"1"});

    // The first drop cleared fRecordDocument, so this one writes its action under 00009 but saves
    // no second document.
    log().fResponseCounter = 9;
    placeData.fCurrentItem = 0;
    dtpXMLActionHandler::performDrop(document, placeData, L"");
    EXPECT_TRUE(fs::exists(comms() + "00009_Action.dat"));
    EXPECT_EQ(model.fSavedPaths.size(), 1u) << "until the next login, not again";

    // Nothing is recorded while a recording plays back.
    log().startPlayback(comms());
    log().fResponseCounter = 11;
    placeData.fCurrentItem = 0;
    dtpXMLActionHandler::performDrop(document, placeData, L"");
    log().stopPlayback();
    EXPECT_FALSE(fs::exists(comms() + "00011_Action.dat"));
    // One change for each of the two recorded drops, none for the one during playback.
    EXPECT_EQ(watch.fChanges, 2);
}

TEST_F(Drop, NothingIsRecordedWithRecordingOff)
{
    ConnectionWatch watch;
    placeData.addObjectPlace(dtpTOVAObjectRef(L"M1", L"Product"));
    // The flag alone does nothing: without record() the drop neither saves the document nor
    // announces a connection change.
    log().fRecordDocument = true;
    dtpXMLActionHandler::performDrop(document, placeData, L"");
    EXPECT_EQ(watch.fChanges, 0);
    EXPECT_TRUE(model.fSavedPaths.empty());
    EXPECT_FALSE(fs::exists(comms() + "00001_Action.dat"));
}

// Without a retrieval service the object detail a drop reads is a failure,
// never an "OK" detail of nothing.
TEST(DropWithoutServer, TheObjectDetailReadsAsFailed)
{
    // A plain TEST without the fixture, so no DetailService is installed here and instance()
    // answers with its default.
    const dtpTOVAObjectRef object(L"M1", L"Product");
    const dtpObjectDetail detail =
        dtpObjectRetrievalInterface::instance().getSingleObjectDetail(dtpObjectDetailRequest(dtpVersionDetail(), object), 1);
    EXPECT_FALSE(dtpDBInterface::isStatusOK(detail));
    EXPECT_FALSE(detail.fStatus.empty());
    // The failed detail still carries the object asked for, and fIsModule is false, so it cannot
    // pass for a module.
    EXPECT_EQ(detail.fObjectRef, object);
    EXPECT_FALSE(detail.fIsModule);
}

}  // namespace

// Start-up and shut-down, the document and link responders, the page item
// adornment and the error texts of the plug-in.
#include "LogicServicesSupport.h"

#include "host/graphics/GraphicsPort.h"
#include "host/graphics/Images.h"
#include "host/graphics/Links.h"
#include "host/graphics/Render.h"
#include "host/script/ScriptIDs.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"
#include "logic/indesign/plugin/inTOVALogicErrorStringService.h"
#include "logic/indesign/plugin/inTOVALogicLifecycle.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/server/dtpDBInterface.h"

#include <filesystem>

namespace indesigntest {
namespace {

namespace fs = std::filesystem;
using host::UID;
using host::UIDRef;

// The cast is unchecked, so the interface ID must belong to I, which the default argument ensures.
// A class that can't be created may leave the pointer empty, so several tests assert on it before
// use.
template <class I>
host::InterfacePtr<I> make(host::ClassID cls, host::PMIID iid = I::kDefaultIID)
{
    return host::InterfacePtr<I>(static_cast<I*>(host::CreateObject(cls, iid)));
}

class LogicLifecycle : public LogicServicesTest {
protected:
    // Looks at the folder's own entries without descending, and adds one for each regular file. A
    // file in a subfolder such as rendererTmp doesn't count, and a missing folder throws.
    static int filesIn(const std::string& folder)
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file();
        return count;
    }
    // Each call creates a new service object, so a second start-up shares nothing with the first
    // through the object itself.
    void startup() { make<host::IStartupShutdownService>(inTOVALogicStartupShutdown::kServiceBoss)->Startup(); }
    // Converts character by character, which keeps the text intact only for plain ASCII paths.
    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
};

TEST_F(LogicLifecycle, StartupEmptiesOnlyTheWorkingFoldersItMarked)
{
    const std::string tmp = narrow(dtpDataFolders::getFolder(dtpDataFolders::kPackage));
    const std::string tmpRoot = narrow(dtpDataFolders::getFolder(dtpDataFolders::kTmp));
    write(tmpRoot + "a.indd", "a");
    write(tmp + "p.zip", "p");
    write(tmpRoot + "rendererTmp/keep.png", "k");
    startup();
    EXPECT_FALSE(fs::exists(tmpRoot + "a.indd"));
    EXPECT_FALSE(fs::exists(tmp + "p.zip"));
    EXPECT_TRUE(fs::exists(tmpRoot + "rendererTmp/keep.png"));
    EXPECT_EQ(filesIn(tmpRoot), 0);  // the mark is no entry of the folder

    // A folder someone else made (no mark) keeps its files.
    fs::remove(processFolder() + ".tmp.quillon-working");
    // The mark lies beside the tmp folder, in the process folder, so removing it leaves the folder
    // itself in place. Only the missing mark can now save this file.
    write(tmpRoot + "b.indd", "b");
    startup();
    EXPECT_TRUE(fs::exists(tmpRoot + "b.indd"));
}

TEST_F(LogicLifecycle, StartupFollowsNoLinkAndLeavesTheHomeFolderAlone)
{
    // "tmp" as a link to a marked folder elsewhere.
    const std::string outside = fRoot + "/outside/";
    write(outside + "precious.txt", "mine");
    const std::string process = processFolder();
    fs::create_directories(process);
    // The link can't be created while something else holds its name, so the real folder goes
    // first.
    fs::remove_all(process + "tmp");
    fs::create_directory_symlink(outside, process + "tmp");
    // With the mark present, a missing mark can't explain why the file survives; what remains is
    // that tmp is a link.
    write(process + ".tmp.quillon-working", "");
    startup();
    EXPECT_TRUE(fs::exists(outside + "precious.txt"));

    // The home folder as the process folder.
    fPlatform.fWorkspace.fProcessFolder = std::wstring(fPlatform.fHome.begin(), fPlatform.fHome.end());
    const std::string tmp = narrow(dtpDataFolders::getFolder(dtpDataFolders::kTmp));
    // Proves that the changed setting took effect. Otherwise c.txt would land in another folder
    // and its survival would say nothing about the home folder.
    ASSERT_EQ(tmp, fPlatform.fHome + "/tmp/");
    write(tmp + "c.txt", "c");
    startup();
    EXPECT_TRUE(fs::exists(tmp + "c.txt"));
}

TEST_F(LogicLifecycle, StartupSwitchesTheServerOnOnlyInServerMode)
{
    startup();
    host::Session::Get()->SetServerMode(true);
    host::InterfacePtr<host::IServerSession> server(host::GetExecutionContextSession());
    ASSERT_TRUE(server);
    // Neither the earlier start-up nor the change of mode activates the server; it takes a
    // start-up that runs while the mode is set.
    EXPECT_FALSE(server->IsServerActive());
    startup();
    EXPECT_TRUE(server->IsServerActive());
    make<host::IStartupShutdownService>(inTOVALogicStartupShutdown::kServiceBoss)->Shutdown();
}

// Replaces the relinking with a record of its quiet flag. One entry is added per call, so the
// length of the list is the number of relinks asked for.
class RelinkSeams : public inTOVALogicSeams {
public:
    void relinkAssets(dtpDocument&, bool quiet) override { fRelinks.push_back(quiet); }
    std::vector<bool> fRelinks;
};

TEST_F(LogicLifecycle, OpeningADocumentFromAnotherPlatformWarnsOrRelinks)
{
    dtpLogAccess::reset();
    startLog(rule("logic", "info"));
    RelinkSeams seams;
    // Declared after the seams it installs, so it is destroyed before them and never outlives the
    // object it refers to.
    inTOVAScopedLogicSeams install(seams);
    // With relinking off, the last platform saved on decides: {0, 1} warns, while {1, 0} and {1,
    // 2} stay silent, as does an empty list. With relinking on, {1} gives no platform warning but
    // either a relink or the message about the missing connection.
    const struct {
        std::vector<int> platforms;
        bool relinkOnOpen;
        bool connected;
        const char* logged;  // null: nothing about the document
        int relinks;
    } cases[] = {
        {{0, 1}, false, false, "was last saved on a different platform", 0},
        {{1, 0}, false, false, nullptr, 0},
        {{1, 2}, false, false, nullptr, 0},
        {{}, false, false, nullptr, 0},
        {{1}, true, false, "Not connected to database. Cannot relink assets", 0},
        {{1}, true, true, nullptr, 1},
    };
    for (const auto& c : cases) {
        fPlatform.fWorkspace.fRelinkAssetsOnOpen = c.relinkOnOpen;
        if (c.connected) {
            dtpDBConnection connection;
            connection.server = L"127.0.0.1:1";
            connection.user = L"u";
            connection.password = "cA==";
            dtpDBInterface::instance().setCurrentConnection(connection);
        } else {
            // The connection belongs to a shared instance, so one left by another test would
            // otherwise turn the "not connected" row into a relink.
            dtpDBInterface::instance().clearCurrentConnection();
        }
        host::DocumentBuilder builder;
        for (int platform : c.platforms)
            builder.SavedOnPlatform(platform);
        host::IDataBase* document = builder.Build();
        // Taken after the document is built, so that only what the open signal logs is compared.
        // The log keeps growing over the rows, and an earlier row's warning would otherwise match
        // again.
        const std::size_t before = loggedSoFar().size();
        seams.fRelinks.clear();
        host::Session::Get()->Signal(host::kDuringOpenDocSignalResponderService, host::LayoutUtils::GetDocument(document));
        const std::string logged = loggedSoFar().substr(before);
        if (c.logged) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << c.logged << " in: " << logged;
        } else {
            // Only messages that begin their document part this way are ruled out; other log lines
            // may appear.
            EXPECT_EQ(logged.find("Document \""), std::string::npos) << logged;
        }
        if (c.relinkOnOpen) {
            EXPECT_EQ(logged.find("different platform"), std::string::npos);
        }
        // Builds a list of c.relinks entries, all true: 1 gives {true} and 0 gives an empty list.
        // This checks the number of calls and their quiet flag together.
        EXPECT_EQ(seams.fRelinks, std::vector<bool>(c.relinks, true));
    }
    dtpDBInterface::instance().clearCurrentConnection();
}

class LinkedImage : public LogicLifecycle {
protected:
    // Builds a frame with an image placed from a real file, so that the image has a link to
    // update. The order matters: the import yields the image's UID, which placing, the link query
    // and the page item data all need. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        LogicLifecycle::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        frame = host::AddFrame(db, 0, {10, 10, 110, 110});
        const std::string png = fRoot + "/image.png";
        host::GraphicsImage picture(8, 8);
        std::string error;
        ASSERT_TRUE(picture.WritePNG(png, error)) << error;
        ASSERT_EQ(host::GraphicsCmds::ImportFile(db, host::IDFile(png), &image), host::kSuccess);
        ASSERT_EQ(host::GraphicsCmds::PlaceInFrame(UIDRef(db, image), UIDRef(db, frame), {0, 0}, {8, 8}),
                  host::kSuccess);
        host::InterfacePtr<host::ILinkManager> manager(host::LayoutUtils::GetDocument(db));
        ASSERT_EQ(manager->QueryLinksByObjectUID(image, links), 1);
        data.fObject = dtpTOVAObjectRef(L"AS-1", L"Asset");
        inTOVAPageItemHelper(UIDRef(db, image)).setTOVAPageItemData(data);
    }
    // Reads from the image's own interface instead of through the helper that wrote the data.
    const dtpTOVAPageItemDataHolder& held() { return host::InterfacePtr<IinTOVAPageItemData>(db, image)->getHolder(); }

    UID frame, image;
    host::UIDList links;
    dtpTOVAPageItemDataHolder data;
};

TEST_F(LinkedImage, ALinkUpdateRestoresPageItemDataTheUpdateDropped)
{
    // The same responder gets both signals, so anything it keeps from the first is at hand for the
    // second.
    auto responder = make<host::IResponder>(inTOVALogicResponder::kServiceBoss);
    // Serves only to carry the links as its item list; it is never processed, so nothing is
    // deleted.
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kDeleteCmdBoss));
    command->SetItemList(links);
    responder->Respond({host::kBeforeUpdateLinkSignalResponderService, host::LayoutUtils::GetDocument(db),
                        command.get()});
    // Plays the part of an update that loses the data. The assertion after it makes sure they are
    // really gone before the second signal.
    inTOVAPageItemHelper(UIDRef(db, image)).setTOVAPageItemData(dtpTOVAPageItemDataHolder());
    ASSERT_EQ(held(), dtpTOVAPageItemDataHolder());
    responder->Respond({host::kAfterUpdateLinkSignalResponderService, host::LayoutUtils::GetDocument(db),
                        command.get()});
    EXPECT_EQ(held(), data);

    // Data that survived an update are left alone.
    db->SetModified(false);
    // A real update through the link commands this time, in place of signals sent by hand.
    ASSERT_EQ(host::LinkCmds::UpdateLinks(links), host::kSuccess);
    EXPECT_EQ(held(), data);

    // The provider announces the two link signals.
    auto provider = make<host::IK2ServiceProvider>(inTOVALogicResponder::kServiceBoss);
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetServiceIDs(), (std::vector<std::uint32_t>{0x8C22, 0x8C23}));
    EXPECT_TRUE(provider->HasMultipleIDs());
    EXPECT_FALSE(provider->IsDefaultServiceProvider());
}

// Pixels of one colour in the image (within 4 of each channel).
int pixelsOf(host::GraphicsImage& picture, int r, int g, int b)
{
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the top byte
            // is ignored. The colour 203, 43, 138 is 0xCB2B8A in these bits.
            const std::uint32_t p = picture.PixelAt(x, y);
            // A match adds one. For a wanted red of 203, values from 199 to 207 pass, and all
            // three channels must agree.
            count += std::abs(int((p >> 16) & 0xff) - r) <= 4 && std::abs(int((p >> 8) & 0xff) - g) <= 4 &&
                     std::abs(int(p & 0xff) - b) <= 4;
        }
    return count;
}

class Adornment : public LogicLifecycle {
protected:
    void SetUp() override
    {
        LogicLifecycle::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        // The frame is 200 wide and 100 high, so the 220 by 120 picture leaves a margin of 20 at
        // the right and bottom.
        frame = host::AddFrame(db, 0, {10, 10, 210, 110});
        shape = make<host::IAdornmentShape>(inTOVALogicAdornment::kAdornmentBoss);
        ASSERT_TRUE(shape);
        fPlatform.fWorkspace.fShowAdornments = true;
    }
    // Starts from a new holder, so nothing from an earlier call survives. An empty object text
    // leaves the object reference at its default; a null pointer isn't allowed.
    void setData(const wchar_t* attribute, const wchar_t* object, bool il = false)
    {
        dtpTOVAPageItemDataHolder data;
        data.fAttribID = dtpAttribID(attribute);
        if (*object)
            data.fObject = dtpTOVAObjectRef(object, L"Product");
        data.setIL(il);
        inTOVAPageItemHelper(UIDRef(db, frame)).setTOVAPageItemData(data);
    }
    // Reads the document's record, changes the one field and writes it back, which preserves the
    // other fields.
    void setLevel(int level)
    {
        host::InterfacePtr<IinTOVALogicDocPersistData> docData(host::LayoutUtils::GetDocument(db));
        dtpTOVADocDataHolder record = docData->getHolder();
        record.fTemplateType = level;
        docData->setHolder(record);
    }
    // Draws the frame's adornment into a fresh white picture; counts the
    // pixels of the colour.
    int draw(int r, int g, int b, std::int32_t flags = 0)
    {
        host::GraphicsImage picture(220, 120);
        // The item's inner box at the picture's top left corner.
        const host::PMRect box = host::InterfacePtr<host::IGeometry>(UIDRef(db, frame))->GetBoundingBox();
        // Shifts by the negated corner, so that the box's top left lands on 0, 0.
        picture.Port().translate(-box.left, -box.top);
        host::GraphicsData gd{&picture.Port(), UIDRef(db, frame)};
        shape->DrawAdornment(UIDRef(db, frame), shape->GetDrawOrderBits(), &gd, flags);
        return pixelsOf(picture, r, g, b);
    }

    UID frame;
    host::InterfacePtr<host::IAdornmentShape> shape;
};

TEST_F(Adornment, TheLabelShowsOnlyWhereEverythingAgrees)
{
    // Must come before drawing: without a window the picture stays blank and every row expecting a
    // label would fail.
    host::Session::Get()->OpenWindow(db);
    // A label needs an attribute, no object, level 1 or 4 and adornments switched on. Each row
    // without a label breaks one of these conditions.
    const struct {
        const wchar_t* attribute;
        const wchar_t* object;
        int level;
        bool showAdornments;
        bool label;
    } cases[] = {
        {L"A-NAME", L"", 1, true, true},   {L"A-NAME", L"", 4, true, true},    {L"A-NAME", L"", 2, true, false},
        {L"A-NAME", L"", 3, true, false},  {L"A-NAME", L"", 1, false, false},  {L"A-NAME", L"P-1", 1, true, false},
        {L"", L"", 1, true, false},
    };
    for (const auto& c : cases) {
        setData(c.attribute, c.object);
        setLevel(c.level);
        fPlatform.fWorkspace.fShowAdornments = c.showAdornments;
        EXPECT_EQ(draw(203, 43, 138) > 0, c.label) << c.level << c.showAdornments << c.object;
    }
    // The last row cleared the attribute. Restoring a state that shows the label makes the flag
    // the only difference between the next two draws.
    setData(L"A-NAME", L"");
    setLevel(1);
    fPlatform.fWorkspace.fShowAdornments = true;
    EXPECT_GT(draw(203, 43, 138), 0);
    EXPECT_EQ(draw(203, 43, 138, host::kNoAdornments), 0);
}

TEST_F(Adornment, NothingIsDrawnWithoutAWindowAndTheOverlayIsGrey)
{
    setData(L"A-NAME", L"", true);
    setLevel(1);
    // All 26400 pixels are still white, so nothing was touched.
    EXPECT_EQ(draw(255, 255, 255), 220 * 120);
    host::Session::Get()->OpenWindow(db);
    EXPECT_GT(draw(201, 201, 201), 1000);
    // The attribute and level would allow a label, but with the IL flag set its colour doesn't
    // appear.
    EXPECT_EQ(draw(203, 43, 138), 0);
}

TEST_F(Adornment, PaintedBoundsCoverTheMeasuredLabel)
{
    const host::PMRect shapeBounds{0, 0, 200, 100};
    const host::PMMatrix toView = host::PMMatrix::Translation(100, 50);
    // Gives {100, 50, 300, 150}, the corner from which the expected bounds below are measured.
    const host::PMRect view = toView.Transform(shapeBounds);
    setData(L"", L"");
    // Without an attribute the bounds shrink to an empty box at the view's top left corner.
    EXPECT_EQ(shape->GetPaintedAdornmentBounds(UIDRef(db, frame), 0x100, view, toView),
              (host::PMRect{100, 50, 100, 50}));
    setData(L"A-NAME", L"P-1");  // no label drawn, but its box is covered
    double width = 0, height = 0;
    ASSERT_TRUE(inTOVALogicAdornment::measureLabel(L"A-NAME", width, height));
    EXPECT_GT(width, 0);
    // The box is wider than the text by the label's height. A label 30 wide and 8 high would give
    // {100, 50, 138, 58}.
    EXPECT_EQ(shape->GetPaintedAdornmentBounds(UIDRef(db, frame), 0x100, view, toView),
              (host::PMRect{100, 50, 100 + width + height, 50 + height}));
    EXPECT_EQ(shape->GetPrintedAdornmentBounds(UIDRef(db, frame), 0x100, view, toView),
              shape->GetPaintedAdornmentBounds(UIDRef(db, frame), 0x100, view, toView));
    // With no item to ask, the view bounds come back unchanged.
    EXPECT_EQ(shape->GetPaintedAdornmentBounds(UIDRef::gNull, 0x100, view, toView), view);
}

TEST_F(LogicLifecycle, ErrorTextsNameTheLastErrorLogged)
{
    auto service = make<host::IErrorStringService>(inTOVALogicErrorStringService::kServiceBoss);
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->HasUserErrorString(0xa7a01));
    // The table's text, without an error an earlier test logged.
    std::string plain = service->GetUserErrorString(0xa7a01).GetUTF8String();
    // Cuts at the first " (", so "text (old error)" becomes "text". If there is none, the whole
    // string stays.
    plain = plain.substr(0, plain.find(" ("));
    EXPECT_FALSE(plain.empty());
    logMessage(DTP_POS, kLogError, "the server refused");
    logMessage(DTP_POS, kLogWarning, "a warning names nothing");
    // The warning was logged last, yet the text still names the error before it.
    EXPECT_EQ(service->GetUserErrorString(0xa7a01).GetUTF8String(), plain + " (the server refused)");
    // It stays until the next error replaces it.
    logMessage(DTP_POS, kLogError, "no such version");
    EXPECT_EQ(service->GetUserErrorString(0xa7a01).GetUTF8String(), plain + " (no such version)");
}

}  // namespace
}  // namespace indesigntest

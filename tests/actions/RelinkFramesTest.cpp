// Relinking real image frames of a stand-in document against the TOVA test
// server: frames on the page, in groups, inline in text and in table cells;
// an object that fails in one frame and relinks in another; the quiet mode.
#include "SaveTestSupport.h"

#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/actions/dtpRelinkAssets.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/model/dtpPageItemAsset.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <filesystem>

namespace actionstest {
namespace {

namespace fs = std::filesystem;

// A link's "file://" location as a path.
std::string pathOf(const std::wstring& url)
{
    const std::wstring path = url.rfind(L"file://", 0) == 0 ? url.substr(7) : url;
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == L'%' && i + 2 < path.size()) {
            out += static_cast<char>(std::stoi(std::string(path.begin() + i + 1, path.begin() + i + 3), nullptr, 16));
            i += 2;
        } else {
            out += static_cast<char>(path[i]);
        }
    }
    return out;
}

const dtpTOVAObjectRef kDrill(L"P-DRILL", L"Product");
const dtpTOVAObjectRef kSaw(L"P-SAW", L"Product");

// The images' files lie in the asset folder where the client looks for them
// (the server names them by a path relative to that folder); moving the
// folder leaves the frames' links pointing at files that are gone.
class RelinkFrames : public ActionsTest {
protected:
    void SetUp() override
    {
        fLogRules = rule("logic/actions/dtpRelinkAssets.cpp", "info");
        ActionsTest::SetUp();
        fPlatform.fWorkspace.fUseServerAssetPath = false;
        useAssetFolder("assets-old");
        fDB = newDocument("Relink.indd", {1, 1});
        ASSERT_NE(fDB, nullptr);
    }

    // Makes the folder the asset folder and puts the products' images in it.
    void useAssetFolder(const std::string& name)
    {
        fPlatform.fWorkspace.fAssetLocation = wide(fRoot + "/" + name);
        dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
        for (const dtpTOVAObjectRef& product : {kDrill, kSaw})
            for (const dtpAssetDetail& asset : retrieval.getAssetDetail(kEnglish, kMain, product,
                                                                        dtpAttribID(L"RT-MAINIMAGE"),
                                                                        dtpTOVAObjectRef(), L"")) {
                const fs::path file = pathOf(inTOVAAssetUtils::getAssetDetailIncID(kEnglish, kMain, asset, false));
                fs::create_directories(file.parent_path());
                fs::copy_file(fs::path(testsupport::sourceDir()) / "testserver/catalogue/assets" /
                                  std::string(asset.fName.begin(), asset.fName.end()),
                              file, fs::copy_options::overwrite_existing);
            }
    }

    // Mounts the product's main image into the frame through the model, then
    // gives the frame the context its later reads use.
    void mount(host::UID frame, const dtpTOVAObjectRef& product, const std::wstring& laterContext = L"CTX-EN")
    {
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, frame));
        ASSERT_NE(dynamic_cast<dtpPageItemAsset*>(item.get()), nullptr) << "not an image frame";
        dtpTOVAPageItemDataHolder data;
        data.fObject = product;
        data.fAttribID = dtpAttribID(L"RT-MAINIMAGE");
        data.setContextID(kEnglish);
        data.setWorkspaceID(kMain);
        item->setTOVAPageItemData(data);
        item = createPageItem(host::UIDRef(fDB, frame));
        ASSERT_EQ(dynamic_cast<dtpPageItemAsset*>(item.get())->importAssetData(false, false, false, 0), 1);
        ASSERT_EQ(linkFiles(frame).size(), 1u) << outLog();
        if (laterContext != L"CTX-EN") {
            data = item->getTOVAPageItemData();
            data.setContextID(dtpContextID(laterContext));
            item->setTOVAPageItemData(data);
        }
    }
    // The files the frame's images link to.
    std::vector<fs::path> linkFiles(host::UID frame) const
    {
        std::vector<fs::path> files;
        inTOVAPageItemAssetHelper helper(host::UIDRef(fDB, frame));
        for (const dtpAssetDetail& detail : helper.getBasicAssetDetails(true))
            files.emplace_back(pathOf(detail.fLinkName));
        return files;
    }
    // Whether every image of the frame links to an existing file in the folder.
    bool linkedInto(host::UID frame, const std::string& folder) const
    {
        const std::vector<fs::path> files = linkFiles(frame);
        return !files.empty() && std::all_of(files.begin(), files.end(), [&](const fs::path& f) {
            return fs::exists(f) && f.string().rfind(fRoot + "/" + folder + "/", 0) == 0;
        });
    }
    std::wstring relink(bool onlyMissing)
    {
        std::unique_ptr<dtpDocument> document = documentOf(fDB);
        return dtpRelinkAssetHandler::instance().perform(*document, onlyMissing);
    }

    const dtpWorkspaceID kMain{L"WS-MAIN"};
    host::IDataBase* fDB = nullptr;
};

// One image frame in each place an image can stand; the others' holders.
struct Placed {
    host::UID image;
    host::UID other;  // a second member of the group
};
using PlaceImage = Placed (*)(host::IDataBase* db);

Placed onThePage(host::IDataBase* db) { return {host::AddFrame(db, 0, {10, 10, 110, 110}), host::kInvalidUID}; }

Placed inAGroup(host::IDataBase* db)
{
    const host::UID member = host::AddFrame(db, 0, {200, 10, 300, 110});
    const host::UID other = host::AddFrame(db, 0, {200, 200, 300, 300});
    EXPECT_EQ(host::LayoutCmds::Group(host::UIDList(db, {member, other})), host::kSuccess);
    return {member, other};
}

Placed inlineInText(host::IDataBase* db)
{
    const host::UID text = host::AddTextFrame(db, 1, {10, 10, 300, 200});
    EXPECT_TRUE(host::SetStoryText(host::StoryOf(db, text), u"Drill: "));
    return {host::AddInlineFrame(host::StoryOf(db, text), 7, 60, 40), host::kInvalidUID};
}

Placed inATableCell(host::IDataBase* db)
{
    const host::UID text = host::AddTextFrame(db, 1, {10, 300, 400, 600});
    host::NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 2;
    host::UID table;
    EXPECT_EQ(host::TableCmds::InsertTable(host::StoryOf(db, text), 0, spec, &table), host::kSuccess);
    // The first cell's text starts after the table's anchor.
    return {host::AddInlineFrame(host::StoryOf(db, text), 1, 60, 40), host::kInvalidUID};
}

const std::pair<const char*, PlaceImage> kPlaces[] = {
    {"on the page", onThePage}, {"in a group", inAGroup}, {"inline in text", inlineInText},
    {"in a table cell", inATableCell}};

TEST_F(RelinkFrames, EachImageIsFoundAndRelinkedOnce)
{
    int n = 0;
    for (const auto& [where, place] : kPlaces) {
        SCOPED_TRACE(where);
        fDB = newDocument("Once" + std::to_string(++n) + ".indd", {1, 1});
        const host::UID image = place(fDB).image;
        ASSERT_TRUE(image.IsValid());
        mount(image, kDrill);
        EXPECT_EQ(relink(false), L"<relinkAssets DoneCount=\"1\" />");
        EXPECT_TRUE(linkedInto(image, "assets-old"));
    }
}

TEST_F(RelinkFrames, MovedFilesAreRelinkedQuietlyOrWithAReport)
{
    std::vector<host::UID> images;
    for (const auto& [where, place] : kPlaces) {
        SCOPED_TRACE(where);
        images.push_back(place(fDB).image);
        mount(images.back(), images.size() == 2 ? kSaw : kDrill);
        EXPECT_TRUE(linkedInto(images.back(), "assets-old"));
    }
    // The asset folder moves: every link points at a file that is gone.
    useAssetFolder("assets-new");
    fs::remove_all(fRoot + "/assets-old");

    // The quiet mode relinks the frames whose files are missing, and only logs.
    EXPECT_EQ(relink(true), L"<relinkAssets DoneCount=\"4\" />");
    for (const host::UID image : images)
        EXPECT_TRUE(linkedInto(image, "assets-new"));
    EXPECT_TRUE(fAsking.fAlerts.empty());
    EXPECT_EQ(occurrences(outLog(), "0xa7a00kTOVAAssetRelinkKey\n4 0xa7a00kTOVAAssetRelinkDoneKey"), 1) << outLog();
    EXPECT_EQ(relink(true), L"<relinkAssets />") << "nothing missing";
    EXPECT_TRUE(fAsking.fAlerts.empty());

    // A full run relinks every image and tells the user.
    EXPECT_EQ(relink(false), L"<relinkAssets DoneCount=\"4\" />");
    ASSERT_EQ(fAsking.fAlerts.size(), 1u);
    EXPECT_EQ(fAsking.fAlerts[0].fKind, dtpPlatformServices::kInformationAlert);
    EXPECT_EQ(fAsking.fAlerts[0].fText, L"0xa7a00kTOVAAssetRelinkKey\n4 0xa7a00kTOVAAssetRelinkDoneKey");
}

TEST_F(RelinkFrames, AnObjectIsReportedOnlyWhenItsLastFrameFailed)
{
    // The same image in two frames, on pages 1 and 2; the frame whose reads go
    // to a context the server does not know fails.
    struct Case {
        const char* name;
        bool failingFirst;
        const wchar_t* reply;
        std::size_t alerts;
    };
    const Case cases[] = {
        {"failing, then relinked", true, L"<relinkAssets DoneCount=\"1\" />", 0},
        {"relinked, then failing", false,
         L"<relinkAssets DoneCount=\"1\" ><ProblemObject O=\"AS-DRILL\" OT=\"Asset\" /></relinkAssets>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fAsking.fAlerts.clear();
        fDB = newDocument(std::string(c.failingFirst ? "FailFirst" : "FailLast") + ".indd", {1, 1});
        const host::UID first = host::AddFrame(fDB, 0, {10, 10, 110, 110});
        const host::UID second = host::AddFrame(fDB, 1, {10, 10, 110, 110});
        mount(first, kDrill, c.failingFirst ? L"CTX-GONE" : L"CTX-EN");
        mount(second, kDrill, c.failingFirst ? L"CTX-EN" : L"CTX-GONE");
        EXPECT_EQ(relink(false), c.reply);
        ASSERT_EQ(fAsking.fAlerts.size(), 1u);
        if (c.alerts == 1) {
            EXPECT_EQ(fAsking.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
            EXPECT_EQ(fAsking.fAlerts[0].fText, L"0xa7a00kTOVAAssetRelinkKey\n1 0xa7a00kTOVAAssetRelinkDoneKey\n"
                                                L"0xa7a00kTOVAAssetRelinkErrKey AS-DRILL");
        } else {
            EXPECT_EQ(fAsking.fAlerts[0].fKind, dtpPlatformServices::kInformationAlert);
        }
    }
}

TEST_F(RelinkFrames, ProblemObjectsAreListedByID)
{
    // The saw's and the drill's frames both read through an unknown context:
    // AS-DRILL comes before AS-SAW whatever the frames' order.
    const host::UID saw = host::AddFrame(fDB, 0, {10, 10, 110, 110});
    const host::UID drill = host::AddFrame(fDB, 1, {10, 10, 110, 110});
    mount(saw, kSaw, L"CTX-GONE");
    mount(drill, kDrill, L"CTX-GONE");
    EXPECT_EQ(relink(true), L"<relinkAssets />") << "nothing is missing";
    EXPECT_TRUE(fAsking.fAlerts.empty());
    EXPECT_EQ(relink(false), L"<relinkAssets ><ProblemObject O=\"AS-DRILL\" OT=\"Asset\" />"
                             L"<ProblemObject O=\"AS-SAW\" OT=\"Asset\" /></relinkAssets>");
    ASSERT_EQ(fAsking.fAlerts.size(), 1u);
    EXPECT_EQ(fAsking.fAlerts[0].fText, L"0xa7a00kTOVAAssetRelinkKey\n0 0xa7a00kTOVAAssetRelinkDoneKey\n"
                                        L"0xa7a00kTOVAAssetRelinkErrKey AS-DRILL, AS-SAW");
}

}  // namespace
}  // namespace actionstest

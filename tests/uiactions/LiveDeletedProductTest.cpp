// A product deleted on the server, in a part of the catalogue paginated as the
// main job paginates it: quillon-host runs examples/catalogue.jsx against the
// TOVA test server on the job's catalogue copy, and the last part, opened
// from the server, is saved as a user keeps it. Here that part is opened in a
// desktop session with the logic plug-in loaded from its library; the
// section's last product is then deleted from the server's catalogue files.
// An update of everything, or the update dialog with every row ticked, takes
// the deletion: the product's name and price empty, its picture frame
// cleared, and nothing is left to update, also after saving and reopening.
// A read that fails says nothing about the picture: the frame keeps it.
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/graphics/Images.h"
#include "host/script/ScriptUtils.h"
#include "host/text/Text.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/UITest.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "tools/script/ScriptEngine.h"
#include "ui/indesign/actions/inTOVAUIActionComponent.h"
#include "ui/models/dtpDBUpdateModel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace host;

// Named: the program's sources are compiled as one unit.
namespace deletedproduct {

namespace fs = std::filesystem;

// The job's default section: its last product stands alone in the second
// part, on page 3.
constexpr int kProducts = 60;
const std::u16string kDeletedName = u"Series article 60";
const std::u16string kDeletedPrice = u"25.80 EUR";
const std::wstring kDeleted = L"P-S0060";
const std::string kNothing = "<checkDBUpdate >\n</checkDBUpdate>";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class LiveDeletedProduct : public uilivetest::LiveUISessionTest {
protected:
    static void SetUpTestSuite()
    {
        LiveUISessionTest::SetUpTestSuite();
        sFolder = fs::temp_directory_path() / ("quillon-deleted-product-" + std::to_string(::getpid()));
        fs::remove_all(sFolder);
        fs::create_directories(sFolder / "home");
        sError = paginate();
    }
    static void TearDownTestSuite()
    {
        LiveUISessionTest::TearDownTestSuite();
        fs::remove_all(sFolder);
    }

    static fs::path catalogue() { return sFolder / "server"; }

    // The job's catalogue copy served here, the job run on it, and its last
    // part saved as sPart; what went wrong, or nothing.
    static std::string paginate()
    {
        const auto made = testsupport::runShellCommand(
            "python3 " + testsupport::sourceDir() + "/testserver/make-catalogue --out " + catalogue().string() +
            " --products " + std::to_string(kProducts) + " && " + testsupport::binaryDir() +
            "/tools/quillon-template-docs --sample " + (catalogue() / "assets").string() + " 2>&1");
        if (made.status != 0)
            return "the catalogue copy was not made: " + made.out;
        sObjects = readFile(catalogue() / "objects.json");
        serveCatalogue(catalogue().string());
        if (!sHttp->running())
            return "the test server did not start on the copy: " + sHttp->error();

        const std::string bin = testsupport::binaryDir() + "/bin";
        const std::string host = "HOME=" + (sFolder / "home").string() + " " + bin + "/quillon-host " + bin +
                                 "/libquillon-logic.so --arg server=" + sHttp->hostAndPort();
        const fs::path out = sFolder / "out";
        fs::create_directories(out);
        const auto job = testsupport::runShellCommand(
            host + " --arg user=demo --arg password=demo --arg out=" + out.string() + " --arg examples=" +
            testsupport::sourceDir() + "/examples --arg assets=" + catalogue().string() + " --arg products=" +
            std::to_string(kProducts) + " " + testsupport::sourceDir() + "/examples/catalogue.jsx 2>&1");
        if (job.status != 0 || job.out.find("in 2 parts") == std::string::npos)
            return "the job failed: " + job.out;
        std::string last;
        const std::string written = sHttp->control("GET", "/written").body;
        static const std::regex document("\"(DOC-[0-9]+)\": \\{");
        for (auto it = std::sregex_iterator(written.begin(), written.end(), document); it != std::sregex_iterator();
             ++it)
            last = (*it)[1].str();
        sPart = sFolder / "part-3.qdoc";
        const auto saved = testsupport::runShellCommand(
            host + " --arg password=ZGVtbw== --arg preferences=" + (out / "preferences.xml").string() +
            " --arg parts=" + last + " --arg update=0 --arg saveAs=" + sPart.string() + " " +
            testsupport::sourceDir() + "/tests/mainjob/update-check.jsx 2>&1");
        if (saved.status != 0 || saved.out.find("=====\n" + kNothing) == std::string::npos || !fs::exists(sPart))
            return "the last part was not saved up to date: " + saved.out;
        return {};
    }

    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        ASSERT_EQ(sError, "");
        fEngine = qscript::InstallEngine();
        // The job's preferences with a process folder of this test's own: the
        // catalogue's asset store is the shared asset folder.
        fs::create_directories(fs::path(fRoot) / "job");
        std::string preferences = readFile(fs::path(testsupport::sourceDir()) / "examples" /
                                           "catalogue-preferences.xml");
        preferences = std::regex_replace(preferences, std::regex("@OUTPUT@"), fRoot + "/job");
        preferences = std::regex_replace(preferences, std::regex("@ASSETS@"), catalogue().string());
        std::ofstream(fs::path(fRoot) / "preferences.xml") << preferences;
        ASSERT_EQ(script(L"app.tovaLogicPlugin.loadPreferences('" + wide(fRoot) + L"/preferences.xml'); 'loaded'"),
                  L"loaded");
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
        openPart("part.qdoc");
    }
    void TearDown() override
    {
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        ScriptUtils::RemoveScriptRunner(fEngine);
        // The catalogue as it was, for the next test's reset.
        std::ofstream(catalogue() / "objects.json", std::ios::binary) << sObjects;
        LiveUISessionTest::TearDown();
    }
    static void restoreOnServer()
    {
        std::ofstream(catalogue() / "objects.json", std::ios::binary) << sObjects;
        ASSERT_TRUE(sHttp->reset());
    }

    static std::wstring script(const std::wstring& source) { return inTOVAUIActions::handleScript(source); }
    // The front document's answer to an XML action.
    static std::string xmlAction(const std::string& request)
    {
        return narrow(script(L"app.activeDocument.xmlAction('" + wide(request) + L"')"));
    }

    // A copy of the saved part, in front.
    void openPart(const std::string& name)
    {
        fs::copy_file(sPart, fs::path(fRoot) / name);
        open(fRoot + "/" + name);
        findDeletedProductsFrames();
    }
    void open(const std::string& path)
    {
        UIDRef document;
        ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kFullUI}, &document), kSuccess);
        fDb = document.GetDataBase();
        ASSERT_EQ(Session::Get()->GetFrontDocument(), fDb);
    }
    void saveAndReopen()
    {
        const std::string path = fRoot + "/part-updated.qdoc";
        const UIDRef document = LayoutUtils::GetDocument(fDb);
        ASSERT_EQ(DocUtils::SaveDocumentAs(document, IDFile(path)), kSuccess);
        ASSERT_EQ(DocUtils::CloseDocument(document), kSuccess);
        open(path);
    }

    // The deleted product's name and price frames (by their text) and its
    // picture frame (by the object its page data names), with the picture.
    void findDeletedProductsFrames()
    {
        for (UID item : LayoutUtils::AllPageItems(fDb)) {
            if (InterfacePtr<ITextModel>(TextUtils::GetStoryOf(UIDRef(fDb, item)), kTextModelIID)) {
                if (text(item) == kDeletedName)
                    fName = item;
                else if (text(item) == kDeletedPrice)
                    fPrice = item;
                continue;
            }
            InterfacePtr<IinTOVAPageItemData> data(UIDRef(fDb, item), IinTOVAPageItemData::kDefaultIID);
            if (data && data->getHolder().fObject.fObjectID == kDeleted)
                fPicture = item;
        }
        ASSERT_TRUE(fName.IsValid() && fPrice.IsValid() && fPicture.IsValid()) << "the product's frames on page 3";
        ASSERT_EQ(pictures(), 1u);
    }
    std::u16string text(UID frame) const
    {
        InterfacePtr<ITextModel> model(TextUtils::GetStoryOf(UIDRef(fDb, frame)), kTextModelIID);
        std::u16string shown;
        for (char16_t c : model->GetText(0, model->TotalLength()))
            if (c != 0xFEFF && c != u'\r')
                shown += c;
        return shown;
    }
    std::size_t pictures() const { return GraphicsUtils::ImagesOf(UIDRef(fDb, fPicture)).size(); }
    InterfacePtr<IinTOVALogicDocCmd> command() const
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }

    // The product deleted from the catalogue's files, and the section no
    // longer listing it; a reset reads them.
    static void deleteOnServer()
    {
        const auto edited = testsupport::runShellCommand(
            "python3 -c 'import json, sys\n"
            "path = sys.argv[1]\n"
            "objects = json.load(open(path))\n"
            "objects[\"series\"][0][\"count\"] -= 1\n"
            "for o in objects[\"objects\"]:\n"
            "    if o[\"id\"] == \"SEC-SERIES\":\n"
            "        o[\"autoPage\"][\"objects\"].pop()\n"
            "json.dump(objects, open(path, \"w\"), indent=1)' " +
            (catalogue() / "objects.json").string() + " 2>&1");
        ASSERT_EQ(edited.status, 0) << edited.out;
        ASSERT_TRUE(sHttp->reset());
    }

    // The logic's error lines written since the log had that many bytes.
    std::vector<std::string> errorsSince(std::size_t from = 0) const
    {
        std::vector<std::string> errors;
        const std::string log = logText().substr(std::min(from, logText().size()));
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" ERR ") != std::string::npos)
                errors.push_back(line);
        return errors;
    }
    std::string logText() const
    {
        std::string log;
        const fs::path folder = fs::path(fRoot) / "job" / "process" / "logs";
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                log += readFile(entry.path());
        return log;
    }

    // After the update: the product's values and picture are gone, and
    // neither check finds anything to update.
    void expectDeletionTaken(const char* when)
    {
        SCOPED_TRACE(when);
        // The values are gone; the tags' own text stands in for them.
        EXPECT_EQ(text(fName).find(kDeletedName), std::u16string::npos) << "the name is emptied";
        EXPECT_EQ(text(fPrice).find(kDeletedPrice), std::u16string::npos) << "the price is emptied";
        EXPECT_NE(text(fName).find(u"<TOVAREF A=\"A-NAME\" O=\"P-S0060\""), std::u16string::npos);
        EXPECT_EQ(pictures(), 0u) << "the picture frame is cleared";
        EXPECT_EQ(xmlAction("<checkDBUpdate outputFullTable=\"1\"/>"), kNothing);
        EXPECT_TRUE(command()->getFrameUpdateData(false).empty()) << "the update dialog's check";
    }

    static inline fs::path sFolder;
    static inline fs::path sPart;
    static inline std::string sObjects;
    static inline std::string sError;
    IScriptRunner* fEngine = nullptr;
    IDataBase* fDb = nullptr;
    UID fName = kInvalidUID, fPrice = kInvalidUID, fPicture = kInvalidUID;
};

// The update of everything, plain or forced, and a relink to the other
// version, which updates every value, answer OK and take the deletion: the
// name and price lose their values, the picture goes; nothing is logged as
// an error. So does a layer of the part mapped to the other version for the
// picture.
TEST_F(LiveDeletedProduct, TheUpdateOfEverythingTakesTheDeletionAndLeavesNothingToUpdate)
{
    struct Case {
        const char* request;
        const char* answer;  // how the answer begins
        bool values;         // whether the name and price are updated too
    };
    const Case updates[] = {
        {"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\"/>", "OK", true},
        {"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\" forced=\"1\"/>", "OK", true},
        {"<relinkDocument><VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>", "OK", true},
        {"<layerMapping apply=\"1\"><layer name=\"Images\" versionID=\"V-DE\"/></layerMapping>", "<layerMapping",
         false},
    };
    int run = 0;
    for (const Case& c : updates) {
        const std::string update = c.request;
        SCOPED_TRACE(update);
        if (run++ > 0) {
            ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(fDb)), kSuccess);
            restoreOnServer();
            openPart("part-" + std::to_string(run) + ".qdoc");
        }
        ASSERT_EQ(xmlAction("<checkDBUpdate outputFullTable=\"1\"/>"), kNothing) << "the saved part is up to date";
        deleteOnServer();
        const std::string listed = xmlAction("<checkDBUpdate outputFullTable=\"1\"/>");
        EXPECT_NE(listed.find("objectID=\"P-S0060\""), std::string::npos) << listed;
        const std::size_t logged = logText().size();

        const std::string answer = xmlAction(update);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
        if (!c.values) {
            EXPECT_EQ(pictures(), 0u) << "the picture frame is cleared";
            const std::string left = xmlAction("<checkDBUpdate outputFullTable=\"1\"/>");
            EXPECT_EQ(left.find("<Asset "), std::string::npos) << left;
            continue;
        }
        expectDeletionTaken("after the update");
        EXPECT_EQ(errorsSince(logged), std::vector<std::string>());
        saveAndReopen();
        expectDeletionTaken("after saving and reopening");
    }
}

// The update dialog, every row ticked: the name, the price and the picture
// are taken together in one step.
TEST_F(LiveDeletedProduct, TheUpdateDialogWithEveryRowTickedTakesTheDeletion)
{
    deleteOnServer();
    int32_t listed = -1;
    queueDriver(3200, [&](IDialog* dialog) {
        listed = dtpDBUpdateModel::getNumRows();
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    });
    InterfacePtr<IActionManager> actions(GetExecutionContextSession());
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(uilivetest::kUIPlugIn + 0x1c), nullptr));
    EXPECT_GE(listed, 3) << "the name, the price and the picture";
    expectDeletionTaken("after the dialog's update");
    saveAndReopen();
    expectDeletionTaken("after saving and reopening");
}

// A read that fails (a server fault, a dropped connection, a gateway's
// answer) says nothing about the picture: the update keeps the frame as it
// is and reports the failure; once the server answers again, the update
// takes the deletion.
TEST_F(LiveDeletedProduct, AFailedReadKeepsThePictureAndReportsFailure)
{
    struct Case {
        const char* name;
        std::function<bool()> fail;
    };
    const Case cases[] = {
        {"a server fault", [] { return sHttp->failOperation("obj:getObjectList", "backend down"); }},
        {"a dropped connection", [] { return sHttp->dropConnection("obj:getObjectList"); }},
        {"a gateway's answer", [] { return sHttp->answerStatus("obj:getObjectList", 503, "busy"); }},
    };
    deleteOnServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fail());
        const std::size_t logged = logText().size();
        EXPECT_EQ(xmlAction("<updateOptions allAsset=\"1\"/>"), "Error");
        EXPECT_EQ(pictures(), 1u) << "the picture is kept";
        const std::vector<std::string> errors = errorsSince(logged);
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("Assets of P-S0060") != std::string::npos;
        })) << "the frame's failure is logged";
        ASSERT_TRUE(sHttp->clearScenarios());
    }
    EXPECT_EQ(xmlAction("<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\"/>"), "OK");
    expectDeletionTaken("once the server answers");
}

}  // namespace deletedproduct

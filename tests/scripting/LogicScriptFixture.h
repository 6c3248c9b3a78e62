// Runs scripts in quillon-host with the logic plug-in alone, against the
// TOVA test server, with a home folder of the test's own (so the process
// folder, its "tmp" and "scripts" lie in a temporary directory). Scripts
// log in with the stored (base64) form of the password: "ZGVtbw==" is demo's.
// LogicScriptTest serves the sample catalogue; CatalogueScriptTest the
// build's catalogue copy with real template documents and server documents.
#pragma once

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TovaServerFixture.h"
#include "tests/support/TestPaths.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace scriptingtest {

// One test server for the whole test suite, reset before every test, on a
// copy of the catalogue copy with the objects of script-catalogue.py.
class TemplateCatalogueServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = std::filesystem::temp_directory_path() / ("quillon-script-catalogue-" + std::to_string(::getpid()));
        std::filesystem::remove_all(sFolder);
        std::filesystem::copy(testsupport::templateCatalogue(), sFolder, std::filesystem::copy_options::recursive);
        const auto added = testsupport::runShellCommand("python3 " + testsupport::sourceDir() + "/tests/scripting/script-catalogue.py " +
                                                        sFolder.string() + " 2>&1");
        ASSERT_EQ(added.status, 0) << added.out;
        sServer = std::make_unique<testsupport::TovaTestServer>();
        testsupport::TovaTestServer::Options options;
        options.catalogue = sFolder.string();
        sServer->start(options);
    }
    static void TearDownTestSuite()
    {
        sServer.reset();
        std::filesystem::remove_all(sFolder);
    }
    void SetUp() override
    {
        ASSERT_TRUE(sServer && sServer->running()) << (sServer ? sServer->error() : "no server");
        ASSERT_TRUE(sServer->reset()) << "the test server did not reset";
    }
    static testsupport::TovaTestServer& server() { return *sServer; }

private:
    static inline std::filesystem::path sFolder;
    static inline std::unique_ptr<testsupport::TovaTestServer> sServer;
};

template <class ServerFixture>
class ScriptTestOn : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fHome = std::filesystem::temp_directory_path() /
                ("quillon-scripting-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(fHome);
        std::filesystem::create_directories(processFolder());
    }
    void TearDown() override { std::filesystem::remove_all(fHome); }

    std::filesystem::path processFolder() const { return fHome / "tova-dtp" / "indesign"; }

    std::string write(const std::filesystem::path& path, const std::string& text) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string writeScript(const std::string& name, const std::string& text) const
    {
        return write(fHome / name, text);
    }
    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A document made by `build` in a session of this process, saved in the
    // home folder under `name`; its path (empty when it failed).
    std::string saveDocument(const std::string& name, const std::function<host::IDataBase*()>& build) const
    {
        host::SessionOptions options;
        options.homeFolder = fHome.string();
        host::Session::Start(options);
        const std::string path = (fHome / name).string();
        host::IDataBase* db = build();
        const bool saved = db && host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db),
                                                                host::IDFile(path)) == host::kSuccess;
        host::Session::Stop();
        return saved ? path : std::string();
    }

    // The texts of the stories of a saved document's text frames, by the
    // frames' top-left corner in pasteboard coordinates ("left,top").
    std::map<std::string, std::u16string> storyTexts(const std::string& path) const
    {
        host::SessionOptions options;
        options.homeFolder = fHome.string();
        host::Session::Start(options);
        std::map<std::string, std::u16string> texts;
        host::UIDRef document;
        if (host::DocUtils::OpenDocument({host::IDFile(path), host::kSuppressUI, false}, &document) ==
            host::kSuccess) {
            host::IDataBase* db = document.GetDataBase();
            for (host::UID item : host::LayoutUtils::AllPageItems(db)) {
                const host::UIDRef story = host::TextUtils::GetStoryOf(host::UIDRef(db, item));
                host::InterfacePtr<host::ITextModel> model(story, host::kTextModelIID);
                if (!model)
                    continue;
                const host::PMRect box = host::Geometry::GetBoundsInPasteboard(host::UIDRef(db, item));
                std::u16string text = model->GetText(0, model->TotalLength());
                std::erase(text, u'\xFEFF');  // element markers
                if (!text.empty() && text.back() == u'\r')
                    text.pop_back();  // the story's closing return
                texts[std::to_string(static_cast<int>(box.left)) + "," + std::to_string(static_cast<int>(box.top))] =
                    text;
            }
        }
        host::Session::Stop();
        return texts;
    }

    // Runs the script; the script sees the server as app.scriptArgs "server"
    // and the process folder as "pf". Standard error is kept in `out` too.
    testsupport::ShellResult run(const std::string& script, const std::string& arguments = {}) const
    {
        const std::string bin = testsupport::binaryDir() + "/bin";
        return testsupport::runShellCommand("cd " + fHome.string() + " && HOME=" + fHome.string() + " " + bin +
                                            "/quillon-host " + bin + "/libquillon-logic.so " + script +
                                            " --arg server=" + ServerFixture::server().hostAndPort() + " --arg pf=" +
                                            processFolder().string() + " " + arguments + " 2>&1");
    }
    // The completion value: the lines after the marker line the script
    // prints first ("=====").
    static std::string resultOf(const testsupport::ShellResult& r)
    {
        const auto marker = r.out.rfind("=====\n");
        return marker == std::string::npos ? r.out : r.out.substr(marker + 6);
    }

    std::filesystem::path fHome;
};

using LogicScriptTest = ScriptTestOn<testsupport::TovaServerFixture>;
using CatalogueScriptTest = ScriptTestOn<TemplateCatalogueServer>;

// A script body whose completion value is "=====\n" and the lines of `out`
// (quillon-host ends the value with a line feed).
inline std::string scriptText(const std::string& body)
{
    return "var out = [];\nvar plugin = app.tovaLogicPlugin;\nvar server = app.scriptArgs.getValue('server');\n" + body +
           "\n'=====\\n' + out.join('\\n');\n";
}

}  // namespace scriptingtest

// A temporary folder as process, template and document folder, a session,
// and platform services that record alerts and answer the server flag.
#pragma once

#include "host/Session.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filestest {

// One object serves as both platform services and data store. Tests set its fields directly, and
// code that asks through the installed services sees the change on its next call.
class TestPlatform : public dtpPlatformServices, public dtpAppDataStore {
public:
    bool isServerSession() override { return fServer; }
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    // Hands out the member itself, not a copy; this object keeps ownership.
    dtpTOVAAppDataHolder* workspaceAppData() override { return &fAppData; }
    bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder) override {
        fAppData = holder;
        return true;
    }

    struct Alert {
        AlertKind fKind;
        std::wstring fText;
    };
    // Grows in call order and is not cleared by the fixture; GoogleTest builds a new fixture for
    // each test, so it starts empty.
    std::vector<Alert> fAlerts;
    dtpTOVAAppDataHolder fAppData;
    bool fServer = false;
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/quillon-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        fRoot = pattern;
        // Only named here, not created, unlike the template folder below.
        fPlatform.fAppData.fProcessFolder = wide(fRoot + "/pf");
        fPlatform.fAppData.fTemplatePath = wide(fRoot + "/templates");
        std::filesystem::create_directories(fRoot + "/templates");
        host::SessionOptions options;
        options.documentFolder = fRoot + "/docs";
        options.homeFolder = fRoot;
        // The plug-in's classes are in before the session, as when it loads.
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start(options);
    }
    void TearDown() override {
        // The session stops before its document and home folders are deleted under it.
        host::Session::Stop();
        std::filesystem::remove_all(fRoot);
    }

    static std::wstring wide(const std::string& s) { return dtpTOVAStringUtils::fromUTF8(s); }
    static std::string narrow(const std::wstring& s) { return dtpTOVAStringUtils::toUTF8(s); }
    static std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t value) {
        return std::vector<std::uint8_t>(count, value);
    }
    // Makes missing parent folders and replaces an existing file's content.
    static void writeFile(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // A missing file reads as an empty string, the same as an empty file.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string tmp() const { return fRoot + "/pf/tmp"; }

    // Declared before the two scoped installers, so it is built before them and outlives them;
    // they hold on until after TearDown.
    TestPlatform fPlatform;
    dtpScopedPlatformServices fInstalled{fPlatform};
    dtpScopedAppDataStore fStoreInstalled{fPlatform};
    std::string fRoot;
};

}  // namespace filestest

// A session per test in a temporary process folder, the script engine
// installed, and the logs and the fake plug-in's record emptied.
#pragma once

#include "host/Alerts.h"
#include "host/Session.h"
#include "host/script/ScriptUtils.h"
#include "tests/hostscript/ScriptTestProviders.h"
#include "tools/script/ScriptEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace scripttest {

// SetUp depends on its order: the folder has to exist before the session takes it as process
// folder, and the logs are cleared after the session start and the engine installation, so lines
// written by those do not count for the test.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep parallel runs apart. The folder is still
        // removed first, because a killed run leaves its files behind and process ids are reused.
        fTemp = std::filesystem::temp_directory_path() /
                ("quillon-script-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(fTemp);
        std::filesystem::create_directories(fTemp);
        host::SessionOptions options;
        options.processFolder = fTemp.string();
        options.homeFolder = fTemp.string();
        options.serverMode = true;
        // A derived fixture has to fill fArguments before this SetUp runs; a later change does not
        // reach the session.
        options.arguments = fArguments;
        host::Session::Start(options);
        fRunner = qscript::InstallEngine();
        host::AlertLog::Clear();
        host::ScriptLog::Clear();
        host::ScriptUtils::ClearScriptArgs();
        // The record is static and outlives a test, so counts such as valueSets would otherwise
        // carry over.
        State() = Record();
    }
    void TearDown() override {
        host::Session::Stop();
        std::filesystem::remove_all(fTemp);
    }

    std::string Path(const std::string& name) const { return (fTemp / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // Runs source text; the completion value as the script prints it, or
    // "error: <file>:<line>: <message>".
    std::string Run(const std::string& source, const std::string& name = "test.jsx") {
        host::RunScriptParams params(fRunner);
        params.SetShowErrorAlert(false);
        if (fRunner->RunSource(source, name, params) != host::kSuccess)
            return "error: " + params.fErrorFile + ":" + std::to_string(params.fErrorLine) + ": " + params.fErrorMessage;
        return params.fHasResult ? params.fResultText : "undefined";
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : host::ScriptLog::Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path fTemp;
    std::vector<std::string> fArguments;
    host::IScriptRunner* fRunner = nullptr;
};

}  // namespace scripttest

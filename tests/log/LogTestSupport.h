// A temporary home and process folder, a fake host and a log reset to its
// state before the start, for every log test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/data/dtpTOVAAppDataHolder.h"

// Reaches into the log's own fields. The log is a single instance for the whole process, so
// whatever a test leaves in it would be met by the next one; a new field that keeps state needs
// its line in reset() too.
struct dtpLogAccess {
    static void reset()
    {
        // Held over the whole reset so that no other user of the mutex sees half-cleared state. It
        // is recursive, so a call made below may lock it again on this thread.
        std::lock_guard<std::recursive_mutex> lock(dtpLogMutex());
        dtpLog& log = dtpLog::getInstance();
        log.fOptionsPath.clear();
        log.fOptionsTime = 0;
        log.fRules.clear();
        log.fLogFiles.clear();
        log.fDynamicConfig.clear();
        // Goes with the clearing of the rules: cached answers would otherwise outlive the rules
        // they came from.
        log.forgetRuleCache();
        log.fRequestCounter = 1;
        log.fResponseCounter = 1;
        log.fRecordDocument = false;
        log.fOpenRecordedDocument = false;
        log.fDownloadCounter = 1;
        log.fPlayback = false;
        log.fPlaybackFolder.clear();
        log.fPlaybackOffset = 0;
        log.fRecordingFull = false;
        log.fCollecting = false;
        log.fCollected.clear();
        log.fLastError.clear();
        log.fShuttingDown = false;
        // Takes the log back to before its start, so lines are held as early lines again until the
        // next start().
        log.fStarted = false;
        log.fEarlyLines.clear();
        // A due time left by a test that moved the clock forward would put off the next test's
        // look at the options file.
        log.fNextOptionsCheck = 0;
    }
    static size_t earlyLines() { return dtpLog::getInstance().fEarlyLines.size(); }
    static void setOptionsTime(std::time_t time) { dtpLog::getInstance().fOptionsTime = time; }
};

// Plays host and application data store in one object. A test sets the inputs, such as fAnswer,
// fUserInterface, fNow or fTranslations, before the call and afterwards reads the records in
// fAlerts, fQuestions, fSelections and fStores.
class FakePlatform : public dtpPlatformServices, public dtpAppDataStore {
public:
    struct Alert {
        AlertKind fKind;
        std::wstring fText;
    };

    std::wstring getTranslatedString(const char* key) override
    {
        auto found = fTranslations.find(key);
        // Keys without an entry go to the base class, so its own fallback is what the tests see
        // for untranslated text.
        return found != fTranslations.end() ? found->second : dtpPlatformServices::getTranslatedString(key);
    }
    bool isServerSession() override { return fServerSession; }
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    bool showOkCancel(const std::wstring& text) override
    {
        fQuestions.push_back(text);
        return fAnswer;
    }
    // The call is counted even when it reports failure; the comma operator returns the second
    // value.
    bool selectPageItem(const dtpPageItemIDData&) override { return ++fSelections, fUserInterface; }
    bool askAboutPageItem(const char* messageKey, const char*, const char*, const char*,
                          const dtpPageItemIDData&, int32_t, int32_t& answer) override
    {
        // Leaves answer and fQuestions untouched, so the caller has to fall back on its own
        // default.
        if (!fUserInterface)
            return false;
        fQuestions.push_back(getTranslatedString(messageKey));
        answer = fItemAnswer;
        return true;
    }
    const dtpTOVAAppDataHolder* workspaceAppData() override { return fHasWorkspace ? &fWorkspace : nullptr; }
    bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder) override
    {
        if (!fHasWorkspace)
            return false;
        // The old data is copied before it is overwritten, because the notification compares both.
        // It comes last, so whoever is told already finds the new data in the workspace.
        dtpTOVAAppDataHolder previous = fWorkspace;
        fWorkspace = holder;
        ++fStores;
        notifyIfProcessFolderChanged(previous, holder);
        return true;
    }
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHomeVariable; }
    int32_t commandLineInstance() override { return fInstance; }
    int32_t serverPort() override { return fPort; }
    std::time_t now() override { return fNow; }
    std::clock_t processorTime() override { return fProcessorTime; }

    std::map<std::string, std::wstring> fTranslations;
    std::vector<Alert> fAlerts;
    std::vector<std::wstring> fQuestions;
    bool fAnswer = true;
    bool fUserInterface = false;
    int32_t fItemAnswer = 0;
    int fSelections = 0;
    bool fServerSession = false;
    dtpTOVAAppDataHolder fWorkspace;
    bool fHasWorkspace = true;
    int fStores = 0;
    std::string fHome;
    std::string fHomeVariable;
    int32_t fInstance = -1;
    int32_t fPort = 0;
    std::time_t fNow = 1489483613;  // 2017-03-14 09:26:53 UTC
    // At a million ticks per second this is 0.1396 s, which also shows that the fraction is
    // rounded up and not cut to .139.
    std::clock_t fProcessorTime = 139600;  // written as .140
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log lines carry local time, so a fixed zone makes the expected headers the same on any
        // machine; tzset() puts the variable into effect.
        setenv("TZ", "UTC", 1);
        tzset();
        // mkdtemp writes the chosen name over the six X, so this must be a writable array and not
        // a literal.
        char pattern[] = "/tmp/quillon-log-XXXXXX";
        fRoot = mkdtemp(pattern);
        fHome = fRoot + "/home";
        std::filesystem::create_directories(fHome);
        fPlatform.fHome = fHome;
        fPlatform.fHomeVariable = fHome;
        // The home folder is set first, since from here on the log gets its paths, time and
        // answers from fPlatform.
        fScope = std::make_unique<dtpScopedPlatformServices>(fPlatform);
        fStoreScope = std::make_unique<dtpScopedAppDataStore>(fPlatform);
        dtpLogAccess::reset();
    }
    void TearDown() override
    {
        // The log lets go of its files while the fake is still installed; then the scopes end in
        // reverse order and the folder goes last.
        dtpLogAccess::reset();
        fStoreScope.reset();
        fScope.reset();
        std::filesystem::remove_all(fRoot);
    }

    dtpLog& log() { return dtpLog::getInstance(); }
    std::string processFolder() const { return fHome + "/tova-dtp/indesign/"; }
    std::string logFile() const { return processFolder() + "logs/inTOVA.0.log"; }
    std::string optionsFile() const { return processFolder() + "inTOVALogOptions.xml"; }

    // A file that does not exist reads as "", the same as an empty one.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole content and makes the parent folders if needed. The temporary stream
    // closes at the end of its statement, so the text is on file before the log looks.
    static void write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Line feeds are dropped and a final one adds no empty entry: "a\nb\n" and "a\nb" both give
    // two lines.
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Options with one log file and the given rules; the log starts from them.
    void startWith(std::string logFileAttributes, const std::string& rules)
    {
        // Keeps rotation out of tests that do not ask for a size of their own.
        if (logFileAttributes.find("maxsize") == std::string::npos)
            logFileAttributes += " maxsize=\"1M\"";
        write(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" + fRoot + "/out.log\" " +
                                 logFileAttributes + " />\n" + rules + "</dtpLogOptions>\n");
        log().start();
    }
    std::string outLog() const { return read(fRoot + "/out.log"); }

    std::string fRoot;
    std::string fHome;
    // Declared before the scopes that refer to it, so it is destroyed after them.
    FakePlatform fPlatform;
    std::unique_ptr<dtpScopedPlatformServices> fScope;
    std::unique_ptr<dtpScopedAppDataStore> fStoreScope;
};

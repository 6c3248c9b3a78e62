// The process-wide log: rules per category, rotating log files, error
// collection, the queue of lines reported before the start, the options file
// and the recording and playback of server traffic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "logic/core/dtpLog.h"
#include "logic/core/Observer.h"

class dtpLog : public Observer {
public:
    struct LogFile {
        std::string fName;
        std::string fFile;
        uint64_t fMaxSize = 0;
        int32_t fHistory = 0;
        bool fSkipHeader = false;
        bool fCycle = false;
    };
    struct Rule {
        std::string fCategory;
        int32_t fLevel = 0;
        std::string fTarget;
    };
    struct CacheEntry {
        int32_t fLevel = 0;
        const LogFile* fLogFile = nullptr;
    };
    struct CollectedLine {
        int32_t fLevel = 0;
        std::wstring fMessage;
    };
    struct EarlyLine {
        bool fWide = false;
        int32_t fLevel = 0;
        std::string fCategory;
        std::string fContext;
        std::string fMessage;
        std::wstring fWideMessage;
    };

    static dtpLog& getInstance();

    void start();
    bool isStarted();
    // A change of the process folder: start again from its options file.
    void update(Subject* subject) override;

    bool isLevelEnabled(int32_t level, std::string_view category);
    // The same, remembering the category's rule under the key for the
    // report functions' lock-free answer (dtpLogLevelCache).
    bool isLevelEnabled(int32_t level, std::string_view category, uint64_t cacheKey);
    void logMessage(int32_t level, const std::string& category, const std::string& context,
                    const std::wstring& message, bool collect);
    void logMessageUTF8(int32_t level, std::string_view category, std::string_view context,
                        std::string_view message, bool collect);
    const LogFile* findLogFile(int32_t level, std::string_view category);

    void startErrorCollection();
    void stopErrorCollection(bool discard);
    bool isCollectingErrors();
    std::wstring getCollectedMessagesXML(bool clear);
    std::vector<CollectedLine> getCollectedLines();
    // The newest collected lines kept while collection is on.
    static constexpr size_t kMaxCollectedLines = 10000;
    std::wstring getLastError();
    void setShuttingDown();

    static std::wstring levelName(int32_t level);
    static int32_t levelFromName(const std::string& name);

    // Options file.
    void readOptions(bool force);
    void readOptionsFile();
    void writeOptions();
    void createDefaultOptions();
    void adoptOptionsFile(const std::string& path);
    std::string getDynamicConfigValue(const std::string& name) const;
    // Drops the entry and writes the options file again.
    void removeDynamicConfigValue(const std::string& name);
    static std::string ruleToXML(const Rule& rule);
    const std::string& getOptionsPath() const { return fOptionsPath; }
    std::vector<Rule> getRules();
    std::vector<LogFile> getLogFiles();

    // Recording of server traffic.
    bool isRecording();
    bool logCommsMessage(const char* chunk, size_t length, bool response);
    bool logActionInstruction(int32_t kind);
    bool logActionParameters(const std::wstring& parameters);
    // Where the document of a recorded drop is saved: <comms>/<number>_Document.indd.
    std::wstring recordedDocumentPath(uint64_t number);
    // Saves the helper's document there through the installed saver.
    bool recordDocument(class dtpDocumentHelper* helper, uint64_t number);
    void recordPreferences(const std::wstring& preferences, const std::wstring& folder);
    // The login data of a connection, without the password.
    bool recordConnect(const std::wstring& server, const std::wstring& user);
    // The UI plug-in's record of its login, written before it logs in. The
    // password is not written; playback logs in without one.
    void writeConnectRecord(const std::wstring& server, const std::wstring& user, const std::string& password);

    // Playback.
    void startPlayback(const std::string& folder);
    void stopPlayback();
    bool isPlayback() const { return fPlayback; }
    // The next recorded response chunk, at most capacity bytes of it per call;
    // a chunk larger than the buffer continues on the next call.
    size_t readStandAlone(char* buffer, size_t capacity);
    void readActionInstruction(const std::string& fileName, int32_t& kind);
    void readFileContents(const std::string& fileName, std::string& contents);
    void readPreferences(std::wstring& preferences);
    void readConnectRecord(std::wstring& server, std::wstring& user, std::string& password);

    uint64_t fRequestCounter = 1;
    uint64_t fResponseCounter = 1;
    bool fRecordDocument = false;
    bool fOpenRecordedDocument = false;
    uint32_t fDownloadCounter = 1;

    dtpLog(const dtpLog&) = delete;
    dtpLog& operator=(const dtpLog&) = delete;

private:
    dtpLog();
    ~dtpLog() override;
    friend struct dtpLogAccess;

    void applyOptionsElement(const class dtpXMLElement& element);
    // The category's cache entry, found or made by the rule lookup.
    const CacheEntry& ruleFor(std::string_view category);
    // Empties the rule cache and every answer given from it.
    void forgetRuleCache();
    void applyStartSettings();
    void noteLine(int32_t level, const std::wstring& message, bool collect);

    std::string fOptionsPath;
    std::time_t fOptionsTime = 0;
    std::vector<Rule> fRules;
    std::vector<LogFile> fLogFiles;
    std::map<std::string, std::string> fDynamicConfig;
    std::map<std::string, CacheEntry, std::less<>> fRuleCache;
    bool fPlayback = false;
    std::string fPlaybackFolder;
    uint64_t fPlaybackOffset = 0;  // read position in the current response file
    bool fRecordingFull = false;
    bool fCollecting = false;
    std::vector<CollectedLine> fCollected;
    std::wstring fLastError;
    bool fShuttingDown = false;
    bool fStarted = false;
    std::vector<EarlyLine> fEarlyLines;
    std::time_t fNextOptionsCheck = 0;
    bool fReadingOptions = false;  // the folder lookup may report into the log
};

// A host volume path "Disk:Users:me:" as the POSIX path "/Volumes/Disk/Users/me/".
void hfsPathToPosix(std::string& path);

// Recording of server traffic into numbered files of the comms folder, and
// playback from such a folder without a server.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpLogTrace.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpDataFolders.h"

namespace {

// The largest number that fits the five digits of fileNumber. Up to here the names have equal
// length and sort in the order of recording.
constexpr uint64_t kLastFileNumber = 99999;

// Pads with zeros to five digits: 7 becomes 00007. Recording and playback both build their names
// with it, so a change here must suit both.
std::string fileNumber(uint64_t number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%05llu", static_cast<unsigned long long>(number));
    return buffer;
}

std::string commsFolder()
{
    return dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kComms));
}

// Recorded files may hold customer data: owner only.
bool writePrivateFile(const std::string& path, const void* data, size_t length)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open counts only for a file it creates. One that already exists keeps its
    // old mode, so it is narrowed here, before the data goes in.
    fchmod(fd, 0600);
    bool written = writeAllBytes(fd, data, length);
    // close stands first in the condition so that the descriptor is released even when the write
    // has failed.
    return ::close(fd) == 0 && written;
}

void reportMissingFile(const std::string& path)
{
    std::string message = "Unable to find file " + path + "\n";
    alertErrorTranslated(DTP_POS, message.c_str(), false);
}

}  // namespace

// Turns Disk:jobs:one into /Volumes/Disk/jobs/one. The first part is taken as the volume name, so
// a path that is already POSIX must not be passed in.
void hfsPathToPosix(std::string& path)
{
    for (char& c : path)
        if (c == ':')
            c = '/';
    path.insert(0, "/Volumes/");
}

// False during playback, so replayed traffic doesn't count as traffic to record. The recording
// methods below test isStarted() but not this condition.
bool dtpLog::isRecording()
{
    return !fPlayback && isStarted() && isLevelEnabled(kLogMsgRecord, "commsState");
}

// The number of the next file of a counter; recording stops rather than
// overwrite the first files of the same recording.
static bool takeNumber(uint64_t& counter, uint64_t& number, bool& full)
{
    // 99999 is still handed out and leaves the counter at 100000; from then on each call fails.
    // The full flag limits the error message to one, and both counters share that flag.
    if (counter > kLastFileNumber) {
        if (!full)
            logMessageInCategory(DTP_POS, kLogError, "record",
                                 "recording stopped: more than %llu files in the comms folder\n",
                                 static_cast<unsigned long long>(kLastFileNumber));
        full = true;
        return false;
    }
    number = counter++;
    return true;
}

// Requests and responses are numbered separately, for example 00012_Request.txt and
// 00009_Response.txt. A null chunk passes only with length 0 and records an empty file. The number
// is used up before writing, so a failed write leaves a gap.
bool dtpLog::logCommsMessage(const char* chunk, size_t length, bool response)
{
    if (!isStarted() || (!chunk && length > 0))
        return false;
    uint64_t number = 0;
    if (!takeNumber(response ? fResponseCounter : fRequestCounter, number, fRecordingFull))
        return false;
    std::string name = fileNumber(number) + (response ? "_Response.txt" : "_Request.txt");
    logMessageInCategory(DTP_POS, kLogDebug, "record", "to file %s\n", name.c_str());
    std::string path = commsFolder() + name;
    if (response)
        return writePrivateFile(path, chunk, length);
    // Masking works in place, so it needs a copy; the caller's chunk stays unchanged.
    std::string masked(chunk, length);
    maskPasswords(masked);
    return writePrivateFile(path, masked.data(), masked.size());
}

// Uses the response counter without advancing it, so the action gets the number of the response
// recorded next. A second action before that response overwrites the first.
bool dtpLog::logActionInstruction(int32_t kind)
{
    if (!isStarted() || fResponseCounter > kLastFileNumber)
        return false;
    std::string name = fileNumber(fResponseCounter) + "_Action.dat";
    logMessageInCategory(DTP_POS, kLogDebug, "record", "to file %s\n", name.c_str());
    // Stores the four raw bytes in the byte order of the machine, which is how
    // readActionInstruction takes them back.
    return writePrivateFile(commsFolder() + name, &kind, sizeof kind);
}

// Numbered like the action itself, so 00012_ActionParameters.txt belongs to 00012_Action.dat as
// long as no response is recorded in between.
bool dtpLog::logActionParameters(const std::wstring& parameters)
{
    if (!isStarted() || fResponseCounter > kLastFileNumber)
        return false;
    std::string name = fileNumber(fResponseCounter) + "_ActionParameters.txt";
    logMessageInCategory(DTP_POS, kLogDebug, "record", "to file %s\n", name.c_str());
    std::string text = dtpTOVAStringUtils::toUTF8(parameters);
    return writePrivateFile(commsFolder() + name, text.data(), text.size());
}

std::wstring dtpLog::recordedDocumentPath(uint64_t number)
{
    return dtpDataFolders::getFolder(dtpDataFolders::kComms) + dtpTOVAStringUtils::fromUTF8(fileNumber(number)) +
           L"_Document.indd";
}

void dtpLog::recordPreferences(const std::wstring& preferences, const std::wstring& folder)
{
    std::string path = dtpTOVAStringUtils::toUTF8(folder) + "/Preferences.txt";
    std::string text = dtpTOVAStringUtils::toUTF8(preferences);
    writePrivateFile(path, text.data(), text.size());
}

// The password stays out: playback logs in without one.
static bool writeConnectFile(uint64_t number, const std::wstring& server, const std::wstring& user)
{
    std::string text = dtpTOVAStringUtils::toUTF8(server) + "\n" + dtpTOVAStringUtils::toUTF8(user) + "\n";
    return writePrivateFile(commsFolder() + fileNumber(number) + "_Connect.txt", text.data(), text.size());
}

bool dtpLog::recordConnect(const std::wstring& server, const std::wstring& user)
{
    if (!isStarted() || fResponseCounter > kLastFileNumber)
        return false;
    return writeConnectFile(fResponseCounter, server, user);
}

// The last argument is ignored, so both ways of recording a connection give the same file of two
// lines: server, then user.
void dtpLog::writeConnectRecord(const std::wstring& server, const std::wstring& user, const std::string&)
{
    if (isStarted())
        writeConnectFile(fResponseCounter, server, user);
}

void dtpLog::startPlayback(const std::string& folder)
{
    fPlayback = true;
    fDownloadCounter = 1;
    fPlaybackOffset = 0;
    fPlaybackFolder = folder.empty() ? commsFolder() : folder;
    // Hosts hand volume paths with colons; a POSIX path is taken as it is.
    if (!fPlaybackFolder.empty() && fPlaybackFolder.front() != '/')
        hfsPathToPosix(fPlaybackFolder);
    // The reading methods put the file name straight behind the folder, so it has to end in a
    // slash.
    if (fPlaybackFolder.back() != '/')
        fPlaybackFolder += '/';
}

void dtpLog::stopPlayback()
{
    fPlayback = false;
}

// Hands out the recorded responses one after another, reopening the file on each call and
// continuing at fPlaybackOffset. With 1500 bytes and a buffer of 1000, the first call returns 1000
// and keeps the number; the second returns 500 and moves on to the next file.
size_t dtpLog::readStandAlone(char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0 || fResponseCounter > kLastFileNumber)
        return 0;
    std::string path = fPlaybackFolder + fileNumber(fResponseCounter) + "_Response.txt";
    if (fPlaybackOffset == 0)
        logMessageInCategory(DTP_POS, kLogDebug, "replay", "reading soap response from %s\n", path.c_str());
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        // A missing file is skipped, so the next call tries the following number. The caller sees
        // 0, the same as for an empty file.
        ++fResponseCounter;
        fPlaybackOffset = 0;
        return 0;
    }
    size_t copied = 0;
    if (std::fseek(in, static_cast<long>(fPlaybackOffset), SEEK_SET) == 0) {
        while (copied < capacity) {
            size_t n = std::fread(buffer + copied, 1, std::min<size_t>(1024, capacity - copied), in);
            if (n == 0)
                break;
            copied += n;
        }
    }
    // A chunk larger than the buffer continues on the next call.
    bool more = copied == capacity && std::fgetc(in) != EOF;
    std::fclose(in);
    // A file that exactly fills the buffer counts as finished, because the extra fgetc has already
    // met its end.
    if (more) {
        fPlaybackOffset += copied;
    } else {
        fPlaybackOffset = 0;
        ++fResponseCounter;
    }
    return copied;
}

void dtpLog::readActionInstruction(const std::string& fileName, int32_t& kind)
{
    std::string path = fPlaybackFolder + fileName;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        reportMissingFile(path);
        return;
    }
    int32_t value = 0;
    // The value is passed on only if all four bytes were read; after a shorter file kind keeps
    // what the caller put there.
    if (std::fread(&value, 1, sizeof value, in) == sizeof value)
        kind = value;
    std::fclose(in);
}

// Appends to contents. Unlike the readers of actions and preferences, it raises no alert for a
// missing file and leaves contents as it was.
void dtpLog::readFileContents(const std::string& fileName, std::string& contents)
{
    appendFileContents(fPlaybackFolder + fileName, contents);
}

void dtpLog::readPreferences(std::wstring& preferences)
{
    std::string path = fPlaybackFolder + "Preferences.txt";
    std::string text;
    if (!appendFileContents(path, text)) {
        reportMissingFile(path);
        return;
    }
    preferences = dtpTOVAStringUtils::fromUTF8(text);
}

// Without a file for the current response number, all three arguments keep their values. Otherwise
// all three are replaced, and a record of two words gives an empty password.
void dtpLog::readConnectRecord(std::wstring& server, std::wstring& user, std::string& password)
{
    std::string text;
    if (!appendFileContents(fPlaybackFolder + fileNumber(fResponseCounter) + "_Connect.txt", text))
        return;
    std::wistringstream words(dtpTOVAStringUtils::fromUTF8(text));
    std::wstring readServer, readUser, readPassword;
    words >> readServer >> readUser >> readPassword;
    server = readServer;
    user = readUser;
    // Older recordings carry a third word; new ones leave it out.
    password = dtpTOVAStringUtils::toUTF8(readPassword);
}

/*
 * Gives fuzz targets their common ground: wide text derived from raw bytes, a platform whose home
 * is a fresh temporary folder, and resets for the log's state. The platform is installed once per
 * process, and its folder is deleted at exit. The resets reach the log's private fields through an
 * access struct and change them under the log's own mutex. A failed check prints its message and
 * aborts.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpPlatformServices.h"

// The log's test access: the queue of lines before the start, the options.
struct dtpLogAccess {
    static void forgetEarlyLines()
    {
        std::lock_guard<std::recursive_mutex> lock(dtpLogMutex());
        dtpLog::getInstance().fEarlyLines.clear();
        dtpLog::getInstance().fLastError.clear();
    }
    static void forgetOptions()
    {
        std::lock_guard<std::recursive_mutex> lock(dtpLogMutex());
        dtpLog& log = dtpLog::getInstance();
        log.fRules.clear();
        log.fLogFiles.clear();
        log.fDynamicConfig.clear();
        log.fRuleCache.clear();
        log.fOptionsTime = 0;
        log.fNextOptionsCheck = 0;
        log.fEarlyLines.clear();
    }
    static std::string optionsPath() { return dtpLog::getInstance().fOptionsPath; }
};

namespace fuzz {

namespace {

class QuietPlatform : public dtpPlatformServices {
public:
    explicit QuietPlatform(std::string home) : fHome(std::move(home)) {}
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }

private:
    std::string fHome;
};

std::string gRoot;

void removeRoot()
{
    // With an error code, remove_all reports a failed deletion there instead of throwing during
    // exit.
    std::error_code ignored;
    if (!gRoot.empty())
        std::filesystem::remove_all(gRoot, ignored);
}

}  // namespace

std::wstring wideFromBytes(const uint8_t* data, size_t size)
{
    static const wchar_t kSpecial[] = {L'\u201C', L'\u201D', L'\u00AB', L'\u00BB', L'\u00E9',
                                       L'\u4E2D', L'\U0001F600', L'\u2011'};
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // Byte 0x82 picks entry 2, the left guillemet. Bytes from 0x88 up keep their value as the
        // code point, so 0xE9 is an accented e.
        text += b >= 0x80 && b < 0x88 ? kSpecial[b - 0x80] : static_cast<wchar_t>(b);
    }
    return text;
}

std::pair<std::string_view, std::string_view> splitAt(const uint8_t* data, size_t size, char separator)
{
    // Both parts are views into the caller's bytes and last only as long as those do.
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t at = all.find(separator);
    if (at == std::string_view::npos)
        return {all, {}};
    return {all.substr(0, at), all.substr(at + 1)};
}

void installQuietPlatform()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            fail("no temporary folder");
        gRoot = pattern;
        // Registered before the static platform is built, so at exit the platform is destroyed
        // first and the folder removed after it.
        std::atexit(removeRoot);
        static QuietPlatform platform(gRoot);
        dtpPlatformServices::install(&platform);
    });
}

void forgetQueuedLogLines()
{
    dtpLogAccess::forgetEarlyLines();
}

void forgetLogOptions()
{
    dtpLogAccess::forgetOptions();
}

std::string logOptionsPath()
{
    return dtpLogAccess::optionsPath();
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    // Aborting, unlike returning, makes libFuzzer report the input as a crash and keep it.
    std::abort();
}

}  // namespace fuzz

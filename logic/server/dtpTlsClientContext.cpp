#include "logic/server/dtpTlsClientContext.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include "logic/server/dtpInterfaceUtils.h"

namespace {

constexpr time_t kRacySeconds = 2;

// What a file was when the store was loaded from it.
struct FileIdentity {
    std::string fPath;
    bool fExists = false;
    dev_t fDevice = 0;
    ino_t fInode = 0;
    off_t fSize = 0;
    struct timespec fModified {};
    // Set by the system on every write or change of times, so also a copy
    // that keeps the source's time of change counts as changed.
    struct timespec fChanged {};
    // Changed so recently that a further change within the file system's
    // clock tick could leave size and time as they are: such a file is also
    // compared by its content, until it is seen again unchanged and settled.
    bool fRacy = false;
    size_t fDigest = 0;
    // A handle of the file as it was looked at (for a settled identity of a
    // file that exists), so that the next look needs no walk of its path.
    std::shared_ptr<const int> fHandle;

    static FileIdentity of(const std::string& path)
    {
        FileIdentity identity;
        identity.fPath = path;
        struct stat status;
        if (!path.empty() && stat(path.c_str(), &status) == 0) {
            identity.fExists = true;
            identity.fDevice = status.st_dev;
            identity.fInode = status.st_ino;
            identity.fSize = status.st_size;
            identity.fModified = status.st_mtim;
            identity.fChanged = status.st_ctim;
            struct timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            identity.fRacy = now.tv_sec - std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec) < kRacySeconds;
        }
        return identity;
    }
    static bool same(const struct timespec& a, const struct timespec& b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    bool sameStatus(const struct stat& status) const
    {
        return fExists && fDevice == status.st_dev && fInode == status.st_ino && fSize == status.st_size &&
               same(fModified, status.st_mtim) && same(fChanged, status.st_ctim);
    }
    bool sameStatus(const FileIdentity& other) const
    {
        return fPath == other.fPath && fExists == other.fExists && fDevice == other.fDevice &&
               fInode == other.fInode && fSize == other.fSize && same(fModified, other.fModified) &&
               same(fChanged, other.fChanged);
    }
    void takeDigest()
    {
        // In one read: a CA bundle is a few hundred kilobytes and a racy one
        // is read on every call until it settles.
        std::ifstream in(fPath, std::ios::binary);
        std::string content;
        if (in) {
            content.resize(static_cast<size_t>(std::max<off_t>(fSize, 0)));
            in.read(content.data(), static_cast<std::streamsize>(content.size()));
            content.resize(static_cast<size_t>(in.gcount()));
            // A file grown since it was looked at is read to its end.
            char rest[4096];
            while (in.read(rest, sizeof rest) || in.gcount() > 0)
                content.append(rest, static_cast<size_t>(in.gcount()));
        }
        fDigest = std::hash<std::string>()(content);
    }
    // Holds a handle of the file, when it exists and its identity has settled.
    void takeHandle()
    {
        fHandle.reset();
        if (!fExists || fRacy)
            return;
        const int handle = open(fPath.c_str(), O_PATH | O_CLOEXEC);
        struct stat status;
        if (handle < 0)
            return;
        if (fstat(handle, &status) != 0 || !sameStatus(status)) {
            close(handle);
            return;
        }
        fHandle = std::shared_ptr<const int>(new int(handle), [](const int* held) {
            close(*held);
            delete held;
        });
    }
    // True when the file its handle holds is still at its path unchanged:
    // written again in place it shows new times, replaced or deleted it has
    // no name left. False also when no handle is held; the path then tells.
    bool unchangedByHandle() const
    {
        struct stat status;
        return fHandle && fstat(*fHandle, &status) == 0 && status.st_nlink > 0 && sameStatus(status);
    }
    // Whether the file is still the one this identity was taken of; a racy
    // identity that proves unchanged and has settled becomes a plain one.
    bool stillIs(FileIdentity& now)
    {
        if (!sameStatus(now))
            return false;
        if (!fRacy && !now.fRacy)
            return true;
        now.takeDigest();
        if (now.fDigest != fDigest)
            return false;
        if (!now.fRacy) {
            *this = now;
            takeHandle();
        }
        return true;
    }
};

struct SharedTls {
    SSL_CTX* fContext = nullptr;
    // Numbers each context built, so that what was made under an older one is told apart.
    unsigned long long fGeneration = 0;
    FileIdentity fCAFile;
    FileIdentity fExtraCAFile;
};

std::mutex gSharedMutex;
SharedTls gShared;
unsigned long long gLastGeneration = 0;
// Taken before a context is built, so that a file changed while it loads
// counts as changed at the next call.
thread_local SharedTls tBuilding;

void release(SharedTls& shared)
{
    if (shared.fContext)
        SSL_CTX_free(shared.fContext);
    shared.fContext = nullptr;
}

// The shared context's CA files, when both are still as it was built from
// them at the same paths: told by their handles, without a walk of their
// paths (which costs an HTTPS call on a kept connection a good part of its
// own set-up). A file without a handle (none configured, missing, or
// changed of late) is left to the full look.
bool unchangedByHandles(const std::string& caFile, const std::string& extraFile)
{
    const auto unchanged = [](const FileIdentity& identity, const std::string& path) {
        return identity.fPath == path && (path.empty() ? !identity.fExists : identity.unchangedByHandle());
    };
    return unchanged(gShared.fCAFile, caFile) && unchanged(gShared.fExtraCAFile, extraFile);
}

void useShared(struct soap* context)
{
    SSL_CTX_up_ref(gShared.fContext);
    // soap_done releases this reference.
    context->ctx = gShared.fContext;
    context->ssl_flags = SOAP_SSL_CLIENT | SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION;
}

}  // namespace

bool useSharedTlsContext(struct soap* context, const std::string& caFile)
{
    const std::string extraFile = getExtraCAFile();
    {
        std::lock_guard<std::mutex> lock(gSharedMutex);
        if (gShared.fContext && !context->ctx && unchangedByHandles(caFile, extraFile)) {
            useShared(context);
            return true;
        }
    }
    FileIdentity ca = FileIdentity::of(caFile);
    FileIdentity extra = FileIdentity::of(extraFile);
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gShared.fContext && !context->ctx && gShared.fCAFile.stillIs(ca) && gShared.fExtraCAFile.stillIs(extra)) {
        useShared(context);
        return true;
    }
    // A changed file is never answered by the store loaded from the old one.
    release(gShared);
    for (FileIdentity* identity : {&ca, &extra})
        if (identity->fRacy)
            identity->takeDigest();
    tBuilding.fCAFile = ca;
    tBuilding.fExtraCAFile = extra;
    return false;
}

void shareTlsContext(struct soap* context, const std::string& caFile)
{
    if (!context || !context->ctx || tBuilding.fCAFile.fPath != caFile)
        return;
    std::lock_guard<std::mutex> lock(gSharedMutex);
    release(gShared);
    SSL_CTX_up_ref(context->ctx);
    gShared.fContext = context->ctx;
    gShared.fGeneration = ++gLastGeneration;
    gShared.fCAFile = tBuilding.fCAFile;
    gShared.fExtraCAFile = tBuilding.fExtraCAFile;
    gShared.fCAFile.takeHandle();
    gShared.fExtraCAFile.takeHandle();
}

void forgetSharedTlsContext()
{
    std::lock_guard<std::mutex> lock(gSharedMutex);
    release(gShared);
}

unsigned long long sharedTlsGeneration(const struct soap* context)
{
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (!gShared.fContext || !context || context->ctx != gShared.fContext)
        return 0;
    return gShared.fGeneration;
}

unsigned long long currentTlsGeneration()
{
    std::lock_guard<std::mutex> lock(gSharedMutex);
    return gShared.fContext ? gShared.fGeneration : 0;
}

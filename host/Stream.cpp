/*
 * Moves values between objects and little-endian bytes, the same call serving both directions.
 * Files go through memory too: a read loads the whole file first, and a write gathers its bytes
 * and stores them on Close. A failed read turns the stream bad and later transfers then leave
 * values alone, so a caller can run a whole sequence and check IsGood at the end. Strings and UID
 * lists pass their count through XferCount before allocating, and replace the caller's value only
 * after a complete read.
 */
#include "host/Stream.h"

#include "host/Files.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace host {

namespace {
template <class T>
void xferLittle(IPMStream& s, T& v) {
    std::uint8_t bytes[sizeof(T)];
    std::uint64_t raw = 0;
    if (s.IsWriting()) {
        std::memcpy(&raw, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(raw >> (8 * i));
        s.XferBytes(bytes, sizeof(T));
    } else {
        s.XferBytes(bytes, sizeof(T));
        if (!s.IsGood()) return;
        // The bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300.
        for (std::size_t i = 0; i < sizeof(T); ++i) raw |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        std::memcpy(&v, &raw, sizeof(T));
    }
}
}  // namespace

void IPMStream::XferBool(bool& v) {
    std::uint8_t b = v ? 1 : 0;
    XferByte(b);
    if (IsReading() && IsGood()) v = b != 0;
}
void IPMStream::xferBytesOf(std::int16_t& v) { xferLittle(*this, v); }
void IPMStream::xferBytesOf(std::int32_t& v) { xferLittle(*this, v); }
void IPMStream::xferBytesOf(std::uint32_t& v) { xferLittle(*this, v); }
void IPMStream::xferBytesOf(std::int64_t& v) { xferLittle(*this, v); }
void IPMStream::xferBytesOf(PMReal& v) { xferLittle(*this, v); }
void IPMStream::XferPoint(PMPoint& p) {
    XferReal(p.x);
    XferReal(p.y);
}
void IPMStream::XferRect(PMRect& r) {
    XferReal(r.left);
    XferReal(r.top);
    XferReal(r.right);
    XferReal(r.bottom);
}
void IPMStream::XferMatrix(PMMatrix& m) {
    for (PMReal* v : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty}) XferReal(*v);
}
void IPMStream::XferString(std::string& s) {
    std::uint32_t size = static_cast<std::uint32_t>(s.size());
    if (!XferCount(size, 1)) return;
    if (IsReading()) {
        std::string text(size, '\0');
        XferBytes(text.data(), size);
        if (IsGood()) s = std::move(text);
    } else {
        XferBytes(s.data(), size);
    }
}
void IPMStream::XferUIDs(std::vector<UID>& uids) {
    std::uint32_t count = static_cast<std::uint32_t>(uids.size());
    // With 10 bytes left, a count of 3 is refused, since 10 / 4 allows 2 whole items.
    if (!XferCount(count, sizeof(std::uint32_t))) return;
    // In one piece where the values' bytes are their stored form: a journal
    // keeps a long list (the spreads) before each change of it.
    constexpr bool kWhole = std::endian::native == std::endian::little && sizeof(UID) == sizeof(std::uint32_t) &&
                            std::is_trivially_copyable_v<UID>;
    if (IsReading()) {
        std::vector<UID> read(count);
        if constexpr (kWhole) {
            if (count > 0) XferBytes(read.data(), read.size() * sizeof(UID));
        } else {
            for (auto& u : read) XferID(u);
        }
        if (IsGood()) uids = std::move(read);
    } else if constexpr (kWhole) {
        if (count > 0) XferBytes(uids.data(), uids.size() * sizeof(UID));
    } else {
        for (auto& u : uids) XferID(u);
    }
}

namespace {
// What a reading stream has left; kUnsizedLimit when it cannot tell.
std::uint64_t bytesLeft(const IPMStream& s) {
    const std::int64_t position = s.GetPosition(), length = s.GetLength();
    // At position 100 of 150 this is 50; a stream that answers -1 gets the limit instead.
    return position >= 0 && length >= position ? static_cast<std::uint64_t>(length - position) : IPMStream::kUnsizedLimit;
}
}  // namespace

bool IPMStream::Holds(std::uint64_t bytes) {
    if (!IsReading()) return true;
    if (IsGood() && bytes <= bytesLeft(*this)) return true;
    SetBad();
    return false;
}

bool IPMStream::XferCount(std::uint32_t& count, std::size_t itemBytes) {
    XferInt32(count);
    if (fMemory && static_cast<const MemoryStream*>(this)->IsReading()) {
        // What a stream read from memory has left is known without asking
        // (a file's every record and part starts with a count).
        auto* memory = static_cast<MemoryStream*>(this);
        if (memory->MemoryStream::IsGood() &&
            (itemBytes == 0 || count <= (memory->size() - memory->Position()) / itemBytes))
            return true;
        memory->SetBad();
        // Zero keeps a caller that ignores the result from looping or allocating on a damaged
        // count.
        count = 0;
        return false;
    }
    if (!IsReading()) return IsGood();
    // Divided, not multiplied: a count near 2^32 times an item must not wrap.
    if (IsGood() && (itemBytes == 0 || count <= bytesLeft(*this) / itemBytes)) return true;
    SetBad();
    count = 0;
    return false;
}

bool IPMStream::XferCount(std::int32_t& count, std::size_t itemBytes) {
    std::uint32_t raw = static_cast<std::uint32_t>(count);
    const bool fits = XferCount(raw, itemBytes);
    if (!IsReading()) return fits;
    // When itemBytes is 0 the unsigned check passes any value read, so the sign is tested here:
    // 0xFFFFFFFF would turn into -1.
    if (fits && raw <= static_cast<std::uint32_t>(INT32_MAX)) {
        count = static_cast<std::int32_t>(raw);
        return true;
    }
    SetBad();
    count = 0;
    return false;
}

// fMemory promises that the object is a MemoryStream: XferCount and xferValue cast on the strength
// of it.
MemoryStream::MemoryStream() : fReading(false) { fMemory = true; }
MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : fBytes(std::move(bytes)), fReading(true) {
    fEnd = fBytes.size();
    fMemory = true;
}
// An empty view is stored as null, so data() and size() fall back to the empty fBytes and to fEnd,
// which is 0.
MemoryStream::MemoryStream(const std::uint8_t* bytes, std::size_t count)
    : fView(count ? bytes : nullptr), fViewSize(count), fReading(true) {
    fMemory = true;
}

void MemoryStream::XferBytes(void* bytes, std::size_t count) {
    if (!fGood || count == 0) return;
    if (fReading) {
        // A read that does not fit copies nothing, not even the part that is there.
        if (count > size() - fPos) {
            fGood = false;
            return;
        }
        std::memcpy(bytes, data() + fPos, count);
        fPos += count;
    } else {
        put(bytes, count);
    }
}

// Doubling keeps reallocations few: with 200 bytes written and 100 more to come, the largest of
// 300, 400 and 256 is taken. fEnd, not the vector's size, marks what was written.
void MemoryStream::makeRoom(std::size_t count) {
    fBytes.resize(std::max({fEnd + count, 2 * fEnd, std::size_t(256)}));
}

void MemoryStream::Overwrite(std::size_t position, const void* bytes, std::size_t count) {
    if (fReading || position > fEnd || count > fEnd - position) return;
    std::memcpy(fBytes.data() + position, bytes, count);
}

// The four length bytes do not count themselves: with `at` 10 and 30 bytes written, 16 is stored,
// as hex 10 00 00 00.
void MemoryStream::FillLength(std::size_t at) {
    if (fReading || at > fEnd || fEnd - at < 4) return;
    const auto length = static_cast<std::uint32_t>(fEnd - at - 4);
    for (int i = 0; i < 4; ++i) fBytes[at + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// The end itself is a valid position, and a successful seek clears an earlier failure.
bool MemoryStream::Seek(std::int64_t position) {
    if (!fReading || position < 0 || static_cast<std::size_t>(position) > size()) return false;
    fPos = static_cast<std::size_t>(position);
    fGood = true;
    return true;
}

namespace {
// Collects the bytes and writes the file in one go on Close.
class FileWriteStream : public MemoryStream {
public:
    explicit FileWriteStream(std::string path) : fPath(std::move(path)) {}
    // Stores the file if nobody called Close; to learn whether that worked, call Close and ask
    // IsGood first.
    ~FileWriteStream() override { FileWriteStream::Close(); }
    bool IsGood() const override { return fWriteOK && MemoryStream::IsGood(); }
    void Close() override {
        if (fClosed) return;
        // Set before any work, so the destructor's call does not write the file a second time.
        fClosed = true;
        FILE* f = std::fopen(fPath.c_str(), "wb");
        if (!f) {
            fWriteOK = false;
            return;
        }
        const auto& bytes = Bytes();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) fWriteOK = false;
        // Buffered bytes may leave the process only here, so a failing fclose counts as a failed
        // write.
        if (std::fclose(f) != 0) fWriteOK = false;
    }

private:
    std::string fPath;
    bool fClosed = false;
    bool fWriteOK = true;
};
}  // namespace

namespace {
// The first inUse streams are lent out, the rest are idle. They are held by pointer because open
// writers keep their addresses while the vector grows.
struct ScratchPool {
    std::vector<std::unique_ptr<MemoryStream>> streams;
    std::size_t inUse = 0;
};
ScratchPool& scratchPool() {
    thread_local ScratchPool pool;
    return pool;
}
// A buffer that grew past this is not kept for the next writer.
constexpr std::size_t kScratchKeep = std::size_t(1) << 20;
}  // namespace

ScratchWriter::ScratchWriter() {
    ScratchPool& pool = scratchPool();
    if (pool.inUse == pool.streams.size()) pool.streams.push_back(std::make_unique<MemoryStream>());
    fStream = pool.streams[pool.inUse++].get();
    // The last user's bytes are still in the buffer, since writers do not clear it on the way out.
    fStream->Clear();
}

// Gives back the top slot, so writers must end in the reverse order of their making and on the
// thread that made them.
ScratchWriter::~ScratchWriter() {
    ScratchPool& pool = scratchPool();
    --pool.inUse;
    if (fStream->Capacity() > kScratchKeep) *fStream = MemoryStream();
}

namespace StreamUtil {
std::unique_ptr<MemoryStream> CreateMemoryStreamWrite() { return std::make_unique<MemoryStream>(); }
std::unique_ptr<MemoryStream> CreateMemoryStreamRead(const void* bytes, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return std::make_unique<MemoryStream>(std::vector<std::uint8_t>(p, p + count));
}
std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file) {
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::ReadFileBytes(file, bytes)) return nullptr;
    return std::make_unique<MemoryStream>(std::move(bytes));
}
// Append mode creates a missing file but leaves an existing one's content, which stays until Close
// replaces it.
std::unique_ptr<IPMStream> CreateFileStreamWrite(const IDFile& file) {
    // Fail now, not at Close, when the file cannot be created at all.
    FILE* probe = std::fopen(file.GetPath().c_str(), "ab");
    if (!probe) return nullptr;
    std::fclose(probe);
    return std::make_unique<FileWriteStream>(file.GetPath());
}
}  // namespace StreamUtil

}  // namespace host

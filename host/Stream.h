// Streams that objects read and write themselves through: one call moves a
// value in whichever direction the stream goes. Little-endian, fixed widths.
#pragma once

#include "host/IDs.h"
#include "host/Types.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace host {

class IDFile;

class IPMStream {
public:
    virtual ~IPMStream() = default;
    virtual bool IsReading() const = 0;
    bool IsWriting() const { return !IsReading(); }
    // False once a read ran past the end or a write failed; later transfers
    // then leave values as they are.
    virtual bool IsGood() const = 0;
    // Moves `count` raw bytes.
    virtual void XferBytes(void* bytes, std::size_t count) = 0;
    virtual void Close() {}
    // Where a stream that can go back stands, its length and going there;
    // -1 and false for one that cannot.
    virtual std::int64_t GetPosition() const { return -1; }
    virtual std::int64_t GetLength() const { return -1; }
    virtual bool Seek(std::int64_t /*position*/) { return false; }

    void XferBool(bool& v);
    void XferByte(std::uint8_t& v) { XferBytes(&v, 1); }
    // Inline: a memory stream takes the value's bytes where the caller
    // stands (objects stream themselves a small value at a time).
    void XferInt16(std::int16_t& v) { xferValue(v); }
    void XferInt32(std::int32_t& v) { xferValue(v); }
    void XferInt32(std::uint32_t& v) { xferValue(v); }
    void XferInt64(std::int64_t& v) { xferValue(v); }
    void XferReal(PMReal& v) { xferValue(v); }
    void XferID(UID& v) {
        std::uint32_t raw = v.Get();
        XferInt32(raw);
        v = UID(raw);  // unchanged when writing or when nothing was read
    }
    void XferID(ClassID& v) { XferInt32(v.value); }
    void XferID(ImplementationID& v) { XferInt32(v.value); }
    void XferID(PMIID& v) { XferInt32(v.value); }
    void XferPoint(PMPoint& p);
    void XferRect(PMRect& r);
    void XferMatrix(PMMatrix& m);
    // UTF-8 text with its byte count.
    void XferString(std::string& s);
    void XferUIDs(std::vector<UID>& uids);

    // A count of the items that follow, each at least `itemBytes` long in
    // the stream. Reading, a count that the rest of the stream cannot hold
    // marks the stream bad and reads as 0: a damaged file is refused before
    // anything is allocated for it. A signed count below 0 is damage too.
    bool XferCount(std::uint32_t& count, std::size_t itemBytes);
    bool XferCount(std::int32_t& count, std::size_t itemBytes);
    // Reading: whether `bytes` more bytes can follow; if not, the stream is
    // marked bad. A stream that cannot tell its length allows kUnsizedLimit.
    bool Holds(std::uint64_t bytes);
    static constexpr std::uint64_t kUnsizedLimit = std::uint64_t(1) << 24;
    // Marks the stream bad: what it holds is not what a writer wrote.
    virtual void SetBad() {}

    // A memory stream: the typed transfers above go to its bytes directly
    // instead of through XferBytes (a journal snapshot is mostly small
    // values, and the virtual call cost more than the copy).
    bool IsMemory() const { return fMemory; }

protected:
    bool fMemory = false;

private:
    template <class T>
    void xferValue(T& v);
    // Other streams: the value's bytes in little-endian order.
    void xferBytesOf(std::int16_t& v);
    void xferBytesOf(std::int32_t& v);
    void xferBytesOf(std::uint32_t& v);
    void xferBytesOf(std::int64_t& v);
    void xferBytesOf(PMReal& v);
};

// A stream over bytes in memory: reading from a copy or from bytes the
// caller keeps alive meanwhile, or writing into a buffer the caller takes
// afterwards.
class MemoryStream : public IPMStream {
public:
    MemoryStream();                                  // writing
    explicit MemoryStream(std::vector<std::uint8_t> bytes);  // reading
    MemoryStream(const std::uint8_t* bytes, std::size_t count);  // reading, not copied
    bool IsReading() const final { return fReading; }
    bool IsGood() const override { return fGood; }
    void SetBad() override { fGood = false; }
    // Final: the typed transfers' direct path does what it does.
    void XferBytes(void* bytes, std::size_t count) final;
    // The direct path of a value of N bytes: the same bytes XferBytes would
    // move. False when nothing moved (a read past the end).
    template <std::size_t N>
    bool XferFixed(std::uint8_t* bytes) {
        if (!fGood) return false;
        if (fReading) {
            if (N > size() - fPos) {
                fGood = false;
                return false;
            }
            std::memcpy(bytes, data() + fPos, N);
            fPos += N;
        } else {
            put(bytes, N);
        }
        return true;
    }
    // The bytes written or copied in; a stream over borrowed bytes owns none.
    const std::vector<std::uint8_t>& Bytes() const {
        trim();
        return fBytes;
    }
    std::vector<std::uint8_t> TakeBytes() {
        trim();
        fEnd = 0;
        return std::move(fBytes);
    }
    std::size_t Position() const { return fPos; }
    bool AtEnd() const { return fPos >= size(); }
    std::int64_t GetPosition() const override { return static_cast<std::int64_t>(fReading ? fPos : fEnd); }
    std::int64_t GetLength() const override { return static_cast<std::int64_t>(size()); }
    // A reading stream only; a good one again.
    bool Seek(std::int64_t position) override;
    // Writing: room for `count` bytes in all, and starting over while
    // keeping the room, so a buffer serves again without being allocated.
    void Reserve(std::size_t count) { fBytes.reserve(count); }
    void Clear() {
        fEnd = 0;  // the room made stays
        fGood = true;
    }
    std::size_t Capacity() const { return fBytes.capacity(); }
    // Writing: replaces bytes already written (a length known afterwards).
    void Overwrite(std::size_t position, const void* bytes, std::size_t count);
    // Writing: stores in the four bytes at `at` (an Int32 written there
    // earlier) how many bytes follow them, in the stream's own byte order.
    void FillLength(std::size_t at);
    // The bytes read (owned or borrowed) or written so far.
    const std::uint8_t* data() const { return fView ? fView : fBytes.data(); }
    std::size_t size() const { return fView ? fViewSize : fEnd; }

private:
    // Written bytes go into room made ahead (a value at a time through the
    // vector's own insert cost more than the value); the vector is cut to
    // what was written whenever it is shown.
    void put(const void* bytes, std::size_t count) {
        if (fBytes.size() - fEnd < count) makeRoom(count);
        std::memcpy(fBytes.data() + fEnd, bytes, count);
        fEnd += count;
    }
    void makeRoom(std::size_t count);
    void trim() const {
        if (fBytes.size() != fEnd) fBytes.resize(fEnd);
    }

    mutable std::vector<std::uint8_t> fBytes;
    std::size_t fEnd = 0;  // bytes written, or owned bytes being read
    const std::uint8_t* fView = nullptr;  // borrowed bytes being read
    std::size_t fViewSize = 0;
    std::size_t fPos = 0;
    bool fReading;
    bool fGood = true;
};

template <class T>
inline void IPMStream::xferValue(T& v) {
    if constexpr (std::endian::native == std::endian::little) {
        if (fMemory) {
            // The value's own bytes are its little-endian form.
            static_cast<MemoryStream*>(this)->XferFixed<sizeof(T)>(reinterpret_cast<std::uint8_t*>(&v));
            return;
        }
    }
    xferBytesOf(v);
}

// A writing stream whose buffer the thread keeps between uses: bytes
// written through it are taken out at their exact size, one allocation
// however they grew (journal states are written a few bytes at a time).
// Nests: a writer made while another is open gets a buffer of its own.
class ScratchWriter {
public:
    ScratchWriter();
    ~ScratchWriter();
    ScratchWriter(const ScratchWriter&) = delete;
    ScratchWriter& operator=(const ScratchWriter&) = delete;
    MemoryStream& Stream() { return *fStream; }
    std::vector<std::uint8_t> Copy() const { return {fStream->data(), fStream->data() + fStream->size()}; }

private:
    MemoryStream* fStream;
};

namespace StreamUtil {
std::unique_ptr<MemoryStream> CreateMemoryStreamWrite();
std::unique_ptr<MemoryStream> CreateMemoryStreamRead(const void* bytes, std::size_t count);
// The whole file is read at once; null when it cannot be opened.
std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file);
// Replaces the file's content on Close (or destruction); null when the
// file cannot be created.
std::unique_ptr<IPMStream> CreateFileStreamWrite(const IDFile& file);
}  // namespace StreamUtil

}  // namespace host

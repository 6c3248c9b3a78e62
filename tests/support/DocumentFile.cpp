/*
 * Takes a document file apart into records and parts and builds one again. A file is a 24-byte
 * header (magic, version, body length, CRC) and a body with next, root, the record count and the
 * records; a record holds its class and its parts. Parse fills the structs, a caller may change
 * them or set a stated count or size, and Bytes writes the body and wraps it, computing length and
 * CRC last so that they match the changed body.
 */
#include "tests/support/DocumentFile.h"

#include "host/Stream.h"

#include <array>
#include <zlib.h>

namespace testdoc {

namespace {
constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'L', 'N', 'D', 'O', 'C', '\n', 0x1a};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 4;

bool parseRecord(const std::uint8_t* bytes, std::size_t size, Record& record) {
    host::MemoryStream in(bytes, size);
    std::uint32_t count = 0;
    in.XferInt32(record.cls);
    in.XferInt32(count);
    for (std::uint32_t i = 0; i < count && in.IsGood(); ++i) {
        Part part;
        std::uint32_t length = 0;
        in.XferInt32(part.impl);
        in.XferInt32(length);
        // Checked before the copy, as a length beyond the record's end would make assign read past
        // it: with 10 bytes left, 11 is refused.
        if (!in.IsGood() || length > size - in.Position()) return false;
        part.bytes.assign(in.data() + in.Position(), in.data() + in.Position() + length);
        in.Seek(static_cast<std::int64_t>(in.Position() + length));
        record.parts.push_back(std::move(part));
    }
    return in.IsGood() && in.AtEnd();
}
}  // namespace

// Records are appended to out, so pass a fresh object; a false return can leave it partly filled.
// Bytes left over after the stated records also make the result false.
bool DocumentFile::Parse(const std::vector<std::uint8_t>& file, DocumentFile& out) {
    if (file.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) return false;
    host::MemoryStream in(file.data() + kHeaderSize, file.size() - kHeaderSize);
    std::uint32_t count = 0;
    in.XferInt32(out.next);
    in.XferInt32(out.root);
    in.XferInt32(count);
    for (std::uint32_t i = 0; i < count && in.IsGood(); ++i) {
        Record record;
        std::uint32_t size = 0;
        in.XferInt32(record.uid);
        in.XferInt32(size);
        if (!in.IsGood() || size > in.size() - in.Position() ||
            !parseRecord(in.data() + in.Position(), size, record))
            return false;
        in.Seek(static_cast<std::int64_t>(in.Position() + size));
        out.records.push_back(std::move(record));
    }
    return in.IsGood() && in.AtEnd();
}

std::vector<std::uint8_t> DocumentFile::Body() const {
    host::MemoryStream out;
    // The Xfer calls serve reading and writing alike and take a modifiable variable, so this const
    // method hands them copies.
    std::uint32_t next = this->next, root = this->root, count = static_cast<std::uint32_t>(records.size());
    out.XferInt32(next);
    out.XferInt32(root);
    out.XferInt32(count);
    for (const Record& record : records) {
        // The record's size comes before its contents, so the contents are gathered in a stream of
        // their own first. That size is measured, so a wrong statedSize inside does not shift the
        // next record.
        host::MemoryStream state;
        std::uint32_t cls = record.cls, parts = record.statedParts.value_or(static_cast<std::uint32_t>(record.parts.size()));
        state.XferInt32(cls);
        state.XferInt32(parts);
        for (const Part& part : record.parts) {
            // Only the number changes: 4 bytes with a statedSize of 100 are written as 100
            // followed by the 4 bytes.
            std::uint32_t impl = part.impl, size = part.statedSize.value_or(static_cast<std::uint32_t>(part.bytes.size()));
            state.XferInt32(impl);
            state.XferInt32(size);
            state.XferBytes(const_cast<std::uint8_t*>(part.bytes.data()), part.bytes.size());
        }
        std::uint32_t uid = record.uid, size = static_cast<std::uint32_t>(state.size());
        out.XferInt32(uid);
        out.XferInt32(size);
        out.XferBytes(const_cast<std::uint8_t*>(state.data()), state.size());
    }
    return out.TakeBytes();
}

std::vector<std::uint8_t> DocumentFile::Bytes() const {
    const std::vector<std::uint8_t> body = Body();
    return WrapBody(body.data(), body.size());
}

// The pointer goes into records and can become invalid when the vector grows.
Record* DocumentFile::Find(std::uint32_t uid) {
    for (Record& record : records)
        if (record.uid == uid) return &record;
    return nullptr;
}

Part* DocumentFile::FindPart(std::uint32_t uid, std::uint32_t impl) {
    if (Record* record = Find(uid))
        for (Part& part : record->parts)
            if (part.impl == impl) return &part;
    return nullptr;
}

Record* DocumentFile::FirstOf(std::uint32_t cls) {
    for (Record& record : records)
        if (record.cls == cls) return &record;
    return nullptr;
}

std::vector<std::uint8_t> WrapBody(const std::uint8_t* body, std::size_t size) {
    host::MemoryStream out;
    auto magic = kMagic;
    std::uint32_t version = kVersion;
    std::int64_t length = static_cast<std::int64_t>(size);
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32_z(0, body, size));
    out.XferBytes(magic.data(), magic.size());
    out.XferInt32(version);
    out.XferInt64(length);
    out.XferInt32(crc);
    out.XferBytes(const_cast<std::uint8_t*>(body), size);
    return out.TakeBytes();
}

// Bytes past the end count as zero: 01 02 alone reads as 0x0201, which is 513.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// Does not grow the vector: bytes that would fall past the end are dropped. 258 is stored as 02 01
// 00 00.
void WriteU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace testdoc

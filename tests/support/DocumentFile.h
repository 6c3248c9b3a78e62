// A stand-in document file taken apart into its objects and their parts,
// and put together again with a correct length and CRC, so that a test or a
// fuzz target can damage one field and still reach the reader behind the
// CRC. The layout is the host's (host/README.md, "Documents").
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace testdoc {

struct Part {
    std::uint32_t impl = 0;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint32_t> statedSize;  // written instead of the bytes' size
};

struct Record {
    std::uint32_t uid = 0;
    std::uint32_t cls = 0;
    std::vector<Part> parts;
    std::optional<std::uint32_t> statedParts;  // written instead of the parts' count
};

struct DocumentFile {
    std::uint32_t next = 0;
    std::uint32_t root = 0;
    std::vector<Record> records;

    // False for anything that is not a whole document file.
    static bool Parse(const std::vector<std::uint8_t>& file, DocumentFile& out);
    std::vector<std::uint8_t> Body() const;
    std::vector<std::uint8_t> Bytes() const;

    Record* Find(std::uint32_t uid);
    Part* FindPart(std::uint32_t uid, std::uint32_t impl);
    // The first record of a class.
    Record* FirstOf(std::uint32_t cls);
};

// A body behind the file's header, its length and CRC.
std::vector<std::uint8_t> WrapBody(const std::uint8_t* body, std::size_t size);

// Little-endian fields inside a part's bytes.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at);
void WriteU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

}  // namespace testdoc

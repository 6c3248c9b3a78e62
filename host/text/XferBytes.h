// A byte source or sink that a stream moves its bytes through, so that a
// caller can receive an export as it is written.
#pragma once

#include <cstdint>
#include <memory>

namespace host {

class IPMStream;

class IXferBytes {
public:
    enum StreamState : std::int32_t { kStreamStateGood = 0, kStreamStateEOF = 1, kStreamStateFailure = 2 };
    // The numbers the byte sources of the plug-ins switch on.
    enum SeekFrom : std::int32_t { kSeekFromStart = 1, kSeekFromCurrent = 2, kSeekFromEnd = 4 };
    virtual ~IXferBytes() = default;
    // Each answers the number of bytes moved.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t Write(void* buffer, std::uint32_t count) = 0;
    // The new position.
    virtual std::uint32_t Seek(std::int32_t offset, SeekFrom from) = 0;
    virtual void Flush() = 0;
    virtual StreamState GetStreamState() = 0;
    virtual void SetEndOfStream() = 0;
};

namespace StreamUtil {
// A write stream that hands each transfer to `sink` (not owned); Close and
// destruction flush the sink. The stream turns bad when the sink takes fewer
// bytes than it was given.
std::unique_ptr<IPMStream> CreateXferStreamWrite(IXferBytes* sink);
// A read stream that takes its bytes from `source` (not owned); it can tell
// its position and length and go back (through the source's Seek). A read
// past the end turns it bad.
std::unique_ptr<IPMStream> CreateMemoryStreamRead(IXferBytes* source);
}  // namespace StreamUtil

}  // namespace host

// A byte sink that appends what a host stream writes to a caller's vector,
// growing it to exactly the size needed by each write.
#pragma once

#include "host/text/XferBytes.h"

#include <vector>

class inTOVAVecUcharXfer : public host::IXferBytes {
public:
    explicit inTOVAVecUcharXfer(std::vector<unsigned char>& bytes) : fBytes(bytes) {}

    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(void* buffer, std::uint32_t count) override;
    std::uint32_t Seek(std::int32_t offset, SeekFrom from) override;
    void Flush() override;
    StreamState GetStreamState() override;
    void SetEndOfStream() override;

private:
    std::vector<unsigned char>& fBytes;
};

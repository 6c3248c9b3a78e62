// The write stream over an IXferBytes sink.
#include "host/text/XferBytes.h"

#include "host/Stream.h"

namespace host {
namespace {

// Hands each transfer to the sink at once, so a sink's failure shows on the
// transfer that met it.
class XferWriteStream : public IPMStream {
public:
    explicit XferWriteStream(IXferBytes* sink) : fSink(sink) {}
    // The qualified call fixes which Close runs during destruction. After an explicit Close it
    // does nothing, since fSink is already null.
    ~XferWriteStream() override { XferWriteStream::Close(); }
    bool IsReading() const override { return false; }
    bool IsGood() const override { return fGood; }
    void XferBytes(void* bytes, std::size_t count) override {
        auto* p = static_cast<std::uint8_t*>(bytes);
        while (fGood && count > 0) {
            // The sink counts in 32 bits, so a larger count goes in pieces: 0x50000000 bytes
            // become 0x40000000 and then 0x10000000.
            const auto chunk = static_cast<std::uint32_t>(count > 0x40000000 ? 0x40000000 : count);
            // fSink is null after Close, so a later transfer turns the stream bad.
            if (!fSink || fSink->Write(p, chunk) != chunk) fGood = false;
            p += chunk;
            count -= chunk;
        }
    }
    void Close() override {
        // A stream that has gone bad is closed without a flush.
        if (fSink && fGood) fSink->Flush();
        fSink = nullptr;
    }

private:
    IXferBytes* fSink;
    bool fGood = true;
};

class XferReadStream : public IPMStream {
public:
    explicit XferReadStream(IXferBytes* source) : fSource(source) {}
    bool IsReading() const override { return true; }
    bool IsGood() const override { return fGood; }
    void SetBad() override { fGood = false; }
    void XferBytes(void* bytes, std::size_t count) override {
        auto* p = static_cast<std::uint8_t*>(bytes);
        while (fGood && count > 0) {
            const auto chunk = static_cast<std::uint32_t>(count > 0x40000000 ? 0x40000000 : count);
            // XferBytes returns nothing, so a caller learns of a short read only from IsGood.
            if (fSource->Read(p, chunk) != chunk) fGood = false;
            p += chunk;
            count -= chunk;
        }
    }
    std::int64_t GetPosition() const override { return fSource->Seek(0, IXferBytes::kSeekFromCurrent); }
    std::int64_t GetLength() const override {
        // Measuring moves the source, so the old position is put back: at 100 of 500 bytes it goes
        // to 500, returns to 100 and answers 500.
        const std::uint32_t here = fSource->Seek(0, IXferBytes::kSeekFromCurrent);
        const std::uint32_t end = fSource->Seek(0, IXferBytes::kSeekFromEnd);
        fSource->Seek(static_cast<std::int32_t>(here), IXferBytes::kSeekFromStart);
        return end;
    }
    bool Seek(std::int64_t position) override {
        // The source's Seek takes a signed 32-bit offset. A position outside it is refused without
        // moving the source or changing fGood.
        if (position < 0 || position > 0x7FFFFFFF) return false;
        const bool there = fSource->Seek(static_cast<std::int32_t>(position), IXferBytes::kSeekFromStart) == position;
        // A seek that lands clears an earlier failure, so reading can go on after a read past the
        // end.
        fGood = there;
        return there;
    }

private:
    IXferBytes* fSource;
    bool fGood = true;
};

}  // namespace

namespace StreamUtil {
// XferReadStream uses its source unchecked, so null is stopped here.
std::unique_ptr<IPMStream> CreateMemoryStreamRead(IXferBytes* source) {
    if (!source) return nullptr;
    return std::make_unique<XferReadStream>(source);
}

std::unique_ptr<IPMStream> CreateXferStreamWrite(IXferBytes* sink) {
    if (!sink) return nullptr;
    return std::make_unique<XferWriteStream>(sink);
}
}  // namespace StreamUtil

}  // namespace host

// Memory streams move typed values straight to their bytes; every other
// stream goes through XferBytes. Both must give the same bytes, and a
// memory stream must show what was written however it is looked at.
#include "host/Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace host {
namespace {

// A stream that only has XferBytes: the reference for the typed transfers.
class PlainStream : public IPMStream {
public:
    PlainStream() = default;
    explicit PlainStream(std::vector<std::uint8_t> bytes) : fBytes(std::move(bytes)), fReading(true) {}
    bool IsReading() const override { return fReading; }
    bool IsGood() const override { return fGood; }
    void XferBytes(void* bytes, std::size_t count) override {
        if (!fGood) return;
        auto* p = static_cast<std::uint8_t*>(bytes);
        if (!fReading) {
            fBytes.insert(fBytes.end(), p, p + count);
        } else if (count > fBytes.size() - fPos) {
            fGood = false;
        } else {
            std::memcpy(p, fBytes.data() + fPos, count);
            fPos += count;
        }
    }
    std::vector<std::uint8_t> fBytes;
    std::size_t fPos = 0;
    bool fReading = false;
    bool fGood = true;
};

struct Values {
    bool flag = false;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    PMReal real = 0;
    UID uid;
    ClassID cls;
    PMRect rect;
    PMMatrix matrix;
    std::string text;
    std::vector<UID> uids;
    std::uint8_t raw[3] = {};

    void Xfer(IPMStream& s) {
        s.XferBool(flag);
        s.XferInt16(i16);
        s.XferInt32(i32);
        s.XferInt32(u32);
        s.XferInt64(i64);
        s.XferReal(real);
        s.XferID(uid);
        s.XferID(cls);
        s.XferRect(rect);
        s.XferMatrix(matrix);
        s.XferString(text);
        s.XferUIDs(uids);
        s.XferBytes(raw, sizeof raw);
    }
    bool operator==(const Values& o) const {
        return flag == o.flag && i16 == o.i16 && i32 == o.i32 && u32 == o.u32 && i64 == o.i64 &&
               std::memcmp(&real, &o.real, sizeof real) == 0 && uid == o.uid && cls == o.cls &&
               rect == o.rect && matrix == o.matrix && text == o.text && uids == o.uids &&
               std::memcmp(raw, o.raw, sizeof raw) == 0;
    }
};

Values sample(int i) {
    Values v;
    v.flag = i % 2 != 0;
    v.i16 = static_cast<std::int16_t>(-i * 7);
    v.i32 = i % 3 == 0 ? std::numeric_limits<std::int32_t>::min() : i * 1000003;
    v.u32 = 0xF0E0D0C0u + static_cast<std::uint32_t>(i);
    v.i64 = -(static_cast<std::int64_t>(i) << 40) - 5;
    v.real = i % 4 == 0 ? -0.0 : i / 7.0;
    v.uid = UID(static_cast<std::uint32_t>(i + 1));
    v.cls = ClassID(0xa7b00u + static_cast<std::uint32_t>(i));
    v.rect = PMRect{double(i), double(-i), i * 2.5, 1e9};
    v.matrix = PMMatrix{1, 0.5, -0.25, 1, double(i), double(-i)};
    v.text = std::string(static_cast<std::size_t>(i % 5), 'x') + "\xc3\xa4";
    for (int k = 0; k < i % 4; ++k) v.uids.push_back(UID(static_cast<std::uint32_t>(k * 3 + 1)));
    v.raw[0] = static_cast<std::uint8_t>(i);
    v.raw[2] = 0xff;
    return v;
}

// Enough values that the memory stream's room grows several times.
constexpr int kCount = 300;

TEST(MemoryStream, TypedValuesAreTheBytesAPlainStreamMovesAndComeBack) {
    PlainStream plain;
    MemoryStream memory;
    for (int i = 0; i < kCount; ++i) {
        Values a = sample(i), b = sample(i);
        a.Xfer(plain);
        b.Xfer(memory);
        ASSERT_EQ(memory.size(), plain.fBytes.size()) << i;
    }
    ASSERT_EQ(memory.Bytes(), plain.fBytes);
    EXPECT_EQ(memory.GetPosition(), static_cast<std::int64_t>(plain.fBytes.size()));

    // Read back from owned bytes, from borrowed ones and by the plain stream.
    MemoryStream owned(memory.Bytes());
    MemoryStream borrowed(plain.fBytes.data(), plain.fBytes.size());
    PlainStream reader(plain.fBytes);
    for (int i = 0; i < kCount; ++i) {
        Values x, y, z;
        x.Xfer(owned);
        y.Xfer(borrowed);
        z.Xfer(reader);
        ASSERT_TRUE(x == sample(i) && y == sample(i) && z == sample(i)) << i;
    }
    EXPECT_TRUE(owned.AtEnd() && owned.IsGood());
    EXPECT_TRUE(borrowed.AtEnd() && borrowed.IsGood());
}

TEST(MemoryStream, AReadCutShortLeavesTheValueAsThePlainStreamDoes) {
    MemoryStream out;
    sample(5).Xfer(out);
    const std::vector<std::uint8_t> all = out.Bytes();
    for (std::size_t cut = 0; cut < all.size(); ++cut) {
        const std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        MemoryStream memory(part);
        PlainStream plain(part);
        Values a = sample(9), b = sample(9);
        a.Xfer(memory);
        b.Xfer(plain);
        EXPECT_FALSE(memory.IsGood()) << cut;
        EXPECT_TRUE(a == b) << cut;
    }
}

// A plain stream that tells its position and length, as a file's does.
class SizedPlainStream : public PlainStream {
public:
    using PlainStream::PlainStream;
    std::int64_t GetPosition() const override { return static_cast<std::int64_t>(fReading ? fPos : fBytes.size()); }
    std::int64_t GetLength() const override { return static_cast<std::int64_t>(fBytes.size()); }
    void SetBad() override { fGood = false; }
};

// A memory stream knows what it has left itself; the counts it takes and
// refuses are those a stream answering for its length takes and refuses.
TEST(MemoryStream, ACountIsTakenOrRefusedAsByAStreamThatTellsItsLength) {
    struct Case {
        std::uint32_t count;
        std::size_t itemBytes;
        std::size_t skip;  // bytes read before the count
        std::size_t rest;  // bytes after the count
        bool bad;          // the stream is bad already
    };
    const Case cases[] = {
        {3, 4, 0, 12, false},          {4, 4, 0, 12, false},          {3, 4, 5, 12, false},
        {13, 1, 0, 12, false},         {12, 1, 0, 12, false},         {0, 8, 0, 0, false},
        {0xFFFFFFFFu, 0, 0, 0, false}, {0xFFFFFFFFu, 8, 0, 12, false}, {0x80000000u, 1, 2, 12, false},
        {0x7FFFFFFFu, 0, 0, 0, false}, {1, 1, 0, 12, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.skip + 4 + c.rest, 0xab);
        for (int i = 0; i < 4; ++i) bytes[c.skip + i] = static_cast<std::uint8_t>(c.count >> (8 * i));
        for (bool isSigned : {false, true}) {
            MemoryStream memory(bytes);
            SizedPlainStream plain(bytes);
            std::vector<std::uint8_t> skipped(c.skip);
            if (c.skip) {
                memory.XferBytes(skipped.data(), c.skip);
                plain.XferBytes(skipped.data(), c.skip);
            }
            if (c.bad) {
                memory.SetBad();
                plain.SetBad();
            }
            bool took[2];
            std::int64_t got[2];
            IPMStream* streams[2] = {&memory, &plain};
            for (int k = 0; k < 2; ++k) {
                if (isSigned) {
                    std::int32_t n = 0;
                    took[k] = streams[k]->XferCount(n, c.itemBytes);
                    got[k] = n;
                } else {
                    std::uint32_t n = 0;
                    took[k] = streams[k]->XferCount(n, c.itemBytes);
                    got[k] = n;
                }
            }
            const std::string what = std::to_string(c.count) + " of " + std::to_string(c.itemBytes) + " after " +
                                     std::to_string(c.skip) + (isSigned ? " signed" : "");
            EXPECT_EQ(took[0], took[1]) << what;
            EXPECT_EQ(got[0], got[1]) << what;
            EXPECT_EQ(memory.IsGood(), plain.IsGood()) << what;
        }
    }
}

TEST(MemoryStream, WrittenBytesShowAtEveryStepAndAfterStartingOver) {
    MemoryStream out;
    std::int32_t length = 0, value = 0x01020304;
    out.XferInt32(length);
    // Looked at mid-way, then written on: the view is cut, nothing is lost.
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    for (int i = 0; i < 100; ++i) out.XferInt32(value);
    EXPECT_EQ(out.size(), 404u);
    const std::uint8_t filled[4] = {0x90, 0x01, 0, 0};
    out.Overwrite(0, filled, 4);
    out.Overwrite(402, filled, 4);  // past the end: nothing changes
    const std::vector<std::uint8_t> bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 404u);
    EXPECT_EQ(bytes[0], 0x90);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[400], 0x04);
    EXPECT_EQ(bytes[403], 0x01);

    // Starting over keeps the room but none of the bytes.
    out.Clear();
    EXPECT_EQ(out.size(), 0u);
    EXPECT_TRUE(out.Bytes().empty());
    std::int16_t small = 0x0a0b;
    out.XferInt16(small);
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{0x0b, 0x0a}));
    EXPECT_EQ(out.TakeBytes(), (std::vector<std::uint8_t>{0x0b, 0x0a}));
    EXPECT_EQ(out.size(), 0u);
    out.XferInt16(small);
    EXPECT_EQ(out.Bytes().size(), 2u);

    // A scratch writer's copy is exactly what went through it.
    ScratchWriter scratch;
    sample(3).Xfer(scratch.Stream());
    MemoryStream reference;
    sample(3).Xfer(reference);
    EXPECT_EQ(scratch.Copy(), reference.Bytes());
}

}  // namespace
}  // namespace host

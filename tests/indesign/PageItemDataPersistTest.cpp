// The page item record stored with a frame: what each stream-out writes, and
// what the frame holds afterwards, whatever was written or read before.
#include "IndesignTestSupport.h"

#include "host/Stream.h"
#include "host/Strings.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"

#include <string>
#include <vector>

namespace pageitempersist {

const wchar_t kLone = wchar_t(0xD83D);  // half a pair: the host stores U+FFFD for it

class PageItemDataPersist : public indesigntest::HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    }
    host::InterfacePtr<IinTOVAPageItemData> data(host::UID item = {}) {
        return {db, item.IsValid() ? item : frame};
    }
    inTOVAPageItemDataPersist* persist(host::UID item = {}) {
        auto* impl = dynamic_cast<inTOVAPageItemDataPersist*>(data(item).get());
        EXPECT_NE(impl, nullptr);
        return impl;
    }
    // The bytes one stream-out of the frame's record writes.
    std::vector<std::uint8_t> streamOut(host::UID item = {}) {
        host::MemoryStream out;
        if (auto* impl = persist(item))
            impl->ReadWrite(out, inTOVAPageItemDataPersist::kImplementationID);
        return out.TakeBytes();
    }
    // Streams the bytes in as the host reads a saved or copied frame;
    // whether that marked the document changed.
    bool streamInBytes(std::vector<std::uint8_t> bytes, host::UID item = {}) {
        host::MemoryStream in(std::move(bytes));
        db->SetModified(false);
        if (auto* impl = persist(item))
            impl->ReadWrite(in, inTOVAPageItemDataPersist::kImplementationID);
        return db->IsModified();
    }
    bool streamIn(std::u16string units, host::UID item = {}) {
        host::MemoryStream out;
        host::WideString(std::move(units)).ReadWrite(out);
        return streamInBytes(out.TakeBytes(), item);
    }
    static std::vector<std::uint8_t> bytesOf(std::wstring text) {
        host::MemoryStream out;
        readWriteWString(out, text);
        return out.TakeBytes();
    }

    host::IDataBase* db = nullptr;
    host::UID frame;
};

// Saves, copies and undo snapshots stream an unchanged record many times:
// every time the bytes are those of the record's text, including characters
// outside the basic plane and values the host cannot keep.
TEST_F(PageItemDataPersist, EveryStreamOutWritesTheRecordsText) {
    struct Case {
        const char* name;
        std::wstring refValue;
        std::wstring heldAfter;  // what the frame holds once written
    };
    const Case cases[] = {
        {"plain", L"red", L"red"},
        {"pair", L"a\U0001F600b", L"a\U0001F600b"},
        {"lone half", std::wstring(L"a") + kLone + L"b", L"a\uFFFDb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpTOVAPageItemDataHolder record;
        record.fObject = dtpTOVAObjectRef(L"P1", L"Product");
        record.fRefValue = c.refValue;
        data()->setHolder(record);
        const std::vector<std::uint8_t> expected = bytesOf(record.toString());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(streamOut(), expected) << "write " << i;
        EXPECT_EQ(data()->getHolder().fRefValue, c.heldAfter);

        // A change goes out on the next write, and stays out.
        dtpTOVAPageItemDataHolder changed = data()->getHolder();
        changed.fFrameID = L"F-" + c.refValue;
        data()->setHolder(changed);
        const std::vector<std::uint8_t> next = bytesOf(changed.toString());
        ASSERT_NE(next, expected);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(streamOut(), next) << "write after the change " << i;
    }
}

// A saved record read in is written back as the stream holds it; one holding
// a lone half of a pair reads as our own text, but goes out as the host keeps
// it, each time.
TEST_F(PageItemDataPersist, ARecordReadInGoesOutAsTheHostKeepsIt) {
    dtpTOVAPageItemDataHolder record;
    record.fObject = dtpTOVAObjectRef(L"P2", L"Product");
    record.fRefValue = L"blue";
    const host::WideString plain(std::wstring_view(record.toString()));
    EXPECT_FALSE(streamIn(plain.Units()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(streamOut(), bytesOf(record.toString())) << "write " << i;

    // The record's text with a lone high half inside the value.
    record.fRefValue = std::wstring(L"x") + kLone;
    const std::wstring text = record.toString();
    const std::u16string before = host::WideString(std::wstring_view(text.substr(0, text.find(L"RV=\"") + 5))).Units();
    const std::u16string after = host::WideString(std::wstring_view(text.substr(text.find(L"RV=\"") + 6))).Units();
    EXPECT_FALSE(streamIn(before + u'\xD83D' + after));
    EXPECT_EQ(data()->getHolder().fRefValue, record.fRefValue);
    const std::vector<std::uint8_t> kept = bytesOf(text);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(streamOut(), kept) << "write " << i;
    EXPECT_EQ(data()->getHolder().fRefValue, L"x\uFFFD");
}

// A copy streams the source out and the copy in. The copy holds the record
// its text reads as, also when the source has changed since it wrote it.
TEST_F(PageItemDataPersist, ACopyHoldsTheRecordItsTextReadsAs) {
    const host::UID other = host::AddFrame(db, 0, {10, 80, 110, 130});
    dtpTOVAPageItemDataHolder record;
    record.fObject = dtpTOVAObjectRef(L"P3", L"Product");
    record.fAttribID = dtpAttribID(L"Name");
    record.fAttribID.fAttributeRef.fID = L"left out of the text";
    data()->setHolder(record);
    std::vector<std::uint8_t> written;
    for (int i = 0; i < 3; ++i)
        written = streamOut();
    const dtpTOVAPageItemDataHolder asRead(record.toString());
    ASSERT_NE(asRead, record);
    EXPECT_EQ(data()->getHolder(), asRead);

    EXPECT_FALSE(streamInBytes(written, other));
    EXPECT_EQ(data(other)->getHolder(), asRead);
    EXPECT_EQ(streamOut(other), written);

    // The source changes after writing: a copy of the old text still reads
    // the old record.
    EXPECT_EQ(streamOut(), written);
    dtpTOVAPageItemDataHolder changed = asRead;
    changed.fFrameID = L"F9";
    data()->setHolder(changed);
    EXPECT_FALSE(streamInBytes(written, other));
    EXPECT_EQ(data(other)->getHolder(), asRead);
    EXPECT_EQ(data()->getHolder(), changed);
}

// Once written, the frame holds the record its text reads as, for every
// question and every change that follows.
TEST_F(PageItemDataPersist, AfterAWriteTheRecordIsTheOneItsTextReadsAs) {
    dtpTOVAPageItemDataHolder record;
    record.fObject = dtpTOVAObjectRef(L"P4", L"Product");
    record.fAttribID = dtpAttribID(L"Name");
    record.fAttribID.fAttributeRef.fID = L"left out of the text";
    const dtpTOVAPageItemDataHolder asRead(record.toString());
    ASSERT_NE(asRead, record);

    // Storing the held record again changes nothing; storing the one that
    // was written is a change.
    data()->setHolder(record);
    streamOut();
    db->SetModified(false);
    data()->setHolder(asRead);
    EXPECT_FALSE(db->IsModified());
    data()->setHolder(record);
    streamOut();
    db->SetModified(false);
    data()->setHolder(record);
    EXPECT_TRUE(db->IsModified());
    EXPECT_EQ(data()->getHolder(), record);

    // Asked for, or streamed again.
    streamOut();
    EXPECT_EQ(data()->getHolder(), asRead);
    data()->setHolder(record);
    streamOut();
    EXPECT_EQ(streamOut(), bytesOf(record.toString()));
    EXPECT_EQ(data()->getHolder(), asRead);
}

}  // namespace pageitempersist

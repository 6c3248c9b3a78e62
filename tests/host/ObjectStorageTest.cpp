// How objects are kept and found: by UID whatever the UID, interfaces as
// their class stands when the object is made, each implementation's state
// read back from exactly its own bytes, and files whose header describes
// their body.
#include "HostFixture.h"

#include "host/Documents.h"
#include "host/Files.h"

#include <cstdlib>

namespace hosttest {
namespace {

// Keeps numbers and reads them back until its own stream ends, as a
// plug-in that stores a list without its count does.
class IReadToEnd : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xa7ca0};
    virtual std::vector<std::int32_t>& Values() = 0;
};
class ReadToEndImpl : public CPMUnknown<IReadToEnd> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<std::int32_t>& Values() override { return fValues; }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        if (s.IsWriting()) {
            for (auto& v : fValues) s.XferInt32(v);
            return;
        }
        fValues.clear();
        while (s.IsGood() && s.GetPosition() < s.GetLength()) {
            std::int32_t v = 0;
            s.XferInt32(v);
            fValues.push_back(v);
        }
    }

private:
    std::vector<std::int32_t> fValues;
};
CREATE_PERSIST_PMINTERFACE(ReadToEndImpl, 0xa7ca1);
CREATE_PERSIST_PMINTERFACE(ReadToEndImpl, 0xa7ca7);

constexpr PMIID kSecondReadToEndIID{0xa7ca2};
constexpr ClassID kTwoListsBoss{0xa7ca3};
const BossRegistration sTwoLists{kTwoListsBoss,
                                 "kTwoListsBoss",
                                 ClassID(),
                                 {{IReadToEnd::kDefaultIID, ImplementationID(0xa7ca1)},
                                  {ITestData::kDefaultIID, ImplementationID(0xa7c02)},
                                  {kSecondReadToEndIID, ImplementationID(0xa7ca7)}}};

class ObjectStorage : public HostTest {};

TEST_F(ObjectStorage, AnObjectAtAVeryHighUIDIsFoundAmongTheOthers) {
    IDataBase* db = DocumentBuilder().Build();
    const UID frame = AddFrame(db, 0, {10, 10, 110, 60});
    const std::size_t count = db->Count();
    // Far beyond any table of all UIDs up to it, as high as a file may go.
    const UID high(IDataBase::kMaxFileNextUID - 0x10);
    ASSERT_TRUE(db->Restore(high, db->Snapshot(frame)));
    EXPECT_EQ(db->GetClass(high), kSplineItemBoss);
    for (UID near : {UID(high.Get() - 1), UID(high.Get() + 1), UID(high.Get() - 0x3f0), UID(frame.Get() + 0x400)})
        EXPECT_EQ(db->GetClass(near), kInvalidClass) << near.Get();
    EXPECT_EQ(db->Count(), count + 1);
    const std::vector<UID> all = db->AllUIDs();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.back(), high);
    // New objects come after it; the document saves and opens with it.
    const UID next = db->NewObject(kSplineItemBoss);
    EXPECT_EQ(next.Get(), high.Get() + 1);
    const IDFile file(Path("high.qdoc"));
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), file), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({file, kSuppressUI}, &opened), kSuccess);
    EXPECT_EQ(opened.GetDataBase()->GetClass(high), kSplineItemBoss);
    EXPECT_EQ(opened.GetDataBase()->Count(), count + 2);
    ASSERT_TRUE(db->DeleteObject(high));
    EXPECT_EQ(db->GetClass(high), kInvalidClass);
    EXPECT_EQ(db->Count(), count + 1);
}

// A derived object (rebuilt on demand, outside the file) restored after it
// was dropped, as a roll-back does, is found again and stays out of the file.
TEST_F(ObjectStorage, ARestoredDerivedObjectIsFoundAndNotSaved) {
    IDataBase* db = DocumentBuilder().Build();
    const std::size_t count = db->Count();
    const UID derived = db->NewDerivedObject(kSplineItemBoss);
    ASSERT_GE(derived.Get(), IDataBase::kFirstDerivedUID);
    const std::vector<std::uint8_t> state = db->Snapshot(derived);
    db->DeleteDerivedObject(derived);
    EXPECT_EQ(db->GetClass(derived), kInvalidClass);
    ASSERT_TRUE(db->Restore(derived, state));
    EXPECT_EQ(db->GetClass(derived), kSplineItemBoss);
    EXPECT_EQ(db->Count(), count);
    const IDFile file(Path("derived.qdoc"));
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), file), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({file, kSuppressUI}, &opened), kSuccess);
    EXPECT_EQ(opened.GetDataBase()->GetClass(derived), kInvalidClass);
}

TEST_F(ObjectStorage, ObjectsHaveTheInterfacesTheirClassHadWhenTheyWereMade) {
    const ClassID cls{0xa7ca4};
    const PMIID extra{0xa7ca5};
    const ImplementationID extraImpl{0xa7ca6};
    BossTable::instance().define(cls, "kGrowingBoss", ClassID(), {{ITestData::kDefaultIID, ImplementationID(0xa7c02)}});
    auto make = [cls] { return InterfacePtr<ITestData>(static_cast<ITestData*>(CreateObject(cls, ITestData::kDefaultIID))); };
    auto answers = [extra](const InterfacePtr<ITestData>& object) { return InterfacePtr<IReadToEnd>(object, extra).get() != nullptr; };

    auto before = make();
    BossTable::instance().addIn(cls, extra, extraImpl);
    auto noFactory = make();  // the implementation's plug-in is not loaded yet
    ASSERT_TRUE(FactoryList::instance().add(extraImpl, "ExtraReadToEnd",
                                            [](Boss* boss) -> IPMUnknown* { return new ReadToEndImpl(boss); }, true));
    auto added = make();
    FactoryList::instance().remove(extraImpl);
    auto removed = make();
    BossTable::instance().removeAddIn(cls, extra);

    EXPECT_FALSE(answers(before));
    EXPECT_FALSE(answers(noFactory));
    EXPECT_TRUE(answers(added));
    EXPECT_FALSE(answers(removed));
    // The class's own interfaces stay with every one of them.
    for (const auto* object : {&before, &noFactory, &added, &removed}) EXPECT_TRUE(*object);
    EXPECT_FALSE(answers(make()));
}

TEST_F(ObjectStorage, EachImplementationReadsBackExactlyItsOwnBytes) {
    IDataBase* db = DocumentBuilder().Build();
    const UID uid = db->NewObject(kTwoListsBoss);
    {
        InterfacePtr<IReadToEnd> first(UIDRef(db, uid), IReadToEnd::kDefaultIID);
        InterfacePtr<IReadToEnd> second(UIDRef(db, uid), kSecondReadToEndIID);
        first->Values() = {1, 2, 3};
        second->Values() = {40, 50};
        InterfacePtr<ITestData>(UIDRef(db, uid), ITestData::kDefaultIID)->Set("between");
    }
    auto check = [](IDataBase* in, UID object) {
        InterfacePtr<IReadToEnd> first(UIDRef(in, object), IReadToEnd::kDefaultIID);
        InterfacePtr<IReadToEnd> second(UIDRef(in, object), kSecondReadToEndIID);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->Values(), (std::vector<std::int32_t>{1, 2, 3}));
        EXPECT_EQ(second->Values(), (std::vector<std::int32_t>{40, 50}));
        EXPECT_EQ(TestData(UIDRef(in, object)), "between");
    };
    // A copy in the same database, from a snapshot.
    const UID copy = db->NewObject(kTwoListsBoss);
    ASSERT_TRUE(db->Restore(copy, db->Snapshot(uid)));
    check(db, copy);
    // Through a file.
    const IDFile file(Path("lists.qdoc"));
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), file), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({file, kSuppressUI}, &opened), kSuccess);
    check(opened.GetDataBase(), uid);
    check(opened.GetDataBase(), copy);
}

// Into memory the records are written in place and their lengths filled in
// after; another stream gets each record whole. Both give the same bytes,
// with records that outgrow the buffer midway and empty ones among them.
TEST_F(ObjectStorage, ADatabaseWritesTheSameBytesIntoMemoryAndAFile) {
    IDataBase* db = DocumentBuilder().Spreads({1, 2}).Build();
    for (std::size_t size : {0, 1, 255, 300, 5000}) {
        const UID uid = db->NewObject(kTwoListsBoss);
        InterfacePtr<IReadToEnd> list(UIDRef(db, uid), IReadToEnd::kDefaultIID);
        list->Values().assign(size, static_cast<std::int32_t>(size));
        InterfacePtr<ITestData>(UIDRef(db, uid), ITestData::kDefaultIID)->Set(std::string(size, 'y'));
    }
    MemoryStream memory;
    ASSERT_TRUE(db->Write(memory));
    const IDFile file(Path("body.bin"));
    {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        ASSERT_TRUE(db->Write(*out));
        out->Close();
    }
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(FileUtils::ReadFileBytes(file, written));
    EXPECT_EQ(memory.Bytes(), written);
    IDataBase back("back");
    MemoryStream in(memory.Bytes());
    std::string error;
    ASSERT_TRUE(back.Read(in, error)) << error;
    EXPECT_TRUE(in.AtEnd());
    for (UID uid : db->AllUIDs()) EXPECT_EQ(back.Snapshot(uid), db->Snapshot(uid)) << uid.Get();
}

// The header is checked by another reader (Python's zlib): magic, format
// version, the body's length and CRC-32. Saves of a large document and then
// of a small one: the second file holds nothing of the first.
TEST_F(ObjectStorage, SavedFilesCarryTheirBodysLengthAndCRC) {
    IDataBase* large = DocumentBuilder().Spreads(std::vector<int>(40, 1)).Build();
    for (int p = 0; p < 40; ++p) SetTestData(UIDList(PageRef(large, p)), std::string(300, 'x'));
    IDataBase* small = DocumentBuilder().Build();
    const std::string check =
        "import sys, struct, zlib\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "assert b[:8] == b'QLNDOC\\n\\x1a', b[:8]\n"
        "version, size, crc = struct.unpack('<IqI', b[8:24])\n"
        "assert version == 1 and size == len(b) - 24 and crc == zlib.crc32(b[24:]), (version, size, len(b), crc)\n";
    const std::string script = Path("check.py");
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(check.c_str(), f);
        std::fclose(f);
    }
    for (IDataBase* db : {large, small, large}) {
        const IDFile file(Path("saved.qdoc"));
        ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(db), file), kSuccess);
        EXPECT_EQ(std::system(("python3 " + script + " " + file.GetPath()).c_str()), 0);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(FileUtils::ReadFileBytes(file, bytes));
        EXPECT_EQ(bytes, DocUtils::DocumentBytes(db));
    }
}

}  // namespace
}  // namespace hosttest

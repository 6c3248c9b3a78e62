/*
 * Checks how the SOAP holders turn a list of source records into an array for a request, and who
 * frees what. A holder makes one adaptor per record at once, but an adaptor converts only when the
 * array is first asked for. SoapRecord and RecordAdaptor write each conversion and destruction to
 * gEvents, so a test clears it, lets a holder live in an inner scope and compares the order of
 * events. The last two tests use the ready-made holders for texts and attribute IDs.
 */
#include "logic/server/dtpSoapDataAdaptor.h"

#include "logic/data/dtpAttribID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records when SOAP objects and adaptors are made and freed.
std::vector<std::string> gEvents;

struct Record {
    int fNumber = 0;
};

struct SoapRecord {
    explicit SoapRecord(int number) : fNumber(number) {}
    // The mark tells copies held by value in an array from the objects convert() made. Declaring
    // this constructor also leaves the type without a move, so a growing vector has to copy its
    // elements and destroy the old ones.
    SoapRecord(const SoapRecord& other) : fNumber(other.fNumber), fCopy(true) {}
    ~SoapRecord() { gEvents.push_back((fCopy ? "copy " : "object ") + std::to_string(fNumber)); }
    int fNumber;
    bool fCopy = false;
};

class RecordAdaptor : public SoapDataAdaptor<Record, SoapRecord> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    // A derived destructor runs before its base's, so "adaptor 1" is logged before the base frees
    // the object and "object 1" follows. It reads fSource, so the source records must outlive the
    // holder; kRecords does.
    ~RecordAdaptor() override { gEvents.push_back("adaptor " + std::to_string(fSource->fNumber)); }
    void convert() override
    {
        gEvents.push_back("convert " + std::to_string(fSource->fNumber));
        // The new object is left in fSoapObject for the base class, which frees it with the
        // adaptor; a second conversion would leak the first object.
        fSoapObject = new SoapRecord(fSource->fNumber);
    }
};

class RecordPointers : public SoapPointerArrayHolder<Record, SoapRecord> {
public:
    explicit RecordPointers(const std::vector<Record>& records) { makeAdaptors<RecordAdaptor>(records); }
};

class RecordValues : public SoapArrayHolder<Record, SoapRecord> {
public:
    explicit RecordValues(const std::vector<Record>& records) { makeAdaptors<RecordAdaptor>(records); }
};

const std::vector<Record> kRecords = {{1}, {2}, {3}};

TEST(SoapDataAdaptors, PointerHolderConvertsOnceAndFreesLastToFirst)
{
    gEvents.clear();
    {
        RecordPointers holder(kRecords);
        EXPECT_TRUE(gEvents.empty());  // nothing converted before it is asked for
        std::vector<SoapRecord*>& first = holder.getSoapArray();
        std::vector<SoapRecord*>& second = holder.getSoapArray();
        EXPECT_EQ(&first, &second);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[2]->fNumber, 3);
        EXPECT_EQ(gEvents, (std::vector<std::string>{"convert 1", "convert 2", "convert 3"}));
        gEvents.clear();
    }
    // Each adaptor runs its own part, then frees its object.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"adaptor 3", "object 3", "adaptor 2", "object 2", "adaptor 1",
                                                 "object 1"}));
}

TEST(SoapDataAdaptors, ValueHolderFreesAdaptorsBeforeItsCopies)
{
    gEvents.clear();
    {
        RecordValues holder(kRecords);
        // This first call converts and fills the array. The calls below must reuse it, or more
        // than three convert events would be logged.
        holder.getSoapArray();
        EXPECT_EQ(holder.getSoapArray().size(), 3u);
        EXPECT_TRUE(holder.getSoapArray()[0].fCopy);
        // Growth destroys the old copies, and how many there are depends on the vector's growth
        // steps, so their events are dropped before the comparison.
        gEvents.erase(std::remove_if(gEvents.begin(), gEvents.end(),
                                     [](const std::string& event) { return event.rfind("copy", 0) == 0; }),
                      gEvents.end());  // copies made while the array grew
        EXPECT_EQ(gEvents, (std::vector<std::string>{"convert 1", "convert 2", "convert 3"}));
        gEvents.clear();
    }
    // All adaptors go with their own objects before the first copy in the array does, and both
    // groups go from last to first.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"adaptor 3", "object 3", "adaptor 2", "object 2", "adaptor 1",
                                                 "object 1", "copy 3", "copy 2", "copy 1"}));
}

TEST(SoapDataAdaptors, UnusedAndEmptyHoldersConvertNothing)
{
    gEvents.clear();
    {
        RecordPointers unused(kRecords);
        RecordPointers empty(std::vector<Record>{});
        EXPECT_TRUE(empty.getSoapArray().empty());
        EXPECT_EQ(empty.adaptorCount(), 0u);
    }
    // No "object" events appear because convert() never ran and there was nothing to free; the
    // empty holder adds no event at all.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"adaptor 3", "adaptor 2", "adaptor 1"}));
}

TEST(SoapDataAdaptors, WideTextsTravelAsUtf8)
{
    const std::vector<std::wstring> texts = {L"Stra\u00dfe", L"", L"\u20ac 5 <&>"};
    WstringSoapArrayHolder holder(texts);
    // The literal is split after \x9f because a hex escape takes in every hex digit that follows
    // it, and "e" is one.
    EXPECT_EQ(holder.getSoapArray(), (std::vector<std::string>{"Stra\xc3\x9f" "e", "", "\xe2\x82\xac 5 <&>"}));
}

TEST(SoapDataAdaptors, AttributeIdArrayLeavesOutThePseudoObjectAttributes)
{
    std::set<dtpAttribID> ids = {dtpAttribID(L"B"), dtpAttribID::pseudoObjectIDAttribID(), dtpAttribID(L"A"),
                                 dtpAttribID::pseudoObjectNameAttribID(), dtpAttribID::pseudoKeyletterAttribID()};
    dtpAttribIDSoapArrayHolder holder(ids);
    const std::wstring objectID = dtpAttribID::pseudoObjectIDAttribID().fID;
    const std::wstring objectName = dtpAttribID::pseudoObjectNameAttribID().fID;
    std::vector<std::string> expected;
    // Walking the set itself gives the expected order without spelling out how IDs compare. Of the
    // five IDs, the object ID and object name drop out and the keyletter stays, which leaves
    // three.
    for (const dtpAttribID& id : ids) {
        if (id.fID != objectID && id.fID != objectName)
            expected.push_back(std::string(id.fID.begin(), id.fID.end()));
    }
    EXPECT_EQ(holder.getSoapArray(), expected);
    EXPECT_EQ(expected.size(), 3u);

    dtpAttribIDSoapArrayHolder onlyPseudo({dtpAttribID(objectID), dtpAttribID(objectName)});
    EXPECT_TRUE(onlyPseudo.getSoapArray().empty());
}

} // namespace

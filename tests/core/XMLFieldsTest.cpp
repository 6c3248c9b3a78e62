/*
 * One list of fields is run through three walkers: one puts defaults into a record, one writes the
 * record as attributes, and one reads attributes back into it. Because the three share the list, a
 * key, its default and its rule for a missing key are stated once. The tests build a record, turn
 * it into text with written() and lay text over a record with read(). They check what is left out,
 * what a missing key does and how odd values are read.
 */
#include "logic/core/dtpXMLFields.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpXMLElement.h"

#include <gtest/gtest.h>

// Named, not anonymous: the test programs compile as unity sources.
namespace xmlfields {

using namespace dtpXMLField;

// The record stores an index into this table while the text holds the name, so green is 1 in
// memory.
const wchar_t* const kColours[] = {L"red", L"green", L"blue"};

// One row of every kind, and the rules on some of them.
struct Record {
    std::wstring fName;
    std::wstring fTitle;
    std::wstring fFilter;
    dtpContextID fContext;
    // These initial values are plain zeros, not the defaults of the rows below: a bare Record has
    // a count of 0, whereas defaults() makes it 7.
    std::int32_t fCount = 0;
    std::int32_t fLimit = 0;
    std::int64_t fIndex = 0;
    std::uint64_t fSize = 0;
    double fGap = 0.0;
    double fX = 0.0;
    bool fShown = false;
    bool fLocked = false;
    bool fKept = false;
    dtpTOVAObjectRef fObject;
    std::int32_t fColour = 0;
};

// R is deduced as const Record for the writer and as Record for the walkers that change it, so one
// list serves both.
template <class R, class Walk>
void fields(R& r, Walk& walk) {
    walk.text(L"N", r.fName);
    walk.text(L"T", r.fTitle, L"Untitled", kDefaultWhenMissing);
    walk.option(L"F", r.fFilter);
    walk.id(L"C", r.fContext);
    walk.integer(L"CO", r.fCount, 7);
    // Without kDefaultWhenMissing the 7 applies when defaults are set, but a missing key reads as
    // 0. The next row has the flag and goes back to 900.
    walk.integer(L"LI", r.fLimit, 900, kDefaultWhenMissing);
    walk.longInteger(L"IX", r.fIndex);
    walk.unsignedLong(L"SZ", r.fSize);
    walk.number(L"G", r.fGap, 3.0);
    walk.exactNumber(L"X", r.fX);
    // The two rules belong together: as a missing key keeps the old value, false has to be written
    // as "0" or a reader could not learn of it.
    walk.flag(L"SH", r.fShown, true, kKeptWhenMissing | kFalseWritten);
    walk.flag(L"LO", r.fLocked);
    walk.flag(L"KE", r.fKept, false, kKeptWhenMissing);
    // One member is spread over two keys, which are read independently: a type can arrive without
    // an ID.
    walk.objectRef(L"O", L"OT", r.fObject);
    walk.choice(L"CL", r.fColour, kColours, 1);
}

Record defaults() {
    Record r;
    dtpXMLFieldDefaults walk;
    fields(r, walk);
    return r;
}

std::wstring written(const Record& r) {
    dtpXMLElement element(L"R");
    dtpXMLFieldWriter walk(element);
    fields(r, walk);
    return element.toString(dtpXMLElement::kEmptyElement);
}

// The text is laid over whatever r already holds, so the earlier content matters for rows that
// keep their value when the key is missing.
void read(const std::wstring& text, Record& r, std::size_t* found = nullptr) {
    dtpXMLElement element;
    element.parse(text);
    dtpXMLFieldReader walk(element);
    fields(r, walk);
    if (found) *found = walk.found();
}


TEST(XMLFields, DefaultsAreTheRowsDefaults) {
    const Record r = defaults();
    EXPECT_EQ(r.fTitle, L"Untitled");
    EXPECT_EQ(r.fCount, 7);
    EXPECT_EQ(r.fLimit, 900);
    EXPECT_EQ(r.fGap, 3.0);
    EXPECT_TRUE(r.fShown);
    EXPECT_EQ(r.fColour, 1);
    EXPECT_TRUE(r.fName.empty() && r.fContext.fID.empty() && r.fObject.isEmpty());
    // Attributes come out sorted by key, not in row order: CL is first although its row is last.
    // Empty texts, zeros and the unset flags are left out.
    EXPECT_EQ(written(r), L"<R CL=\"green\" CO=\"7\" G=\"3\" LI=\"900\" SH=\"1\" T=\"Untitled\" />");
}

TEST(XMLFields, WriterLeavesOutWhatTheTypedSettersLeaveOut) {
    Record r;
    r.fShown = false;
    r.fColour = 9;  // no name: the default's
    EXPECT_EQ(written(r), L"<R CL=\"green\" SH=\"0\" />");

    r.fName = L"a<b";
    r.fTitle = L"t";
    r.fLimit = 30;
    r.fFilter = L"f";
    r.fContext = dtpContextID(L"de");
    r.fCount = -2;
    r.fIndex = 9000000000;
    // The largest 64-bit unsigned value would not survive a detour through a signed type, as the
    // index above would not survive 32 bits.
    r.fSize = 18446744073709551615ull;
    r.fGap = 0.25;
    // The sum is not exactly 0.3. It takes 17 significant digits to get the same double back,
    // which the exact comparison at the end requires.
    r.fX = 0.1 + 0.2;
    r.fShown = r.fLocked = r.fKept = true;
    r.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    r.fColour = 2;
    EXPECT_EQ(written(r), L"<R C=\"de\" CL=\"blue\" CO=\"-2\" F=\"f\" G=\"0.25\" IX=\"9000000000\" KE=\"1\" LI=\"30\" LO=\"1\" "
                          L"N=\"a&lt;b\" O=\"P1\" OT=\"Product\" SH=\"1\" SZ=\"18446744073709551615\" T=\"t\" "
                          L"X=\"0.30000000000000004\" />");
    Record back = defaults();
    read(written(r), back);
    EXPECT_EQ(written(back), written(r));
    EXPECT_EQ(back.fX, r.fX);
}

TEST(XMLFields, AMissingKeyClearsKeepsOrDefaultsAsItsRowSays) {
    Record r;
    r.fName = L"n";
    r.fTitle = L"t";
    r.fCount = 5;
    r.fLimit = 5;
    // The starting values differ from both the cleared value and the default wherever possible.
    // Here false is the opposite of the row's default, so a kept value can be told from a
    // defaulted one.
    r.fShown = false;
    r.fLocked = true;
    r.fKept = true;
    r.fColour = 2;
    // A nonzero start shows that the reader really reports 0.
    std::size_t found = 99;
    read(L"<R />", r, &found);
    EXPECT_EQ(found, 0u);
    EXPECT_TRUE(r.fName.empty());      // cleared
    EXPECT_EQ(r.fTitle, L"Untitled");  // default
    EXPECT_EQ(r.fCount, 0);            // cleared, not the row's default
    EXPECT_EQ(r.fLimit, 900);          // default
    EXPECT_FALSE(r.fShown);            // kept
    EXPECT_FALSE(r.fLocked);           // cleared
    EXPECT_TRUE(r.fKept);              // kept
    EXPECT_EQ(r.fColour, 1);           // an unnamed choice reads as the default
}

TEST(XMLFields, ReaderTakesTheTypedGettersReadings) {
    Record r;
    std::size_t found = 0;
    // Numbers are read from their leading part: "12x" gives 12 and "abc" gives 0. The filter text
    // is one that the option row replaces with another name on reading.
    read(L"<R CO=\"12x\" LI=\"0\" G=\"abc\" SH=\"0\" F=\"Limit to Section Object Types\" CL=\"blue\" OT=\"t\" />", r,
         &found);
    // The count is of keys present, whatever their values: CO, LI, G, SH, F, CL and OT make seven,
    // including the unreadable G and the zero LI.
    EXPECT_EQ(found, 7u);
    EXPECT_EQ(r.fCount, 12);
    EXPECT_EQ(r.fLimit, 0);  // present: no default
    EXPECT_EQ(r.fGap, 0.0);
    EXPECT_FALSE(r.fShown);
    EXPECT_EQ(r.fFilter, L"Sections Only - Sort by Section Name");
    EXPECT_EQ(r.fColour, 2);
    EXPECT_EQ(r.fObject.fObjectType, L"t");
}

}  // namespace xmlfields

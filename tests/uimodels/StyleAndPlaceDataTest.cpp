// The line style dialogs' edits and the drag's place data setters and comparison.
#include "logic/data/dtpLineStyleMap.h"
#include "logic/place/dtpPlaceData.h"
#include "tests/log/LogTestSupport.h"

#include <cmath>
#include <functional>

namespace {

// Reads the names in stored order, so a comparison checks the sorting too. String index 0 is the
// name, kept under the key NA.
std::vector<std::wstring> names(const dtpLineStyleMap& map)
{
    std::vector<std::wstring> out;
    for (const dtpLineStyleMap::LineStyle& style : map.fStyles)
        out.push_back(style.getStringValue(0));
    return out;
}

// Adding styles raises the version, so it is set back to 0 and a test sees just the effect of its
// own edits. The stored order is Bold, Thin.
dtpLineStyleMap twoStyles()
{
    dtpLineStyleMap map;
    map.addLineStyle(L"Thin");
    map.addLineStyle(L"Bold");
    map.fVersion = 0;
    return map;
}

TEST(LineStyles, AddingKeepsTheListSortedByName)
{
    dtpLineStyleMap map = twoStyles();
    // Th is a prefix of Thin and must sort before it, although Thin was there first.
    map.addLineStyle(L"Th");
    map.addLineStyle(L"A");
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"A", L"Bold", L"Th", L"Thin"}));
    // Two additions give 1, not 2: the version tells that something changed, not how often.
    EXPECT_EQ(map.fVersion, 1);
}

TEST(LineStyles, MergingReplacesWholeStylesAndAppendsNewOnes)
{
    dtpLineStyleMap map = twoStyles();
    // Numbers and strings have separate indexes: number 0 is the weight WT, while string 0 is the
    // name.
    map.setNumber(L"Thin", 0, 0.5);
    map.set(L"Thin", 1, L"Black");
    dtpLineStyleMap::LineStyle thin;
    thin.setAttribute(L"NA", L"Thin");
    thin.setAttribute(L"Gc", L"Red");
    dtpLineStyleMap::LineStyle dotted;
    dotted.setAttribute(L"NA", L"Dotted");
    // The two setters above already raised the version; without the reset the check for 1 would
    // pass even if the merge left it alone.
    map.fVersion = 0;
    // Styles are matched by name. Thin is replaced as a whole, Dotted is new, and the result is
    // sorted again, which puts Dotted between Bold and Thin.
    map.mergeStyles({thin, dotted});
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"Bold", L"Dotted", L"Thin"}));
    const dtpLineStyleMap::LineStyle& merged = *map.find(L"Thin");
    EXPECT_EQ(merged.getStringValue(1), L"");  // gone with the replaced style
    // An absent number reads as 0.0, just as an absent string reads as empty.
    EXPECT_EQ(merged.getNumberValue(0), 0.0);
    EXPECT_EQ(merged.getStringValue(2), L"Red");
    EXPECT_EQ(map.fVersion, 1);

    dtpLineStyleMap unchanged = twoStyles();
    unchanged.mergeStyles({});
    EXPECT_EQ(unchanged.fVersion, 0);
}

TEST(LineStyles, Setters)
{
    struct Case {
        const char* name;
        std::function<void(dtpLineStyleMap&)> edit;
        const wchar_t* key;
        const wchar_t* value;  // null: the attribute is absent
        int version;
    };
    // The version goes to 1 once the style is found, even if nothing is stored, as with number
    // index 7 or a kept line type. Only the unknown style leaves it at 0. Cases with two edits
    // first store a value, so that the second has something to remove.
    const Case cases[] = {
        {"colour", [](dtpLineStyleMap& m) { m.set(L"Thin", 1, L"Blue"); }, L"COL", L"Blue", 1},
        {"gap colour", [](dtpLineStyleMap& m) { m.set(L"Thin", 2, L"Paper"); }, L"Gc", L"Paper", 1},
        {"empty text removes", [](dtpLineStyleMap& m) { m.set(L"Thin", 1, L"Blue"), m.set(L"Thin", 1, L""); },
         L"COL", nullptr, 1},
        {"the name is not a string property", [](dtpLineStyleMap& m) { m.set(L"Thin", 0, L"Renamed"); }, L"NA",
         L"Thin", 1},
        {"unknown style", [](dtpLineStyleMap& m) { m.set(L"None", 1, L"Blue"); }, L"COL", nullptr, 0},
        {"weight", [](dtpLineStyleMap& m) { m.setNumber(L"Thin", 0, 0.25); }, L"WT", L"0.25", 1},
        {"gap tint", [](dtpLineStyleMap& m) { m.setNumber(L"Thin", 6, 40); }, L"Gt", L"40", 1},
        {"zero removes", [](dtpLineStyleMap& m) { m.setNumber(L"Thin", 1, 2), m.setNumber(L"Thin", 1, 0.0); },
         L"LI", nullptr, 1},
        {"index past the numbers", [](dtpLineStyleMap& m) { m.setNumber(L"Thin", 7, 3); }, L"WT", nullptr, 1},
        {"line type", [](dtpLineStyleMap& m) { m.setLineType(L"Thin", false, 23081); }, L"LT", L"23081", 1},
        {"line type kept", [](dtpLineStyleMap& m) { m.setLineType(L"Thin", true, 23081); }, L"LT", nullptr, 1},
        {"line type 0 removes",
         [](dtpLineStyleMap& m) { m.setLineType(L"Thin", false, 5), m.setLineType(L"Thin", false, 0); }, L"LT",
         nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpLineStyleMap map = twoStyles();
        c.edit(map);
        const dtpLineStyleMap::LineStyle& thin = *map.find(L"Thin");
        EXPECT_EQ(thin.hasAttribute(c.key), c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(thin.getAttributeRef(c.key), c.value);
        }
        EXPECT_EQ(map.fVersion, c.version);
        // The one attribute left in Bold is its name, which shows that no edit reached the other
        // style.
        EXPECT_EQ(map.find(L"Bold")->fAttributes.size(), 1u);
    }
}

class LineStyleLog : public LogTest {};

TEST_F(LineStyleLog, AnUnknownStringPropertyIsLogged)
{
    // The log has to be started before the edit, or the message would not be in outLog().
    startWith("skipHeader=\"1\"", "");
    dtpLineStyleMap map = twoStyles();
    map.set(L"Thin", 0, L"Renamed");
    EXPECT_NE(outLog().find("unhandled string property 0, Renamed"), std::string::npos) << outLog();
}

// Builds a new value on each call, so a change made to one copy cannot reach the next comparison.
dtpPlaceData sample()
{
    dtpPlaceData data;
    data.setVersion(dtpVersionDetail());
    data.addVersionID(L"V1");
    data.addVersionID(L"V2");
    data.addAttributeItem(dtpTOVAObjectRef(L"P1", L"Product"), dtpAttribID(L"Name"), 3, dtpAttribID(L"Ref"));
    data.fSnapToColumn = true;
    data.fMultiPlaceGap = 2.5;
    return data;
}

TEST(PlaceDataItems, SettersChangeTheCurrentItemOnly)
{
    dtpPlaceData empty;
    // Without an item there is no current one; the three setters must then do nothing rather than
    // add an item.
    empty.setItemNumber(4);
    empty.setTransformationID(dtpTransformation::ID(L"T1"));
    empty.setReferenceSource(L"orvik.pseudoTemplateSectionReference");
    EXPECT_TRUE(empty.fPlaceItems.empty());

    dtpPlaceData data = sample();
    // Adding a second item does not make it current: the setters below still change item 0, and
    // item 1 keeps number 0.
    data.addAttributeItem(dtpTOVAObjectRef(L"P2", L"Product"), dtpAttribID(L"Price"), 0, dtpAttribID());
    data.setItemNumber(4);
    data.setTransformationID(dtpTransformation::ID(L"T1"));
    data.setReferenceSource(L"REF1");
    // Taken after the last attribute item is added, since growing the list could move the items
    // and leave the reference invalid.
    const dtpAttribID& first = data.fPlaceItems[0].fAttribID;
    EXPECT_EQ(first.fPriceNumber, 4);
    EXPECT_EQ(first.fTransformationID.fID, L"T1");
    EXPECT_EQ(first.fSourceRef.fID, L"REF1");
    EXPECT_EQ(data.fPlaceItems[0].fAttribRef.fID, L"Ref");
    EXPECT_EQ(data.fPlaceItems[0].fTextType, 3);
    EXPECT_EQ(data.fPlaceItems[1].fAttribID.fPriceNumber, 0);

    // This one ID is stored in fAttributeRef instead of fSourceRef, so the REF1 set before stays.
    data.setReferenceSource(L"orvik.pseudoTemplateSectionReference");
    EXPECT_EQ(first.fAttributeRef.fID, L"orvik.pseudoTemplateSectionReference");
    EXPECT_EQ(first.fSourceRef.fID, L"REF1");

    data.addObjectItem(L"P9", L"Product", dtpContextID(L"C1"));
    ASSERT_EQ(data.fDroppedObjects.size(), 1u);
    EXPECT_EQ(data.fDroppedObjects[0].fContextID.fID, L"C1");
}

TEST(PlaceDataItems, EqualityComparesWhatIsPlacedAndHow)
{
    struct Case {
        const char* name;
        std::function<void(dtpPlaceData&)> change;
        bool equal;
    };
    // The differences that still compare equal matter when a field is added: equals() has to be
    // told about it, or a change there goes unnoticed. Version IDs are compared in order, so
    // swapping V1 and V2 makes the data unequal.
    const Case cases[] = {
        {"nothing", [](dtpPlaceData&) {}, true},
        {"forceupdate", [](dtpPlaceData& d) { d.fForceUpdate = true; }, true},
        {"layer", [](dtpPlaceData& d) { d.fLayer = L"Prices"; }, true},
        {"mount type", [](dtpPlaceData& d) { d.fMountType = 2; }, true},
        {"dropped objects", [](dtpPlaceData& d) { d.addObjectItem(L"P1", L"Product", dtpContextID()); }, true},
        {"version detail", [](dtpPlaceData& d) { d.fVersion.fWorkspaceID = dtpWorkspaceID(L"W"); }, true},
        {"second attribute of an item", [](dtpPlaceData& d) { d.fPlaceItems[0].fAttribRef = dtpAttribID(L"X"); },
         true},
        {"version order", [](dtpPlaceData& d) { std::swap(d.fVersionIDs[0], d.fVersionIDs[1]); }, false},
        {"snap to column", [](dtpPlaceData& d) { d.fSnapToColumn = false; }, false},
        {"gap", [](dtpPlaceData& d) { d.fMultiPlaceGap = 3.0; }, false},
        {"context", [](dtpPlaceData& d) { d.fContextID = dtpContextID(L"C2"); }, false},
        {"item nth", [](dtpPlaceData& d) { d.setItemNumber(2); }, false},
        {"item text type", [](dtpPlaceData& d) { d.fPlaceItems[0].fTextType = 1; }, false},
        {"current item", [](dtpPlaceData& d) { d.fCurrentItem = 1; }, false},
        {"asset size", [](dtpPlaceData& d) { d.fAssetSizeValue = 50; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpPlaceData changed = sample();
        c.change(changed);
        EXPECT_EQ(dtpPlaceData::equals(sample(), changed), c.equal);
        // Checked both ways round, so a comparison that looks at one side's fields alone would
        // show up.
        EXPECT_EQ(dtpPlaceData::equals(changed, sample()), c.equal);
    }
    // NaN is not equal to itself, so data with such a position differs even from itself. A
    // shortcut for identical addresses in equals() would break this.
    dtpPlaceData notANumber = sample();
    notANumber.fPlaceX = std::nan("");
    EXPECT_FALSE(dtpPlaceData::equals(notANumber, notANumber));
}

}  // namespace

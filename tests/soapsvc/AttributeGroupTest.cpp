// Attribute groups with their nesting and the transformation classes.
#include "logic/soap/AttributeGroupWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

using namespace svctest;

// Checks how attribute groups, attribute lists and transformation lists turn into XML and back.
// The tests fill objects on the stack and compare the text from written() with an exact string, or
// feed text to read() and inspect the object it returns. Each read leaves its result code in
// error, where the next read replaces it, so the code is checked first and the returned pointer
// followed afterwards. Lenient reading skips unknown elements and leaves defaults for missing
// ones, while strict reading turns both into errors.
class AttributeGroups : public Reader {};

namespace {

// The name is the id with an n in front, so A1 gives nA1. As the two differ, output that swaps
// them cannot match.
attrib__AttributeDetail attribute(const char* id) {
    attrib__AttributeDetail a;
    a.id = id;
    a.name = std::string("n") + id;
    a.status = "OK";
    return a;
}

}  // namespace

TEST_F(AttributeGroups, NestedGroupsAreWrittenInsideTheirParentBeforeItsTexts) {
    attrib__AttributeDetail outerAttribute = attribute("A1"), innerAttribute = attribute("A2");
    attrib__AttributeGroupDetail inner, outer;
    // Groups hold plain pointers to these locals, so attributes and nested groups must stay alive
    // until the last written() call.
    inner.attributeDetails = {&innerAttribute};
    inner.id = "G2";
    outer.attributeDetails = {&outerAttribute};
    outer.attributeGroups = {&inner};
    outer.id = "G1";
    outer.name = "Outer";
    // The inner group has no name or status set and still writes both as empty elements; only the
    // lists vanish when they are empty.
    EXPECT_EQ(written(outer),
              "<x><attributeDetails><id>A1</id><name>nA1</name><status>OK</status></attributeDetails>"
              "<attributeGroups><attributeDetails><id>A2</id><name>nA2</name><status>OK</status></attributeDetails>"
              "<id>G2</id><name></name><status></status></attributeGroups>"
              "<id>G1</id><name>Outer</name><status></status></x>");

    // The same group twice side by side is no cycle: written twice.
    outer.attributeDetails.clear();
    outer.attributeGroups = {&inner, &inner};
    // Both list entries point at this one object, so clearing it here changes both copies in the
    // output.
    inner.attributeDetails.clear();
    const std::string twice = written(outer);
    EXPECT_EQ(twice, "<x><attributeGroups><id>G2</id><name></name><status></status></attributeGroups>"
                     "<attributeGroups><id>G2</id><name></name><status></status></attributeGroups>"
                     "<id>G1</id><name>Outer</name><status></status></x>");
    // Strict mode accepts this text because an empty name or status element still counts as
    // present.
    auto* back = read<attrib__AttributeGroupDetail>(twice, true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(back->attributeGroups.size(), 2u);
    // Sharing is lost on the way through XML: one object written twice comes back as two separate
    // ones.
    EXPECT_NE(back->attributeGroups[0], back->attributeGroups[1]);
    EXPECT_EQ(back->attributeGroups[1]->id, "G2");
}

TEST_F(AttributeGroups, AGroupThatListsItselfIsWrittenOnceMoreAndEnds) {
    attrib__AttributeGroupDetail self;
    self.id = "G1";
    self.attributeGroups = {&self};
    // The outermost group does not count as already written. It appears once as x and once as its
    // own child, and only that child leaves out its list.
    EXPECT_EQ(written(self), "<x><attributeGroups><id>G1</id><name></name><status></status></attributeGroups>"
                             "<id>G1</id><name></name><status></status></x>");

    // A longer cycle ends where the first marked group comes round again.
    attrib__AttributeGroupDetail a, b;
    a.id = "A";
    b.id = "B";
    a.attributeGroups = {&b};
    b.attributeGroups = {&a};
    // Here x is A, which holds B, which holds A again. That inner A would list B, but B is already
    // being written, so the nesting stops there.
    EXPECT_EQ(written(a), "<x><attributeGroups><attributeGroups><id>A</id><name></name><status></status></attributeGroups>"
                          "<id>B</id><name></name><status></status></attributeGroups>"
                          "<id>A</id><name></name><status></status></x>");
}

TEST_F(AttributeGroups, GroupsReadInAnyOrderAndRequireTheirTextsOnlyInStrictMode) {
    // The status comes first and the id of G1 only after the nested groups, so ids read inside G2
    // and G3 must not end up in the outer group. The doubled id in A1 passes only because this
    // read is lenient.
    auto* group = read<attrib__AttributeGroupDetail>(
        "<x><status>OK</status><attributeGroups><id>G2</id><name>b</name><status>OK</status>"
        "<attributeGroups><id>G3</id><name>c</name><status>OK</status></attributeGroups></attributeGroups>"
        "<id>G1</id><attributeDetails><id>A1</id><id>A9</id><name>a</name><status>s</status></attributeDetails>"
        "<name>a</name><attributeGroups><id>G4</id><name>d</name><status>OK</status></attributeGroups></x>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(group->id, "G1");
    EXPECT_EQ(group->name, "a");
    EXPECT_EQ(group->status, "OK");
    ASSERT_EQ(group->attributeDetails.size(), 1u);
    EXPECT_EQ(group->attributeDetails[0]->id, "A1");  // the second id is skipped
    // G2 and G4 stand apart in the text, yet both land in one list, in document order.
    ASSERT_EQ(group->attributeGroups.size(), 2u);
    EXPECT_EQ(group->attributeGroups[0]->id, "G2");
    EXPECT_EQ(group->attributeGroups[1]->id, "G4");
    ASSERT_EQ(group->attributeGroups[0]->attributeGroups.size(), 1u);
    EXPECT_EQ(group->attributeGroups[0]->attributeGroups[0]->id, "G3");

    struct Case {
        const char* element;
        bool strict;
        int error;
    };
    // Strict mode asks for presence, not for content: an empty name passes, and the third row
    // fails only because status is missing. A repeated id is a tag mismatch, since the second one
    // no longer fits any open member.
    const Case cases[] = {
        {"<x/>", false, SOAP_OK},
        {"<x/>", true, SOAP_OCCURS},
        {"<x><id>G</id><name/></x>", true, SOAP_OCCURS},
        // A nested group without its texts fails the whole answer.
        {"<x><id>G</id><name/><status/><attributeGroups><id>H</id></attributeGroups></x>", true, SOAP_OCCURS},
        {"<x><id>G</id><name/><status/><attributeDetails><id>A1</id><id>A2</id><name/><status/></attributeDetails></x>",
         true, SOAP_TAG_MISMATCH},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        read<attrib__AttributeGroupDetail>(test.element, test.strict);
        EXPECT_EQ(error, test.error);
    }
    // A list has no required members, so an empty element gives an empty list object in both
    // modes, not an error.
    for (bool strict : {false, true}) {
        auto* list = read<attrib__AttributeList>("<x/>", strict);
        ASSERT_EQ(error, SOAP_OK);
        EXPECT_TRUE(list->attributeDetails.empty());
    }
    attrib__StringArray ids;
    // The empty string in the middle keeps its place as an empty element; dropping it would move
    // A3 to second position.
    ids.value = {"A1", "", "A3"};
    EXPECT_EQ(written(ids), "<x><value>A1</value><value></value><value>A3</value></x>");
}

TEST_F(AttributeGroups, TransformListsTakeOnlyTheirOwnSpellingOfTheList) {
    attrib__Transformation first, second;
    first.id = "T1";
    first.name = "Upper";
    second.id = "T2";
    second.name = "Lower";
    attrib__TransformList list;
    list.status = "OK";
    // This class spells its list with a capital T, while attrib__AllTransformList uses a small
    // one. Element names are compared with case, so the two spellings are not interchangeable.
    list.Transforms = {&first, &second};
    EXPECT_EQ(written(list), "<x><status>OK</status><Transforms><id>T1</id><name>Upper</name></Transforms>"
                             "<Transforms><id>T2</id><name>Lower</name></Transforms></x>");
    auto* back = roundTrip(list, true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(back->Transforms.size(), 2u);
    EXPECT_EQ(back->Transforms[1]->name, "Lower");

    const std::string small = "<x><status>OK</status><transforms><id>T1</id><name>U</name></transforms></x>";
    // A lenient read reports success although the whole list was skipped, so a wrong spelling
    // shows up only as an empty vector.
    auto* skipped = read<attrib__TransformList>(small);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(skipped->Transforms.empty());
    read<attrib__TransformList>(small, true);
    EXPECT_EQ(error, SOAP_TAG_MISMATCH);

    // The same check the other way round: the capital spelling is unknown to the class with the
    // small one.
    const std::string capital = "<x><status>OK</status><Transforms><transID>T1</transID><transName/></Transforms></x>";
    auto* all = read<attrib__AllTransformList>(capital);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(all->transforms.empty());
    read<attrib__AllTransformList>(capital, true);
    EXPECT_EQ(error, SOAP_TAG_MISMATCH);

    // The three targets cover a flag set to false, a missing flag and a flag given as 1. The
    // second transformation has no targets at all and is still complete in strict mode.
    all = read<attrib__AllTransformList>(
        "<x><status>OK</status><transforms><transID>T1</transID><transName>U</transName>"
        "<appliesTo typeIsAttr=\"false\"><typeID>P</typeID></appliesTo><appliesTo><typeID>A1</typeID></appliesTo>"
        "<appliesTo typeIsAttr=\"1\"><typeID>A2</typeID></appliesTo></transforms>"
        "<transforms><transID>T2</transID><transName>L</transName></transforms></x>",
        true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(all->transforms.size(), 2u);
    const auto& targets = all->transforms[0]->appliesTo;
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0]->typeID, "P");
    ASSERT_NE(targets[0]->typeIsAttr, nullptr);
    EXPECT_FALSE(*targets[0]->typeIsAttr);
    // A missing flag stays a null pointer and is not the same as false, so callers must test the
    // pointer before they read the value.
    EXPECT_EQ(targets[1]->typeIsAttr, nullptr);
    EXPECT_EQ(targets[2]->typeID, "A2");
    EXPECT_TRUE(all->transforms[1]->appliesTo.empty());
}

TEST_F(AttributeGroups, TheAppliesToFlagIsWrittenOnlyWhenSetAndReadInItsAcceptedForms) {
    attrib__TransformationAppliesTo target;
    target.typeID = "A1";
    EXPECT_EQ(written(target), "<x><typeID>A1</typeID></x>");
    bool yes = true;
    // The object keeps only the address of the flag, so the variable has to outlive the write.
    target.typeIsAttr = &yes;
    EXPECT_EQ(written(target), "<x typeIsAttr=\"true\"><typeID>A1</typeID></x>");

    struct Case {
        const char* value;  // null: no attribute
        int error;
        int flag;  // -1: pointer stays null
    };
    // Four spellings are accepted, in lower case only. An empty value is a type error and not the
    // same as a missing attribute, which reads without error and leaves the pointer null.
    const Case cases[] = {
        {"true", SOAP_OK, 1},   {"false", SOAP_OK, 0},  {"1", SOAP_OK, 1},    {"0", SOAP_OK, 0},
        {nullptr, SOAP_OK, -1}, {"TRUE", SOAP_TYPE, 0}, {"yes", SOAP_TYPE, 0}, {"2", SOAP_TYPE, 0},
        {"-1", SOAP_TYPE, 0},   {"", SOAP_TYPE, 0},
    };
    // The mode makes no difference to the flag, so both passes expect the same results.
    for (bool strict : {false, true}) {
        for (const Case& test : cases) {
            const std::string element = test.value ? std::string("<x typeIsAttr=\"") + test.value + "\"><typeID>A</typeID></x>"
                                                   : std::string("<x><typeID>A</typeID></x>");
            SCOPED_TRACE(element + (strict ? " strict" : ""));
            auto* back = read<attrib__TransformationAppliesTo>(element, strict);
            EXPECT_EQ(error, test.error);
            // No object may come back from a failed read, in which case neither branch runs and
            // the flag column of that row is not used.
            if (back && test.flag < 0) {
                EXPECT_EQ(back->typeIsAttr, nullptr);
            } else if (back) {
                ASSERT_NE(back->typeIsAttr, nullptr);
                EXPECT_EQ(*back->typeIsAttr, test.flag == 1);
            }
        }
    }
    // With the flag valid, only the missing typeID is left to decide: it reads as empty text in
    // lenient mode and fails in strict mode.
    auto* bare = read<attrib__TransformationAppliesTo>("<x typeIsAttr=\"true\"/>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(bare->typeID, "");
    read<attrib__TransformationAppliesTo>("<x typeIsAttr=\"true\"/>", true);
    EXPECT_EQ(error, SOAP_OCCURS);
}

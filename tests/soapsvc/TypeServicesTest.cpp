// Object types, reference types, versions and table types.
#include "logic/soap/ObjectTypeWS.h"
#include "logic/soap/ReferenceTypeWS.h"
#include "logic/soap/TableTypeWS.h"
#include "logic/soap/VersionWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

using namespace svctest;

// Pins the XML form of type, version and table messages by writing objects to text and reading
// elements back. written() gives the text; read() and roundTrip() give an object and leave their
// result code in error, which the next read overwrites, so it is checked first. Lax reading
// accepts missing members, while strict reading answers SOAP_OCCURS for a missing child element
// and SOAP_REQUIRED for a missing attribute. A nil list entry keeps its place as a null pointer.
class TypeServices : public Reader {};

// info is a required element held by pointer: the writer turns null into a nil element instead of
// leaving it out, so lax mode reads null back, while strict mode counts the nil as missing.
TEST_F(TypeServices, AUserTypeWithoutInfoWritesItNilAndFailsOnlyInStrictMode) {
    objt__UserTypeDetail detail;
    detail.status = "OK";
    EXPECT_EQ(written(detail), "<x status=\"OK\"><info xsi:nil=\"true\"/></x>");
    auto* back = roundTrip(detail);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->info, nullptr);
    EXPECT_EQ(back->status, "OK");
    EXPECT_TRUE(back->children.empty());
    EXPECT_TRUE(back->validAttr.empty());
    roundTrip(detail, true);
    EXPECT_EQ(error, SOAP_OCCURS);

    // Lists are collected although their entries are mixed with other elements: c1, nil and NoId
    // give three children, and the empty validAttr adds an empty string after A1. A nil child
    // passes in strict mode, unlike a nil info.
    back = read<objt__UserTypeDetail>(
        "<x status=\"OK\"><validAttr>A1</validAttr><children userTypeID=\"c1\"><name>Child</name></children>"
        "<info userTypeID=\"product\"><name>Product</name></info><validAttr/><children xsi:nil=\"true\"/>"
        "<children><name>NoId</name></children></x>",
        true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->info, nullptr);
    ASSERT_NE(back->info->userTypeID, nullptr);
    EXPECT_EQ(*back->info->userTypeID, "product");
    EXPECT_EQ(back->validAttr, (std::vector<std::string>{"A1", ""}));
    ASSERT_EQ(back->children.size(), 3u);
    EXPECT_EQ(back->children[1], nullptr);
    EXPECT_EQ(back->children[2]->userTypeID, nullptr);

    struct Case {
        const char* element;
        bool strict;
        int error;
    };
    // The first two rows differ only in strictness: the missing status attribute matters in strict
    // mode alone. The third has a status and an info, but the info lacks its name; the fourth
    // lacks the info itself.
    const Case cases[] = {
        {"<x><info><name>n</name></info></x>", false, SOAP_OK},
        {"<x><info><name>n</name></info></x>", true, SOAP_REQUIRED},
        {"<x status=\"OK\"><info userTypeID=\"u\"/></x>", true, SOAP_OCCURS},
        {"<x status=\"OK\"/>", true, SOAP_OCCURS},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        read<objt__UserTypeDetail>(test.element, test.strict);
        EXPECT_EQ(error, test.error);
    }
}

// The three optional attributes are pointers and are left out when null, whereas status is a plain
// string and is written even when empty. The icon text is compared as characters, not decoded, so
// +, / and the = padding have to come through unchanged.
TEST_F(TypeServices, IconsAreAttributesAndKeepTheirBase64TextAsItCame) {
    objt__ObjectUserTypeIcon icon;
    icon.status = "OK";
    EXPECT_EQ(written(icon), "<x status=\"OK\"></x>");
    auto* back = roundTrip(icon, true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->objectUserTypeID, nullptr);
    EXPECT_EQ(back->iconName, nullptr);
    EXPECT_EQ(back->icon, nullptr);
    EXPECT_EQ(back->status, "OK");

    std::string id = "product", name = "box.png", data = "iVBORw0KGgo+/A==";
    icon.objectUserTypeID = &id;
    icon.iconName = &name;
    icon.icon = &data;
    EXPECT_EQ(written(icon), "<x objectUserTypeID=\"product\" iconName=\"box.png\" icon=\"iVBORw0KGgo+/A==\" status=\"OK\"></x>");
    // Child elements named like the attributes must not replace them: icon stays AAE= and status
    // stays empty. An empty status attribute still counts as present, so strict mode accepts it.
    back = read<objt__ObjectUserTypeIcon>("<x icon=\"AAE=\" status=\"\"><status>ignored</status><icon>x</icon></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->icon, nullptr);
    EXPECT_EQ(*back->icon, "AAE=");
    EXPECT_EQ(back->status, "");
    read<objt__ObjectUserTypeIcon>("<x icon=\"AAE=\"/>", true);
    EXPECT_EQ(error, SOAP_REQUIRED);

    auto* icons = read<objt__ObjectUserTypeIconArray>("<x><value status=\"OK\"/><value status=\"no such type\"/></x>");
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(icons->value.size(), 2u);
    EXPECT_EQ(icons->value[1]->status, "no such type");
}

TEST_F(TypeServices, ReferenceTypeListsAndTheDisplayContextForm) {
    // The order of id and name is free even in strict mode: the entry for R1 has its name first,
    // the one for R3 its id.
    auto* list = read<refType__ReferenceTypeDetailList>(
        "<x><referenceTypeDetails><name>Accessory</name><id>R1</id></referenceTypeDetails>"
        "<referenceTypeDetails xsi:nil=\"true\"/><referenceTypeDetails><id>R3</id><name>Spare</name>"
        "</referenceTypeDetails></x>",
        true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(list->referenceTypeDetails.size(), 3u);
    EXPECT_EQ(list->referenceTypeDetails[0]->id, "R1");
    EXPECT_EQ(list->referenceTypeDetails[0]->name, "Accessory");
    EXPECT_EQ(list->referenceTypeDetails[1], nullptr);
    EXPECT_EQ(list->referenceTypeDetails[2]->id, "R3");
    for (bool strict : {false, true}) {
        list = read<refType__ReferenceTypeDetailList>("<x/>", strict);
        ASSERT_EQ(error, SOAP_OK);
        EXPECT_TRUE(list->referenceTypeDetails.empty());
    }
    read<refType__ReferenceTypeDetail>("<x><name>n</name></x>", true);
    EXPECT_EQ(error, SOAP_OCCURS);

    refType__DisplayContext display;
    EXPECT_EQ(written(display), "<x displayContextID=\"\"></x>");
    // A bare quote would end the attribute value early and a bare ampersand would be malformed
    // XML, so both are escaped on writing, and the round trip has to restore the text.
    display.displayContextID = "de \"DE\" & more";
    EXPECT_EQ(written(display), "<x displayContextID=\"de &quot;DE&quot; &amp; more\"></x>");
    auto* back = roundTrip(display, true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->displayContextID, display.displayContextID);
    back = read<refType__DisplayContext>("<x><displayContextID>child</displayContextID></x>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->displayContextID, "");
    read<refType__DisplayContext>("<x/>", true);
    EXPECT_EQ(error, SOAP_REQUIRED);
}

TEST_F(TypeServices, VersionRequestsNeedOneIdAndDetailsCollectTheirMappings) {
    version__VersionObjectArray ids;
    ids.versionObjectID = {"V2", "V1"};
    EXPECT_EQ(written(ids), "<x><versionObjectID>V2</versionObjectID><versionObjectID>V1</versionObjectID></x>");
    for (const char* element : {"<x/>", "<x><other/></x>"}) {
        SCOPED_TRACE(element);
        auto* none = read<version__VersionObjectArray>(element);
        ASSERT_EQ(error, SOAP_OK);
        EXPECT_TRUE(none->versionObjectID.empty());
    }
    read<version__VersionObjectArray>("<x/>", true);
    EXPECT_EQ(error, SOAP_OCCURS);
    read<version__VersionObjectArray>("<x><versionObjectID>V</versionObjectID></x>", true);
    EXPECT_EQ(error, SOAP_OK);

    const std::string mapping = "<templateLayer>T%d</templateLayer><documentLayer>D</documentLayer>"
                                "<ownerVersionID>V</ownerVersionID><ownerContextID>C</ownerContextID>";
    // Builds one mapping element by replacing the two characters of %d with n, so layer(2, false)
    // holds T2 and has no ownerWorkspaceID.
    auto layer = [&](int n, bool owner) {
        std::string m = mapping;
        m.replace(m.find("%d"), 2, std::to_string(n));
        return "<mappingList>" + m + (owner ? "<ownerWorkspaceID>W</ownerWorkspaceID>" : "") + "</mappingList>";
    };
    // The mappings stand between the scalar members, yet come out in document order: T1, T2, null,
    // T3. The second lacks its ownerWorkspaceID, which lax mode reads as an empty string; read on
    // its own below, the same text fails in strict mode.
    auto* detail = read<version__VersionDetail>("<x>" + layer(1, true) + "<versionID>V1</versionID>" + layer(2, false) +
                                                "<contextID>C</contextID><mappingList xsi:nil=\"true\"/>"
                                                "<workspaceID>W</workspaceID>" + layer(3, true) + "</x>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(detail->versionID, "V1");
    ASSERT_EQ(detail->mappingList.size(), 4u);
    EXPECT_EQ(detail->mappingList[0]->templateLayer, "T1");
    EXPECT_EQ(detail->mappingList[1]->ownerWorkspaceID, "");
    EXPECT_EQ(detail->mappingList[2], nullptr);
    EXPECT_EQ(detail->mappingList[3]->templateLayer, "T3");
    read<version__LayerMapping>(layer(2, false), true);
    EXPECT_EQ(error, SOAP_OCCURS);

    auto* answer = read<version__VersionDetailArray>("<x><status>OK</status></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(answer->value.empty());
    EXPECT_EQ(answer->status, "OK");
    read<version__VersionDetailArray>("<x/>", true);
    EXPECT_EQ(error, SOAP_OCCURS);
}

TEST_F(TypeServices, TableTypesTellGroupsByTheirFlag) {
    tableType__TableTypeDetail group;
    group.id = "G";
    group.name = "Sizes";
    group.isGroup = true;
    EXPECT_EQ(written(group), "<x><id>G</id><name>Sizes</name><isGroup>true</isGroup></x>");
    // false is written out too, since a strict reader refuses a table type without the flag.
    group.isGroup = false;
    EXPECT_EQ(written(group), "<x><id>G</id><name>Sizes</name><isGroup>false</isGroup></x>");

    struct Case {
        const char* element;
        bool strict;
        int error;
        bool isGroup;
    };
    // Without isGroup the lax result is false and the strict one SOAP_OCCURS. The digit 1 counts
    // as true and may come before the id; a word that is no boolean gives SOAP_TYPE even in lax
    // mode.
    const Case cases[] = {
        {"<x><id>T</id><name>n</name></x>", false, SOAP_OK, false},
        {"<x><id>T</id><name>n</name></x>", true, SOAP_OCCURS, false},
        {"<x><isGroup>1</isGroup><id>T</id><name>n</name></x>", true, SOAP_OK, true},
        {"<x><id>T</id><name>n</name><isGroup>group</isGroup></x>", false, SOAP_TYPE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        auto* back = read<tableType__TableTypeDetail>(test.element, test.strict);
        EXPECT_EQ(error, test.error);
        // A failed read may give no object, so the flag is compared only when there is one.
        if (back) {
            EXPECT_EQ(back->isGroup, test.isGroup);
        }
    }
    auto* list = read<tableType__TableTypeDetailArray>(
        "<x><value xsi:nil=\"true\"/><status>OK</status><value><id>T</id><name>n</name><isGroup>false</isGroup></value></x>",
        true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(list->value.size(), 2u);
    EXPECT_EQ(list->value[0], nullptr);
    EXPECT_EQ(list->status, "OK");
    list = read<tableType__TableTypeDetailArray>("<x><status>no rights</status></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(list->value.empty());
    EXPECT_EQ(list->status, "no rights");
}

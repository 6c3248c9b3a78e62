// Mount settings: the request for one position and the server's answer.
#include "logic/soap/ObjectRetrievalWSMount.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Plain members are written even when unset, as empty text or 0. The two optional attributes are
// pointers and stay out of the element while they are null, then appear at the end of the
// attributes once they are set.
TEST(ObjMount, ARequestWritesItsAttributesInOrderBeforeItsChildren) {
    obj__MountRequest request;
    EXPECT_EQ(written(request), "<x objectTypeID=\"\" pageNumber=\"0\" nthOnPage=\"0\" column=\"0\" nthInColumn=\"0\" "
                                "nthInSection=\"0\"><versionID></versionID><objectID></objectID>"
                                "<sectionID></sectionID></x>");

    // The first string stays empty but is pointed to, so its attribute is written with an empty
    // value instead of being left out. The quotes in the second have to come out as &quot; inside
    // the attribute.
    std::string process, errors = "frame \"A\" too small";
    request.versionID = "v";
    request.objectID = "p1";
    request.sectionID = "s";
    request.objectTypeID = "Product";
    request.pageNumber = 4;
    request.nthOnPage = 1;
    request.column = 2;
    request.nthInColumn = 3;
    request.nthInSection = 9;
    request.processInternalID = &process;
    request.previousRequestErrorMessages = &errors;
    const std::string text = written(request);
    EXPECT_EQ(text, "<x objectTypeID=\"Product\" pageNumber=\"4\" nthOnPage=\"1\" column=\"2\" nthInColumn=\"3\" "
                    "nthInSection=\"9\" processInternalID=\"\" previousRequestErrorMessages=\"frame &quot;A&quot; "
                    "too small\"><versionID>v</versionID><objectID>p1</objectID><sectionID>s</sectionID></x>");
    Reader r;
    // Strict mode accepts the text because the required attributes and children are all written.
    // The last check shows that the escaped quotes are turned back into plain ones.
    const obj__MountRequest* back = r.read<obj__MountRequest>(text, true);
    ASSERT_NE(back, nullptr) << r.error;
    EXPECT_EQ(written(*back), text);
    EXPECT_EQ(*back->previousRequestErrorMessages, errors);
}

// Each row spoils or removes one part of an otherwise small element and names the code for strict
// mode, then the one for lax mode.
TEST(ObjMount, IntegerAttributesMustBeWhole32BitNumbers) {
    // This piece starts with the bracket that closes the start tag, and the next one starts with a
    // space, so a pageNumber attribute can be put in front of them or left out.
    const std::string children = "><versionID/><objectID/><sectionID/></x>";
    const std::string rest = " objectTypeID=\"P\" nthOnPage=\"0\" column=\"0\" nthInColumn=\"0\" nthInSection=\"0\"";
    std::vector<soapobj::ModeCase> cases;
    // 2147483648 is one above the largest signed 32-bit number and -2147483649 one below the
    // smallest. 4294967296 is 2 to the 32nd, which would turn into 0 if the upper bits were simply
    // cut off.
    for (const char* bad : {"", "2.5", "12a", "4294967296", "2147483648", "-2147483649"}) {
        // The literal doubles as the case name. It may be kept as a bare pointer because string
        // literals last for the whole run.
        cases.push_back({bad, reading<obj__MountRequest>(), std::string("<x pageNumber=\"") + bad + "\"" + rest + children,
                         SOAP_TYPE, SOAP_TYPE});
    }
    // The smallest signed 32-bit number is still in range and passes in both modes.
    cases.push_back({"-2147483648", reading<obj__MountRequest>(), "<x pageNumber=\"-2147483648\"" + rest + children,
                     SOAP_OK, SOAP_OK});
    // In strict mode a missing attribute gives SOAP_REQUIRED and a missing child element
    // SOAP_OCCURS. Lax mode lets both pass.
    cases.push_back({"no pageNumber", reading<obj__MountRequest>(), "<x" + rest + children, SOAP_REQUIRED, SOAP_OK});
    cases.push_back({"no sectionID", reading<obj__MountRequest>(),
                     "<x pageNumber=\"1\"" + rest + "><versionID/><objectID/></x>", SOAP_OCCURS, SOAP_OK});
    cases.push_back({"empty rule", reading<obj__MountRule>(), "<x/>", SOAP_OCCURS, SOAP_OK});
    cases.push_back({"rule without action", reading<obj__MountRule>(), "<x><ruleName>r</ruleName></x>", SOAP_OCCURS,
                     SOAP_OK});
    cases.push_back({"info without objectTypeID", reading<obj__MountInfo>(),
                     "<x mountOption=\"1\" mountPosition=\"2\" overrideGapCalcMethod=\"0\"/>", SOAP_REQUIRED, SOAP_OK});
    cases.push_back({"gap not a double", reading<obj__MountInfo>(),
                     "<x mountOption=\"1\" mountPosition=\"2\" mountGap=\"wide\" overrideGapCalcMethod=\"0\" "
                     "objectTypeID=\"P\"/>",
                     SOAP_TYPE, SOAP_TYPE});
    // A response has no required part, so an empty one passes even in strict mode. A surplus
    // single-valued child does not: the second status no longer matches a free member, which
    // strict mode reports and lax mode skips.
    cases.push_back({"empty response", reading<obj__MountResponse>(), "<x/>", SOAP_OK, SOAP_OK});
    cases.push_back({"second status", reading<obj__MountResponse>(), "<x><status>a</status><status>b</status></x>",
                     SOAP_TAG_MISMATCH, SOAP_OK});
    soapobj::expectErrorsByMode(cases);

    Reader r;
    // In lax mode the missing parts keep their defaults, so a caller cannot tell an absent
    // pageNumber from one sent as 0.
    const obj__MountRequest* lax = r.read<obj__MountRequest>("<x/>");
    ASSERT_NE(lax, nullptr);
    EXPECT_EQ(lax->pageNumber, 0);
    EXPECT_EQ(lax->sectionID, "");
}

// The value elements are split up by the status and the section rules, and the event handlers by
// other children. Repeated elements still gather in one list, in the order they arrive. The read
// is lax, so the surplus mountObject raises no error.
TEST(ObjMount, AResponseKeepsItsSettingsAndLeavesAbsentOnesNull) {
    Reader r;
    const obj__MountResponse* response = r.read<obj__MountResponse>(
        "<x minPages=\"3\" justifyOption=\"2\" docStoreSectionID=\"sec\">"
        "<value mountOption=\"1\" mountPosition=\"7\" mountGap=\"2.5\" overrideGapCalcMethod=\"1\" "
        "objectTypeID=\"Product\" minLastSplitSize=\"0.1\"><objectID>p1</objectID>"
        "<scriptEventHandler>onMount</scriptEventHandler>"
        "<mountObject refObjectTypeID=\"DTPDocument\" refObjectVersion=\"1\" editDate=\"\" width=\"1\" height=\"1\">"
        "<name>tpl</name></mountObject><mountObject refObjectTypeID=\"X\" refObjectVersion=\"\" editDate=\"\" "
        "width=\"0\" height=\"0\"><name>second</name></mountObject>"
        "<objectRules><ruleName>keep</ruleName><ruleAction>1</ruleAction></objectRules>"
        "<scriptEventHandler>onPlace</scriptEventHandler></value>"
        "<value xsi:nil=\"true\"/><status>OK</status>"
        "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>0</ruleAction></sectionRules>"
        "<value mountOption=\"0\" mountPosition=\"1\" overrideGapCalcMethod=\"0\" objectTypeID=\"\"/></x>");
    ASSERT_NE(response, nullptr) << r.error;
    EXPECT_EQ(*response->status, "OK");
    EXPECT_EQ(*response->minPages, 3);
    EXPECT_EQ(*response->justifyOption, 2);
    EXPECT_EQ(*response->docStoreSectionID, "sec");
    EXPECT_EQ(response->pubTemplateSpreadForLeftPage, nullptr);
    EXPECT_EQ(response->continuationNotesPosition, nullptr);
    // The nil element keeps its place as a null entry, so the list has three entries and code that
    // walks it must expect null pointers.
    ASSERT_EQ(response->value.size(), 3u);
    EXPECT_EQ(response->value[1], nullptr);
    const obj__MountInfo* info = response->value[0];
    EXPECT_EQ(*info->objectID, "p1");
    EXPECT_EQ(info->mountPosition, 7);
    EXPECT_EQ(*info->mountGap, 2.5);
    EXPECT_EQ(info->overrideGap, nullptr);
    // 0.1 has no exact binary form. Plain equality works because the reader arrives at the same
    // double as the compiler does for the literal.
    EXPECT_EQ(*info->minLastSplitSize, 0.1);
    EXPECT_EQ(info->columnHandlingModel, nullptr);
    ASSERT_NE(info->mountObject, nullptr);
    EXPECT_EQ(info->mountObject->name, "tpl");  // the second is skipped
    EXPECT_EQ(info->scriptEventHandler, (std::vector<std::string>{"onMount", "onPlace"}));
    ASSERT_EQ(info->objectRules.size(), 1u);
    EXPECT_EQ(info->objectRules[0]->ruleAction, "1");
    ASSERT_EQ(response->sectionRules.size(), 1u);
    EXPECT_EQ(response->sectionRules[0]->ruleName, "SectionEndPageSide");

    // With nothing set, the response writes no attributes and no children, unlike a request, whose
    // plain members are written as zeros and empty texts.
    const obj__MountResponse* bare = r.read<obj__MountResponse>("<x/>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->minPages, nullptr);
    EXPECT_EQ(bare->status, nullptr);
    EXPECT_EQ(written(*bare), "<x></x>");
}

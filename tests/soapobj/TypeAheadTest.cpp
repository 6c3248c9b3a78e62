// Type-ahead search and node filters.
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSTypeAhead.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

namespace {

// Checks the XML form of type-ahead parameters, their matches and the node filter answer. The
// names below stand in the order in which the switches are written, and the helper after them
// turns ten bools into attribute text for both expected output and input. The parameters are
// written and read back, matches and filters are read from mixed element order, and the last test
// compares strict mode with lax reading. The table of members in the first test is paired with
// these names by index, so both must keep the same order.
const char* kSwitches[] = {"product", "asset", "classification", "entity", "publishing",
                           "attrGroup", "attribute", "reference", "tableType", "commercial"};

// The ten switches as attributes, each "true" or "false".
std::string switches(const bool (&on)[10]) {
    std::string text;
    // Each attribute starts with a space, so the result can follow another attribute directly. The
    // std::string around that space is needed because two plain character pointers cannot be
    // added.
    for (int i = 0; i < 10; ++i) text += std::string(" ") + kSwitches[i] + "=\"" + (on[i] ? "true" : "false") + "\"";
    return text;
}

}  // namespace

TEST(ObjTypeAhead, ParametersWriteEveryAttributeInOrder) {
    obj__TypeAheadParams params;
    // The three required texts are written even when empty, while the two optional ones are null
    // and left out. The empty braces give ten false values, since array elements without an
    // initialiser become zero.
    EXPECT_EQ(written(params), "<x contextID=\"\" workspaceID=\"\" searchString=\"\" resultLimit=\"0\"" +
                                   switches({}) + "></x>");

    // As the service client sends them: both optional texts set, maybe empty.
    std::string under, underType;
    // A pointer to an empty text counts as set. The object ID then appears as an empty child
    // element, but its type appears as an empty attribute, so the two end up in different places
    // in the expected text.
    params.searchUnderObjectID = &under;
    params.searchUnderObjectTypeID = &underType;
    params.filterObjectTypeIDs = {"Product", "Asset"};
    params.contextID = "c";
    params.workspaceID = "w";
    // The less-than sign must be escaped inside an attribute. It is written as an entity and read
    // back as the plain character.
    params.searchString = "ch<";
    params.resultLimit = 25;
    // These are the second, ninth and tenth switches, the same places that are true in the array
    // passed to switches below.
    params.asset = true;
    params.tableType = true;
    params.commercial = true;
    const std::string text = written(params);
    EXPECT_EQ(text, "<x searchUnderObjectTypeID=\"\" contextID=\"c\" workspaceID=\"w\" searchString=\"ch&lt;\" "
                    "resultLimit=\"25\"" +
                        switches({false, true, false, false, false, false, false, false, true, true}) +
                        "><searchUnderObjectID></searchUnderObjectID><filterObjectTypeIDs>Product"
                        "</filterObjectTypeIDs><filterObjectTypeIDs>Asset</filterObjectTypeIDs></x>");
    Reader r;
    const obj__TypeAheadParams* back = r.read<obj__TypeAheadParams>(text, true);
    ASSERT_NE(back, nullptr) << r.error;
    // Writing the result again compares all that the writer emits at once, including the members
    // that are not checked by name below.
    EXPECT_EQ(written(*back), text);
    EXPECT_EQ(back->searchString, "ch<");
    EXPECT_TRUE(back->commercial);
    EXPECT_FALSE(back->product);

    // Each switch is read into its own member.
    bool obj__TypeAheadParams::*members[] = {
        &obj__TypeAheadParams::product,    &obj__TypeAheadParams::asset,     &obj__TypeAheadParams::classification,
        &obj__TypeAheadParams::entity,     &obj__TypeAheadParams::publishing, &obj__TypeAheadParams::attrGroup,
        &obj__TypeAheadParams::attribute,  &obj__TypeAheadParams::reference, &obj__TypeAheadParams::tableType,
        &obj__TypeAheadParams::commercial};
    // Each element carries a single switch, so it is read outside strict mode, where the other
    // attributes may be missing. Odd indexes send 1 and even ones send true, so both spellings are
    // covered.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(kSwitches[i]);
        const obj__TypeAheadParams* one =
            r.read<obj__TypeAheadParams>(std::string("<x ") + kSwitches[i] + "=\"" + (i % 2 ? "1" : "true") + "\"/>");
        ASSERT_NE(one, nullptr) << r.error;
        // All ten members are checked for each switch, not only the expected one. For index 1 only
        // asset may be true, so a value stored in the wrong member fails twice: once where it is
        // missing and once where it landed.
        for (int j = 0; j < 10; ++j) EXPECT_EQ(one->*members[j], i == j) << kSwitches[j];
    }
}

TEST(ObjTypeAhead, MatchesKeepTheirPathInOrder) {
    Reader r;
    // In the first match the name and the user type stand between the path steps, yet the steps
    // are gathered into one list as 1, 2, 3. In the second match both texts are empty, which
    // strict mode counts as present.
    const obj__TypeAheadResponse* response = r.read<obj__TypeAheadResponse>(
        "<x><status>OK</status><matches><path objectTypeID=\"Catalog\"><objectID>1</objectID></path>"
        "<name>Chair</name><path objectTypeID=\"Classification\"><objectID>2</objectID></path>"
        "<userType>Product</userType><path objectTypeID=\"Product\"><objectID>3</objectID></path></matches>"
        "<matches><path objectTypeID=\"P\"><objectID>4</objectID></path><name/><userType/></matches></x>",
        true);
    ASSERT_NE(response, nullptr) << r.error;
    ASSERT_EQ(response->matches.size(), 2u);
    const obj__TypeAheadMatch* match = response->matches[0];
    ASSERT_EQ(match->path.size(), 3u);
    EXPECT_EQ(match->path[0]->objectID, "1");
    EXPECT_EQ(match->path[1]->objectTypeID, "Classification");
    EXPECT_EQ(match->path[2]->objectID, "3");
    EXPECT_EQ(match->name, "Chair");
    EXPECT_EQ(match->userType, "Product");
    // Written back with the whole path first.
    EXPECT_EQ(written(*match), "<x><path objectTypeID=\"Catalog\"><objectID>1</objectID></path>"
                               "<path objectTypeID=\"Classification\"><objectID>2</objectID></path>"
                               "<path objectTypeID=\"Product\"><objectID>3</objectID></path>"
                               "<name>Chair</name><userType>Product</userType></x>");

    // The status stands between the two filters, and both still reach the same list in order.
    const obj__GetNodeFiltersResponse* filters =
        r.read<obj__GetNodeFiltersResponse>("<x><filterIDs>a</filterIDs><status>OK</status><filterIDs>b</filterIDs></x>");
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->filterIDs, (std::vector<std::string>{"a", "b"}));
    // An answer without filters is valid in strict mode and gives an empty list, so only the
    // status is needed.
    const obj__GetNodeFiltersResponse* none = r.read<obj__GetNodeFiltersResponse>("<x><status>OK</status></x>", true);
    ASSERT_NE(none, nullptr) << r.error;
    EXPECT_TRUE(none->filterIDs.empty());
}

TEST(ObjTypeAhead, StrictModeAndConversionFailures) {
    const std::string texts = "contextID=\"\" workspaceID=\"\" searchString=\"\" resultLimit=\"5\"";
    // The commercial switch is the last of the ten, so cutting where its name starts keeps the
    // other nine whole. The search includes the leading space, so no blank is left at the end.
    const std::string allButCommercial = texts + switches({}).substr(0, switches({}).find(" commercial"));
    // The limit row cuts the old resultLimit away before adding its own, since an XML element may
    // not carry the same attribute twice. That row and the one with the switch set to yes also
    // lack required switches, but the failed conversion is what strict mode reports. A match needs
    // at least one path step in strict mode.
    soapobj::expectErrorsByMode({
        {"without commercial", reading<obj__TypeAheadParams>(), "<x " + allButCommercial + "/>", SOAP_REQUIRED,
         SOAP_OK},
        {"complete", reading<obj__TypeAheadParams>(), "<x " + texts + switches({}) + "/>", SOAP_OK, SOAP_OK},
        {"switch yes", reading<obj__TypeAheadParams>(), "<x " + texts + " product=\"yes\"/>", SOAP_TYPE, SOAP_TYPE},
        {"limit not a number", reading<obj__TypeAheadParams>(),
         "<x " + texts.substr(0, texts.find(" resultLimit")) + " resultLimit=\"ten\"/>", SOAP_TYPE, SOAP_TYPE},
        {"match without path", reading<obj__TypeAheadMatch>(), "<x><name/><userType/></x>", SOAP_OCCURS, SOAP_OK},
        {"match without userType", reading<obj__TypeAheadMatch>(),
         "<x><path objectTypeID=\"P\"><objectID>1</objectID></path><name/></x>", SOAP_OCCURS, SOAP_OK},
        {"answer without status", reading<obj__TypeAheadResponse>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"filters without status", reading<obj__GetNodeFiltersResponse>(), "<x><filterIDs>a</filterIDs></x>",
         SOAP_OCCURS, SOAP_OK},
    });
    Reader r;
    // The text that strict mode rejects above is read here, and the missing switch becomes false.
    // Outside strict mode a switch that was not sent cannot be told from one sent as false.
    const obj__TypeAheadParams* lax = r.read<obj__TypeAheadParams>("<x " + allButCommercial + "/>");
    ASSERT_NE(lax, nullptr);
    EXPECT_FALSE(lax->commercial);
}

/*
 * Runs the attribute group and reference type interfaces against the live test server and checks
 * when they send a request and when they answer from memory. Each fixture test connects to the
 * HTTP server first, then compares count() for an operation before and after a call, so the
 * numbers add up through a test and the order of calls matters. Names, transformations and
 * reference type lists are remembered by different rules, above all after a failure. The two
 * AttributeRecords tests need no server: they check the text dump of a group and the conversion of
 * reply structures.
 */
#include "tests/server/ServerTestSupport.h"

#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpReferenceTypeInterface.h"
#include "logic/soap/AttributeGroupWS.h"

#include <cwchar>

namespace {

const dtpContextID kEnglish(L"CTX-EN");
const dtpContextID kGerman(L"CTX-DE");
const dtpWorkspaceID kMain(L"WS-MAIN");
const dtpWorkspaceID kSpring(L"WS-SPRING");

class AttributeServiceTest : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpServer());
    }
    static dtpAttributeGroupInterface& service() { return dtpAttributeGroupInterface::instance(); }
    // Builds an attribute ID that carries a transformation. With termItem left at 0 it stands for
    // an attribute; the validity cases pass 1 to make it a term item.
    static dtpAttribID transformed(const wchar_t* id, const wchar_t* transformation, int termItem = 0)
    {
        dtpAttribID attribute(id);
        attribute.fTransformationID = dtpTransformation::ID(transformation);
        attribute.fTermItem = termItem;
        return attribute;
    }
};

TEST_F(AttributeServiceTest, NamesAreFetchedOncePerKeyUntilTheConnectionChanges)
{
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-NOTE")), L"Note <internal> & \"quoted\"");
    // The repeated question is answered from memory, so the count stays at 1. The workspace is
    // part of the key: the same attribute in kSpring costs a second request.
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-NOTE")), L"Note <internal> & \"quoted\"");
    EXPECT_EQ(count("attrib:getAttributeDetails"), 1);
    service().getAttributeName(kEnglish, kSpring, dtpAttribID(L"A-NOTE"));
    EXPECT_EQ(count("attrib:getAttributeDetails"), 2);

    // A changed connection drops the remembered names, so a key already asked for is fetched
    // again.
    dtpDBInterface::instance().connectionChanged();
    service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-NOTE"));
    EXPECT_EQ(count("attrib:getAttributeDetails"), 3);

    // The pseudo attributes are named by the host, without a request.
    EXPECT_FALSE(service().getAttributeName(kEnglish, kMain, dtpAttribID::pseudoObjectNameAttribID()).empty());
    EXPECT_EQ(count("attrib:getAttributeDetails"), 3);
}

TEST_F(AttributeServiceTest, FailedNameLookupAnswersTheIdTextAndKeepsIt)
{
    // The fault is set for one request only, so a second request would succeed and bring the real
    // name. Getting "A-NAME" again with the count still at 1 shows that the ID text was stored as
    // the name. Transformation lists behave differently: their failure is not kept.
    ASSERT_TRUE(sHttp->failOperation("attrib:getAttributeDetails", "attribute store offline", 1));
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-NAME")), L"A-NAME");
    EXPECT_EQ(fPlatform.alertsWith(L"attribute store offline"), 1);
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-NAME")), L"A-NAME");
    EXPECT_EQ(count("attrib:getAttributeDetails"), 1);
}

TEST_F(AttributeServiceTest, NameCachingSendsOneBatchWithTheAssetReferenceTypes)
{
    dtpAttribID withTransformation = transformed(L"A-DESC", L"TR-UPPER");
    const std::set<dtpAttribID> ids = {dtpAttribID(L"A-NAME"),      dtpAttribID(L"A-PRICE"),
                                       dtpAttribID(L"RT-MAINIMAGE"),
                                       withTransformation,          dtpAttribID::pseudoObjectIDAttribID()};
    // One call sends one request for the attribute details and one for the asset reference types.
    // The pseudo ID is left out of the request body, as the search below shows.
    service().cacheAttributeNames(kEnglish, kMain, ids);
    EXPECT_EQ(count("attrib:getAttributeDetails"), 1);
    EXPECT_EQ(count("refType:getAssetReferenceTypeDetailList"), 1);
    const std::string body = sHttp->lastRequest("attrib:getAttributeDetails").body;
    EXPECT_NE(body.find("A-PRICE"), std::string::npos);
    EXPECT_EQ(body.find("orvik.pseudoObjectID"), std::string::npos);

    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"A-PRICE")), L"Price");
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, dtpAttribID(L"RT-MAINIMAGE")), L"Main image");
    // An ID with more than its text matches no reply record.
    EXPECT_EQ(service().getAttributeName(kEnglish, kMain, withTransformation), L"A-DESC");

    // The counts of 1 below cover the three name lookups above as well as this second call. The ID
    // with the transformation must count as known too, although no reply record matched it, or it
    // would be asked for each time.
    service().cacheAttributeNames(kEnglish, kMain, ids);
    EXPECT_EQ(count("attrib:getAttributeDetails"), 1);
    EXPECT_EQ(count("refType:getAssetReferenceTypeDetailList"), 1);
}

TEST_F(AttributeServiceTest, TransformationValidityFromOneFetchPerContextAndWorkspace)
{
    struct Case {
        dtpAttribID fID;
        bool fValid;
    };
    const Case cases[] = {
        {dtpAttribID(L"A-NAME"), true},                          // no transformation
        {transformed(L"A-NAME", L"TR-UPPER"), true},             // applies to the attribute
        {transformed(L"A-PRICE", L"TR-UPPER"), false},           // applies elsewhere only
        {transformed(L"A-PRICE", L"TR-CURRENCY"), true},         // without typeIsAttr: an attribute
        {transformed(L"A-PRICE", L"TR-CURRENCY", 1), false},     // a term item is no attribute
        {transformed(L"UT-IMAGE", L"TR-THUMB", 1), true},        // applies to a type
        {transformed(L"A-WEIGHT", L"TR-PLAIN"), true},           // applies to everything
        {transformed(L"A-NAME", L"TR-UNKNOWN"), false},
    };
    // The eight cases share one context and workspace, so the complete transformation list is
    // fetched once and each answer is worked out from it.
    for (const Case& c : cases)
        EXPECT_EQ(service().isTransformValid(kEnglish, kMain, c.fID), c.fValid)
            << std::string(c.fID.fID.begin(), c.fID.fID.end()) << " "
            << std::string(c.fID.fTransformationID.fID.begin(), c.fID.fTransformationID.fID.end());
    EXPECT_EQ(count("attrib:getAllTransformations"), 1);

    // Another workspace has its own transformations.
    service().isTransformValid(kEnglish, kSpring, transformed(L"A-NAME", L"TR-UPPER"));
    // The two new pairs, English with kSpring and German with kMain, bring the count from 1 to 3.
    // Asking for English with kMain again leaves it at 3, so the lists are kept side by side and a
    // new one does not push out an old one.
    service().isTransformValid(kGerman, kMain, transformed(L"A-NAME", L"TR-UPPER"));
    EXPECT_EQ(count("attrib:getAllTransformations"), 3);
    service().isTransformValid(kEnglish, kMain, transformed(L"A-NAME", L"TR-UPPER"));
    EXPECT_EQ(count("attrib:getAllTransformations"), 3);

    dtpDBInterface::instance().connectionChanged();
    service().isTransformValid(kEnglish, kMain, transformed(L"A-NAME", L"TR-UPPER"));
    EXPECT_EQ(count("attrib:getAllTransformations"), 4);
}

TEST_F(AttributeServiceTest, TransformationValidityWithoutConnectionOrAfterAFault)
{
    // With one fault set, the first question answers false and the second fetches the list and
    // answers true, which makes two requests.
    ASSERT_TRUE(sHttp->failOperation("attrib:getAllTransformations", "no transformations today", 1));
    EXPECT_FALSE(service().isTransformValid(kEnglish, kMain, transformed(L"A-NAME", L"TR-UPPER")));
    // The failure is not remembered: the next question asks again.
    EXPECT_TRUE(service().isTransformValid(kEnglish, kMain, transformed(L"A-NAME", L"TR-UPPER")));
    EXPECT_EQ(count("attrib:getAllTransformations"), 2);

    // Without a connection no list can be fetched, and the count stays at 2. An ID without a
    // transformation is valid even so, since it needs no list; one with a transformation is not.
    resetConnection();
    EXPECT_TRUE(service().isTransformValid(kEnglish, kMain, dtpAttribID(L"A-NAME")));
    EXPECT_FALSE(service().isTransformValid(kEnglish, kMain, transformed(L"A-NAME", L"TR-UPPER")));
    EXPECT_EQ(count("attrib:getAllTransformations"), 2);
}

TEST_F(AttributeServiceTest, GroupsPathsTransformationsAndReferenceAttributes)
{
    dtpAttributeGroupDetail root = service().getAttributeGroupDetail(dtpDB_ID(L"AG-ROOT"), kEnglish, kMain, true);
    EXPECT_EQ(root.fStatus, L"OK");
    EXPECT_EQ(root.fName, L"All attributes");
    ASSERT_EQ(root.fGroups.size(), 3u);
    EXPECT_EQ(root.fGroups[0].fID.fID, L"AG-BASIC");
    ASSERT_EQ(root.fGroups[0].fAttributes.size(), 4u);
    // The markup characters and quotes must survive escaping in the reply and come out as plain
    // text. The entry's status is empty because only the outer record carries one, as the
    // conversion test below shows.
    EXPECT_EQ(root.fGroups[0].fAttributes[3].fName, L"Note <internal> & \"quoted\"");
    EXPECT_TRUE(root.fGroups[0].fAttributes[3].fStatus.empty());
    EXPECT_EQ(root.fGroups[0].fGroups.at(0).fID.fID, L"AG-TECH");

    service().getPath(L"A-WEIGHT", false, kEnglish, kMain);
    EXPECT_EQ(count("attrib:getPathToAttribute"), 1);
    // The flag chooses the operation: false asks for the path to an attribute, true for the path
    // to a group.
    service().getPath(L"AG-TECH", true, kEnglish, kMain);
    EXPECT_NE(sHttp->lastRequest("attrib:getPathToAttributeGroup").body.find("AG-TECH"), std::string::npos);

    std::vector<dtpTransformation> transformations = service().getTransformations(kEnglish, kMain, L"A-NAME", true);
    ASSERT_FALSE(transformations.empty());
    EXPECT_EQ(transformations[0].fStatus, L"OK");

    std::vector<dtpAttributeDetail> accessories =
        service().getReferenceAttributes(kEnglish, kMain, dtpDB_ID(L"RT-ACCESSORY"));
    ASSERT_EQ(accessories.size(), 3u);
    EXPECT_EQ(accessories[1].fID.fID, L"A-PRICE");

    // Without a connection the answer is an empty record and no request goes out, so the count
    // stays at the one from the start of the test.
    resetConnection();
    EXPECT_TRUE(service().getAttributeGroupDetail(dtpDB_ID(L"AG-ROOT"), kEnglish, kMain, true).fGroups.empty());
    EXPECT_EQ(count("attrib:getAttributeGroup"), 1);
}

TEST(AttributeRecords, GroupDumpIndentsOnlyTheFirstLineOfEachSubRecord)
{
    dtpAttributeGroupDetail group;
    group.fStatus = L"OK";
    group.fID = dtpAttribID(L"G");
    group.fName = L"Group";
    dtpAttributeGroupDetail child;
    child.fID = dtpAttribID(L"C");
    child.fAttributes.emplace_back(dtpAttribID(L"A2"), L"Two");
    group.fGroups.push_back(child);
    group.fAttributes.emplace_back(dtpAttribID(L"A1"), L"One");

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    group.print(stream);
    // The buffer has to be flushed and the position set back before the same stream can be read.
    // The temporary file goes away when the stream is closed.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    // The dump is wide output, so the stream is read back wide.
    for (wint_t c = std::fgetwc(stream); c != WEOF; c = std::fgetwc(stream))
        text += char(c);
    std::fclose(stream);
    const std::string pad(16, ' ');
    // Subgroups come before the group's own attributes, although A1 belongs to the outer group.
    // The padding does not add up with depth: A2, two levels down, has the same 16 spaces as C and
    // A1, and the second line of C's record has none.
    EXPECT_EQ(text, "dtpServiceResult(OK)\ndtpAttributeGroupDetail(G, Group)\n\n" + pad +
                                           "dtpServiceResult()\ndtpAttributeGroupDetail(C, )\n\n" + pad +
                                           "dtpAttributeDetail(A2, Two)\n\n" + pad + "dtpAttributeDetail(A1, One)\n");
}

TEST(AttributeRecords, ReplyConversionKeepsOrderAndEmptiesMissingEntries)
{
    attrib__AttributeDetail first;
    first.id = "A-1";
    first.name = "Gr\xc3\xb6\xc3\x9f" "e";
    first.status = "OK";
    attrib__AttributeGroupDetail inner;
    inner.id = "G-2";
    inner.attributeDetails = {&first};
    attrib__AttributeGroupDetail reply;
    reply.id = "G-1";
    reply.status = "OK";
    // A null between two pointers to the same group must give three entries with an empty one in
    // the middle, so that positions match the reply. The reply is made of local objects here, so
    // the conversion may read them but not free them.
    reply.attributeGroups = {&inner, nullptr, &inner};
    reply.attributeDetails = {nullptr, &first};

    dtpAttributeGroupDetail group = convertAttributeGroupDetail(&reply);
    EXPECT_EQ(group.fStatus, L"OK");
    ASSERT_EQ(group.fGroups.size(), 3u);
    EXPECT_EQ(group.fGroups[0].fID.fID, L"G-2");
    EXPECT_TRUE(group.fGroups[1].fID.fID.empty());
    EXPECT_EQ(group.fGroups[2].fAttributes.at(0).fName, L"Gr\u00f6\u00dfe");
    ASSERT_EQ(group.fAttributes.size(), 2u);
    EXPECT_TRUE(group.fAttributes[0].fID.fID.empty());
    EXPECT_TRUE(group.fAttributes[1].fStatus.empty());  // the wire status is not taken over
    EXPECT_TRUE(convertAttributeGroupDetail(nullptr).fGroups.empty());

    attrib__Transformation transformation;
    transformation.id = "TR-1";
    transformation.name = "Upper";
    // The conversion itself sets "OK" for a record that is there, since the test gives the
    // structure no status. A null record leaves the status empty, which is how a caller can tell
    // the two apart.
    EXPECT_EQ(convertTransformation(&transformation).fStatus, L"OK");
    EXPECT_TRUE(convertTransformation(nullptr).fStatus.empty());
}

class ReferenceTypeTest : public AttributeServiceTest {
protected:
    static dtpReferenceTypeInterface& types() { return dtpReferenceTypeInterface::instance(); }
};

TEST_F(ReferenceTypeTest, ListsAreCachedPerContextAndFamily)
{
    EXPECT_EQ(types().getProductReferenceTypeList(kEnglish).size(), 2u);
    EXPECT_EQ(types().getProductReferenceTypeList(kEnglish).size(), 2u);
    EXPECT_EQ(count("refType:getProductReferenceTypeDetailList"), 1);
    // Only the list of the latest context is kept in a family. English costs request 1, its repeat
    // nothing, German request 2, and going back to English request 3.
    types().getProductReferenceTypeList(kGerman);
    types().getProductReferenceTypeList(kEnglish);
    EXPECT_EQ(count("refType:getProductReferenceTypeDetailList"), 3);
    EXPECT_EQ(sHttp->lastRequest("refType:getProductReferenceTypeDetailList").body.find("CTX-EN") != std::string::npos,
              true);

    const std::vector<dtpAttributeDetail>& entities = types().getEntityReferenceTypeList(kEnglish);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].fID.fID, L"RT-SUPPLIER");
    EXPECT_EQ(types().getClassificationReferenceTypeList(kEnglish).at(0).fName, L"See also");
    // The entity and classification lists were fetched in between, and the asset family was not
    // asked for along with them.
    EXPECT_EQ(count("refType:getAssetReferenceTypeDetailList"), 0);

    dtpDBInterface::instance().connectionChanged();
    types().getProductReferenceTypeList(kEnglish);
    EXPECT_EQ(count("refType:getProductReferenceTypeDetailList"), 4);
}

TEST_F(ReferenceTypeTest, AFailedContextSwitchNeverAnswersThePreviousList)
{
    ASSERT_EQ(types().getAssetReferenceTypeList(kEnglish).size(), 4u);
    // The English list of four entries is in memory when the German request fails. Answering those
    // four would pass off one context's list as another's, so the result must be empty. The
    // requests add up to three: English, the failed German one and its repeat.
    ASSERT_TRUE(sHttp->failOperation("refType:getAssetReferenceTypeDetailList", "display context unknown", 1));
    EXPECT_TRUE(types().getAssetReferenceTypeList(kGerman).empty());
    EXPECT_EQ(fPlatform.alertsWith(L"display context unknown"), 1);
    // The failed list is asked for again.
    EXPECT_EQ(types().getAssetReferenceTypeList(kGerman).size(), 4u);
    EXPECT_EQ(count("refType:getAssetReferenceTypeDetailList"), 3);

    // Without a complete connection nothing is sent, and nothing of another
    // context is answered.
    resetConnection();
    connect(httpServer(), L"");
    EXPECT_TRUE(types().getAssetReferenceTypeList(kEnglish).empty());
    EXPECT_EQ(count("refType:getAssetReferenceTypeDetailList"), 3);
}

} // namespace

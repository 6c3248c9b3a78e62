/*
 * Checks how objects, documents and files are written to a live test server over plain HTTP. Most
 * tests start from one prepared product write, change what they need, send it and search the
 * logged request body for what must or must not be there. Document data takes a longer path: it is
 * uploaded first, the reply is cleaned into a file path, and the write that follows names that
 * path. Several tests break this chain by a failed upload or a missing connection and count
 * requests to show that no write follows. The last test calls the reply callback directly and
 * needs no server.
 */
#include "tests/server/ServerTestSupport.h"

#include "logic/server/dtpObjectWriteAdaptors.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/soap/ObjectWriteWS.h"

namespace {

// The reference is set only when it has at least one character, so leaving it out gives an
// attribute without one. The first character is read unconditionally, which means the pointer must
// not be null.
dtpObjectWriteDetail::Attrib attribute(const wchar_t* id, std::vector<std::wstring> values,
                                       const wchar_t* reference = L"")
{
    dtpObjectWriteDetail::Attrib written;
    written.fAttribID = dtpAttribID(id);
    if (*reference)
        written.fAttribID.setAttributeRef(reference);
    written.fValues = std::move(values);
    return written;
}

// Builds a fresh write on each call, so tests may change it freely. Its three attributes cover a
// plain value, several values under a reference, and an attribute the server rejects; the
// additional write carries a second object along.
dtpObjectWriteDetail productWrite()
{
    dtpObjectWriteDetail detail;
    detail.fContextID = dtpContextID(L"CTX-EN");
    detail.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
    detail.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    detail.fName = L"Cordless drill";
    detail.fStatus = L"OK";  // a status of the caller's is never sent
    detail.fAttributes.push_back(attribute(L"A-NAME", {L"Akku-Bohrschrauber \u00df"}));
    detail.fAttributes.push_back(attribute(L"A-FEATURES", {L"light", L"strong"}, L"RT-ACCESSORY"));
    detail.fAttributes.push_back(attribute(L"A-NOSUCH", {L"x"}));
    dtpObjectWriteDetail::AdditionalWrites further;
    further.fObjectRef = dtpTOVAObjectRef(L"P-BITS", L"Product");
    further.fAttributes.push_back(attribute(L"A-COLOUR", {L"green"}));
    detail.fAdditionalWrites.push_back(further);
    return detail;
}

class WriteServiceTest : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpServer());
    }
};

TEST_F(WriteServiceTest, WriteRequestCarriesTheAlwaysPresentFieldsAndLeavesOutTheRest)
{
    dtpObjectWriteDetail reply = dtpObjectWriteInterface::writeObject(productWrite());
    const std::string body = sHttp->lastRequest("objw:write").body;
    EXPECT_NE(body.find("beforePageInternalID=\"\""), std::string::npos) << body;
    EXPECT_NE(body.find("canWriteInheritedAttribute=\"false\""), std::string::npos);
    EXPECT_NE(body.find("<currentRevision></currentRevision>"), std::string::npos);
    EXPECT_NE(body.find("Akku-Bohrschrauber \xc3\x9f"), std::string::npos);
    EXPECT_NE(body.find("<referenceID>RT-ACCESSORY</referenceID>"), std::string::npos);
    // An attribute without a reference still sends the element, empty, so the body holds both the
    // filled and the empty form.
    EXPECT_NE(body.find("<referenceID></referenceID>"), std::string::npos);
    EXPECT_LT(body.find("light"), body.find("strong"));
    // The status is among these although the prepared write sets one, and the others are optional
    // fields that it leaves unset.
    for (const char* absent : {"<status>", "<filePath>", "<parentObjectID>", "result="})
        EXPECT_EQ(body.find(absent), std::string::npos) << absent;
    // The prepared write has no document data, so no upload comes before it.
    EXPECT_EQ(count("documentupload"), 0);

    // The server's answer comes back with the result of each attribute.
    EXPECT_EQ(reply.fStatus, L"Some attributes were not written");
    EXPECT_EQ(reply.fObject.fObjectID, L"P-DRILL");
    ASSERT_EQ(reply.fAttributes.size(), 3u);
    EXPECT_EQ(reply.fAttributes[0].fValues.at(0), L"Akku-Bohrschrauber \u00df");
    EXPECT_EQ(reply.fAttributes[1].fAttribID.fAttributeRef.fID, L"RT-ACCESSORY");
    // Attributes come back in the order they were sent, so index 2 is A-NOSUCH. Its non-zero
    // result explains why the overall status is not "OK" although the request itself went through.
    EXPECT_EQ(reply.fAttributes[2].fResult, 1);
    // Asks the test server what it stored. P-BITS occurs in the additional write alone, so finding
    // it shows that this part was carried out too.
    EXPECT_NE(sHttp->control("GET", "/written").body.find("P-BITS"), std::string::npos);
}

TEST_F(WriteServiceTest, PagesNotesAndPlacedItemsOnTheWire)
{
    dtpObjectWriteDetail detail = productWrite();
    detail.fObject.fObjectID.clear();  // no objectID, but still an objectType
    detail.fParent = dtpTOVAObjectRef(L"CL-TOOLS", L"");
    dtpObjectWriteDetail::PageDetail page;
    page.fPlannedPageObjectID = L"PG-1";
    dtpObjectWriteDetail::NoteSetting note;
    note.fLeft = 1.5;
    note.fNoteID = L"N1";
    page.fNoteSettings.push_back(note);
    dtpObjectWriteDetail::PlacedObjectDetail placed;
    placed.fItem = dtpTOVAObjectRef(L"P-SAW", L"Product");
    placed.fAutopageSections.push_back({L"SEC-TOOLS", 3});
    page.fPlacedItems.push_back(placed);
    detail.fPages.push_back(page);

    dtpObjectWriteInterface::writeObject(detail);
    const std::string body = sHttp->lastRequest("objw:write").body;
    // Both searches must stop at the same place: the first objectID in the body is that of the
    // placed item, so no element for the cleared ID comes before it.
    EXPECT_EQ(body.find("<objectID>"), body.find("<objectID>P-SAW</objectID>")) << body;
    EXPECT_NE(body.find("<objectType>Product</objectType>"), std::string::npos);
    EXPECT_EQ(body.find("parentObjectID"), std::string::npos);  // a parent without a type is no parent
    EXPECT_NE(body.find("<plannedPageObjectID>PG-1</plannedPageObjectID>"), std::string::npos);
    for (const char* absent : {"<versionObjectID>", "<content>", "<newText>"})
        EXPECT_EQ(body.find(absent), std::string::npos) << absent;
    EXPECT_NE(body.find("status=\"false\""), std::string::npos);
    // The number is written with a decimal point and without padding zeros: 1.5 stays 1.5.
    EXPECT_NE(body.find("l=\"1.5\""), std::string::npos);
    EXPECT_NE(body.find("objectTypeID=\"Product\""), std::string::npos);
    EXPECT_NE(body.find("nthInSection=\"3\""), std::string::npos);
}

TEST_F(WriteServiceTest, DocumentIsUploadedBeforeTheWriteAndNamedByItsPath)
{
    dtpObjectWriteDetail detail;
    detail.fContextID = dtpContextID(L"CTX-EN");
    detail.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
    detail.fParent = dtpTOVAObjectRef(L"PUB-2027", L"Publication");
    detail.fName = L"Katalog \u00fc.indd";
    // Writing a document takes two steps. This call supplies the object ID and revision, and its
    // result, not the original detail, is then given the data and passed to documentWrite.
    dtpObjectWriteDetail prepared = dtpObjectWriteInterface::preDocumentWrite(detail, L"UT-TEMPLATE");
    ASSERT_EQ(prepared.fStatus, L"OK");
    EXPECT_FALSE(prepared.fObject.fObjectID.empty());
    EXPECT_FALSE(prepared.fCurrentRevision.empty());
    EXPECT_EQ(prepared.fName, detail.fName);

    // The zero byte and the control character make sure the upload is treated as binary data and
    // not as text that ends early.
    prepared.fDocumentData = {'D', 'O', 'C', '\0', '\x01'};
    dtpServiceResult written = dtpObjectWriteInterface::documentWrite(prepared);
    EXPECT_EQ(written.fStatus, L"OK");
    testsupport::LoggedRequest upload = sHttp->lastRequest("documentupload");
    testsupport::LoggedRequest write = sHttp->lastRequest("objw:documentWrite");
    ASSERT_TRUE(upload.found && write.found);
    // The sequence numbers run across different operations, so they can prove that the upload came
    // before the write that refers to it.
    EXPECT_LT(upload.seq, write.seq);
    // The length is given explicitly because the string would otherwise end at the zero byte and
    // hold 3 characters instead of 5.
    EXPECT_EQ(sHttp->upload(1), std::string("DOC\0\x01", 5));
    EXPECT_NE(write.body.find("<filePath>/uploads/1/"), std::string::npos) << write.body;
    // The reply's line feed is not part of the path.
    EXPECT_EQ(write.body.find("\n</filePath>"), std::string::npos);
}

TEST_F(WriteServiceTest, UploadFailuresStopTheWrite)
{
    dtpObjectWriteDetail detail = productWrite();
    detail.fDocumentData = {'x'};
    // Unlike a failure with a call limit, this answer stays in force until the scenarios are
    // cleared, so all four calls below meet it.
    ASSERT_TRUE(sHttp->answerStatus("documentupload", 500, "disk full"));
    EXPECT_TRUE(dtpObjectWriteInterface::writeObject(detail).fStatus.empty());
    EXPECT_TRUE(dtpObjectWriteInterface::documentWrite(detail).fStatus.empty());
    EXPECT_TRUE(dtpObjectWriteInterface::preDocumentWrite(detail, L"UT-TEMPLATE").fStatus.empty());
    // Starts with a leftover value to show that a failed upload empties the path, so that no old
    // path can be taken for a new one.
    std::string path = "stale";
    EXPECT_FALSE(dtpObjectWriteInterface::transmitFileRequest(detail, path));
    EXPECT_TRUE(path.empty());
    // Each of the four calls tried its own upload; the next line shows that none of them went on
    // to a write.
    EXPECT_EQ(count("documentupload"), 4);
    EXPECT_EQ(count("objw:write") + count("objw:documentWrite") + count("objw:preDocumentWrite"), 0);

    // An answer of control characters only is no reference either.
    sHttp->clearScenarios();
    // The status is a success, but once the control characters are dropped nothing remains of the
    // path. The write must stop here too, and the user is told why.
    ASSERT_TRUE(sHttp->answerStatus("documentupload", 200, "\r\n\t"));
    EXPECT_TRUE(dtpObjectWriteInterface::documentWrite(detail).fStatus.empty());
    EXPECT_EQ(fPlatform.alertsWith(L"empty return value"), 1);
    sHttp->clearScenarios();
    EXPECT_TRUE(dtpObjectWriteInterface::transmitFileRequest(detail, path));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(path.rfind("/uploads/", 0), 0u);
    EXPECT_EQ(path.find('\n'), std::string::npos);
}

TEST_F(WriteServiceTest, FileUploadsAnswerWhetherTheyFailed)
{
    const std::vector<char> bytes = {'a', 'b'};
    // The result is true on failure, the reverse of transmitFileRequest, which returns true on
    // success. Callers must not treat the two alike.
    EXPECT_FALSE(dtpObjectWriteInterface::writeFileToPath(L"/templates/a b.txt", bytes));
    EXPECT_EQ(sHttp->upload(1), "ab");
    ASSERT_TRUE(sHttp->answerStatus("fileupload", 404, "no such folder"));
    EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/missing/x", bytes));
    resetConnection();
    EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/templates/a", bytes));
    // The upload that worked and the one answered with 404; without a connection the call reports
    // failure but sends nothing.
    EXPECT_EQ(count("fileupload"), 2);
}

TEST_F(WriteServiceTest, NothingWrittenWithoutAConnectionIsNoSuccess)
{
    resetConnection();
    dtpObjectWriteDetail detail = productWrite();
    // With data present an upload would be due, so the zero count at the end shows that the
    // missing connection stops even this first step.
    detail.fDocumentData = {'x'};
    EXPECT_TRUE(dtpObjectWriteInterface::writeObject(detail).fStatus.empty());
    EXPECT_TRUE(dtpObjectWriteInterface::documentWrite(detail).fStatus.empty());
    // Without a connection the copy comes back as it was given, but for the
    // caller's "OK".
    ASSERT_EQ(detail.fStatus, L"OK");
    dtpObjectWriteDetail copy = dtpObjectWriteInterface::preDocumentWrite(detail, L"UT");
    EXPECT_EQ(copy.fName, detail.fName);
    EXPECT_EQ(copy.fAttributes.size(), detail.fAttributes.size());
    EXPECT_TRUE(copy.fStatus.empty());
    std::string path;
    EXPECT_FALSE(dtpObjectWriteInterface::transmitFileRequest(detail, path));
    EXPECT_EQ(count("documentupload") + count("objw:write"), 0);
}

TEST(WriteAdaptors, UploadReplyKeepsPrintableAndHighBytes)
{
    std::string reply;
    char data[] = "/up\r\nloads/\x7f\x01\xc3\xa9\t";
    // The callback reports the bytes it was handed, not the bytes it kept: 16 go in and 11 are
    // stored. Dropped are the line break, the tab, the control byte and 0x7f, while the two high
    // bytes stay so that UTF-8 letters in a path survive. The terminating zero of the array is not
    // passed.
    EXPECT_EQ(dtpObjectWriteInterface::uploadReplyCallback(data, 1, sizeof data - 1, &reply), sizeof data - 1);
    EXPECT_EQ(reply, "/uploads/\xc3\xa9");
    // With no string to append to, the callback still reports the whole block as taken: 2 times 3
    // is 6.
    EXPECT_EQ(dtpObjectWriteInterface::uploadReplyCallback(data, 2, 3, nullptr), 6u);
}

} // namespace

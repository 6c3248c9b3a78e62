/*
 * Runs the checkDBUpdate handler on a fake document and compares its XML answer character by
 * character. The frames in the fixture place records, the document compares them with the fake
 * server's values, and the handler writes what differs: a FrameData per frame, an ObjectData per
 * record list and an element per record. The expected answer is kept in two halves, so that the
 * full-table test can insert the table texts between them. The well-formedness check needs the
 * xmllint program on the path.
 */
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/model/update/dtpFrameUpdateCheck.h"
#include "tests/update/UpdateFakes.h"
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace updatetest;

namespace {

const dtpTOVAObjectRef kCheckP1(L"P1", L"Product");
const dtpTOVAObjectRef kCheckP2(L"P2", L"Product");
const dtpAttribID::SourceRefID kAccessories(L"Accessories", L"");

// A document with a record of every type, none of them matching the server.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The server is set up to disagree with the placed data: Screw against Bolt and Nut, another
    // table text, a group with one more attribute, and asset I1 against I9. Label has no value on
    // the server, so its element shows no dbValue.
    void SetUp() override {
        server.fValues = {{L"Name", L"Screw"}, {L"Spec", L"<t/>"}};
        server.fAssets[L"P2"] = {assetDetail(L"Images", L"I1", L"1")};
        server.fGroups[L"G"] = {L"A1", L"A2"};

        FrameSpec text;
        text.fUID = 7;
        text.fData = frameData(kCheckP1);  // the first tag with a version sets the frame's
        // The ampersand and quotes in the first value test the escaping. Label has the range 0 to
        // 0, which the answer leaves out, whereas the -1 of the template section further down is
        // written.
        text.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
            c.addTextAttributeUpdate(kCtx, kWs, kCheckP1, dtpAttribID(L"Name"), 3, 8, L"Bolt & \"Nut\"", L", ", L"n/a",
                                     L"");
            c.addTextAttributeUpdate(kCtx, kWs, kCheckP1, dtpAttribID(L"Label"), 0, 0, L"Click", L"", L"", L"");
            c.addTableUpdate(kCtx, kWs, kCheckP1, dtpAttribID(L"Spec"), 10, 20, L"<t a='1'/>");
            c.addCondRefUpdate(kCtx, kWs, kCheckP1, 20, 25);
            c.addAttributeGroupUpdate(kCtx, kWs, kCheckP1, {dtpAttribID(L"A1")}, dtpAttribID(L"G"), 25, 30);
            dtpAttributeUpdateData unknown;
            // The answer has no element for this type. The record must be skipped without
            // disturbing its neighbours.
            unknown.updateType = 4;
            c.addUpdateData(dtpFrameUpdateKey(kCtx, kWs, kCheckP1, L""), unknown);
            c.addSectionUpdate(kCtx, kWs, kCheckP1, {dtpTOVAObjectRef(L"A", L"Product"), dtpTOVAObjectRef(L"B", L"Product")},
                               kAccessories, true, -1, -1);
            c.addSectionUpdate(kCtx, kWs, kCheckP1, {dtpTOVAObjectRef(L"A", L"Product")}, kAccessories, false, 30, 40);
            // From here on the records belong to version v2. The Nut record therefore gets an
            // ObjectData of its own, although its object is the same as before, and the frame
            // shows v2 as its version.
            c.noteVersion(L"v2");
            c.addTextAttributeUpdate(kCtx, kWs, kCheckP1, dtpAttribID(L"Name"), 40, 45, L"Nut", L"", L"", L"");
        };
        FrameSpec image;
        image.fUID = 8;
        image.fData = frameData(kCheckP2);
        image.fData.fAttribID = dtpAttribID(L"Images");
        // Copies the frame data into the callback, which runs during the collection, when the
        // local image is gone.
        image.fPlace = [data = image.fData](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
            c.addAssetUpdate(data, {assetDetail(L"Images", L"I9", L"2")});
        };
        document.fFrames = {text, image};
    }

    static void expectWellFormed(const std::wstring& answer) {
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's file.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("quillon-check-" + std::to_string(::getpid()) + ".xml");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before xmllint opens the file.
        std::ofstream(file, std::ios::binary) << dtpTOVAStringUtils::toUTF8(answer);
        const std::string command = "xmllint --noout '" + file.string() + "'";
        // An expectation and not an assertion, so that a failure still reaches the removal of the
        // file.
        EXPECT_EQ(std::system(command.c_str()), 0) << dtpTOVAStringUtils::toUTF8(answer);
        std::filesystem::remove(file);
    }

    RecordingPlatform platform;
    // The retrieval and the document are both built from the server, so it has to be declared
    // before them.
    FakeServer server;
    FakeRetrieval retrieval{server};
    FakeDocument document{server};
    dtpFrameUpdateCheck& handler = dtpFrameUpdateCheck::instance();
};

// Attributes come in alphabetical order, and empty ones are left out. This half stops inside the
// Table element, right after its attribute changes, where the full-table texts belong.
const wchar_t* const kFrame7Start =
    L"<FrameData context=\"ctx\" frameID=\"7\" version=\"v2\" >\n"
    L"<ObjectData objectID=\"P1\" objectType=\"Product\" >\n"
    L"<Attr attribID=\"Name\" dataValue=\"Bolt &amp; &quot;Nut&quot;\" dbValue=\"Screw\" end=\"8\" failText=\"n/a\" "
    L"start=\"3\" textSep=\", \" />\n"
    L"<Attr attribID=\"Label\" dataValue=\"Click\" />\n"
    L"<Table end=\"20\" start=\"10\" tableID=\"Spec\" tableStructureMatch=\"1\" >\n"
    L"<AttribChanges >\n"
    L"<Attrib attribID=\"Cell1\" />\n"
    L"</AttribChanges>\n";
// The flag passed to addSectionUpdate decides between TemplateSection for true and RepeatArea for
// false. The server has no objects for Accessories, hence the empty DatabaseData. An asset element
// names just its reference type, not the assets.
const wchar_t* const kFrame7End =
    L"</Table>\n"
    L"<CondRef end=\"25\" start=\"20\" >\n"
    L"<AttribChanges >\n"
    L"</AttribChanges>\n"
    L"</CondRef>\n"
    L"<AttrGroup attribGroupID=\"G\" end=\"30\" start=\"25\" />\n"
    L"</ObjectData>\n"
    L"<ObjectData objectID=\"P1\" objectType=\"Product\" >\n"
    L"<TemplateSection end=\"-1\" start=\"-1\" >\n"
    L"<PlacedData >\n"
    L"<Object objectID=\"A\" objectTypeID=\"Product\" />\n"
    L"<Object objectID=\"B\" objectTypeID=\"Product\" />\n"
    L"</PlacedData>\n"
    L"<DatabaseData >\n"
    L"</DatabaseData>\n"
    L"</TemplateSection>\n"
    L"<RepeatArea end=\"40\" start=\"30\" >\n"
    L"<PlacedData >\n"
    L"<Object objectID=\"A\" objectTypeID=\"Product\" />\n"
    L"</PlacedData>\n"
    L"<DatabaseData >\n"
    L"</DatabaseData>\n"
    L"</RepeatArea>\n"
    L"</ObjectData>\n"
    L"<ObjectData objectID=\"P1\" objectType=\"Product\" >\n"
    L"<Attr attribID=\"Name\" dataValue=\"Nut\" dbValue=\"Screw\" end=\"45\" start=\"40\" />\n"
    L"</ObjectData>\n"
    L"</FrameData>\n"
    L"<FrameData context=\"ctx\" frameID=\"8\" >\n"
    L"<ObjectData objectID=\"P2\" objectType=\"Product\" >\n"
    L"<Asset assetsID=\"Images\" />\n"
    L"</ObjectData>\n"
    L"</FrameData>\n"
    L"</checkDBUpdate>";

}  // namespace

TEST_F(UpdateCheckTest, AnswerListsEveryKindOfDifferenceExactly) {
    // The extra attribute and the child element of the request must neither disturb the handler
    // nor show up in the answer.
    const std::wstring answer = handler.perform(&document, L"<checkDBUpdate other=\"1\" ><ignored /></checkDBUpdate>");
    EXPECT_EQ(answer, std::wstring(L"<checkDBUpdate >\n") + kFrame7Start + kFrame7End);
    expectWellFormed(answer);
    EXPECT_EQ(platform.fAlerts.size(), 0u);  // the unknown record is only logged
}

TEST_F(UpdateCheckTest, FullTableAndWriteBackAddTheTableTextsAndTheRootFlag) {
    // Of the two request attributes just writeback is repeated on the root. The one for the full
    // table shows in its effect, the two value elements.
    const std::wstring answer = handler.perform(&document, L"<checkDBUpdate writeback=\"1\" outputFullTable=\"1\" />");
    const std::wstring expected = std::wstring(L"<checkDBUpdate writeback=\"1\" >\n") + kFrame7Start +
                                  L"<PlacedValue tableValue=\"&lt;t a=&apos;1&apos;/&gt;\" />\n"
                                  L"<DatabaseValue tableValue=\"&lt;t/&gt;\" />\n" +
                                  kFrame7End;
    // In write-back mode the conditional reference counts as matching.
    std::wstring withoutCondRef = expected;
    const std::wstring condRef = L"<CondRef end=\"25\" start=\"20\" >\n<AttribChanges >\n</AttribChanges>\n</CondRef>\n";
    // If the text were not found, find would return npos and erase would throw, so a changed
    // CondRef layout cannot slip through unnoticed.
    withoutCondRef.erase(withoutCondRef.find(condRef), condRef.size());
    EXPECT_EQ(answer, withoutCondRef);
    expectWellFormed(answer);
    // One entry stands for one clearing of the caches in the whole pass.
    EXPECT_EQ(retrieval.fClears, (std::vector<bool>{true}));
}

// The writeback flag appears on the root even with no differences to report, and a null document
// gets the same answer as one without frames.
TEST_F(UpdateCheckTest, ADocumentThatMatchesTheServerAnswersAnEmptyRoot) {
    FakeDocument empty(server);
    EXPECT_EQ(handler.perform(&empty, L"<checkDBUpdate />"), L"<checkDBUpdate >\n</checkDBUpdate>");
    EXPECT_EQ(handler.perform(&empty, L"<checkDBUpdate writeback=\"1\" />"),
              L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>");
    EXPECT_EQ(handler.perform(nullptr, L"<checkDBUpdate />"), L"<checkDBUpdate >\n</checkDBUpdate>");
    EXPECT_STREQ(dtpFrameUpdateCheck::getName(), L"checkDBUpdate");
}

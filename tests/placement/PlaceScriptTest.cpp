/*
 * Checks the script text that buildPlaceScript makes for one placement, and that writePlaceScript
 * logs it only under its own category. SetUp prepares a document and place data; each test then
 * sets the versions or awkward values it needs before building. Where the whole text is compared,
 * the expectation is head, the placedata line and tail joined in that order. Duktape then compiles
 * the text without running it, or runs just the command assignment to read its value back.
 */
#include "PlacementTestSupport.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/placement/dtpPlaceScript.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <duktape.h>

namespace placementtest {
namespace {

// Four pages numbered from 1; the place position on the third.
class PlaceScript : public PlacementTest {
protected:
    void SetUp() override {
        // The base fixture starts the host session, so it has to run before a document is built.
        PlacementTest::SetUp();
        db = host::DocumentBuilder()
                 .FacingPages(false)
                 .Spreads({1, 1, 1, 1})
                 .PageSize(612, 792)
                 .Margins({36, 36, 36, 36})
                 .Build();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use db and
        // doc unchecked.
        ASSERT_NE(db, nullptr);
        doc = document(db);
        // Page indexes count from zero: 2 is the third page, which the script addresses as
        // pages.item(2) and the file name as 3.
        const host::PMRect page = pageBox(db, 2);
        data.setPlacePosition(page.left + 72.5, page.top + 100.25);
        data.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"));
        data.fMountSource = L"AS-TEMPLATE-PRODUCT";
        data.fMountType = 0;
        // Read back from the place data, so this must follow setPlacePosition.
        x = toText(data.fPlaceX);
        y = toText(data.fPlaceY);
    }
    // Default stream formatting keeps six significant digits (1234.5678 becomes 1234.57), so the
    // expected coordinates match only while the script writes its numbers the same way.
    static std::wstring toText(double value) {
        std::wostringstream out;
        out << value;
        return out.str();
    }
    // The text before and after the command's first line.
    std::wstring head(const dtpVersionDetail& version) const {
        // The 4 is the fixture document's page count, and the script adds or removes pages until
        // its own document has as many. With 6 pages it removes indexes 5 and 4, working from the
        // end so that the remaining indexes stay valid.
        return L"var result = null;\n"
               L"if (app.tovaLogicPlugin.connectToDatabase(\"" +
               httpServer() +
               L"\", \"demo\", \"*PASSWORD*\", \"\", 0, \"\", \"*ProxyPassword*\")) {\n"
               L"   app.tovaLogicPlugin.loadPreferences(\"*PATH_TO_YOUR_CONFIG.XML*\");\n"
               L"   var inDoc = app.tovaLogicPlugin.openDocumentFromTovaDb(\"" +
               version.fContextID.fID + L"\", \"" + dtpDBInterface::getDefaultWorkspaceID().fID + L"\", \"" +
               version.fVersionID +
               L"\", \"Version\", 3);\n"
               L"   with (inDoc) {\n"
               L"      var currentPageCount = pages.count();\n"
               L"      if (4 > currentPageCount) {\n"
               L"         var pagesToAdd = 4 - currentPageCount;\n"
               L"         for (var addPageIndex = 0; addPageIndex < pagesToAdd; addPageIndex++) {\n"
               L"            pages.add();\n"
               L"         }\n"
               L"      } else if (4 < currentPageCount) {\n"
               L"         var pagesToRemove =  currentPageCount - 4;\n"
               L"         for (var removePageIndex = currentPageCount - 1; removePageIndex >= currentPageCount - "
               L"pagesToRemove; removePageIndex--) {\n"
               L"            pages[removePageIndex].remove();\n"
               L"         }\n"
               L"      }\n"
               L"      sections[0].continueNumbering = false;\n"
               L"      sections[0].pageNumberStart = 1;\n"
               L"      var mountPage = pages.item(2);\n";
    }
    static std::wstring tail() {
        // Quotes are escaped twice: three backslashes and a quote here are one backslash and a
        // quote in the script, and a bare quote in the command. The closing line makes result the
        // script's value, which stays null when the connection fails.
        return L"      \"   <objectplace>\" +\n"
               L"      \"      <objectref  O=\\\"P-DRILL-1\\\"  OT=\\\"Product\\\" />\" +\n"
               L"      \"   </objectplace>\" +\n"
               L"      \"</placedata>\";\n"
               L"      result = mountPage.xmlAction(command);\n"
               L"      var processFolder = app.tovaLogicPlugin.getPreference(\"PF\");\n"
               L"      save(File(processFolder+\"/tmp/3_P-DRILL-1_AS-TEMPLATE-PRODUCT_TestMount.indd\"));\n"
               L"      close(SaveOptions.no);\n"
               L"   }\n"
               L"}\n"
               L"result;\n";
    }
    // Whether the engine of the host's scripting compiles the text.
    static std::string compileError(const std::wstring& script) {
        // A heap of its own for each call, so nothing defined by one script can influence the
        // next. Compiling needs no app or File object; only the syntax is judged.
        duk_context* context = duk_create_heap_default();
        const std::string source = dtpTOVAStringUtils::toUTF8(script);
        std::string error;
        // A non-zero return leaves the error on top of the stack. Its text belongs to the heap, so
        // it is copied into the string before the heap is destroyed.
        if (duk_pcompile_string(context, 0, source.c_str()) != 0)
            error = duk_safe_to_string(context, -1);
        duk_destroy_heap(context);
        return error;
    }

    host::IDataBase* db = nullptr;
    std::unique_ptr<dtpDocument> doc;
    dtpPlaceData data;
    std::wstring x, y;
};

TEST_F(PlaceScript, OneVersionNamesItOnThePlaceData) {
    const dtpVersionDetail base = dtpVersionInterface::instance().getVersionDetail(L"V-BASE");
    // The expected text takes its context ID from this same detail, so a wrong detail has to stop
    // the test here.
    ASSERT_EQ(base.fVersionID, L"V-BASE");
    data.fVersion = base;
    const std::wstring expected = head(base) +
                                  L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" "
                                  L"versionid=\\\"V-BASE\\\" x=\\\"" +
                                  x + L"\\\" y=\\\"" + y +
                                  L"\\\" mountSource=\\\"AS-TEMPLATE-PRODUCT\\\" mountType=\\\"0\\\" >\" +\n" + tail();
    const std::wstring script = buildPlaceScript(*doc, data);
    EXPECT_EQ(script, expected);
    EXPECT_EQ(compileError(script), "");
}

TEST_F(PlaceScript, ThreeVersionDetailsBecomeMultiversionLinesInTheirOrder) {
    const std::vector<dtpVersionDetail> versions =
        dtpVersionInterface::instance().getMapping({L"V-DE", L"V-BASE", L"V-SPRING"});
    ASSERT_EQ(versions.size(), 3u);
    data.fLayerVersions = versions;
    // Deliberately not the first of the layer versions: the expected head opens the document in
    // V-DE, so the list decides and not fVersion. The placedata line also loses its versionid
    // attribute, since the multiversion lines carry the IDs.
    data.fVersion = versions[1];
    const std::wstring expected = head(versions[0]) +
                                  L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" x=\\\"" + x +
                                  L"\\\" y=\\\"" + y +
                                  L"\\\" mountSource=\\\"AS-TEMPLATE-PRODUCT\\\" mountType=\\\"0\\\" >\" +\n"
                                  L"      \"   <multiversionid versionid=\\\"V-DE\\\" />\" +\n"
                                  L"      \"   <multiversionid versionid=\\\"V-BASE\\\" />\" +\n"
                                  L"      \"   <multiversionid versionid=\\\"V-SPRING\\\" />\" +\n" +
                                  tail();
    const std::wstring script = buildPlaceScript(*doc, data);
    EXPECT_EQ(script, expected);
    EXPECT_EQ(compileError(script), "");
}

TEST_F(PlaceScript, ValuesWithQuotesBackslashesAndLineBreaksStayInsideTheirStrings) {
    // Each value holds characters that could end a script string or an XML attribute too early.
    // U+2028 is among them because ECMAScript 5 treats it as a line terminator, which may not
    // stand raw in a string literal.
    data.fVersion.fVersionID = L"V\"1\\\n";
    data.fVersion.fContextID = dtpContextID(L"C'\r\n\u2028");
    data.fMountSource = L"a\"b\\c\n</placedata>";
    // Drops the drill added in SetUp, leaving the object with the awkward ID as the one placed.
    data.clearPlaceItems();
    data.addObjectPlace(dtpTOVAObjectRef(L"O\"<&>\\", L"Product\n"));
    const std::wstring script = buildPlaceScript(*doc, data);
    EXPECT_EQ(compileError(script), "");
    EXPECT_NE(script.find(L"openDocumentFromTovaDb(\"C\\'\\r\\n\\u2028\""), std::wstring::npos)
        << dtpTOVAStringUtils::toUTF8(script);
    // File name parts lose what a file name cannot hold.
    EXPECT_NE(script.find(L"/tmp/3_O__&___a_b_c\\n__placedata__TestMount.indd"), std::wstring::npos)
        << dtpTOVAStringUtils::toUTF8(script);

    // The engine reads back the placedata element with every value XML-escaped in its attribute.
    const size_t start = script.find(L"var command");
    // The leading quote and the trailing quote and semicolon tie the match to the script line that
    // closes the command, not to the same tag inside a value.
    const std::wstring end = L"\"</placedata>\";";
    const size_t stop = script.find(end);
    ASSERT_NE(start, std::wstring::npos);
    ASSERT_NE(stop, std::wstring::npos);
    // Cuts out the assignment including its last line; the appended expression makes the command
    // the result of the evaluation.
    const std::string source = dtpTOVAStringUtils::toUTF8(script.substr(start, stop + end.size() - start)) + "\ncommand;";
    duk_context* context = duk_create_heap_default();
    ASSERT_EQ(duk_peval_string(context, source.c_str()), 0) << duk_safe_to_string(context, -1);
    // The result is also heap memory, so it is converted before the heap goes.
    const std::wstring command = dtpTOVAStringUtils::fromUTF8(duk_safe_to_string(context, -1));
    duk_destroy_heap(context);
    for (const std::wstring& attribute :
         {L"versionid=\"" + dtpXMLElement::escape(data.fVersion.fVersionID) + L"\"",
          L"mountSource=\"" + dtpXMLElement::escape(data.fMountSource) + L"\"",
          L"O=\"" + dtpXMLElement::escape(L"O\"<&>\\") + L"\"", L"OT=\"" + dtpXMLElement::escape(L"Product\n") + L"\""})
        EXPECT_NE(command.find(attribute), std::wstring::npos) << dtpTOVAStringUtils::toUTF8(attribute);
    // The end tag is 12 characters long and find returns the first match, so a match at size minus
    // 12 means there is no earlier one.
    EXPECT_EQ(command.find(L"</placedata>"), command.size() - 12) << "the value's own end tag stays escaped";
}

TEST_F(PlaceScript, WrittenOnlyWhileTheCategoryIsOnAtLevelFour) {
    data.fVersion = dtpVersionInterface::instance().getVersionDetail(L"V-BASE");
    dtpLogAccess::reset();
    // Debug output for another category must not bring the script into the log. This check for
    // absence comes before the call that is expected to write it.
    startLog(rule("dtpPlaceHandler", "debug"));
    writePlaceScript(*doc, data);
    EXPECT_EQ(outLog().find("connectToDatabase"), std::string::npos);
    dtpLogAccess::reset();
    startLog(rule("writePlaceScript", "debug"));
    writePlaceScript(*doc, data);
    EXPECT_NE(outLog().find("app.tovaLogicPlugin.connectToDatabase(\"" + sHttp->hostAndPort()), std::string::npos);
}

}  // namespace
}  // namespace placementtest

// Scripts through the engine: host objects and collections, provider errors
// as exceptions, preference objects, the script a placement writes, and
// handler scripts run from inside provider calls.
#include "tests/hostscript/ScriptFixture.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"

namespace scripttest {
namespace {

using namespace host;

class ScriptEngine : public ScriptTest {};

TEST_F(ScriptEngine, ProviderCodesThrowWithTheirTextsAndNameTheLine) {
    // Arguments fill the parameters in order, or by name from one object.
    EXPECT_EQ(Run("app.tovaLogicPlugin.testEcho('ab', 2) + '/' + app.tovaLogicPlugin.testEcho({text: 'c', count: 3});"),
              "abab/ccc");
    // The provider's code reaches the script as the number of the exception, compared here in
    // hexadecimal.
    EXPECT_EQ(Run("try { app.tovaLogicPlugin.testEcho(); } catch (e) { e.message + '|' + e.number.toString(16); }"),
              "A parameter is missing or of the wrong kind|a7a01");
    // A count of 0 is a valid argument, so the provider itself answers that there is no result.
    // This is a different error from the missing parameter above.
    EXPECT_EQ(Run("try { app.tovaLogicPlugin.testEcho('x', 0); } catch (e) { e.message; }"),
              "The operation had no result");
    // Uncaught: the error names the script and the line of the call.
    EXPECT_EQ(Run("var a = 1;\n\napp.tovaLogicPlugin.testEcho();\n", "caller.jsx"),
              "error: caller.jsx:3: Error: A parameter is missing or of the wrong kind");
    // Comparing rfind from position 0 with 0 tests for a prefix, so the wording after
    // "SyntaxError" is left open.
    EXPECT_EQ(Run("var a = ;", "syntax.jsx").rfind("error: syntax.jsx:1: SyntaxError", 0), 0u);
    // An uncaught error is logged as well as returned, and it raises no alert.
    EXPECT_TRUE(Logged("caller.jsx:3: Error: A parameter is missing"));
    EXPECT_TRUE(AlertLog::Records().empty());
}

TEST_F(ScriptEngine, PreferenceObjectReachesItsSingletonProvider) {
    EXPECT_EQ(Run("var p = app.tovaLogicPlugin; p.testValue = 'v1'; String(p) + ' ' + p.testValue;"),
              "[object TovaLogicPlugin] v1");
    // One assignment and one read in the script make exactly one set and one get. Turning the
    // object into a string must not reach the value.
    EXPECT_EQ(State().valueSets, 1);
    EXPECT_EQ(State().valueGets, 1);
    EXPECT_EQ(State().testValue, "v1");
    EXPECT_EQ(Run("try { app.tovaLogicPlugin = 1; } catch (e) { e.message; }"), "The property is read-only");
    EXPECT_EQ(Run("app.tovaLogicPlugin.connectToDatabase('srv', 'me', 'pw', '', 0, 'pu', 'ppw');"), "true");
    // The provider sees the arguments in order and as text: the number 0 arrives as "0", and the
    // empty password keeps its place instead of shifting the later ones.
    EXPECT_EQ(State().connect, (std::vector<std::string>{"srv", "me", "pw", "", "0", "pu", "ppw"}));
}

TEST_F(ScriptEngine, HostObjectsCollectionsAndWith) {
    // Two frames go on page 1, and the second gets new bounds after it is made. Inside the with
    // block, sections and pages are looked up on d. Later the script removes page 2 and the first
    // frame but keeps the variable, so that the last lines can use an index past the end and an
    // object that is gone.
    const std::string out = Run(R"(
        var d = app.documents.add();
        d.pages.add(); d.pages.add();
        var frame = d.pages[1].textFrames.add();
        // Page 1 is the left page of the second spread, below the first.
        var small = d.pages.item(1).textFrames.add({bounds: [-500, 1000, -400, 1100]});
        small.bounds = [-500, 1000, -300, 1200];
        var r = [d.pages.count(), d.pages.length, app.documents.count(), d.pages[1].textFrames.count(),
                 d.pages[1].pageItems.count(), String(frame), small.bounds.join(','), frame.id > 0];
        with (d) {
            sections[0].continueNumbering = false;
            sections[0].pageNumberStart = 7;
            r.push(pages[0].name + '-' + pages[2].name);
        }
        d.pages[2].remove();
        frame.remove();
        r.push(d.pages.count(), d.pages[1].textFrames.count());
        try { d.pages[5]; } catch (e) { r.push(e.message); }
        try { frame.bounds; } catch (e) { r.push(e.message); }
        r.join(';');
    )");
    // The values follow the order of the pushes. Numbering from 7 names the three pages 7, 8 and
    // 9, hence "7-9". After the removals 2 pages and 1 frame are left, and the two caught messages
    // close the list.
    EXPECT_EQ(out,
              "3;3;1;2;2;[object TextFrame];-500,1000,-300,1200;true;7-9;2;1;"
              "The index is out of range;The object no longer exists");
    // The script leaves its document open, so the session still holds it and the page count can be
    // checked on the host side too.
    ASSERT_EQ(Session::Get()->GetDocuments().size(), 1u);
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(Session::Get()->GetDocuments()[0]), IPageList::kDefaultIID);
    EXPECT_EQ(pages->GetPageCount(), 2);
}

TEST_F(ScriptEngine, DocumentsSaveAndCloseAndFilesReadAndWrite) {
    const std::string doc = Path("saved.qdoc");
    // The paths are passed as script arguments, which avoids having to escape them inside the
    // script source.
    ScriptUtils::SetScriptArg("doc", doc);
    ScriptUtils::SetScriptArg("text", Path("text.txt"));
    ScriptUtils::SetScriptArg("bin", Path("bin.dat"));
    const std::string out = Run(R"(
        var r = [];
        try { app.activeDocument; } catch (e) { r.push(e.message); }
        var d = app.documents.add();
        d.save(new File(app.scriptArgs.getValue('doc')));
        r.push(app.activeDocument.filePath == app.scriptArgs.getValue('doc'), d.modified);
        d.pages.add();
        d.close(SaveOptions.yes);
        r.push(app.documents.count());
        var f = File(app.scriptArgs.getValue('text'));
        f.open('w'); f.write('caf\u00e9 ', 1); f.writeln('!'); f.close();
        f.open('r'); r.push(f.read()); f.close();
        var b = new File(app.scriptArgs.getValue('bin'));
        b.encoding = 'BINARY';
        b.open('w'); b.write('\u00ff\u0000A'); b.close();
        b.open('r'); var s = b.read(); b.close();
        r.push(s.length, s.charCodeAt(0), f.name, f.exists, new File(app.scriptArgs.getValue('bin') + 'x').exists);
        try { f.read(); } catch (e) { r.push('closed'); }
        r.join(';');
    )");
    EXPECT_EQ(out, "No document is open;true;false;0;café 1!\n;3;255;text.txt;true;false;closed");
    // The close saved the added page.
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(doc), kSuppressUI, false}, &opened), kSuccess);
    InterfacePtr<IPageList> pages(opened, IPageList::kDefaultIID);
    // The page a new document starts with and the one added after the first save.
    EXPECT_EQ(pages->GetPageCount(), 2);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(FileUtils::ReadFileBytes(IDFile(Path("bin.dat")), bytes));
    // Checks the file itself, since a write and a read with the same wrong encoding could still
    // agree with each other.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xff, 0x00, 'A'}));
}

// The script a placement writes (line by line as the placement engine
// writes it) for a 4-page destination whose numbering starts at 11, placing
// on its third page (number 13).
std::string PlaceScript() {
    // The page count is first brought to 4. Pages are removed from the end, so the indices still
    // to be removed stay valid: with 6 pages the loop removes 5 and then 4. Item 2 is the third
    // page, number 11 + 2 = 13, the number that starts the file name. The reply is kept in result
    // before the document closes, and the last line makes it the completion value.
    return R"(var result = null;
if (app.tovaLogicPlugin.connectToDatabase("127.0.0.1:8080", "demo", "*PASSWORD*", "", 0, "", "*ProxyPassword*")) {
   app.tovaLogicPlugin.loadPreferences("*PATH_TO_YOUR_CONFIG.XML*");
   var inDoc = app.tovaLogicPlugin.openDocumentFromTovaDb("ctx1", "ws1", "v7", "Version", 3);
   with (inDoc) {
      var currentPageCount = pages.count();
      if (4 > currentPageCount) {
         var pagesToAdd = 4 - currentPageCount;
         for (var addPageIndex = 0; addPageIndex < pagesToAdd; addPageIndex++) {
            pages.add();
         }
      } else if (4 < currentPageCount) {
         var pagesToRemove =  currentPageCount - 4;
         for (var removePageIndex = currentPageCount - 1; removePageIndex >= currentPageCount - pagesToRemove; removePageIndex--) {
            pages[removePageIndex].remove();
         }
      }
      sections[0].continueNumbering = false;
      sections[0].pageNumberStart = 11;
      var mountPage = pages.item(2);
      var command = "<placedata isPasteboardLocation=\"1\" versionid=\"v7\" x=\"100.5\" y=\"200\" mountSource=\"tmplA\" mountType=\"3\" >" +
      "   <objectplace>" +
      "      <objectref  O=\"4711\"  OT=\"Product\" />" +
      "   </objectplace>" +
      "</placedata>";
      result = mountPage.xmlAction(command);
      var processFolder = app.tovaLogicPlugin.getPreference("PF");
      save(File(processFolder+"/tmp/13_4711_tmplA_TestMount.indd"));
      close(SaveOptions.no);
   }
}
result;
)";
}

TEST_F(ScriptEngine, PlaceScriptRunsAgainstAServerDocumentOfAnyLength) {
    // Six pages take the branch that removes two, and two pages take the branch that adds two.
    // Both must end in the same document.
    for (int serverPages : {6, 2}) {
        SCOPED_TRACE(serverPages);
        // Starts each pass with an empty record, so that the single xmlAction expected below is
        // counted per pass.
        State() = Record();
        // Without this, the file saved by the first pass could satisfy the checks of the second.
        std::filesystem::remove_all(fTemp / "tmp");
        std::filesystem::create_directories(fTemp / "tmp");
        // One page per spread, so page p is also spread p.
        IDataBase* server = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(serverPages, 1)).Build();
        ASSERT_NE(server, nullptr);
        for (int p = 0; p < serverPages; ++p) AddFrame(server, p, {10, 10, 100, 100});
        State().documentToOpen = Path("server.qdoc");
        ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(server), IDFile(State().documentToOpen)), kSuccess);
        // The document is closed before the script runs, so the check for an empty session
        // afterwards speaks only of the document the script opened.
        ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(server)), kSuccess);

        // This is the reply of xmlAction, carried out of the with block by the result variable.
        EXPECT_EQ(Run(PlaceScript(), "TestMount.jsx"), "OK");
        EXPECT_EQ(State().connect, (std::vector<std::string>{"127.0.0.1:8080", "demo", "*PASSWORD*", "", "0", "", "*ProxyPassword*"}));
        EXPECT_EQ(State().preferencesFile, "*PATH_TO_YOUR_CONFIG.XML*");
        ASSERT_EQ(State().xmlActions.size(), 1u);
        // The recorded call starts with the name of the page it was made on. 13 shows that the new
        // numbering was in force before the placement ran. The pieces of the command are joined
        // without line breaks, so their leading spaces remain between the tags.
        EXPECT_EQ(State().xmlActions[0],
                  "13|<placedata isPasteboardLocation=\"1\" versionid=\"v7\" x=\"100.5\" y=\"200\" mountSource=\"tmplA\" "
                  "mountType=\"3\" >   <objectplace>      <objectref  O=\"4711\"  OT=\"Product\" />   </objectplace></placedata>");
        EXPECT_TRUE(Session::Get()->GetDocuments().empty());  // closed without saving

        UIDRef saved;
        ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("tmp/13_4711_tmplA_TestMount.indd")), kSuppressUI, false}, &saved),
                  kSuccess);
        InterfacePtr<IPageList> pages(saved, IPageList::kDefaultIID);
        // Asserted before the loop, which asks for pages 0 to 3 and expects them to be named 11 to
        // 14.
        ASSERT_EQ(pages->GetPageCount(), 4);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pages->GetPageString(pages->GetNthPageUID(p), false).GetUTF8String(), std::to_string(11 + p));
        // Leaves the session empty for the next pass.
        ASSERT_EQ(DocUtils::CloseDocument(saved), kSuccess);
    }
}

TEST_F(ScriptEngine, HandlerRunFromAProviderCallSetsAValueTheCallerReadsBack) {
    // The handler reads x before it sets it, so its text proves both directions: it saw the
    // caller's value, and the caller sees the new one.
    const std::string handler = Write("handler.jsx", "var p = app.tovaLogicPlugin;\np.setValue('x', 'set by handler after ' + p.getValue('x'));\n");
    const std::string compiled = Write("handler.jsxbin", "app.tovaLogicPlugin.setValue('x', 'compiled');\n");
    ScriptUtils::SetScriptArg("handler", handler);
    ScriptUtils::SetScriptArg("compiled", compiled);
    // The handler runs to its end inside runHandler. The caller then goes on with its own
    // variables, gets 0 for success, and reads the changed value through the object it already
    // had.
    EXPECT_EQ(Run("var p = app.tovaLogicPlugin; p.setValue('x', 'before');\n"
                  "var code = p.runHandler(app.scriptArgs.getValue('handler'));\n"
                  "code + ':' + p.getValue('x');"),
              "0:set by handler after before");
    // A compiled file is refused and logged, and nothing of it runs.
    EXPECT_EQ(Run("app.tovaLogicPlugin.runHandler(app.scriptArgs.getValue('compiled')) == 0x7789 && "
                  "app.tovaLogicPlugin.getValue('x');"),
              "set by handler after before");
    EXPECT_TRUE(Logged(compiled + ": compiled script files are not run"));
}

TEST_F(ScriptEngine, FailingHandlerIsAnAlertOrALogLineAndTheDebuggerIsOnlyLogged) {
    const std::string bad = Write("bad.jsx", "var a = 1;\nundefinedFunction();\n");
    ScriptUtils::SetScriptArg("bad", bad);
    // Show errors on: an error alert; the caller goes on.
    EXPECT_EQ(Run("app.tovaLogicPlugin.runHandler(app.scriptArgs.getValue('bad'), true) == 0x778A;"), "true");
    ASSERT_EQ(AlertLog::Records().size(), 1u);
    EXPECT_EQ(AlertLog::Records()[0].kind, CAlert::kError);
    EXPECT_NE(AlertLog::Records()[0].text.find(bad + ":2: ReferenceError"), std::string::npos)
        << AlertLog::Records()[0].text;
    // A shown error goes to the alert instead of the log, so it is reported once.
    EXPECT_FALSE(Logged("ReferenceError"));
    // Off: a log line, no alert.
    AlertLog::Clear();
    EXPECT_EQ(Run("app.tovaLogicPlugin.runHandler({file: app.scriptArgs.getValue('bad'), showError: false, debug: true});"),
              "30602");
    EXPECT_TRUE(AlertLog::Records().empty());
    EXPECT_TRUE(Logged(bad + ":2: ReferenceError"));
    EXPECT_TRUE(Logged(bad + ": a debugger was asked for"));
}

TEST_F(ScriptEngine, RunsNestToAFixedDepth) {
    // Each run counts itself and runs itself again from a provider call.
    const std::string self = Write("recurse.jsx",
                                   "var p = app.tovaLogicPlugin;\n"
                                   "p.setValue('depth', String(Number(p.getValue('depth')) + 1));\n"
                                   "p.runHandler(app.scriptArgs.getValue('self'), false);\n");
    ScriptUtils::SetScriptArg("self", self);
    // The script adds 1 to the number it reads, so the count needs a numeric start.
    State().values["depth"] = "0";
    // The innermost call is refused, but each script ignores what runHandler returns, so the
    // outermost handler still ends with 0.
    EXPECT_EQ(Run("app.tovaLogicPlugin.runHandler(app.scriptArgs.getValue('self'), false);"), "0");
    // With the limit of 8 named in the log line, the script passed to Run takes level 1 and
    // recurse.jsx runs at levels 2 to 8. The count therefore stops at 7, and the refused ninth
    // level adds nothing.
    EXPECT_EQ(State().values["depth"], std::to_string(kMaxScriptNesting - 1));  // the first level is the caller
    EXPECT_TRUE(Logged("scripts nest deeper than 8"));
}

}  // namespace
}  // namespace scripttest

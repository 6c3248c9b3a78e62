// quillon-host runs a script after start-up: its completion value on
// standard output and exit 0, or exit 1 with file, line and message.
#include "tests/hostscript/ScriptFixture.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace scripttest {
namespace {

using namespace host;

using Result = testsupport::ShellResult;
using testsupport::runShellCommand;

class QuillonHostScript : public ScriptTest {
protected:
    // Runs the host in the temporary directory, so scripts written there can be named without a
    // path. The arguments go to the shell unquoted. The flag picks the one stream that is
    // returned: standard error when true, standard output when false.
    Result Host(const std::string& arguments, bool errors) {
        const std::string bin = testsupport::binaryDir() + "/bin";
        // The order of the redirections matters: standard error is first pointed at the captured
        // output, then standard output is thrown away. The other way round, both would be lost.
        return runShellCommand("cd " + fTemp.string() + " && " + bin + "/quillon-host " + bin +
                               "/libquillon-scripttest.so " + arguments +
                               (errors ? " 2>&1 >/dev/null" : " 2>/dev/null"));
    }
};

TEST_F(QuillonHostScript, RunsAScriptThatBuildsAndSavesADocument) {
    Write("build.jsx", R"(var d = app.documents.add();
d.pages.add();
d.pages.add();
var page = d.pages.item(1);
var frame = page.textFrames.add({bounds: [650, 100, 900, 300]});
var reply = page.xmlAction("<justifyPage/>") + " " + frame.id;
d.save(File(app.scriptArgs.getValue("out")));
d.close(SaveOptions.no);
reply + " " + app.scriptArgs.getValue("tag");
)");
    // The value of tag itself holds an equals sign, so this also checks that only the first one
    // splits name from value.
    const Result r = Host("build.jsx --arg out=" + Path("built.qdoc") + " --arg tag=a=b", false);
    EXPECT_EQ(r.status, 0) << r.out;
    // The completion value is the last line.
    ASSERT_GE(r.out.size(), 2u);
    // The output ends with a line feed, so the search starts one character before it and finds the
    // end of the previous line. With a single line the search gives npos, and npos + 1 wraps to 0,
    // the whole output. The size check above keeps the subtraction from wrapping.
    const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_EQ(last.rfind("OK ", 0), 0u) << r.out;
    EXPECT_NE(last.find(" a=b\n"), std::string::npos) << last;

    UIDRef doc;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("built.qdoc")), kSuppressUI, false}, &doc), kSuccess);
    InterfacePtr<IPageList> pages(doc, IPageList::kDefaultIID);
    // A new document has one page and the script adds two.
    EXPECT_EQ(pages->GetPageCount(), 3);
    int textFrames = 0;
    for (UID item : LayoutUtils::AllPageItems(doc.GetDataBase())) {
        InterfacePtr<IGraphicFrameData> frame(UIDRef(doc.GetDataBase(), item), IGraphicFrameData::kDefaultIID);
        // The interface is null for items that are not graphic frames, so it is tested first.
        if (frame && frame->GetContentType() == IGraphicFrameData::kText) ++textFrames;
    }
    EXPECT_EQ(textFrames, 1);
}

TEST_F(QuillonHostScript, UncaughtErrorExitsOneNamingFileAndLine) {
    // The failing call is on the third line because of the blank one, which shows that blank lines
    // count in the reported number.
    Write("fails.jsx", "var d = app.documents.add();\n\nd.pages[3].remove();\n");
    const Result r = Host("fails.jsx", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("fails.jsx:3: Error: The index is out of range"), std::string::npos) << r.out;

    Write("quiet.jsx", "var x = 1;\n");
    const Result quiet = Host("quiet.jsx", false);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out.find("undefined"), std::string::npos) << quiet.out;  // nothing printed for undefined

    const Result missing = Host("absent.jsx", true);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("absent.jsx: cannot read the script file"), std::string::npos) << missing.out;

    const Result bad = Host("quiet.jsx --arg novalue", true);
    // A malformed argument exits with 2, apart from the 1 of a script that fails or cannot be
    // read.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("NAME=VALUE"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace scripttest

// The document's script methods that change it through the server, in
// quillon-host against the catalogue copy with real template documents:
// mounting a planned page, saving to the server, a layer's version and
// replacing a placement. The script saves the document; the test reads it
// back here.
#include "tests/scripting/LogicScriptFixture.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace scriptingtest {
namespace {

// One text frame of a saved document as a user sees it.
struct Frame {
    int page = -1;  // page index
    std::string layer;
    std::string text;
    std::string fill;  // swatch name, empty without
    double tint = 100;
    bool ignoresWrap = false;
};

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class DocMethods : public CatalogueScriptTest {
protected:
    // Four single pages of 612 x 792 with the layers the catalogue's versions
    // map to; the third page starts the section "B-" numbered from 10.
    std::string makeDocument(const std::string& name)
    {
        return saveDocument(name, [] {
            host::IDataBase* db = host::DocumentBuilder()
                                      .FacingPages(false)
                                      .Spreads({1, 1, 1, 1})
                                      .PageSize(612, 792)
                                      .Layer("Text")
                                      .Layer("Images")
                                      .Layer("Text EN")
                                      .Layer("Text DE")
                                      .Layer("Notes")
                                      .Section(2, "B-", host::NumberingStyle::kArabic, 10)
                                      .Build();
            if (db && host::TextCmds::CreateSwatch(db, host::PMString("Note yellow"), {0, 0, 100, 0}) != host::kSuccess)
                return static_cast<host::IDataBase*>(nullptr);
            return db;
        });
    }

    // Runs the body with `doc`, the document at that path opened, logged in.
    testsupport::ShellResult runOn(const std::string& document, const std::string& body,
                                   const std::string& arguments = {})
    {
        const std::string script =
            writeScript("methods.jsx", scriptText("plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');\n"
                                                  "var doc = app.open(File(app.scriptArgs.getValue('document')));\n" +
                                                  body));
        return run(script, "--arg document=" + document + " " + arguments);
    }

    // The saved document's page count and its text frames.
    int readBack(const std::string& path, std::vector<Frame>& frames) const
    {
        host::SessionOptions options;
        options.homeFolder = fHome.string();
        host::Session::Start(options);
        int pages = -1;
        host::UIDRef document;
        if (host::DocUtils::OpenDocument({host::IDFile(path), host::kSuppressUI, false}, &document) ==
            host::kSuccess) {
            host::IDataBase* db = document.GetDataBase();
            host::InterfacePtr<host::IPageList> pageList(document);
            pages = pageList ? pageList->GetPageCount() : -1;
            for (host::UID uid : host::LayoutUtils::AllPageItems(db)) {
                const host::UIDRef item(db, uid);
                host::InterfacePtr<host::ITextModel> model(host::TextUtils::GetStoryOf(item), host::kTextModelIID);
                host::InterfacePtr<host::IMultiColumnTextFrame> columns(db, host::TextUtils::GetMultiColumnOf(item));
                if (!model || !columns)
                    continue;
                Frame frame;
                frame.page = pageList ? pageList->GetPageIndex(host::LayoutUtils::GetPageOf(item)) : -1;
                host::InterfacePtr<host::IDocumentLayer> layer(db, host::LayoutUtils::GetDocLayerOf(item));
                frame.layer = layer ? layer->GetName().GetUTF8String() : "";
                std::u16string text = model->GetText(0, model->TotalLength());
                std::erase(text, u'\xFEFF');
                if (!text.empty() && text.back() == u'\r')
                    text.pop_back();
                frame.text = utf8(text);
                if (host::InterfacePtr<host::IFillData> fill(item, host::kFillDataIID); fill) {
                    host::InterfacePtr<host::ISwatch> swatch(db, fill->GetSwatchUID());
                    frame.fill = swatch ? swatch->GetName().GetUTF8String() : "";
                    frame.tint = fill->GetTint();
                }
                frame.ignoresWrap = columns->GetColumnSettings().ignoreWrap;
                frames.push_back(frame);
            }
        }
        host::Session::Stop();
        return pages;
    }

    static const Frame* withText(const std::vector<Frame>& frames, const std::string& text)
    {
        auto found = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.text == text; });
        return found == frames.end() ? nullptr : &*found;
    }
    static int countWith(const std::vector<Frame>& frames, const std::string& fragment)
    {
        return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const Frame& f) {
            return f.text.find(fragment) != std::string::npos;
        }));
    }
};

// The planned page "11" goes to the page numbered 11 (the fourth, in the
// second section), adding no page; its notes take the notes colour, a
// closed note at half strength, and keep out of other items' text wrap.
TEST_F(DocMethods, APlannedPageMountsOnThePageOfItsNumberInAnotherSection)
{
    const std::string path = makeDocument("sections.qdoc");
    ASSERT_FALSE(path.empty());
    const auto r = runOn(path, R"(
plugin.setPreference('NC', 'Note yellow');
var same = doc.mountPlannedPage('CTX-EN', 'Main', 'PG-SCRIPT-ELEVEN', 'Actual Page');
out.push(same.name === doc.name, doc.pages.length);
doc.save();
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n4\n");
    std::vector<Frame> frames;
    EXPECT_EQ(readBack(path, frames), 4);
    struct Case {
        const char* text;
        double tint;
    };
    for (const Case& c : {Case{"Eleven", 100}, Case{"Closed note", 50}, Case{"Open note", 100},
                          Case{"Two for one", 100}}) {
        SCOPED_TRACE(c.text);
        const Frame* frame = withText(frames, c.text);
        ASSERT_NE(frame, nullptr) << r.out;
        EXPECT_EQ(frame->page, 3);
        if (std::string(c.text) == "Eleven")
            continue;
        EXPECT_EQ(frame->layer, "Notes");
        EXPECT_EQ(frame->fill, "Note yellow");
        EXPECT_DOUBLE_EQ(frame->tint, c.tint);
        EXPECT_TRUE(frame->ignoresWrap);
    }
}

// Saving to the server makes a new document of the section, uploaded with
// the file; a parent the server does not know answers false and makes none.
TEST_F(DocMethods, SavingToTheServerWritesANewDocumentOfTheSection)
{
    const std::string path = makeDocument("save.qdoc");
    const std::string refused = makeDocument("refused.qdoc");
    ASSERT_FALSE(path.empty() || refused.empty());
    const auto r = runOn(path, R"js(
out.push(doc.saveToDatabase('CTX-EN', 'SEC-SERIES', 'PublicationSection', 3));
out.push(/\bO="([^"]*)"/.exec(doc.tovaDocumentData)[1]);
var other = app.open(File(app.scriptArgs.getValue('other')));
out.push(other.saveToDatabase('CTX-EN', 'NO-SUCH', 'PublicationSection', 3));
)js", "--arg other=" + refused);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\nDOC-1\nfalse\n");
    const std::string written = server().control("GET", "/written").body;
    EXPECT_NE(written.find("\"DOC-1\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"parent\": \"SEC-SERIES\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"DOC-2\""), std::string::npos) << written;
    EXPECT_EQ(server().count("documentupload"), 1);
}

// The drill's module of the planned page "1", then the base text layer set
// to the German version: its texts read the German values.
TEST_F(DocMethods, ALayersVersionChangesItsPlacedTexts)
{
    const std::string path = makeDocument("layer.qdoc");
    ASSERT_FALSE(path.empty());
    const auto r = runOn(path, R"(
doc.mountPlannedPage('CTX-EN', 'Main', 'PG-CATALOGUE-1', 'Actual Page');
doc.save();
out.push(doc.layerAction('Text EN', 'V-DE', false, false, ''));
doc.save(File(app.scriptArgs.getValue('document') + '.de'));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n");
    std::vector<Frame> before, after;
    readBack(path, before);
    readBack(path + ".de", after);
    EXPECT_EQ(countWith(before, "Cordless drill CD-18"), 1) << r.out;
    EXPECT_EQ(countWith(before, "129.00"), 1);
    EXPECT_EQ(countWith(after, "Akku-Bohrschrauber CD-18"), 1) << r.out;
    EXPECT_EQ(countWith(after, "139,00"), 1);
    EXPECT_EQ(countWith(after, "Cordless drill"), 0);
    const Frame* german = withText(after, "Akku-Bohrschrauber CD-18");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->layer, "Text EN");
}

// Replacing the drill's placement with a template of the template folder:
// the plan's module goes and one from the named template takes its place,
// at the same point, showing the drill's data in the version it was placed
// in. The host runs as the desktop application with local templates: under
// the server a product that the server gives a template is placed from that.
TEST_F(DocMethods, ChangingAPlacementReplacesItWithTheNamedTemplate)
{
    const std::string path = makeDocument("replace.qdoc");
    ASSERT_FALSE(path.empty());
    const std::filesystem::path templates = fHome / "templates";
    std::filesystem::create_directories(templates);
    std::filesystem::copy_file(testsupport::templateCatalogue() + "/assets/product-template.qtpl",
                               templates / "product-template.qtpl");
    const auto r = runOn(path, R"(
doc.mountPlannedPage('CTX-EN', 'Main', 'PG-CATALOGUE-1', 'Actual Page');
var page = doc.pages.item(0);
function top() { var t = 1e9; for (var i = 0; i < page.pageItems.length; ++i) t = Math.min(t, page.pageItems.item(i).bounds[1]); return t; }
out.push(page.pageItems.length, Math.round(top()));
plugin.setPreference('SD', '0');
plugin.setPreference('TP', app.scriptArgs.getValue('templates'));
out.push(doc.changePlaced('V-BASE', 'P-DRILL', 'Product', false, false, 'product-template.qtpl', false));
out.push(page.pageItems.length, Math.round(top()));
doc.save();
)", "--desktop --arg templates=" + templates.string());
    ASSERT_EQ(r.status, 0) << r.out;
    // Four items of one module before and after, where the module stood.
    const std::string result = resultOf(r);
    const std::string before = result.substr(0, result.find("true\n"));
    EXPECT_EQ(result, before + "true\n" + before) << result;
    EXPECT_EQ(before.substr(0, 2), "4\n") << result;
    std::vector<Frame> frames;
    readBack(path, frames);
    // Once each: the plan's module is gone, the new one shows the data.
    EXPECT_EQ(countWith(frames, "Cordless drill CD-18"), 1) << r.out;
    EXPECT_EQ(countWith(frames, "129.00"), 1);
    EXPECT_EQ(countWith(frames, "Torque"), 1) << "the specs table";
    EXPECT_EQ(countWith(frames, "<TOVA"), 0) << "no raw tag";
    EXPECT_EQ(withText(frames, "Specs"), nullptr) << "no placeholder";
    const Frame* name = withText(frames, "Cordless drill CD-18");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->page, 0);
    EXPECT_EQ(name->layer, "Text EN");
}

}  // namespace
}  // namespace scriptingtest

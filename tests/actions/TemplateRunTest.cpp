// Whole re-application runs against the TOVA test server serving the
// catalogue copy with real template documents. The copy's publication
// template gets a third spread and, on every page, three text frames naming
// their side, spread and frame type ("R2 FT3": right page of spread 2, FT 3),
// so that each destination page shows which template page it took.
#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "logic/actions/dtpTemplateReapply.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace actionstest {
namespace {

namespace fs = std::filesystem;

const dtpPageItemIteratorOptions kAllItems(true, true, true, true, true, false, true, false, false, false);

// Converts character by character, which is enough for the plain ASCII layer names used here.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Text is set only on a valid frame; an invalid UID is returned as it is, for the caller to check.
// The text is widened character by character, so it has to be ASCII.
host::UID textFrame(host::IDataBase* db, int page, const host::PMRect& onPage, const std::string& layer,
                    const std::string& text)
{
    const host::UID frame = host::AddTextFrame(db, page, onPage, 1, 12, layer);
    if (frame.IsValid())
        host::SetStoryText(host::StoryOf(db, frame), std::u16string(text.begin(), text.end()));
    return frame;
}

// Works through the helper instead of createPageItem, because furnishTemplate calls it during the
// suite's setup, before SetUp has installed the page factory.
void setFrameType(host::IDataBase* db, host::UID frame, std::int32_t type)
{
    inTOVAPageItemHelper helper(host::UIDRef(db, frame));
    dtpTOVAPageItemDataHolder data = helper.getTOVAPageItemData();
    data.fFrameType = type;
    helper.setTOVAPageItemData(data);
}

// The catalogue copy's publication template with three spreads of a left and
// a right page, each page holding its three marked frames on "Text".
bool furnishTemplate(const fs::path& file)
{
    host::UIDRef opened;
    if (host::DocUtils::OpenDocument({host::IDFile(file.string()), host::kSuppressUI}, &opened) != host::kSuccess)
        return false;
    host::IDataBase* db = opened.GetDataBase();
    // With the added spread the template has six pages, indexed 0 to 5, which the loop below
    // relies on.
    host::NewSpreadSpec spread;
    spread.pageCount = 2;
    bool ok = host::LayoutCmds::NewSpread(db, spread) == host::kSuccess;
    for (int page = 0; ok && page < 6; ++page) {
        // Even indexes are left pages and two pages make a spread: index 3 is odd and 3 / 2 + 1 is
        // 2, so its mark is "R2".
        const std::string mark = std::string(page % 2 == 0 ? "L" : "R") + std::to_string(page / 2 + 1);
        // Pairs of frame type and top edge. The three types cover the three outcomes of a copy: 0
        // arrives changed to 1, 3 arrives unchanged, and 9 does not arrive.
        const std::pair<std::int32_t, double> types[] = {{0, 40}, {3, 100}, {9, 700}};
        for (const auto& [type, top] : types) {
            const host::UID frame =
                textFrame(db, page, {36, top, 300, top + 40}, "Text", mark + " FT" + std::to_string(type));
            // ok keeps an earlier failure, and the type is not written to a frame that could not
            // be made.
            ok = ok && frame.IsValid();
            if (ok)
                setFrameType(db, frame, type);
        }
    }
    // The short circuit skips the save after a failure, so a half-furnished template is not
    // written. The document is closed either way.
    ok = ok && host::DocUtils::SaveDocument(opened) == host::kSuccess;
    host::DocUtils::CloseDocument(opened);
    return ok;
}

class TemplateRun : public servertest::ServerTest {
protected:
    // Runs once for the suite: copy the catalogue, add a version, furnish the template, then start
    // the server on the result. The server comes last so that it finds the finished files. A fatal
    // failure on the way leaves sServer null, or not started, and SetUp checks for the null.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quillon-reapply-XXXXXX";
        sRoot = ::mkdtemp(pattern);
        const fs::path catalogue = sRoot / "catalogue";
        // Both the added version and the furnished template are written to this copy, which leaves
        // the shared catalogue as it was for other tests.
        fs::copy(testsupport::templateCatalogue(), catalogue, fs::copy_options::recursive);
        // A version of the publication without layer mappings.
        const auto added = testsupport::runShellCommand(
            "python3 -c 'import json,sys; p=sys.argv[1]; d=json.load(open(p)); "
            "d[\"objects\"].append({\"id\": \"V-SPRING\", \"type\": \"Version\", \"parent\": \"PUB-2027\", "
            "\"name\": \"Spring version\", \"userType\": \"UT-VERSION\"}); json.dump(d, open(p, \"w\"))' " +
            (catalogue / "objects.json").string() + " 2>&1");
        // The command sends its error output to the same stream, so a Python failure shows up in
        // this message.
        ASSERT_EQ(added.status, 0) << added.out;
        host::SessionOptions session;
        session.homeFolder = (sRoot / "furnish").string();
        fs::create_directories(session.homeFolder);
        host::Session::Start(session);
        inTOVALogicRegistry::ensureRegistered();
        const bool furnished = furnishTemplate(catalogue / "assets" / "publication-template.qtpl");
        // Stopped before the result is asserted, so that a failed furnishing does not leave a
        // session running. The tests start sessions of their own.
        host::Session::Stop();
        ASSERT_TRUE(furnished);
        sServer = new testsupport::TovaTestServer();
        testsupport::TovaTestServer::Options options;
        options.catalogue = catalogue.string();
        ASSERT_TRUE(sServer->start(options)) << sServer->error();
    }
    // The server is deleted before the folder it serves from is removed. Deleting is harmless when
    // the setup never got as far as creating it.
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
        fs::remove_all(sRoot);
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        // One server serves the whole suite and tests post mount rules to it, so it is reset
        // before each test. The null check covers a suite setup that ended early.
        ASSERT_TRUE(sServer && sServer->reset());
        // Makes the build stamp the server hands out equal to this process's own build date.
        sServer->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(),
                         dtpAuthenticateInterface::getBuildDate());
        startLog(rule("logic", "warning") + rule("dtpReapplyPubTemplateHandler", "debug"));
        dtpDBInterface::instance().clearCurrentConnection();
        dtpDBConnection connection;
        connection.server = wide(sServer->hostAndPort());
        connection.user = L"demo";
        connection.password = base64Encode(std::string("demo"));
        dtpDBInterface::instance().setCurrentConnection(connection);
        dtpVersionMappingService::service();
        dtpObjectRetrievalService::process();
        // Objects cached by an earlier test would otherwise hide what the reset server now
        // answers.
        dtpObjectRetrievalInterface::instance().clearCaches(false);
        host::SessionOptions session;
        session.documentFolder = fRoot + "/docs";
        session.homeFolder = fRoot;
        fs::create_directories(session.documentFolder);
        host::Session::Start(session);
        host::AlertLog::Clear();
        inTOVALogicRegistry::ensureRegistered();
        fPreviousFactory = dtpPageItemFactory::install(&fFactory);
        installPlacementEngine();
        // Installing null serves to get hold of the creator in place, so that TearDown can restore
        // it; the next call then installs the one these tests use.
        fPreviousCachedHelper = dtpCachedDocHelper::install(nullptr);
        installInTOVACachedDocHelper();
        fFiles = std::make_unique<dtpScopedDocumentFiles>(fDocumentFiles);
    }
    // Cached documents are flushed first, while the session, document files and helper they were
    // opened with are still in place. The previous helper and factory go back before the session
    // stops.
    void TearDown() override
    {
        dtpCachedDoc::flushCache();
        fFiles.reset();
        dtpCachedDocHelper::install(fPreviousCachedHelper);
        dtpPageItemFactory::install(fPreviousFactory);
        host::Session::Stop();
        dtpDBInterface::instance().clearCurrentConnection();
        ServerTest::TearDown();
    }
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    struct Placement {
        const wchar_t* section;
        double x, y;  // of the placed position record
    };
    // Four pages numbered 1 to 4 on these layers; page 1 holds the product
    // placed in sections with these versions, page 2 an old template frame
    // (FT 1) and a frame of the document's own.
    host::IDataBase* destination(const std::vector<std::string>& layers, const std::set<std::wstring>& versions,
                                 const std::vector<Placement>& placements = {{L"SEC-SERIES", 36, 400}})
    {
        host::DocumentBuilder builder;
        // Spreads of 1, 2 and 1 facing pages give page indexes 0 to 3 for page numbers 1 to 4, so
        // an even index is an odd page number.
        builder.Name("Catalogue.indd").FacingPages(true).Spreads({1, 2, 1}).PageSize(612, 792);
        for (const std::string& layer : layers)
            builder.Layer(layer);
        host::IDataBase* db = builder.Build();
        if (!db)
            return nullptr;
        for (const Placement& placement : placements) {
            // Every placement goes on page index 0, so the other pages have no placed section of
            // their own. The same x and y are used for the frame and for its position record.
            const host::UID product = host::AddFrame(db, 0, {placement.x, placement.y, placement.x + 100, placement.y + 20});
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, product));
            dtpPlaceData placeData;
            placeData.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"));
            inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {item.get()}, {});
            // Created again after the marking, so that the position is read from an item made once
            // the placement exists.
            item = createPageItem(host::UIDRef(db, product));
            dtpPlacedPosition position = item->getPlaceData();
            position.fSectionID = placement.section;
            position.fSectionIndex = 1;
            position.fX = placement.x;
            position.fY = placement.y;
            item->setPlaceData(position);
            // A new holder is enough because the frame was just made and has no earlier data to
            // keep. The object is taken from the position, so that both records name the same one.
            dtpTOVAPageItemDataHolder data;
            data.fObject = position.fObject;
            data.fVersions = versions;
            item->setTOVAPageItemData(data);
        }
        // Both members are overwritten by each call, so they refer to the document built last.
        fOldTemplateFrame = textFrame(db, 1, {36, 600, 300, 640}, "", "old furniture");
        setFrameType(db, fOldTemplateFrame, 1);
        // No frame type is set on this one. It therefore reads as 0, and a run has to leave it
        // alone.
        fOwnFrame = textFrame(db, 1, {36, 660, 300, 700}, "", "own text");
        return db;
    }
    // The text frames of a page: "layer|text|FT", sorted.
    static std::vector<std::string> textFrames(host::IDataBase* db, int page)
    {
        std::vector<std::string> found;
        inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(db));
        // Items without an inTOVA helper or without a story are skipped, so the placed product
        // frames, which hold no text, do not show up in the result. A null iterator gives an empty
        // list.
        std::unique_ptr<dtpPageItemIterator> items = helper.createPageItemIteratorForNthPage(kAllItems, page);
        while (items && items->next()) {
            std::unique_ptr<dtpPageItem> item = items->getPageItem();
            auto* frame = item ? dynamic_cast<inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
            if (!frame)
                continue;
            host::InterfacePtr<host::ITextModel> story(host::StoryOf(db, frame->getUIDRef().GetUID()));
            if (!story)
                continue;
            // Trailing returns and line feeds are cut off, because a story can end in a paragraph
            // return that the expected strings do not have.
            std::u16string text = story->GetText(0, story->TotalLength());
            while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
                text.pop_back();
            found.push_back(narrow(frame->getLayerName()) + "|" + std::string(text.begin(), text.end()) + "|" +
                            std::to_string(item->getTOVAPageItemData().fFrameType));
        }
        // Sorting makes the comparison independent of the order in which the iterator visits the
        // frames, so expected lists must be written in sorted order too.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Each run wraps the database in a new dtpDocument, while the handler is one shared instance.
    // A second run therefore also shows that nothing left over from the first gets in its way.
    static std::wstring run(host::IDataBase* db)
    {
        dtpDocument document(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
        return dtpReapplyPubTemplateHandler::instance().perform(document);
    }
    static bool mountRules(const std::string& json) { return sServer->control("POST", "/mount", json).status == 200; }

    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPreviousFactory = nullptr;
    dtpCachedDocHelper::Creator fPreviousCachedHelper = nullptr;
    inTOVADocumentFiles fDocumentFiles;
    std::unique_ptr<dtpScopedDocumentFiles> fFiles;
    host::UID fOldTemplateFrame;
    host::UID fOwnFrame;

    // Static because the suite's setup fills them once for all its tests; a fixture object lives
    // for a single test.
    static inline fs::path sRoot;
    static inline testsupport::TovaTestServer* sServer = nullptr;
};

TEST_F(TemplateRun, OddPagesTakeTheRightAndEvenPagesTheLeftSpreadsPage)
{
    // The section's mount settings answer left spread 1, right spread 2; a
    // rule for the product changes them; out of range becomes 1.
    struct Case {
        const char* name;
        const char* rule;  // the product's mount rule, or none
        const char* odd;   // the template page of pages 1 and 3
        const char* even;  // of pages 2 and 4
    };
    const Case cases[] = {
        {"the section's spreads", nullptr, "R2", "L1"},
        {"spreads 0 and 7 of 3", R"({"pubTemplateSpreadForLeftPage": 0, "pubTemplateSpreadForRightPage": 7})", "R1",
         "L1"},
        {"spread 3 of 3", R"({"pubTemplateSpreadForLeftPage": 3, "pubTemplateSpreadForRightPage": 3})", "R3", "L3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is wrapped as the product's "response"; without one the product's entry is
        // null, and the section's own settings decide. For the second case, 0 and 7 both lie
        // outside 1 to 3, so both sides fall back to spread 1, giving R1 and L1.
        ASSERT_TRUE(mountRules(std::string(R"({"byObject": {"P-DRILL": )") +
                               (c.rule ? std::string(R"({"response": )") + c.rule + "}" : "null") + "}}"));
        // Makes each case open its documents anew instead of reusing those cached by the case
        // before.
        dtpCachedDoc::flushCache();
        host::IDataBase* db = destination({"Text EN", "Images"}, {L"V-BASE"});
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(run(db), L"OK") << outLog();
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(page + 1);
            // page counts from 0, so index 0 is page number 1 and takes the odd mark.
            const std::string mark = page % 2 == 0 ? c.odd : c.even;
            // FT 0 arrives as 1, FT 3 stays, FT 9 is not copied; the old
            // template frame is gone, the document's own frame stays.
            std::vector<std::string> expected = {"Text EN|" + mark + " FT0|1", "Text EN|" + mark + " FT3|3"};
            // The document's own frame is on page index 1 only. It goes in front because "Layer 1"
            // sorts before "Text EN".
            if (page == 1)
                expected.insert(expected.begin(), "Layer 1|own text|0");
            EXPECT_EQ(textFrames(db, page), expected);
        }
        // Checked by UID as well, since the text comparison alone would not tell a deleted frame
        // from one moved off its page.
        EXPECT_FALSE(db->Exists(fOldTemplateFrame));
    }
}

// In the first case both records have y 50, so x 5 beats 10 and SEC-SERIES gives R2. The second
// adds SEC-TOOLS at y 20, which wins in spite of its x of 300 and gives R1. Only the first page is
// compared, as the placements are all there.
TEST_F(TemplateRun, TheTopMostThenLeftMostSectionChoosesTheSpreads)
{
    // SEC-TOOLS answers right spread 1, SEC-SERIES right spread 2: page 1
    // (odd) shows which section won.
    struct Case {
        const char* name;
        std::vector<Placement> placements;
        const char* page1;
    };
    const Case cases[] = {
        {"left-most of one height", {{L"SEC-TOOLS", 10, 50}, {L"SEC-SERIES", 5, 50}}, "R2"},
        {"top-most", {{L"SEC-TOOLS", 10, 50}, {L"SEC-SERIES", 5, 50}, {L"SEC-TOOLS", 300, 20}}, "R1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::IDataBase* db = destination({"Text EN", "Images"}, {L"V-BASE"}, c.placements);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(run(db), L"OK") << outLog();
        const std::string mark = c.page1;
        EXPECT_EQ(textFrames(db, 0), (std::vector<std::string>{"Text EN|" + mark + " FT0|1", "Text EN|" + mark + " FT3|3"})) << outLog();
    }
}

// The first run leaves one FT 0 copy, now typed 1. The second must delete it and copy the frame
// again, so the count stays at 1; without the deletion it would be 2.
TEST_F(TemplateRun, ASecondRunReplacesTheCopiedFrames)
{
    host::IDataBase* db = destination({"Text EN", "Images"}, {L"V-BASE"});
    ASSERT_EQ(run(db), L"OK") << outLog();
    const std::vector<std::string> once = textFrames(db, 0);
    ASSERT_EQ(run(db), L"OK") << outLog();
    std::vector<std::string> twice = textFrames(db, 0);
    // The copies of FT 0 frames carry FT 1 and are replaced; an FT 3 frame
    // keeps its own type and so is not taken for a template frame.
    EXPECT_EQ(std::count(twice.begin(), twice.end(), "Text EN|R2 FT0|1"), 1);
    // Confirms that the first run did make the copy, so that the count above stands for a
    // replacement and not for a late first copy.
    EXPECT_EQ(std::count(once.begin(), once.end(), "Text EN|R2 FT0|1"), 1);
}

// The default placement is in SEC-SERIES, so page 1 takes R2 in both cases and only the layers
// differ. In the first case one template frame becomes two, one on each mapped layer.
TEST_F(TemplateRun, TemplateLayersFollowTheVersionsMappings)
{
    struct Case {
        const char* name;
        std::vector<std::string> layers;
        std::set<std::wstring> versions;
        std::vector<std::string> page1;
    };
    const Case cases[] = {
        // V-BASE sends "Text" to "Text EN", V-DE to "Text DE": both receive a copy.
        {"two versions with mappings", {"Text EN", "Text DE", "Images", "Prices DE"}, {L"V-BASE", L"V-DE"},
         {"Text DE|R2 FT0|1", "Text DE|R2 FT3|3", "Text EN|R2 FT0|1", "Text EN|R2 FT3|3"}},
        // One version without mappings: each template layer onto its namesake.
        {"one version without mappings", {"Text", "Images"}, {L"V-SPRING"}, {"Text|R2 FT0|1", "Text|R2 FT3|3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpCachedDoc::flushCache();
        host::IDataBase* db = destination(c.layers, c.versions);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(run(db), L"OK") << outLog();
        // Comparing the whole list also shows that no text frame landed on another layer and that
        // FT 9 was left out.
        EXPECT_EQ(textFrames(db, 0), c.page1);
    }
}

}  // namespace
}  // namespace actionstest

// What a user does, at random, to one story placed from the TOVA test server
// twice: threaded through four frames on three pages, and in one tall frame.
// The story holds value tags (one multi-valued, one an inline picture, two
// of them in one paragraph), a condition cut by the first frame break, a
// repeat area whose first copy is cut by the second, an attribute group, the
// drill's table lengthened to 47 rows (an inline value in a cell of a later
// part, a value filling its cell, a cell holding only a picture) and a
// second table; the pictures are real files in the asset folder. The last
// paragraph runs past the threaded story's last frame: its values are the
// overset's. Each step is a change on the server (a value, a cell, the
// accessory's cell around its inline value, rows added or deleted), a
// relink to the other version (keeping the values or not, trying the
// tables' content or not), a user's edit (bold, typing in a cell, a value
// edited in a cell or in the text, a value tagged in a cell, an object
// element round a paragraph or round paragraphs across a frame break,
// returns typed until a table stands wholly in the next frame), a check, an
// update (of everything, of the plain kinds, or of what the check lists;
// trying the tables' content or not), a write-back, an undo, a save and
// reopen, or one frame of the threaded story acted on alone: its update as
// the menu's frame updates ask for it, the write-back records of a caret in
// it or of the frame selected alone, or the frame moved to a layer of its
// own mapped to the other version; all through the logic plug-in's commands
// and XML actions.
//
// After each step both documents answer alike apart from positions: what
// the step's calls answered (update counts, questions, alerts), the story's
// text, the tags with their keys and text, the bold runs, and on a check the
// records of the check and of the write-back check, which change nothing.
// After an update of everything the check is empty, the template's values
// are tags, and the write-back check lists only values as the user typed
// them (each edit that still stands, at least once); a write-back sends only
// those (read on the test server); a save and reopen changes no answer.
// Every call a user expects to succeed does (an update answers true, a
// relink "OK", an element, attribute or text command succeeds, no error is
// left set), and no call of a step raises an error alert or logs an error
// line in either document, the checks read after it included: no step
// provokes an error, but for one report while the documents or one frame's
// layer are mapped to the German version, whose layers the frames do not
// stand on (provokedByTheVersion). Where a table of the threaded
// story runs past its last frame, the user lets that frame grow with its
// page (the one frame as far, so that an undo takes back the same step in
// both), and the seed goes on.
//
// A frame acted on alone answers for the value tags whose start lies in its
// own text, whatever element encloses them, and for no other; a table whose
// tag or rows its text holds it takes as a unit. Its update is checked by
// bringing the one frame to the same through what a user can select there
// (the update of what its check lists, restricted to the records whose
// value begins in the frame's text; then each such table, and each
// condition beginning there whose evaluation the frame's update changed,
// selected at its tag and updated with the frame's options), after which
// both answer alike. Its
// write-back records are those of the document's write-back check whose
// value begins in its text. A frame mapped alone to the other version gives
// that version to the value tags whose start its text holds and to no other
// (a table's cells, a unit, aside); the user then undoes both. The last
// frame's text holds the overset.
//
// The suite runs the first seeds that together meet every kind of step and
// every shape the open faults were found in (ThreadedStorySteps::ShapeMet),
// whatever they find; a seed's line "seed N ran S steps; met kinds ...;
// shapes ..." tells what it met. For a search or a replay:
//   QUILLON_STORY_SEEDS=1-200   seeds (a range, or a list: 7,19,23)
//   QUILLON_STORY_STEPS=40      steps per seed
//   QUILLON_STORY_SKIP=2,5      steps left out of a replay (their random
//                               choices are still drawn), to narrow it down
//   QUILLON_STORY_IGNORE=regex  check records, error alerts and error log
//                               lines to look past while a known fault is
//                               mended (their text is shown in a failure)
//   QUILLON_STORY_SURVEY=1      every step of every seed runs, past a
//                               failure: what the seeds meet, to choose the
//                               suite's
//   QUILLON_STORY_LOG=file      where the run's log is kept
// A failure names the seed, the step and the steps before it, and the two
// answers that differ or the errors raised; the same seed replays them.
#include "SaveTestSupport.h"

#include "host/Commands.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace actionstest {
namespace {
namespace storysteps {

std::string narrow(const std::wstring& text) { return host::WideString(text).ToUTF8(); }
std::string narrow(const std::u16string& text) { return host::WideString(text).ToUTF8(); }
std::wstring wideOf(const std::u16string& text) { return host::WideString(text).ToWString(); }
std::u16string unitsOf(const std::string& text) { return host::WideString::FromUTF8(text).Units(); }

// The story as a template carries it, its tags written out; placing resolves them.
const std::u16string kKeys = u" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\"";
std::u16string valueTag(const std::u16string& attribute, const std::u16string& object) {
    return u"<TOVAREF A=\"" + attribute + u"\"" + (object.empty() ? u"" : u" O=\"" + object + u"\" OT=\"Product\"") +
           kKeys + u" />";
}
std::u16string lines(int from, int to) {
    std::u16string text;
    for (int i = from; i <= to; ++i)
        text += unitsOf("Line " + std::to_string(i) + " of the story\r");
    return text;
}
std::u16string storyTemplate() {
    return u"Name: " + valueTag(u"A-NAME", u"P-DRILL") + u"\rWeight: " + valueTag(u"A-WEIGHT", u"P-DRILL") +
           u"\rColour: " + valueTag(u"A-COLOUR", u"P-DRILL") + u"\rPicture: " + valueTag(u"A-IMAGE", u"P-DRILL") +
           u"\rDrill: " + valueTag(u"A-NAME", u"P-DRILL") + u" weighs " + valueTag(u"A-WEIGHT", u"P-DRILL") +
           u"\rSpare: " + valueTag(u"A-NAME", u"P-BATTERY") + u" at " + valueTag(u"A-PRICE", u"P-BATTERY") + u"\r" +
           lines(1, 14) + u"<TOVACOND RA=\"1\" TF=\"gone\">Bits " + valueTag(u"A-NAME", u"P-BITS") + u"\rsku " +
           valueTag(u"A-SKU", u"P-BITS") + u"\rweight " + valueTag(u"A-WEIGHT", u"P-DRILL") +
           u"\rend of bits</TOVACOND>\r" + lines(15, 34) +
           u"<TOVAREPEAT NF=\"children\" O=\"P-OFFER-LAMP\" OT=\"Product\" RS=\"\\n\"" + kKeys + u">Lamp\rcolour " +
           valueTag(u"A-COLOUR", u"") + u"</TOVAREPEAT>\r<TOVAGROUP AG=\"AG-TECH\" RS=\"\\n\" O=\"P-DRILL\" "
           u"OT=\"Product\"" + kKeys + u"></TOVAGROUP>\rSpecs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" "
           u"OT=\"Product\"" + kKeys + u" />\rPrices: <TOVATABLE TT=\"TT-PRICES\" O=\"P-DRILL\" OT=\"Product\"" +
           kKeys + u" />\rAccessory: " + valueTag(u"A-NAME", u"P-BITS") + u" for " + valueTag(u"A-PRICE", u"P-BITS");
}

// The drill's table lengthened to 47 rows: 40 rows before the accessory
// row (a short text, one character or nothing in each cell; row 35 holds
// only the drill's picture), and the weight's value filling its cell.
const std::string kRows = R"(for i in range(40):
    rows.insert(5 + i, {"cells": [{"content": ["x", "Row %d" % i, "V"][i % 3]},
                                  {"content": ["%d mm" % i, "y", ""][i % 3]}]})
rows[35]["cells"][0] = {"content": "", "references": [{"objectTypeID": "Asset", "objectID": "AS-DRILL",
    "refType": 1, "startPos": 0, "endPos": 0, "assetReferences": [["RT-MAINIMAGE", "AS-DRILL"]]}]}
rows[4]["cells"][1]["references"] = [{"objectTypeID": "Product", "objectID": "P-DRILL",
    "attribID": "A-WEIGHT", "startPos": 0, "endPos": 6, "refType": 1}])";
// A row of the server's table: what it holds ('h' the header, 'p' plain
// text, 'w' the weight's value, 'i' the picture, 'a' the accessory, 'x' the
// image row), its fields but its cells, and each cell, as JSON texts.
struct ServerRow {
    char kind = 'p';
    std::string fields = "{}";
    std::vector<std::string> cells;

    std::string json() const {
        std::string text = fields.substr(0, fields.size() - 1);
        text += std::string(text.size() > 1 ? ", " : "") + "\"cells\": [";
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? ", " : "") + cells[i];
        return text + "]}";
    }
    static ServerRow plain(const std::string& first, const std::string& second) {
        return {'p', "{}", {"{\"content\": \"" + first + "\"}", "{\"content\": \"" + second + "\"}"}};
    }
};

// A document of the pair: its frames in thread order, and its file.
struct Shape {
    Shape(const char* name, const std::string& path) : name(name), path(path) {}
    const char* name;
    std::string path;
    std::size_t index = 0;  // in the pair: 0 threaded, 1 one frame
    host::IDataBase* db = nullptr;
    std::vector<host::UID> frames;

    host::UIDRef story() const { return host::StoryOf(db, frames.front()); }
    host::UIDRef document() const { return host::LayoutUtils::GetDocument(db); }
    host::InterfacePtr<IinTOVALogicDocCmd> commands() const {
        return host::InterfacePtr<IinTOVALogicDocCmd>(document());
    }
    host::InterfacePtr<host::ITextModel> text() const { return host::InterfacePtr<host::ITextModel>(story()); }
    std::vector<host::UID> tables() const { return host::InterfacePtr<host::ITableList>(story())->GetTables(); }
};

// A value tag of the story: its keys, where its text lies and whether it
// stands in a table's cell, in a repeat's copy or in an attribute group.
struct FoundTag {
    std::map<std::wstring, std::wstring> keys;
    std::int32_t start = 0, end = 0;  // its text [start, end)
    std::int32_t marker = 0;          // where it begins: its start marker, a cell's text
    bool inCell = false, nested = false;
    std::wstring key(const wchar_t* name) const {
        const auto at = keys.find(name);
        return at == keys.end() ? std::wstring() : at->second;
    }
};

// What a document answers after a step, positions aside.
struct Answers {
    std::string result;  // what the step's calls answered, questions and alerts
    std::u16string text;
    std::vector<std::string> tags;
    std::vector<std::string> bold;
    std::vector<std::string> listing;  // what an update of the check's listing took
    bool checked = false;
    std::vector<std::string> check, writeBack;
    std::string changedByChecks;  // what the checks changed in the document, (before, after)

    // The differences from the other's answers, named.
    std::string differences(const Answers& other) const {
        std::ostringstream out;
        if (result != other.result)
            out << "the step answered\n    " << result << "\n  and\n    " << other.result << "\n";
        if (text != other.text)
            out << "the story's text differs from index " << firstDifference(text, other.text) << ":\n    "
                << printable(text.substr(firstDifference(text, other.text), 160)) << "\n  and\n    "
                << printable(other.text.substr(firstDifference(text, other.text), 160)) << "\n";
        listDifference(out, "listed records", listing, other.listing);
        listDifference(out, "tags", tags, other.tags);
        listDifference(out, "bold runs", bold, other.bold);
        if (checked && other.checked) {
            listDifference(out, "check records", check, other.check);
            listDifference(out, "write-back check records", writeBack, other.writeBack);
        }
        return out.str();
    }
    static std::size_t firstDifference(const std::u16string& a, const std::u16string& b) {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        return i;
    }
    // Markers and breaks shown as signs.
    static std::string printable(const std::u16string& text) {
        std::u16string shown;
        for (char16_t c : text) {
            switch (c) {
            case u'\uFEFF': shown += u"\u00A6"; break;
            case u'\r': shown += u"\u00B6"; break;
            case u'\uFFFC': shown += u"[obj]"; break;
            case u'\u0016': shown += u"[table]"; break;
            case u'\u0017': shown += u"|"; break;
            case u'\u0018': shown += u"[/table]"; break;
            default: shown += c;
            }
        }
        return narrow(shown);
    }
    // The entries one list holds more often than the other, each way.
    static void listDifference(std::ostringstream& out, const char* what, const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
        if (a == b)
            return;
        std::vector<std::string> onlyA, onlyB;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
        out << what << " differ (" << a.size() << " and " << b.size() << "); only in the first:\n";
        for (const std::string& entry : onlyA)
            out << "    " << entry << "\n";
        out << "  only in the second:\n";
        for (const std::string& entry : onlyB)
            out << "    " << entry << "\n";
        if (onlyA.empty() && onlyB.empty())
            out << "    (the same entries in another order)\n";
    }
};

// A long text (a placed table) as its start, length and digest.
std::string shortened(const std::string& value) {
    if (value.size() <= 100)
        return value;
    std::uint64_t digest = 14695981039346656037ull;
    for (unsigned char c : value)
        digest = (digest ^ c) * 1099511628211ull;
    std::ostringstream out;
    out << value.substr(0, 60) << "... (" << value.size() << " characters, digest " << std::hex << digest << ")";
    return out.str();
}


// One record of a check, without its frame and range.
std::string recordText(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record) {
    std::ostringstream out;
    dtpXMLElement attribute(L"A");
    record.attribID.toXML(attribute);
    std::string keys;
    for (const auto& [name, value] : attribute.fAttributes)
        keys += (keys.empty() ? "" : ",") + narrow(name) + "=" + narrow(value);
    out << "type " << record.updateType << " " << narrow(key.object.fObjectID) << " " << keys << " in " << narrow(key.context.fID) << "/" << narrow(key.workspace.fID) << "/" << narrow(key.version);
    if (!key.sourceRef.fID.empty())
        out << " source " << narrow(key.sourceRef.fID);
    out << " document \"" << shortened(narrow(record.dataValue)) << "\" server \"" << shortened(narrow(record.dbValue))
        << "\"";
    if (!record.textSep.empty())
        out << " separator \"" << narrow(record.textSep) << "\"";
    if (!record.failText.empty())
        out << " default \"" << narrow(record.failText) << "\"";
    if (record.tableStructureMatch)
        out << " same structure";
    for (const dtpAttributeUpdateData::AssetRef& asset : record.assetRefs)
        out << " asset " << narrow(asset.first.fObjectID) << " " << narrow(asset.second);
    for (const dtpTOVAObjectRef& object : record.placedObjects)
        out << " placed " << narrow(object.fObjectID);
    for (const dtpTOVAObjectRef& object : record.dbObjects)
        out << " server " << narrow(object.fObjectID);
    for (const dtpAttribID& attribute : record.attribChanges)
        out << " changed " << narrow(attribute.fID);
    return out.str();
}
// Records to look past while a known fault is mended: those matching the
// regular expression QUILLON_STORY_IGNORE.
bool ignored(const std::string& record) {
    static const char* pattern = std::getenv("QUILLON_STORY_IGNORE");
    static const std::regex expression(pattern && *pattern ? pattern : "$^");
    return pattern && *pattern && std::regex_search(record, expression);
}
bool ignored(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record) {
    return ignored(recordText(key, record));
}
std::vector<std::string> recordTexts(const dtpFrameUpdateDataMap& frames) {
    std::vector<std::string> texts;
    for (const auto& [item, data] : frames)
        for (const auto& [key, records] : data.updateLists)
            for (const dtpAttributeUpdateData& record : records)
                if (!ignored(key, record))
                    texts.push_back(recordText(key, record));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Values another user gives on the server, and texts the user types: the
// step number makes each new, so a text tells where it came from.
struct ServerValue {
    const wchar_t* object;
    const wchar_t* attribute;
};
const ServerValue kServerValues[] = {
    {L"P-DRILL", L"A-NAME"},   {L"P-DRILL", L"A-NAME"},   {L"P-DRILL", L"A-WEIGHT"},  {L"P-DRILL", L"A-WEIGHT"},
    {L"P-DRILL", L"A-COLOUR"}, {L"P-BITS", L"A-NAME"},    {L"P-BITS", L"A-NAME"},     {L"P-BITS", L"A-SKU"},
    {L"P-BITS", L"A-SKU"},     {L"P-BITS", L"A-PRICE"},   {L"P-BATTERY", L"A-NAME"},  {L"P-OFFER-LAMP-W", L"A-COLOUR"},
};

class ThreadedStorySteps : public ActionsTest {
protected:
    // The shapes of what users do that the suite's seeds must meet, beside
    // every kind of step: those the open faults were found in.
    enum ShapeMet {
        kShFrameUpdateInsideElement,
        kShFrameUpdateTablePart,
        kShFrameUpdateGroup,
        kShFrameRecordsInsideElement,
        kShElementAcrossBreak,
        kShLayerFrame,
        kShNextFrameTryContent,
        kShNextFrameAfresh,
        kShPictureRowMoved,
        kShRelinkThereAndBack,
        kShTagInCellThenRelink,
        kShTagInCellAfterRelink,
        kShUserCellEditUpdated,
        kShLaidOutAfresh,
        kShLastFrameGrew,
        kShapesMet
    };
    static const char* shapeName(int shape) {
        static const char* const names[kShapesMet] = {
            "a frame updated alone whose text begins inside an element",
            "a frame updated alone, trying the tables' content, showing rows of a table an earlier frame begins",
            "a frame updated alone with the attribute groups, showing the group",
            "the write-back records of a frame whose text begins inside an element",
            "a user's element round paragraphs across a frame break, then a frame inside it acted on alone",
            "a frame that shows values moved to a layer mapped to the other version",
            "an update trying the tables' content, after a relink keeping the values, while a table stands wholly "
            "in the next frame",
            "an update laying the tables out again while a table stands wholly in the next frame",
            "an update of everything trying the tables' content after the picture row moved on the server",
            "a relink back keeping the values, not trying the tables' content",
            "a relink after the user tagged a value in a cell",
            "an update of everything trying the tables' content after a value was tagged in a cell after a relink "
            "keeping the values",
            "an update of everything after an edit of a value the user tagged in a cell",
            "an update of everything laying the tables out again",
            "a table ran past the last frame, which grew",
        };
        return names[shape];
    }

    enum Kind {
        kServerValue,
        kServerCell,
        kServerRows,
        kRelink,
        kBold,
        kTypeInCell,
        kValueInCell,
        kValueInText,
        kTagInCell,
        kObjectRoundParagraph,
        kCheck,
        kUpdateAll,
        kUpdatePlain,
        kUpdateListed,
        kWriteBack,
        kUndo,
        kSaveAndReopen,
        kUpdateFrame,
        kFrameRecords,
        kElementAcrossFrames,
        kLayerForFrame,
        kTableToNextFrame,
        kKinds
    };

    void SetUp() override {
        ActionsTest::SetUp();
        fPlacedThreaded = fRoot + "/placed-threaded.indd";
        fPlacedOneFrame = fRoot + "/placed-one-frame.indd";
        // The drill's pictures lie where the client looks for them (the
        // server names each by a path below the asset folder), so that the
        // picture cell and the picture in the text hold real images.
        fPlatform.fWorkspace.fUseServerAssetPath = false;
        fPlatform.fWorkspace.fAssetLocation = host::WideString::FromUTF8(fRoot + "/asset-folder").ToWString();
        std::filesystem::create_directories(fRoot + "/asset-folder/assets");
        for (const char* name : {"drill.png", "drill-detail.jpg"})
            std::filesystem::copy_file(testsupport::sourceDir() + "/testserver/catalogue/assets/" + name,
                                       fRoot + "/asset-folder/assets/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        closeShapes();
        if (const char* keep = std::getenv("QUILLON_STORY_LOG"))
            std::filesystem::copy_file(fRoot + "/out.log", keep, std::filesystem::copy_options::overwrite_existing);
        ActionsTest::TearDown();
    }

    // The sample catalogue with the drill's long table.
    void resetServer() {
        ASSERT_TRUE(sHttp->reset());
        if (fBaseRows.empty()) {
            ASSERT_NO_FATAL_FAILURE(readBaseRows());
        }
        fRows = fBaseRows;
        ASSERT_NO_FATAL_FAILURE(putRows());
    }
    // The drill's table as the sample catalogue holds it, lengthened.
    void readBaseRows() {
        const testsupport::ShellResult read = testsupport::runShellCommand(
            "python3 -c 'import json, sys\n"
            "rows = json.load(open(sys.argv[1]))[\"tables\"][\"T-DRILL-SPECS\"][\"rows\"]\n" +
            kRows +
            "\nfor row in rows:\n"
            "    cells = row.pop(\"cells\")\n"
            "    print(\"ROW \" + json.dumps(row))\n"
            "    for cell in cells:\n"
            "        print(\"CELL \" + json.dumps(cell))' " +
            testsupport::sourceDir() + "/testserver/catalogue/tables.json");
        ASSERT_EQ(read.status, 0) << read.out;
        std::stringstream in(read.out);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("ROW "))
                fBaseRows.push_back({'p', line.substr(4), {}});
            else if (line.starts_with("CELL ") && !fBaseRows.empty())
                fBaseRows.back().cells.push_back(line.substr(5));
        }
        ASSERT_EQ(fBaseRows.size(), 47u) << read.out;
        const std::string kinds = "hpppw" + std::string(30, 'p') + "i" + std::string(9, 'p') + "ax";
        for (std::size_t row = 0; row < fBaseRows.size(); ++row)
            fBaseRows[row].kind = kinds[row];
    }
    // Another user's change of the table on the server.
    void putRows() {
        std::string body = "{\"tables\": {\"T-DRILL-SPECS\": [";
        for (std::size_t row = 0; row < fRows.size(); ++row)
            body += (row ? ", " : "") + fRows[row].json();
        body += "]}}";
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200) << body;
    }

    // The seeds and steps of a run: the suite's, or the environment's.
    static std::vector<std::uint32_t> seeds(std::vector<std::uint32_t> suite) {
        const char* asked = std::getenv("QUILLON_STORY_SEEDS");
        if (!asked || !*asked)
            return suite;
        std::vector<std::uint32_t> list;
        std::stringstream in(asked);
        for (std::string part; std::getline(in, part, ',');) {
            const std::size_t dash = part.find('-');
            if (dash == std::string::npos) {
                list.push_back(static_cast<std::uint32_t>(std::stoul(part)));
                continue;
            }
            for (std::uint32_t s = static_cast<std::uint32_t>(std::stoul(part.substr(0, dash)));
                 s <= static_cast<std::uint32_t>(std::stoul(part.substr(dash + 1))); ++s)
                list.push_back(s);
        }
        return list;
    }
    // Steps left out of a replay, to narrow a failure down:
    // QUILLON_STORY_SKIP=2,5 (their random choices are still drawn).
    static bool skipped(int number) {
        const char* asked = std::getenv("QUILLON_STORY_SKIP");
        if (!asked)
            return false;
        std::stringstream in(asked);
        for (std::string part; std::getline(in, part, ',');)
            if (!part.empty() && std::stoi(part) == number)
                return true;
        return false;
    }
    static int steps(int suite) {
        const char* asked = std::getenv("QUILLON_STORY_STEPS");
        return asked && *asked ? std::atoi(asked) : suite;
    }

    // Both documents placed from the sample catalogue once: each seed opens
    // copies of them.
    void placeBoth() {
        resetServer();
        Shape threaded{"threaded", fPlacedThreaded};
        watch(threaded, [&] {
            place(threaded, 792,
                  {{0, {36, 36, 576, 386}}, {0, {36, 406, 576, 756}}, {1, {36, 36, 576, 756}}, {2, {36, 36, 576, 756}}});
        });
        Shape oneFrame{"one frame", fPlacedOneFrame};
        oneFrame.index = 1;
        watch(oneFrame, [&] { place(oneFrame, 4000, {{0, {36, 36, 576, 3964}}}); });
        if (::testing::Test::HasFatalFailure())
            return;
        fShapes = {threaded, oneFrame};
        const bool clean = expectNoErrors("placing the story\n");
        fShapes.clear();
        if (!clean && !survey())
            return;
        expectCutByFrameBreaks(threaded);
        for (Shape* shape : {&threaded, &oneFrame}) {
            ASSERT_EQ(host::DocUtils::SaveDocument(shape->document()), host::kSuccess);
            ASSERT_EQ(host::DocUtils::CloseDocument(shape->document()), host::kSuccess);
        }
    }
    void place(Shape& shape, host::PMReal pageHeight, const std::vector<std::pair<int, host::PMRect>>& frames) {
        // The base version maps the template's text layer to "Text EN": a
        // placement for it puts its frames there.
        shape.db = host::DocumentBuilder()
                       .Name(shape.path)
                       .PageSize(612, pageHeight)
                       .Spreads({1, 1, 1})
                       .Layer("Text EN")
                       .Build();
        ASSERT_TRUE(shape.db);
        // The catalogue's tables name a fill colour and a line style: the
        // user's document has them, so that placing them reports nothing.
        ASSERT_EQ(host::TextCmds::CreateSwatch(shape.db, host::PMString("Grey"), {0, 0, 0, 30}), host::kSuccess);
        dtpTOVADocDataHolder documentData;
        dtpXMLElement rule(L"ST");
        for (const auto& [key, value] : {std::pair{L"NA", L"1pt solid"}, {L"WT", L"1"}, {L"COL", L"Black"}, {L"Ct", L"100"}})
            rule.setAttribute(key, value);
        documentData.fLineStyles.fStyles = {dtpLineStyleMap::LineStyle(rule)};
        host::InterfacePtr<IinTOVALogicDocPersistData>(shape.document())->setHolder(documentData);
        ASSERT_EQ(host::DocUtils::SaveDocumentAs(shape.document(), host::IDFile(shape.path)), host::kSuccess);
        for (const auto& [page, bounds] : frames)
            shape.frames.push_back(host::AddTextFrame(shape.db, page, bounds, 1, 12, "Text EN"));
        for (std::size_t i = 1; i < shape.frames.size(); ++i)
            ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(shape.db, shape.frames[i - 1]),
                                                 host::UIDRef(shape.db, shape.frames[i])),
                      host::kSuccess);
        // Placed for the base version, as a placement marks its frames.
        for (host::UID frame : shape.frames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(shape.db, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        ASSERT_TRUE(host::SetStoryText(shape.story(), storyTemplate()));
        ASSERT_TRUE(shape.commands()->update(dtpUpdateOptions(false), host::UIDRef()));
        ASSERT_EQ(shape.tables().size(), 2u) << Answers::printable(storyText(shape));
    }
    // The threaded shape cuts the condition, the repeat's first copy and the
    // long table by frame breaks, and shows the accessory's row in a later
    // part of the table.
    void expectCutByFrameBreaks(const Shape& shape) const {
        const std::u16string text = storyText(shape);
        const auto frameOf = [&](std::size_t index) { return frameIndexOf(shape, static_cast<std::int32_t>(index)); };
        const std::size_t bits = text.find(u"Bits ");
        const std::size_t weight = text.find(u"weight ", bits);
        ASSERT_NE(weight, std::u16string::npos);
        EXPECT_EQ(frameOf(bits) + 1, frameOf(weight)) << "the condition is cut by a frame break\n" << layout(shape);
        const std::size_t lamp = text.find(u"Lamp");
        const std::size_t colour = text.find(u"colour ", lamp);
        ASSERT_NE(colour, std::u16string::npos);
        EXPECT_EQ(frameOf(lamp) + 1, frameOf(colour)) << "the repeat's first copy is cut\n" << layout(shape);
        const std::size_t specs = text.find(u"Specs: ");
        const std::size_t accessory = text.find(u"Accessory: ", specs);
        ASSERT_NE(accessory, std::u16string::npos);
        EXPECT_LT(frameOf(specs), frameOf(accessory)) << "the accessory stands in a later part\n" << layout(shape);
    }
    static int frameIndexOf(const Shape& shape, std::int32_t index) {
        shape.text()->Recompose();
        for (std::size_t i = 0; i < shape.frames.size(); ++i) {
            host::InterfacePtr<host::IMultiColumnTextFrame> frame(
                host::UIDRef(shape.db, host::TextUtils::GetMultiColumnOf(host::UIDRef(shape.db, shape.frames[i]))),
                host::kMultiColumnTextFrameIID);
            if (index >= frame->GetTextStart() && index < frame->GetTextStart() + frame->GetTextSpan())
                return static_cast<int>(i);
        }
        return -1;
    }
    // Each frame's text and each tag's range, for a failure's message.
    std::string layout(const Shape& shape) const {
        std::ostringstream out;
        shape.text()->Recompose();
        for (host::UID uid : shape.frames) {
            host::InterfacePtr<host::IMultiColumnTextFrame> frame(
                host::UIDRef(shape.db, host::TextUtils::GetMultiColumnOf(host::UIDRef(shape.db, uid))),
                host::kMultiColumnTextFrameIID);
            out << "frame " << frame->GetTextStart() << "+" << frame->GetTextSpan() << "\n";
        }
        for (host::UID table : shape.tables()) {
            host::InterfacePtr<host::ITableLayout> parts(shape.db, table);
            out << "table of " << host::InterfacePtr<host::ITableModel>(shape.db, table)->GetTotalRows().count
                << " rows:";
            for (int i = 0; i < parts->GetPartCount(); ++i) {
                host::InterfacePtr<host::ITableFrame> part(shape.db, parts->GetNthFrame(i));
                const host::RowRange rows = part->GetBodyRows();
                out << " part " << i << " rows " << rows.start << "+" << rows.count << " from "
                    << part->GetTextIndex();
            }
            out << "\n";
        }
        for (const FoundTag& tag : valueTags(shape))
            out << narrow(tag.key(L"O")) << " " << narrow(tag.key(L"A")) << " [" << tag.start << "," << tag.end
                << ") in frame " << frameIndexOf(shape, tag.start) << "\n";
        return out.str();
    }

    // Opens copies of the placed documents for a seed.
    void openShapes(std::uint32_t seed) {
        closeShapes();
        fShapes.clear();
        for (const auto& [name, placed] : {std::pair{"threaded", fPlacedThreaded}, std::pair{"one frame", fPlacedOneFrame}}) {
            Shape shape{name, fRoot + "/" + std::to_string(seed) + "-" + std::filesystem::path(placed).filename().string()};
            std::filesystem::copy_file(placed, shape.path, std::filesystem::copy_options::overwrite_existing);
            shape.index = fShapes.size();
            watch(shape, [&] { open(shape); });
            fShapes.push_back(shape);
        }
    }
    void open(Shape& shape) {
        host::UIDRef document;
        ASSERT_EQ(host::DocUtils::OpenDocument({host::IDFile(shape.path), host::kSuppressUI}, &document), host::kSuccess);
        shape.db = document.GetDataBase();
        shape.frames.clear();
        // The frames in thread order, from the story's frame list.
        std::vector<host::UID> textFrames;
        for (host::UID item : host::LayoutUtils::AllPageItems(shape.db))
            if (host::InterfacePtr<host::ITextModel>(host::TextUtils::GetStoryOf(host::UIDRef(shape.db, item)),
                                                     host::kTextModelIID))
                textFrames.push_back(item);
        ASSERT_FALSE(textFrames.empty());
        const host::UIDRef story = host::TextUtils::GetStoryOf(host::UIDRef(shape.db, textFrames.front()));
        host::InterfacePtr<host::IFrameList> list(shape.db, host::InterfacePtr<host::ITextModel>(story)->GetFrameListUID());
        for (host::UID column : list->GetFrames()) {
            for (host::UID item : textFrames) {
                host::InterfacePtr<host::IMultiColumnTextFrame> frame(
                    host::UIDRef(shape.db, host::TextUtils::GetMultiColumnOf(host::UIDRef(shape.db, item))),
                    host::kMultiColumnTextFrameIID);
                const std::vector<host::UID> columns = frame->GetColumns();
                if (std::find(columns.begin(), columns.end(), column) != columns.end() &&
                    std::find(shape.frames.begin(), shape.frames.end(), item) == shape.frames.end())
                    shape.frames.push_back(item);
            }
        }
        ASSERT_EQ(shape.frames.size(), textFrames.size());
    }
    void closeShapes() {
        for (Shape& shape : fShapes)
            if (shape.db)
                host::DocUtils::CloseDocument(shape.document());
        fShapes.clear();
    }

    static std::u16string storyText(const Shape& shape) {
        host::InterfacePtr<host::ITextModel> text = shape.text();
        return text->GetText(0, text->TotalLength());
    }

    // The value tags of the story, in text order: TOVAREF elements marking
    // text, and the cells' own elements that carry a value.
    static std::vector<FoundTag> valueTags(const Shape& shape) {
        std::vector<FoundTag> found;
        const std::vector<std::pair<std::int32_t, std::int32_t>> cells = cellRanges(shape);
        walkElements(shape, [&](const Visit& at) {
            const std::wstring name = at.element.GetTagString().ToWString();
            const bool cell = at.element.GetContent().kind == host::kXMLCellContent;
            if (!(name == L"TOVAREF" && at.marked) && !(cell && at.element.HasAttribute(host::WideString(L"A"))))
                return;
            FoundTag tag;
            for (int i = 0; i < at.element.GetAttributeCount(); ++i)
                tag.keys[at.element.GetAttributeNameAt(i).ToWString()] = at.element.GetAttributeValueAt(i).ToWString();
            tag.start = at.marked ? at.first + 1 : at.first;
            tag.marker = at.first;
            tag.end = at.last;
            tag.inCell = cell || std::any_of(cells.begin(), cells.end(), [&](const auto& range) {
                             return tag.start >= range.first && tag.start <= range.first + range.second;
                         });
            tag.nested = at.nested;
            found.push_back(tag);
        });
        std::stable_sort(found.begin(), found.end(), [](const FoundTag& a, const FoundTag& b) { return a.start < b.start; });
        return found;
    }
    // An element met by walkElements: its depth, whether it lies in a
    // repeat's copy or an attribute group, and its range: a marked one
    // between its markers [first, last], a cell's its text [first, last).
    struct Visit {
        host::IIDXMLElement& element;
        int depth;
        bool nested;
        bool marked;
        std::int32_t first, last;
    };
    // Every element under the story's, depth first.
    static void walkElements(const Shape& shape, const std::function<void(const Visit&)>& visit) {
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::IXMLReferenceData> data(shape.story());
        if (!data)
            return;
        struct Open {
            host::XMLReference element;
            int depth;
            bool nested;
        };
        std::vector<Open> open{{data->GetReference(), 0, false}};
        while (!open.empty()) {
            const Open at = open.back();
            open.pop_back();
            host::InterfacePtr<host::IIDXMLElement> element(at.element.Instantiate());
            if (!element)
                continue;
            const std::wstring name = element->GetTagString().ToWString();
            const host::XMLContent content = element->GetContent();
            std::int32_t first = 0, last = 0;
            const bool marked =
                content.kind == host::kXMLTextRange && utils->GetElementIndices(at.element, &first, &last);
            if (content.kind == host::kXMLCellContent) {
                const auto [start, length] = cellRange(element->GetContentReference(), element->GetXMLReference());
                first = start;
                last = start + length;
            }
            visit({*element, at.depth, at.nested, marked, first, last});
            const bool nested = at.nested || name == L"TOVAOBJ" || name == L"TOVAGROUP" || name == L"TOVAAGOBJ";
            for (int i = element->GetChildCount() - 1; i >= 0; --i)
                open.push_back({element->GetNthChild(i), at.depth + 1, nested});
        }
    }
    // A cell element's text range: the cells' elements follow the table's
    // anchor cells in row order.
    static std::pair<std::int32_t, std::int32_t> cellRange(const host::UIDRef& table, const host::XMLReference& cell) {
        host::InterfacePtr<host::IIDXMLElement> cellElement(cell.Instantiate());
        host::InterfacePtr<host::IIDXMLElement> parent(cellElement->GetParent().Instantiate());
        host::InterfacePtr<host::ITableModel> model(table);
        if (!parent || !model)
            return {0, 0};
        int index = 0;
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            if (parent->GetNthChild(i) == cell)
                break;
            host::InterfacePtr<host::IIDXMLElement> sibling(parent->GetNthChild(i).Instantiate());
            index += sibling && sibling->GetContent().kind == host::kXMLCellContent;
        }
        for (int row = 0; row < model->GetTotalRows().count; ++row)
            for (int column = 0; column < model->GetTotalCols().count; ++column)
                if (model->GetCellAnchor({row, column}) == host::GridAddress{row, column} && index-- == 0)
                    return {model->GetCellTextStart({row, column}), model->GetCellTextLength({row, column})};
        return {0, 0};
    }

    // What a document shows now: its text, its tags (keys and text) and bold runs.
    Answers read(const Shape& shape, bool withChecks) const {
        Answers answers;
        answers.text = storyText(shape);
        walkElements(shape, [&](const Visit& at) {
            std::map<std::string, std::string> keys;
            for (int i = 0; i < at.element.GetAttributeCount(); ++i)
                keys[at.element.GetAttributeNameAt(i).ToUTF8()] = at.element.GetAttributeValueAt(i).ToUTF8();
            std::string entry = std::string(static_cast<std::size_t>(at.depth) * 2, ' ') +
                                at.element.GetTagString().ToUTF8();
            for (const auto& [name, value] : keys)
                entry += " " + name + "=\"" + shortened(value) + "\"";
            if (at.marked)
                entry += " over \"" + Answers::printable(answers.text.substr(static_cast<std::size_t>(at.first) + 1,
                                                                             static_cast<std::size_t>(at.last - at.first - 1))) +
                         "\"";
            else if (at.element.GetContent().kind == host::kXMLCellContent)
                entry += " cell \"" + Answers::printable(answers.text.substr(static_cast<std::size_t>(at.first),
                                                                             static_cast<std::size_t>(at.last - at.first))) +
                         "\"";
            answers.tags.push_back(entry);
        });
        host::InterfacePtr<host::ITextModel> text = shape.text();
        std::int32_t runStart = -1;
        for (std::int32_t i = 0; i <= text->TotalLength(); ++i) {
            const bool bold = i < text->TotalLength() && text->GetAttribute(i, host::kTextAttrFontStyle).text == u"Bold";
            if (bold && runStart < 0)
                runStart = i;
            if (!bold && runStart >= 0) {
                answers.bold.push_back(std::to_string(runStart) + "+" + std::to_string(i - runStart));
                runStart = -1;
            }
        }
        if (withChecks) {
            answers.checked = true;
            answers.check = recordTexts(shape.commands()->getFrameUpdateData(false));
            answers.writeBack = recordTexts(shape.commands()->getFrameUpdateData(true));
            // A check only looks.
            answers.changedByChecks = answers.differences(read(shape, false));
        }
        return answers;
    }

    // --- what a step raised and what failed

    // Where the log and the two alert records (the platform's, the host's) stood.
    struct ErrorMark {
        std::uintmax_t log = 0;
        std::size_t alerts = 0, hostAlerts = 0;
    };
    ErrorMark errorMark() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(fRoot + "/out.log", error);
        return {error ? 0 : size, fAsking.fAlerts.size(), host::AlertLog::Records().size()};
    }
    // The error lines of the log and the error alerts since the mark. A
    // software assert and the mixed-version line are logged as errors.
    std::vector<std::string> errorsSince(const ErrorMark& mark) const {
        std::vector<std::string> errors;
        std::ifstream in(fRoot + "/out.log", std::ios::binary);
        in.seekg(static_cast<std::streamoff>(mark.log));
        for (std::string line; in && std::getline(in, line);) {
            const std::size_t level = line.find(" ERR ");
            const bool tagged = level != std::string::npos && level < 40;
            const bool error = tagged || line.find("software assert") != std::string::npos ||
                               line.find("frame has > 1 version.") != std::string::npos;
            if (error && !ignored(line) && !provokedByTheVersion(line))
                errors.push_back("logged: " + line.substr(tagged ? level + 5 : 0));
        }
        for (std::size_t a = mark.alerts; a < fAsking.fAlerts.size(); ++a)
            if (const auto& alert = fAsking.fAlerts[a];
                alert.fKind == dtpPlatformServices::kErrorAlert && !ignored(narrow(alert.fText)))
                errors.push_back("error alert: " + narrow(alert.fText));
        const std::vector<host::AlertLog::Record>& hostAlerts = host::AlertLog::Records();
        for (std::size_t a = mark.hostAlerts; a < hostAlerts.size(); ++a)
            if (hostAlerts[a].kind == host::CAlert::kError && !ignored(hostAlerts[a].text))
                errors.push_back("host error alert: " + hostAlerts[a].text);
        return errors;
    }
    // The one error a step may meet: the user relinked the documents, or
    // mapped one frame's layer, to the German version, which maps the
    // template's text layer to "Text DE", while the frames stand on "Text
    // EN"; a picture placed there for that version reports a layer the
    // version does not map, as it should.
    // So is a picture placed on the frame's own layer, which no version's
    // mapping on the server names.
    bool provokedByTheVersion(const std::string& line) const {
        return ((fVersion == L"V-DE" || fLayerMappedTo == L"V-DE") &&
                line.find("Layer Text EN isn't mapped but mounted?") != std::string::npos) ||
               (!fLayerMappedTo.empty() && line.find("Layer Frame alone isn't mapped but mounted?") != std::string::npos);
    }
    // Runs calls on one document of the pair, keeping the errors they raise.
    void watch(const Shape& shape, const std::function<void()>& calls) {
        const ErrorMark mark = errorMark();
        calls();
        for (std::string& error : errorsSince(mark))
            fStepErrors[shape.index].push_back(std::move(error));
        fLayerMappedTo.clear();
    }
    // A call of a step that the user expects to succeed: its failure is kept.
    bool done(const Shape& shape, bool ok, const std::string& what) {
        if (!ok)
            fStepFailures[shape.index].push_back(what);
        return ok;
    }
    // No call of the step failed, and none raised an error, in either
    // document: a user who did nothing wrong meets no error.
    bool expectNoErrors(const std::string& where) {
        bool ok = true;
        for (const Shape& shape : fShapes) {
            std::string text;
            for (const std::string& failure : fStepFailures[shape.index])
                text += "  failed: " + failure + "\n";
            for (const std::string& error : fStepErrors[shape.index])
                text += "  " + error + "\n";
            EXPECT_TRUE(text.empty()) << where << "in the " << shape.name << " document:\n" << text;
            ok = ok && text.empty();
        }
        fStepFailures.clear();
        fStepErrors.clear();
        return ok;
    }

    // --- the steps

    struct Step {
        Kind kind = kCheck;
        std::string what;             // as the failure message names it
        std::function<std::string(Shape&)> onEach;  // what it does to each document, and answers
        std::function<void()> before;  // on the server, once before both
        bool alike = true;  // both documents answer alike; else each step checks its own answers
        bool tryContent = false;  // of an update or a relink
        bool keep = false;        // of a relink: the placed values kept
    };

    int pick(int n) { return static_cast<int>(fRandom() % static_cast<std::uint32_t>(std::max(n, 1))); }
    bool coin() { return fRandom() % 2 == 0; }
    Kind pickKind() {
        static const int weights[kKinds] = {14, 8, 5, 5, 6, 6, 6, 6, 6, 2, 8, 8, 5, 6, 5, 5, 3, 7, 5, 3, 3, 3};
        int total = 0;
        for (int w : weights)
            total += w;
        int at = pick(total);
        for (int k = 0; k < kKinds; ++k) {
            if (at < weights[k])
                return static_cast<Kind>(k);
            at -= weights[k];
        }
        return kCheck;
    }

    // The server's current value of an attribute, as the steps left it.
    std::wstring serverValue(const std::wstring& object, const std::wstring& attribute) const {
        const auto at = fServerValues.find({object, attribute});
        if (at != fServerValues.end())
            return at->second;
        static const std::map<std::pair<std::wstring, std::wstring>, std::wstring> catalogue = {
            {{L"P-DRILL", L"A-NAME"}, L"Cordless drill CD-18"},  {{L"P-DRILL", L"A-WEIGHT"}, L"1.4 kg"},
            {{L"P-DRILL", L"A-COLOUR"}, L"green / black"},       {{L"P-BITS", L"A-NAME"}, L"Drill bit set, 10 pieces"},
            {{L"P-BITS", L"A-SKU"}, L"DB-10"},                   {{L"P-BITS", L"A-PRICE"}, L"19.90"},
            {{L"P-BATTERY", L"A-NAME"}, L"Battery 18 V 2 Ah"},   {{L"P-OFFER-LAMP-W", L"A-COLOUR"}, L"white"},
        };
        const auto base = catalogue.find({object, attribute});
        return base == catalogue.end() ? std::wstring() : base->second;
    }
    std::wstring versionValue(const std::wstring& object, const std::wstring& attribute) const {
        if (fVersion == L"V-DE" && object == L"P-DRILL" && attribute == L"A-NAME")
            return L"Akku-Bohrschrauber CD-18";
        return serverValue(object, attribute);
    }
    Step makeStep(int number) {
        Step step;
        step.kind = pickKind();
        const std::string mark = std::to_string(number);
        const Shape& oracle = fShapes.back();
        switch (step.kind) {
        case kServerValue: {
            const ServerValue& value = kServerValues[pick(std::size(kServerValues))];
            std::vector<std::string> values;
            const std::wstring attribute = value.attribute;
            // The condition fails while the SKU is empty, and comes back.
            if (attribute == L"A-SKU" && !serverValue(value.object, attribute).empty() && coin())
                values = {};
            else if (attribute == L"A-COLOUR")
                values = {"green", "s" + mark};
            else if (attribute == L"A-WEIGHT")
                values = {"1." + mark + " kg"};
            else
                values = {narrow(serverValue(value.object, attribute).substr(0, 12)) + " s" + mark};
            std::string list;
            for (const std::string& v : values)
                list += (list.empty() ? "\"" : ", \"") + v + "\"";
            step.what = "the server's " + narrow(value.object) + " " + narrow(attribute) + " = [" + list + "]";
            step.before = [this, value, values, list] {
                std::wstring joined;
                for (const std::string& v : values)
                    joined += (joined.empty() ? L"" : L" / ") + host::WideString::FromUTF8(v).ToWString();
                fServerValues[{value.object, value.attribute}] = joined;
                const std::string body = std::string("{\"values\": [{\"objectID\": \"") + narrow(value.object) +
                                         "\", \"attribID\": \"" + narrow(value.attribute) + "\", \"values\": [" +
                                         list + "]}]}";
                ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200) << body;
                serverChanged();
            };
            break;
        }
        case kServerCell: {
            std::vector<int> plain;
            int accessory = -1;
            for (std::size_t row = 0; row < fRows.size(); ++row) {
                if (fRows[row].kind == 'p')
                    plain.push_back(static_cast<int>(row));
                if (fRows[row].kind == 'a')
                    accessory = static_cast<int>(row);
            }
            // A third of the time the accessory's cell: its text changes
            // around the inline value, whose record keeps its place.
            const int at = pick(static_cast<int>(plain.size() + plain.size() / 2));
            if (at >= static_cast<int>(plain.size()) && accessory >= 0) {
                const std::string name = narrow(serverValue(L"P-BITS", L"A-NAME"));
                const std::string content = "Accessory: " + name + " c" + mark;
                step.what = "the server's table: the accessory's cell = \"" + content + "\"";
                step.before = [this, accessory, content, name] {
                    std::string& cell = fRows[static_cast<std::size_t>(accessory)].cells[0];
                    cell = std::regex_replace(cell, std::regex(R"("content": "([^"\\]|\\.)*")"),
                                              "\"content\": \"" + content + "\"",
                                              std::regex_constants::format_first_only);
                    cell = std::regex_replace(cell, std::regex(R"("endPos": [0-9]+)"),
                                              "\"endPos\": " + std::to_string(11 + name.size()),
                                              std::regex_constants::format_first_only);
                    putRows();
                    serverChanged();
                };
                break;
            }
            const int row = plain[static_cast<std::size_t>(at) % plain.size()];
            const int column = pick(2);
            const std::string content = "c" + mark;
            step.what = "the server's table: row " + std::to_string(row) + " column " + std::to_string(column) +
                        " = \"" + content + "\"";
            step.before = [this, row, column, content] {
                std::string& cell = fRows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
                cell = std::regex_replace(cell, std::regex(R"("content": "([^"\\]|\\.)*")"),
                                          "\"content\": \"" + content + "\"", std::regex_constants::format_first_only);
                putRows();
                serverChanged();
            };
            break;
        }
        case kServerRows: {
            std::vector<int> plain;
            for (std::size_t row = 0; row < fRows.size(); ++row)
                if (fRows[row].kind == 'p')
                    plain.push_back(static_cast<int>(row));
            if (coin() || plain.size() < 10) {
                const int at = 1 + pick(static_cast<int>(fRows.size()) - 2);
                step.what = "the server's table: a row inserted at " + std::to_string(at);
                step.before = [this, at, mark] {
                    fRows.insert(fRows.begin() + at, ServerRow::plain("n" + mark, "m" + mark));
                    putRows();
                    serverChanged();
                };
            } else {
                const int row = plain[static_cast<std::size_t>(pick(static_cast<int>(plain.size())))];
                step.what = "the server's table: row " + std::to_string(row) + " deleted";
                step.before = [this, row] {
                    fRows.erase(fRows.begin() + row);
                    putRows();
                    serverChanged();
                };
            }
            break;
        }
        case kRelink: {
            const std::wstring to = fVersion == L"V-BASE" ? L"V-DE" : L"V-BASE";
            const bool keep = coin(), tryContent = coin();
            const std::wstring request = std::wstring(L"<relinkDocument updateAllValues=\"") + (keep ? L"0" : L"1") +
                                         L"\" tryTableContentUpdate=\"" + (tryContent ? L"1" : L"0") +
                                         L"\"><VersionChange oldID=\"" + fVersion + L"\" newID=\"" + to +
                                         L"\"/></relinkDocument>";
            step.what = "relink: " + narrow(request);
            step.tryContent = tryContent;
            step.keep = keep;
            step.before = [this, to] {
                fVersion = to;
                serverChanged();
            };
            step.onEach = [this, request](Shape& shape) {
                dtpDocument document(std::make_unique<inTOVADocumentHelper>(shape.document()));
                // As the scripting object runs an XML action: one step to undo.
                inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicGeneralCmdKey"), true);
                const std::wstring reply = dtpXMLActionHandler::perform(document, request);
                sequence.end();
                done(shape, reply == L"OK", "the relink answered " + narrow(reply));
                return narrow(reply) + counts();
            };
            break;
        }
        case kBold: {
            const std::int32_t total = oracle.text()->TotalLength();
            const std::int32_t length = 1 + pick(8);
            const std::int32_t start = pick(std::max(total - 1 - length, 1));
            step.what = "bold " + std::to_string(start) + "+" + std::to_string(length);
            step.onEach = [this, start, length](Shape& shape) {
                const host::ErrorCode error = host::TextCmds::SetOverrides(
                    shape.story(), start, length, host::StyleKind::kCharacter,
                    {{host::kTextAttrFontStyle, host::AttrValue::Text(u"Bold")}});
                done(shape, error == host::kSuccess, "bold answered " + std::to_string(error));
                return std::to_string(error);
            };
            break;
        }
        case kTypeInCell: {
            // A place in a cell's text outside every value's marked text.
            const std::vector<std::pair<std::int32_t, std::int32_t>> cells = cellRanges(oracle);
            const auto [start, length] = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
            std::vector<std::int32_t> places;
            const std::vector<FoundTag> tags = valueTags(oracle);
            for (std::int32_t at = start; at <= start + length; ++at) {
                const bool inside = std::any_of(tags.begin(), tags.end(), [&](const FoundTag& tag) {
                    return !(tag.inCell && tag.start == start && tag.end == start + length) && at >= tag.start - 1 &&
                           at <= tag.end + 1;
                });
                if (!inside)
                    places.push_back(at);
            }
            if (places.empty())
                places.push_back(start);
            const std::int32_t at = places[static_cast<std::size_t>(pick(static_cast<int>(places.size())))];
            const std::u16string typed = unitsOf(" t" + mark);
            step.what = "type \"" + narrow(typed) + "\" at " + std::to_string(at) + " in a cell";
            step.onEach = [this, at, typed](Shape& shape) { return typeText(shape, at, typed); };
            // Typing into a cell that a value fills edits that value.
            for (const FoundTag& tag : tags)
                if (tag.inCell && tag.start == start && tag.end == start + length) {
                    const std::u16string was = storyText(oracle).substr(static_cast<std::size_t>(start),
                                                                        static_cast<std::size_t>(length));
                    std::u16string edited = was;
                    edited.insert(static_cast<std::size_t>(at - start), typed);
                    noteEdit(tag, wideOf(was), wideOf(edited), step);
                }
            break;
        }
        case kValueInCell:
        case kValueInText: {
            std::vector<FoundTag> tags;
            for (const FoundTag& tag : valueTags(oracle))
                // An element naming an object and no attribute holds no value.
                if (tag.inCell == (step.kind == kValueInCell) && !tag.key(L"A").empty() &&
                    tag.key(L"A") != L"A-IMAGE" && tag.end > tag.start)
                    tags.push_back(tag);
            if (tags.empty()) {
                step.kind = kCheck;
                step.what = "check (no value to edit)";
                break;
            }
            const FoundTag tag = tags[static_cast<std::size_t>(pick(static_cast<int>(tags.size())))];
            const std::u16string typed = unitsOf(" u" + mark);
            const std::int32_t at = tag.end;
            step.what = "edit the value " + narrow(tag.key(L"O")) + " " + narrow(tag.key(L"A")) + " at " +
                        std::to_string(tag.start) + ": type \"" + narrow(typed) + "\" at its end";
            step.onEach = [this, at, typed](Shape& shape) { return typeText(shape, at, typed); };
            const std::u16string was = storyText(oracle).substr(static_cast<std::size_t>(tag.start),
                                                                static_cast<std::size_t>(tag.end - tag.start));
            noteEdit(tag, wideOf(was), wideOf(was + typed), step);
            break;
        }
        case kTagInCell: {
            // The user types a value's text at the start of a cell of the long
            // table that holds no value, and tags it as the value.
            std::vector<std::pair<std::int32_t, std::int32_t>> cells;
            const std::vector<FoundTag> tags = valueTags(oracle);
            const std::vector<host::UID> tables = oracle.tables();
            for (const auto& cell : cellRanges(oracle, 1))
                if (std::none_of(tags.begin(), tags.end(), [&](const FoundTag& tag) {
                        return tag.start >= cell.first && tag.end <= cell.first + cell.second;
                    }))
                    cells.push_back(cell);
            if (cells.empty()) {
                step.kind = kCheck;
                step.what = "check (no cell to tag in)";
                break;
            }
            const std::int32_t at = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))].first;
            const std::wstring object = pick(4) == 0 ? L"P-BATTERY" : L"P-DRILL";
            const std::wstring value = versionValue(object, L"A-NAME");
            const std::u16string typed = host::WideString(value).Units();
            step.what = "tag \"" + narrow(value) + "\" typed at " + std::to_string(at) + " in a cell as " +
                        narrow(object) + " A-NAME in " + narrow(fVersion);
            step.onEach = [this, at, typed, object](Shape& shape) {
                host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
                std::string answer = typeText(shape, at, typed + u" ");
                const host::ErrorCode marked = markAsValue(shape, at, at + static_cast<std::int32_t>(typed.size()),
                                                           {{L"A", L"A-NAME"},
                                                            {L"O", object},
                                                            {L"OT", L"Product"},
                                                            {L"C", L"CTX-EN"},
                                                            {L"W", L"WS-MAIN"},
                                                            {L"VO", fVersion}});
                done(shape, marked == host::kSuccess, "tagging the value answered " + std::to_string(marked));
                answer += " " + std::to_string(marked);
                host::CmdUtils::EndCommandSequence(sequence);
                return answer;
            };
            break;
        }
        case kObjectRoundParagraph: {
            // An element naming the drill and no attribute round the
            // paragraph that holds two of its values, once.
            const std::u16string text = storyText(oracle);
            const std::size_t found = text.find(u"Drill: ");
            const std::size_t start = found == std::u16string::npos
                                          ? found
                                          : static_cast<std::size_t>(oracle.text()->GetParagraphStart(
                                                static_cast<std::int32_t>(found)));
            const std::size_t end = text.find(u'\r', found);
            if (found == std::u16string::npos || end == std::u16string::npos || start != found) {
                step.kind = kCheck;
                step.what = "check (the drill's paragraph has its element)";
                break;
            }
            step.what = "the drill's element round the paragraph at " + std::to_string(start);
            step.onEach = [this, start, end](Shape& shape) {
                host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
                const host::ErrorCode marked = markAsValue(
                    shape, static_cast<std::int32_t>(start), static_cast<std::int32_t>(end),
                    {{L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", fVersion}});
                host::CmdUtils::EndCommandSequence(sequence);
                done(shape, marked == host::kSuccess, "the element answered " + std::to_string(marked));
                return std::to_string(marked);
            };
            break;
        }
        case kCheck:
            step.what = "check";
            break;
        case kUpdateAll:
        case kUpdatePlain: {
            const bool tryContent = coin();
            dtpUpdateOptions options = step.kind == kUpdateAll ? dtpUpdateOptions(false) : dtpUpdateOptions(true, true, true);
            options.fTryTableContent = tryContent;
            step.what = std::string(step.kind == kUpdateAll ? "update of everything" : "update of values, assets and tables") +
                        (tryContent ? ", trying the tables' content" : "");
            step.onEach = [this, options](Shape& shape) { return updateAll(shape, options); };
            step.tryContent = tryContent;
            if (!tryContent)
                step.before = [this] { tablesLaidOutAgain(); };
            break;
        }
        case kUpdateListed:
            step.what = "update of what the check lists";
            step.onEach = [this](Shape& shape) {
                const dtpFrameUpdateDataMap listed = shape.commands()->getFrameUpdateData(false);
                fListings.push_back(recordTexts(listed));
                shape.commands()->databaseUpdate(listed);
                return std::to_string(fListings.back().size()) + " listed" + counts();
            };
            break;
        case kWriteBack: {
            const bool tryContent = coin();
            const std::size_t writer = static_cast<std::size_t>(pick(2));
            step.what = std::string("update of everything") + (tryContent ? ", trying the tables' content" : "") +
                        ", then write back from the " + fShapes[writer].name + " document";
            step.onEach = [this, tryContent](Shape& shape) {
                dtpUpdateOptions options(false);
                options.fTryTableContent = tryContent;
                return updateAll(shape, options);
            };
            fWriter = writer;
            step.tryContent = tryContent;
            if (!tryContent)
                step.before = [this] { tablesLaidOutAgain(); };
            break;
        }
        case kUndo:
            step.what = "undo";
            step.onEach = [this](Shape& shape) {
                const std::string answer = host::CmdUtils::Undo(shape.db) ? "undone" : "nothing to undo";
                // An undone relink leaves the version before it.
                if (const std::wstring version = placedVersion(shape); !version.empty())
                    fVersion = version;
                return answer;
            };
            step.before = [this] { serverChanged(); };
            break;
        case kSaveAndReopen:
            step.what = "save and reopen";
            break;
        case kUpdateFrame: {
            // As the menu's updates of a frame selected alone: the values and
            // assets with the tables laid out again, or trying the tables'
            // content, or that with the attribute groups.
            const std::size_t frame = static_cast<std::size_t>(pick(static_cast<int>(fShapes.front().frames.size())));
            const int how = pick(3);
            dtpUpdateOptions options(true, true, how == 0);
            options.fTryTableContent = how != 0;
            options.fAttrGroup = how == 2;
            step.what = "update of frame " + std::to_string(frame + 1) + " alone: values and assets" +
                        (how == 0 ? ", the tables laid out again" : ", trying the tables' content") +
                        (how == 2 ? ", the attribute groups" : "");
            step.onEach = [this, frame, options](Shape& shape) { return updateFrameAlone(shape, frame, options); };
            step.alike = false;
            step.tryContent = options.fTryTableContent;
            if (how == 0)
                step.before = [this] { tablesLaidOutAgain(); };
            break;
        }
        case kFrameRecords: {
            // The write-back records of a frame, as the selection's direct
            // write-back asks for them: a caret in the frame, or the frame
            // selected alone.
            const std::size_t frame = static_cast<std::size_t>(pick(static_cast<int>(fShapes.front().frames.size())));
            const bool caret = coin();
            const int offset = pick(1000);
            step.what = std::string("the write-back records of ") + (caret ? "a caret in frame " : "frame ") +
                        std::to_string(frame + 1) + (caret ? "" : " selected alone");
            step.onEach = [this, frame, caret, offset](Shape& shape) {
                return frameRecords(shape, frame, caret ? offset : -1);
            };
            break;
        }
        case kElementAcrossFrames: {
            const auto [start, end] = paragraphsAcrossABreak();
            if (start < 0) {
                step.kind = kCheck;
                step.what = "check (no paragraphs across a frame break to put an element round)";
                break;
            }
            step.what = "the drill's element round the paragraphs [" + std::to_string(start) + ", " +
                        std::to_string(end) + "), across a frame break";
            step.before = [this] { fElementAcrossBreak = true; };
            step.onEach = [this, start = start, end = end](Shape& shape) {
                host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
                const host::ErrorCode marked = markAsValue(
                    shape, start, end,
                    {{L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", fVersion}});
                host::CmdUtils::EndCommandSequence(sequence);
                done(shape, marked == host::kSuccess, "the element answered " + std::to_string(marked));
                return std::to_string(marked);
            };
            break;
        }
        case kLayerForFrame: {
            const std::size_t frame = static_cast<std::size_t>(pick(static_cast<int>(fShapes.front().frames.size())));
            const bool tryTable = coin();
            const std::int32_t mode = coin() ? 0 : 2;
            const std::wstring to = fVersion == L"V-BASE" ? L"V-DE" : L"V-BASE";
            step.what = "frame " + std::to_string(frame + 1) + " moved to a layer of its own, mapped to " +
                        narrow(to) + (mode == 2 ? " keeping the placed values" : " taking the values") +
                        (tryTable ? ", trying the tables' content" : "") + "; both undone";
            step.onEach = [this, frame, tryTable, mode, to](Shape& shape) {
                return shape.index == 0 ? layerForFrame(shape, frame, to, tryTable, mode) : std::string();
            };
            step.alike = false;
            break;
        }
        case kTableToNextFrame: {
            const bool prices = coin();
            step.what = std::string("returns typed before the ") + (prices ? "prices" : "specs") +
                        " table until it stands wholly in the next frame";
            step.onEach = [this, prices](Shape& shape) { return pushTableOn(shape, prices ? 1 : 0); };
            break;
        }
        case kKinds:
            break;
        }
        return step;
    }

    // The user's typing, and an update of the whole document: each must succeed.
    std::string typeText(Shape& shape, std::int32_t at, const std::u16string& typed) {
        const host::ErrorCode error = host::TextCmds::InsertText(shape.story(), at, typed);
        done(shape, error == host::kSuccess, "typing answered " + std::to_string(error));
        return std::to_string(error);
    }
    std::string updateAll(Shape& shape, const dtpUpdateOptions& options) {
        const bool updated = shape.commands()->update(options, host::UIDRef());
        done(shape, updated, "the update answered false");
        return std::string(updated ? "true" : "false") + counts();
    }

    // The version the document's frames are placed for.
    static std::wstring placedVersion(const Shape& shape) {
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(shape.db, shape.frames.front()));
        const std::set<std::wstring> versions = item ? item->getTOVAPageItemData().fVersions : std::set<std::wstring>();
        return versions.size() == 1 ? *versions.begin() : std::wstring();
    }
    // The anchor cells' text ranges of the story's tables (or of one).
    static std::vector<std::pair<std::int32_t, std::int32_t>> cellRanges(const Shape& shape, int tables = 2) {
        std::vector<std::pair<std::int32_t, std::int32_t>> cells;
        const std::vector<host::UID> all = shape.tables();
        for (std::size_t t = 0; t < all.size() && t < static_cast<std::size_t>(tables); ++t) {
            host::InterfacePtr<host::ITableModel> model(shape.db, all[t]);
            for (int row = 0; row < model->GetTotalRows().count; ++row)
                for (int column = 0; column < model->GetTotalCols().count; ++column)
                    if (model->GetCellAnchor({row, column}) == host::GridAddress{row, column})
                        cells.emplace_back(model->GetCellTextStart({row, column}),
                                           model->GetCellTextLength({row, column}));
        }
        return cells;
    }
    // Marks [start, end) of the story with a TOVAREF element with these keys.
    static host::ErrorCode markAsValue(Shape& shape, std::int32_t start, std::int32_t end,
                                       const std::vector<std::pair<std::wstring, std::wstring>>& keys) {
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference made;
        host::ErrorCode error = elements->CreateElement(host::WideString(L"TOVAREF"), shape.story(), start, end,
                                                        host::XMLReference(), true, &made);
        for (const auto& [name, value] : keys)
            if (error == host::kSuccess)
                error = attributes->CreateAttribute(made, host::WideString(name), host::WideString(value));
        return error;
    }
    static std::string counts() {
        const dtpUpdateCounts& c = dtpUpdateCounts::instance();
        return " counts " + std::to_string(c.fTextCount) + " " + std::to_string(c.fAssetCount) + " " +
               std::to_string(c.fTableCount) + " " + std::to_string(c.fTemplateSectionCount) + " " +
               std::to_string(c.fRepeatAreaCount) + " " + std::to_string(c.fAttributeGroupCount);
    }

    // A value the user tagged in a cell: the table's own values there are
    // the weight filling its cell and the accessory's name.
    static bool userTaggedInCell(const FoundTag& tag) {
        return tag.inCell && tag.key(L"A") == L"A-NAME" && tag.key(L"O") != L"P-BITS";
    }
    // The user's edit of a value: its text as the user leaves it.
    void noteEdit(const FoundTag& tag, const std::wstring& was, const std::wstring& text, Step& step) {
        const std::wstring object = tag.key(L"O"), attribute = tag.key(L"A");
        // A repeat's copies and a group's are written again by the updates
        // that take in those areas: an edit there may not stand. Nor may an
        // edit of a value the user tagged in a plain cell: the cell's text
        // differs from the server's, which an update of the table's content
        // writes again, and a tag not yet updated has no placed value, so
        // that an update gives it the server's.
        const bool regenerated = tag.nested || userTaggedInCell(tag), inCell = tag.inCell;
        const bool userTagged = userTaggedInCell(tag);
        step.before = [this, object, attribute, was, text, regenerated, inCell, userTagged] {
            fUserCellEdit = fUserCellEdit || userTagged;
            fUserTexts[{object, attribute}].insert(text);
            // An edit of a value the user edited before takes its place.
            std::erase_if(fEdits, [&](const Edit& edit) {
                return edit.object == object && edit.attribute == attribute && edit.text == was;
            });
            fEdits.push_back({object, attribute, text, !fPending && !regenerated, inCell});
        };
    }

    // --- one frame of the threaded story acted on alone

    // A frame's text [start, end) in the story; the last frame's holds the
    // overset, whose values it answers for.
    struct Range {
        std::int32_t start = 0, end = 0;
        bool holds(std::int64_t index) const { return index >= start && index < end; }
    };
    static Range frameRange(const Shape& shape, std::size_t frame) {
        shape.text()->Recompose();
        host::InterfacePtr<host::IMultiColumnTextFrame> columns(
            host::UIDRef(shape.db, host::TextUtils::GetMultiColumnOf(host::UIDRef(shape.db, shape.frames[frame]))),
            host::kMultiColumnTextFrameIID);
        if (frame + 1 == shape.frames.size())
            return {columns->GetTextStart(), shape.text()->TotalLength()};
        return {columns->GetTextStart(), columns->GetTextStart() + columns->GetTextSpan()};
    }
    // Where a record's value begins in the story: its tag's start, or the
    // anchor of the inline frame that shows its asset; -1 when neither.
    static std::int64_t recordIndex(const Shape& shape, const dtpPageItemIDData& item,
                                    const dtpAttributeUpdateData& record) {
        if (record.start >= 0)
            return record.start;
        host::InterfacePtr<host::IHierarchy> frame(host::UIDRef(shape.db, host::UID(item.uid())));
        if (!frame)
            return -1;
        host::InterfacePtr<host::IInlineData> inlineItem(host::UIDRef(shape.db, frame->GetParentUID()));
        return inlineItem ? inlineItem->GetTextIndex() : -1;
    }
    // The records whose value begins in the range, as texts, sorted.
    std::vector<std::string> recordsIn(const Shape& shape, const dtpFrameUpdateDataMap& frames, const Range& range) const {
        std::vector<std::string> texts;
        for (const auto& [item, data] : frames)
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    if (range.holds(recordIndex(shape, item, record)) && !ignored(key, record))
                        texts.push_back(recordText(key, record));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    static std::string joined(const std::vector<std::string>& texts) {
        std::string text;
        for (const std::string& entry : texts)
            text += "\n      " + entry;
        return text;
    }
    // The story's tables by their tag: each TOVATABLE element's table
    // attribute and its range between its markers [first, last].
    static std::vector<std::pair<std::wstring, Range>> tableTags(const Shape& shape) {
        std::vector<std::pair<std::wstring, Range>> tables;
        walkElements(shape, [&](const Visit& at) {
            if (at.marked && at.element.GetTagString().ToWString() == L"TOVATABLE")
                tables.push_back({at.element.GetAttributeValue(host::WideString(L"TT")).ToWString(), {at.first, at.last}});
        });
        return tables;
    }
    // The tables a frame answers for as a unit: those whose tag or a part
    // of whose rows its text holds.
    static std::set<std::wstring> tablesOf(const Shape& shape, const Range& frame) {
        std::set<std::wstring> tables;
        for (const auto& [table, range] : tableTags(shape))
            if (range.start < frame.end && range.end >= frame.start)
                tables.insert(table);
        return tables;
    }
    // The elements whose text the index lies inside (not at their start):
    // a frame whose text begins there shows a part of them.
    static std::vector<std::wstring> elementsAround(const Shape& shape, std::int32_t index) {
        std::vector<std::wstring> names;
        walkElements(shape, [&](const Visit& at) {
            if (at.marked && at.first < index && index <= at.last)
                names.push_back(at.element.GetTagString().ToWString() +
                                (at.element.HasAttribute(host::WideString(L"A")) ? L"" : L" of an object"));
        });
        return names;
    }
    // A frame whose text begins inside a user's element across frame breaks.
    bool insideUserElement(const std::vector<std::wstring>& around) const {
        return fElementAcrossBreak &&
               std::find(around.begin(), around.end(), L"TOVAREF of an object") != around.end();
    }
    static bool included(std::int32_t type, const dtpUpdateOptions& options) {
        switch (type) {
        case dtpAttributeUpdateData::kAttr:
        case dtpAttributeUpdateData::kCondRef:
            return options.fAllAttr;
        case dtpAttributeUpdateData::kAsset:
            return options.fAllAsset;
        case dtpAttributeUpdateData::kTemplateSection:
            return options.fTemplateSection;
        case dtpAttributeUpdateData::kRepeatArea:
            return options.fRepeatArea;
        case dtpAttributeUpdateData::kAttrGroup:
            return options.fAttrGroup;
        default:
            return false;
        }
    }

    // The update of one frame alone. The threaded document's frame answers
    // for the value tags whose start lies in its text, whatever element
    // encloses them, and for no other; a table whose tag or rows its text
    // holds it takes as a unit. The one frame is brought to the same by
    // what a user can select there: the update of what its check lists,
    // restricted to the records whose value begins in the threaded frame's
    // text, and each of those tables selected and updated with the frame's
    // options. Both documents then answer alike.
    std::string updateFrameAlone(Shape& shape, std::size_t frame, const dtpUpdateOptions& options) {
        if (shape.index == 0) {
            fFrameRange = frameRange(shape, frame);
            fFrameTables = tablesOf(shape, fFrameRange);
            const std::vector<std::wstring> around = elementsAround(shape, fFrameRange.start);
            if (!around.empty())
                fShapesMet.insert(kShFrameUpdateInsideElement);
            if (options.fTryTableContent)
                for (const auto& [table, range] : tableTags(shape))
                    if (fFrameTables.count(table) && range.start < fFrameRange.start)
                        fShapesMet.insert(kShFrameUpdateTablePart);
            if (options.fAttrGroup)
                walkElements(shape, [&](const Visit& at) {
                    if (at.marked && at.element.GetTagString().ToWString() == L"TOVAGROUP" &&
                        at.first < fFrameRange.end && at.last >= fFrameRange.start)
                        fShapesMet.insert(kShFrameUpdateGroup);
                });
            if (insideUserElement(around))
                fShapesMet.insert(kShElementAcrossBreak);
            // The conditions that begin in the frame: the frame's update
            // evaluates each, as a unit, and one that fails or comes back
            // takes or gives back its whole content.
            const auto conditions = [&](const Range& range) {
                std::vector<std::pair<std::int32_t, bool>> kept;
                walkElements(shape, [&](const Visit& at) {
                    if (at.marked && at.element.GetTagString().ToWString() == L"TOVACOND" && range.holds(at.first))
                        kept.emplace_back(at.first, at.element.HasAttribute(host::WideString(L"DELT")));
                });
                std::sort(kept.begin(), kept.end());
                return kept;
            };
            const std::vector<std::pair<std::int32_t, bool>> before = conditions(fFrameRange);
            const bool updated = shape.commands()->update(options, host::UIDRef(shape.db, shape.frames[frame]));
            done(shape, updated, "the update of frame " + std::to_string(frame + 1) + " alone answered false");
            // By their order: the update moves them as it changes the
            // values before them.
            const std::vector<std::pair<std::int32_t, bool>> after = conditions(frameRange(shape, frame));
            fConditionsEvaluated.clear();
            for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
                if (before[i].second != after[i].second)
                    fConditionsEvaluated.push_back(after[i].first);
            return std::string(updated ? "true" : "false") + counts();
        }
        // One step to undo, as the frame's update is.
        host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const dtpFrameUpdateDataMap listed = shape.commands()->getFrameUpdateData(false);
        // An update leaves an attribute group, and the values in it, to the
        // attribute groups' switch.
        std::vector<Range> groups;
        walkElements(shape, [&](const Visit& at) {
            if (at.marked && at.element.GetTagString().ToWString() == L"TOVAGROUP")
                groups.push_back({at.first, at.last + 1});
        });
        const auto inGroup = [&](std::int64_t index) {
            return std::any_of(groups.begin(), groups.end(), [&](const Range& group) { return group.holds(index); });
        };
        dtpFrameUpdateDataMap chosen;
        std::vector<std::string> taken;
        for (const auto& [item, data] : listed)
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records) {
                    const std::int64_t index = recordIndex(shape, item, record);
                    if (record.updateType == dtpAttributeUpdateData::kTable || !fFrameRange.holds(index) ||
                        !included(record.updateType, options) || (inGroup(index) && !options.fAttrGroup))
                        continue;
                    auto [entry, added] = chosen.emplace(item, dtpFrameUpdateData(data.context, data.version));
                    entry->second.updateLists[key].push_back(record);
                    taken.push_back(recordText(key, record));
                }
        std::sort(taken.begin(), taken.end());
        if (!chosen.empty())
            shape.commands()->databaseUpdate(chosen);
        // From the story's end back, as the frame's walk takes its tags: a
        // table the frame answers for and a condition whose evaluation the
        // frame's update changed, each selected at its tag and updated with
        // the frame's options, which the one frame's walk takes as the
        // threaded frame's walk took it.
        std::vector<std::pair<std::int32_t, std::string>> units;
        for (const auto& [table, range] : tableTags(shape))
            if (fFrameTables.count(table))
                units.emplace_back(range.start, narrow(table));
        for (std::int32_t start : fConditionsEvaluated)
            units.emplace_back(start, "the condition");
        std::sort(units.rbegin(), units.rend());
        std::string answer;
        for (const auto& [start, name] : units) {
            dtpUpdateOptions selected = options;
            selected.fTextStart = start;
            selected.fTextEnd = start + 1;
            const bool updated = shape.commands()->update(selected, host::UIDRef(shape.db, shape.frames.front()));
            done(shape, updated, "the update of " + name + " selected answered false");
            answer += ", " + name + (updated ? " updated" : " not updated");
        }
        answer = std::to_string(taken.size()) + " records" + answer;
        host::CmdUtils::EndCommandSequence(sequence);
        return answer + joined(taken);
    }

    // The write-back records of one frame of the threaded story, as the
    // selection's direct write-back asks for them (a caret at `offset` in
    // its text, or the frame selected alone for -1), are the records of the
    // document's write-back check whose value begins in the frame's text,
    // but for the values in a table's cells, which its table items offer as
    // where the table stands in one frame; the one frame answers with its
    // own in that range.
    std::vector<std::string> recordsOutsideTables(const Shape& shape, const dtpFrameUpdateDataMap& frames,
                                                  const Range& range) const {
        const std::vector<std::pair<std::wstring, Range>> tables = tableTags(shape);
        dtpFrameUpdateDataMap outside;
        for (const auto& [item, data] : frames)
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records) {
                    const std::int64_t index = recordIndex(shape, item, record);
                    if (std::none_of(tables.begin(), tables.end(),
                                     [&](const auto& table) { return table.second.holds(index); }))
                        outside.emplace(item, dtpFrameUpdateData(data.context, data.version))
                            .first->second.updateLists[key]
                            .push_back(record);
                }
        return recordsIn(shape, outside, range);
    }
    std::string frameRecords(Shape& shape, std::size_t frame, int offset) {
        if (shape.index == 0) {
            fFrameRange = frameRange(shape, frame);
            if (!elementsAround(shape, fFrameRange.start).empty())
                fShapesMet.insert(kShFrameRecordsInsideElement);
            if (insideUserElement(elementsAround(shape, fFrameRange.start)))
                fShapesMet.insert(kShElementAcrossBreak);
            const std::int32_t span = std::max(fFrameRange.end - fFrameRange.start, 1);
            const std::int32_t at = offset < 0 ? -1 : fFrameRange.start + offset % span;
            host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
            const dtpFrameUpdateDataMap alone =
                logic->getFrameUpdateData(host::UIDRef(shape.db, shape.frames[frame]), at, at);
            std::vector<std::string> records = recordTexts(alone);
            const std::vector<std::string> document =
                recordsOutsideTables(shape, shape.commands()->getFrameUpdateData(true), fFrameRange);
            if (records != document) {
                std::ostringstream out;
                Answers::listDifference(out, "the frame's records and those of the document's write-back check "
                                             "that begin in its text",
                                        records, document);
                done(shape, false, out.str());
            }
            return joined(records);
        }
        return joined(recordsOutsideTables(shape, shape.commands()->getFrameUpdateData(true), fFrameRange));
    }

    // Whole paragraphs of the threaded story across a frame break (or two),
    // that no element straddles: [start, end) up to the last one's return;
    // {-1, -1} when none is found.
    std::pair<std::int32_t, std::int32_t> paragraphsAcrossABreak() {
        const Shape& threaded = fShapes.front();
        const std::u16string text = storyText(threaded);
        std::vector<std::pair<std::int32_t, std::int32_t>> elements;
        walkElements(threaded, [&](const Visit& at) {
            if (at.marked)
                elements.emplace_back(at.first, at.last);
        });
        std::vector<std::int32_t> breaks;
        for (std::size_t frame = 1; frame < threaded.frames.size(); ++frame)
            breaks.push_back(frameRange(threaded, frame).start);
        std::vector<std::int32_t> starts{0};  // of the paragraphs
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == u'\r')
                starts.push_back(static_cast<std::int32_t>(i + 1));
        for (int attempt = 0; attempt < 12; ++attempt) {
            const std::int32_t cut = breaks[static_cast<std::size_t>(pick(static_cast<int>(breaks.size())))];
            const int before = 1 + pick(3), after = 1 + pick(3) + (coin() ? 0 : 40);
            const auto first = std::upper_bound(starts.begin(), starts.end(), cut);
            if (first - starts.begin() < before + 1 || starts.end() - first < after + 1)
                continue;
            const std::int32_t start = *(first - before - 1);
            const std::int32_t end = *(first + after) - 1;  // the last paragraph's return
            const bool straddled = std::any_of(elements.begin(), elements.end(), [&](const auto& element) {
                const bool inside = element.first >= start && element.second < end;
                const bool apart = element.second < start || element.first >= end;
                return !inside && !apart;
            });
            if (!straddled && start < cut && cut < end)
                return {start, end};
        }
        return {-1, -1};
    }

    // A frame of the threaded story moved to a layer of its own, that layer
    // mapped to the other version as the layer versions dialog does: the
    // value tags whose start lies in the frame's text take the version, and
    // no other; a table's cells, a unit with the frame that begins it, are
    // left aside. Then the user undoes both.
    std::string layerForFrame(Shape& shape, std::size_t frame, const std::wstring& to, bool tryTable,
                              std::int32_t mode) {
        const Range range = frameRange(shape, frame);
        // The conditions that begin in the frame, by start: their ranges and
        // whether their content is deleted. The action evaluates each as a
        // unit, and one that fails or comes back takes or gives back its
        // value tags.
        struct Condition {
            Range range;
            bool deleted;
        };
        const auto conditions = [&] {
            std::map<std::int32_t, Condition> found;
            walkElements(shape, [&](const Visit& at) {
                if (at.marked && at.element.GetTagString().ToWString() == L"TOVACOND" && range.holds(at.first))
                    found.emplace(at.first, Condition{{at.first, at.last + 1},
                                                      at.element.HasAttribute(host::WideString(L"DELT"))});
            });
            return found;
        };
        const std::map<std::int32_t, Condition> conditionsBefore = conditions();
        // A value tag the frame holds as literal tag text, an empty value's
        // form: the action keeping the placed values resolves it to an empty
        // marked range, as an update keeping them does.
        std::multiset<std::pair<std::wstring, std::wstring>> literal;
        {
            static const std::wregex tag(L"<TOVAREF ([^>]*)/>");
            static const std::wregex key(L"\\b(A|O)=\"([^\"]*)\"");
            const std::u16string text = storyText(shape);
            const std::wstring shown = wideOf(text.substr(static_cast<std::size_t>(range.start),
                                                          static_cast<std::size_t>(range.end - range.start)));
            for (std::wsregex_iterator at(shown.begin(), shown.end(), tag), end; at != end; ++at) {
                const std::wstring keys = (*at)[1].str();
                std::wstring object, attribute;
                for (std::wsregex_iterator k(keys.begin(), keys.end(), key), kend; k != kend; ++k)
                    ((*k)[1].str() == L"A" ? attribute : object) = (*k)[2].str();
                literal.emplace(object, attribute);
            }
        }
        const std::vector<FoundTag> tagsBefore = valueTags(shape);
        const auto outsideCells = [&](const std::vector<FoundTag>& all,
                                      const std::map<std::int32_t, Condition>& evaluated, bool resolved) {
            std::multiset<std::pair<std::wstring, std::wstring>> left = literal;
            std::vector<FoundTag> tags;
            for (const FoundTag& tag : all) {
                if (tag.inCell || std::any_of(evaluated.begin(), evaluated.end(), [&](const auto& condition) {
                        return condition.second.range.holds(tag.marker);
                    }))
                    continue;
                // Taking the values, a tag whose value is now empty goes back
                // to its literal form.
                if (mode != 2 && !tag.key(L"A").empty() && serverValue(tag.key(L"O"), tag.key(L"A")).empty())
                    continue;
                if (resolved && tag.start == tag.end) {
                    const auto was = left.find({tag.key(L"O"), tag.key(L"A")});
                    if (was != left.end()) {
                        left.erase(was);
                        continue;
                    }
                }
                tags.push_back(tag);
            }
            return tags;
        };
        if (std::any_of(tagsBefore.begin(), tagsBefore.end(),
                        [&](const FoundTag& tag) { return !tag.inCell && range.holds(tag.marker); }))
            fShapesMet.insert(kShLayerFrame);
        const host::PMString moved("Move the frame to its own layer");
        host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        sequence->SetName(moved);
        host::UID layer;
        const host::ErrorCode made = host::LayoutCmds::NewLayer(shape.db, {host::PMString("Frame alone")}, &layer);
        const host::ErrorCode put =
            made == host::kSuccess
                ? host::LayoutCmds::MoveToLayer(host::UIDList(host::UIDRef(shape.db, shape.frames[frame])), layer)
                : made;
        host::CmdUtils::EndCommandSequence(sequence);
        if (!done(shape, put == host::kSuccess, "moving the frame to a layer of its own answered " + std::to_string(put)))
            return {};
        dtpLayerVersionMap layers;
        layers[L"Frame alone"] = {to, dtpContextID(to == L"V-DE" ? L"CTX-DE" : L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN")};
        fLayerMappedTo = to;
        shape.commands()->performLayerVersionUpdates(layers, tryTable, mode, false);
        const bool acted = host::CmdUtils::UndoName(shape.db) != moved;
        done(shape, acted, "the layer action left nothing to undo");

        // The conditions whose evaluation the action changed, before and
        // after it; their value tags are left out of the comparison.
        const std::map<std::int32_t, Condition> conditionsAfter = conditions();
        std::map<std::int32_t, Condition> changedBefore, changedAfter;
        {
            auto b = conditionsBefore.begin();
            auto a = conditionsAfter.begin();
            for (; b != conditionsBefore.end() && a != conditionsAfter.end(); ++b, ++a)
                if (b->second.deleted != a->second.deleted) {
                    changedBefore.insert(*b);
                    changedAfter.insert(*a);
                }
        }
        const std::vector<FoundTag> before = outsideCells(tagsBefore, changedBefore, false);
        const std::vector<FoundTag> after = outsideCells(valueTags(shape), changedAfter, mode == 2);
        const std::u16string text = storyText(shape);
        std::string wrong;
        if (after.size() != before.size()) {
            wrong = "  the layer action made " + std::to_string(before.size()) + " value tags " +
                    std::to_string(after.size()) + "; before it:\n";
            for (const FoundTag& tag : before)
                wrong += "    " + narrow(tag.key(L"O")) + " " + narrow(tag.key(L"A")) + " [" +
                         std::to_string(tag.start) + "," + std::to_string(tag.end) + ")\n";
        }
        for (std::size_t i = 0; wrong.empty() && i < after.size(); ++i) {
            const FoundTag& tag = after[i];
            const bool shown = range.holds(before[i].marker);
            const std::wstring expected = shown ? to : before[i].key(L"VO");
            if (tag.key(L"VO") != expected)
                wrong += "  " + narrow(tag.key(L"O")) + " " + narrow(tag.key(L"A")) + " at " +
                         std::to_string(before[i].marker) + (shown ? " (in the frame)" : " (outside it)") + " has VO \"" +
                         narrow(tag.key(L"VO")) + "\", not \"" + narrow(expected) + "\"\n";
            if (shown && mode != 2 && tag.key(L"O") == L"P-DRILL" && tag.key(L"A") == L"A-NAME" &&
                wideOf(text.substr(static_cast<std::size_t>(tag.start), static_cast<std::size_t>(tag.end - tag.start))) !=
                    nameIn(to))
                wrong += "  the drill's name at " + std::to_string(before[i].marker) + " shows \"" +
                         narrow(text.substr(static_cast<std::size_t>(tag.start),
                                            static_cast<std::size_t>(tag.end - tag.start))) +
                         "\", not its value in " + narrow(to) + "\n";
        }
        done(shape, wrong.empty(),
             "after frame " + std::to_string(frame + 1) + " [" + std::to_string(range.start) + ", " +
                 std::to_string(range.end) + ") was mapped to " + narrow(to) + ":\n" + wrong + layout(shape));
        if (acted)
            done(shape, host::CmdUtils::Undo(shape.db), "the layer action could not be undone");
        done(shape, host::CmdUtils::UndoName(shape.db) == moved && host::CmdUtils::Undo(shape.db),
             "the move to the layer could not be undone");
        return {};
    }
    std::wstring nameIn(const std::wstring& version) const {
        return version == L"V-DE" ? L"Akku-Bohrschrauber CD-18" : serverValue(L"P-DRILL", L"A-NAME");
    }

    // The first cell of the story's nth table and the index before it,
    // where its anchor stands; -1 when the story has no such table.
    static std::pair<std::int32_t, std::int32_t> tableStart(const Shape& shape, std::size_t nth) {
        std::vector<std::int32_t> starts;
        for (host::UID table : shape.tables())
            starts.push_back(host::InterfacePtr<host::ITableModel>(shape.db, table)->GetCellTextStart({0, 0}));
        std::sort(starts.begin(), starts.end());
        if (nth >= starts.size())
            return {-1, -1};
        return {starts[nth] - 1, starts[nth]};
    }
    // A table of the threaded story stands wholly in the frame after the one
    // that holds its anchor's paragraph.
    static bool tableInNextFrame(const Shape& shape, std::size_t nth) {
        const auto [anchor, cell] = tableStart(shape, nth);
        if (anchor < 0)
            return false;
        const int anchorFrame = frameIndexOf(shape, shape.text()->GetParagraphStart(anchor));
        const int cellFrame = frameIndexOf(shape, cell);
        return anchorFrame >= 0 && cellFrame > anchorFrame;
    }
    static bool anyTableInNextFrame(const Shape& shape) {
        return tableInNextFrame(shape, 0) || tableInNextFrame(shape, 1);
    }
    // The user types returns before the paragraph of a table's anchor, as
    // one step, until the table stands wholly in the next frame of the
    // threaded story; the one frame takes as many.
    std::string pushTableOn(Shape& shape, std::size_t nth) {
        const auto paragraph = [&] {
            const auto [anchor, cell] = tableStart(shape, nth);
            return anchor < 0 ? -1 : shape.text()->GetParagraphStart(anchor);
        };
        host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        if (shape.index == 0) {
            for (fReturns = 0; fReturns < 80 && paragraph() >= 0 && !tableInNextFrame(shape, nth) &&
                               frameIndexOf(shape, tableStart(shape, nth).second) >= 0;
                 ++fReturns)
                if (!done(shape, host::TextCmds::InsertText(shape.story(), paragraph(), u"\r") == host::kSuccess,
                          "typing a return failed"))
                    break;
        } else if (fReturns > 0 && paragraph() >= 0) {
            done(shape,
                 host::TextCmds::InsertText(shape.story(), paragraph(),
                                            std::u16string(static_cast<std::size_t>(fReturns), u'\r')) == host::kSuccess,
                 "typing the returns failed");
        }
        host::CmdUtils::EndCommandSequence(sequence);
        return std::to_string(fReturns) + " returns";
    }

    // The shapes a step meets, noted as it runs; a frame acted on alone
    // notes its own.
    void noteShapes(const Step& step) {
        const Shape& threaded = fShapes.front();
        const bool everything = step.kind == kUpdateAll || step.kind == kWriteBack;
        const bool update = everything || step.kind == kUpdatePlain || step.kind == kUpdateFrame;
        if (update && anyTableInNextFrame(threaded))
            fShapesMet.insert(!step.tryContent ? kShNextFrameAfresh
                              : fRelinkedKeeping ? kShNextFrameTryContent
                                                 : kShapesMet);
        if (everything && !step.tryContent)
            fShapesMet.insert(kShLaidOutAfresh);
        if (everything && fUserCellEdit)
            fShapesMet.insert(kShUserCellEditUpdated);
        if (everything)
            fUserCellEdit = false;
        if (everything && step.tryContent) {
            const std::ptrdiff_t picture =
                std::find_if(fRows.begin(), fRows.end(), [](const ServerRow& row) { return row.kind == 'i'; }) -
                fRows.begin();
            if (picture != fPictureRow)
                fShapesMet.insert(kShPictureRowMoved);
            fPictureRow = picture;
            if (fTaggedAfterRelink)
                fShapesMet.insert(kShTagInCellAfterRelink);
        }
        if (step.kind == kRelink) {
            if (fVersion == L"V-BASE" && step.keep && !step.tryContent)  // fVersion: the version it went to
                fShapesMet.insert(kShRelinkThereAndBack);
            if (fTaggedInCell)
                fShapesMet.insert(kShTagInCellThenRelink);
            fRelinkedKeeping = fRelinkedKeeping || step.keep;
        }
        if (step.kind == kTagInCell) {
            fTaggedInCell = true;
            fTaggedAfterRelink = fTaggedAfterRelink || fRelinkedKeeping;
        }
        fShapesMet.erase(kShapesMet);
    }

    // --- a run

    // A value the user edited; certain when nothing the server changed was
    // pending then, nor since, so that it stands after an update.
    struct Edit {
        std::wstring object, attribute, text;
        bool certain;
        bool inCell;
    };
    // An update of the tables that does not try their content lays each
    // placed table out again from the server's: what the user did in its
    // cells goes.
    void tablesLaidOutAgain() {
        for (Edit& edit : fEdits)
            if (edit.inCell)
                edit.certain = false;
    }
    void serverChanged() {
        fPending = true;
        for (Edit& edit : fEdits)
            edit.certain = false;
    }

    // A survey of what seeds meet runs every step of each, past a failure.
    static bool survey() {
        const char* asked = std::getenv("QUILLON_STORY_SURVEY");
        return asked && *asked && std::string(asked) != "0";
    }
    static const char* kindName(int kind) {
        static const char* const names[kKinds] = {
            "server value", "server cell",  "server rows",     "relink",       "bold",
            "type in cell", "value in cell", "value in text",  "tag in cell",  "object round paragraph",
            "check",        "update all",   "update plain",    "update listed", "write back",
            "undo",         "save and reopen", "update frame", "frame records", "element across frames",
            "layer for frame", "table to next frame"};
        return names[kind];
    }

    void run(std::uint32_t seed, int count) {
        fRandom.seed(seed);
        resetServer();
        fServerValues.clear();
        fUserTexts.clear();
        fEdits.clear();
        fListings.clear();  // the seed before's last listing is not this one's
        fPending = false;
        fVersion = L"V-BASE";
        fUserCellEdit = fElementAcrossBreak = fRelinkedKeeping = fTaggedInCell = fTaggedAfterRelink = false;
        fPictureRow = std::find_if(fRows.begin(), fRows.end(), [](const ServerRow& row) { return row.kind == 'i'; }) -
                      fRows.begin();
        const std::set<Kind> kindsBefore = fKindsMet;
        fKindsMet.clear();
        const std::set<int> shapesBefore = fShapesMet;
        fShapesMet.clear();
        int ran = 0;
        // What this seed met, printed for the choice of the suite's seeds, and added to the run's.
        struct Summary {
            ThreadedStorySteps& test;
            std::uint32_t seed;
            const std::set<Kind>& kindsBefore;
            const std::set<int>& shapesBefore;
            const int& ran;
            ~Summary() {
                std::string kinds, shapes;
                for (Kind kind : test.fKindsMet)
                    kinds += std::to_string(kind) + " ";
                for (int shape : test.fShapesMet)
                    shapes += std::to_string(shape) + " ";
                std::printf("seed %u ran %d steps; met kinds: %s; shapes: %s\n", static_cast<unsigned>(seed), ran,
                            kinds.c_str(), shapes.c_str());
                test.fSeedsMet.push_back({seed, test.fKindsMet, test.fShapesMet});
                test.fKindsMet.insert(kindsBefore.begin(), kindsBefore.end());
                test.fShapesMet.insert(shapesBefore.begin(), shapesBefore.end());
            }
        } summary{*this, seed, kindsBefore, shapesBefore, ran};
        openShapes(seed);
        if (::testing::Test::HasFatalFailure())
            return;
        std::vector<std::string> history;
        const auto where = [&](int number) {
            std::ostringstream out;
            out << "seed " << seed << ", step " << number << " of " << count << "; the steps:\n";
            for (std::size_t i = 0; i < history.size(); ++i)
                out << "  " << i + 1 << ". " << history[i] << "\n";
            return out.str();
        };
        // Right after placing, both answer alike and neither check finds anything.
        const bool placedAlike = compare(where(0), true) && expectQuietAfterUpdate(where(0));
        if ((!expectNoErrors(where(0)) || !placedAlike) && !survey())
            return;
        for (int number = 1; number <= count; ++number) {
            Step step = makeStep(number);
            if (skipped(number)) {
                history.push_back("(skipped) " + step.what);
                continue;
            }
            history.push_back(step.what);
            if (step.before)
                step.before();
            if (::testing::Test::HasFatalFailure())
                return;
            noteShapes(step);
            fKindsMet.insert(step.kind);
            std::vector<std::string> answers;
            fListings.clear();
            if (step.kind == kSaveAndReopen) {
                if (!saveAndReopen(where(number)) && !survey())
                    return;
            } else if (step.onEach) {
                for (Shape& shape : fShapes) {
                    const std::size_t questions = fAsking.fQuestions.size(), alerts = fAsking.fAlerts.size();
                    dtpUpdateCounts::instance().reset();
                    std::string answer;
                    watch(shape, [&] { answer = step.onEach(shape); });
                    for (std::size_t q = questions; q < fAsking.fQuestions.size(); ++q)
                        answer += " asked " + narrow(fAsking.fQuestions[q]);
                    for (std::size_t a = alerts; a < fAsking.fAlerts.size(); ++a)
                        answer += " alert " + narrow(fAsking.fAlerts[a].fText);
                    // A failure the step left set would fail the next commands.
                    if (const host::ErrorCode error = host::ErrorUtils::PMGetGlobalErrorCode()) {
                        answer += " left error " + std::to_string(error);
                        done(shape, false, "the step left the error " + std::to_string(error) + " set");
                        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
                    }
                    answers.push_back(answer);
                }
            }
            if (::testing::Test::HasFatalFailure())
                return;
            // Where a table runs past the threaded story's last frame the
            // user makes room, and the seed goes on.
            makeRoom(seed, number);
            if (::testing::Test::HasFatalFailure())
                return;
            const bool everything = step.kind == kUpdateAll || step.kind == kWriteBack;
            const bool withChecks = step.kind == kCheck || everything || step.kind == kUpdateListed ||
                                    step.kind == kUpdateFrame || step.kind == kLayerForFrame;
            bool ok = compare(where(number), withChecks, step.alike ? answers : std::vector<std::string>());
            if (ok && everything)
                ok = expectQuietAfterUpdate(where(number));
            if (ok && everything)
                fPending = false;
            if (ok && step.kind == kUpdateListed)
                ok = expectCheckEmpty(where(number));
            if (ok && step.kind == kWriteBack)
                ok = writeBack(where(number));
            if ((!expectNoErrors(where(number)) || !ok) && !survey())
                return;
            ++ran;
            ++fStepsRun;
        }
    }

    // A table whose last rows no frame shows: they run past the story's last frame.
    static bool tableRunsPast(const Shape& shape) {
        shape.text()->Recompose();
        for (host::UID table : shape.tables()) {
            host::InterfacePtr<host::ITableLayout> parts(shape.db, table);
            if (parts->GetPartCount() == 0 ||
                !host::InterfacePtr<host::ITableFrame>(shape.db, parts->GetNthFrame(parts->GetPartCount() - 1))
                     ->IsLastPart())
                return true;
        }
        return false;
    }
    // Where a table runs past the threaded story's last frame, the user
    // lets the last frame grow, with its page, until the table fits: a table
    // no frame shows is another shape than one frame's. The one frame grows
    // as far, so that an undo takes back the same step in both.
    void makeRoom(std::uint32_t seed, int number) {
        if (!tableRunsPast(fShapes[0]) && !tableRunsPast(fShapes[1]))
            return;
        int grown = 0;
        for (Shape& shape : fShapes)
            watch(shape, [&] { grown = growLastFrame(shape, grown); });
        std::printf("seed %u: after step %d a table ran past the threaded story's last frame, which grew by %d "
                    "points\n",
                    static_cast<unsigned>(seed), number, grown * kGrowth);
        ++fFramesGrown;
        fShapesMet.insert(kShLastFrameGrew);
    }
    static constexpr int kGrowth = 360;
    // Grows the story's last frame and its page, as one step, at least
    // `atLeast` times by kGrowth and until no table runs past it; the times.
    int growLastFrame(Shape& shape, int atLeast) {
        host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const host::UIDRef frame(shape.db, shape.frames.back());
        const host::UIDRef page(shape.db, host::LayoutUtils::GetPageOf(frame));
        int times = 0;
        for (; times < atLeast || (tableRunsPast(shape) && times < 20); ++times) {
            const host::PMRect pageBounds = host::Geometry::GetBoundsInParent(page);
            host::PMRect bounds = host::Geometry::GetBoundsInPasteboard(frame);
            bounds.bottom += kGrowth;
            if (!done(shape, host::LayoutCmds::SetPageSize(host::UIDList(page), pageBounds.right - pageBounds.left,
                                                           pageBounds.bottom - pageBounds.top + kGrowth) ==
                                 host::kSuccess,
                      "the last page did not grow") ||
                !done(shape, host::LayoutCmds::SetBoundingBox(host::UIDList(frame), {bounds}) == host::kSuccess,
                      "the last frame did not grow"))
                break;
        }
        host::CmdUtils::EndCommandSequence(sequence);
        EXPECT_FALSE(tableRunsPast(shape)) << "the " << shape.name << " story's last frame grew " << times
                                           << " times, and a table still runs past it\n"
                                           << layout(shape);
        return times;
    }

    // Both documents' answers, the threaded one read first.
    bool compare(const std::string& where, bool withChecks, const std::vector<std::string>& results = {}) {
        Answers threaded, oneFrame;
        watch(fShapes[0], [&] { threaded = read(fShapes[0], withChecks); });
        watch(fShapes[1], [&] { oneFrame = read(fShapes[1], withChecks); });
        if (results.size() == 2) {
            threaded.result = results[0];
            oneFrame.result = results[1];
        }
        if (fListings.size() == 2) {
            threaded.listing = fListings[0];
            oneFrame.listing = fListings[1];
        }
        const std::string differences = threaded.differences(oneFrame);
        EXPECT_TRUE(differences.empty()) << where << "the threaded document (first) and the one frame (second) "
                                                     "answer differently:\n"
                                         << differences;
        for (const Answers* answers : {&threaded, &oneFrame})
            EXPECT_TRUE(answers->changedByChecks.empty())
                << where << "the checks changed the " << (answers == &threaded ? "threaded" : "one frame")
                << " document (before, after):\n"
                << answers->changedByChecks;
        return differences.empty() && threaded.changedByChecks.empty() && oneFrame.changedByChecks.empty();
    }
    // After an update of everything the check finds nothing, and the
    // write-back check lists the user's edits that still stand and nothing
    // else: each record's text the user typed for that value.
    bool expectQuietAfterUpdate(const std::string& where) {
        if (!expectCheckEmpty(where) || !expectValuesTagged(where))
            return false;
        bool ok = true;
        for (const Shape& shape : fShapes) {
            dtpFrameUpdateDataMap listed;
            watch(shape, [&] { listed = shape.commands()->getFrameUpdateData(true); });
            std::map<std::pair<std::wstring, std::wstring>, std::multiset<std::wstring>> offered;
            for (const auto& [item, data] : listed)
                for (const auto& [key, records] : data.updateLists)
                    for (const dtpAttributeUpdateData& record : records) {
                        if (ignored(key, record))
                            continue;
                        offered[{key.object.fObjectID, record.attribID.fID}].insert(record.dataValue);
                        const auto typed = fUserTexts.find({key.object.fObjectID, record.attribID.fID});
                        const bool byUser = record.updateType == dtpAttributeUpdateData::kAttr &&
                                            typed != fUserTexts.end() && typed->second.count(record.dataValue) != 0;
                        EXPECT_TRUE(byUser) << where << "the " << shape.name
                                            << " document's write-back check offers what the user did not type:\n  "
                                            << recordText(key, record);
                        ok = ok && byUser;
                    }
            for (const Edit& edit : fEdits) {
                if (!edit.certain)
                    continue;
                const auto at = offered.find({edit.object, edit.attribute});
                const bool found = at != offered.end() && at->second.count(edit.text) != 0;
                EXPECT_TRUE(found) << where << "the " << shape.name << " document's write-back check leaves out the "
                                   << "user's edit of " << narrow(edit.object) << " " << narrow(edit.attribute)
                                   << " to \"" << narrow(edit.text) << "\"; its tags:\n"
                                   << valuesOf(shape, edit.object, edit.attribute);
                ok = ok && found;
            }
        }
        return ok;
    }
    // The tags of one value: where each stands, its keys and its text.
    static std::string valuesOf(const Shape& shape, const std::wstring& object, const std::wstring& attribute) {
        std::string text;
        const std::u16string story = storyText(shape);
        for (const FoundTag& tag : valueTags(shape)) {
            if (tag.key(L"O") != object || tag.key(L"A") != attribute)
                continue;
            text += "  [";
            text += std::to_string(tag.start);
            text += ",";
            text += std::to_string(tag.end);
            text += ")";
            text += tag.inCell ? " in a cell" : "";
            text += tag.nested ? " in a copy" : "";
            for (const auto& [name, value] : tag.keys) {
                text += " ";
                text += narrow(name);
                text += "=\"";
                text += shortened(narrow(value));
                text += "\"";
            }
            text += " over \"" +
                    Answers::printable(story.substr(static_cast<std::size_t>(tag.start),
                                                    static_cast<std::size_t>(tag.end - tag.start))) +
                    "\"\n";
        }
        return text;
    }
    // The values the template places in the text stay tagged: those of a
    // condition too, while all of them have a value on the server.
    bool expectValuesTagged(const std::string& where) {
        std::vector<std::string> expected = {"P-BATTERY A-NAME", "P-BATTERY A-PRICE", "P-BITS A-NAME",
                                             "P-BITS A-PRICE",   "P-DRILL A-COLOUR",  "P-DRILL A-IMAGE",
                                             "P-DRILL A-NAME",   "P-DRILL A-NAME",    "P-DRILL A-WEIGHT",
                                             "P-DRILL A-WEIGHT"};
        if (!serverValue(L"P-BITS", L"A-SKU").empty())
            expected.insert(expected.end(), {"P-BITS A-NAME", "P-BITS A-SKU", "P-DRILL A-WEIGHT"});
        std::sort(expected.begin(), expected.end());
        bool ok = true;
        for (const Shape& shape : fShapes) {
            std::vector<std::string> tagged;
            for (const FoundTag& tag : valueTags(shape))
                if (!tag.inCell && !tag.nested && !tag.key(L"A").empty())
                    tagged.push_back(narrow(tag.key(L"O")) + " " + narrow(tag.key(L"A")));
            std::sort(tagged.begin(), tagged.end());
            std::ostringstream differences;
            Answers::listDifference(differences, "the values tagged in the text (expected first)", expected, tagged);
            EXPECT_TRUE(differences.str().empty()) << where << "after the update the " << shape.name << " document's "
                                                   << differences.str() << Answers::printable(storyText(shape));
            ok = ok && differences.str().empty();
        }
        return ok;
    }
    bool expectCheckEmpty(const std::string& where) {
        bool ok = true;
        for (const Shape& shape : fShapes) {
            std::vector<std::string> listed;
            watch(shape, [&] { listed = recordTexts(shape.commands()->getFrameUpdateData(false)); });
            std::string text;
            for (const std::string& record : listed)
                text += "  " + record + "\n";
            EXPECT_TRUE(listed.empty()) << where << "after the update the " << shape.name
                                        << " document's check still lists:\n"
                                        << text;
            ok = ok && listed.empty();
        }
        return ok;
    }
    // Writes back what the write-back check of one document lists, every
    // record chosen, as the write-back dialog sends it; the server then
    // holds only texts the user typed.
    bool writeBack(const std::string& where) {
        const Shape& shape = fShapes[fWriter];
        dtpFrameUpdateDataMap listed;
        watch(shape, [&] { listed = shape.commands()->getFrameUpdateData(true); });
        std::map<dtpFrameUpdateKey, dtpObjectWriteDetail> writes;
        for (const auto& [item, data] : listed)
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records) {
                    if (record.updateType != dtpAttributeUpdateData::kAttr || ignored(key, record))
                        continue;
                    dtpObjectWriteDetail& detail = writes[key];
                    detail.fContextID = key.context;
                    detail.fWorkspaceID = key.workspace;
                    detail.fObject = key.object;
                    if (std::any_of(detail.fAttributes.begin(), detail.fAttributes.end(),
                                    [&](const dtpObjectWriteDetail::Attrib& a) { return a.fAttribID == record.attribID; }))
                        continue;  // a second value of one attribute is not sent
                    dtpObjectWriteDetail::Attrib attribute;
                    attribute.fAttribID = record.attribID;
                    attribute.fValues = splitValue(record.dataValue, record.textSep);
                    detail.fAttributes.push_back(attribute);
                }
        const std::string before = sHttp->control("GET", "/written").body;
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        std::size_t sent = 0;
        for (const auto& [key, detail] : writes) {
            dtpObjectWriteDetail reply;
            watch(shape, [&] { reply = logic->writeObject(detail); });
            EXPECT_EQ(reply.fStatus, L"OK") << where;
            sent += detail.fAttributes.size();
        }
        // What the server took: each value as the user typed it.
        const std::string written = sHttp->control("GET", "/written").body;
        bool ok = true;
        std::size_t taken = 0;
        std::size_t from = 0;  // past the values written before
        for (std::size_t at = before.find("\"objectID\""); at != std::string::npos; at = before.find("\"objectID\"", at + 1))
            from = written.find("\"objectID\"", from) + 1;
        for (std::size_t at = written.find("\"objectID\"", from); at != std::string::npos;
             at = written.find("\"objectID\"", at + 1), ++taken) {
            const std::string entry = written.substr(at, written.find('}', at) - at);
            const std::wstring object = host::WideString::FromUTF8(field(entry, "objectID")).ToWString();
            const std::wstring attribute = host::WideString::FromUTF8(field(entry, "attribID")).ToWString();
            std::wstring joined;
            for (const std::string& value : values(entry))
                joined += (joined.empty() ? L"" : L" / ") + host::WideString::FromUTF8(value).ToWString();
            const auto typed = fUserTexts.find({object, attribute});
            const bool byUser = typed != fUserTexts.end() && typed->second.count(joined) != 0;
            EXPECT_TRUE(byUser) << where << "the write-back from the " << shape.name
                                << " document wrote what the user did not type: " << entry;
            ok = ok && byUser;
            fServerValues[{object, attribute}] = joined;
        }
        EXPECT_EQ(taken, sent) << where << written;
        fEdits.clear();
        serverChanged();
        return ok && taken == sent;
    }
    static std::vector<std::wstring> splitValue(const std::wstring& value, const std::wstring& separator) {
        std::vector<std::wstring> values;
        if (value.empty())
            return values;
        if (separator.empty())
            return {value};
        std::size_t from = 0;
        for (std::size_t at = value.find(separator); at != std::wstring::npos; at = value.find(separator, from)) {
            values.push_back(value.substr(from, at - from));
            from = at + separator.size();
        }
        if (from < value.size())
            values.push_back(value.substr(from));
        return values;
    }
    // A text field of one entry of the server's JSON answer, and its value list.
    static std::string field(const std::string& entry, const std::string& name) {
        const std::size_t at = entry.find("\"" + name + "\": \"");
        if (at == std::string::npos)
            return {};
        const std::size_t from = at + name.size() + 5;
        return entry.substr(from, entry.find('"', from) - from);
    }
    static std::vector<std::string> values(const std::string& entry) {
        std::vector<std::string> list;
        const std::size_t at = entry.find("\"values\": [");
        if (at == std::string::npos)
            return list;
        const std::size_t end = entry.find(']', at);
        for (std::size_t q = entry.find('"', at + 11); q != std::string::npos && q < end;
             q = entry.find('"', entry.find('"', q + 1) + 1)) {
            const std::size_t close = entry.find('"', q + 1);
            list.push_back(entry.substr(q + 1, close - q - 1));
        }
        return list;
    }
    // Saves and closes both documents and opens them again: each answers
    // as it did before, and both alike.
    bool saveAndReopen(const std::string& where) {
        bool ok = true;
        for (Shape& shape : fShapes) {
            Answers live, reopened;
            watch(shape, [&] {
                live = read(shape, true);
                done(shape, host::DocUtils::SaveDocument(shape.document()) == host::kSuccess, "the save failed");
                done(shape, host::DocUtils::CloseDocument(shape.document()) == host::kSuccess, "the close failed");
                shape.db = nullptr;
                open(shape);
            });
            if (::testing::Test::HasFatalFailure())
                return false;
            watch(shape, [&] { reopened = read(shape, true); });
            const std::string differences = live.differences(reopened);
            EXPECT_TRUE(differences.empty()) << where << "the " << shape.name
                                             << " document answers otherwise after a save and reopen (before first):\n"
                                             << differences;
            ok = ok && differences.empty();
        }
        return ok;
    }

    std::string fPlacedThreaded, fPlacedOneFrame;
    std::vector<Shape> fShapes;  // the threaded document, then the one frame
    std::mt19937 fRandom;
    std::vector<ServerRow> fBaseRows, fRows;
    std::wstring fVersion;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> fServerValues;
    std::map<std::pair<std::wstring, std::wstring>, std::set<std::wstring>> fUserTexts;
    std::vector<Edit> fEdits;
    // A change on the server (or an undo, or a relink) that the next update
    // of everything may take over a user's edit.
    bool fPending = false;
    std::size_t fWriter = 0;
    std::vector<std::vector<std::string>> fListings;  // of an update of the check's listing, each document's
    // Of the step under way, per document: the calls that failed and the errors raised.
    std::map<std::size_t, std::vector<std::string>> fStepFailures, fStepErrors;
    // What the seeds did: a seed ending early or a kind no seed meets
    // would leave the suite green having tried little.
    int fStepsRun = 0;
    std::set<Kind> fKindsMet;
    std::set<int> fShapesMet;
    struct SeedMet {
        std::uint32_t seed;
        std::set<Kind> kinds;
        std::set<int> shapes;
    };
    std::vector<SeedMet> fSeedsMet;
    bool fUserCellEdit = false;
    // Of a frame acted on alone: its text, the tables it answers for; the
    // returns typed to move a table into the next frame.
    Range fFrameRange;
    std::set<std::wstring> fFrameTables;
    std::vector<std::int32_t> fConditionsEvaluated;  // by the threaded frame's update: their starts
    std::wstring fLayerMappedTo;  // one frame's layer mapped to it, until the step's errors are read
    int fReturns = 0;
    bool fElementAcrossBreak = false;  // a user's element round paragraphs across a frame break
    // What the seed did so far, for the shapes it meets.
    bool fRelinkedKeeping = false, fTaggedInCell = false, fTaggedAfterRelink = false;
    std::ptrdiff_t fPictureRow = 0;  // an edit of a value the user tagged in a cell, since the last update of everything
    int fFramesGrown = 0;
};

TEST_F(ThreadedStorySteps, RandomStepsAnswerAlikeThreadedAndInOneFrame) {
    placeBoth();
    if (HasFatalFailure() || (HasFailure() && !survey()))
        return;
    // The first seeds, in order, that together meet every kind of step and
    // every shape (a survey of seeds 1-100 at twenty steps).
    const std::vector<std::uint32_t> suite{1u, 2u, 3u, 4u, 6u, 19u, 22u, 40u};
    const std::vector<std::uint32_t> chosen = seeds(suite);
    const int count = steps(20);
    for (const std::uint32_t seed : chosen) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        run(seed, count);
        closeShapes();
        if (HasFatalFailure())
            return;
    }
    // A survey names the first seeds, in order, that together meet every
    // kind of step and every shape: the suite's.
    if (survey()) {
        std::set<Kind> kinds;
        std::set<int> shapes;
        std::string first;
        for (const SeedMet& met : fSeedsMet) {
            const std::size_t before = kinds.size() + shapes.size();
            kinds.insert(met.kinds.begin(), met.kinds.end());
            shapes.insert(met.shapes.begin(), met.shapes.end());
            if (kinds.size() + shapes.size() > before)
                first += std::to_string(met.seed) + " ";
            if (kinds.size() == static_cast<std::size_t>(kKinds) && shapes.size() == static_cast<std::size_t>(kShapesMet))
                break;
        }
        std::printf("the first seeds that together meet every kind and shape: %s(%zu of %d kinds, %zu of %d shapes)\n",
                    first.c_str(), kinds.size(), static_cast<int>(kKinds), shapes.size(), static_cast<int>(kShapesMet));
    }
    // The suite's seeds meet every kind of step and every shape, and run
    // most of their steps; a change that ends them early shows here.
    if (chosen == suite && count == 20 && !HasFailure()) {
        EXPECT_EQ(fKindsMet.size(), static_cast<std::size_t>(kKinds));
        for (int shape = 0; shape < kShapesMet; ++shape)
            EXPECT_TRUE(fShapesMet.count(shape)) << "no seed of the suite meets " << shapeName(shape);
        EXPECT_GE(fStepsRun, static_cast<int>(suite.size()) * count * 3 / 4);
    }
}

}  // namespace storysteps
}  // namespace
}  // namespace actionstest


// The same tagged story placed from the TOVA test server twice: threaded
// through four frames on three pages, and in one frame, which is the
// oracle. A tag that one frame's text begins and the next frame's text
// continues (a table running on through the frames, a condition, a repeat
// copy) is the first frame's: the check, the update, the write-back check
// and the relink answer for the threaded story what they answer for the
// story in one frame, each value once.
#include "SaveTestSupport.h"

#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/text/inTOVATextIterator.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "tests/support/DrillTableRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace actionstest {
namespace {

// The keys of a value placed for the base version in English.
#define KEYS "C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\""

// The drill's table lengthened on the server to 57 rows: 50 sizes before
// the accessory, whose row the last part shows.
const std::string kSizes = R"(for i in range(50):
    rows.insert(5 + i, {"cells": [{"content": "Size %d" % i}, {"content": "%d mm" % i}]}))";
const std::u16string kNameAndSpecs = u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\r"
                                     u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />";

// Lines of plain text, each a paragraph.
std::u16string lines(int count) {
    std::u16string text;
    for (int line = 1; line <= count; ++line) {
        const std::string one = "Line " + std::to_string(line) + "\r";
        text += std::u16string(one.begin(), one.end());
    }
    return text;
}

// After 22 lines, so that the first frame's break cuts it: the weight
// stands in the second frame.
const std::u16string kCondition =
    lines(22) +
    u"<TOVACOND RA=\"1\" TF=\"gone\">Bits <TOVAREF A=\"A-NAME\" O=\"P-BITS\" OT=\"Product\" " KEYS u" />\r"
    u"sku <TOVAREF A=\"A-SKU\" O=\"P-BITS\" OT=\"Product\" " KEYS u" />\r"
    u"weight <TOVAREF A=\"A-WEIGHT\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\rend of bits</TOVACOND>\r"
    u"After the condition";

// A copy per variant of the lamp; the first begins in the first frame and
// shows its colour in the second.
const std::u16string kRepeat =
    lines(22) +
    u"<TOVAREPEAT O=\"P-OFFER-LAMP\" OT=\"Product\" NF=\"children\" RS=\"\\n\" " KEYS u">Lamp\r"
    u"in\r"
    u"colour <TOVAREF A=\"A-COLOUR\" " KEYS u" /></TOVAREPEAT>\r"
    u"After the lamps";

// One of the two documents.
struct Shape {
    const char* fName = "";
    host::IDataBase* fDB = nullptr;
    std::vector<host::UID> fFrames;
    std::string fFile;
};

class ThreadedTags : public ActionsTest {
protected:
    // Both documents, with the story placed as an update that takes every
    // value places it.
    void place(const std::u16string& text) {
        fShapes[0] = build("threaded", {1, 1, 1}, {{0, {36, 36, 576, 386}}, {1, {36, 36, 576, 386}},
                                                   {1, {36, 406, 576, 756}}, {2, {36, 36, 576, 736}}});
        fShapes[1] = build("one frame", {1}, {{0, {36, 36, 576, 5000}}});
        for (Shape& shape : fShapes) {
            ASSERT_TRUE(host::SetStoryText(story(shape), text));
            ASSERT_TRUE(commands(shape)->update(dtpUpdateOptions(true, false, true), host::UIDRef::gNull));
        }
        host::InterfacePtr<host::ITextModel>(story(fShapes[0]))->Recompose();
    }
    Shape build(const char* name, const std::vector<int>& spreads,
                const std::vector<std::pair<int, host::PMRect>>& frames) {
        Shape shape;
        shape.fName = name;
        const std::string file = frames.size() > 1 ? "Threaded.indd" : "OneFrame.indd";
        shape.fDB = newDocument(file, spreads);
        shape.fFile = fRoot + "/" + file;
        EXPECT_TRUE(shape.fDB);
        for (const auto& [page, bounds] : frames)
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, page, bounds));
        for (std::size_t i = 1; i < shape.fFrames.size(); ++i)
            EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(shape.fDB, shape.fFrames[i - 1]),
                                                 host::UIDRef(shape.fDB, shape.fFrames[i])),
                      host::kSuccess);
        // Placed for the base version, as a placement marks its frames.
        for (host::UID frame : shape.fFrames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(shape.fDB, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        return shape;
    }
    // Runs the step on both documents and gives each one's answer.
    template <class Answer>
    std::array<Answer, 2> both(const std::function<Answer(Shape&)>& step) {
        return {step(fShapes[0]), step(fShapes[1])};
    }

    static host::UIDRef story(const Shape& shape) { return host::StoryOf(shape.fDB, shape.fFrames.front()); }
    static host::InterfacePtr<IinTOVALogicDocCmd> commands(const Shape& shape) {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(shape.fDB));
    }
    static std::u16string text(const Shape& shape) {
        host::InterfacePtr<host::ITextModel> model(story(shape));
        return model->GetText(0, model->TotalLength());
    }
    static std::int32_t indexOf(const Shape& shape, const std::u16string& fragment) {
        const std::size_t at = text(shape).find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<std::int32_t>(at);
    }
    // The frame whose text holds the index.
    static std::size_t frameOf(const Shape& shape, std::int32_t index) {
        host::InterfacePtr<host::ITextModel>(story(shape))->Recompose();
        for (std::size_t i = 0; i < shape.fFrames.size(); ++i) {
            host::InterfacePtr<host::IMultiColumnTextFrame> frame(
                shape.fDB, host::TextUtils::GetMultiColumnOf(host::UIDRef(shape.fDB, shape.fFrames[i])));
            if (frame && frame->GetTextStart() <= index && index < frame->GetTextStart() + frame->GetTextSpan())
                return i;
        }
        return shape.fFrames.size();
    }
    // The records of a check ("object attribute type, placed | server"),
    // sorted, without their positions: a frame's are the same in both.
    static std::vector<std::wstring> listed(const Shape& shape, bool writeBack) {
        std::vector<std::wstring> records;
        for (const auto& [item, frame] : commands(shape)->getFrameUpdateData(writeBack))
            for (const auto& [key, list] : frame.updateLists)
                for (const dtpAttributeUpdateData& record : list) {
                    // A table's values are its whole rows: whether they differ says enough.
                    const bool table = record.updateType == dtpAttributeUpdateData::kTable;
                    records.push_back(key.object.fObjectID + L" " + record.attribID.fID + L" " +
                                      std::to_wstring(record.updateType) + L", " +
                                      (table ? std::wstring(record.dataValue == record.dbValue ? L"same" : L"changed")
                                             : record.dataValue + L" | " + record.dbValue));
                }
        std::sort(records.begin(), records.end());
        return records;
    }
    // Updates what the check lists; the counts of text updates and of tables.
    static std::pair<int, int> updateListed(const Shape& shape) {
        dtpUpdateCounts::instance().reset();
        commands(shape)->databaseUpdate(commands(shape)->getFrameUpdateData(false));
        return counts();
    }
    static std::pair<int, int> counts() {
        return {*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText),
                *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kTable)};
    }
    static void replaceText(const Shape& shape, const std::u16string& from, const std::u16string& to) {
        const std::int32_t at = indexOf(shape, from);
        ASSERT_GE(at, 0) << shape.fName;
        ASSERT_EQ(host::TextCmds::DeleteText(story(shape), at, static_cast<std::int32_t>(from.size())), host::kSuccess);
        ASSERT_EQ(host::TextCmds::InsertText(story(shape), at, to), host::kSuccess);
    }
    static void changeOnServer(const std::string& body) {
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200) << body;
    }
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        changeOnServer(made.out);
    }
    // A check of the threaded story lists no record twice.
    static void expectEachOnce(const std::vector<std::wstring>& records) {
        const auto twice = std::adjacent_find(records.begin(), records.end());
        EXPECT_TRUE(twice == records.end()) << "listed twice: " << *twice;
    }
    // Both checks find nothing in either document.
    void expectQuiet(const char* when) {
        for (const Shape& shape : fShapes) {
            EXPECT_EQ(listed(shape, false), std::vector<std::wstring>()) << shape.fName << ": the check " << when;
            EXPECT_EQ(listed(shape, true), std::vector<std::wstring>())
                << shape.fName << ": the write-back check " << when;
        }
    }
    // The story's one table, and how many parts show it.
    host::UID table(const Shape& shape) const {
        const std::vector<host::UID> tables = host::InterfacePtr<host::ITableList>(story(shape))->GetTables();
        return tables.size() == 1 ? tables.front() : host::kInvalidUID;
    }
    int partCount(const Shape& shape) const {
        host::InterfacePtr<host::ITextModel>(story(shape))->Recompose();
        return host::InterfacePtr<host::ITableLayout>(shape.fDB, table(shape))->GetPartCount();
    }
    // The TOVA elements in the cell's text, as "name A O over-text", in order.
    static std::vector<std::wstring> cellTags(const Shape& shape, host::UID tableUID, int row, int column) {
        host::InterfacePtr<host::ITableModel> model(shape.fDB, tableUID);
        const std::int32_t start = model->GetCellTextStart({row, column});
        const std::int32_t end = start + model->GetCellTextLength({row, column});
        host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::ITextModel> text(story(shape));
        std::vector<std::wstring> tags;
        forEachElement(shape, [&](host::IIDXMLElement& element) {
            std::int32_t first = 0, last = 0;
            if (!element.GetTagString().ToWString().starts_with(L"TOVA") ||
                !xml->GetElementIndices(element.GetXMLReference(), &first, &last) || first < start || last > end)
                return;
            tags.push_back(element.GetTagString().ToWString() + L" " +
                           element.GetAttributeValue(host::WideString(L"A")).ToWString() + L" " +
                           element.GetAttributeValue(host::WideString(L"O")).ToWString() + L" " +
                           host::WideString(text->GetText(first + 1, last - first - 1)).ToWString());
        });
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    // Every element of the document's structure, in document order.
    static void forEachElement(const Shape& shape, const std::function<void(host::IIDXMLElement&)>& visit) {
        host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
        std::vector<host::XMLReference> open{xml->GetRootElement(shape.fDB)};
        while (!open.empty()) {
            host::InterfacePtr<host::IIDXMLElement> element(open.back().Instantiate());
            open.pop_back();
            if (!element)
                continue;
            for (int i = element->GetChildCount(); i-- > 0;)
                open.push_back(element->GetNthChild(i));
            visit(*element);
        }
    }
    // The keys of each table cell's own element, in document order.
    static std::vector<std::wstring> cellKeys(const Shape& shape, std::initializer_list<const wchar_t*> names) {
        std::vector<std::wstring> cells;
        forEachElement(shape, [&](host::IIDXMLElement& element) {
            if (element.GetContent().kind != host::kXMLCellContent)
                return;
            std::wstring keys;
            for (const wchar_t* name : names)
                keys += std::wstring(L" ") + name + L"=" + element.GetAttributeValue(host::WideString(name)).ToWString();
            cells.push_back(keys);
        });
        return cells;
    }
    // The user tags [at, at + length) of the story as a value.
    static void tagValue(const Shape& shape, std::int32_t at, std::int32_t length, const wchar_t* object,
                         const wchar_t* attribute) {
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference made;
        ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), story(shape), at, at + length,
                                          host::XMLReference(), true, &made),
                  host::kSuccess);
        for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"A", attribute}, {L"O", object}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"},
                 {L"VO", L"V-BASE"}})
            ASSERT_EQ(attributes->CreateAttribute(made, host::WideString(name), host::WideString(value)),
                      host::kSuccess);
    }

    std::array<Shape, 2> fShapes;  // threaded, then one frame
};

using Records = std::vector<std::wstring>;

// The accessory's value stands in the last part of the table, in the
// fourth frame. Right after placing both checks are quiet, and so they are
// after the update of a cell that another user changed; the user edits the
// value, and the write-back check lists it once, as for one frame.
TEST_F(ThreadedTags, AValueInALaterPartOfATableIsListedOnce) {
    changeRows(kSizes);
    place(kNameAndSpecs);
    const Shape& threaded = fShapes[0];
    ASSERT_NE(table(threaded), host::kInvalidUID);
    ASSERT_EQ(host::InterfacePtr<host::ITableModel>(threaded.fDB, table(threaded))->GetTotalRows().count, 57);
    ASSERT_EQ(partCount(threaded), 4) << "a part a frame";
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"10 pieces")), 3u) << "the accessory in the last frame";
    expectQuiet("right after placing");

    // Another user changes a size in the last part: the table is listed
    // once, and its update leaves nothing to do.
    changeRows(kSizes + "\nrows[54][\"cells\"][1][\"content\"] = \"49.5 mm\"");
    const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
    EXPECT_EQ(checked[0], (Records{L"P-DRILL TT-SPECS 3, changed"}));
    EXPECT_EQ(checked[0], checked[1]);
    const auto counted = both<std::pair<int, int>>(updateListed);
    EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
    EXPECT_GE(indexOf(threaded, u"49.5 mm"), 0);
    expectQuiet("after the update");

    for (const Shape& shape : fShapes)
        replaceText(shape, u"10 pieces", u"12 pieces");
    const auto written = both<Records>([](Shape& shape) { return listed(shape, true); });
    EXPECT_EQ(written[0], (Records{L"P-BITS A-NAME 1, Drill bit set, 12 pieces | Drill bit set, 10 pieces"}));
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(listed(threaded, false), listed(fShapes[1], false));
}

// The user writes a name before the accessory in a cell of the last part and
// tags it as the drill's. Twice the server renames the drill and changes
// another cell, and the user takes it in: by the update trying the table's
// content, then by a relink to the German version trying it. The check
// lists each value once; each step counts, and leaves in the cell, what it
// does for one frame, and both checks then answer alike.
TEST_F(ThreadedTags, AValueTaggedInALaterPartOfATableIsUpdatedAsInOneFrame) {
    changeRows(kSizes);
    place(kNameAndSpecs);
    ASSERT_EQ(partCount(fShapes[0]), 4);
    for (Shape& shape : fShapes) {
        replaceText(shape, u"Accessory: ", u"Cordless drill CD-18 with ");
        tagValue(shape, indexOf(shape, u"Cordless drill CD-18 with"), 20, L"P-DRILL", L"A-NAME");
    }
    ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], u"\uFEFF with \uFEFF")), 3u);
    const auto tagged = both<Records>([this](Shape& shape) { return cellTags(shape, table(shape), 55, 0); });
    ASSERT_EQ(tagged[0], (Records{L"TOVAREF A-NAME P-BITS Drill bit set, 10 pieces",
                                  L"TOVAREF A-NAME P-DRILL Cordless drill CD-18"}));
    ASSERT_EQ(tagged[0], tagged[1]);

    struct Step {
        const char* what;
        const char* name;   // the drill's new name
        const char* cell;   // and the voltage's
        std::function<void(Shape&)> run;
    };
    const Step steps[] = {
        {"the update of the listing, trying the table's content", "Cordless drill CD-20", "20 V",
         [](Shape& shape) {
             dtpUpdateOptions options(true, false, true);
             options.fTryTableContent = true;
             EXPECT_TRUE(commands(shape)->update(options, host::UIDRef::gNull));
         }},
        {"a relink to the German version, trying the table's content", "Cordless drill CD-22", "22 V",
         [this](Shape& shape) {
             EXPECT_EQ(dtpXMLActionHandler::perform(*documentOf(shape.fDB),
                                                    L"<relinkDocument tryTableContentUpdate=\"1\">"
                                                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/>"
                                                    L"</relinkDocument>"),
                       L"OK");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changeRows(kSizes + "\nrows[1][\"cells\"][1][\"content\"] = \"" + step.cell + "\"");
        changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-NAME", "values": [")" +
                       std::string(step.name) + "\"]}]}");
        const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
        expectEachOnce(checked[0]);
        EXPECT_EQ(checked[0], checked[1]);

        const auto counted = both<std::pair<int, int>>([&step](Shape& shape) {
            dtpUpdateCounts::instance().reset();
            step.run(shape);
            return counts();
        });
        EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
        const auto after = both<Records>([this](Shape& shape) { return cellTags(shape, table(shape), 55, 0); });
        EXPECT_EQ(after[0], after[1]) << "the cell's value tags";
        const auto cells = both<std::u16string>([this](Shape& shape) {
            host::InterfacePtr<host::ITableModel> model(shape.fDB, table(shape));
            return host::InterfacePtr<host::ITextModel>(story(shape))
                ->GetText(model->GetCellTextStart({55, 0}), model->GetCellTextLength({55, 0}));
        });
        EXPECT_EQ(cells[0], cells[1]) << "the cell's text";
        for (bool writeBack : {false, true}) {
            const auto again = both<Records>([writeBack](Shape& shape) { return listed(shape, writeBack); });
            expectEachOnce(again[0]);
            EXPECT_EQ(again[0], again[1]) << (writeBack ? "the write-back check" : "the check");
        }
    }
}

// The condition's weight stands in the second frame. The server changes
// it: the check lists it once, the update of the listing counts one text
// update, and then both checks are quiet; the user's edit of the weight is
// listed once for writing back.
TEST_F(ThreadedTags, AValueInAConditionCutByAFrameBreakIsListedAndUpdatedOnce) {
    place(kCondition);
    const Shape& threaded = fShapes[0];
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"Bits ")), 0u);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"weight ")), 1u) << "the first frame's break cuts the condition";
    expectQuiet("right after placing");

    changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": ["1.6 kg"]}]})");
    const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
    EXPECT_EQ(checked[0], (Records{L"P-DRILL A-WEIGHT 1, 1.4 kg | 1.6 kg"}));
    EXPECT_EQ(checked[0], checked[1]);
    const auto counted = both<std::pair<int, int>>(updateListed);
    EXPECT_EQ(counted[0], (std::pair<int, int>{1, 0}));
    EXPECT_EQ(counted[0], counted[1]);
    EXPECT_GE(indexOf(threaded, u"weight \uFEFF1.6 kg"), 0) << "the value is updated";
    expectQuiet("after the update");

    for (const Shape& shape : fShapes)
        replaceText(shape, u"1.6 kg", u"1.7 kg");
    const auto written = both<Records>([](Shape& shape) { return listed(shape, true); });
    EXPECT_EQ(written[0], (Records{L"P-DRILL A-WEIGHT 1, 1.7 kg | 1.6 kg"}));
    EXPECT_EQ(written[0], written[1]);
}

// The first lamp's copy begins in the first frame and shows its colour in
// the second. What the user does next, each step on both documents: the
// check after the server changed the colour, a save with page data, a save
// and reopening, a relink, the update and the user's own edit each list
// the colour once.
TEST_F(ThreadedTags, AValueInARepeatCopyCutByAFrameBreakIsListedOnceThroughWhatTheUserDoesNext) {
    place(kRepeat);
    ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], u"Lamp")), 0u);
    ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], u"colour")), 1u) << "the first copy is cut";
    const std::u16string placed = text(fShapes[0]);
    ASSERT_EQ(std::count(placed.begin(), placed.end(), u'\uFEFF'), 2 + 2 * 2 + 2 * 2)
        << "the repeat, its two copies and their colours";
    expectQuiet("right after placing");

    changeOnServer(R"({"values": [{"objectID": "P-OFFER-LAMP-W", "attribID": "A-COLOUR", "values": ["warm"]}]})");
    const Records changed{L"P-OFFER-LAMP-W A-COLOUR 1, white | warm"};
    const std::pair<const char*, std::function<void(Shape&)>> steps[] = {
        {"the check", [](Shape&) {}},
        {"a save with page data",
         [this](Shape& shape) {
             EXPECT_EQ(dtpXMLActionHandler::perform(*documentOf(shape.fDB),
                                                    L"<saveDocumentToDB dataChoice=\"2\" sectionID=\"SEC-TOOLS\" "
                                                    L"contextID=\"CTX-EN\"/>"),
                       L"OK");
         }},
        {"a save and reopening",
         [](Shape& shape) {
             ASSERT_EQ(host::DocUtils::SaveDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
             ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
             host::UIDRef opened;
             ASSERT_EQ(host::DocUtils::OpenDocument({host::IDFile(shape.fFile), host::kSuppressUI}, &opened), host::kSuccess);
             shape.fDB = opened.GetDataBase();
         }},
        {"a relink keeping the version",
         [this](Shape& shape) {
             EXPECT_EQ(dtpXMLActionHandler::perform(*documentOf(shape.fDB), L"<relinkDocument updateAllValues=\"0\"/>"),
                       L"OK");
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        both<bool>([&step = step](Shape& shape) {
            step(shape);
            return true;
        });
        const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
        EXPECT_EQ(checked[0], changed);
        EXPECT_EQ(checked[0], checked[1]);
    }
    const auto counted = both<std::pair<int, int>>(updateListed);
    EXPECT_EQ(counted[0], (std::pair<int, int>{1, 0}));
    EXPECT_EQ(counted[0], counted[1]);
    expectQuiet("after the update");

    for (const Shape& shape : fShapes)
        replaceText(shape, u"warm", u"amber");
    const auto written = both<Records>([](Shape& shape) { return listed(shape, true); });
    EXPECT_EQ(written[0], (Records{L"P-OFFER-LAMP-W A-COLOUR 1, amber | warm"}));
    EXPECT_EQ(written[0], written[1]);
}

// What the user selects in the second frame inside the condition that the
// first frame begins is found as in one frame: the place data of a caret in
// the condition's text, whether a range cutting the weight can be tagged,
// and the update of the weight selected.
TEST_F(ThreadedTags, ASelectionInsideATagTheFrameBeforeBeginsIsFoundAsInOneFrame) {
    place(kCondition);
    const Shape& threaded = fShapes[0];
    const std::int32_t caret = indexOf(threaded, u"weight ") + 2;
    ASSERT_EQ(frameOf(threaded, caret), 1u);
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    ASSERT_TRUE(logic);
    // The frame that shows the index, and the index itself, in each document.
    const auto at = [](const Shape& shape, const std::u16string& fragment, std::int32_t offset) {
        const std::int32_t index = indexOf(shape, fragment) + offset;
        return std::make_pair(host::UIDRef(shape.fDB, shape.fFrames[frameOf(shape, index)]), index);
    };

    const auto placeData = both<std::wstring>([&](Shape& shape) {
        const auto [frame, index] = at(shape, u"weight ", 2);
        std::int32_t start = -1;
        const dtpPlaceData data = commands(shape)->getPageItemPlaceData(frame, index, index, &start);
        // Where the tag found starts, from the condition's.
        return start < 0 ? std::wstring(L"none")
                         : std::to_wstring(start - indexOf(shape, u"\uFEFFBits")) + L", " +
                               std::to_wstring(data.fWholeObjectTagKind);
    });
    EXPECT_EQ(placeData[0].substr(0, 3), L"0, ") << "the condition's place data";
    EXPECT_EQ(placeData[0], placeData[1]);

    const auto taggable = both<std::array<bool, 2>>([&](Shape& shape) {
        const auto [frame, index] = at(shape, u"weight ", 0);
        // Into the weight's value, and the word before it alone.
        return std::array<bool, 2>{logic->isTaggableTextRange(frame, index, index + 9),
                                   logic->isTaggableTextRange(frame, index, index + 6)};
    });
    EXPECT_EQ(taggable[0], (std::array<bool, 2>{false, true}));
    EXPECT_EQ(taggable[0], taggable[1]);

    changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": ["1.6 kg"]},
                                  {"objectID": "P-BITS", "attribID": "A-NAME", "values": ["Bit set"]}]})");
    const auto updated = both<std::pair<int, int>>([&](Shape& shape) {
        const auto [frame, index] = at(shape, u"1.4 kg", 1);
        dtpUpdateOptions options(true, false, true, index, index + 1);
        dtpUpdateCounts::instance().reset();
        EXPECT_TRUE(commands(shape)->update(options, frame));
        return counts();
    });
    EXPECT_EQ(updated[0], updated[1]);
    for (const Shape& shape : fShapes) {
        EXPECT_GE(indexOf(shape, u"1.6 kg"), 0) << shape.fName << ": the weight selected is updated";
        EXPECT_GE(indexOf(shape, u"Drill bit set, 10 pieces"), 0) << shape.fName << ": the name is not selected";
    }
}

// Seventy paragraphs "Line n page <page number>: <name> for <price>" run
// through the frames. The version usage of each page gives the text its
// frames show: the plain text that a frame break cuts ("\rLine 25 page ",
// after the last line of a frame) is given once by each of the two frames,
// each part with its own rectangles inside its frame, so the threaded story
// has one usage more per frame break; joined again, its usages are the one
// frame's, the values the same.
TEST_F(ThreadedTags, TheVersionUsageOfAThreadedStoryGivesEachFrameTheTextItShows) {
    std::u16string story;
    for (int line = 1; line <= 70; ++line) {
        std::string head = line > 1 ? "\r" : "";
        head += "Line ";
        head += std::to_string(line);
        head += " page ";
        story += std::u16string(head.begin(), head.end()) + u'\u0019' +
                 u": <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" /> for "
                 u"<TOVAREF A=\"A-PRICE\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />";
    }
    place(story);
    struct Use {
        int fKind;
        std::wstring fObject, fAttribute, fText;
        bool operator==(const Use&) const = default;
    };
    // Each frame's usages, the frames in story order, the pages in order.
    const auto frames = both<std::vector<std::vector<Use>>>([this](Shape& shape) {
        std::vector<std::vector<Use>> used;
        std::unique_ptr<dtpDocument> document = documentOf(shape.fDB);
        for (int page = 0; page < (shape.fFrames.size() > 1 ? 3 : 1); ++page)
            for (const auto& [version, entry] : document->getPageNotes(page))
                for (const dtpPageInfo::FrameRecord& frame : entry.fFrames) {
                    used.emplace_back();
                    for (const dtpPageInfo::UsageRecord& usage : frame.fUsages) {
                        // Each part where its frame shows it (a line's box may reach above the frame's top).
                        for (const dtpBounds& rect : usage.fRects) {
                            const double x = (rect.fLeft + rect.fRight) / 2, y = (rect.fTop + rect.fBottom) / 2;
                            EXPECT_TRUE(x >= frame.fBounds.fLeft && x <= frame.fBounds.fRight &&
                                        y >= frame.fBounds.fTop && y <= frame.fBounds.fBottom)
                                << shape.fName << " page " << page << ": a rectangle outside its frame";
                        }
                        used.back().push_back({usage.fKind, usage.fObject.fObjectID, usage.fAttribID.fID, usage.fText});
                    }
                }
        return used;
    });
    ASSERT_EQ(frames[1].size(), 1u);
    const std::vector<Use>& oneFrame = frames[1].front();
    ASSERT_EQ(std::count_if(oneFrame.begin(), oneFrame.end(), [](const Use& use) { return use.fKind == 1; }), 140);
    std::vector<Use> joined;
    int cut = 0;
    for (const std::vector<Use>& frame : frames[0]) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            // A frame's first plain text continues the plain text the frame before ends with.
            if (i == 0 && !joined.empty() && joined.back().fKind == 0 && frame[i].fKind == 0) {
                EXPECT_EQ(joined.back().fText, L"\r") << "the return that ends the frame before";
                joined.back().fText += frame[i].fText;
                ++cut;
            } else {
                joined.push_back(frame[i]);
            }
        }
    }
    EXPECT_EQ(cut, 2) << "the story's two frame breaks";
    EXPECT_EQ(joined.size(), oneFrame.size());
    EXPECT_TRUE(joined == oneFrame) << "joined again, the usages are the one frame's";
}

// A table that no longer fits after its paragraph's text: the paragraph
// ends the first frame, and the whole table stands in the second. Another
// user changes a cell, and the user takes it in by the update trying the
// table's content; then relinks to the German version trying it, keeping
// the placed values or not. The table's item updates it, cell by cell, as
// for one frame: the frame whose text holds the table's start does not lay
// it out afresh, and its cells keep their keys.
TEST_F(ThreadedTags, ATableWhollyInTheNextFrameIsUpdatedCellByCellAsInOneFrame) {
    place(lines(21) + u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\rAfter the table");
    const Shape& threaded = fShapes[0];
    ASSERT_NE(table(threaded), host::kInvalidUID);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"Specs: ")), 0u);
    ASSERT_EQ(frameOf(threaded, host::InterfacePtr<host::ITableModel>(threaded.fDB, table(threaded))
                                    ->GetCellTextStart({0, 0})),
              1u)
        << "the table starts in the second frame";
    ASSERT_EQ(partCount(threaded), 1);
    expectQuiet("right after placing");
    // Each cell's own element: its keys, in row order.
    const auto cellElements = [](Shape& shape) {
        return cellKeys(shape, {L"A", L"O", L"C", L"VC", L"VO", L"W", L"PV"});
    };
    struct Step {
        const char* what;
        const wchar_t* request;  // an XML action, or none for the update
    };
    const Step steps[] = {
        {"the update trying the table's content", nullptr},
        {"a relink to the German version keeping the values, trying the table's content",
         L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
         L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>"},
        {"a relink back taking the values, trying the table's content",
         L"<relinkDocument updateAllValues=\"1\" tryTableContentUpdate=\"1\">"
         L"<VersionChange oldID=\"V-DE\" newID=\"V-BASE\"/></relinkDocument>"},
    };
    int volts = 20;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changeRows("rows[1][\"cells\"][1][\"content\"] = \"" + std::to_string(volts++) + " V\"");
        const auto counted = both<std::pair<int, int>>([this, &step](Shape& shape) {
            dtpUpdateCounts::instance().reset();
            if (step.request) {
                EXPECT_EQ(dtpXMLActionHandler::perform(*documentOf(shape.fDB), step.request), L"OK");
            } else {
                dtpUpdateOptions options(false);
                options.fTryTableContent = true;
                EXPECT_TRUE(commands(shape)->update(options, host::UIDRef::gNull));
            }
            return counts();
        });
        EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
        EXPECT_EQ(counted[0].second, 0) << "no table laid out afresh";
        const auto cells = both<std::vector<std::wstring>>(cellElements);
        EXPECT_EQ(cells[0], cells[1]) << "the cells' keys";
        EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
        for (bool writeBack : {false, true}) {
            const auto again = both<Records>([writeBack](Shape& shape) { return listed(shape, writeBack); });
            EXPECT_EQ(again[0], again[1]) << (writeBack ? "the write-back check" : "the check");
        }
    }
}

// A value that the second frame shows inside a tag the first frame begins.
struct FrameAloneCase {
    const std::u16string* story;
    const char* fragment;  // the text before the value
    std::string serverChange;
    std::u16string shown, changed, edited;
    std::wstring written;  // the write-back record of the user's edit, without the server's value
};

class ThreadedFrameAlone : public ThreadedTags {
protected:
    // The write-back records of one frame selected alone, as the check lists them.
    static Records frameRecords(const Shape& shape, std::size_t frame) {
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        Records records;
        for (const auto& [item, data] :
             logic->getFrameUpdateData(host::UIDRef(shape.fDB, shape.fFrames[frame]), -1, -1))
            for (const auto& [key, list] : data.updateLists)
                for (const dtpAttributeUpdateData& record : list)
                    records.push_back(key.object.fObjectID + L" " + record.attribID.fID + L" " +
                                      std::to_wstring(record.updateType) + L", " + record.dataValue + L" | " +
                                      record.dbValue);
        std::sort(records.begin(), records.end());
        return records;
    }
    void run(const FrameAloneCase& c) {
        place(*c.story);
        const std::u16string fragment(c.fragment, c.fragment + std::char_traits<char>::length(c.fragment));
        const std::u16string shown = fragment + u"\uFEFF" + c.shown, changed = fragment + u"\uFEFF" + c.changed;
        ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], shown)), 1u) << "the value in the second frame";

        // The user edits the value and writes back what a frame selected alone offers.
        for (const Shape& shape : fShapes)
            replaceText(shape, c.shown, c.edited);
        const Records edited{L"" + c.written + L" | " + std::wstring(c.shown.begin(), c.shown.end())};
        const Records oneFrame = frameRecords(fShapes[1], 0);
        EXPECT_EQ(oneFrame, edited);
        EXPECT_EQ(frameRecords(fShapes[0], 1), oneFrame) << "the second frame alone";
        EXPECT_EQ(frameRecords(fShapes[0], 0), Records()) << "the first frame alone: the value is the second's";
        EXPECT_EQ(listed(fShapes[0], true), edited) << "the document: listed once";
        for (const Shape& shape : fShapes)
            replaceText(shape, c.edited, c.shown);
        expectQuiet("after the edit was taken back");

        // The server changes it; the second frame alone is updated, the one frame the oracle.
        changeOnServer(c.serverChange);
        const auto counted = both<std::pair<int, int>>([](Shape& shape) {
            dtpUpdateCounts::instance().reset();
            const std::size_t frame = std::min<std::size_t>(1, shape.fFrames.size() - 1);
            EXPECT_TRUE(commands(shape)->update(dtpUpdateOptions(true, false, true),
                                                host::UIDRef(shape.fDB, shape.fFrames[frame])));
            return counts();
        });
        EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
        for (const Shape& shape : fShapes)
            EXPECT_GE(indexOf(shape, changed), 0) << shape.fName << ": the value is updated";
        EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
        expectQuiet("after the update of the frame");
    }
};

// The user selects the second frame alone, which shows the weight inside
// the condition that the first frame begins. The user edits the weight: the
// write-back of either frame alone offers it as the one frame does, and the
// document's write-back check lists it once. The server changes the weight:
// the update of that frame alone takes it, as the update of the one frame
// does, and both checks are then quiet.
TEST_F(ThreadedFrameAlone, AConditionCutByAFrameBreak) {
    run({&kCondition, "weight ",
         R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": ["1.6 kg"]}]})", u"1.4 kg",
         u"1.6 kg", u"1.7 kg", L"P-DRILL A-WEIGHT 1, 1.7 kg"});
}

// The same with the colour of the first lamp's copy, cut by the frame break.
TEST_F(ThreadedFrameAlone, ARepeatCopyCutByAFrameBreak) {
    run({&kRepeat, "colour ",
         R"({"values": [{"objectID": "P-OFFER-LAMP-W", "attribID": "A-COLOUR", "values": ["warm"]}]})", u"white",
         u"warm", u"amber", L"P-OFFER-LAMP-W A-COLOUR 1, amber"});
}

// The fourth frame alone shows the last part of the table that the first
// frame begins, alone in the story or inside a condition. Another user
// changes a size there: the update of that frame alone takes it, as the
// update of the one frame does, laying the table out afresh or, trying its
// content, cell by cell; both checks are then quiet.
// The user's edit of the accessory in that part is the table's to offer, in
// both documents, not the frame's.
TEST_F(ThreadedFrameAlone, ALaterPartOfATable) {
    const std::u16string inCondition = u"<TOVACOND RA=\"1\" TF=\"gone\">" + kNameAndSpecs + u"</TOVACOND>\rAfter";
    for (const bool tryContent : {false, true})
    for (const std::u16string* story : {&kNameAndSpecs, &inCondition}) {
        SCOPED_TRACE(tryContent ? "trying the table's content" : "laying the table out afresh");
        SCOPED_TRACE(story == &inCondition ? "inside a condition" : "in the story");
        ASSERT_TRUE(sHttp->reset());
        changeRows(kSizes);
        place(*story);
        ASSERT_EQ(partCount(fShapes[0]), 4);
        ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], u"48 mm")), 3u) << "the size in the last frame";
        changeRows(kSizes + "\nrows[54][\"cells\"][1][\"content\"] = \"49.5 mm\"");
        const auto counted = both<std::pair<int, int>>([tryContent](Shape& shape) {
            dtpUpdateCounts::instance().reset();
            dtpUpdateOptions options(true, false, true);
            options.fTryTableContent = tryContent;
            EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames.back())));
            return counts();
        });
        EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
        EXPECT_EQ(counted[1], std::make_pair(tryContent ? 1 : 0, tryContent ? 0 : 1));
        for (const Shape& shape : fShapes)
            EXPECT_GE(indexOf(shape, u"49.5 mm"), 0) << shape.fName << ": the size is updated";
        EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
        EXPECT_EQ(partCount(fShapes[0]), 4);
        expectQuiet("after the update of the frame");

        for (const Shape& shape : fShapes)
            replaceText(shape, u"10 pieces", u"12 pieces");
        EXPECT_EQ(frameRecords(fShapes[1], 0), Records());
        EXPECT_EQ(frameRecords(fShapes[0], 3), Records()) << "the fourth frame alone";
        EXPECT_EQ(listed(fShapes[0], true),
                  (Records{L"P-BITS A-NAME 1, Drill bit set, 12 pieces | Drill bit set, 10 pieces"}));
        for (Shape& shape : fShapes)
            ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
        fShapes = {};
    }
}

// Each update of one frame is a pass of its own: a table an earlier update
// took is taken again when the server changes it again, with nothing in
// between that starts a pass of the document, in the threaded story's last
// frame and in the one frame alike.
TEST_F(ThreadedFrameAlone, ATableAnEarlierUpdateTookIsTakenAgain) {
    changeRows(kSizes);
    place(kNameAndSpecs);
    ASSERT_EQ(partCount(fShapes[0]), 4);
    for (const char* size : {"49.5 mm", "50.5 mm"}) {
        SCOPED_TRACE(size);
        changeRows(kSizes + "\nrows[54][\"cells\"][1][\"content\"] = \"" + size + "\"");
        for (Shape& shape : fShapes) {
            dtpUpdateOptions options(true, false, true);
            options.fTryTableContent = true;
            EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames.back())));
            std::u16string wide(size, size + std::strlen(size));
            EXPECT_GE(indexOf(shape, wide), 0) << shape.fName << ": the size is updated";
        }
        expectQuiet("after the update of the frame");
    }
}

// The caret stands in a condition whose table stands wholly in the next
// frame. The update of that selection takes the cell another user changed
// as the one frame does: cell by cell trying the table's content, or laid
// out afresh.
TEST_F(ThreadedFrameAlone, ASelectionInAConditionTakesItsTableInTheNextFrame) {
    const std::u16string story = lines(21) + u"<TOVACOND RA=\"1\" TF=\"gone\">Specs: <TOVATABLE TT=\"TT-SPECS\" "
                                             u"O=\"P-DRILL\" OT=\"Product\" " KEYS u" /></TOVACOND>\rAfter the table";
    for (const bool tryContent : {true, false}) {
        SCOPED_TRACE(tryContent ? "trying the table's content" : "laying the table out afresh");
        ASSERT_TRUE(sHttp->reset());
        place(story);
        const Shape& threaded = fShapes[0];
        ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"Specs: ")), 0u);
        ASSERT_EQ(frameOf(threaded, host::InterfacePtr<host::ITableModel>(threaded.fDB, table(threaded))
                                        ->GetCellTextStart({0, 0})),
                  1u)
            << "the table wholly in the second frame";
        changeRows("rows[1][\"cells\"][1][\"content\"] = \"33 V\"");
        const auto counted = both<std::pair<int, int>>([tryContent](Shape& shape) {
            dtpUpdateCounts::instance().reset();
            const std::int32_t caret = indexOf(shape, u"Specs: ") + 2;
            dtpUpdateOptions options(true, true, !tryContent, caret, caret);
            options.fTryTableContent = tryContent;
            EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames[0])));
            return counts();
        });
        EXPECT_EQ(counted[0], counted[1]) << "text updates and tables";
        EXPECT_EQ(counted[1], std::make_pair(tryContent ? 1 : 0, tryContent ? 0 : 1));
        for (const Shape& shape : fShapes)
            EXPECT_GE(indexOf(shape, u"33 V"), 0) << shape.fName << ": the cell is updated";
        EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
        for (Shape& shape : fShapes)
            ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
        fShapes = {};
    }
}

// The user edits a cell of the drill's table; the server renames the drill.
// The update of the name as the selection (the menu's update of the
// selection, every kind asked for), or of the name's record alone, takes the
// name and leaves the table, the user's edit in it too: the table is a
// difference of its own, which the check still lists.
TEST_F(ThreadedFrameAlone, AnUpdateOfASelectedValueLeavesTheTablesOutsideIt) {
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "the name's record" : "the name selected");
        ASSERT_TRUE(sHttp->reset());
        place(kNameAndSpecs);
        for (const Shape& shape : fShapes)
            replaceText(shape, u"45 Nm", u"45 Nm typed");
        changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-NAME", "values": ["Cordless drill CD-20"]}]})");
        for (Shape& shape : fShapes) {
            SCOPED_TRACE(shape.fName);
            if (record) {
                dtpFrameUpdateDataMap chosen;
                for (const auto& [item, data] : commands(shape)->getFrameUpdateData(false))
                    for (const auto& [key, records] : data.updateLists)
                        for (const dtpAttributeUpdateData& each : records)
                            if (each.updateType == dtpAttributeUpdateData::kAttr)
                                chosen.emplace(item, dtpFrameUpdateData(data.context, data.version))
                                    .first->second.updateLists[key]
                                    .push_back(each);
                ASSERT_EQ(chosen.size(), 1u) << "the name's record";
                commands(shape)->databaseUpdate(chosen);
            } else {
                const std::int32_t caret = indexOf(shape, u"Cordless drill CD-18") + 3;
                const dtpUpdateOptions options(true, true, true, caret, caret);
                EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames.front())));
            }
            EXPECT_GE(indexOf(shape, u"Cordless drill CD-20"), 0) << "the name is taken";
            EXPECT_GE(indexOf(shape, u"45 Nm typed"), 0) << "the user's edit in the table stays";
        }
        for (Shape& shape : fShapes)
            ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
        fShapes = {};
    }
}

// The last frame shows the drill's table's last part and the whole prices
// table after it, whose cell the user edited. Its update alone, trying the
// tables' content, writes the prices cell back from the server, which
// shortens the story after the drill's table, and still takes the size
// that another user changed in the drill's table, as the one frame does.
TEST_F(ThreadedFrameAlone, TheUpdateOfALaterTableDoesNotHideAnEarlierOne) {
    changeRows(kSizes);
    place(kNameAndSpecs + u"\rPrices: <TOVATABLE TT=\"TT-PRICES\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />");
    ASSERT_EQ(frameOf(fShapes[0], indexOf(fShapes[0], u"129.00")), 3u) << "the prices in the last frame";
    for (const Shape& shape : fShapes)
        replaceText(shape, u"129.00", u"129.00 typed");
    changeRows(kSizes + "\nrows[54][\"cells\"][1][\"content\"] = \"49.5 mm\"");
    for (Shape& shape : fShapes) {
        SCOPED_TRACE(shape.fName);
        dtpUpdateOptions options(true, false, true);
        options.fTryTableContent = true;
        EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames.back())));
        EXPECT_LT(indexOf(shape, u"typed"), 0) << "the prices cell is written back";
        EXPECT_GE(indexOf(shape, u"49.5 mm"), 0) << "the drill's table takes the size";
    }
    EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
}

// Every frame's walk begins at its own text, whichever frame the user acts
// on: the second frame's first tag is the weight it shows inside the
// condition that the first frame begins, and the tag stands in that
// condition. A search for what encloses a range there goes back to the
// condition's start.
TEST_F(ThreadedFrameAlone, AFramesWalkBeginsAtItsOwnTextInsideTheTagTheFrameBeforeBegins) {
    place(kCondition);
    const Shape& threaded = fShapes[0];
    const std::int32_t condition = indexOf(threaded, u"\uFEFFBits");
    const std::int32_t weight = indexOf(threaded, u"weight \uFEFF") + 7;
    ASSERT_GE(condition, 0);
    ASSERT_EQ(frameOf(threaded, condition), 0u);
    ASSERT_EQ(frameOf(threaded, weight), 1u);
    inTOVAPageItemTextHelper second(host::UIDRef(threaded.fDB, threaded.fFrames[1]));
    std::unique_ptr<dtpTOVATextIterator> walk = createTextIterator(second);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->enclosingTagStart(), condition);
    EXPECT_EQ(walk->enclosingTableStart(), -1);
    ASSERT_NE(walk->next(), dtpTOVATextIterator::kNothing);
    EXPECT_EQ(walk->getOffset(), weight) << "the weight is the second frame's first tag";
    EXPECT_EQ(walk->getAttributeRef(L"A"), L"A-WEIGHT");
    const std::vector<dtpXMLElement> around = walk->enclosingTags(walk->getOffset());
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around.front().fName, L"TOVACOND");
}

// The table's anchor ends the first frame, the table stands wholly in the
// second. After a relink to the German version keeping the values, trying
// the table's content, another user changes a cell: the update of the
// table's selection, trying its content (the menu's update of the table's
// content), takes the cell as in one frame, cell by cell, the other cells
// keeping their keys; the update of everything laying tables out does it once.
TEST_F(ThreadedTags, ATableWhollyInTheNextFrameIsUpdatedOnceAsInOneFrame) {
    place(lines(21) + u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\rAfter the table");
    const Shape& threaded = fShapes[0];
    ASSERT_NE(table(threaded), host::kInvalidUID);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"Specs: ")), 0u);
    ASSERT_EQ(frameOf(threaded, host::InterfacePtr<host::ITableModel>(threaded.fDB, table(threaded))
                                    ->GetCellTextStart({0, 0})),
              1u)
        << "the table starts in the second frame";
    // Each cell's keys.
    const auto sortedCellKeys = [](Shape& shape) {
        std::vector<std::wstring> cells = cellKeys(shape, {L"C", L"VO", L"W"});
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    const auto relinked = both<std::wstring>([this](Shape& shape) {
        return dtpXMLActionHandler::perform(*documentOf(shape.fDB),
                                            L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                                            L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
    });
    EXPECT_EQ(relinked[0], L"OK");
    EXPECT_EQ(relinked[1], L"OK");
    const auto keysBefore = both<std::vector<std::wstring>>(sortedCellKeys);
    ASSERT_EQ(keysBefore[0], keysBefore[1]);
    ASSERT_EQ(std::count(keysBefore[0].begin(), keysBefore[0].end(), L" C=CTX-EN VO=V-DE W=WS-MAIN"), 12)
        << "every cell with a value in the German version: " << ::testing::PrintToString(keysBefore[0]);

    changeRows("rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
    const auto selected = both<std::pair<int, int>>([](Shape& shape) {
        dtpUpdateCounts::instance().reset();
        // The selection at the table's anchor, widened to the table's tag, as the menu asks.
        const std::int32_t anchor = indexOf(shape, u"Specs: ") + 7;
        dtpUpdateOptions options(true, true, false, anchor, anchor + 1);
        options.fTryTableContent = true;
        EXPECT_TRUE(commands(shape)->update(options, host::UIDRef(shape.fDB, shape.fFrames[0])));
        return counts();
    });
    EXPECT_EQ(selected[1], (std::pair<int, int>{1, 0})) << "one frame: the cell alone";
    EXPECT_EQ(selected[0], selected[1]);
    const auto keysAfter = both<std::vector<std::wstring>>(sortedCellKeys);
    EXPECT_EQ(keysAfter[0], keysAfter[1]) << "the cells' keys";
    EXPECT_GE(std::count(keysAfter[0].begin(), keysAfter[0].end(), L" C=CTX-EN VO=V-DE W=WS-MAIN"), 11)
        << "the cells the update did not rewrite keep their keys";
    EXPECT_EQ(text(threaded), text(fShapes[1]));

    changeRows("rows[1][\"cells\"][1][\"content\"] = \"22 V\"");
    const auto everything = both<std::pair<int, int>>([](Shape& shape) {
        dtpUpdateCounts::instance().reset();
        EXPECT_TRUE(commands(shape)->update(dtpUpdateOptions(false), host::UIDRef::gNull));
        return counts();
    });
    EXPECT_EQ(everything[1], (std::pair<int, int>{0, 1})) << "one frame: the table laid out once";
    EXPECT_EQ(everything[0], everything[1]);
    EXPECT_EQ(text(threaded), text(fShapes[1]));
    for (bool writeBack : {false, true}) {
        const auto again = both<Records>([writeBack](Shape& shape) { return listed(shape, writeBack); });
        EXPECT_EQ(again[0], again[1]) << (writeBack ? "the write-back check" : "the check");
    }
}

// What one frame shows: the values whose text starts in it, whatever tag
// encloses them, and none other. The threaded story's frame is checked
// against the values it shows; the one frame, where it answers for all of
// them, stays the oracle of the document's answers.
class ThreadedFrameShows : public ThreadedFrameAlone {
protected:
    // The write-back records of a selection in the frame, as the UI's
    // direct write-back asks for them.
    static Records selectionRecords(const Shape& shape, std::size_t frame, std::int32_t start, std::int32_t end) {
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        Records records;
        for (const auto& [item, data] :
             logic->getFrameUpdateData(host::UIDRef(shape.fDB, shape.fFrames[frame]), start, end))
            for (const auto& [key, list] : data.updateLists)
                for (const dtpAttributeUpdateData& record : list)
                    records.push_back(key.object.fObjectID + L" " + record.attribID.fID + L" " +
                                      std::to_wstring(record.updateType) + L", " + record.dataValue + L" | " +
                                      record.dbValue);
        std::sort(records.begin(), records.end());
        return records;
    }
    // The user's element naming the drill and no attribute round [start, end).
    static void markElement(const Shape& shape, std::int32_t start, std::int32_t end) {
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference made;
        ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), story(shape), start, end,
                                          host::XMLReference(), true, &made),
                  host::kSuccess);
        for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", L"V-BASE"}})
            ASSERT_EQ(attributes->CreateAttribute(made, host::WideString(name), host::WideString(value)),
                      host::kSuccess);
    }
    // Where each occurrence of the fragment starts.
    static std::vector<std::int32_t> allOf(const Shape& shape, const std::u16string& fragment) {
        std::vector<std::int32_t> found;
        const std::u16string all = text(shape);
        for (std::size_t at = all.find(fragment); at != std::u16string::npos; at = all.find(fragment, at + 1))
            found.push_back(static_cast<std::int32_t>(at));
        return found;
    }
    static std::size_t occurrences(const Shape& shape, const std::u16string& fragment) {
        return allOf(shape, fragment).size();
    }
    static bool updateFrame(const Shape& shape, std::size_t frame) {
        return commands(shape)->update(dtpUpdateOptions(true, false, true),
                                       host::UIDRef(shape.fDB, shape.fFrames[frame]));
    }
};

// The condition's start and the bits' name stand in the first frame, its
// weight in the second. The user edits both values: a selection in the
// weight, and the second frame alone, offer the weight alone for writing
// back; the first frame alone the name alone; the document both, once each.
TEST_F(ThreadedFrameShows, TheWriteBackOfAFrameOffersTheValuesItShowsInsideATagCutByItsBreak) {
    place(kCondition);
    const Shape& threaded = fShapes[0];
    for (const Shape& shape : fShapes) {
        replaceText(shape, u"10 pieces", u"12 pieces");
        replaceText(shape, u"1.4 kg", u"1.7 kg");
    }
    const std::int32_t weight = indexOf(threaded, u"1.7 kg");
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"12 pieces")), 0u);
    ASSERT_EQ(frameOf(threaded, weight), 1u);
    const Records name{L"P-BITS A-NAME 1, Drill bit set, 12 pieces | Drill bit set, 10 pieces"};
    const Records weightEdit{L"P-DRILL A-WEIGHT 1, 1.7 kg | 1.4 kg"};
    EXPECT_EQ(selectionRecords(threaded, 1, weight + 1, weight + 1), weightEdit) << "the caret in the weight";
    EXPECT_EQ(frameRecords(threaded, 1), weightEdit) << "the second frame alone";
    EXPECT_EQ(frameRecords(threaded, 0), name) << "the first frame alone";
    Records both = name;
    both.insert(both.end(), weightEdit.begin(), weightEdit.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(listed(threaded, true), both);
    EXPECT_EQ(listed(fShapes[1], true), both);
    EXPECT_EQ(frameRecords(fShapes[1], 0), both) << "the one frame shows both";
}

// The user's element naming the drill runs round the whole story, sixty
// lines each showing the drill's name, over three frames. The user edits
// the name on the first line and on the fiftieth: a selection in the third
// frame, and that frame alone, offer the fiftieth's edit alone. The server
// renames the drill: the update of the third frame alone renames the names
// it shows, and no other; the update of the document the rest, as in one
// frame.
TEST_F(ThreadedFrameShows, AnElementRoundAWholeStoryLeavesEachFrameTheValuesItShows) {
    std::u16string whole;
    for (int line = 1; line <= 60; ++line) {
        const std::string one = "Line " + std::to_string(line) + " ";
        whole += std::u16string(one.begin(), one.end()) +
                 u"<TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />" + (line < 60 ? u"\r" : u"");
    }
    place(whole);
    for (const Shape& shape : fShapes)
        markElement(shape, 0, static_cast<std::int32_t>(text(shape).size()) - 1);
    const Shape& threaded = fShapes[0];
    const std::vector<std::int32_t> names = allOf(threaded, u"Cordless drill CD-18");
    ASSERT_EQ(names.size(), 60u);
    std::array<std::size_t, 4> shown{};
    for (std::int32_t at : names)
        ++shown[std::min<std::size_t>(frameOf(threaded, at), 3)];
    ASSERT_EQ(frameOf(threaded, names[49]), 2u) << "the fiftieth line in the third frame";
    ASSERT_GT(shown[2], 0u);
    ASSERT_EQ(shown[0] + shown[1] + shown[2], 60u) << "three frames show the story";
    expectQuiet("right after placing and marking");

    for (const Shape& shape : fShapes) {
        const std::vector<std::int32_t> at = allOf(shape, u"Cordless drill CD-18");
        for (std::int32_t line : {49, 0}) {
            ASSERT_EQ(host::TextCmds::InsertText(story(shape), at[static_cast<std::size_t>(line)] + 20,
                                                 line ? u" fifty" : u" one"),
                      host::kSuccess);
        }
    }
    const std::int32_t fifty = indexOf(threaded, u"CD-18 fifty");
    const Records edited{L"P-DRILL A-NAME 1, Cordless drill CD-18 fifty | Cordless drill CD-18"};
    EXPECT_EQ(selectionRecords(threaded, 2, fifty, fifty + 5), edited) << "a selection in the third frame";
    EXPECT_EQ(frameRecords(threaded, 2), edited) << "the third frame alone";
    EXPECT_EQ(frameRecords(threaded, 0), (Records{L"P-DRILL A-NAME 1, Cordless drill CD-18 one | Cordless drill CD-18"}))
        << "the first frame alone";
    EXPECT_EQ(listed(threaded, true), listed(fShapes[1], true));
    for (const Shape& shape : fShapes) {
        replaceText(shape, u"CD-18 fifty", u"CD-18");
        replaceText(shape, u"CD-18 one", u"CD-18");
    }

    changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-NAME", "values": ["Drill CD-20"]}]})");
    ASSERT_TRUE(updateFrame(threaded, 2));
    EXPECT_EQ(occurrences(threaded, u"Drill CD-20"), shown[2]) << "the names the third frame shows";
    for (std::int32_t at : allOf(threaded, u"Drill CD-20"))
        EXPECT_EQ(frameOf(threaded, at), 2u);
    const auto updated = both<bool>([](Shape& shape) {
        return commands(shape)->update(dtpUpdateOptions(true, false, true), host::UIDRef::gNull);
    });
    EXPECT_TRUE(updated[0] && updated[1]);
    EXPECT_EQ(occurrences(threaded, u"Drill CD-20"), 60u);
    EXPECT_EQ(text(threaded), text(fShapes[1]));
    expectQuiet("after the update of everything");
}

// The user's element runs round paragraphs that cross two frame breaks: a
// weight the second frame shows and a SKU the third shows. The server
// changes both: the update of the third frame alone takes the SKU and
// leaves the weight, which the second frame's update then takes.
TEST_F(ThreadedFrameShows, AnElementAcrossTwoBreaksLeavesTheLaterFrameItsOwnValues) {
    const std::u16string paragraphs = lines(20) + u"Start of the element\r" + lines(24) +
                                 u"weight <TOVAREF A=\"A-WEIGHT\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\r" +
                                 lines(20) + u"sku <TOVAREF A=\"A-SKU\" O=\"P-BITS\" OT=\"Product\" " KEYS u" />\r" +
                                 u"End of the element\rAfter it";
    place(paragraphs);
    for (const Shape& shape : fShapes)
        markElement(shape, indexOf(shape, u"Start of"), indexOf(shape, u"End of the element") + 18);
    const Shape& threaded = fShapes[0];
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"Start of")), 0u);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"weight ")), 1u);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"sku ")), 2u);
    expectQuiet("right after placing and marking");

    changeOnServer(R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": ["1.6 kg"]},)"
                   R"( {"objectID": "P-BITS", "attribID": "A-SKU", "values": ["DB-12"]}]})");
    ASSERT_TRUE(updateFrame(threaded, 2));
    EXPECT_GE(indexOf(threaded, u"sku \uFEFFDB-12"), 0) << "the SKU the third frame shows";
    EXPECT_GE(indexOf(threaded, u"weight \uFEFF1.4 kg"), 0) << "the weight the second frame shows";
    ASSERT_TRUE(updateFrame(threaded, 1));
    EXPECT_GE(indexOf(threaded, u"weight \uFEFF1.6 kg"), 0);
    ASSERT_TRUE(commands(fShapes[1])->update(dtpUpdateOptions(true, false, true), host::UIDRef::gNull));
    EXPECT_EQ(text(threaded), text(fShapes[1]));
    expectQuiet("after the updates");
}

// The second frame moves to a layer of its own, mapped to the German
// version: the layer action gives the weight that frame shows inside the
// condition the German version, and the values of the first frame keep the
// base version.
TEST_F(ThreadedFrameShows, ALayerMappedForOneFrameGivesTheValuesItShowsItsVersion) {
    place(kCondition);
    const Shape& threaded = fShapes[0];
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"weight ")), 1u);
    host::UID layer = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewLayer(threaded.fDB, host::NewLayerSpec{host::PMString("Text DE")}, &layer), host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::MoveToLayer(host::UIDList(threaded.fDB, {threaded.fFrames[1]}), layer), host::kSuccess);
    dtpLayerVersionMap layers;
    layers[L"Text DE"] = {L"V-DE", dtpContextID(L"CTX-DE"), dtpWorkspaceID(L"WS-MAIN")};
    commands(threaded)->performLayerVersionUpdates(layers, false, 0, false);

    // The version of each value tag, by the attribute it shows.
    std::map<std::wstring, std::wstring> versions;
    forEachElement(threaded, [&](host::IIDXMLElement& element) {
        if (element.GetTagString().ToWString() == L"TOVAREF")
            versions[element.GetAttributeValue(host::WideString(L"O")).ToWString() + L" " +
                     element.GetAttributeValue(host::WideString(L"A")).ToWString()] =
                element.GetAttributeValue(host::WideString(L"VO")).ToWString();
    });
    EXPECT_EQ(versions[L"P-DRILL A-WEIGHT"], L"V-DE") << "the weight the second frame shows";
    EXPECT_EQ(versions[L"P-BITS A-NAME"], L"V-BASE") << "the name the first frame shows";
}

// The frame that shows the drill's table moves to a layer of its own,
// mapped to the German version; the layer action keeps the placed values
// or takes the server's, trying the table's content or not, also where the
// table's tag ends the frame before and the table stands wholly here. The table's
// tag and every value tag in its cells go to that version, and nothing is
// reported, in the threaded story and in the one frame.
TEST_F(ThreadedTags, ALayerMappedForTheFrameShowingATableMovesTheTableToItsVersion) {
    struct Case {
        std::int32_t mode;
        bool tryTable;
    };
    const std::u16string inTheNextFrame =
        lines(21) + u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" " KEYS u" />\rAfter the table";
    for (const std::u16string* story : {&kNameAndSpecs, &inTheNextFrame})
    for (const Case c : {Case{2, false}, Case{2, true}, Case{0, false}, Case{0, true}}) {
        SCOPED_TRACE((c.mode == 2 ? "keeping the values" : "taking the values") +
                     std::string(c.tryTable ? ", trying the table" : ""));
        SCOPED_TRACE(story == &inTheNextFrame ? "the table's tag ends the frame before" : "the table after its tag");
        ASSERT_TRUE(sHttp->reset());
        place(*story);
        for (Shape& shape : fShapes) {
            SCOPED_TRACE(shape.fName);
            const std::size_t shows = frameOf(
                shape, host::InterfacePtr<host::ITableModel>(shape.fDB, table(shape))->GetCellTextStart({0, 0}));
            ASSERT_LT(shows, shape.fFrames.size());
            const host::UID frame = shape.fFrames[shows];
            host::UID layer = host::kInvalidUID;
            ASSERT_EQ(host::LayoutCmds::NewLayer(shape.fDB, host::NewLayerSpec{host::PMString("Frame alone")}, &layer),
                      host::kSuccess);
            ASSERT_EQ(host::LayoutCmds::MoveToLayer(host::UIDList(shape.fDB, {frame}), layer), host::kSuccess);
            dtpLayerVersionMap layers;
            layers[L"Frame alone"] = {L"V-DE", dtpContextID(L"CTX-DE"), dtpWorkspaceID(L"WS-MAIN")};
            const std::size_t mark = outLog().size();
            commands(shape)->performLayerVersionUpdates(layers, c.tryTable, c.mode, false);
            const std::string logged = outLog().substr(mark);
            EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;

            host::InterfacePtr<host::ITableModel> model(shape.fDB, table(shape));
            const std::int32_t first = model->GetCellTextStart({0, 0});
            host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
            int inTable = 0;
            forEachElement(shape, [&](host::IIDXMLElement& element) {
                const std::wstring name = element.GetTagString().ToWString();
                std::int32_t at = 0, last = 0;
                if (!element.HasAttribute(host::WideString(L"VO")) ||
                    !xml->GetElementIndices(element.GetXMLReference(), &at, &last))
                    return;
                if (name == L"TOVATABLE" || at >= first) {
                    ++inTable;
                    EXPECT_EQ(element.GetAttributeValue(host::WideString(L"VO")).ToWString(), L"V-DE")
                        << host::WideString(name).ToUTF8() << " at " << at;
                }
            });
            EXPECT_GE(inTable, 2) << "the table's tag and the weight in its cell";
        }
        for (Shape& shape : fShapes)
            ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(shape.fDB)), host::kSuccess);
        fShapes = {};
    }
}

// A repeat area still in its template's form, whose start tag the first
// frame's break cuts from its content's value: placing the story threaded
// gives what placing it in one frame gives, each lamp's colour placed in
// its own copy, and both checks then find nothing.
TEST_F(ThreadedTags, ATemplateAreaCutByAFrameBreakIsPlacedAsInOneFrame) {
    const std::u16string story = lines(22) + u"<TOVAREPEAT O=\"P-OFFER-LAMP\" OT=\"Product\" NF=\"children\" RS=\"\\n\" "
                                             KEYS u">Lamp\rin\rcolour <TOVAREF A=\"A-COLOUR\" " KEYS
                                             u" /></TOVAREPEAT>\rAfter the lamps";
    fShapes[0] = build("threaded", {1, 1, 1}, {{0, {36, 36, 576, 386}}, {1, {36, 36, 576, 386}},
                                               {1, {36, 406, 576, 756}}, {2, {36, 36, 576, 736}}});
    fShapes[1] = build("one frame", {1}, {{0, {36, 36, 576, 5000}}});
    for (Shape& shape : fShapes)
        ASSERT_TRUE(host::SetStoryText(host::StoryOf(shape.fDB, shape.fFrames.front()), story));
    const Shape& threaded = fShapes[0];
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"<TOVAREPEAT")), 0u);
    ASSERT_EQ(frameOf(threaded, indexOf(threaded, u"<TOVAREF A=\"A-COLOUR\"")), 1u)
        << "the template's value in the second frame";
    for (Shape& shape : fShapes)
        ASSERT_TRUE(commands(shape)->update(dtpUpdateOptions(true, false, true), host::UIDRef::gNull));
    EXPECT_EQ(text(threaded), text(fShapes[1]));
    EXPECT_GE(indexOf(threaded, u"colour \uFEFFwhite"), 0) << "the white lamp's colour in its copy";
    expectQuiet("after placing");
}

#undef KEYS

}  // namespace
}  // namespace actionstest

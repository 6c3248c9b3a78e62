// Marking ranges as elements, keeping their attributes, replacing what they
// hold, tables in text, and the extension interfaces another plug-in adds.
#include "TextHelperTestSupport.h"

#include "host/FactoryList.h"
#include "host/table/Table.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

dtpXMLElement tag(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes)
{
    dtpXMLElement element(L"TOVAREF");
    for (const auto& [name, value] : attributes)
        element.setAttribute(name, value);
    return element;
}

// The element whose start marker stands at the index, with its attributes.
std::string elementAt(const host::UIDRef& story, std::int32_t index)
{
    host::InterfacePtr<host::ITextModel> model(story);
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    for (host::UID uid : model->GetElementsIn(0, model->TotalLength())) {
        std::int32_t first = -1, last = -1;
        const host::XMLReference ref(story.GetDataBase(), uid);
        if (!utils->GetElementIndices(ref, &first, &last) || first != index)
            continue;
        host::InterfacePtr<host::IIDXMLElement> e(ref.Instantiate());
        std::string out = e->GetTagString().ToUTF8() + " " + std::to_string(first) + "-" + std::to_string(last);
        for (int i = 0; i < e->GetAttributeCount(); ++i)
            out += " " + e->GetAttributeNameAt(i).ToUTF8() + "=" + e->GetAttributeValueAt(i).ToUTF8();
        return out;
    }
    return "none";
}

// A helper over a table of the story, as the table text helpers are.
class TableTextHelper : public inTOVAPageItemTextHelper {
public:
    using inTOVAPageItemTextHelper::inTOVAPageItemTextHelper;
    host::UIDRef getTableModelUIDRef() override { return fTable; }
    host::UIDRef fTable;
};

class StoryTaggingTest : public TextHelperTest {
protected:
    host::UIDRef insertTable(std::int32_t at) {
        host::NewTableSpec spec;
        spec.rows = 1;
        spec.cols = 2;
        host::UID table;
        EXPECT_EQ(host::TableCmds::InsertTable(fStory, at, spec, &table), host::kSuccess);
        return host::UIDRef(fDB, table);
    }
};

TEST_F(StoryTaggingTest, MarkRangeAndAttributes)
{
    setText(u"price: 12 EUR");
    ASSERT_TRUE(base().markRange(tag({{L"O", L"7"}, {L"A", L"price"}}), 7, 9));
    EXPECT_EQ(elementAt(fStory, 7), "TOVAREF 7-10 A=price O=7");
    ASSERT_TRUE(base().markRange(tag({}), 0, 5));  // no attributes: the element alone
    EXPECT_EQ(elementAt(fStory, 0), "TOVAREF 0-6");

    // Missing or empty in the description: deleted; the rest set or made.
    dtpXMLElement next = tag({{L"O", L"8"}, {L"PV", L"12"}});
    next.fAttributes[L"A"] = L"";
    base().updateTagging(next, 9);
    EXPECT_EQ(elementAt(fStory, 9), "TOVAREF 9-12 O=8 PV=12");
}

TEST_F(StoryTaggingTest, ModifyResolvedAttribOnBothPaths)
{
    setText(u"a 12 b");
    ASSERT_TRUE(base().markRange(tag({{L"O", L"7"}}), 2, 4));  // "a \uFEFF12\uFEFF b"
    // Plain text: the element stays, its text and attributes change.
    ASSERT_TRUE(base().modifyResolvedAttrib(L"345", tag({{L"O", L"9"}}), 2, 6));
    EXPECT_EQ(text(), u"a \uFEFF345\uFEFF b\r");
    EXPECT_EQ(elementAt(fStory, 2), "TOVAREF 2-6 O=9");

    // Paragraph-level text replaces the whole range by a newly marked one;
    // a failed import keeps the old text and element.
    const std::string before = dump();
    {
        host::ScopedFault fault("kPasteTextCmdBoss:Do");
        EXPECT_FALSE(base().modifyResolvedAttrib(L"<ParaStyle:Head>new", tag({{L"O", L"10"}}), 2, 7));
        EXPECT_EQ(dump(), before);
    }
    ASSERT_TRUE(base().modifyResolvedAttrib(L"<ParaStyle:Head>new", tag({{L"O", L"10"}}), 2, 7));
    EXPECT_EQ(text(), u"a \uFEFFnew\uFEFF b\r");
    EXPECT_EQ(elementAt(fStory, 2), "TOVAREF 2-6 O=10");

    EXPECT_FALSE(base().modifyResolvedAttrib(L"x", tag({}), 0, 1));  // no element there
}

TEST_F(StoryTaggingTest, TablesAreDeletedByTheirSpans)
{
    setText(u"ab\rcd\ref");
    const host::UIDRef first = insertTable(3), second = insertTable(text().find(u'e'));
    const std::u16string withTables = text();
    EXPECT_EQ(base().deleteTable(), 0);  // a frame's helper has no table
    EXPECT_EQ(text(), withTables);
    // The first item has no table; the span of the two that have goes.
    EXPECT_EQ(base().deleteTables({host::UIDRef::gNull, second, first}), 3);
    EXPECT_EQ(text(), u"ab\ref\r");
    EXPECT_EQ(base().deleteTables(std::vector<host::UIDRef>{}), 0);
}

TEST_F(StoryTaggingTest, ReplaceTableKeepsTheTableWhenTheInsertFails)
{
    setText(u"ab");
    TableTextHelper helper(host::UIDRef(fDB, fFrame));
    helper.fTable = insertTable(1);
    const std::string before = dump();
    {
        host::ScopedFault fault("kInsertTextCmdBoss:Do");
        helper.replaceTable(L"T");
        EXPECT_EQ(dump(), before);
    }
    helper.replaceTable(L"T");
    EXPECT_EQ(text(), u"aTb\r");
}

// The extension interfaces as a test plug-in adds them: every call recorded.
std::vector<std::string> sCalls;

class TableExtension : public host::CPMUnknown<IinTOVATableExtension> {
public:
    using CPMUnknown::CPMUnknown;
    void setPageItemIDData(host::UID table) override { sCalls.push_back("inserted " + std::to_string(table.Get())); }
    void setCellData(std::int32_t row, std::int32_t column, const std::wstring& text, std::int32_t, std::int32_t,
                     const std::wstring&, const std::wstring& bg, const std::wstring&, const std::wstring&,
                     const std::wstring&, const std::wstring&, const std::wstring&, bool placeable,
                     const std::wstring&, const std::wstring&, const std::wstring&) override {
        sCalls.push_back("cell " + std::to_string(row) + "," + std::to_string(column) + " " +
                         host::WideString(text).ToUTF8() + " " + host::WideString(bg).ToUTF8() +
                         (placeable ? " placeable" : ""));
    }
    void insertText() override { sCalls.push_back("updated"); }
};
class FrameExtension : public host::CPMUnknown<IinTOVAFrameExtension> {
public:
    using CPMUnknown::CPMUnknown;
    void setTop(double top) override { sCalls.push_back("top " + std::to_string(static_cast<int>(top))); }
    void beforeFit(std::int32_t flags) override { sCalls.push_back("fit " + std::to_string(flags)); }
    void setSplitState(bool split, bool fitHeight) override {
        sCalls.push_back(std::string("split ") + (split ? "1" : "0") + (fitHeight ? "1" : "0"));
    }
    void itemDeleted() override { sCalls.push_back("deleted"); }
};
CREATE_PMINTERFACE(TableExtension, 0xa79f0);
CREATE_PMINTERFACE(FrameExtension, 0xa79f1);
const host::AddInRegistration sTables(host::kTableModelBoss, IinTOVATableExtension::kDefaultIID,
                                      host::ImplementationID(0xa79f0));
const host::AddInRegistration sFrames(host::kSplineItemBoss, IinTOVAFrameExtension::kDefaultIID,
                                      host::ImplementationID(0xa79f1));

TEST_F(StoryTaggingTest, ExtensionInterfacesAreCalledWhenPresent)
{
    setText(u"ab");
    const host::UIDRef table = insertTable(1);
    const host::UIDRef frame(fDB, fFrame);
    inTOVAExtensions::CellData cell;
    cell.row = 1;
    cell.column = 2;
    cell.text = L"x";
    cell.bg = L"Black";
    sCalls.clear();
    // An object without the interface: nothing is called, nothing fails.
    inTOVAExtensions::tableInserted(frame);
    inTOVAExtensions::cellWillChange(fStory, cell);
    inTOVAExtensions::splitPartMade(table, 40);
    inTOVAExtensions::beforeFit(fStory, 1);
    EXPECT_TRUE(sCalls.empty());

    inTOVAExtensions::tableInserted(table);
    inTOVAExtensions::cellWillChange(table, cell);
    inTOVAExtensions::tableUpdated(table);
    inTOVAExtensions::splitPartMade(frame, 40);
    inTOVAExtensions::beforeFit(frame, 3);
    EXPECT_EQ(sCalls, (std::vector<std::string>{"inserted " + std::to_string(table.GetUID().Get()),
                                                "cell 1,2 x Black", "updated", "top 40", "fit 3"}));
}

}  // namespace
}  // namespace texthelpertest

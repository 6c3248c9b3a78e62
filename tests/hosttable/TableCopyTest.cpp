// A tagged table copied with its text frame, in its document and into
// another: the copy carries an element of its own for the table and for
// each cell, with the original's tags and attributes, tied to the copy's
// cells; text elements inside a cell stay under the cell's; undo and redo
// give the files back byte for byte.
#include "TableFixture.h"

namespace hosttest {
namespace {

// Each test starts from a fully tagged 3 x 2 table in one frame. ExpectTaggedLikeTheOriginal is
// the shared measure: run on a copy it checks the copy, run on the source table it checks that the
// source was left alone. The static helpers take references that carry their database, so they
// also work on a copy in another document.
class TableCopyTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        story = Thread(1, 400);
        ASSERT_TRUE(SetStoryText(story, u"Specs:\r"));
        NewTableSpec spec;
        spec.rows = 3;
        spec.cols = 2;
        // The seven characters of "Specs:\r" take indices 0 to 6, so index 7 is just past them and
        // the table has text ahead of it in the story.
        table = Insert(story, 7, spec);
        const char16_t* texts[3][2] = {{u"Name", u"Value"}, {u"Voltage", u"18 V"}, {u"Weight", u"1.6 kg"}};
        for (std::int32_t r = 0; r < 3; ++r)
            for (std::int32_t c = 0; c < 2; ++c) SetCell(table, {r, c}, texts[r][c]);
        // "18" of the voltage cell and "1.6" of the weight's carry value
        // tags of their own, which tagging the table puts under the cells'.
        const std::int32_t at = TableOf(table)->GetCellTextStart({1, 1});
        XMLReference value;
        ASSERT_EQ(Utils<IXMLElementCommands>()->CreateElement(WideString(L"TOVAREF"), story, at, at + 2, XMLReference(),
                                                               true, &value),
                  kSuccess);
        // Read only now: the first element put a marker on each side of "18", so this cell's text
        // has moved on by two. A start taken before that call would tag the wrong characters.
        const std::int32_t weight = TableOf(table)->GetCellTextStart({2, 1});
        XMLReference second;
        ASSERT_EQ(Utils<IXMLElementCommands>()->CreateElement(WideString(L"TOVAREF"), story, weight, weight + 3,
                                                               XMLReference(), true, &second),
                  kSuccess);
        XMLReference element;
        ASSERT_EQ(Cmds(table)->TagTable(WideString(L"TOVATABLE"), WideString(L"Cell"), &element), kSuccess);
        ASSERT_EQ(Parent(value), TableOf(table)->GetCellElement({1, 1}));
        InterfacePtr<IXMLAttributeCommands> attributes(Utils<IXMLAttributeCommands>());
        ASSERT_EQ(attributes->CreateAttribute(value, WideString(L"A"), WideString(L"A-VOLTAGE")), kSuccess);
        ASSERT_EQ(attributes->CreateAttribute(second, WideString(L"A"), WideString(L"A-WEIGHT")), kSuccess);
        ASSERT_EQ(attributes->CreateAttribute(element, WideString(L"TT"), WideString(L"TT-SPECS")), kSuccess);
        ASSERT_EQ(attributes->CreateAttribute(element, WideString(L"PV"), WideString(L"<table/>")), kSuccess);
        // Each cell's RC gives its own address, such as "2,1" for the last, so cell elements
        // copied in the wrong order are caught even though all six have the same tag.
        for (std::int32_t r = 0; r < 3; ++r)
            for (std::int32_t c = 0; c < 2; ++c)
                ASSERT_EQ(attributes->CreateAttribute(TableOf(table)->GetCellElement({r, c}), WideString(L"RC"),
                                                      WideString(std::to_wstring(r) + L"," + std::to_wstring(c))),
                          kSuccess);
        // With the history cleared, an undo in a test can reach only what that test did, not the
        // tagging above.
        CmdUtils::ClearUndoHistory(fDB);
    }
    static XMLReference Parent(const XMLReference& e) {
        InterfacePtr<IIDXMLElement> elem(e.Instantiate());
        return elem ? elem->GetParent() : XMLReference();
    }
    static WideString Attribute(const XMLReference& e, const wchar_t* name) {
        InterfacePtr<IIDXMLElement> elem(e.Instantiate());
        return elem ? elem->GetAttributeValue(WideString(name)) : WideString();
    }
    static std::vector<UID> TablesOf(const UIDRef& s) { return InterfacePtr<ITableList>(s, kTableListIID)->GetTables(); }
    static std::u16string CellTextOf(const UIDRef& t, GridAddress cell) {
        InterfacePtr<ITableModel> m(t);
        InterfacePtr<ITextModel> text(m->GetStoryRef(), kTextModelIID);
        return text->GetText(m->GetCellTextStart(cell), m->GetCellTextLength(cell));
    }

    // `t` is tagged as the original is: its element, each cell's in
    // row order under it, and the two value tags under their cells'.
    void ExpectTaggedLikeTheOriginal(const UIDRef& t, bool isCopy) {
        IDataBase* db = t.GetDataBase();
        InterfacePtr<ITableModel> m(t);
        ASSERT_TRUE(m);
        const XMLReference element = InterfacePtr<IXMLReferenceData>(t, kXMLReferenceDataIID)->GetReference();
        ASSERT_TRUE(element.IsValid());
        // The reference must lead into the table's own database: a copy elsewhere that still
        // pointed back to the source would pass the tag and attribute checks below.
        EXPECT_EQ(element.fDataBase, db);
        if (isCopy) {
            EXPECT_NE(element, InterfacePtr<IXMLReferenceData>(UIDRef(fDB, table), kXMLReferenceDataIID)->GetReference());
        }
        InterfacePtr<IIDXMLElement> elem(element.Instantiate());
        ASSERT_TRUE(elem);
        EXPECT_EQ(elem->GetTagString(), WideString(L"TOVATABLE"));
        EXPECT_EQ(Attribute(element, L"TT"), WideString(L"TT-SPECS"));
        EXPECT_EQ(Attribute(element, L"PV"), WideString(L"<table/>"));
        std::int32_t first = -1, last = -1;
        InterfacePtr<IXMLUtils> xml(Utils<IXMLUtils>());
        // The markers stand directly outside the table's text: if that begins at 8 with a span of
        // n, the start marker is at 7 and the end marker at 8 + n.
        ASSERT_TRUE(xml->GetElementIndices(element, &first, &last));
        InterfacePtr<ITableTextContainer> container(t, kTableTextContainerIID);
        EXPECT_EQ(first + 1, container->GetTextIndex()) << "the element marks the copy's text";
        EXPECT_EQ(last, container->GetTextIndex() + container->GetTextSpan());
        ASSERT_EQ(elem->GetChildCount(), 6);
        // Counts on across both loops, so cell {r, c} is child r * 2 + c: {1, 0} is child 2 and
        // {2, 1} is child 5.
        int i = 0;
        for (std::int32_t r = 0; r < 3; ++r)
            for (std::int32_t c = 0; c < 2; ++c, ++i) {
                SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
                const XMLReference cell = m->GetCellElement({r, c});
                EXPECT_EQ(elem->GetNthChild(i), cell);
                InterfacePtr<IIDXMLElement> ce(cell.Instantiate());
                ASSERT_TRUE(ce);
                EXPECT_EQ(ce->GetTagString(), WideString(L"Cell"));
                EXPECT_EQ(ce->GetContent(), (XMLContent{kXMLCellContent, t.GetUID()}));
                EXPECT_EQ(Parent(cell), element);
                EXPECT_EQ(Attribute(cell, L"RC"), WideString(std::to_wstring(r) + L"," + std::to_wstring(c)));
                if (isCopy) {
                    EXPECT_NE(cell, TableOf(table)->GetCellElement({r, c}));
                }
            }
        InterfacePtr<IIDXMLElement> voltage(m->GetCellElement({1, 1}).Instantiate());
        ASSERT_EQ(voltage->GetChildCount(), 1);
        const XMLReference value = voltage->GetNthChild(0);
        EXPECT_EQ(Attribute(value, L"A"), WideString(L"A-VOLTAGE"));
        // The indices are used again, now for the value element. Its start marker is the cell's
        // first character, so the cell reads as marker, "18", marker, " V": six characters where
        // the untagged text had four.
        ASSERT_TRUE(xml->GetElementIndices(value, &first, &last));
        EXPECT_EQ(first, m->GetCellTextStart({1, 1}));
        EXPECT_EQ(CellTextOf(t, {1, 1}), std::u16string(u"\uFEFF18\uFEFF V"));
        InterfacePtr<IIDXMLElement> weight(m->GetCellElement({2, 1}).Instantiate());
        ASSERT_EQ(weight->GetChildCount(), 1);
        EXPECT_EQ(Attribute(weight->GetNthChild(0), L"A"), WideString(L"A-WEIGHT"));
        EXPECT_EQ(CellTextOf(t, {2, 1}), std::u16string(u"\uFEFF1.6\uFEFF kg"));
        // The four cells without a value tag must have no children, which shows that no value
        // element ended up under a neighbour as well.
        for (GridAddress plain : {GridAddress{0, 0}, GridAddress{0, 1}, GridAddress{1, 0}, GridAddress{2, 0}}) {
            InterfacePtr<IIDXMLElement> cell(m->GetCellElement(plain).Instantiate());
            EXPECT_EQ(cell->GetChildCount(), 0);
        }
    }

    UIDRef story;
    UID table;
};

// Runs the same round for a copy in the source document and for one in a second document: copy,
// check both tables, undo, redo, check the copy again, undo. The last undo matters to the loop,
// since it takes the first copy away before the second case starts.
TEST_F(TableCopyTest, ACopiedFrameCarriesTheTablesAndCellsElements) {
    IDataBase* other = DocumentBuilder().Spreads({1}).Layer("Text").Build();
    InterfacePtr<ISpread> spread(SpreadRef(other, 0), kSpreadIID);
    struct Case {
        const char* what;
        IDataBase* db;
        UIDRef target;
    };
    const Case cases[] = {
        {"in its document", fDB, UIDRef::gNull},
        {"into another document", other, UIDRef(other, spread->GetSpreadLayerUID(LayerUID(other, "Text")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are taken before the copy: the first is the receiving document, which undo must
        // restore, the second is the document copied from, which must not change when the copy
        // goes elsewhere.
        const auto before = DocUtils::DocumentBytes(c.db);
        const auto source = Bytes();
        UIDList copies;
        ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {frames[0]}), {c.target, {0, 420}}, &copies), kSuccess);
        ASSERT_EQ(copies.Length(), 1);
        ASSERT_EQ(copies.GetDataBase(), c.db);
        const std::vector<UID> tables = TablesOf(StoryOf(c.db, copies[0]));
        ASSERT_EQ(tables.size(), 1u);
        const UIDRef copy(c.db, tables[0]);
        ExpectTaggedLikeTheOriginal(copy, true);
        if (c.db != fDB) {
            EXPECT_EQ(Bytes(), source) << "the source is untouched";
        }
        ExpectTaggedLikeTheOriginal(UIDRef(fDB, table), false);

        // Taken while the copy is in place, for redo to be measured against.
        const auto after = DocUtils::DocumentBytes(c.db);
        ASSERT_TRUE(CmdUtils::Undo(c.db));
        EXPECT_EQ(DocUtils::DocumentBytes(c.db), before) << "undo restores the file";
        // The reference is only a database and a UID, so it can still be asked about after undo,
        // and redo must bring the table back under the same UID.
        EXPECT_FALSE(c.db->Exists(copy.GetUID()));
        ASSERT_TRUE(CmdUtils::Redo(c.db));
        EXPECT_EQ(DocUtils::DocumentBytes(c.db), after);
        ExpectTaggedLikeTheOriginal(copy, true);
        ASSERT_TRUE(CmdUtils::Undo(c.db));
        EXPECT_EQ(DocUtils::DocumentBytes(c.db), before);
    }
}

// Deleting the copy takes only its own elements; editing a copied cell's
// text leaves the original's alone.
TEST_F(TableCopyTest, TheCopysElementsAreItsOwn) {
    const XMLReference element = InterfacePtr<IXMLReferenceData>(UIDRef(fDB, table), kXMLReferenceDataIID)->GetReference();
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {frames[0]}), {UIDRef::gNull, {0, 420}}, &copies), kSuccess);
    const UIDRef copy(fDB, TablesOf(Story(copies[0])).front());
    // Kept from before the deletion, because afterwards there is no copied table left to ask for
    // its elements.
    const XMLReference copied = InterfacePtr<IXMLReferenceData>(copy, kXMLReferenceDataIID)->GetReference();
    const XMLReference copiedCell = InterfacePtr<ITableModel>(copy)->GetCellElement({2, 0});
    ASSERT_TRUE(copied.IsValid());
    ASSERT_TRUE(copiedCell.IsValid());
    // Cell {2, 0} holds no value tag, so inserting at its start turns "Weight" into "Net Weight"
    // with no markers in between.
    ASSERT_EQ(TextCmds::InsertText(Story(copies[0]), InterfacePtr<ITableModel>(copy)->GetCellTextStart({2, 0}), u"Net "),
              kSuccess);
    EXPECT_EQ(CellTextOf(copy, {2, 0}), u"Net Weight");
    EXPECT_EQ(CellText(table, {2, 0}), u"Weight");

    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {copies[0]})), kSuccess);
    EXPECT_FALSE(fDB->Exists(copy.GetUID()));
    EXPECT_FALSE(fDB->Exists(copied.fUID));
    EXPECT_FALSE(fDB->Exists(copiedCell.fUID));
    EXPECT_TRUE(fDB->Exists(element.fUID));
    for (std::int32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 0; c < 2; ++c) EXPECT_TRUE(fDB->Exists(TableOf(table)->GetCellElement({r, c}).fUID));
    ExpectTaggedLikeTheOriginal(UIDRef(fDB, table), false);
}

// Without its element's markers (the table's span alone) a copy is a table
// as before, untagged.
TEST_F(TableCopyTest, ACopyOfTheTablesSpanAloneIsUntagged) {
    const UID target = Frame({20, 430, 420, 700});
    auto container = Get<ITableTextContainer>(table);
    // The container's index and span leave out the two markers, which lie one before the table's
    // text and right after it, so the pasted range does not carry the table's element.
    ASSERT_EQ(TextCmds::PasteText(Story(target), 0, story, container->GetTextIndex(), container->GetTextSpan()), kSuccess);
    const std::vector<UID> tables = TablesOf(Story(target));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_FALSE(InterfacePtr<IXMLReferenceData>(UIDRef(fDB, tables[0]), kXMLReferenceDataIID)->GetReference().IsValid());
    EXPECT_FALSE(TableOf(tables[0])->GetCellElement({1, 1}).IsValid());
    // Shows that the paste still brought the cells' text; {1, 0} has no value tag, so the plain
    // word is expected.
    EXPECT_EQ(CellText(tables[0], {1, 0}), u"Voltage");
}

}  // namespace
}  // namespace hosttest

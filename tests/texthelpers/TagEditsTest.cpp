// The tags edit a real story through the host text helper: a TOVAREF
// written as text becomes a marked value, a new value replaces it, and the
// tags' edit names reach the same host operations.
#include "TextHelperTestSupport.h"
#include "tests/tags/TagsTestSupport.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpTextRef.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

class TagEditsTest : public TextHelperTest {
protected:
    void SetUp() override {
        TextHelperTest::SetUp();
        dtpUpdateCounts::instance().reset();
    }
    bool processAll() {
        dtpPageItemText item(std::make_unique<inTOVAPageItemHelper>(host::UIDRef(fDB, fFrame)),
                             std::make_unique<inTOVAPageItemTextHelper>(host::UIDRef(fDB, fFrame)), nullptr);
        return tagstest::processAll(item);
    }
    // Elements as "name first-last O=.. PV=..;".
    std::string marks() const {
        std::string out;
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        auto m = model();
        for (host::UID uid : m->GetElementsIn(0, m->TotalLength())) {
            const host::XMLReference ref(fDB, uid);
            std::int32_t first = -1, last = -1;
            utils->GetElementIndices(ref, &first, &last);
            host::InterfacePtr<host::IIDXMLElement> e(ref.Instantiate());
            out += e->GetTagString().ToUTF8() + " " + std::to_string(first) + "-" + std::to_string(last);
            for (const wchar_t* key : {L"O", L"PV"})
                if (e->HasAttribute(host::WideString(key)))
                    out += " " + host::WideString(key).ToUTF8() + "=" + e->GetAttributeValue(host::WideString(key)).ToUTF8();
            out += ";";
        }
        return out;
    }

    tagstest::FakeRetrieval fService;
};

TEST_F(TagEditsTest, TextRefProcessesOnAStory) {
    fService.set(L"P-1", L"A-NAME", {L"Drill"});
    setText(u"Name: <TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" />.");
    ASSERT_TRUE(processAll());
    EXPECT_EQ(wtext(), L"Name: \uFEFFDrill\uFEFF.\r");
    EXPECT_EQ(marks(), "TOVAREF 6-12 O=P-1 PV=Drill;");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);

    // The same value again: nothing changes, nothing counts.
    ASSERT_TRUE(processAll());
    EXPECT_EQ(wtext(), L"Name: \uFEFFDrill\uFEFF.\r");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);

    // A new value replaces what the mark holds, the mark stays.
    fService.set(L"P-1", L"A-NAME", {L"Hammer drill"});
    ASSERT_TRUE(processAll());
    EXPECT_EQ(wtext(), L"Name: \uFEFFHammer drill\uFEFF.\r");
    EXPECT_EQ(marks(), "TOVAREF 6-19 O=P-1 PV=Hammer drill;");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 2);
}

// A tag typed into a marked value's text is found and placed there; text
// without one is passed over.
TEST_F(TagEditsTest, TagsInsideAMarkedValueAreProcessed) {
    fService.set(L"P-1", L"A-NAME", {L"Drill"});
    fService.set(L"P-2", L"A-CODE", {L"X123"});
    setText(u"Name: <TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" />.");
    ASSERT_TRUE(processAll());
    ASSERT_EQ(wtext(), L"Name: \uFEFFDrill\uFEFF.\r");

    ASSERT_TRUE(fHelper->insertText(L"<TOVAREF A=\"A-CODE\" O=\"P-2\" OT=\"Product\" />", 9, true));
    ASSERT_TRUE(processAll());
    EXPECT_EQ(wtext(), L"Name: \uFEFFDr\uFEFFX123\uFEFFill\uFEFF.\r");
    EXPECT_EQ(marks(), "TOVAREF 6-18 O=P-1 PV=Drill;TOVAREF 9-14 O=P-2 PV=X123;");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 2);

    // Nothing new inside: nothing changes.
    ASSERT_TRUE(processAll());
    EXPECT_EQ(wtext(), L"Name: \uFEFFDr\uFEFFX123\uFEFFill\uFEFF.\r");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 2);
}

TEST_F(TagEditsTest, EditNamesReachTheHostOperations) {
    dtpPageItemTextHelper& seam = *fHelper;
    setText(u"ab");
    dtpXMLElement tag(L"TOVAREF");
    tag.setAttribute(L"O", L"7");

    ASSERT_TRUE(seam.insertText(L"x", 1, true));
    EXPECT_EQ(wtext(), L"axb\r");
    ASSERT_TRUE(seam.insertMarkedText(L"12", tag, 3));
    EXPECT_EQ(wtext(), L"axb\uFEFF12\uFEFF\r");
    ASSERT_TRUE(seam.markRange(tag, 0, 1));
    EXPECT_EQ(model()->GetElementsIn(0, model()->TotalLength()).size(), 2u);

    // Updating the tagging at the mark's start brings its keys in line.
    dtpTextRef ref(nullptr);
    ref.setAttribute(L"O", L"8");
    seam.updateTagging(ref, 5);  // the mark before moved it on by its markers
    EXPECT_NE(marks().find("TOVAREF 5-8 O=8"), std::string::npos) << marks();

    // Imports first, then deletes the old range after it.
    setText(u"old text");
    ASSERT_TRUE(seam.replaceWithTaggedText(L"<cs:20>new", 0, 3));
    EXPECT_EQ(wtext(), L"new text\r");
    EXPECT_EQ(model()->GetAttribute(0, host::kTextAttrPointSize).number, 20);

    // Formatting around a value, and the style tag a value starts with.
    std::wstring out;
    seam.appendFormattedText(out, L"v", 4);
    EXPECT_NE(out.find(L"v"), std::wstring::npos);
    std::wstring styled = L"<pstyle:Body>text";
    seam.removeLeadingStyleTag(styled, true);
    EXPECT_EQ(styled, L"text");

    EXPECT_FALSE(seam.isTableCellText());
    ASSERT_TRUE(seam.duplicateText(0, 3, 4));
    EXPECT_EQ(wtext().substr(0, 7), L"new new");
}

}  // namespace
}  // namespace texthelpertest

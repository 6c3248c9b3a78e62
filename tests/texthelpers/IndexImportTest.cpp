// The server's alphabetical index imported into a marked range of a story.
#include "TextHelperTestSupport.h"

#include "logic/core/dtpXMLElement.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

class IndexImportTest : public TextHelperTest {
protected:
    // The story's characters without element markers.
    std::wstring shown() const {
        std::wstring out;
        for (wchar_t c : wtext())
            if (c != 0xFEFF)
                out += c;
        return out;
    }
    int elementsNamed(const char* name) const {
        int n = 0;
        auto m = model();
        for (host::UID uid : m->GetElementsIn(0, m->TotalLength()))
            n += host::InterfacePtr<host::IIDXMLElement>(host::XMLReference(fDB, uid).Instantiate())->GetTagString().ToUTF8() == name;
        return n;
    }
    const dtpXMLElement fTag{L"TOVAREF"};
};

const wchar_t* const kIndex =
    L"<AlphaIndex>\n  <Entry>Apple, <PageNumber>3</PageNumber></Entry> <Entry>Pear <PageNumber>12</PageNumber></Entry>\n  </AlphaIndex>";

TEST_F(IndexImportTest, BlanksTrimmedAndTabsBeforePageNumbers) {
    setText(u"Index: X here");
    ASSERT_TRUE(fHelper->insertIndexExport(kIndex, fTag, 7, 8));
    // Blanks inside the outer tags go; the one between the entries stays.
    EXPECT_EQ(shown(), L"Index: Apple, \t3 Pear \t12 here\r");
    EXPECT_EQ(elementsNamed("AlphaIndex"), 1);
    EXPECT_EQ(elementsNamed("PageNumber"), 2);
}

TEST_F(IndexImportTest, AnAlphaIndexElementIsReused) {
    setText(u"Index: X here");
    ASSERT_TRUE(base().markRange(dtpXMLElement(L"AlphaIndex"), std::int64_t{7}, std::int64_t{8}));
    // The tag's range includes both markers.
    ASSERT_TRUE(fHelper->insertIndexExport(kIndex, fTag, 7, 10));
    EXPECT_EQ(elementsNamed("AlphaIndex"), 1);
    EXPECT_EQ(shown(), L"Index: Apple, \t3 Pear \t12 here\r");

    // An element of another name becomes the index.
    setText(u"Again: Y");
    ASSERT_TRUE(base().markRange(dtpXMLElement(L"Other"), std::int64_t{7}, std::int64_t{8}));
    ASSERT_TRUE(fHelper->insertIndexExport(kIndex, fTag, 7, 10));
    EXPECT_EQ(elementsNamed("Other"), 0);
    EXPECT_EQ(shown(), L"Again: Apple, \t3 Pear \t12\r");
}

TEST_F(IndexImportTest, RefusalsAndFailuresLeaveTheStory) {
    setText(u"Index: X here");
    const std::string before = dump();
    // A document type could pull in external entities: refused unread.
    EXPECT_FALSE(fHelper->insertIndexExport(
        L"<!DOCTYPE AlphaIndex [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><AlphaIndex>&x;</AlphaIndex>", fTag, 7, 8));
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(fHelper->insertIndexExport(L"", fTag, 7, 8));
    // A failed import takes back the tagging and the emptying.
    {
        host::ScopedFault fault("kImportXMLCmdBoss:Do");
        EXPECT_FALSE(fHelper->insertIndexExport(kIndex, fTag, 7, 8));
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(shown(), L"Index: X here\r");
}

}  // namespace
}  // namespace texthelpertest

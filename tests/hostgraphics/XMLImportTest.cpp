// XML import into a text element: elements and text land in the story;
// entity declarations, deep nesting, size and bad syntax are refused and
// change nothing.
#include "GraphicsFixture.h"

#include "host/graphics/XMLImport.h"

#include <fstream>

namespace hosttest {
namespace {

// Gives each test a text frame whose story reads "Before [] after" with one empty AlphaIndex
// element between the brackets. Text outside the brackets shows whether an import stays inside its
// element.
class XMLImportTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        fFrame = Frame({36, 36, 536, 736});
        fStory = Story(fFrame);
        ASSERT_TRUE(SetStoryText(fStory, u"Before [] after"));
        InterfacePtr<IXMLElementCommands> elements(QueryUtils<IXMLElementCommands>());
        // In "Before [] after" the opening bracket is character 7 and the closing one 8, so the
        // empty range 8 to 8 puts the element between them. A change to the seed text must move
        // both offsets.
        ASSERT_EQ(elements->CreateElement(WideString(std::u16string(u"AlphaIndex")), fStory, 8, 8, {}, true, &fIndex), kSuccess);
    }
    std::string File(const std::string& xml) { return WriteText("index.xml", xml); }
    std::u16string Text() const {
        InterfacePtr<ITextModel> m(fStory, kTextModelIID);
        std::u16string t = m->GetText(0, m->TotalLength());
        // Elements put zero-width characters in the story. They are dropped so that the expected
        // strings hold only the readable text, whatever the number of elements.
        std::erase(t, kTextChar_ZeroSpaceNoBreak);
        return t;
    }
    // The element tree below an element: tag(attr=value ...)[children].
    std::string Tree(const XMLReference& ref) const {
        // Calls itself for each child, so the result is one line in document order. An element
        // without attributes or children comes out as its bare tag, such as "AlphaIndex".
        InterfacePtr<IIDXMLElement> e(ref.Instantiate());
        std::string out = e->GetTagString().ToUTF8();
        // Characters, not "literals", before a temporary string: GCC 12 gives that a false -Wrestrict.
        for (int i = 0; i < e->GetAttributeCount(); ++i)
            out += (i ? ' ' : '(') + e->GetAttributeNameAt(i).ToUTF8() + "=" + e->GetAttributeValueAt(i).ToUTF8() +
                   (i + 1 == e->GetAttributeCount() ? ")" : "");
        if (e->GetChildCount()) {
            out += "[";
            for (int i = 0; i < e->GetChildCount(); ++i) {
                if (i) out += ' ';
                out += Tree(e->GetNthChild(i));
            }
            out += "]";
        }
        return out;
    }

    UID fFrame;
    UIDRef fStory;
    XMLReference fIndex;
};

TEST_F(XMLImportTest, AnIndexFileLandsAsElementsAndTextInTheElement) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<AlphaIndex letter=\"A\"><Group><Term>Apple</Term>\t<PageNumber>12</PageNumber>\n</Group>"
        "<Group><Term>\xC3\x84rger &amp; Co</Term>\t<PageNumber>7</PageNumber></Group>\n"
        "<![CDATA[<raw>]]></AlphaIndex>";
    ASSERT_EQ(XMLImport::ImportFile(IDFile(File(xml)), fIndex), kSuccess);
    // The root of the file does not become a child: its attribute and content go to the existing
    // AlphaIndex element.
    EXPECT_EQ(Tree(fIndex), "AlphaIndex(letter=A)[Group[Term PageNumber] Group[Term PageNumber]]");
    // Tabs between elements stay, line feeds become carriage returns, the UTF-8 pair C3 84 becomes
    // one character, &amp;amp; becomes an ampersand, and the CDATA section lands as literal text.
    EXPECT_EQ(Text(), u"Before [Apple\t12\r\u00C4rger & Co\t7\r<raw>] after\r");
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    InterfacePtr<IIDXMLElement> index(fIndex.Instantiate());
    std::int32_t first = 0, last = 0;
    ASSERT_TRUE(utils->GetElementIndices(index->GetNthChild(1), &first, &last));
    InterfacePtr<ITextModel> m(fStory, kTextModelIID);
    // The indices returned for an element are those of its boundary characters, so the content
    // starts at first + 1 and is last - first - 1 long. Child elements add boundary characters
    // inside that range, hence the erase that follows.
    std::u16string inner = m->GetText(first + 1, last - first - 1);
    std::erase(inner, kTextChar_ZeroSpaceNoBreak);
    EXPECT_EQ(inner, u"\u00C4rger & Co\t7");
    // One undo step takes it all back.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Text(), u"Before [] after\r");
    EXPECT_EQ(Tree(fIndex), "AlphaIndex");
}

TEST_F(XMLImportTest, RefusedDocumentsChangeNothing) {
    // One level more than the limit, the smallest depth that must be refused.
    const std::string deep = [] {
        std::string open, close;
        for (int i = 0; i < kMaxXMLImportDepth + 1; ++i) open += "<d>", close += "</d>";
        return open + "x" + close;
    }();
    // In the entity bomb each entity repeats the one before it ten times: a is 10 characters, f is
    // 1,000,000, and the three references would give 3,000,000. All cases expect the same error
    // code.
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
        {"external parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]><a/>"},
        {"entity bomb",
         "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><a>&f;&f;&f;</a>"},
        {"too deep", deep},
        {"not well-formed", "<a><b></a>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error of the previous case, so that the error string checked below can only
        // come from this import.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(XMLImport::ImportFile(IDFile(File(c.xml)), fIndex), kXMLImportRefusedError);
        EXPECT_FALSE(ErrorUtils::PMGetGlobalErrorString().empty());
        EXPECT_EQ(Text(), u"Before [] after\r");
        EXPECT_EQ(Tree(fIndex), "AlphaIndex");
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    std::string error;
    // The text alone is exactly the limit, and the 7 bytes of tags take the document over it.
    EXPECT_FALSE(XMLImport::Check("<a>" + std::string(kMaxXMLImportBytes, 'x') + "</a>", error));
    EXPECT_NE(error.find("larger than"), std::string::npos);
    // A plain DOCTYPE without declarations is fine.
    EXPECT_TRUE(XMLImport::Check("<!DOCTYPE a><a>ok</a>", error)) << error;
    // A file that cannot be read gives the file error, which callers can tell from a refused
    // document.
    EXPECT_EQ(XMLImport::ImportFile(IDFile(Path("absent.xml")), fIndex), kFileError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace
}  // namespace hosttest

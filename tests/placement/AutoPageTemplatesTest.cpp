// The template documents written at build time into the catalogue copy: real
// stand-in documents with the pages, columns and tagged frames the test
// catalogue's mount settings rely on.
#include "PlacementTestSupport.h"

#include "host/text/XML.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPagePlaceData.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace placementtest;

// Cuts each wide character down to one char. ASCII tags and attribute values survive that
// unchanged, other characters do not, so compare only ASCII text with the result.
std::string narrow(const host::WideString& text) {
    const std::wstring wide = text.ToWString();
    return std::string(wide.begin(), wide.end());
}

// Tag and "A" attribute of every element under the root, in document order.
void collect(const host::XMLReference& reference, std::vector<std::string>& out) {
    // A reference that yields no element adds nothing and ends this branch, so the list simply
    // comes out shorter.
    host::InterfacePtr<host::IIDXMLElement> element(reference.Instantiate());
    if (!element)
        return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        host::InterfacePtr<host::IIDXMLElement> child(element->GetNthChild(i).Instantiate());
        if (!child)
            continue;
        const std::string tag = narrow(child->GetTagString());
        // Story and Root elements are left out of the list but still walked into below, so tagged
        // frames nested in them are found.
        if (tag != "Story" && tag != "Root")
            out.push_back(tag + (child->HasAttribute(host::WideString(L"A"))
                                     ? " " + narrow(child->GetAttributeValue(host::WideString(L"A")))
                                     : std::string()));
        // Recursing after the push puts a parent ahead of its children, which is the order the
        // expected lists are written in.
        collect(element->GetNthChild(i), out);
    }
}

class TemplateDocuments : public PlacementTest {};

TEST_F(TemplateDocuments, EachFileIsADocumentWithItsPagesColumnsAndTaggedFrames) {
    struct Case {
        const char* file;
        int pages;
        int columns;
        std::vector<std::string> elements;
    };
    // An expected entry is the tag, a space and the "A" value, or the bare tag where the attribute
    // is absent, as for TOVATABLE. The empty list of the publication template is a check too: one
    // tagged element in it would fail the comparison.
    const Case cases[] = {
        {"publication-template.qtpl", 4, 3, {}},
        {"product-template.qtpl", 1, 1, {"TOVAREF A-NAME", "TOVAREF A-PRICE", "TOVATABLE", "TOVAREF A-IMAGE"}},
        {"chapter-template.qtpl", 1, 1, {"TOVAREF A-NAME", "TOVAREF A-DESC", "TOVAREF A-IMAGE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host::UIDRef opened;
        ASSERT_EQ(host::DocUtils::OpenDocument(
                      {host::IDFile(testsupport::templateCatalogue() + "/assets/" + c.file), host::kSuppressUI},
                      &opened),
                  host::kSuccess);
        auto doc = document(opened.GetDataBase());
        EXPECT_EQ(doc->getDocumentHelper()->getNumPages(), c.pages);
        dtpPagePlaceData columns;
        ASSERT_TRUE(doc->getDocumentHelper()->getColumnData(columns, 0, false, {}));
        EXPECT_EQ(columns.fColumns.size(), static_cast<size_t>(c.columns));
        // The column must start 36 points below the page top and end 756 below it, a height of
        // 720.
        EXPECT_DOUBLE_EQ(columns.fColumns.front().fTop, columns.fPageTop + 36);
        EXPECT_DOUBLE_EQ(columns.fColumns.front().fBottom, columns.fPageTop + 756);
        std::vector<std::string> elements;
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::IIDXMLElement> root(utils->QueryRootElement(opened.GetDataBase()));
        collect(root->GetXMLReference(), elements);
        EXPECT_EQ(elements, c.elements);
        // Closed at the end of each pass, so the next template is opened without this one still
        // open.
        host::DocUtils::CloseDocument(opened);
    }
}

}  // namespace

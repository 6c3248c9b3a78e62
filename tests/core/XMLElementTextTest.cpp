// Names, keys and values of a parsed tree lie in one block its elements
// share: what a caller copies or moves out of a tree must own its characters,
// and copies of elements must keep the block alive. Run under ASan, a text
// read after its block went fails here.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "logic/core/dtpXMLElement.h"

namespace {

// The whole-tree test compares toString output with this text character for character, so its
// spacing and attribute order have to be the written form, down to the blank before each closing
// bracket. The long colour value is past what a std::wstring usually stores inline, and the
// entities make the parsed name differ from its source.
const std::wstring kText =
    L"<catalogue version=\"3\" ><product O=\"P-1\" name=\"Caf\u00e9 &quot;A&quot; &amp; B\" >"
    L"<attribute A=\"colour\" V=\"red and a value longer than a few characters\" />"
    L"<attribute A=\"size\" V=\"12\" /></product><product O=\"P-2\" name=\"Saw\" /></catalogue>";

// The tree sits on the heap so that a test can end its life with reset() at a chosen point, while
// things taken from it are still in scope.
std::unique_ptr<dtpXMLElement> parsed()
{
    auto root = std::make_unique<dtpXMLElement>();
    root->parse(kText);
    return root;
}

TEST(XMLElementText, ValuesAndNamesCopiedOutOutliveTheTree)
{
    auto root = parsed();
    const dtpXMLElement& product = root->fChildren.at(0);
    // With auto the result is a value of the getter's own text type, so this copy has to own its
    // characters without passing through std::wstring.
    auto value = product.getAttributeRef(L"name");
    // The reference binds to a temporary std::wstring converted from the text, and the language
    // extends that temporary's life to the end of the test. It does not point into the tree.
    const std::wstring& bound = product.getAttributeRef(L"name");
    std::wstring copied = product.fChildren.at(0).getAttributeRef(L"V");
    dtpXMLText name = product.fName;
    // Moving a name out is a separate case from copying it: the moved text may not go on pointing
    // into the block of the tree it left.
    dtpXMLText moved = std::move(root->fChildren.at(1).fName);
    dtpXMLElement kept;
    // This is move assignment into a name that already exists, in an element belonging to no
    // parsed tree.
    kept.fName = std::move(root->fChildren.at(0).fChildren.at(1).fName);
    // From here the reference product dangles, so the checks below use just the values taken out
    // above.
    root.reset();

    EXPECT_EQ(value, L"Caf\u00e9 \"A\" & B");
    EXPECT_EQ(bound, L"Caf\u00e9 \"A\" & B");
    EXPECT_EQ(copied, L"red and a value longer than a few characters");
    EXPECT_EQ(name, L"product");
    EXPECT_EQ(moved, L"product");
    EXPECT_EQ(kept.fName, L"attribute");
    EXPECT_EQ(kept.toString(dtpXMLElement::kEmptyElement), L"<attribute />");
}

TEST(XMLElementText, MovedMapsAndCopiedChildrenKeepTheirBlock)
{
    auto root = parsed();
    dtpXMLElement other(L"other");
    // The child is copied together with its own children, and the source stays as it was: the copy
    // of the whole tree taken next still has to equal kText.
    other.addChild(root->fChildren.at(0));
    dtpXMLElement whole = *root;
    // The moves come after the copies above, because they strip attributes from the source tree
    // that the copies are expected to hold.
    dtpXMLElement::AttributeMap attributes = std::move(root->fChildren.at(0).fChildren.at(0).fAttributes);
    dtpXMLElement::AttributeMap copied = root->fChildren.at(0).fAttributes;
    dtpXMLElement movedElement = std::move(root->fChildren.at(1));
    root.reset();

    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes.begin()->first, L"A");
    EXPECT_EQ(attributes.at(L"V"), L"red and a value longer than a few characters");
    EXPECT_EQ(copied.at(L"O"), L"P-1");
    EXPECT_EQ(other.toString(dtpXMLElement::kWholeTree),
              L"<other ><product O=\"P-1\" name=\"Caf\u00e9 &quot;A&quot; &amp; B\" >"
              L"<attribute A=\"colour\" V=\"red and a value longer than a few characters\" />"
              L"<attribute A=\"size\" V=\"12\" /></product></other>");
    EXPECT_EQ(whole.toString(dtpXMLElement::kWholeTree), kText);
    EXPECT_EQ(movedElement.toString(dtpXMLElement::kEmptyElement), L"<product O=\"P-2\" name=\"Saw\" />");
}

TEST(XMLElementText, ChangesAfterCopiesStayWithTheElementChanged)
{
    auto root = parsed();
    // Copies are taken at three levels: an element, a copy of that copy, and a bare attribute map.
    // The changes then go both ways, first to the copy named product and then to the tree it came
    // from, and neither may show in the other.
    dtpXMLElement product = root->fChildren.at(0);
    const dtpXMLElement copy = product;
    const dtpXMLElement::AttributeMap mapCopy = product.fAttributes;

    product.setAttribute(L"O", L"P-9");
    product.setAttribute(L"added", L"1");
    product.removeAttribute(L"name");
    product.fName = L"item";
    // This writes through the map's iterator instead of setAttribute. The first entry is O, as the
    // check on the tree shows further down.
    root->fChildren.at(0).fAttributes.begin()->second = L"changed in place";
    // A change two levels down shows that copying product also separated its children from the
    // tree's.
    root->fChildren.at(0).fChildren.at(0).fAttributes.erase(L"A");

    EXPECT_EQ(product.toString(dtpXMLElement::kEmptyElement), L"<item O=\"P-9\" added=\"1\" />");
    EXPECT_EQ(copy.toString(dtpXMLElement::kEmptyElement),
              L"<product O=\"P-1\" name=\"Caf\u00e9 &quot;A&quot; &amp; B\" />");
    EXPECT_EQ(mapCopy.at(L"O"), L"P-1");
    EXPECT_EQ(root->fChildren.at(0).getAttributeRef(L"O"), L"changed in place");
    EXPECT_EQ(copy.fChildren.at(0).toString(dtpXMLElement::kEmptyElement),
              L"<attribute A=\"colour\" V=\"red and a value longer than a few characters\" />");
    EXPECT_EQ(root->fChildren.at(0).fChildren.at(0).toString(dtpXMLElement::kEmptyElement),
              L"<attribute V=\"red and a value longer than a few characters\" />");
    root.reset();
    EXPECT_EQ(copy.fChildren.at(1).getAttributeRef(L"V"), L"12");
}

TEST(XMLElementText, ReadsAndComparesLikeAString)
{
    auto root = parsed();
    // This refers to a text within the tree, so root has to stay alive for the whole test.
    const dtpXMLText& value = root->fChildren.at(0).getAttributeRef(L"name");
    const std::wstring expected = L"Caf\u00e9 \"A\" & B";
    // Every text of the block ends with a terminator.
    EXPECT_EQ(std::wcslen(value.c_str()), value.size());
    // wcslen gives 9 just when a terminator directly follows the last letter of "catalogue";
    // otherwise it would run on into whatever lies behind it.
    EXPECT_EQ(std::wcslen(root->fName.c_str()), 9u);
    EXPECT_TRUE(value == expected && expected == value && value == std::wstring_view(expected));
    EXPECT_TRUE(root->fName == L"catalogue" && L"catalogue" == root->fName);
    // "catalogue" sorts before "d" by its first letter, and after "c" because it starts with "c"
    // and is longer.
    EXPECT_TRUE(root->fName != L"catalog" && root->fName < L"d" && root->fName > std::wstring(L"c"));
    EXPECT_EQ(L"<" + root->fName + L">", L"<catalogue>");
    EXPECT_EQ(root->fName + root->fName, L"cataloguecatalogue");
    // Positions count decoded characters: the first word takes 0 to 3, a blank 4, the quoted A 5
    // to 7, another blank 8, so the ampersand is at 9. In the source text each quote takes six
    // characters.
    EXPECT_EQ(value.find(L'&'), 9u);
    EXPECT_EQ(value.substr(0, 4), L"Caf\u00e9");
    // A missing key gives an empty text that still has a terminator, so c_str() can be read
    // without checking first.
    EXPECT_TRUE(root->getAttributeRef(L"missing").empty());
    EXPECT_EQ(std::wcslen(root->getAttributeRef(L"missing").c_str()), 0u);
    // The copy is changed from here on, while the tree's own name has to remain "catalogue", as
    // checked below.
    dtpXMLText grown = root->fName;
    grown += L"s";
    grown.append(std::wstring_view(L"!"));
    EXPECT_EQ(grown, L"catalogues!");
    // Appended from its own characters, which the append replaces.
    grown.append(grown);
    EXPECT_EQ(grown, L"catalogues!catalogues!");
    EXPECT_EQ(std::wcslen(grown.c_str()), grown.size());
    EXPECT_EQ(root->fName, L"catalogue");
    std::wstring converted = root->fName;
    std::wstring_view viewed = root->fName;
    EXPECT_EQ(converted, viewed);
}

TEST(XMLElementText, ConstReadsAndCopiesFromSeveralThreads)
{
    std::shared_ptr<const dtpXMLElement> root = parsed();
    std::vector<std::thread> threads;
    // The vector has its full size before a thread starts, and each thread assigns to its own
    // slot, so the strings need no lock and are not relocated.
    std::vector<std::wstring> written(4);
    for (size_t t = 0; t < written.size(); ++t) {
        // Capturing root by value gives each thread a share in the tree. The vector is captured by
        // reference, so it has to outlive the threads.
        threads.emplace_back([root, &written, t] {
            for (int i = 0; i < 200; ++i) {
                // Making and dropping copies 200 times in each of four threads has them take and
                // release the shared block concurrently.
                dtpXMLElement copy = *root;
                dtpXMLElement child = root->fChildren.at(0);
                written[t] = copy.toString(dtpXMLElement::kWholeTree) + child.getAttributeRef(L"O");
            }
        });
    }
    const std::wstring expected = root->toString(dtpXMLElement::kWholeTree) + L"P-1";
    // The main thread gives up its share while others may still be reading, so the tree can be
    // destroyed by whichever thread lets go last.
    root.reset();
    // Joining comes before reading the results, since the threads write them without other
    // synchronisation.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::wstring& text : written)
        EXPECT_EQ(text, expected);
}

} // namespace

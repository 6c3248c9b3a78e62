/*
 * Checks the rectangle arithmetic of dtpBounds and the text written for a page with its frames,
 * usages and oversets. Most expected texts are complete strings, because line breaks, attribute
 * order and number rounding are part of the output. A fixture builds a page with one frame and one
 * usage; one test writes it unchanged, another alters the usage and adds an overset. Nested
 * elements get one more tab per level, except asset lines, which stand at the indent of their
 * usage.
 */
#include "logic/place/dtpPageDetailsWriter.h"

#include "logic/core/dtpXMLElement.h"
#include "tests/place/PlaceTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Bounds, IncludeGrowsAndIntersectIsStrict) {
    dtpBounds box(10, 10, 20, 20);
    box.include(12, 12, 18, 18);
    EXPECT_EQ(box, dtpBounds(10, 10, 20, 20)) << "never shrinks";
    // Each side grows on its own: left drops to 5, right and bottom rise to 30 and 40, and top
    // stays 10 because 15 lies inside.
    box.include(5, 15, 30, 40);
    EXPECT_EQ(box, dtpBounds(5, 10, 30, 40));

    const dtpBounds a(0, 0, 10, 10);
    EXPECT_FALSE(a.intersects(dtpBounds(10, 0, 20, 10))) << "shared edge";
    EXPECT_FALSE(a.intersects(dtpBounds(0, 10, 10, 20))) << "shared edge";
    // There is no tolerance: an overlap of 0.001 in each direction already counts, and so does a
    // rectangle lying wholly inside the other.
    EXPECT_TRUE(a.intersects(dtpBounds(9.999, 9.999, 20, 20)));
    EXPECT_TRUE(a.intersects(dtpBounds(2, 2, 3, 3)));
    EXPECT_FALSE(a.intersects(dtpBounds(11, 0, 20, 10)));
}

TEST(PageDetails, RectangleLinesWriteNumbersLikeADefaultStream) {
    struct Case {
        dtpBounds rect;
        const char* text;
    };
    // Six significant digits are kept and trailing zeros dropped, so 595.2755905 becomes 595.276,
    // while 1e6 and 0.000001 switch to exponent form.
    const Case cases[] = {
        {dtpBounds(100, 72.5, 595.2755905, 1e6), "L=\"100\" T=\"72.5\" R=\"595.276\" B=\"1e+06\""},
        {dtpBounds(0, -12.5, 841.89, 0.000001), "L=\"0\" T=\"-12.5\" R=\"841.89\" B=\"1e-06\""},
    };
    for (const Case& c : cases) {
        const std::string keys = c.text;
        // The expected text is plain ASCII, so widening it character by character is exact.
        EXPECT_EQ(dtpPageDetailsWriter::writeRect(c.rect, L"\t\t", L"Col"),
                  L"\t\t<Col " + std::wstring(keys.begin(), keys.end()) + L" />\n");
        std::ostringstream narrow;
        // The narrow form writes neither indent nor line break and returns its stream. The bar
        // chained onto it shows that nothing follows the element.
        dtpPageDetailsWriter::writeRectNarrow(c.rect, narrow, "LOCATION") << "|";
        EXPECT_EQ(narrow.str(), "<LOCATION " + keys + " />|");
    }
}

TEST(PageDetails, NewPageHasOnlyItsRectangles) {
    // A page number of -1, the default, is written, whereas 0 is left out, as the second half of
    // the test shows.
    EXPECT_EQ(dtpPageDetailsWriter::write(dtpPageInfo()),
              L"<Page N=\"-1\" >\n"
              L"\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
              L"\t<Margin L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
              L"</Page>\n");
    dtpPageInfo zero;
    zero.fPageNumber = 0;
    EXPECT_EQ(dtpPageDetailsWriter::write(zero).rfind(L"<Page >\n", 0), 0u);
}

// A page with one column as large as its margin area and one frame whose usage covers two
// rectangles. GoogleTest builds a new fixture object for each test, so a test may edit the page
// freely without affecting the next one.
class PageDetailsOfAFrame : public ::testing::Test {
protected:
    void SetUp() override {
        page.fPageNumber = 3;
        page.fLocation = dtpBounds(0, 0, 595.2755905, 841.89);
        page.fMarginArea = dtpBounds(36, 36, 559.2755905, 805.89);
        page.fColumns = {page.fMarginArea};

        dtpPageInfo::FrameRecord frame;
        frame.fFrameType = 1;
        frame.fBounds = dtpBounds(36, 40, 300, 200);
        frame.fLayerName = L"Text";
        frame.fPlacedPosition.fObject = dtpTOVAObjectRef(L"P1", L"Product");
        frame.fPlacedPosition.fX = 36;
        frame.fPlacedPosition.fY = 40;

        dtpPageInfo::UsageRecord usage;
        usage.fKind = 1;
        usage.fObject = frame.fPlacedPosition.fObject;
        usage.fAttribID = dtpAttribID(L"Name");
        // The ampersand and the angle brackets must come out escaped, while the accented letter
        // stays as it is.
        usage.fText = L"Caf\u00e9 & <b>";
        usage.fRects = {dtpBounds(36, 40, 300, 60), dtpBounds(36, 60, 120, 72.5)};
        frame.fUsages.push_back(usage);
        page.fFrames.push_back(frame);
    }

    dtpPageInfo page;
};

TEST_F(PageDetailsOfAFrame, WritesOneElementPerLineNestedByTabs) {
    // Frame and usage attributes follow character order, which puts lowercase "layer" after "Y";
    // rectangles keep left, top, right, bottom instead.
    EXPECT_EQ(dtpPageDetailsWriter::write(page),
              L"<Page N=\"3\" >\n"
              L"\t<Rect L=\"0\" T=\"0\" R=\"595.276\" B=\"841.89\" />\n"
              L"\t<Margin L=\"36\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
              L"\t<Col L=\"36\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
              L"\t<Frame FT=\"1\" O=\"P1\" OT=\"Product\" X=\"36\" Y=\"40\" layer=\"Text\" >\n"
              L"\t\t<Rect L=\"36\" T=\"40\" R=\"300\" B=\"200\" />\n"
              L"\t\t<Usage A=\"Name\" O=\"P1\" OT=\"Product\" T=\"1\" TC=\"Caf\u00e9 &amp; &lt;b&gt;\" >\n"
              L"\t\t\t<Rect L=\"36\" T=\"40\" R=\"300\" B=\"60\" />\n"
              L"\t\t\t<Rect L=\"36\" T=\"60\" R=\"120\" B=\"72.5\" />\n"
              L"\t\t</Usage>\n"
              L"\t</Frame>\n"
              L"</Page>\n");
    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(dtpPageDetailsWriter::write(page), complaint)) << complaint;
}

TEST_F(PageDetailsOfAFrame, AssetsOversetsAndFullAttributeForms) {
    auto& frame = page.fFrames[0];
    auto& usage = frame.fUsages[0];
    // Kind 0 and the cleared text below remove the T and TC attributes from the usage.
    usage.fKind = 0;
    dtpAttribID sourced(L"Image");
    // With a source reference the bare name is no longer enough, so the attribute is written in
    // its debug form, escaped for XML.
    sourced.setSourceRef(L"Accessories", L"");
    usage.fAttribID = sourced;
    usage.fText.clear();
    dtpAssetDetail asset;
    asset.fName = L"a.png";
    asset.fRefObject = dtpTOVAObjectRef(L"A1", L"Asset");
    usage.fAssets.insert(asset);
    usage.fRects.resize(1);

    dtpPageInfo::OversetRecord overset;
    overset.fKind = 2;
    overset.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    overset.fAttribID = dtpAttribID(L"Text");
    overset.fText = L"rest";
    frame.fOversets.push_back(overset);

    // The writers take the indent of their own element, so one tab is used here, while the same
    // usage inside a page gets two.
    const std::wstring indent = L"\t";
    EXPECT_EQ(dtpPageDetailsWriter::writeUsage(usage, indent),
              L"\t<Usage A=\"" + dtpXMLElement::escape(usage.fAttribID.toDebugString()) +
                  L"\" O=\"P1\" OT=\"Product\" >\n"
              L"\t<AssetDetail O=\"A1\" OT=\"Asset\" />\n"
              L"\t\t<Rect L=\"36\" T=\"40\" R=\"300\" B=\"60\" />\n"
              L"\t</Usage>\n");
    // An overset lists no rectangles but still gets separate opening and closing tags.
    EXPECT_EQ(dtpPageDetailsWriter::writeOverset(overset, indent),
              L"\t<Overset A=\"Text\" O=\"P1\" OT=\"Product\" T=\"2\" TC=\"rest\" >\n\t</Overset>\n");

    const std::wstring all = dtpPageDetailsWriter::write(page);
    EXPECT_NE(all.find(L"\t\t</Usage>\n\t\t<Overset "), std::wstring::npos) << "oversets follow the usages";
    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(all, complaint)) << complaint;
}

TEST(PageDetails, FrameWithoutUsagesHasOnlyItsRect) {
    dtpPageInfo::FrameRecord frame;
    frame.fBounds = dtpBounds(1, 2, 3, 4);
    // With only its bounds set, a frame writes no attributes at all, but its rectangle still
    // appears.
    EXPECT_EQ(dtpPageDetailsWriter::writeFrame(frame, L"\t"),
              L"\t<Frame >\n\t\t<Rect L=\"1\" T=\"2\" R=\"3\" B=\"4\" />\n\t</Frame>\n");
}

}  // namespace

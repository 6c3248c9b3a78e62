/*
 * Builds the structure of a template page from a fake two-page document and checks its tree, its
 * XML and its sorting. Frames are given in millimetres and stored in points, as the structure must
 * convert them back and measure from the page's corner. The XML is compared as a whole and also
 * passed to xmllint. Failures injected through the model's log show what is left out when the
 * document gives no answer.
 */
#include "logic/model/dtpPageTemplateStructure.h"
#include "tests/support/Process.h"
#include "tests/support/model/FakeTemplateKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using fakes::Kind;

// An inch has 72 points and 25.4 millimetres, so 210 mm becomes about 595.28 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
double pt(double millimetres) { return millimetres * kPointsPerMillimetre; }

// The helper serves the page bounds and reads the frames from kit's model, so it is declared after
// kit.
class PageTemplateStructure : public ::testing::Test {
protected:
    PageTemplateStructure() {
        model.fPages = 2;
        // A4 pages side by side in one spread.
        helper.fPageBounds[0] = dtpBounds(0, 0, pt(210), pt(297));
        helper.fPageBounds[1] = dtpBounds(pt(210), 0, pt(420), pt(297));
    }
    // A frame on page 1, in millimetres from that page's top left corner.
    fakes::FakeFrame& frame(double x, double y, double w, double h, Kind kind = Kind::kGraphic,
                            std::uint32_t parent = 0) {
        fakes::FakeFrame& added = model.add(kind, 1);
        // Bounds count from the spread's left edge, where page 1 starts at 210 mm: an x of 10 is
        // stored as 220 mm.
        added.fBounds = dtpBounds(pt(210 + x), pt(y), pt(210 + x + w), pt(y + h));
        added.fParent = parent;
        return added;
    }
    static bool xmllintAccepts(const std::wstring& xml, std::string& complaint) {
        // The process ID in the name keeps test runs at the same time out of each other's
        // directory.
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("quillon-structure-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "structure.xml").string();
        // Each character is narrowed to one byte, so this suits ASCII text only. The stream is a
        // temporary, so the file is closed before xmllint reads it.
        std::ofstream(file) << std::string(xml.begin(), xml.end());
        std::string error;
        const int status = testsupport::runProcess({"xmllint", "--noout", file}, (dir / "lint.log").string(), 10000, error);
        std::ifstream log(dir / "lint.log");
        complaint.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        std::filesystem::remove_all(dir);
        return status == 0;
    }

    fakes::FakeDocumentKit kit;
    fakes::FakeDocumentModel& model = kit.fModel;
    fakes::PagedDocumentHelper helper{model};
};

TEST_F(PageTemplateStructure, AFrameInAGroupIsPlacedRelativeToThePage) {
    fakes::FakeFrame& group = frame(10, 20, 100, 50, Kind::kGroup);
    group.fData.fFrameID = L"G1";
    // It lies 5 mm inside the group, but X is expected as 15: positions in a group still count
    // from the page.
    fakes::FakeFrame& inner = frame(15, 25, 30, 20, Kind::kText, group.fUID);
    inner.fData.fFrameID = L"F1";
    inner.fData.fFrameType = 6;
    fakes::FakeFrame& corner = frame(0, 0, 40, 10);
    corner.fData.fFrameType = 8;  // no name: no "Type"
    // Order 1 puts this frame after the group, whose order is 0, although its place in the top
    // left corner would bring it first.
    corner.fData.fFrameOrder = 1;
    corner.fLayer.clear();
    model.add(Kind::kGraphic, 0).fBounds = dtpBounds(0, 0, 10, 10);  // on the other page

    const dtpPageTemplateStructure structure(helper, 1);
    const std::wstring xml = dtpPageTemplateStructure::toXML(structure);
    // Attributes come sorted by name, capitals before "layer". Zero positions and empty names are
    // not written, so the corner frame has only its size. SpreadIndex counts from 1 and is 2 for
    // page index 1.
    EXPECT_EQ(xml,
              L"<PageTemplate FormatVersion=\"1.0\" Height=\"297\" PagesInSpread=\"2\" SpreadIndex=\"2\" "
              L"Width=\"210\" >"
              L"<Group Height=\"50\" Id=\"G1\" Width=\"100\" X=\"10\" Y=\"20\" >"
              L"<Container Height=\"20\" Id=\"F1\" Type=\"Text\" Width=\"30\" X=\"15\" Y=\"25\" layer=\"Layer 1\" />"
              L"</Group>"
              L"<Container Height=\"10\" Width=\"40\" />"
              L"</PageTemplate>");
    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(xml, complaint)) << complaint;
    ASSERT_EQ(structure.fChildren.size(), 2u);
    EXPECT_EQ(structure.fChildren[0].fKind, dtpPageTemplateNode::kGroup);
    EXPECT_EQ(structure.fChildren[0].fPageItem, model.identity(group.fUID));
    EXPECT_EQ(structure.fChildren[0].fChildren[0].fKind, dtpPageTemplateNode::kFrame);
    EXPECT_EQ(structure.fChildren[0].fChildren[0].fLayerName, L"Layer 1");
}

TEST_F(PageTemplateStructure, WhatTheDocumentCannotGiveIsLeftOut) {
    // This frame is on page 1, so page 0 has no children and its root element closes itself.
    frame(10, 10, 10, 10);
    const std::wstring empty = L"<PageTemplate FormatVersion=\"1.0\" Height=\"297\" PagesInSpread=\"2\" "
                               L"SpreadIndex=\"1\" Width=\"210\" />";
    EXPECT_EQ(dtpPageTemplateStructure::toXML(dtpPageTemplateStructure(helper, 0)), empty);

    model.fLog.fFail = {"doc.createPageItemIteratorForNthPage"};
    EXPECT_TRUE(dtpPageTemplateStructure(helper, 1).fChildren.empty());
    // Assigning replaces the earlier failure, so the iterator works again and the frame is still
    // listed; just the page's size is unknown.
    model.fLog.fFail = {"doc.getPageInfo"};
    const dtpPageTemplateStructure noGeometry(helper, 1);
    EXPECT_EQ(noGeometry.fWidth, 0);
    const std::wstring xml = dtpPageTemplateStructure::toXML(noGeometry);
    // Only the root tag is searched, because the frame's own element may still carry a Width.
    EXPECT_EQ(xml.substr(0, xml.find(L'>')).find(L"Width"), std::wstring::npos);
    EXPECT_EQ(noGeometry.fChildren.size(), 1u);
}

TEST_F(PageTemplateStructure, ChildrenComeByFrameOrderThenInLayoutOrder) {
    for (std::int32_t order : {2, 1, 2})
        frame(50.0 * order, 10, 10, 10).fData.fFrameOrder = order;
    const dtpPageTemplateStructure structure(helper, 1);
    ASSERT_EQ(structure.fChildren.size(), 3u);
    EXPECT_EQ(structure.fChildren[0].fFrameOrder, 1);

    dtpPageTemplateNode root;
    auto node = [](double x, double y, const wchar_t* layer, std::int32_t order = 0) {
        // The letter serves as both frame ID and layer name, so the sorted order can be read off
        // as a string.
        dtpPageTemplateNode made(dtpPageTemplateNode::kFrame, layer);
        made.fX = x, made.fY = y, made.fLayerName = layer, made.fFrameOrder = order;
        return made;
    };
    // The frame order decides first, so "e" is last despite its y of 0. Then comes y, compared
    // exactly: "a" at 10.0000001 follows "b" at 10.0 although its x is smaller. Then x puts "b"
    // after "c" and "d", which differ only in their letter.
    root.fChildren = {node(0, 10.0000001, L"a"), node(5, 10.0, L"b"), node(0, 10.0, L"d"), node(0, 10.0, L"c"),
                      node(0, 0, L"e", 1)};
    // These children hang on "b", which moves to index 2; sort must carry them along and order
    // them too.
    root.fChildren[1].fChildren = {node(0, 2, L"y"), node(0, 1, L"x")};
    dtpPageTemplateStructure::sort(root);
    std::wstring order;
    for (const dtpPageTemplateNode& child : root.fChildren)
        order += child.fFrameID;
    EXPECT_EQ(order, L"cdbae");
    EXPECT_EQ(root.fChildren[2].fChildren[0].fFrameID, L"x");
}

}  // namespace

#include "tests/placement/ModularTestSupport.h"

#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/place/dtpMount.h"
#include "logic/placement/dtpAutopageSequence.h"

#include <regex>

namespace modulartest {
namespace {

// An automatic pagination's mount of one object: the stand-in's abortable
// command sequence as the autopage sequence, with the server's minimum split
// sizes. A (200 tall), B (200) and C (30) start at 400 in the first column:
// A stays there, B and C go on to the second column (240 tall together).
class ModularResplit : public ModularPlacement {
protected:
    ModularResplit() { fLogRules = rule("minSplitSize", "debug") + rule("dtpModularPlaceHandler", "debug"); }
    void SetUp() override {
        ModularPlacement::SetUp();
        if (IsSkipped())
            return;
        templateDb = build(1);
        destinationDb = build(2);
    }
    void threeFrames() {
        frame(templateDb, {36, 36, 236, 236});
        frame(templateDb, {36, 246, 236, 446});
        frame(templateDb, {36, 456, 236, 486});
    }
    // Places at y on the first page within a mount of the given minimum last part.
    bool mount(double y, double minLastSplitSize, double minFirstSplitSize = 0) {
        dtpAutopageSequence sequence(createCommandSequence("0xa7a00kTOVALogicAutopageCommandKey", true));
        dtpAutopageSequence::Scope current(sequence);
        dtpMount::Info info;
        info.fMinLastSplitSize = minLastSplitSize;
        info.fMinFirstSplitSize = minFirstSplitSize;
        sequence.fCurrentMountInfo = &info;
        dtpPlaceData data = placeData(destinationDb, 0, 36, y);
        dtpModularPlaceHandler handler(&document(templateDb), &document(destinationDb), &data);
        const bool placedAll = handler.place();
        records = sequence.fSplitRecords.size();
        endY = data.fPlaceY - pageBox(destinationDb, 0).t;
        endPageY = data.fPlaceY - pageBox(destinationDb, pageCount(destinationDb) - 1).t;
        sequence.getCommandSequence()->end();
        return placedAll;
    }
    // The extra heights of the resplit attempts, from the log.
    std::vector<std::string> extraHeights() const {
        std::vector<std::string> found;
        const std::string log = outLog();
        static const std::regex line("extraHeight ([0-9.]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }

    // The minimum first part the first re-placement logged after `from` ran with.
    std::string resplitMinimum(std::size_t from) const {
        const std::string log = outLog();
        static const std::regex line("\\(min split ([0-9.]+)\\)");
        std::smatch found;
        const std::size_t resplit = log.find("resplit ", from);
        if (resplit == std::string::npos || !std::regex_search(log.begin() + resplit, log.end(), found, line))
            return {};
        return found[1];
    }
    // Frames of these heights, 10 apart, in a template tall enough for them.
    void frames(const std::vector<double>& heights) {
        templateDb = build(1, {1}, {"Text"}, 1700);
        double top = 36;
        for (const double height : heights) {
            frame(templateDb, {36, top, 236, top + height});
            top += height + 10;
        }
    }

    host::IDataBase* templateDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
    std::size_t records = 0;
    double endY = 0;
    double endPageY = 0;  // on the last page
};


// The last part (240) is short of 300: the first part is placed again with
// its end 60, 120 and 180 higher; at 180 A no longer fits and the whole
// object moves on as one part.
TEST_F(ModularResplit, AShortLastPartIsPlacedAgainUntilItIsTallEnough) {
    threeFrames();
    ASSERT_TRUE(mount(400, 300));
    EXPECT_EQ(placed(destinationDb).size(), 3u) << "the roll-backs leave no copies behind";
    std::vector<Rect> boxes;
    for (const Placed& item : placed(destinationDb))
        boxes.push_back(item.box);
    EXPECT_EQ(boxes, (std::vector<Rect>{{312, 36, 512, 236}, {312, 246, 512, 446}, {312, 456, 512, 486}}));
    EXPECT_EQ(extraHeights(), (std::vector<std::string>{"60.000000", "120.000000", "180.000000"}));
    EXPECT_DOUBLE_EQ(endY, 486);
}

// A shortfall of 0.3 points asks for 1 point more at each attempt: A's
// bottom at 754 leaves the column after three.
TEST_F(ModularResplit, AShortfallBelowOnePointCountsAsOnePoint) {
    threeFrames();
    ASSERT_TRUE(mount(554, 240.3));
    EXPECT_EQ(extraHeights(), (std::vector<std::string>{"0.300000", "1.300000", "2.300000"}));
    EXPECT_EQ(placed(destinationDb).size(), 3u);
}

// A last part exactly as tall as the minimum stays; an object placed in one
// pass is never placed again, however short.
TEST_F(ModularResplit, ATallEnoughLastPartOrOnePassIsKept) {
    struct Case {
        double y;
        double minimum;
        std::size_t records;
    };
    for (const Case& c : {Case{400, 240, 2}, Case{36, 1000, 1}}) {
        SCOPED_TRACE(c.minimum);
        templateDb = build(1);
        destinationDb = build(2);
        threeFrames();
        ASSERT_TRUE(mount(c.y, c.minimum));
        EXPECT_TRUE(extraHeights().empty());
        EXPECT_EQ(records, c.records);
    }
}

// Three passes: A (100) ends the first column; B (620) and C (50) fill the
// second; E (50) and D (30) open the next page, a last part of 90. With 130
// asked for, the roll-back goes to the second part, not the first: its end 40
// points higher still keeps C (the last part stays 90), 80 points higher
// moves C on and the last part is 150.
TEST_F(ModularResplit, AShortThirdPartPlacesTheSecondAgain) {
    frames({100, 620, 50, 50, 30});  // A, B, C, E, D
    ASSERT_TRUE(mount(646, 130));
    EXPECT_EQ(extraHeights(), (std::vector<std::string>{"40.000000", "80.000000"}));
    const auto items = placed(destinationDb);
    EXPECT_EQ(items.size(), 5u) << "the roll-backs leave no copies behind";
    EXPECT_EQ(boxesOf(items, 0), (std::vector<Rect>{{312, 36, 512, 656}, {36, 646, 236, 746}}));
    EXPECT_EQ(boxesOf(items, 1), (std::vector<Rect>{{36, 36, 236, 86}, {36, 96, 236, 146}, {36, 156, 236, 186}}));
    EXPECT_EQ(pageCount(destinationDb), 2);
    EXPECT_DOUBLE_EQ(endPageY, 186);
    EXPECT_EQ(records, 2u) << "the last part's record goes with the resplit";
}

// The re-placement asks for the minimum first part unless two parts before
// the last two held something of the object. Three passes: only the first
// part lies before them. Four passes (A 100, B 700, C 600 and E 100 on the
// next page, D 30 after them): two do, and E and D (140) go on together.
TEST_F(ModularResplit, TwoFilledPartsBeforeTheLastTwoDropTheMinimumFirstPart) {
    struct Case {
        std::vector<double> heights;
        std::string minimum;
        std::vector<std::vector<Rect>> pages;
    };
    const Case cases[] = {
        {{100, 620, 50, 50, 30},
         "50.000000",
         {{{312, 36, 512, 656}, {36, 646, 236, 746}}, {{36, 36, 236, 86}, {36, 96, 236, 146}, {36, 156, 236, 186}}}},
        {{100, 700, 600, 100, 30},
         "0.000000",
         {{{312, 36, 512, 736}, {36, 646, 236, 746}}, {{36, 36, 236, 636}, {312, 36, 512, 136}, {312, 146, 512, 176}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heights.size());
        destinationDb = build(2);
        frames(c.heights);
        const std::size_t logged = outLog().size();
        ASSERT_TRUE(mount(646, 130, 50));
        EXPECT_EQ(resplitMinimum(logged), c.minimum);
        const auto items = placed(destinationDb);
        for (std::size_t page = 0; page < c.pages.size(); ++page)
            EXPECT_EQ(boxesOf(items, static_cast<int>(page)), c.pages[page]) << page;
    }
}

// The first part of a split object must be as tall as the mount asks: the
// upper 256 points of a text frame stay only while no more is asked;
// otherwise the frame goes on whole.
TEST_F(ModularResplit, AFirstPartBelowTheMinimumMovesTheObjectOnWhole) {
    struct Case {
        double minFirst;
        std::vector<Rect> boxes;
    };
    const std::vector<Rect> split{{312, 36, 512, 180}, {36, 500, 236, 756}};
    for (const Case& c : {Case{0, split}, Case{256, split}, Case{300, {{312, 36, 512, 436}}}}) {
        SCOPED_TRACE(c.minFirst);
        templateDb = build(1);
        destinationDb = build(2);
        splittableText(templateDb, {36, 36, 236, 436});
        ASSERT_TRUE(mount(500, 0, c.minFirst));
        EXPECT_EQ(boxesOf(placed(destinationDb), 0), c.boxes);
        EXPECT_EQ(records, 0u) << "no minimum last part: no records";
    }
}

}  // namespace
}  // namespace modulartest

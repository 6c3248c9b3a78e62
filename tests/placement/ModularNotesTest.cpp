#include "tests/placement/ModularTestSupport.h"

namespace modulartest {
namespace {

dtpTOVAPageItemDataHolder note(std::int32_t frameType) {
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = frameType;
    return data;
}

// Continuation notes come from a notes document of the destination's page
// layout: a type-8 note per layer in the first column, a type-9 note in the
// second. Objects on "Text" and "Prices" are cut at the first column's end.
class ModularNotes : public ModularPlacement {
protected:
    void SetUp() override {
        ModularPlacement::SetUp();
        if (IsSkipped())
            return;
        notesDb = build(2, {1}, {"Text", "Prices"});
        frame(notesDb, {36, 700, 300, 720}, "Text", note(8));
        frame(notesDb, {36, 680, 300, 690}, "Prices", note(8));
        frame(notesDb, {312, 40, 576, 60}, "Text", note(9));
        templateDb = build(1, {1}, {"Text", "Prices"});
        destinationDb = build(2, {1}, {"Text", "Prices"});
    }
    dtpPlaceData notesPlaceData(int position) {
        dtpPlaceData data = placeData(destinationDb, 0, 36, 300);
        data.setContinuationNotes(&document(notesDb), 1, position);
        return data;
    }
    bool place(dtpPlaceData& data) {
        dtpModularPlaceHandler handler(&document(templateDb), &document(destinationDb), &data);
        return handler.place();
    }
    std::vector<Placed> onLayer(const std::wstring& layer) {
        std::vector<Placed> result;
        for (const Placed& item : placed(destinationDb))
            if (item.layer == layer)
                result.push_back(item);
        return result;
    }

    host::IDataBase* notesDb = nullptr;
    host::IDataBase* templateDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
};

// A: 300..600 stays, B: 610..910 goes on; P on "Prices" finishes in the
// first column, so its layer's note goes again. The "Text" note ends under A
// (position 1: the notes' top comes to where the column's content ends), the type-9
// note opens the second column and B starts below it.
TEST_F(ModularNotes, NotesMarkTheCutAndTheContinuationPerLayer) {
    frame(templateDb, {36, 36, 236, 336});
    frame(templateDb, {36, 346, 236, 646});
    frame(templateDb, {246, 36, 296, 86}, "Prices");
    dtpPlaceData data = notesPlaceData(1);
    ASSERT_TRUE(place(data));

    const auto text = onLayer(L"Text");
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0].box, (Rect{312, 40, 576, 60}));   // type 9
    EXPECT_EQ(text[1].box, (Rect{312, 60, 512, 360}));  // B below it
    EXPECT_EQ(text[2].box, (Rect{36, 300, 236, 600}));  // A
    EXPECT_EQ(text[3].box, (Rect{36, 620, 300, 640}));  // type 8, moved with the Prices note above it
    const auto prices = onLayer(L"Prices");
    ASSERT_EQ(prices.size(), 1u) << "the Prices note went: its layer has nothing left";
    EXPECT_EQ(prices[0].box, (Rect{246, 300, 296, 350}));
    EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(destinationDb, 0).t, 360);
}

// Notes at any other position stay where the notes document has them: the
// column then ends at their top (680, the Prices note), the "Text" note keeps
// 700 to 720, and the rest of the pass is as with position 1.
TEST_F(ModularNotes, NotesAtAnotherPositionKeepTheirPlace) {
    for (const int position : {0, 2}) {
        SCOPED_TRACE(position);
        templateDb = build(1, {1}, {"Text", "Prices"});
        destinationDb = build(2, {1}, {"Text", "Prices"});
        frame(templateDb, {36, 36, 236, 336});
        frame(templateDb, {36, 346, 236, 646});
        frame(templateDb, {246, 36, 296, 86}, "Prices");
        dtpPlaceData data = notesPlaceData(position);
        ASSERT_TRUE(place(data));
        std::vector<Rect> text;
        for (const Placed& item : onLayer(L"Text"))
            text.push_back(item.box);
        EXPECT_EQ(text, (std::vector<Rect>{{312, 40, 576, 60}, {312, 60, 512, 360}, {36, 300, 236, 600},
                                           {36, 700, 300, 720}}));
        ASSERT_EQ(onLayer(L"Prices").size(), 1u) << "the Prices note went: its layer has nothing left";
        EXPECT_EQ(onLayer(L"Prices")[0].box, (Rect{246, 300, 296, 350}));
        EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(destinationDb, 0).t, 360);
    }
}

// An object that overflows from the column top is finished whole: the notes
// copied for its cut all go again and no type-9 note follows.
TEST_F(ModularNotes, AnObjectFinishedWholeKeepsNoNotes) {
    frame(templateDb, {36, 36, 236, 836});
    frame(templateDb, {246, 36, 296, 86}, "Prices");
    dtpPlaceData data = notesPlaceData(1);
    data.fPlaceY = pageBox(destinationDb, 0).t + 36;
    ASSERT_TRUE(place(data));
    const auto items = placed(destinationDb);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].box, (Rect{36, 36, 236, 836}));
    EXPECT_EQ(items[1].box, (Rect{246, 36, 296, 86}));
}

}  // namespace
}  // namespace modulartest

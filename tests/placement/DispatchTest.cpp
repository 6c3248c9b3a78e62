/*
 * Checks how one placement request is carried out. The request travels in a dtpPlaceData: its text
 * type, mount type and object type choose the route, its point and layer decide which frame is
 * used or made, and its fCurrentItem moves on only when an item is placed. The tests read results
 * back from the document, by looking for a frame at a point or counting frames, and from
 * fAnswering, which records alerts and questions. The last group covers the question put to the
 * user before a publication template's layer is linked to another version.
 */
#include "PlacementTestSupport.h"

#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <cwchar>

namespace placementtest {
namespace {

using host::UID;

// One 612 x 792 page, margins 36, three columns with a gutter of 12, and the
// layers of the test server's versions.
class Dispatch : public PlacementTest {
protected:
    // Each column is (612 - 72 - 24) / 3 = 172 wide, so from the page's left edge they run 36 to
    // 208, 220 to 392 and 404 to 576. The size and snap tests build on these edges.
    void SetUp() override {
        PlacementTest::SetUp();
        db = host::DocumentBuilder()
                 .FacingPages(false)
                 .Spreads({1})
                 .PageSize(612, 792)
                 .Margins({36, 36, 36, 36})
                 .Columns(3, 12)
                 .Layer("Text EN")
                 .Layer("Images")
                 .Build();
        ASSERT_NE(db, nullptr);
        doc = document(db);
        ASSERT_TRUE(doc->getColumnData(columns, pageBox(db, 0).left + 100, pageBox(db, 0).top + 100, false));
        ASSERT_EQ(columns.fColumns.size(), 3u);
    }
    // A point inside the page, relative to its top left corner.
    std::pair<double, double> at(double x, double y) const {
        // Place positions are in the document's own coordinates, so the page's corner is added
        // rather than assumed to be at 0, 0.
        return {pageBox(db, 0).left + x, pageBox(db, 0).top + y};
    }
    // Text type 0 queues the object itself; any other type queues an attribute of it, with an
    // empty attribute ID. The point is given relative to the page.
    dtpPlaceData placeData(const dtpTOVAObjectRef& object, int32_t textType, double x, double y) const {
        dtpPlaceData data;
        if (textType == 0)
            data.addObjectPlace(object);
        else
            data.addAttribPlace(object, dtpAttribID(), textType);
        const auto [px, py] = at(x, y);
        data.setPlacePosition(px, py);
        data.fLayer = L"Layer 1";  // the host makes no frame without a layer
        return data;
    }
    // Frames of the document, all layers, groups entered.
    int frameCount() {
        static const dtpPageItemIteratorOptions options(true, true, false, false, true, false, true, false, false,
                                                        false);
        int n = 0;
        // A missing iterator counts as no frames.
        for (auto it = createDocumentItemIterator(options, *doc); it && it->next();)
            ++n;
        return n;
    }
    std::unique_ptr<dtpPageItem> frameAt(double x, double y) {
        static const dtpPageItemIteratorOptions options(true, true, false, false, true, false, true, false, false,
                                                        false);
        const auto [px, py] = at(x, y);
        // The empty layer name finds the frame on whichever layer it lies, which the tests need
        // because they place on different layers. The result is null where no frame covers the
        // point.
        return findPageItemAtLocation(*doc, px, py, options, L"");
    }
    // Marks the frame as showing the version, which makes the frame's layer count as carrying that
    // version. The mismatch and publication template tests start from this state.
    void mountVersion(UID frame, const std::wstring& version, const std::wstring& context) {
        showVersion(db, frame, version, context, dtpTOVAObjectRef(L"P-DRILL-1", L"Product"));
    }

    // A frame's story as shown, without the markers around elements.
    static std::wstring storyText(dtpPageItem& frame) {
        // The frame must be a text frame, since the helper is used without a null check; callers
        // assert that first.
        dtpPageItemTextHelper* helper = frame.getPageItemTextHelper();
        std::wstring text = helper->getCharacters(0, static_cast<std::int32_t>(helper->getTextRange().fStoryLast));
        // Markers can stand in the middle of a value, so they are removed before a test searches
        // the text for it.
        std::erase(text, L'\xFEFF');
        return text;
    }

    host::IDataBase* db = nullptr;
    std::unique_ptr<dtpDocument> doc;
    dtpPagePlaceData columns;
};

// The route taken is recognised by its traces: an object without a template leaves the alert and
// no frame, a text placement leaves a text frame, and an asset placement leaves a frame without a
// text helper. With mount type 0 an object of type Asset becomes an asset placement even for text
// type 1; with mount type 2 the same text type stays text.
TEST_F(Dispatch, RoutesByTextTypeAndByTheServerTypeOfTheObject) {
    enum Route { kObject, kText, kAsset };
    struct Case {
        int32_t textType;
        int32_t mountType;
        const wchar_t* objectType;
        Route route;
    };
    const Case cases[] = {
        {0, 0, L"Product", kObject}, {1, 0, L"Product", kText},  {2, 0, L"Product", kAsset},
        {3, 0, L"Product", kText},   {4, 0, L"Product", kObject}, {5, 0, L"Product", kObject},
        {6, 0, L"Product", kObject}, {7, 0, L"Product", kText},  {8, 0, L"Product", kText},
        {9, 0, L"Product", kObject}, {0, 0, L"Asset", kAsset},   {1, 0, L"Asset", kAsset},
        // Only mount type 0 lets the server's type decide.
        {0, 3, L"Asset", kObject},   {1, 2, L"Asset", kText},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text type " << c.textType << ", mount type " << c.mountType << ", "
                                        << std::string(c.objectType, c.objectType + wcslen(c.objectType)));
        // Each case on a spot of its own, so that no frame of another case is found.
        const double x = 40 + (n % 5) * 110;
        const double y = 60 + (n / 5) * 110;
        ++n;
        // Alerts add up over the loop, so each case compares with the count from just before it.
        const int before = alerts(L"0xa7a00kTOVANoTemplateNotPlaced");
        dtpPlaceData data = placeData(dtpTOVAObjectRef(L"X-1", c.objectType), c.textType, x, y);
        data.fMountType = c.mountType;
        dispatchPlace(*doc, data, L"");
        // One point in from the place position is inside the new frame and not on its edge.
        std::unique_ptr<dtpPageItem> frame = frameAt(x + 1, y + 1);
        switch (c.route) {
        case kObject:
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(alerts(L"0xa7a00kTOVANoTemplateNotPlaced"), before + 1);
            break;
        case kText:
            ASSERT_NE(frame, nullptr);
            EXPECT_NE(frame->getPageItemTextHelper(), nullptr) << "a text frame";
            EXPECT_EQ(alerts(L"0xa7a00kTOVANoTemplateNotPlaced"), before);
            break;
        case kAsset:
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getPageItemTextHelper(), nullptr) << "a graphic frame";
            EXPECT_EQ(alerts(L"0xa7a00kTOVANoTemplateNotPlaced"), before);
            break;
        }
    }
}

TEST_F(Dispatch, NothingLeftToPlaceIsFalseForTheDispatcherAndTrueForObjectPlacement) {
    dtpPlaceData data = placeData(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), 0, 40, 40);
    // An index equal to the number of items means that everything has been placed. The two
    // functions answer this state differently, but neither makes a frame or raises an alert.
    data.fCurrentItem = data.fPlaceItems.size();
    EXPECT_FALSE(dispatchPlace(*doc, data, L""));
    EXPECT_TRUE(placeObject(*doc, data));
    EXPECT_EQ(frameCount(), 0);
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoTemplateNotPlaced"), 0);
}

TEST_F(Dispatch, AMissingTemplateIsAWarningNamingTheTemplateAndLeavesTheItem) {
    dtpPlaceData data = placeData(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), 0, 40, 40);
    // The request names its own template file and asks for it to override the default one; both
    // show up in the text of the alert.
    data.fMountType = 1;
    data.fMountSource = L"no-such-template.indd";
    data.fOverrideDefaultTemplate = true;
    EXPECT_FALSE(dispatchPlace(*doc, data, L""));
    // The index stays at 0, so the item still counts as not placed.
    EXPECT_EQ(data.fCurrentItem, 0u);
    ASSERT_EQ(alerts(L"0xa7a00kTOVANoTemplateNotPlaced"), 1);
    EXPECT_EQ(alerts(L"Template name: no-such-template.indd Override default: 1 Template path: "), 1);
    EXPECT_EQ(fAnswering.fAlerts.back().fKind, dtpPlatformServices::kWarningAlert);
}

TEST_F(Dispatch, APropertyGoesIntoTheFrameAtThePointOnTheNamedLayerOrANewOne) {
    // The frame covers 100 to 300 by 100 to 200, so the place point 150, 150 used below lies
    // inside it.
    const UID existing = host::AddFrame(db, 0, {100, 100, 300, 200}, "Text EN");
    ASSERT_TRUE(existing.IsValid());
    struct Case {
        const wchar_t* layerName;
        int framesAfter;
    };
    // Another layer than the frame's: a new frame; the frame's layer or any layer: the frame.
    for (const Case c : {Case{L"Images", 2}, Case{L"Text EN", 1}, Case{L"", 1}}) {
        SCOPED_TRACE(testing::Message() << "layer " << (c.layerName[0] ? "named" : "empty") << " " << c.framesAfter);
        dtpPlaceData data = placeData(dtpTOVAObjectRef(L"Attr", L"Attribute"), 2, 150, 150);
        data.fLayer = L"Images";
        // The last argument restricts which layer an existing frame may be on, while data.fLayer
        // says where a new frame goes. With "Images" the frame on "Text EN" is passed over and a
        // second one is made.
        placeProperty(*doc, data, true, c.layerName);
        EXPECT_EQ(frameCount(), c.framesAfter);
        if (c.framesAfter == 2) {
            // The new frame: 100 x 100 points at the place position, on the place data's layer.
            std::unique_ptr<dtpPageItem> made = findPageItemAtLocation(*doc, data.fPlaceX + 99, data.fPlaceY + 99,
                                                                       dtpPageItemIteratorOptions(), L"Images");
            ASSERT_NE(made, nullptr);
            double left, top, right, bottom;
            ASSERT_TRUE(made->getBounds(left, top, right, bottom, false, false));
            EXPECT_DOUBLE_EQ(left, data.fPlaceX);
            EXPECT_DOUBLE_EQ(top, data.fPlaceY);
            EXPECT_DOUBLE_EQ(right - left, 100);
            EXPECT_DOUBLE_EQ(bottom - top, 100);
            // Removed again so that the following cases start from the one existing frame; they
            // expect a count of 1.
            made->destroy();
        }
    }
}

// Options 0 and 6 set the width and options 1 and 7 the height, with 100 for the other side. A
// value of 0, option 4 or a column count that can't be met gives the plain 100 x 100 frame.
TEST_F(Dispatch, NewFramesAreSizedByTheAssetSizeOption) {
    const double x = columns.fColumns[0].fLeft + 20;
    const double y = columns.fColumns[0].fTop + 10;
    struct Case {
        int32_t option;
        double value;
        double width, height;
        int32_t optionAfter;
    };
    // Two columns and the gutter between them: 392 - 36 = 356. As the frame starts 20 right of the
    // first column, its right edge falls 20 beyond the second column's.
    const double twoColumns = columns.fColumns[1].fRight - columns.fColumns[0].fLeft;
    const Case cases[] = {
        {3, 2, twoColumns, 100, 0},  // from x to the second column's right edge, shifted by the first's left
        {3, 4, 100, 100, 3},         // more columns than the page has
        {3, 0.5, 100, 100, 3},       // no column 0 to reach to
        {0, 40, 40, 100, 0},  {6, 40, 40, 100, 6}, {1, 30, 100, 30, 1}, {7, 30, 100, 30, 7},
        {0, 0, 100, 100, 0},  {4, 50, 100, 100, 4},
    };
    // Asset frames and text frames alike.
    for (const bool asset : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (asset ? "asset" : "text") << " option " << c.option << " value "
                                            << c.value);
            dtpPlaceData data;
            // Text type 2 queues an asset and 1 a text, in step with the asset flag passed to
            // createFrameForProperty.
            data.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), dtpAttribID(), asset ? 2 : 1);
            data.setPlacePosition(x, y);
            data.fLayer = L"Layer 1";
            data.fAssetSizeOption = c.option;
            data.fAssetSizeValue = c.value;
            std::unique_ptr<dtpPageItem> frame;
            ASSERT_TRUE(createFrameForProperty(data, *doc, asset, frame));
            EXPECT_EQ(frame->getPageItemTextHelper() != nullptr, !asset);
            double left, top, right, bottom;
            ASSERT_TRUE(frame->getBounds(left, top, right, bottom, false, false));
            EXPECT_DOUBLE_EQ(left, x);
            EXPECT_DOUBLE_EQ(top, y);
            EXPECT_DOUBLE_EQ(right - left, c.width);
            EXPECT_DOUBLE_EQ(bottom - top, c.height);
            // The option in the place data is reset to 0 only when the column width was actually
            // applied. A column count that can't be met leaves it at 3.
            EXPECT_EQ(data.fAssetSizeOption, c.optionAfter);
            // Each case works at the same point, so its frame has to go before the next one
            // starts.
            frame->destroy();
            EXPECT_EQ(frameCount(), 0);
        }
}

TEST_F(Dispatch, SnapToColumnStartsTheNewFrameAtTheColumnLeft) {
    dtpPlaceData data;
    data.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), dtpAttribID(), 2);
    // The point is 30 right of the second column's left edge. Without the snap the frame would
    // start there; with it the frame runs from the column's edge, 220, to 320 and keeps its width
    // of 100.
    data.setPlacePosition(columns.fColumns[1].fLeft + 30, columns.fColumns[1].fTop + 5);
    data.fSnapToColumn = true;
    data.fLayer = L"Layer 1";
    std::unique_ptr<dtpPageItem> frame;
    ASSERT_TRUE(createFrameForProperty(data, *doc, true, frame));
    double left, top, right, bottom;
    ASSERT_TRUE(frame->getBounds(left, top, right, bottom, false, false));
    EXPECT_DOUBLE_EQ(left, columns.fColumns[1].fLeft);
    EXPECT_DOUBLE_EQ(right, columns.fColumns[1].fLeft + 100);
}

TEST_F(Dispatch, ALayerShowingAnotherVersionRefusesThePropertyAndDeletesTheNewFrame) {
    // This frame lies away from the place point 40, 40, so it ties "Text EN" to V-BASE without
    // being a target for the placement.
    const UID mounted = host::AddFrame(db, 0, {300, 300, 400, 400}, "Text EN");
    mountVersion(mounted, L"V-BASE", L"CTX-EN");
    ASSERT_EQ(doc->getMountedLayerVersionData().find(L"Text EN")->second.fVersionID, L"V-BASE");
    dtpPlaceData data = placeData(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), 2, 40, 40);
    // Setting the version drops the item that placeData queued, so it is queued again on the next
    // line.
    data.setVersion(dtpVersionInterface::instance().getVersionDetail(L"V-DE"));
    data.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"), dtpAttribID(), 2);
    data.fLayer = L"Text EN";
    EXPECT_FALSE(placeProperty(*doc, data, true, L""));
    // The one frame left is the mounted one from the start of the test.
    EXPECT_EQ(frameCount(), 1) << "the frame made for the placement is gone";
    EXPECT_EQ(alerts(L"0xa7a00kTOVALayerMismatchKey"), 1);
    EXPECT_EQ(alerts(L"Mounting version \"V-DE\" on layer \"Text EN\" would cause a mismatch. Version \"V-BASE\" is "
                     L"already mounted on this layer"),
              1);
    // A refused item is not counted as placed, so the index stays on it.
    EXPECT_EQ(data.fCurrentItem, 0u);

    // An existing frame there is kept.
    const UID there = host::AddFrame(db, 0, {30, 30, 90, 90}, "Text EN");
    ASSERT_TRUE(there.IsValid());
    EXPECT_FALSE(placeProperty(*doc, data, true, L""));
    EXPECT_EQ(frameCount(), 2);
}

// A text property shows the server's value of the attribute for the place
// data's version: in the text frame at the point, or in a new one.
TEST_F(Dispatch, ATextPropertyShowsTheServersValue) {
    // The values have to come from the test server, so a real retrieval service is installed for
    // the length of this test and removed with the scoped object.
    dtpObjectRetrievalService service;
    dtpScopedInstall<dtpObjectRetrievalInterface> installed(service);
    struct Case {
        bool existing;
        const wchar_t* version;
        const wchar_t* context;
        const wchar_t* layer;
        const wchar_t* shown;
    };
    // "Layer 1" shows V-BASE after the first case: V-DE goes onto a layer of its own.
    const Case cases[] = {
        {false, L"V-BASE", L"CTX-EN", L"Layer 1", L"Cordless drill CD-18"},
        {true, L"V-BASE", L"CTX-EN", L"Layer 1", L"Cordless drill CD-18"},
        {false, L"V-DE", L"CTX-DE", L"Images", L"Akku-Bohrschrauber CD-18"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.existing << " " << n);
        // The cases start at x = 40, 220 and 400. An existing frame reaches from x - 10 to x +
        // 150, which keeps it clear of the next case's point.
        const double x = 40 + 180 * n++;
        if (c.existing)
            host::AddTextFrame(db, 0, {x - 10, 300, x + 150, 400});
        dtpPlaceData data;
        data.setVersion(dtpVersionInterface::instance().getVersionDetail(c.version));  // empties the items
        data.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 1);
        data.fContextID = dtpContextID(c.context);
        data.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        data.fLayer = c.layer;
        const auto [px, py] = at(x, 310);
        data.setPlacePosition(px, py);
        // Frames of earlier cases stay in the document, so the check is on the difference: one
        // more for a new frame, none when the existing one is filled.
        const int before = frameCount();
        EXPECT_TRUE(placeProperty(*doc, data, false, L""));
        EXPECT_EQ(frameCount(), before + (c.existing ? 0 : 1));
        std::unique_ptr<dtpPageItem> frame = frameAt(x + 1, 311);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getPageItemTextHelper(), nullptr);
        EXPECT_NE(storyText(*frame).find(c.shown), std::wstring::npos) << storyText(*frame);
        // After success the index stands at the end of the list, the state that the dispatcher
        // reports as nothing left to place.
        EXPECT_EQ(data.fCurrentItem, data.fPlaceItems.size());
    }
    EXPECT_TRUE(fAnswering.fAlerts.empty());
}

// Sets up a conflict: V-SPRING is mounted on "Text EN", while the document is marked with template
// type 6 and carries object and parent references. The tests then watch whether the check changes
// the type, the references and the layer's version together or not at all.
class PublicationTemplate : public Dispatch {
protected:
    void SetUp() override {
        Dispatch::SetUp();
        const UID mounted = host::AddFrame(db, 0, {300, 300, 400, 400}, "Text EN");
        mountVersion(mounted, L"V-SPRING", L"CTX-EN");
        // The data is read, changed and written back as a whole, so fields not touched here keep
        // their values.
        dtpTOVADocDataHolder data = doc->getTOVADocData();
        data.fTemplateType = 6;
        data.fObject = dtpTOVAObjectRef(L"PUB-1", L"Publication");
        data.fParentObject = dtpTOVAObjectRef(L"PUB-0", L"Publication");
        doc->setTOVADocData(data);
    }
    // V-BASE maps the template's Text layer onto "Text EN", where V-SPRING is mounted.
    std::vector<dtpVersionDetail> mapping() { return dtpVersionInterface::instance().getMapping({L"V-BASE"}); }
};

// Relies on fAnswering agreeing unless a test tells it otherwise. Agreement sets the template type
// to 3, clears both object references and links the layer to V-BASE.
TEST_F(PublicationTemplate, OkRelinksTheLayerAndTheCheckRunsOnce) {
    EXPECT_TRUE(checkPublicationTemplate(*doc, mapping()));
    ASSERT_EQ(fAnswering.fQuestions.size(), 1u);
    // The question names the wanted version, the layer and the version mounted there, in that
    // order between the message keys.
    EXPECT_EQ(fAnswering.fQuestions[0],
              L"\n0xa7a00kTOVADifferentVersionOnLayer1Key V-BASE 0xa7a00kTOVADifferentVersionOnLayer2Key Text EN "
              L"0xa7a00kTOVADifferentVersionOnLayer3Key V-SPRING 0xa7a00kTOVADifferentVersionOnLayer4Key");
    const dtpTOVADocDataHolder after = doc->getTOVADocData();
    EXPECT_EQ(after.fTemplateType, 3);
    EXPECT_TRUE(after.fObject.fObjectID.empty());
    EXPECT_TRUE(after.fParentObject.fObjectID.empty());
    EXPECT_EQ(doc->getMountedLayerVersionData().find(L"Text EN")->second.fVersionID, L"V-BASE");

    EXPECT_TRUE(checkPublicationTemplate(*doc, mapping()));
    EXPECT_EQ(fAnswering.fQuestions.size(), 1u) << "\"DL\" 3 is not checked again";
}

// Type, references and layer version must all be unchanged after a refusal. Since the type is
// still 6, the check stays due.
TEST_F(PublicationTemplate, CancelLeavesTheDocumentAsItWas) {
    fAnswering.fAnswer = false;
    EXPECT_FALSE(checkPublicationTemplate(*doc, mapping()));
    const dtpTOVADocDataHolder after = doc->getTOVADocData();
    EXPECT_EQ(after.fTemplateType, 6);
    EXPECT_EQ(after.fObject.fObjectID, L"PUB-1");
    EXPECT_EQ(after.fParentObject.fObjectID, L"PUB-0");
    EXPECT_EQ(doc->getMountedLayerVersionData().find(L"Text EN")->second.fVersionID, L"V-SPRING");
    // So the next placement asks again.
    fAnswering.fAnswer = true;
    EXPECT_TRUE(checkPublicationTemplate(*doc, mapping()));
    // The count includes the refused question, so the second call has asked exactly once more.
    EXPECT_EQ(fAnswering.fQuestions.size(), 2u);
}

// Two separate reasons for not asking: the mapping matches what is mounted, or the template type
// is not one that gets checked.
TEST_F(PublicationTemplate, NothingIsAskedWhenTheVersionsAgreeOrTheDocumentIsNoPublicationTemplate) {
    const std::vector<dtpVersionDetail> spring = dtpVersionInterface::instance().getMapping({L"V-SPRING"});
    EXPECT_TRUE(checkPublicationTemplate(*doc, spring));
    EXPECT_TRUE(fAnswering.fQuestions.empty());
    // Even without a question the type moves from 6 to 3, so agreement also completes the check.
    EXPECT_EQ(doc->getTOVADocData().fTemplateType, 3);

    dtpTOVADocDataHolder data = doc->getTOVADocData();
    // V-SPRING is still on the layer and mapping() still wants V-BASE, so the conflict exists.
    // Only type 4 keeps the question from being asked, and that type is left as it is.
    data.fTemplateType = 4;
    doc->setTOVADocData(data);
    EXPECT_TRUE(checkPublicationTemplate(*doc, mapping()));
    EXPECT_TRUE(fAnswering.fQuestions.empty());
    EXPECT_EQ(doc->getTOVADocData().fTemplateType, 4);
}

}  // namespace
}  // namespace placementtest

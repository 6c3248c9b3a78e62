// Images: import sizes, placing, transforms and stacking; links: relink,
// update signals, saving and missing files.
#include "GraphicsFixture.h"

#include "host/graphics/ImageCodecs.h"
#include "host/text/Utilities.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace hosttest {
namespace {

// Failures are reported at the lines in here, not at the caller's, so tests that loop over cases
// set a SCOPED_TRACE to tell which one failed.
void ExpectRect(const PMRect& r, const PMRect& expected, PMReal tolerance = 1e-6) {
    EXPECT_NEAR(r.left, expected.left, tolerance);
    EXPECT_NEAR(r.top, expected.top, tolerance);
    EXPECT_NEAR(r.right, expected.right, tolerance);
    EXPECT_NEAR(r.bottom, expected.bottom, tolerance);
}

using ImagesTest = GraphicsTest;

// An item's size in points is pixels * 72 / dpi: 200 x 100 pixels at 144 dpi give 100 x 50. A file
// that is no image is still imported, as an item of 72 x 72.
TEST_F(ImagesTest, ImportSizesItemsFromTheFileAtItsResolution) {
    struct Case {
        std::string path;
        bool graphic;
        PMReal width, height;
    } cases[] = {
        {WritePNG("a.png", 64, 48), true, 64, 48},               // no resolution: 72 dpi
        {WritePNG("b.png", 64, 48, 144), true, 32, 24},          // pHYs
        {WriteJPEG("c.jpg", 200, 100, 144), true, 100, 50},      // half its pixel size
        {WriteJPEG("d.jpg", 30, 20, 72), true, 30, 20},
        {WriteText("e.txt", "plain text\n"), false, 72, 72},     // a non-graphic item
    };
    InterfacePtr<IPageItemTypeUtils> types(QueryUtils<IPageItemTypeUtils>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UID item;
        ASSERT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(c.path), &item), kSuccess);
        // The query comes back empty for an item without image data, which is how the text file is
        // told from the pictures.
        InterfacePtr<IImageData> image(UIDRef(fDB, item), kGraphicContentIID);
        EXPECT_EQ(bool(image), c.graphic);
        EXPECT_EQ(types->IsGraphic(UIDRef(fDB, item)), c.graphic);  // the import's graphic tests
        EXPECT_FALSE(types->IsGraphicFrame(UIDRef(fDB, item)));
        // The wider tolerance is needed for b.png: its 144 dpi is stored as 5669 pixels per metre,
        // so 64 pixels come out as 32.0016 points and would fail at 1e-6.
        ExpectRect(Bounds(item, 0), {0, 0, c.width, c.height}, 0.01);  // pHYs keeps whole pixels per metre
        EXPECT_TRUE(LinkUtils::LinkOf(UIDRef(fDB, item)).IsValid());
    }
}

TEST_F(ImagesTest, DamagedOrOversizedImagesAreRefusedWithTheirCode) {
    const std::string png = WritePNG("ok.png", 8, 8);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(FileUtils::ReadFileBytes(IDFile(png), bytes));
    auto cut = bytes;
    // Twenty bytes keep the 8-byte signature and 12 of the header chunk's 25 bytes.
    cut.resize(20);  // inside the header chunk
    auto huge = bytes;
    // The width starts at byte 16, after the signature (8), the chunk's length (4) and its type
    // (4), highest byte first. The chunk's checksum is not renewed, yet the answer must be the
    // size error and not the format error.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536
    FileUtils::WriteFileBytes(IDFile(Path("cut.png")), cut);
    FileUtils::WriteFileBytes(IDFile(Path("huge.png")), huge);
    FileUtils::WriteFileBytes(IDFile(Path("bad.jpg")), {0xFF, 0xD8, 0xFF, 0xE0, 0x00});
    struct Case {
        std::string name;
        ErrorCode code;
    } cases[] = {{"cut.png", kImageFormatError}, {"huge.png", kImageTooLargeError}, {"bad.jpg", kImageFormatError},
                 {"absent.png", kFileError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so that a case does not start with the error code its predecessor
        // left.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        UID item;
        EXPECT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(Path(c.name)), &item), c.code);
        // A refused import must not hand out an item.
        EXPECT_FALSE(item.IsValid());
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// The decoder's row buffer is freed when the decoder gives up after the
// rows began (here at the end marker, which is none): it leaked on every
// decoding of such an image, and the renderer decodes again on every draw.
TEST_F(ImagesTest, AJPEGThatFailsAfterItsRowsBeganFreesItsRows) {
    constexpr int kWidth = 20000;  // a 60 KB row
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * 2, 0xff336699u);
    MemoryStream out;
    std::string error;
    ASSERT_TRUE(codecs::WriteJPEG(out, kWidth, 2, pixels.data(), kWidth, 2, false, error));
    std::vector<std::uint8_t> bytes = out.Bytes();
    // The patch below relies on the file ending in the marker FF D9. If the encoder ever wrote
    // something after it, this check would stop the test before it damaged the wrong byte.
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    bytes[bytes.size() - 1] = 0x4F;  // an unknown marker where the end was
    auto decodeAll = [&](int times) {
        for (int i = 0; i < times; ++i) {
            codecs::ImagePixels decoded;
            std::string why;
            // Each round must fail, and with a reason given. A decoder that accepted the damaged
            // file would never take the path whose clean-up is measured.
            EXPECT_FALSE(codecs::Decode(bytes.data(), bytes.size(), decoded, why));
            EXPECT_FALSE(why.empty());
        }
    };
    decodeAll(2);  // the decoder's own first-use allocations
    const std::size_t before = HeapInUse();
    decodeAll(50);
    // A row is 20000 * 3 = 60000 bytes, so the margin of 524288 bytes absorbs unrelated
    // allocations but is passed by the ninth leaked row. One leaked row per round is therefore
    // caught well before the 50 rounds are over.
    EXPECT_LT(HeapInUse(), before + 512 * 1024);  // 50 leaked rows would be 3 MB
}

// An import reads its file once: the header, the look of a non-image and the
// link's time stamp come from that read, and a file replaced between two
// imports is read anew by the second.
TEST_F(ImagesTest, EachImportReadsTheFileAsItIsThen) {
    const std::string png = WritePNG("swap.png", 8, 8);
    // Fixed times an hour apart, set on the file by hand, make the stamps differ however quickly
    // the two writes follow each other.
    const std::int64_t first = 1700000000, second = 1700003600;
    ASSERT_TRUE(FileUtils::SetModificationTime(IDFile(png), first));
    // An ASSERT in here leaves just the lambda, not the test, so the steps after a failed import
    // still run.
    const auto import = [&](std::int64_t stamp, PMReal width) {
        UID item;
        ASSERT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(png), &item), kSuccess);
        InterfacePtr<IImageData> image(UIDRef(fDB, item), kGraphicContentIID);
        ASSERT_TRUE(image);
        ExpectRect(Bounds(item, 0), {0, 0, width, 8}, 0.01);
        // The stamp is reached in two steps: the item leads to its link, and the link to the
        // resource that holds the file's name, time and state.
        InterfacePtr<ILink> link(UIDRef(fDB, LinkUtils::LinkOf(UIDRef(fDB, item))), kLinkIID);
        ASSERT_TRUE(link);
        InterfacePtr<ILinkResource> resource(UIDRef(fDB, link->GetResource()), kLinkResourceIID);
        EXPECT_EQ(resource->GetStamp(), stamp);
        EXPECT_EQ(resource->GetState(), LinkState::kNormal);
    };
    import(first, 8);
    // The same path gets a picture three times as wide. The time is set after the writing, because
    // writing would change it again.
    WritePNG("swap.png", 24, 8);
    ASSERT_TRUE(FileUtils::SetModificationTime(IDFile(png), second));
    import(second, 24);

    // What is not a plain file keeps its answers.
    std::filesystem::create_directories(Path("folder.png"));
    const std::string text = WriteText("other.bin", "no image here");
    ASSERT_TRUE(FileUtils::SetModificationTime(IDFile(text), first));
    UID item;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The name ends like an image's, but a folder must be answered as a missing file and not as a
    // damaged picture.
    EXPECT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(Path("folder.png")), &item), kFileError);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), "no such file");
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(text), &item), kSuccess);
    InterfacePtr<ILink> link(UIDRef(fDB, LinkUtils::LinkOf(UIDRef(fDB, item))), kLinkIID);
    ASSERT_TRUE(link);
    InterfacePtr<ILinkResource> resource(UIDRef(fDB, link->GetResource()), kLinkResourceIID);
    // The link of a file that is no image carries the file's time as well.
    EXPECT_EQ(resource->GetStamp(), first);
}

TEST_F(ImagesTest, PlacedImageScaledAboutItsCentreKeepsItsBoundsInEverySpace) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 300, 300});
    const UID image = Place(WritePNG("a.png", 64, 48), frame);
    // Expected values in space 0 are built on the frame's box as read back there, not on the
    // numbers given to AddFrame.
    const PMRect frameBox = Bounds(frame, 0);
    // The frame is 200 x 200 and its inner space has the origin in the middle, so its top left
    // corner is (-100, -100) there. The 64 x 48 image placed at that corner ends at (-36, -52).
    ExpectRect(Bounds(image, 0), {frameBox.left, frameBox.top, frameBox.left + 64, frameBox.top + 48});
    ExpectRect(Bounds(image, 1), {-100, -100, -36, -52});  // the frame's inner space is centred
    InterfacePtr<IPageItemTypeUtils> types(QueryUtils<IPageItemTypeUtils>());
    EXPECT_TRUE(types->IsGraphicFrame(UIDRef(fDB, frame)));
    EXPECT_EQ(GraphicsUtils::ImagesOf(UIDRef(fDB, frame)), std::vector<UID>{image});

    TransformSpec spec(PMMatrix::Scale(0.5, 0.5), CoordinateSpace::kParent);
    const PMRect parent = Bounds(image, 1);
    spec.useReference = true;
    // The centre of the image in its parent's space is (-68, -76). Scaling by one half about it
    // leaves 16 to each side and 12 above and below, which gives the (-84, -88, -52, -64) expected
    // below.
    spec.referencePoint = {(parent.left + parent.right) / 2, (parent.top + parent.bottom) / 2};
    spec.referenceSpace = CoordinateSpace::kParent;
    ASSERT_EQ(LayoutCmds::Transform(UIDList(fDB, {image}), spec), kSuccess);

    // The image's own space does not change: the scale goes into the matrix from inner to parent
    // space, and only the outer spaces show it.
    ExpectRect(Bounds(image, 2), {-32, -24, 32, 24});
    ExpectRect(Bounds(image, 1), {-84, -88, -52, -64});
    ExpectRect(Bounds(image, 0), {frameBox.left + 16, frameBox.top + 12, frameBox.left + 48, frameBox.top + 36});
    InterfacePtr<ITransform> alias(UIDRef(fDB, image), kTransformAliasIID);
    ASSERT_TRUE(alias);
    // The alias must answer with the same matrix that Geometry works out, so code that asks
    // through either one sees the scale.
    EXPECT_EQ(alias->GetInnerToParentMatrix(), Geometry::InnerToParentMatrix(UIDRef(fDB, image)));
    InterfacePtr<ITransformFacade> scales(QueryUtils<ITransformFacade>());
    const auto s = scales->GetItemScales(UIDList(fDB, {image}), 1);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].first, 0.5, 1e-12);
    EXPECT_NEAR(s[0].second, 0.5, 1e-12);

    // Moving the frame carries the image; undo takes the scale back.
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {frame}), 10, 5), kSuccess);
    // The box from before the move, shifted by 10 across and 5 down: left + 16 becomes left + 26
    // and top + 12 becomes top + 17.
    ExpectRect(Bounds(image, 0), {frameBox.left + 26, frameBox.top + 17, frameBox.left + 58, frameBox.top + 41});
    // The first undo takes back the move and the second the scale, so the bounds checked next are
    // those from right after placing.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    ExpectRect(Bounds(image, 2), {-32, -24, 32, 24});
    ExpectRect(Bounds(image, 1), {-100, -100, -36, -52});
}

TEST_F(ImagesTest, SendToBackRemoveFromHierarchyAndRefusedPlacements) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 300, 300});
    const UID a = Place(WritePNG("a.png", 10, 10), frame);
    const UID b = Place(WriteJPEG("b.jpg", 20, 20), frame);
    // The list runs from back to front. The first image placed is already at the back and cannot
    // go further; sending the second one back swaps the two.
    EXPECT_EQ(GraphicsUtils::ImagesOf(UIDRef(fDB, frame)), (std::vector<UID>{a, b}));
    EXPECT_FALSE(Arranger(UIDRef(fDB, a)).CanSendToBack());
    ASSERT_TRUE(Arranger(UIDRef(fDB, b)).CanSendToBack());
    ASSERT_EQ(GraphicsCmds::SendToBack(UIDRef(fDB, b)), kSuccess);
    EXPECT_EQ(GraphicsUtils::ImagesOf(UIDRef(fDB, frame)), (std::vector<UID>{b, a}));

    const PMRect before = Bounds(b, 0);
    ASSERT_EQ(GraphicsCmds::RemoveFromHierarchy(UIDRef(fDB, b)), kSuccess);
    EXPECT_EQ(GraphicsUtils::ImagesOf(UIDRef(fDB, frame)), std::vector<UID>{a});
    // Taken out of its frame, the image stays where it was in space 0, although its parent, and
    // with it the parent's space, is another one.
    ExpectRect(Bounds(b, 0), before);

    // Into itself, into a non-frame, into a locked frame: refused, nothing changes.
    EXPECT_EQ(GraphicsCmds::PlaceInFrame(UIDRef(fDB, frame), UIDRef(fDB, a), {0, 0}, {5, 5}), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(LayoutCmds::LockPosition(UIDList(fDB, {frame}), true), kSuccess);
    // The image itself is free here; the lock on the target frame alone is enough to refuse it.
    EXPECT_EQ(GraphicsCmds::PlaceInFrame(UIDRef(fDB, b), UIDRef(fDB, frame), {0, 0}, {5, 5}), kLockedError);
    EXPECT_EQ(GraphicsUtils::ImagesOf(UIDRef(fDB, frame)), std::vector<UID>{a});
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ITextWrapUtils> wrap(QueryUtils<ITextWrapUtils>());
    EXPECT_EQ(wrap->CopyTextWrap(UIDRef(fDB, a), UIDRef(fDB, b)), kSuccess);
}

TEST_F(ImagesTest, StrokesWidenKindOneBoundsAndFramePathsClassify) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 300, 200});
    ASSERT_EQ(GraphicsCmds::SetStroke(UIDList(fDB, {frame}), {4, kInvalidUID}), kSuccess);
    InterfacePtr<IGeometryFacade> facade(QueryUtils<IGeometryFacade>());
    const UIDRef ref(fDB, frame);
    ExpectRect(facade->GetItemBounds(ref, 2, 0), {-100, -50, 100, 50});
    // Kind 1 counts the stroke in. A stroke of 4 lies half outside the path, so each side moves
    // out by 2, while kind 0 keeps to the path.
    ExpectRect(facade->GetItemBounds(ref, 2, 1), {-102, -52, 102, 52});
    const PMRect path = facade->GetItemBounds(ref, 0, 0), stroke = facade->GetItemBounds(ref, 0, 1);
    ExpectRect(stroke, {path.left - 2, path.top - 2, path.right + 2, path.bottom + 2});
    // A negative weight is refused as an argument. Its error code is then cleared, so that the
    // path checks start without it.
    EXPECT_EQ(GraphicsCmds::SetStroke(UIDList(fDB, {frame}), {-1, kInvalidUID}), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    InterfacePtr<IPathUtils> paths(QueryUtils<IPathUtils>());
    // The kind is 2 for the upright frame and 3 for the same frame turned by 30 degrees, so the
    // rotation alone changes the answer. A page, which is no such item, gives 0.
    EXPECT_EQ(paths->GetPathKind(ref), 2);
    ASSERT_EQ(LayoutCmds::Transform(UIDList(fDB, {frame}), {PMMatrix::Rotation(30), CoordinateSpace::kInner}), kSuccess);
    EXPECT_EQ(paths->GetPathKind(ref), 3);
    EXPECT_EQ(paths->GetPathKind(PageRef(fDB, 0)), 0);
}

TEST_F(ImagesTest, FileURIsRoundTripAndForeignOnesAreRefused) {
    InterfacePtr<IURIUtils> uris(QueryUtils<IURIUtils>());
    const IDFile file("/tmp/a b/\xC3\xA4%.png");
    const std::string uri = uris->IDFileToURI(file);
    // The slashes stay, while the space, the percent sign and each byte of the two-byte UTF-8
    // letter are escaped one by one. Escaping the percent sign is what lets the way back restore
    // the exact name.
    EXPECT_EQ(uri, "file:///tmp/a%20b/%C3%A4%25.png");
    IDFile back;
    ASSERT_TRUE(uris->URIToIDFile(uri, back));
    EXPECT_EQ(back, file);
    // In turn: another scheme, a name where the absolute path should begin, an escape cut short,
    // an escaped null byte, and another foreign scheme.
    for (const char* bad : {"http://x/a.png", "file://relative", "file:///a%2", "file:///a%00b", "tova://1"})
        EXPECT_FALSE(uris->URIToIDFile(bad, back)) << bad;
}

// Records the update-link signals a responder gets, with the links' count.
std::vector<std::pair<std::uint32_t, int>> gSignals;
class TestLinkResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(const SignalData& signal) override {
        // A signal without a command is noted as -1, which cannot be mistaken for a command with
        // an empty list.
        gSignals.emplace_back(signal.serviceID, signal.command ? signal.command->GetItemList().Length() : -1);
    }
};
// The class, its implementation and the two services are tied together by the same number, so the
// number has to change in each of these lines at once. The registrations are globals and hold for
// the whole test program, which is why a test empties gSignals before the step it watches.
CREATE_PMINTERFACE(TestLinkResponder, 0xa7c40);
const BossRegistration sResponder{ClassID(0xa7c40), "kTestLinkResponderBoss", ClassID(),
                                  {{IResponder::kDefaultIID, ImplementationID(0xa7c40)}}};
const ServiceRegistration sBefore{kBeforeUpdateLinkSignalResponderService, ClassID(0xa7c40)};
const ServiceRegistration sAfter{kAfterUpdateLinkSignalResponderService, ClassID(0xa7c40)};

using LinksTest = GraphicsTest;

TEST_F(LinksTest, RelinkMovesBothFormsAndRespondersHearBeforeThenAfter) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 300, 300});
    const std::string first = WritePNG("first.png", 64, 48);
    const UID image = Place(first, frame);
    const UID link = LinkUtils::LinkOf(UIDRef(fDB, image));
    ASSERT_TRUE(link.IsValid());
    // This pointer and the resource's are taken once and used again after the relink, so they must
    // show the new file without being asked for anew.
    InterfacePtr<ILink> l(UIDRef(fDB, link), kLinkIID);
    InterfacePtr<ILinkResource> r(UIDRef(fDB, l->GetResource()), kLinkResourceIID);
    EXPECT_EQ(r->GetLongName(1), first);
    EXPECT_EQ(r->GetState(), LinkState::kNormal);

    std::filesystem::create_directories(Path("new dir"));
    // The space in the folder name makes the two forms of the file name differ by more than their
    // prefix: the path keeps it and the URI has %20.
    const std::string second = WriteJPEG("new dir/second.jpg", 144, 72, 144);
    InterfacePtr<IURIUtils> uris(QueryUtils<IURIUtils>());
    InterfacePtr<ILinkUtils> relink(QueryUtils<ILinkUtils>());
    gSignals.clear();
    UID after;
    ASSERT_EQ(relink->RelinkLink(UIDRef(fDB, link), uris->IDFileToURI(IDFile(second)), &after), kSuccess);
    // Relinking changes the link in place, so whoever holds its UID can go on using it.
    EXPECT_EQ(after, link);
    EXPECT_EQ(gSignals, (std::vector<std::pair<std::uint32_t, int>>{{kBeforeUpdateLinkSignalResponderService, 1},
                                                                     {kAfterUpdateLinkSignalResponderService, 1}}));
    EXPECT_EQ(r->GetLongName(1), second);
    EXPECT_EQ(r->GetLongName(0), "file://" + fTemp.string() + "/new%20dir/second.jpg");
    // 144 x 72 pixels at 144 dpi are 72 x 36 points, which is 36 and 18 to each side of the
    // origin.
    ExpectRect(Bounds(image, 2), {-36, -18, 36, 18});  // the new file's size, about the old centre
    InterfacePtr<ILinkFileUtils> files(QueryUtils<ILinkFileUtils>());
    IDFile file;
    ASSERT_TRUE(files->GetLinkFile(UIDRef(fDB, link), file));
    EXPECT_EQ(file.GetPath(), second);

    // A relink to a file that is no image fails and keeps the link.
    gSignals.clear();
    EXPECT_EQ(relink->RelinkLink(UIDRef(fDB, link), uris->IDFileToURI(IDFile(WriteText("t.txt", "x"))), &after),
              kImageFormatError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The failed relink had already sent its first signal, yet the resource must still name the
    // second file.
    EXPECT_EQ(r->GetLongName(1), second);
    EXPECT_EQ(gSignals.size(), 1u);  // told before, never after
}

TEST_F(LinksTest, LinksSurviveSaveAndOpenShowMissingFilesAndGoWithTheirItems) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 300, 300});
    const std::string png = WritePNG("kept.png", 16, 16);
    const UID image = Place(png, frame);
    const std::string doc = Path("doc.qdoc");
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDB), IDFile(doc)), kSuccess);
    ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(fDB)), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(doc), kSuppressUI, false}, &opened), kSuccess);
    // The fixture's helpers and the checks below go through fDB, so it has to point to the
    // reopened document's database once the old document is closed. The UID in image is used again
    // as it stands, because UIDs survive saving.
    fDB = opened.GetDataBase();

    InterfacePtr<ILinkManager> manager(LayoutUtils::GetDocument(fDB), kLinkManagerIID);
    ASSERT_EQ(manager->GetLinkCount(), 1);
    UIDList links;
    ASSERT_EQ(manager->QueryLinksByObjectUID(image, links), 1);
    InterfacePtr<ILink> l(links.GetRef(0), kLinkIID);
    InterfacePtr<ILinkResource> r(UIDRef(fDB, l->GetResource()), kLinkResourceIID);
    EXPECT_EQ(r->GetLongName(1), png);
    EXPECT_EQ(r->GetState(), LinkState::kNormal);
    InterfacePtr<IImageData> data(UIDRef(fDB, image), kGraphicContentIID);
    EXPECT_EQ(data->Get().width, 16);

    std::filesystem::remove(png);
    // The state follows the file at the time of asking: the same resource pointer goes from normal
    // to missing with no update in between.
    EXPECT_EQ(r->GetState(), LinkState::kMissing);
    EXPECT_EQ(LinkCmds::UpdateLinks(links), kFileError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    WritePNG("kept.png", 32, 16);
    // The time is pushed an hour ahead, so it differs from the link's stamp even if the file was
    // written again within one tick of the file system's clock.
    std::filesystem::last_write_time(png, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(r->GetState(), LinkState::kOutOfDate);
    ASSERT_EQ(LinkCmds::UpdateLinks(links), kSuccess);
    EXPECT_EQ(r->GetState(), LinkState::kNormal);
    // Updating the link also renews the item's image data, seen here through a pointer taken
    // before the file changed from 16 to 32 pixels in width.
    EXPECT_EQ(data->Get().width, 32);

    // A copy of the frame brings its own link; deleting an image takes its link.
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {frame}), {}, &copies), kSuccess);
    EXPECT_EQ(manager->GetLinkCount(), 2);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {image})), kSuccess);
    // The link that is left belongs to the copy. The original went together with its image, as the
    // next check on its UID shows.
    EXPECT_EQ(manager->GetLinkCount(), 1);
    EXPECT_FALSE(fDB->Exists(links[0]));
    // A single undo brings back both image and link, so deleting the two has to be one step in the
    // history.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(manager->GetLinkCount(), 2);
}

}  // namespace
}  // namespace hosttest

/*
 * Checks the JPEG previews made of document pages: their pixel size, the area they cover, and the
 * requests that yield no image. One test server runs for the whole suite and is reset before each
 * test; settings() then posts the preview values and logs in anew, and has to run before a preview
 * is requested. The images are judged from their header bytes alone, without decoding them. The
 * last test stands apart and exercises the in-memory byte sink with neither server nor document.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVAVecUcharXfer.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "tests/support/TovaTestServer.h"

#include <cmath>

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

struct JpegSize {
    int width = 0, height = 0;
};

// The frame size of a baseline or progressive JPEG; 0 x 0 when none.
JpegSize jpegSize(const std::vector<unsigned char>& bytes) {
    // Skips the two-byte start marker, so that at points to the 0xFF of the first segment.
    std::size_t at = 2;
    // The bound keeps reads up to at + 8 inside the data. A byte other than 0xFF where a marker is
    // due ends the search, and the result is 0 x 0.
    while (at + 9 < bytes.size() && bytes[at] == 0xFF) {
        const unsigned marker = bytes[at + 1];
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
        if (marker == 0xC0 || marker == 0xC2)
            return {bytes[at + 7] << 8 | bytes[at + 8], bytes[at + 5] << 8 | bytes[at + 6]};
        // The stored length counts its own two bytes but not the marker's two, hence the extra 2.
        at += 2 + length;
    }
    return {};
}

bool isJpeg(const std::vector<unsigned char>& bytes) {
    // The size test comes first because the end marker is read at size() - 2. Bytes after the end
    // marker make the check fail.
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
           bytes.back() == 0xD9;
}

// A document of a single page and a spread of two, logged in to the test
// server whose preview settings each test sets.
class PagePreview : public AssetFrames {
protected:
    static void SetUpTestSuite() {
        sServer = new testsupport::TovaTestServer();
        ASSERT_TRUE(sServer->start()) << sServer->error();
    }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        AssetFrames::SetUp();
        // Tests the pointer as well, since the server is created in the suite's set-up and not
        // here.
        ASSERT_TRUE(sServer && sServer->reset());
        sServer->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(),
                         dtpAuthenticateInterface::getBuildDate());
        fPlatform.fWorkspace.fAssetLocation = L"/Volumes/assets";
        helper = std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db));
    }
    void TearDown() override {
        dtpDBInterface::instance().clearCurrentConnection();
        AssetFrames::TearDown();
    }
    // Sets the server's preview values (an empty text removes one) and logs in.
    void settings(const std::string& preview, const std::string& dpi) {
        // An empty text is sent as JSON null, not as an empty string.
        auto value = [](const std::string& v) { return v.empty() ? std::string("null") : testsupport::jsonQuote(v); };
        ASSERT_EQ(sServer->control("POST", "/settings",
                                   "{\"configValues\": {\"DTPPagePreviewImage\": " + value(preview) +
                                       ", \"DTP_JPEG_DPI_\": " + value(dpi) + "}}")
                      .status,
                  200);
        // The values were posted after any earlier login, so that connection is dropped and a new
        // one made.
        dtpDBInterface::instance().clearCurrentConnection();
        const std::string server = sServer->hostAndPort();
        ASSERT_TRUE(dtpDBInterface::instance().authenticate(std::wstring(server.begin(), server.end()), L"demo",
                                                            base64Encode("demo"), L"", 0, L"", ""));
    }

    static inline testsupport::TovaTestServer* sServer = nullptr;
    std::unique_ptr<inTOVADocumentHelper> helper;
};

// At 72 dpi and zoom 100 one point is one pixel, so the page gives 612 x 792; an absent,
// non-numeric, zero or negative resolution falls back to that. The last row is 2400 dpi at 1%, or
// 24 dpi: 612 * 24 / 72 = 204 and 792 * 24 / 72 = 264.
TEST_F(PagePreview, ResolutionAndZoomSizeTheImage) {
    struct Case {
        const char* dpi;
        std::int32_t zoom;
        int width, height;
    } cases[] = {
        {"", 100, 612, 792},       {"abc", 100, 612, 792},   {"0", 100, 612, 792},
        {"-30", 100, 612, 792},    {"144", 100, 1224, 1584}, {"72", 50, 306, 396},
        {"100000", 1, 204, 264},  // beyond 2400 dpi counts as 2400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dpi) + " dpi, zoom " + std::to_string(c.zoom));
        settings("", c.dpi);
        const dtpByteVector bytes = helper->getPagePreview(0, false, c.zoom);
        ASSERT_TRUE(isJpeg(bytes));
        const JpegSize size = jpegSize(bytes);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    EXPECT_TRUE(logged("construct snapShotUtils 2")) << outLog();
}

TEST_F(PagePreview, ItemsOnlyCoverTheItemsOfTheWholeSpread) {
    settings("Low-resolution", "");
    // Page 1 and 2 form the second spread; page 0 has no items.
    const UID left = host::AddFrame(db, 1, {10, 10, 110, 60});
    const UID right = host::AddFrame(db, 2, {20, 30, 70, 90});
    host::PMRect area = inTOVAPageItemHelper::getPasteboardBounds(UIDRef(db, left));
    const host::PMRect second = inTOVAPageItemHelper::getPasteboardBounds(UIDRef(db, right));
    // Only the right and bottom edges need extending, because the frame on page 1 already has the
    // smaller left and top. The height runs from 10 to 90, so 80.
    area.right = std::max(area.right, second.right);
    area.bottom = std::max(area.bottom, second.bottom);
    // Either page of the spread must give the same image, though each holds just one of the two
    // frames.
    for (std::int32_t page : {1, 2}) {
        SCOPED_TRACE(page);
        const dtpByteVector bytes = helper->getPagePreview(page, true, 100);
        ASSERT_TRUE(isJpeg(bytes));
        const JpegSize size = jpegSize(bytes);
        EXPECT_EQ(size.width, static_cast<int>(std::lround(area.Width())));
        EXPECT_EQ(size.height, static_cast<int>(std::lround(area.Height())));
    }
    EXPECT_TRUE(logged("construct snapShotUtils 1"));
    // A spread without items: the whole page.
    const JpegSize whole = jpegSize(helper->getPagePreview(0, true, 100));
    EXPECT_EQ(whole.width, 612);
    EXPECT_EQ(whole.height, 792);
}

TEST_F(PagePreview, DisabledPreviewsAndBadRequestsAnswerNothing) {
    settings("disabled", "");
    {
        // Nothing of the document is asked for.
        host::ScopedFault noPages("IPageList");
        EXPECT_TRUE(helper->getPagePreview(0, false, 100).empty());
    }
    // With IPageList failing, a look at the pages would have left this message. Its absence shows
    // that the setting is tested first.
    EXPECT_EQ(outLog().find(", pageList"), std::string::npos);
    EXPECT_TRUE(logged("pageIndex 0, items 0, zoom 100 - setting disabled")) << outLog();

    // Previews must be enabled again, or the requests below would be refused for the setting and
    // not for their own values.
    settings("", "");
    struct Case {
        std::int32_t page, zoom;
    } cases[] = {{3, 100}, {-1, 100}, {0, 0}, {0, -50}, {0, 1001}};
    // Valid pages are 0 to 2, so 3 is the first one past the end, and 1001 is the first zoom above
    // the range.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " at " + std::to_string(c.zoom));
        EXPECT_TRUE(helper->getPagePreview(c.page, false, c.zoom).empty());
    }
    EXPECT_TRUE(logged("Preview zoom 1001% is outside 1 to 1000"));
    EXPECT_TRUE(logged("No page 3 for a preview: the document has 3"));
    // The largest zoom is still allowed (at 1 dpi, a small image).
    settings("", "1");
    const dtpByteVector largest = helper->getPagePreview(2, false, 1000);
    ASSERT_TRUE(isJpeg(largest));
    // 1 dpi at 1000% is 10 dpi, and 612 * 10 / 72 = 85.
    EXPECT_EQ(jpegSize(largest).width, 85);
}

TEST(VecUcharXfer, GrowsTheVectorToExactlyWhatEachWriteNeeds) {
    std::vector<unsigned char> bytes;
    // Two places reserved and one used leave room for exactly one more byte before the vector has
    // to grow.
    bytes.reserve(2);
    bytes.push_back(1);
    // The sink appends to this very vector, so the byte already there stays in front.
    inTOVAVecUcharXfer sink(bytes);
    unsigned char data[5] = {2, 3, 4, 5, 6};
    EXPECT_EQ(sink.Write(data, 0), 0u);
    EXPECT_EQ(bytes.size(), 1u);
    EXPECT_EQ(sink.Write(data, 1), 1u);  // fits the capacity
    EXPECT_EQ(bytes.capacity(), 2u);
    EXPECT_EQ(sink.Write(data + 1, 4), 4u);
    // Two bytes held plus four written: the capacity is to be 6, with no spare room on top.
    EXPECT_EQ(bytes.capacity(), 6u);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    unsigned char out[4] = {};
    // The sink only takes data: a read delivers 0 bytes, yet the stream state stays good.
    EXPECT_EQ(sink.Read(out, 4), 0u);
    EXPECT_EQ(sink.GetStreamState(), host::IXferBytes::kStreamStateGood);
}

}  // namespace
}  // namespace indesigntest

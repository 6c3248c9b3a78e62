// The icon cache and the GIF decoder, with images written at test time by
// the project's LZW writer and broken ones made by hand.
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpTOVAIconUtils.h"
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using Icon = dtpTOVAIconUtils::dtpTOVAUIData;
// The values of kColourA do not fit in a byte, so pixel checks against it also show that just the
// low byte is stored: 0x1C8 is 456, and 456 - 256 = 200.
const dtpTOVAIconUtils::Colour kColourA{0x1C8, 0x2C9, 0x3CA};  // low bytes 200, 201, 202
const dtpTOVAIconUtils::Colour kColourB{100, 101, 102};

// The image files are made once for the suite in a temporary folder. A test puts a file's bytes
// into the fake logic as the icon of a user type with the file's name, then asks dtpTOVAIconUtils
// for that name, so the bytes take the same way as a server icon.
class Icons : public UIModelsTest {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/quillon-gifs-XXXXXX";
        sFolder = mkdtemp(pattern);
        std::string command = "python3 " + testsupport::sourceDir() + "/tests/uimodels/make_test_gifs.py " + sFolder;
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(sFolder); }
    void SetUp() override
    {
        UIModelsTest::SetUp();
        // Set after the base SetUp. Tests of server icons need the connection; the first test
        // below switches it off.
        logic().fConnected = true;
    }
    // A file that cannot be opened gives an empty vector, so a missing expectation file shows up
    // as a failed comparison with the pixels.
    static std::vector<uint8_t> bytes(const std::string& name)
    {
        std::ifstream in(sFolder + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A server user type named after the file, whose icon bytes are the file's.
    void serve(const std::string& name)
    {
        dtpObjectTypeDetail type;
        type.fObjectUserTypeID = std::wstring(name.begin(), name.end());
        type.fIcon = bytes(name);
        // The map key must be the user type ID, because that is what the fake looks up. Serving
        // the same name again replaces the entry.
        logic().fObjectTypes[type.fObjectUserTypeID] = {type};
    }
    // Sets an icon name and no bytes, so the icon can only be found through its name.
    void serveStandard(const std::wstring& userType, const std::wstring& iconName)
    {
        dtpObjectTypeDetail type;
        type.fObjectUserTypeID = userType;
        type.fIconName = iconName;
        logic().fObjectTypes[userType] = {type};
    }
    bool decode(const std::string& name, Icon*& out)
    {
        serve(name);
        return dtpTOVAIconUtils::decodeIcon(std::wstring(name.begin(), name.end()), kColourA, kColourB, out);
    }
    // Three bytes per pixel with no padding between rows, so a 32 pixel wide icon has rows of 96
    // bytes. The cast comes first so that the product is computed in size_t.
    static std::vector<uint8_t> pixels(const uint8_t* buffer, const Icon& icon)
    {
        return std::vector<uint8_t>(buffer, buffer + static_cast<size_t>(icon.fWidth) * icon.fHeight * 3);
    }
    // Looks for part of the text, so callers need not spell out a whole alert.
    bool alerted(const std::wstring& text) const
    {
        for (const FakePlatform::Alert& alert : fPlatform.fAlerts)
            if (alert.fText.find(text) != std::wstring::npos)
                return true;
        return false;
    }

    static std::string sFolder;
};
// Static because SetUpTestSuite and bytes() run without a test object.
std::string Icons::sFolder;

// Built-in names work offline, and an unknown name gives null without a user type request being
// sent. The PNG is available as raw bytes here although decodeIcon refuses PNG names.
TEST_F(Icons, BuiltInImagesAnswerWithoutAServer)
{
    logic().fConnected = false;
    dtpUIDBFacade::UIData* product = dtpTOVAIconUtils::getUIData(L"Product.gif");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(std::string(product->fBytes.begin(), product->fBytes.begin() + 6), "GIF89a");
    EXPECT_NE(dtpTOVAIconUtils::getUIData(L"SysLogo_black.png"), nullptr);
    EXPECT_EQ(dtpTOVAIconUtils::getUIData(L"orvik.Product"), nullptr);
    EXPECT_EQ(logic().count("getObjectTypeDetail"), 0);
}

TEST_F(Icons, EveryBuiltInGIFDecodesToItsListedSize)
{
    const struct {
        const wchar_t* name;
        int width;
        int height;
    } sizes[] = {{L"Adaptor.gif", 16, 16},       {L"MissingImage.gif", 20, 20}, {L"folderc.gif", 16, 13},
                 {L"noimage.gif", 50, 50},       {L"MissingIcon.gif", 20, 20},  {L"Product.gif", 16, 16},
                 {L"EntityReference.gif", 16, 16}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(size.name, size.name + wcslen(size.name)));
        Icon* icon = nullptr;
        ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(size.name, kColourA, kColourB, icon));
        EXPECT_EQ(icon->fWidth, size.width);
        EXPECT_EQ(icon->fHeight, size.height);
        // The ground is transparent: the first pixel inside the frame.
        size_t inside = (static_cast<size_t>(size.width) + 2) * 3;
        // For width 16 the offset is (16 + 2) * 3 = 54, the first byte of pixel 18, which is row
        // 1, column 2 counted from zero. A transparent pixel takes the caller's colour, hence 200
        // in buffer A and 100 in buffer B.
        EXPECT_EQ(icon->fPixelsA[inside], 200);
        EXPECT_EQ(icon->fPixelsB[inside], 100);
    }
    Icon* noImage = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::getNoImageIcon(kColourB, noImage));
    EXPECT_EQ(noImage->fWidth, 50);
    Icon* png = nullptr;
    EXPECT_FALSE(dtpTOVAIconUtils::decodeIcon(L"Product.png", kColourA, kColourB, png));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// Comparing pointers shows that both names lead to one cache entry, not to equal copies. The
// single request shows that the second question about orvik.Product was answered from the cache.
TEST_F(Icons, AUserTypeNamingAStandardIconSharesItsEntry)
{
    serveStandard(L"orvik.Product", L"Product.gif");
    dtpUIDBFacade::UIData* type = dtpTOVAIconUtils::getUIData(L"orvik.Product");
    EXPECT_EQ(type, dtpTOVAIconUtils::getUIData(L"Product.gif"));
    EXPECT_EQ(dtpTOVAIconUtils::getUIData(L"orvik.Product"), type);
    EXPECT_EQ(logic().count("getObjectTypeDetail"), 1);
}

// The fallback is remembered as well: asking again gives the Adaptor.gif entry with neither a
// second alert nor a second request.
TEST_F(Icons, AnUnknownStandardIconAlertsOnceAndMapsToTheFirstEntry)
{
    serveStandard(L"orvik.Gadget", L"Gadget.gif");
    dtpUIDBFacade::UIData* first = dtpTOVAIconUtils::getUIData(L"orvik.Gadget");
    EXPECT_EQ(first, dtpTOVAIconUtils::getUIData(L"Adaptor.gif"));
    EXPECT_EQ(dtpTOVAIconUtils::getUIData(L"orvik.Gadget"), first);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_TRUE(alerted(L"Couldn't find standard icon Gadget.gif for user type orvik.Gadget"));
    EXPECT_EQ(logic().count("getObjectTypeDetail"), 1);
}

TEST_F(Icons, Decoding)
{
    struct Case {
        const char* file;
        bool decoded;
        bool matchesWhole;     // both buffers equal the writer's pixels
        const wchar_t* alert;  // a report the decoding must make, or null
    };
    // extra.gif and truncated.gif decode but still raise an alert. Their matchesWhole is false
    // because that branch also demands that no alert was made.
    const Case cases[] = {
        {"basic89.gif", true, true, nullptr},
        {"basic87.gif", true, true, nullptr},
        {"gif88.gif", false, false, nullptr},
        {"trailer_first.gif", false, false, nullptr},
        {"png.gif", false, false, nullptr},
        {"transparent.gif", true, true, nullptr},
        {"interlaced16.gif", true, true, nullptr},
        {"random128.gif", true, true, nullptr},
        {"extra.gif", true, false, L"too much input data, ignoring extra..."},
        {"truncated.gif", true, false, L"ran off the end of my bits"},
        {"wide.gif", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Alerts pile up in the fixture, so without this a report from one case would count in the
        // next.
        fPlatform.fAlerts.clear();
        Icon* icon = nullptr;
        EXPECT_EQ(decode(c.file, icon), c.decoded);
        // A failed ASSERT leaves the whole test, so later cases do not run; it has to come before
        // icon is dereferenced.
        if (c.matchesWhole) {
            ASSERT_NE(icon, nullptr);
            // The generator writes the expected pixels next to each image, one file per colour:
            // basic89.gif goes with basic89.gif.a.rgb and basic89.gif.b.rgb.
            EXPECT_EQ(pixels(icon->fPixelsA.get(), *icon), bytes(std::string(c.file) + ".a.rgb"));
            EXPECT_EQ(pixels(icon->fPixelsB.get(), *icon), bytes(std::string(c.file) + ".b.rgb"));
            EXPECT_TRUE(fPlatform.fAlerts.empty());
        }
        if (c.alert) {
            EXPECT_TRUE(alerted(c.alert));
        }
    }
}

TEST_F(Icons, TruncatedDataLeaveTheRowsTheyNeverReachClear)
{
    Icon* icon = nullptr;
    ASSERT_TRUE(decode("truncated.gif", icon));
    ASSERT_EQ(icon->fWidth, 32);
    std::vector<uint8_t> expected = bytes("truncated.gif.a.rgb");
    std::vector<uint8_t> got = pixels(icon->fPixelsA.get(), *icon);
    const size_t row = 32 * 3;
    // The first 10 rows, 960 bytes, must match the full picture and the last row must be all zero.
    // The rows between are left unchecked, so the test does not fix where exactly the data run
    // out.
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10 * row, expected.begin()));
    EXPECT_TRUE(std::all_of(got.end() - row, got.end(), [](uint8_t b) { return b == 0; }));
}

// The cache goes by name, so the second call returns the same entry and its new colours are
// ignored. The earlier pixels must be copied, since comparing first with second would compare a
// buffer with itself.
TEST_F(Icons, ASecondDecodingKeepsTheFirstColours)
{
    Icon* first = nullptr;
    ASSERT_TRUE(decode("transparent.gif", first));
    std::vector<uint8_t> before = pixels(first->fPixelsA.get(), *first);
    Icon* second = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"transparent.gif", kColourB, kColourB, second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(pixels(second->fPixelsA.get(), *second), before);
}

// Malformed images still count as decoded, but pixels after the point where decoding ends must be
// zero. For circular.gif, 4 pixels are exempt, so the check starts at byte 12. The alert count of
// 1 shows that the decoder reports the problem once and not for each further code.
TEST_F(Icons, ServerBytesCannotLeadTheDecoderOutOfItsTables)
{
    struct Case {
        const char* file;
        int written;  // pixels decoded before the image ends
        const wchar_t* alert;
    };
    const Case cases[] = {
        {"codesize12.gif", 0, nullptr},
        {"index_beyond_map.gif", 0, nullptr},
        {"circular.gif", 4, L"circular table entry BIG ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fPlatform.fAlerts.clear();
        Icon* icon = nullptr;
        ASSERT_TRUE(decode(c.file, icon));
        std::vector<uint8_t> got = pixels(icon->fPixelsA.get(), *icon);
        EXPECT_TRUE(std::all_of(got.begin() + 3 * c.written, got.end(), [](uint8_t b) { return b == 0; }));
        if (c.alert) {
            EXPECT_TRUE(alerted(c.alert));
            EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
        }
    }
}

// The type exists but has neither bytes nor an icon name; decoding must fail and leave the
// caller's pointer untouched.
TEST_F(Icons, AnEmptyIconIsNotDecoded)
{
    dtpObjectTypeDetail type;
    type.fObjectUserTypeID = L"orvik.Empty";
    logic().fObjectTypes[L"orvik.Empty"] = {type};
    Icon* icon = nullptr;
    EXPECT_FALSE(dtpTOVAIconUtils::decodeIcon(L"orvik.Empty", kColourA, kColourB, icon));
    EXPECT_EQ(icon, nullptr);
}

}  // namespace

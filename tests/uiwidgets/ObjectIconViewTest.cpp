// The object icon view over icon bytes that are no GIF, read through the
// host's image readers, and the byte source those readers read from.
#include "tests/uimodels/FakeLogicCmd.h"
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/LayoutCmds.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "host/ui/Drawing.h"
#include "host/ui/Resources.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIObjTypeIconCustomView.h"
#include "ui/models/dtpUIDBFacade.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>

using namespace host;
using namespace widgettest;

namespace {

TEST(VecCharXfer, ReadsSeeksAndTellsTheEnd)
{
    std::vector<uint8_t> bytes(100);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    VecCharXfer source(bytes);
    EXPECT_EQ(source.GetStreamState(), IXferBytes::kStreamStateGood);
    EXPECT_EQ(source.Seek(95, IXferBytes::kSeekFromStart), 95u);
    uint8_t buffer[10] = {};
    EXPECT_EQ(source.Read(buffer, 10), 5u);
    EXPECT_EQ(buffer[0], 95);
    EXPECT_EQ(buffer[4], 99);
    EXPECT_EQ(source.Seek(0, IXferBytes::kSeekFromCurrent), 100u);
    EXPECT_EQ(source.GetStreamState(), IXferBytes::kStreamStateEOF);
    EXPECT_EQ(source.Read(buffer, 10), 0u);
    EXPECT_EQ(source.Write(buffer, 10), 0u);

    struct Case {
        int32_t from;  // the position before the seek
        int32_t offset;
        IXferBytes::SeekFrom mode;
        uint32_t position;
    };
    const Case cases[] = {
        {0, -10, IXferBytes::kSeekFromEnd, 90},
        {0, 150, IXferBytes::kSeekFromStart, 100},   // past the end: the end
        {50, -1, IXferBytes::kSeekFromStart, 100},   // before the start: the end
        {90, 5, IXferBytes::kSeekFromCurrent, 95},
        {90, -91, IXferBytes::kSeekFromCurrent, 100},
        {30, 7, static_cast<IXferBytes::SeekFrom>(3), 30},  // an unknown mode keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.offset) + " " + std::to_string(c.mode));
        source.Seek(c.from, IXferBytes::kSeekFromStart);
        EXPECT_EQ(source.Seek(c.offset, c.mode), c.position);
        EXPECT_EQ(source.Seek(0, IXferBytes::kSeekFromCurrent), c.position);
    }
    source.Seek(10, IXferBytes::kSeekFromStart);
    source.SetEndOfStream();
    EXPECT_EQ(source.Seek(0, IXferBytes::kSeekFromCurrent), 100u);

    // A host read stream over it reads the bytes and goes back.
    source.Seek(0, IXferBytes::kSeekFromStart);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamRead(&source);
    EXPECT_EQ(stream->GetLength(), 100);
    stream->Seek(40);
    stream->XferBytes(buffer, 3);
    EXPECT_TRUE(stream->IsGood());
    EXPECT_EQ(buffer[2], 42);
    EXPECT_TRUE(stream->Seek(0));
}

uint32_t rgbOf(int red, int green, int blue)
{
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int x = static_cast<int>((a >> shift) & 0xff);
        const int y = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(x - y) > tolerance)
            return false;
    }
    return true;
}

// Icons served under user types by the fake logic plug-in, drawn by an
// object icon view of 40 x 40 points.
class ObjectIconView : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        installFakeLogic();
        fakeLogic().fConnected = true;
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
        fView.reset(static_cast<IControlView*>(ViewResources::CreateWidget(
            {ClassID(inTOVAUIClass::kObjectIconBoss), WidgetID(1), {0, 0, 40, 40}})));
        ASSERT_TRUE(fView);
    }
    void TearDown() override
    {
        fView.reset();
        fFacadeScope.reset();
        removeFakeLogic();
        WidgetTest::TearDown();
    }
    static void serve(const std::wstring& userType, const std::vector<uint8_t>& bytes)
    {
        dtpObjectTypeDetail type;
        type.fObjectUserTypeID = userType;
        type.fIcon = bytes;
        fakeLogic().fObjectTypes[userType] = {type};
    }
    // 16 x 16 of the colour.
    static std::vector<uint8_t> jpeg(uint32_t rgb)
    {
        std::vector<uint32_t> rows(16 * 16, rgb);
        MemoryStream out;
        std::string error;
        EXPECT_TRUE(codecs::WriteJPEG(out, 16, 16, rows.data(), 16, 3, false, error)) << error;
        return out.TakeBytes();
    }
    // 16 x 16: the left half pure green, the right half the colour.
    std::vector<uint8_t> png(uint32_t rgb) const
    {
        GraphicsImage image(16, 16);
        image.Port().setrgbcolor(0, 1, 0);
        image.Port().fillrect({0, 0, 8, 16});
        image.Port().setrgbcolor(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
        image.Port().fillrect({8, 0, 16, 16});
        const std::string path = fRoot + "/icon.png";
        std::string error;
        EXPECT_TRUE(image.WritePNG(path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names the icon as the tree rows do, or only stores the name (no PNG
    // picture is made then).
    void name(const std::wstring& icon, bool applied)
    {
        InterfacePtr<IStringData> data(fView.get(), IStringData::kDefaultIID);
        data->Set(WStringToPMString(icon));
        if (applied)
            dynamic_cast<inTOVAUIObjTypeIconCustomView*>(fView.get())->afterApplyToWidget();
    }
    std::unique_ptr<GraphicsImage> draw(bool highlighted = false)
    {
        if (highlighted)
            fView->Hilite();
        else
            fView->Unhilite();
        auto image = std::make_unique<GraphicsImage>(40, 40);
        fView->Draw(image->Port());
        return image;
    }
    // Interface colour 3 or 16 as the icon buffers take it.
    static uint32_t colour(int index)
    {
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        IInterfaceColors::RealRGB rgb;
        colours->GetRealRGBColor(index, rgb);
        auto byte = [](PMReal v) { return static_cast<int>(v * 255.0); };
        return rgbOf(byte(rgb.red), byte(rgb.green), byte(rgb.blue));
    }
    static bool sameImage(GraphicsImage& a, GraphicsImage& b)
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y))
                    return false;
        return true;
    }

    // Another row's view of the same size.
    static InterfacePtr<IControlView> otherView()
    {
        return InterfacePtr<IControlView>(static_cast<IControlView*>(ViewResources::CreateWidget(
            {ClassID(inTOVAUIClass::kObjectIconBoss), WidgetID(2), {0, 0, 40, 40}})));
    }

    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    InterfacePtr<IControlView> fView;
};

TEST_F(ObjectIconView, IconBytesTheHostReadsAreDrawnInPlaceOfTheMissingIcon)
{
    name(L"MissingIcon.gif", true);
    const std::unique_ptr<GraphicsImage> missing = draw();
    const uint32_t blue = rgbOf(0x33, 0x66, 0xcc);
    serve(L"UT-JPEG", jpeg(blue));
    serve(L"UT-PNG", png(blue));
    serve(L"UT-NOISE", std::vector<uint8_t>(64, 0x5a));
    struct Case {
        const wchar_t* userType;
        bool applied;
        bool drawn;
    };
    const Case cases[] = {
        {L"UT-JPEG", true, true},
        {L"UT-PNG", false, true},  // named without its PNG picture
        {L"UT-NOISE", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.userType)));
        name(c.userType, c.applied);
        const std::unique_ptr<GraphicsImage> image = draw();
        EXPECT_EQ(sameImage(*image, *missing), !c.drawn);
        if (c.drawn) {
            // Centred: the icon covers 12 to 28; its right half is the colour.
            EXPECT_TRUE(near(image->PixelAt(24, 20), blue, 12)) << std::hex << image->PixelAt(24, 20);
            EXPECT_TRUE(near(image->PixelAt(2, 2), colour(3), 1)) << std::hex << image->PixelAt(2, 2);
        }
    }
}

TEST_F(ObjectIconView, PureGreenShowsTheBackgroundOfTheRow)
{
    serve(L"UT-PNG", png(rgbOf(200, 0, 0)));
    name(L"UT-PNG", false);
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        const std::unique_ptr<GraphicsImage> image = draw(highlighted);
        const uint32_t background = colour(highlighted ? 16 : 3);
        EXPECT_TRUE(near(image->PixelAt(16, 20), background, 1)) << std::hex << image->PixelAt(16, 20);
        EXPECT_TRUE(near(image->PixelAt(24, 20), rgbOf(200, 0, 0), 1)) << std::hex << image->PixelAt(24, 20);
    }
}

// A PNG icon is drawn by the host's PNG support in every row, pure green
// as it is: its first drawing leaves pixels in the facade's icon data, and
// the rows named after it must not switch to drawing those.
TEST_F(ObjectIconView, EveryRowDrawsAPNGIconAlike)
{
    const uint32_t red = rgbOf(200, 0, 0);
    const uint32_t green = rgbOf(0, 255, 0);
    serve(L"UT-PNG", png(red));
    name(L"UT-PNG", true);
    const std::unique_ptr<GraphicsImage> first = draw();
    EXPECT_TRUE(near(first->PixelAt(16, 20), green, 1)) << std::hex << first->PixelAt(16, 20);
    EXPECT_TRUE(near(first->PixelAt(24, 20), red, 1)) << std::hex << first->PixelAt(24, 20);

    // Another row, and the first one named anew.
    InterfacePtr<IControlView> second = otherView();
    ASSERT_TRUE(second);
    InterfacePtr<IStringData>(second.get(), IStringData::kDefaultIID)->Set(WStringToPMString(L"UT-PNG"));
    dynamic_cast<inTOVAUIObjTypeIconCustomView*>(second.get())->afterApplyToWidget();
    GraphicsImage other(40, 40);
    second->Draw(other.Port());
    EXPECT_TRUE(sameImage(other, *first)) << std::hex << other.PixelAt(16, 20);
    name(L"UT-PNG", true);
    const std::unique_ptr<GraphicsImage> again = draw();
    EXPECT_TRUE(sameImage(*again, *first)) << std::hex << again->PixelAt(16, 20);
}

// Without the host's image readers nothing reads the icon's bytes: the
// view falls back to the missing icon rather than an empty row.
TEST_F(ObjectIconView, WithoutTheHostsImageReadersTheMissingIconIsDrawn)
{
    name(L"MissingIcon.gif", true);
    const std::unique_ptr<GraphicsImage> missing = draw();
    serve(L"UT-JPEG", jpeg(rgbOf(0x33, 0x66, 0xcc)));
    name(L"UT-JPEG", true);
    std::unique_ptr<GraphicsImage> image;
    {
        ScopedFault noReaders("IK2ServiceRegistry");
        image = draw();
    }
    EXPECT_EQ(asserts("getPreview", "serviceRegistry"), 1);
    EXPECT_TRUE(sameImage(*image, *missing));
    // With them back the icon itself is drawn.
    EXPECT_FALSE(sameImage(*draw(), *missing));
}

}  // namespace

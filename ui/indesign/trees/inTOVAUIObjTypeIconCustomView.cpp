/*
 * Draws an object type icon centred in its view, on the normal or the highlight background. The
 * name comes from the view's string data; its bytes come from the shared icon data and are
 * rendered once per background, so that highlighting only switches buffers. A PNG is also copied
 * to a temporary file and drawn from there in preference to the rendered pixels. Setting a name
 * must therefore be followed by afterApplyToWidget, as setIconName does, while Draw looks up the
 * pixels anew each time. If an icon cannot be shown, a missing-icon image takes its place, and
 * failing that a red diagonal.
 */
#include "ui/indesign/trees/inTOVAUIObjTypeIconCustomView.h"

#include "host/FactoryList.h"
#include "host/Files.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAObjectIconWidget.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace host;

namespace {

constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr const char* kObjTypeIconCategory = "inTOVAUIObjTypeIconCustomView";

bool isPNG(const std::vector<uint8_t>& bytes)
{
    // The length is tested first so that memcmp cannot read past the end; the signature alone,
    // without further bytes, does not count as a PNG.
    return bytes.size() > sizeof kPNGSignature && std::memcmp(bytes.data(), kPNGSignature, sizeof kPNGSignature) == 0;
}

// Drawn unscaled like a GIF icon: the image's own size, shrunk to fit the
// largest side an icon may have. The size comes from the host's image
// header reader: this host's previews tell none.
bool iconSize(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height)
{
    codecs::ImageHeader header;
    std::string error;
    // Sizes below 1 are rejected here, which also keeps the division below from dividing by zero.
    if (!codecs::ReadHeader(bytes.data(), bytes.size(), header, error) || header.width < 1 || header.height < 1)
        return false;
    // Capped at 1.0, so small images are never enlarged. An image 4 * kMaxSide wide and 1 high
    // gets the scale 0.25; its height would round to 0 and is lifted to 1.
    const double scale =
        std::min(1.0, static_cast<double>(dtpTOVAIconUtils::kMaxSide) / std::max(header.width, header.height));
    width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(header.width * scale)));
    height = std::max<int32_t>(1, static_cast<int32_t>(std::lround(header.height * scale)));
    return true;
}

// The stream's image on the background; pure green marks what is to show
// the background.
bool renderOn(IImportPreview& preview, IPMStream& stream, int32_t width, int32_t height,
              const dtpTOVAIconUtils::Colour& background, std::vector<uint8_t>& pixels)
{
    const uint8_t rgb[3] = {static_cast<uint8_t>(background.fRed), static_cast<uint8_t>(background.fGreen),
                            static_cast<uint8_t>(background.fBlue)};
    // Three bytes per pixel without row padding, so 16 by 16 takes 768 bytes. The factors are
    // widened first so that the product is not computed in 32 bits.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Filled beforehand so that pixels the preview leaves untouched show the background.
    for (size_t i = 0; i < pixels.size(); i += 3)
        std::memcpy(&pixels[i], rgb, 3);
    if (!preview.Create24bitRGBPreview(pixels.data(), width, height, &stream))
        return false;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        // Only exactly 0, 255, 0 is replaced; a near green such as 0, 254, 0 stays as drawn.
        if (pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0)
            std::memcpy(&pixels[i], rgb, 3);
    }
    return true;
}

// Renders the icon's bytes on both backgrounds into its buffers; a failed
// rendering leaves the icon without pixels.
bool readIcon(IImportPreview& preview, IPMStream& stream, const dtpTOVAIconUtils::Colour& normal,
              const dtpTOVAIconUtils::Colour& highlight, dtpTOVAIconUtils::dtpTOVAUIData& icon)
{
    // Both renderings go into local buffers first, so the icon is changed only after both have
    // succeeded.
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> onNormal;
    std::vector<uint8_t> onHighlight;
    if (!iconSize(icon.fBytes, width, height) || !renderOn(preview, stream, width, height, normal, onNormal))
        return false;
    // The first rendering has moved the stream's position, so the second needs it back at the
    // start.
    stream.Seek(0);
    if (!renderOn(preview, stream, width, height, highlight, onHighlight))
        return false;
    // The size has to be set before the copies, which write width * height * 3 bytes into each of
    // the icon's buffers.
    dtpTOVAIconUtils::setSize(icon, width, height);
    std::copy(onNormal.begin(), onNormal.end(), icon.fPixelsA.get());
    std::copy(onHighlight.begin(), onHighlight.end(), icon.fPixelsB.get());
    return true;
}

}  // namespace

// Gives fewer bytes than asked for near the end: with 10 bytes and the position at 8, a request
// for 4 copies 2, returns 2 and leaves the position at 10. The next read returns 0.
uint32_t VecCharXfer::Read(void* buffer, uint32_t count)
{
    const auto size = static_cast<int64_t>(fBytes.size());
    const int64_t copied = std::min<int64_t>(count, std::max<int64_t>(0, size - fPosition));
    if (copied > 0)
        std::memcpy(buffer, fBytes.data() + fPosition, static_cast<size_t>(copied));
    fPosition += copied;
    return static_cast<uint32_t>(copied);
}

uint32_t VecCharXfer::Seek(int32_t offset, SeekFrom from)
{
    const auto size = static_cast<int64_t>(fBytes.size());
    int64_t position = fPosition;
    switch (from) {
    case kSeekFromStart: position = offset; break;
    case kSeekFromCurrent: position = fPosition + offset; break;
    case kSeekFromEnd: position = size + offset; break;
    default: break;
    }
    // A target outside the data goes to the end, not to the nearest edge: with 10 bytes, seeking
    // to -1 from the start gives 10. The end itself is a valid position.
    fPosition = position < 0 || position > size ? size : position;
    return static_cast<uint32_t>(fPosition);
}

host::IXferBytes::StreamState VecCharXfer::GetStreamState()
{
    // The end is reported as soon as the position reaches it, before any read has come up short;
    // an empty buffer reports it at once.
    return fPosition >= static_cast<int64_t>(fBytes.size()) ? kStreamStateEOF : kStreamStateGood;
}

void VecCharXfer::SetEndOfStream()
{
    fPosition = static_cast<int64_t>(fBytes.size());
}

inTOVAUIObjTypeIconCustomView::inTOVAUIObjTypeIconCustomView(Boss* boss) : DVControlView(boss) {}

inTOVAUIObjTypeIconCustomView::~inTOVAUIObjTypeIconCustomView() = default;

void inTOVAUIObjTypeIconCustomView::Hilite()
{
    DVControlView::Hilite();
    // Draw reads this flag to choose both the fill colour and the pixel buffer.
    fHighlighted = true;
}

void inTOVAUIObjTypeIconCustomView::Unhilite()
{
    DVControlView::Unhilite();
    fHighlighted = false;
}

// The name is hashed so that characters not allowed in file names cannot get into the path. The
// same name gives the same file, so a later copy replaces the earlier one.
std::wstring inTOVAUIObjTypeIconCustomView::pngCopyPath(const std::wstring& iconName)
{
    const std::string utf8 = dtpTOVAStringUtils::toUTF8(iconName);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::wstring hex;
    if (EVP_Digest(utf8.data(), utf8.size(), digest, &length, EVP_sha256(), nullptr) == 1) {
        for (unsigned int i = 0; i < length; ++i) {
            // Room for two digits and the terminator; the padding keeps a byte like 0x0a as "0a",
            // so each byte takes two characters.
            wchar_t pair[3];
            std::swprintf(pair, 3, L"%02x", digest[i]);
            hex += pair;
        }
    }
    return dtpDataFolders::getFilePath(dtpDataFolders::kTmp, L"icon-" + hex + L".png");
}

// Prepares the PNG drawing for the name now in the string data. The old art is dropped first, so
// every early return leaves the view without art and Draw falls back to the rendered pixels.
void inTOVAUIObjTypeIconCustomView::afterApplyToWidget()
{
    fPNGArt.reset();
    InterfacePtr<IStringData> stringData(this, IStringData::kDefaultIID);
    if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "afterApplyToWidget", "stringData");
        return;
    }
    const std::wstring name = PMStringToWString(stringData->Get());
    if (name.empty())
        return;
    // The cast gives null both for a missing entry and for one of another type; the test below
    // covers both.
    auto* data = dynamic_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(name));
    // The bytes alone decide: once drawn, a PNG's pixels are in the icon
    // data too, and a row that drew those would show its pure green as the
    // background where the other rows show it green.
    if (!data || !isPNG(data->fBytes))
        return;
    const IDFile file(dtpTOVAStringUtils::toUTF8(pngCopyPath(name)));
    {
        // The inner block ends the stream's life before the art opens the same file, so the copy
        // is completely written by then.
        std::unique_ptr<IPMStream> out = StreamUtil::CreateFileStreamWrite(file);
        if (!out) {
            logSoftwareAssert(__FILE__, __LINE__, "afterApplyToWidget", "stream");
            return;
        }
        out->XferBytes(data->fBytes.data(), data->fBytes.size());
        out->Close();
    }
    auto art = std::make_unique<PNGArt>();
    // Art that cannot load the file is discarded, leaving the pixel path in charge.
    if (art->SetFile(file))
        fPNGArt = std::move(art);
}

// Finds pixels for fIconName, which the caller must have set. It tries decodeIcon first, then
// pixels already in the icon data, then a rendering by one of the host's readers. False means that
// none of them worked and the pixel pointers are null.
bool inTOVAUIObjTypeIconCustomView::getPreview(const IInterfaceColors::RealRGB& normal,
                                               const IInterfaceColors::RealRGB& highlight)
{
    // Pixels of an earlier name may be gone from the facade's cache.
    fNormalPixels = nullptr;
    fHighlightPixels = nullptr;
    const dtpTOVAIconUtils::Colour normalColour = inTOVAPageDrawing::toIconColour(normal);
    const dtpTOVAIconUtils::Colour highlightColour = inTOVAPageDrawing::toIconColour(highlight);
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    // Only borrows the entry's buffers; no pixels are copied. The pointers hold only as long as
    // the entry does, which is why Draw calls getPreview again before using them.
    auto adopt = [this](dtpTOVAIconUtils::dtpTOVAUIData& entry) {
        fIconImage = ImageRecords::Make(entry.fWidth, entry.fHeight, entry.fPixelsA.get());
        fNormalPixels = entry.fPixelsA.get();
        fHighlightPixels = entry.fPixelsB.get();
    };
    if (dtpTOVAIconUtils::decodeIcon(fIconName, normalColour, highlightColour, icon)) {
        adopt(*icon);
        return true;
    }
    AcquireWaitCursor wait;
    auto* data = dynamic_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(fIconName));
    if (!data || data->fBytes.empty())
        return false;
    // Left by an earlier rendering, possibly for another row with the same icon, so the host's
    // reader need not run again.
    if (data->fPixelsA) {
        adopt(*data);
        return true;
    }
    // Bytes that are no GIF: the first of the host's image readers that
    // reads them renders them.
    VecCharXfer source(data->fBytes);
    // The stream reads from source, so source is declared first and is destroyed after it.
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamRead(&source);
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    if (!registry) {
        // Nothing could read the bytes: the missing icon shows instead.
        logSoftwareAssert(__FILE__, __LINE__, "getPreview", "serviceRegistry");
        return false;
    }
    InterfacePtr<IImportPreview> preview = inTOVAPageDrawing::findImportPreview(*registry, *stream);
    // The pixels are written into the shared entry itself, so later calls for this name stop at
    // the test for fPixelsA.
    if (!preview || !readIcon(*preview, *stream, normalColour, highlightColour, *data))
        return false;
    adopt(*data);
    return true;
}

// No branch returns early, so the grestore at the end always matches this gsave and the
// translations below do not leak into later drawing.
void inTOVAUIObjTypeIconCustomView::Draw(IGraphicsPort& port)
{
    port.gsave();
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
    InterfacePtr<IStringData> stringData(this, IStringData::kDefaultIID);
    if (!colours) {
        logSoftwareAssert(__FILE__, __LINE__, "Draw", "iInterfaceColors");
    } else if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "Draw", "stringData");
    } else {
        const PMRect frame = GetFrame();
        // Drawing happens in the view's own coordinates, so only the frame's size is used, not its
        // position.
        const PMRect rect{0, 0, frame.Width(), frame.Height()};
        fIconName = PMStringToWString(stringData->Get());
        IInterfaceColors::RealRGB highlight;
        IInterfaceColors::RealRGB normal;
        colours->GetRealRGBColor(16, highlight);
        colours->GetRealRGBColor(3, normal);
        bool shown = getPreview(normal, highlight);
        if (!shown) {
            // Only the member changes, not the string data, so the next Draw tries the real name
            // again.
            fIconName = L"MissingIcon.gif";
            shown = getPreview(normal, highlight);
        }
        // Must be the colour the chosen pixels were rendered on, or the icon would stand in a
        // visible box.
        const IInterfaceColors::RealRGB& back = fHighlighted ? highlight : normal;
        port.setrgbcolor(back.red, back.green, back.blue);
        port.fillrect(rect);
        const int32_t cx = static_cast<int32_t>(rect.Width() / 2);
        const int32_t cy = static_cast<int32_t>(rect.Height() / 2);
        if (fPNGArt) {
            // Moves the origin to the art's top left corner: a view 20 wide with art 16 wide gives
            // 10 - 8 = 2.
            port.translate(cx - fPNGArt->GetWidth() / 2, cy - fPNGArt->GetHeight() / 2);
            fPNGArt->Draw(port);
        } else if (shown && !fIconName.empty() && fNormalPixels) {
            logMessageInCategory(DTP_POS, 5, kObjTypeIconCategory, "Draw - showing preview (%ls)\n", fIconName.c_str());
            // Dividing by 2.0 keeps the half pixel: a view 21 wide and an image 16 wide give 10.5
            // - 8 = 2.5.
            const PMReal xo = rect.Width() / 2 - fIconImage.Width() / 2.0;
            const PMReal yo = rect.Height() / 2 - fIconImage.Height() / 2.0;
            port.translate(xo, yo);
            // The image record was made with the normal pixels; both buffers have the same size,
            // so switching the address is enough for the highlight.
            fIconImage.baseAddr = fHighlighted && fHighlightPixels ? fHighlightPixels : fNormalPixels;
            ImageRecords::Draw(port, fIconImage);
        } else {
            logMessageInCategory(DTP_POS, 5, kObjTypeIconCategory, "Draw - NO preview (%ls)\n", fIconName.c_str());
            inTOVAPageDrawing::drawRedDiagonal(port, rect);
        }
    }
    port.grestore();
}

void inTOVAObjectIconWidget::setIconName(const std::wstring& name)
{
    if (!isActive())
        return;
    InterfacePtr<IStringData> stringData(getControlView(), IStringData::kDefaultIID);
    if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "setIconName", "stringData");
        return;
    }
    // The name is stored first because afterApplyToWidget reads it back from the string data, and
    // the redraw is requested last so that it finds both name and art up to date. A view of
    // another class just gets the name and the redraw.
    stringData->Set(WStringToPMString(name));
    if (auto* view = dynamic_cast<inTOVAUIObjTypeIconCustomView*>(getControlView()))
        view->afterApplyToWidget();
    invalidate();
}

CREATE_PMINTERFACE(inTOVAUIObjTypeIconCustomView, inTOVAUIImpl::kObjTypeIconCustomView);

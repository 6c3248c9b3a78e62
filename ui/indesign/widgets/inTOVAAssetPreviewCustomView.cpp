// The preview of one local image file, centred in the view; the no-image
// icon when there is no file or no preview can be made. One picture is
// cached until another file is shown.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/SysFileData.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/Drawing.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

#include <cmath>
#include <vector>

using namespace host;

namespace {

// The members form one cache. While fHasImage is set, fPixels holds fWidth by fHeight pixels, and
// fPreviewFile names the file they show or is empty for the no-image icon. Drawing compares the
// wanted file with fPreviewFile to decide whether to render again, so these members have to change
// together.
class inTOVAAssetPreviewCustomView : public DVControlView {
public:
    using DVControlView::DVControlView;

    void Draw(IGraphicsPort& port) override
    {
        // Paired with the grestore at the end, which the logged failures reach too, so the port's
        // state is restored on each path.
        port.gsave();
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        InterfacePtr<ISysFileData> fileData(this, kSysFileDataIID);
        if (!colours) {
            logSoftwareAssert(DTP_POS, "iInterfaceColors");
        } else if (!fileData) {
            logSoftwareAssert(DTP_POS, "iImageSysFile");
        } else {
            drawContent(port, *colours, fileData->GetSysFile());
        }
        port.grestore();
    }

private:
    void drawContent(IGraphicsPort& port, const IInterfaceColors& colours, const IDFile& file)
    {
        IInterfaceColors::RealRGB paper;
        colours.GetRealRGBColor(0, paper);
        const PMRect frame = GetFrame();
        // Only the size of the frame is used; drawing happens in the view's own coordinates, which
        // start at 0, 0.
        const PMRect rect{0, 0, frame.Width(), frame.Height()};
        if (!file.empty()) {
            if (!(file == fPreviewFile)) {
                // The mean of the three colour parts, scaled to 0..255 and rounded half up: 0.5
                // for each gives 127.5, then 128. Parts of 1.0 give 255, so the remainder changes
                // nothing within the range 0..1.
                const auto grey = static_cast<uint8_t>(
                    static_cast<int>(std::floor((paper.red + paper.green + paper.blue) * 255.0 / 3 + 0.5)) % 256);
                // If rendering fails, control falls through to the icon below. The failed file is
                // not recorded in fPreviewFile, so a later draw tries it again.
                if (createPreview(file, static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height()), grey)) {
                    drawCentred(port, colours, rect, 0);
                    return;
                }
            } else if (fHasImage) {
                drawCentred(port, colours, rect, 0);
                return;
            }
        }
        // Replaces the picture of an earlier file, which must not stand in for the current one, or
        // makes the first icon. An icon already in the cache has an empty fPreviewFile and is
        // reused.
        if (!fPreviewFile.empty() || !fHasImage)
            makeNoImageIcon(colours);
        if (fHasImage) {
            drawCentred(port, colours, rect, 3);
        } else {
            // Last resort when even the icon could not be had: a plain background with a red
            // diagonal.
            inTOVAPageDrawing::fillRect(port, colours, rect, 3);
            inTOVAPageDrawing::drawRedDiagonal(port, rect);
        }
    }

    bool createPreview(const IDFile& file, int32_t width, int32_t height, uint8_t grey)
    {
        // Rendered into a local buffer first, so a failure leaves the cached picture and its size
        // as they were.
        std::vector<uint8_t> pixels;
        if (!inTOVAPageDrawing::renderPreview(file, width, height, grey, pixels))
            return false;
        fPixels = std::move(pixels);
        fWidth = width;
        fHeight = height;
        fHasImage = true;
        fPreviewFile = file;
        return true;
    }

    void makeNoImageIcon(const IInterfaceColors& colours)
    {
        // Cleared before the icon is asked for, so that an early return leaves no picture and the
        // caller draws the diagonal.
        fHasImage = false;
        fPixels.clear();
        IInterfaceColors::RealRGB back;
        // The same interface colour 3 that drawContent puts behind the icon, so the icon's
        // background blends into the view.
        colours.GetRealRGBColor(3, back);
        dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
        if (!dtpTOVAIconUtils::getNoImageIcon(inTOVAPageDrawing::toIconColour(back), icon) || !icon || !icon->fPixelsA)
            return;
        fPreviewFile = IDFile();
        fWidth = icon->fWidth;
        fHeight = icon->fHeight;
        // Three bytes per pixel, copied into the cache: an icon of 16 by 16 takes 768 bytes. The
        // cast makes the product a size_t before it can overflow 32 bits.
        fPixels.assign(icon->fPixelsA.get(), icon->fPixelsA.get() + static_cast<size_t>(fWidth) * fHeight * 3);
        fHasImage = true;
    }

    void drawCentred(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& rect, int32_t background)
    {
        inTOVAPageDrawing::fillRect(port, colours, rect, background);
        port.gsave();
        // Half the view less half the picture: a view 100 wide and an icon 40 wide give an offset
        // of 30. A picture larger than the view gets a negative offset and overhangs equally on
        // both sides.
        port.translate(rect.Width() / 2 - fWidth / 2.0, rect.Height() / 2 - fHeight / 2.0);
        ImageRecords::Draw(port, ImageRecords::Make(fWidth, fHeight, fPixels.data()));
        port.grestore();
    }

    bool fHasImage = false;
    IDFile fPreviewFile;
    std::vector<uint8_t> fPixels;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
};

CREATE_PMINTERFACE(inTOVAAssetPreviewCustomView, inTOVAUIImpl::kAssetPreviewView);

// The preview widget: the view beside the custom view's file data.
const BossRegistration sAssetPreviewClass(ClassID(inTOVAUIClass::kAssetPreviewBoss), "kinTOVAAssetPreviewWidgetBoss",
                                          kCustomViewWidgetBoss,
                                          {{kControlViewIID, ImplementationID(inTOVAUIImpl::kAssetPreviewView)}});

}  // namespace

// The page preview beside the planned page: its data, the view that
// decodes and draws the preview file, and the pages panel that places the
// two views by the display mode.
#include "ui/indesign/panels/IinTOVAPagePreviewData.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/Drawing.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpUIHooks.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace host;

namespace {

// The panel's SetFrame looks up its two children by these IDs, so both views must carry them to be
// placed.
constexpr uint32_t kPlannedPageViewID = 0xa7bec;
constexpr uint32_t kPagePreviewViewID = 0xa7bed;

// Holds the path and size of one page's preview for the view. fValid says whether there is
// something to draw, while fChanged tells the next Draw to drop its decoded pixels.
class inTOVAPagePreviewData : public CPMUnknown<IinTOVAPagePreviewData> {
public:
    explicit inTOVAPagePreviewData(Boss* boss) : CPMUnknown(boss) {}
    void setPreview(const dtpObjectDetail& page) override
    {
        // With no asset or with several, the earlier path, size and flags stay as they were, so a
        // caller that wants the old preview gone calls clearValid.
        if (page.fAssets.size() != 1)
            return;
        const dtpAssetDetail& asset = page.fAssets.front();
        fPath = dtpUIHooks::current().getAssetFile(page.fContextID, page.fWorkspaceID, asset, false);
        fWidth = asset.fWidth;
        fHeight = asset.fHeight;
        // Raised even when the path is the same as before, because the view compares path and size
        // and could not notice new contents behind an unchanged path.
        fChanged = true;
        fValid = hasSize();
    }
    // Path and size survive; the view draws its "no image" state until a setPreview with a usable
    // size turns the flag on again.
    void clearValid() override { fValid = false; }
    bool isValid() const override { return fValid; }
    PMRect getPageRect(PMPoint viewSize) const override
    {
        // A page without width or height has no preview (mapped, it gives NaN).
        if (!hasSize())
            return {};
        // The whole page is mapped by its own size, which gives the largest centred rectangle of
        // the page's proportions inside the view margin.
        return inTOVAPageMapping::toViewRect({0, 0, fWidth, fHeight}, viewSize, fWidth, fHeight);
    }
    IDFile getFile() const override { return IDFile(dtpTOVAStringUtils::toUTF8(fPath)); }
    // Reading resets the flag, so a second call without a setPreview in between returns false. A
    // further caller would take the signal away from the view's Draw.
    bool takeChanged() override
    {
        const bool changed = fChanged;
        fChanged = false;
        return changed;
    }

private:
    bool hasSize() const { return fWidth > 0 && fHeight > 0; }

    bool fChanged = false;
    bool fValid = false;
    std::wstring fPath;
    double fWidth = 0.0;
    double fHeight = 0.0;
};

// Draws the preview and keeps the decoded pixels between draws, since decoding at each repaint
// would be wasteful. The data object supplies file and page rectangle; the view owns the pixels
// and the file and size they were made for.
class inTOVAPagePreviewView : public DVControlView {
public:
    using DVControlView::DVControlView;

    void Draw(IGraphicsPort& port) override
    {
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        InterfacePtr<IinTOVAPagePreviewData> data(this, IinTOVAPagePreviewData::kDefaultIID);
        if (!colours || !parent || !data) {
            logSoftwareAssert(DTP_POS, !colours ? "colors" : !parent ? "parent" : "pageData");
            return;
        }
        const PMRect frame = GetFrame();
        // Drawing uses the view's own coordinates, so just the frame's size matters and the
        // rectangle starts at 0, 0.
        const PMPoint size{frame.Width(), frame.Height()};
        const PMRect rect{0, 0, size.x, size.y};
        const PMRect page = data->getPageRect(size);
        port.gsave();
        // Emptying fFile forces a new decoding: drawPreview turns away empty paths before it
        // compares, so a file that gets that far differs from the emptied one. The flag is taken
        // even if the preview turns out not to be valid.
        if (data->takeChanged())
            fFile = IDFile();
        inTOVAPageDrawing::fillRect(port, *colours, rect, 3);
        // The outline comes after the image so that the pixels do not cover it. A preview that is
        // not valid, has no path or fails to decode ends in the "no image" drawing instead.
        if (data->isValid() && drawPreview(port, *colours, page, data->getFile())) {
            inTOVAPageDrawing::setColour(port, *colours, 12);
            port.strokerect(page);
        } else {
            inTOVAPageDrawing::drawNoImage(port, *colours, rect);
        }
        port.grestore();
    }

    // How many times the preview was decoded.
    int decodings() const { return fDecodings; }

private:
    // Returns false before anything is painted, which lets Draw fall back to the "no image" state
    // on a clean background.
    bool drawPreview(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& page, const IDFile& file)
    {
        IInterfaceColors::RealRGB paper;
        colours.GetRealRGBColor(0, paper);
        if (file.GetPath().empty())
            return false;
        // Pixel sizes are whole numbers with the fraction cut off: a page rectangle 200.7 wide is
        // decoded 200 wide. Resizes that stay within the same whole numbers reuse the pixels.
        const auto w = static_cast<int32_t>(page.Width());
        const auto h = static_cast<int32_t>(page.Height());
        if (!(file == fFile) || w != fWidth || h != fHeight) {
            // The decoder takes one grey level, so the paper colour is averaged and rounded: three
            // channels of 0.5 give 1.5 * 255 / 3 = 127.5, plus 0.5 is 128.
            const auto background =
                static_cast<uint8_t>(std::floor((paper.red + paper.green + paper.blue) * 255.0 / 3 + 0.5));
            if (!createPreview(file, w, h, background))
                return false;
        }
        port.setrgbcolor(paper.red, paper.green, paper.blue);
        port.fillrect(page);
        port.gsave();
        // Moves the origin to the page's corner for the image. The inner gsave and grestore
        // confine the shift; without them Draw would stroke the page outline in the wrong place.
        port.translate(page.left, page.top);
        ImageRecords::Draw(port, ImageRecords::Make(fWidth, fHeight, fPixels.data()));
        port.grestore();
        return true;
    }

    bool createPreview(const IDFile& file, int32_t width, int32_t height, uint8_t background)
    {
        if (!inTOVAPageDrawing::renderPreview(file, width, height, background, fPixels))
            return false;
        // File and size are noted after a successful rendering, so a file that failed is tried
        // again at the next draw.
        fWidth = width;
        fHeight = height;
        fFile = file;
        ++fDecodings;
        return true;
    }

    // Filled by renderPreview for the file and size below; drawPreview decodes anew as soon as one
    // of the three differs.
    std::vector<uint8_t> fPixels;
    IDFile fFile;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int fDecodings = 0;
};

// Splits the panel between the planned page and its preview each time the panel gets a new frame.
class inTOVAPagesPanelControlView : public DVControlView {
public:
    using DVControlView::DVControlView;

    void SetFrame(const PMRect& frame, bool invalidate) override
    {
        InterfacePtr<IPanelControlData> children(this, kPanelControlDataIID);
        IControlView* planned = children ? children->FindWidget(WidgetID(kPlannedPageViewID)) : nullptr;
        IControlView* preview = children ? children->FindWidget(WidgetID(kPagePreviewViewID)) : nullptr;
        if (!planned || !preview)
            return;
        const double w = frame.Width();
        const double h = frame.Height();
        // Pages that use markets keep a strip of 28 free above both views, and the halves are
        // taken from what is left.
        double top = 0;
        if (inTOVAPublicationViewUtils::getSelectedPlannedPage().fPagePlan.fUseMarkets)
            top = 28;
        const double midX = w / 2;
        // With a height of 428 and a top of 28, midY is 400 / 2 + 28 = 228, so the upper and lower
        // views are both 200 high.
        const double midY = (h - top) / 2 + top;
        const PMRect whole{0, top, w, h};
        const PMRect upper{0, top, w, midY};
        const PMRect lower{0, midY, w, h};
        const PMRect left{0, top, midX, h};
        const PMRect right{midX, top, w, h};
        // A hidden view keeps its old frame, which is why the calls that hide one can pass an
        // empty rectangle.
        auto place = [invalidate](IControlView* view, bool shown, const PMRect& r) {
            view->Show(shown);
            if (shown)
                view->SetFrame(r, invalidate);
        };
        // Modes 0 and 1 show one view alone, 2 and 3 stack the two, 4 and 5 set them side by side;
        // the odd mode of each pair swaps the places. Another value leaves both views as they are.
        switch (getTOVAAppDataHolder().fPageView) {
        case 0: place(planned, true, whole); place(preview, false, {}); break;
        case 1: place(planned, false, {}); place(preview, true, whole); break;
        case 2: place(planned, true, upper); place(preview, true, lower); break;
        case 3: place(planned, true, lower); place(preview, true, upper); break;
        case 4: place(planned, true, left); place(preview, true, right); break;
        case 5: place(planned, true, right); place(preview, true, left); break;
        default: break;
        }
        // The children were placed from the new frame's size, not from the stored one, so the
        // panel's own frame can follow last.
        DVControlView::SetFrame(frame, invalidate);
    }
};

// Ties each class to the implementation ID under which the host creates it.
CREATE_PMINTERFACE(inTOVAPagePreviewData, inTOVAUIImpl::kPagePreviewData);
CREATE_PMINTERFACE(inTOVAPagePreviewView, inTOVAUIImpl::kPagePreviewView);
CREATE_PMINTERFACE(inTOVAPagesPanelControlView, inTOVAUIImpl::kPagesPanelControlView);

}  // namespace

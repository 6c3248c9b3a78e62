// The planned page view: its data (the planned page model, the page size,
// page-to-view mapping and tips), the view that draws the page with one
// cell per planned object, its tip and the handler that selects cells and
// opens the panel's menu.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/Actions.h"
#include "host/ui/Drawing.h"
#include "host/ui/Events.h"
#include "host/ui/Panels.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/panels/inTOVAPanelHelpers.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpTOVAPlannedPageData.h"

#include <string>
#include <vector>

using namespace host;

// Scales by one factor for both directions and centres the page. A 210 by 297 page in a view of
// 210 + 2m by 594 + 2m has sx = 1 and sy = 2, so s = 1, ox = m and oy = m + 148.5. Page width and
// height must not be zero, as both are divisors.
PMRect inTOVAPageMapping::toViewRect(const PMRect& pageRect, PMPoint viewSize, double pageWidth, double pageHeight)
{
    const double m = kViewMargin;
    const double sx = (viewSize.x - 2 * m) / pageWidth;
    const double sy = (viewSize.y - 2 * m) / pageHeight;
    // The smaller factor keeps the page inside the margin in both directions; the larger one would
    // push it out in the other.
    const double s = sx < sy - 1e-8 ? sx : sy;
    const double ox = (viewSize.x - pageWidth * s) / 2;
    const double oy = (viewSize.y - pageHeight * s) / 2;
    return {pageRect.left * s + ox, pageRect.top * s + oy, pageRect.right * s + ox, pageRect.bottom * s + oy};
}

namespace {

// Edges count as inside, with a small tolerance for rounding after scaling. A point on the edge
// two cells share is therefore in both, and the callers settle that by taking the last match.
bool holds(const PMRect& r, PMPoint p)
{
    return r.left - 1e-8 <= p.x && p.x <= r.right + 1e-8 && r.top - 1e-8 <= p.y && p.y <= r.bottom + 1e-8;
}

// Keeps the model, the page size that scales it and the tips of the last drawing. View, tip and
// event handler all reach it by its interface ID, so they work on the same cells.
class inTOVAPlannedPageData : public CPMUnknown<IinTOVAPlannedPageData> {
public:
    explicit inTOVAPlannedPageData(Boss* boss) : CPMUnknown(boss) {}

    void setPlannedPage(const dtpObjectDetail& plannedPage) override
    {
        fModel.setPlannedPage(plannedPage);
        // Each side falls back by itself: a plan of 0 by 400 becomes 210 by 400. This keeps zero
        // out of the divisions in toViewRect.
        fWidth = plannedPage.fPagePlan.fWidth != 0 ? plannedPage.fPagePlan.fWidth : 210.0;
        fHeight = plannedPage.fPagePlan.fHeight != 0 ? plannedPage.fPagePlan.fHeight : 297.0;
    }
    PMRect getPageRect(PMPoint viewSize) const override
    {
        return inTOVAPageMapping::toViewRect({0, 0, fWidth, fHeight}, viewSize, fWidth, fHeight);
    }
    PMRect getItemRect(int32_t index, PMPoint viewSize) const override
    {
        // An index outside the model gives an empty rectangle instead of reaching getItem.
        if (index < 0 || index >= fModel.getItemCount())
            return {};
        const dtpTOVAPlannedPageData::CellRect cell = fModel.getItem(index);
        // Scaled by the page's size, not the cell's, so the cells line up with the rectangle from
        // getPageRect.
        return inTOVAPageMapping::toViewRect({cell.l, cell.t, cell.r, cell.b}, viewSize, fWidth, fHeight);
    }
    void clearTips() override { fTips.clear(); }
    void addTip(const PMRect& rect, const PMString& text) override
    {
        // Cells without text hand in an empty tip, which is dropped here so that it cannot hide
        // the text of a tip below it.
        if (!text.empty())
            fTips.push_back({rect, text});
    }
    // The point must be in the view's coordinates, like the stored rectangles. The result is empty
    // when no tip holds it.
    PMString getTooltip(PMPoint point) const override
    {
        PMString result;
        for (const Tip& tip : fTips) {
            logMessageInCategory(DTP_POS, kLogDebug, "PlannedPageTip", "Tip %s, rect %d, %d, %d, %d",
                                 PMStringToString(tip.text).c_str(), static_cast<int>(tip.rect.left),
                                 static_cast<int>(tip.rect.top), static_cast<int>(tip.rect.right),
                                 static_cast<int>(tip.rect.bottom));
            // The loop runs on after a match, so the last tip added wins; it belongs to the cell
            // drawn last, which lies on top.
            if (holds(tip.rect, point))
                result = tip.text;
        }
        return result;
    }
    dtpTOVAPlannedPageData& getPageData() override { return fModel; }
    const dtpTOVAPlannedPageData& getPageData() const override { return fModel; }

private:
    // The rectangle is in view coordinates and fits the view size of the drawing that added it.
    struct Tip {
        PMRect rect;
        PMString text;
    };
    dtpTOVAPlannedPageData fModel;
    // Starting values for a view that asks for rectangles before setPlannedPage has run; they keep
    // the mapping from dividing by zero.
    double fWidth = 210.0;
    double fHeight = 297.0;
    std::vector<Tip> fTips;
};

// Cell fills by content kind.
struct RGB {
    double r, g, b;
};
RGB cellFill(const dtpTOVAPlannedPageData& model, int32_t index)
{
    // Kinds 1, 4 and 2 have a fixed fill; whether an object is version-only matters just for the
    // remaining kinds.
    switch (model.getContentKind(index)) {
    case 1: return {0.745, 0.824, 0.922};
    case 4: return {0.95, 0.95, 0.05};
    case 2: return {0.8, 0.8, 0.8};
    default: return model.isVersionOnly(index) ? RGB{1.0, 1.0, 0.0} : RGB{0.6, 0.8, 1.0};
    }
}

// Draws the page and its cells, and on the way records the tip for each cell, so what the tip
// object finds always stems from the last drawing.
class inTOVAPlannedPageView : public DVControlView {
public:
    using DVControlView::DVControlView;

    void Draw(IGraphicsPort& port) override
    {
        IPMUnknown* session = GetExecutionContextSession();
        InterfacePtr<IInterfaceColors> colours(session, kInterfaceColorsIID);
        InterfacePtr<IInterfaceFonts> fonts(session, kInterfaceFontsIID);
        InterfacePtr<IinTOVAPlannedPageData> data(this, IinTOVAPlannedPageData::kDefaultIID);
        if (!colours || !fonts || !data) {
            logSoftwareAssert(DTP_POS, !colours ? "colors" : !fonts ? "fonts" : "pageData");
            return;
        }
        // Tips are rebuilt with the cells below. Without this the list would grow at each repaint
        // and keep rectangles from earlier sizes.
        data->clearTips();
        const PMRect frame = GetFrame();
        const PMPoint size{frame.Width(), frame.Height()};
        const PMRect rect{0, 0, size.x, size.y};
        const dtpTOVAPlannedPageData& model = data->getPageData();
        port.gsave();
        // This inner state ends after the page outline, so its colour does not carry over to the
        // cells.
        port.gsave();
        inTOVAPageDrawing::fillRect(port, *colours, rect, 3);
        if (model.isLoaded()) {
            const PMRect page = data->getPageRect(size);
            inTOVAPageDrawing::fillRect(port, *colours, page, 0);
            inTOVAPageDrawing::setColour(port, *colours, 12);
            port.strokerect(page);
        }
        port.grestore();
        // Cells are drawn in index order, later ones over earlier ones; the click and tip searches
        // rely on that order when they take the last match.
        if (!model.isLoaded())
            inTOVAPageDrawing::drawNoImage(port, *colours, rect);
        else
            for (int32_t i = 0; i < model.getItemCount(); ++i)
                drawCell(port, *colours, *fonts, *data, i, size);
        port.grestore();
    }

private:
    // Draws one cell from the frame inwards: selection outline, fill, difference mark, text. It
    // also adds the cell's tip, even when the text has no room in the cell.
    void drawCell(IGraphicsPort& port, const IInterfaceColors& colours, const IInterfaceFonts& fonts,
                  IinTOVAPlannedPageData& data, int32_t index, PMPoint size)
    {
        const dtpTOVAPlannedPageData& model = data.getPageData();
        PMRect cell = data.getItemRect(index, size);
        port.gsave();
        inTOVAPageDrawing::setColour(port, colours, 12);
        // A cell from 10 to 50 is filled from 12 to 48, or from 11 to 49 inside its outline when
        // selected, so neighbours keep a gap.
        double inset = 2;
        if (model.isSelected(index)) {
            port.strokerect(cell);
            inset = 1;
        }
        // From here on cell is the filled area; clip, mark, text and tip all use it and no longer
        // the full item rectangle.
        cell = {cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset};
        const RGB fill = cellFill(model, index);
        port.setrgbcolor(fill.r, fill.g, fill.b);
        port.fillrect(cell);
        // Keeps mark and text 2 inside the fill. It has to follow the fill, which would otherwise
        // be cut as well, and it ends with the grestore below.
        port.cliprect({cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2});
        if (model.isChanged(index))
            drawDifferenceMark(port, colours, cell);

        const InterfaceFont font = fonts.GetFont(kInterfaceNormalFont);
        const FontMetrics metrics = fonts.GetMetrics(kInterfaceNormalFont);
        // The cast cuts off a fraction of the sum, so all line boxes are a whole number high.
        const auto lineHeight = static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
        const int32_t lines = model.getTextCount(index);
        std::wstring tip;
        if (lines > 0) {
            // Lines need 5 of space above and below: three lines of 12 in a cell with top 100 need
            // 36 + 100 + 10 = 146, so the bottom must be at 146 or lower down.
            const bool fits = lines * lineHeight + cell.top + 5 + 5 <= cell.bottom + 1e-8;
            for (int32_t j = 0; j < lines; ++j) {
                const std::wstring line = model.getText(index, j);
                const PMRect box{cell.left + 5, cell.top + 5 + j * lineHeight, cell.right - 5,
                                 cell.top + 5 + (j + 1) * lineHeight};
                // The tip gathers each line before the check that may skip drawing it, so it shows
                // the full text where the cell cannot.
                if (j > 0)
                    tip += L"\n";
                tip += line;
                // If not all lines fit, just the first box is used, and that too only when it ends
                // within the cell; a very low cell stays without text.
                if (!((fits || j == 0) && box.bottom <= cell.bottom + 1e-8))
                    continue;
                PMString shown = WStringToPMString(line);
                // The single box then holds a summary in place of the first line: the number of
                // lines, a space and the products string.
                if (!fits) {
                    PMString products("0xa7b00kinTOVAPublicationViewProductsKey");
                    shown = WStringToPMString(std::to_wstring(lines) + L" " + PMStringToWString(products));
                }
                inTOVAPageDrawing::setColour(port, colours, 12);
                DrawStringUtils::DrawString(port, DrawStringUtils::ShortenWithEllipsis(shown, box.Width(), font), box,
                                            font, 5);
            }
        }
        port.grestore();
        // Added after the drawing state is restored, with the filled area as its rectangle, so the
        // gap around a cell shows no tip.
        data.addTip(cell, WStringToPMString(tip));
    }

    // Draws an unequal sign in fifths of the rectangle. For 50 by 50 at the origin the slash runs
    // from 40, 10 to 10, 40 and the bars lie at 20 and 30, both from 10 to 40. The caller's clip
    // still applies.
    static void drawDifferenceMark(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& r)
    {
        port.gsave();
        inTOVAPageDrawing::setColour(port, colours, 12);
        port.setlinewidth(1.5);
        const double w5 = r.Width() / 5;
        const double h5 = r.Height() / 5;
        port.newpath();
        port.moveto(r.right - w5, r.top + h5);
        port.lineto(r.left + w5, r.bottom - h5);
        port.moveto(r.left + w5, r.top + 2 * h5);
        port.lineto(r.right - w5, r.top + 2 * h5);
        port.moveto(r.left + w5, r.bottom - 2 * h5);
        port.lineto(r.right - w5, r.bottom - 2 * h5);
        port.stroke();
        port.grestore();
    }
};

// Answers the host's tip request from the rectangles the view stored while drawing; before the
// first drawing there are none and the text is empty.
class inTOVAPlannedPageTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint& mouseLocation) override
    {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "cv");
            return PMString();
        }
        InterfacePtr<IinTOVAPlannedPageData> data(this, IinTOVAPlannedPageData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "pageData");
            return PMString();
        }
        const PMString text = data->getTooltip(mouseLocation);
        logMessageInCategory(DTP_POS, kLogDebug, "PlannedPageTip", "Found %s, from point %d/%d (translated from %d/%d)",
                             PMStringToString(text).c_str(), static_cast<int>(mouseLocation.x),
                             static_cast<int>(mouseLocation.y), static_cast<int>(mouseLocation.x),
                             static_cast<int>(mouseLocation.y));
        return text;
    }
};

// Spelled as the boss definitions name it.
class inTOVAPlanendPageEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;

    // Selects on release of the button. Returns false, leaving the event unhandled, when the view
    // or its data cannot be reached.
    bool LButtonUp(IEvent* e) override
    {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "myView");
            return false;
        }
        InterfacePtr<IinTOVAPlannedPageData> data(this, IinTOVAPlannedPageData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "pageData");
            return false;
        }
        const PMRect frame = view->GetFrame();
        const PMPoint size{frame.Width(), frame.Height()};
        // The item rectangles start at the view's corner, so the local point is needed here, not
        // the window point that the menu takes.
        const PMPoint point = e ? e->localWhere : PMPoint();
        dtpTOVAPlannedPageData& model = data->getPageData();
        // Stays -1 when the click meets no cell, and is passed to the model like that, so both
        // selection calls must accept it.
        int32_t hit = -1;
        for (int32_t i = 0; i < model.getItemCount(); ++i) {
            // No break after a match: of overlapping cells the last one, drawn on top, is hit. The
            // full item rectangle counts, so a click in the gap around the fill still selects,
            // though no tip shows there.
            if (holds(data->getItemRect(i, size), point))
                hit = i;
        }
        view->Invalidate();
        // Shift adds the cell to the selection or takes it out; a plain click, or a call without
        // an event, replaces the selection.
        if (e && e->ShiftKeyDown())
            model.toggleSelection(hit);
        else
            model.selectOnly(hit);
        // The selection shows only in the drawing, as outline and wider fill, so the view has to
        // be repainted after the change.
        view->Invalidate();
        return true;
    }

    bool RButtonDn(IEvent* e) override
    {
        // Passes the window point, which the popup expects; without an event the menu opens at the
        // default point. The name goes into the assertion if a host object is absent.
        return inTOVAPanelHelpers::popUpPanelMenu(this, e ? e->where : PMPoint(), "RButtonDn");
    }
};

// Ties the classes to the IDs under which the host creates them; a class left out here could not
// be found by that ID.
CREATE_PMINTERFACE(inTOVAPlannedPageData, inTOVAUIImpl::kPlannedPageData);
CREATE_PMINTERFACE(inTOVAPlannedPageView, inTOVAUIImpl::kPlannedPageView);
CREATE_PMINTERFACE(inTOVAPlannedPageTip, inTOVAUIImpl::kPlannedPageTip);
CREATE_PMINTERFACE(inTOVAPlanendPageEventHandler, inTOVAUIImpl::kPlannedPageEventHandler);

}  // namespace

// The image search grid: the data of the shown assets and classifications,
// the view that draws them as thumbnails with names and drives the
// palette's scroll bar, the click handling and the drag of the selected
// object onto a page.
#include "ui/indesign/panels/IinTOVAImageSearchWidgetData.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Events.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTOVAIconUtils.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace host;
using namespace inTOVAImageSearch;

namespace {

// These must equal the scroll bar and scale IDs in the palette's resource, because the view finds
// both widgets by ID in the palette's panel.
enum : uint32_t { kScrollBarID = 0xa7b30, kScaleID = 0xa7b34 };
// Asset previews are rendered once at this size and stretched to the cell when drawn, so a change
// of scale needs no new rendering.
constexpr int kPreviewSide = 100;
constexpr int kAssetKind = 2;
constexpr int kClassificationKind = 3;
constexpr PMFlavor kImageSearchGridTOVAFlavor = FlavorOf("TOVA");

bool isClassification(const dtpObjectDetail& detail)
{
    return indtpUIDBInterface::getObjectTypeKind(detail.fObjectRef.fObjectType) == kClassificationKind;
}

// Classifications first; within one type by name.
void sortResults(std::vector<dtpObjectDetail>& results)
{
    std::stable_sort(results.begin(), results.end(), [](const dtpObjectDetail& a, const dtpObjectDetail& b) {
        if (a.fObjectRef.fObjectType == b.fObjectRef.fObjectType)
            return a.fName < b.fName;
        return isClassification(a) && !isClassification(b);
    });
}

// Holds the listing, the selection and the rectangles of the last draw. New listings go through
// showObjects, which also tells the observers; the view fills the rectangles and the event handler
// reads them back through getItemAt. The class tells changes of data but leaves the repaint after
// a new listing to the caller.
class inTOVAImageSearchWidgetData : public CPMUnknown<IinTOVAImageSearchWidgetData> {
public:
    explicit inTOVAImageSearchWidgetData(Boss* boss) : CPMUnknown(boss) {}

    // Replaces the listing with the assets and classifications directly below the given object.
    // Unless exactly one answer comes back, the old listing and the old classification both stay.
    void showClassification(const dtpObjectDetail& classification) override
    {
        dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        dtpObjectDetailRequest request = facade.makeObjectDetailRequest(classification.fObjectRef);
        request.getSourceSelector(dtpAttribID::SourceRefID());
        std::vector<dtpObjectDetail> answers = facade.getObjectList({request});
        if (answers.size() != 1)
            return;
        // The server's children arrive as the pseudo child set, as in every tree.
        const std::vector<dtpObjectDetail>* children = findChildObjects(answers.front());
        logErrorUnless(DTP_POS, children != nullptr, "child set should always have a value");
        std::vector<dtpObjectDetail> shown;
        if (children) {
            for (const dtpObjectDetail& child : *children) {
                const int kind = indtpUIDBInterface::getObjectTypeKind(child.fObjectRef.fObjectType);
                // Children of other kinds are dropped here, so the rest of the class has to deal
                // with two kinds.
                if (kind == kAssetKind || kind == kClassificationKind)
                    shown.push_back(child);
            }
        }
        sortResults(shown);
        // Has to be set before showObjects: its notifications make the palette's observer read
        // getClassification for the Up button and the current path.
        fClassification = classification;
        showObjects(shown);
    }

    // Searches below the current classification, which is empty after clear(). The classification
    // itself is left as it is, so a further search has the same scope and the palette's path line
    // doesn't move.
    void searchImages(const std::wstring& text, bool caseSensitive, bool freeText) override
    {
        AcquireWaitCursor wait;
        dtpSearchParameters parameters;
        parameters.fSearchTypes = {kClassificationKind, kAssetKind};
        parameters.fSearchUnder = fClassification.fObjectRef;
        parameters.fSearchText = text;
        parameters.fCaseSensitive = caseSensitive;
        parameters.fFreeText = freeText;
        parameters.fFirstResult = 0;
        // The palette compares the item count with this same limit and adds a "+" when the two are
        // equal.
        parameters.fResultCount = kMaxResults;
        std::vector<dtpObjectDetail> results = dtpUIDBFacade::instance().search(parameters, false);
        sortResults(results);
        showObjects(results);
    }

    int32_t getMaxResults() const override { return kMaxResults; }
    dtpObjectDetail getClassification() const override { return fClassification; }
    int32_t getItemCount() const override { return static_cast<int32_t>(fItems.size()); }

    // Works on the rectangles of the last draw, so an item that was not drawn can't be hit. Edges
    // count as inside, with a small tolerance. Image and label of one item share an edge, which is
    // harmless because both carry the same index. Returns -1 for a point in the gaps between
    // cells.
    int32_t getItemAt(PMPoint p) const override
    {
        for (const auto& [rect, index] : fRects) {
            if (rect.left - 1e-8 <= p.x && p.x <= rect.right + 1e-8 && rect.top - 1e-8 <= p.y &&
                p.y <= rect.bottom + 1e-8)
                return index;
        }
        return -1;
    }

    // An index out of range gives an empty detail, which lets callers pass the -1 of an empty
    // selection.
    dtpObjectDetail getItemDetail(int32_t index) const override
    {
        return valid(index) ? fItems[static_cast<size_t>(index)].fDetail : dtpObjectDetail();
    }
    bool hasPreviewFile(int32_t index) const override
    {
        return valid(index) && !fItems[static_cast<size_t>(index)].fPreviewFile.empty();
    }

    // Builds the picture on first demand and keeps it in the item, so later repaints reuse it. The
    // returned pointer points into fItems and is good until the next listing replaces them. Null
    // means that no picture could be made.
    const ImageRecord* getItemImage(int32_t index) override
    {
        if (!valid(index))
            return nullptr;
        Item& item = fItems[static_cast<size_t>(index)];
        if (item.fImage.baseAddr)
            return &item.fImage;
        // The preview file has priority. When it can't be read there is no fall-back to an icon,
        // so the cell gets the red diagonal.
        if (!item.fPreviewFile.empty())
            makeImagePreview(item);
        else if (!item.fIconName.empty())
            makeIconPreview(item);
        return item.fImage.baseAddr ? &item.fImage : nullptr;
    }

    void clearItemRects() override { fRects.clear(); }
    void addItemRect(const PMRect& rect, int32_t index) override { fRects.emplace_back(rect, index); }

    // An index out of range, such as the -1 of a click beside the items, clears the selection.
    // Observers are told even when the same item is selected again.
    void selectItem(int32_t index) override
    {
        // The old item has to be invalidated before fSelected changes, otherwise its highlight
        // could stay on screen.
        invalidateItem(fSelected);
        fSelected = index >= 0 && index < getItemCount() ? index : -1;
        invalidateItem(fSelected);
        tell(kSelectionChanged);
    }
    int32_t getSelectedItem() const override { return fSelected; }

    // Empties the classification first, so that observers told by showObjects already see the
    // empty state.
    void clear() override
    {
        fClassification = dtpObjectDetail();
        showObjects({});
    }

private:
    // One cell of the grid. downloadPreviews gives it a preview file or an icon name; with
    // neither, getItemImage returns null. The picture is made later, when the view first draws the
    // item.
    struct Item {
        dtpObjectDetail fDetail;
        std::wstring fPreviewFile;
        std::wstring fIconName;
        ImageRecord fImage;
        // The buffer fImage is made from. It lives in the item so that it lasts as long as the
        // image record beside it.
        std::vector<uint8_t> fPixels;
        // An unreadable preview is reported once per listing.
        bool fPreviewFailed = false;
    };

    bool valid(int32_t index) const { return index >= 0 && index < getItemCount(); }

    // Sends no data with the change, just its number as a ClassID. Observers ask this object for
    // the new state, so fields must be up to date before the call.
    void tell(uint32_t change)
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(DTP_POS, "subject");
            return;
        }
        subject->Change(ClassID(change), kProtocol, nullptr);
    }

    // Repaints the whole view if the item has a rectangle from the last draw. An item scrolled out
    // of sight has none and causes no repaint.
    void invalidateItem(int32_t index)
    {
        if (index < 0)
            return;
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        for (const auto& [rect, item] : fRects) {
            if (item == index)
                view->Invalidate();
        }
    }

    // The common end of browsing, searching and clearing. Items, previews and selection are
    // complete before observers are told, since they read them at once. A failed preview download
    // doesn't stop the listing from being shown.
    void showObjects(const std::vector<dtpObjectDetail>& details)
    {
        fItems.clear();
        // The rectangles hold indexes into the old items; kept, they would let a click before the
        // next draw select the wrong object.
        fRects.clear();
        for (const dtpObjectDetail& detail : details) {
            Item item;
            item.fDetail = detail;
            fItems.push_back(std::move(item));
        }
        downloadPreviews();
        fSelected = -1;
        tell(kSelectionChanged);
        tell(kListingChanged);
    }

    // Asks for the assets' details in one request list and pairs the answers by position. For a
    // classification followed by two assets, the assets vector is {1, 2}, so answer 0 belongs to
    // item 1 and answer 1 to item 2.
    bool downloadPreviews()
    {
        dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        const dtpVersionDetail& version = facade.getCurrentVersionDetail();
        std::vector<dtpObjectDetailRequest> requests;
        std::vector<size_t> assets;
        for (size_t i = 0; i < fItems.size(); ++i) {
            Item& item = fItems[i];
            // Objects that aren't assets have no preview to fetch; their user type ID serves as
            // the icon name.
            if (indtpUIDBInterface::getObjectTypeKind(item.fDetail.fObjectRef.fObjectType) != kAssetKind) {
                item.fIconName = item.fDetail.fUserTypeID;
                continue;
            }
            dtpObjectDetailRequest request = facade.makeObjectDetailRequest(item.fDetail.fObjectRef);
            request.getSelector().fGetAllAsset = true;
            request.getSelector().fAssetForm = 1;
            request.getDefaultSelector().fGetAllAsset = true;
            requests.push_back(request);
            assets.push_back(i);
        }
        if (requests.empty())
            return true;
        const std::vector<dtpObjectDetail> answers = facade.getObjectList(requests);
        // With a different number of answers the pairing by position no longer holds, so none is
        // used. The assets then have neither file nor icon.
        if (answers.size() != requests.size()) {
            alertErrorTranslated(DTP_POS, "0xa7b00kTOVAImageSearchUnexpectedReplyKey", false);
            return false;
        }
        for (size_t n = 0; n < answers.size(); ++n) {
            Item& item = fItems[assets[n]];
            const dtpObjectDetail& answer = answers[n];
            // An asset without a named first file is shown by its type icon, like a
            // classification.
            if (answer.fAssets.empty() || answer.fAssets.front().fName.empty()) {
                item.fIconName = item.fDetail.fUserTypeID;
                continue;
            }
            item.fPreviewFile = dtpUIHooks::current().getAssetFile(version.fContextID, version.fWorkspaceID,
                                                                   answer.fAssets.front(), true);
            // Keeps the fetched assets in the item's detail, so getItemDetail hands them out as
            // well.
            item.fDetail.fAssets = answer.fAssets;
        }
        return true;
    }

    void makeImagePreview(Item& item)
    {
        // The view asks for the image on each repaint; without this check an unreadable file would
        // raise the alert again each time.
        if (item.fPreviewFailed)
            return;
        const IDFile file(dtpTOVAStringUtils::toUTF8(item.fPreviewFile));
        std::vector<uint8_t> pixels;
        if (!inTOVAPageDrawing::renderPreview(file, kPreviewSide, kPreviewSide, 255, pixels)) {
            item.fPreviewFailed = true;
            alertError(DTP_POS, "Unable to open file %ls", item.fPreviewFile.c_str());
            return;
        }
        // The pixels move into the item before Make receives their address, so the image isn't
        // built on the local vector that ends with this method.
        item.fPixels = std::move(pixels);
        item.fImage = ImageRecords::Make(kPreviewSide, kPreviewSide, item.fPixels.data());
    }

    // Decodes the type icon with colours 3 and 16, the same numbers the view uses for the grid's
    // background and for the selection. A failure leaves the image empty without an alert, and the
    // next draw tries again.
    void makeIconPreview(Item& item)
    {
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        if (!colours) {
            logSoftwareAssert(DTP_POS, "colors");
            return;
        }
        IInterfaceColors::RealRGB back;
        IInterfaceColors::RealRGB highlight;
        colours->GetRealRGBColor(3, back);
        colours->GetRealRGBColor(16, highlight);
        dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
        if (!dtpTOVAIconUtils::decodeIcon(item.fIconName, inTOVAPageDrawing::toIconColour(back),
                                          inTOVAPageDrawing::toIconColour(highlight), icon) ||
            !icon || !icon->fPixelsA)
            return;
        // Copies three bytes per pixel, so a 16 x 16 icon takes 768 bytes. The cast makes the
        // product size_t before it can overflow an int.
        item.fPixels.assign(icon->fPixelsA.get(), icon->fPixelsA.get() + static_cast<size_t>(icon->fWidth) * icon->fHeight * 3);
        item.fImage = ImageRecords::Make(icon->fWidth, icon->fHeight, item.fPixels.data());
    }

    std::vector<Item> fItems;
    // Two entries per drawn item, one for the image and one for the label, in the view's own
    // coordinates.
    std::vector<std::pair<PMRect, int32_t>> fRects;
    int32_t fSelected = -1;
    // The object whose children were last listed; it also limits a search. Empty after clear().
    dtpObjectDetail fClassification;
};

class inTOVAImageSearchWidgetControlView : public DVControlView {
public:
    using DVControlView::DVControlView;

    // Lays out the cells from the view's width and the scale, sets the scroll range, then draws
    // the visible rows and records their rectangles for hit testing. In a view 244 wide and 230
    // high at scale 64 there are 244 / 74 = 3 columns and rows of 86 units. Ten items make 4 rows,
    // of which 2 fit whole, so the bar runs from 0 to 2.
    void Draw(IGraphicsPort& port) override
    {
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), kInterfaceFontsIID);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        InterfacePtr<IinTOVAImageSearchWidgetData> data(this, IinTOVAImageSearchWidgetData::kDefaultIID);
        if (!colours || !fonts || !parent || !data) {
            logSoftwareAssert(DTP_POS, !colours ? "colors" : !fonts ? "fonts" : !parent ? "parent" : "data");
            return;
        }
        const PMRect frame = GetFrame();
        const double W = frame.Width();
        const double H = frame.Height();
        port.gsave();
        inTOVAPageDrawing::fillRect(port, *colours, {0, 0, W, H}, 3);
        const int scale = getScale();
        const int columns = static_cast<int>(W / (scale + 10));
        // A view narrower than one cell has no column. Returning here also keeps the divisions
        // below away from zero, and grestore balances the gsave above.
        if (columns < 1) {
            port.grestore();
            return;
        }
        const int count = data->getItemCount();
        // Rounds up, so a last row that is only partly filled counts: (10 + 3 - 1) / 3 = 4.
        const int rows = (count + columns - 1) / columns;
        const int rowHeight = scale + 22;
        // Counts just the rows that fit whole, so the last position brings the final row fully
        // into view.
        setScrollRange(0, std::max(0, rows - static_cast<int>(H) / rowHeight));
        // Read after the range is set, because setScrollRange may have moved the position.
        const int firstRow = getScrollPos();
        data->clearItemRects();
        const double cellWidth = W / columns;
        // Half of the space the scale leaves in a cell, which centres the image: (81.33 - 64) / 2
        // is about 8.67.
        const double margin = (cellWidth - scale) * 0.5;
        const bool showIDs = getTOVAAppDataHolder().fShowIDsAfterNames;
        // index runs over the whole listing while r counts rows on screen. At scroll position 2
        // with 3 columns the first item drawn is number 6, at y = 0.
        for (int index = firstRow * columns, r = 0; index < count; ++r) {
            const double y = r * rowHeight;
            // A row that starts inside the view is still drawn although it is cut off at the
            // bottom.
            if (y > H + 1e-8)
                break;
            for (int c = 0; c < columns && index < count; ++c, ++index) {
                const double x = c * cellWidth + margin;
                const PMRect image{x, y + 5, x + scale, y + scale + 5};
                // The label is 12 high and touches the image. At scale 64 the image spans 5 to 69
                // and the label 69 to 81, which leaves 5 units of the 86 below it.
                const PMRect label{x, y + scale + 5, x + scale, y + scale + 17};
                data->addItemRect(image, index);
                data->addItemRect(label, index);
                const ImageRecord* picture = data->getItemImage(index);
                // Preview files are stretched to the cell, icons keep their own size; a cell
                // without a picture gets the diagonal.
                if (!drawImage(port, *colours, image, picture, data->hasPreviewFile(index)))
                    inTOVAPageDrawing::drawRedDiagonal(port, image);
                const bool selected = index == data->getSelectedItem();
                port.gsave();
                inTOVAPageDrawing::setColour(port, *colours, selected ? 16 : 9);
                port.setlinewidth(0.5);
                port.strokerect(image);
                port.grestore();
                const dtpObjectDetail detail = data->getItemDetail(index);
                std::wstring text = detail.fName;
                if (showIDs)
                    text += L" [" + detail.fObjectRef.fObjectID + L"]";
                drawLabel(port, *colours, *fonts, label, WStringToPMString(text), selected);
            }
        }
        port.grestore();
    }

private:
    // The interface comes from a query, so each caller puts it straight into an InterfacePtr,
    // which takes over the reference. A new caller has to do the same.
    IPanelControlData* panelData() const
    {
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(DTP_POS, "widgetParent");
            return nullptr;
        }
        auto* data = static_cast<IPanelControlData*>(parent->QueryParentFor(kPanelControlDataIID));
        if (!data)
            logSoftwareAssert(DTP_POS, "pcd");
        return data;
    }
    int getScrollPos() const
    {
        InterfacePtr<IPanelControlData> data(panelData());
        inTOVAPanelControlDataAdaptor adaptor(data.get());
        inTOVAScrollBarWidget bar{WidgetID(kScrollBarID)};
        bar.activate(adaptor);
        return bar.getValue();
    }
    // Runs during each draw, so it must leave a valid position alone. If a shorter listing lowers
    // the maximum from 2 to 0, a position of 2 goes back to the minimum, not to the nearest bound.
    void setScrollRange(int minimum, int maximum) const
    {
        InterfacePtr<IPanelControlData> data(panelData());
        inTOVAPanelControlDataAdaptor adaptor(data.get());
        inTOVAScrollBarWidget bar{WidgetID(kScrollBarID)};
        bar.activate(adaptor);
        if (!bar.isActive())
            return;
        // The position from before: the bar itself may already hold it in the new range.
        const int32_t value = bar.getValue();
        bar.setMinimum(minimum);
        bar.setMaximum(maximum);
        if (value < minimum || value > maximum)
            bar.setValue(minimum);
    }
    // Fractions are cut off, so an entry of 64.9 is drawn at 64.
    int getScale() const
    {
        InterfacePtr<IPanelControlData> data(panelData());
        inTOVAPanelControlDataAdaptor adaptor(data.get());
        inTOVANumberEditWidget scale{WidgetID(kScaleID)};
        scale.activate(adaptor);
        return static_cast<int>(scale.getValue());
    }
    static bool drawImage(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& rect,
                          const ImageRecord* image, bool fit)
    {
        if (!image)
            return false;
        inTOVAPageDrawing::fillRect(port, colours, rect, 3);
        port.gsave();
        // Stretching scales the two axes separately: a 100 x 100 preview in a cell of 64 is drawn
        // at 0.64. Otherwise the image is centred, so a 16 wide icon starts 24 units from the
        // cell's left edge.
        if (fit) {
            port.translate(rect.left, rect.top);
            port.scale(rect.Width() / image->Width(), rect.Height() / image->Height());
        } else {
            port.translate((rect.left + rect.right) / 2 - image->Width() / 2.0,
                           (rect.top + rect.bottom) / 2 - image->Height() / 2.0);
        }
        ImageRecords::Draw(port, *image);
        port.grestore();
        return true;
    }
    // The text is shortened with the same font it is drawn in. The emphasised font of a selected
    // label may have other widths, so the cut has to be worked out anew for it.
    static void drawLabel(IGraphicsPort& port, const IInterfaceColors& colours, const IInterfaceFonts& fonts,
                          const PMRect& rect, const PMString& text, bool selected)
    {
        const InterfaceFont font = fonts.GetFont(selected ? kInterfaceEmphasisedFont : kInterfaceNormalFont);
        port.gsave();
        if (selected)
            inTOVAPageDrawing::fillRect(port, colours, rect, 16);
        inTOVAPageDrawing::setColour(port, colours, selected ? 17 : 55);
        DrawStringUtils::DrawString(port, DrawStringUtils::ShortenWithEllipsis(text, rect.Width(), font), rect, font, 5);
        port.grestore();
    }
};

class inTOVAImageSearchWidgetEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVAImageSearchWidgetEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}

    // Selects before the event is passed on, so that WillDrag and DoAddDragContent find the item
    // under the pointer. A click beside the items clears the selection.
    bool LButtonDn(IEvent* e) override
    {
        InterfacePtr<IinTOVAImageSearchWidgetData> data(this, IinTOVAImageSearchWidgetData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "data");
            return false;
        }
        data->selectItem(data->getItemAt(getClickPoint(e)));
        return inTOVAUIDelegateEH::LButtonDn(e);
    }

    // Opens a classification in place; a double click on an asset is just passed on. The index
    // isn't used after showClassification, as it belongs to the old listing.
    bool ButtonDblClk(IEvent* e) override
    {
        InterfacePtr<IinTOVAImageSearchWidgetData> data(this, IinTOVAImageSearchWidgetData::kDefaultIID);
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!data || !view) {
            logSoftwareAssert(DTP_POS, !data ? "data" : "cv");
            return false;
        }
        const int32_t index = data->getItemAt(getClickPoint(e));
        if (index != -1 && isClassification(data->getItemDetail(index))) {
            // getItemDetail returns a copy, so the argument outlives the clearing of the items
            // inside showClassification. The new listing then needs the explicit repaint.
            data->showClassification(data->getItemDetail(index));
            view->Invalidate();
        }
        return inTOVAUIDelegateEH::ButtonDblClk(e);
    }

private:
    // Uses the event's local position, which getItemAt compares with the rectangles recorded by
    // Draw. A missing event or view gives the default point.
    PMPoint getClickPoint(IEvent* e) const
    {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "myView");
            return {};
        }
        return e ? e->localWhere : PMPoint();
    }
};

class inTOVAImageSearchWidgetDragDropSource : public CDragDropSource {
public:
    explicit inTOVAImageSearchWidgetDragDropSource(Boss* boss) : CDragDropSource(boss) {}

    // A drag starts only with a selected item, so DoAddDragContent can count on a valid index.
    bool WillDrag(IEvent*) const override
    {
        InterfacePtr<IinTOVAImageSearchWidgetData> data(this, IinTOVAImageSearchWidgetData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "data");
            return false;
        }
        return data->getSelectedItem() != -1;
    }

    // Fills the place data on the drag's own handler, makes that handler the source and promises
    // the flavour on one drag item. It returns false if a needed interface or the drag item is
    // missing.
    bool DoAddDragContent(IDragDropController* controller) override
    {
        InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kImageSearchGridTOVAFlavor) : nullptr);
        if (!handler) {
            logSoftwareAssert(DTP_POS, "handler");
            return false;
        }
        // Content left from an earlier drag has to go first, or the new object would join it.
        if (!handler->IsEmpty())
            handler->Clear();
        InterfacePtr<IinTOVAImageSearchWidgetData> data(this, IinTOVAImageSearchWidgetData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "data");
            return false;
        }
        const dtpObjectDetail detail = data->getItemDetail(data->getSelectedItem());
        InterfacePtr<IinTOVAPlaceData> placeData(handler, IinTOVAPlaceData::kDefaultIID);
        if (!placeData) {
            logSoftwareAssert(DTP_POS, "inTOVAPlaceData");
            return false;
        }
        dtpPlaceData& record = placeData->getPlaceData();
        dtpUIDBFacade::instance().setPlaceDataVersion(record);
        record.addAttribPlace(detail.fObjectRef, dtpAttribID(), 2);
        // The size option and value are fixed for drags from this grid; the asset options widget
        // isn't consulted.
        record.fAssetSizeOption = 5;
        record.fAssetSizeValue = 100.0;
        controller->SetSourceHandler(handler.get());
        IPMDataObject* item = controller->AddDragItem(1);
        if (!item) {
            logSoftwareAssert(DTP_POS, "pmDataObject");
            return false;
        }
        // The item carries the promise of the flavour; the object to place is already in the
        // handler's place data.
        item->PromiseFlavor(kImageSearchGridTOVAFlavor, 0);
        return true;
    }
};

CREATE_PMINTERFACE(inTOVAImageSearchWidgetData, inTOVAUIImpl::kImageSearchGridData);
CREATE_PMINTERFACE(inTOVAImageSearchWidgetControlView, inTOVAUIImpl::kImageSearchGridView);
CREATE_PMINTERFACE(inTOVAImageSearchWidgetEH, inTOVAUIImpl::kImageGridEventHandler);
CREATE_PMINTERFACE(inTOVAImageSearchWidgetDragDropSource, inTOVAUIImpl::kImageGridDragSource);

}  // namespace

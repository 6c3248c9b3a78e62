// JPEG previews of a page, or of the area its spread's items cover, made in
// memory for the server.
#include "host/Layout.h"
#include "host/Stream.h"
#include "host/graphics/Snapshot.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVAVecUcharXfer.h"
#include "logic/place/dtpBounds.h"
#include "logic/server/dtpAuthenticateInterface.h"

#include <cmath>
#include <cstring>

// The sink only takes bytes in, so a read reports none and leaves the buffer untouched.
std::uint32_t inTOVAVecUcharXfer::Read(void*, std::uint32_t) { return 0; }

// Appends to what earlier calls wrote, so the bytes lie in the order of the calls. The full count
// is returned each time; when memory runs out the vector throws instead of reporting a short
// write. With 100 bytes held, a write of 50 copies to offset 100 and leaves 150.
std::uint32_t inTOVAVecUcharXfer::Write(void* buffer, std::uint32_t count) {
    if (count == 0)
        return 0;
    const std::size_t size = fBytes.size();
    // Exactly what this write needs, no spare growth.
    if (fBytes.capacity() < size + count) {
        // Reserving before assigning gives the new buffer its final capacity at once, so the
        // resize after the swap does not reallocate.
        std::vector<unsigned char> grown;
        grown.reserve(size + count);
        grown.assign(fBytes.begin(), fBytes.end());
        fBytes.swap(grown);
    }
    fBytes.resize(size + count);
    std::memcpy(fBytes.data() + size, buffer, count);
    return count;
}

// Seeking moves nothing: the next write still goes to the end, so a writer that goes back to patch
// earlier bytes cannot use this sink.
std::uint32_t inTOVAVecUcharXfer::Seek(std::int32_t, SeekFrom) { return 0; }
void inTOVAVecUcharXfer::Flush() {}
host::IXferBytes::StreamState inTOVAVecUcharXfer::GetStreamState() { return kStreamStateGood; }
void inTOVAVecUcharXfer::SetEndOfStream() {}

namespace {

const char* const kDocumentPreviewCategory = "inTOVADocumentHelper";
constexpr double kDefaultDPI = 72.0;
// Beyond this a server setting would ask for images no host can hold.
constexpr double kMaxDPI = 2400.0;
// Percent, both ends included.
constexpr std::int32_t kMinZoom = 1, kMaxZoom = 1000;
constexpr std::int32_t kDrawFlags = 0x1200;

// The server's dots per inch, made usable: 300 stays 300, 5000 becomes 2400, and 0, a negative or
// a non-finite value becomes 72.
double previewResolution() {
    const double dpi = dtpTOVAStringUtils::toDouble(dtpAuthenticateInterface::instance().getConfigValue(L"DTP_JPEG_DPI_"));
    // NaN needs its own test, because it compares false with both limits and would otherwise be
    // returned as it is.
    if (!std::isfinite(dpi) || dpi <= 0)
        return kDefaultDPI;
    return dpi > kMaxDPI ? kMaxDPI : dpi;
}

// The union of the pasteboard bounds of the items on the spread's pages.
bool itemsArea(const host::ISpread& spread, host::IDataBase* db, host::PMRect& area) {
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    bool found = false;
    dtpBounds all;
    for (int page = 0; page < spread.GetNumPages(); ++page)
        for (host::UID item : spread.GetItemsOnPage(page)) {
            const host::UIDRef ref(db, item);
            // Inline items do not count towards the area. Without the type utility no item is
            // skipped.
            if (types && types->IsInline(ref))
                continue;
            const host::PMRect r = inTOVAPageItemHelper::getPasteboardBounds(ref);
            // The first item replaces the default bounds instead of being united with them, so
            // their initial values never widen the area. Items spanning 100 to 200 and 150 to 300
            // give 100 to 300.
            if (found)
                all.include(r.left, r.top, r.right, r.bottom);
            else
                all = dtpBounds(r.left, r.top, r.right, r.bottom);
            found = true;
        }
    // Written even when no item was found, so callers must go by the return value before using the
    // area.
    area = host::PMRect{all.fLeft, all.fTop, all.fRight, all.fBottom};
    return found;
}

}  // namespace

// Returns the JPEG bytes, or an empty vector when previews are disabled, an argument is refused or
// a host interface is missing. A drawing error is only logged, and the export is still tried.
dtpByteVector inTOVADocumentHelper::getPagePreview(std::int32_t pageIndex, bool itemsOnly, std::int32_t zoomPercent) {
    const std::wstring setting = dtpAuthenticateInterface::instance().getConfigValue(L"DTPPagePreviewImage");
    logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "pageIndex %d, items %d, zoom %d - setting %ls\n", pageIndex,
                         itemsOnly ? 1 : 0, zoomPercent, setting.c_str());
    dtpByteVector bytes;
    if (setting == L"disabled")
        return bytes;
    // A script's zoom, refused before drawing: 0 or less gives no image, a huge one an image too large to hold.
    if (zoomPercent < kMinZoom || zoomPercent > kMaxZoom) {
        logMessage(DTP_POS, kLogError, "Preview zoom %d%% is outside %d to %d\n", zoomPercent, kMinZoom, kMaxZoom);
        return bytes;
    }
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return bytes;
    // A script's page index, refused before drawing: outside the document it names no page.
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) {
        logMessage(DTP_POS, kLogError, "No page %d for a preview: the document has %d\n", pageIndex,
                   pages->GetPageCount());
        return bytes;
    }
    host::IDataBase* db = fDocument.GetDataBase();
    const host::UIDRef page(db, pages->GetNthPageUID(pageIndex));
    const double dpi = previewResolution();
    // Dividing by 100.0 keeps the fraction: 250 gives 2.5 and 50 gives 0.5, where an integer
    // division would give 0.
    const double scale = zoomPercent / 100.0;
    // Full resolution is the rule: an empty or unknown setting gets it too, and only the exact
    // text "Low-resolution" turns it off.
    const bool fullResolution = setting != L"Low-resolution";

    // Stays null until the items branch finds an area to draw; the page branch below tests for
    // that.
    std::unique_ptr<host::SnapshotUtilsEx> snapshot;
    if (itemsOnly) {
        host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
        if (!spreads)
            return bytes;
        // Counts the document's page index down to an index within a spread. With spreads of 1, 2
        // and 2 pages, index 4 becomes 3, then 1, which is less than 2 and so stops at the third
        // spread.
        std::int32_t remaining = pageIndex;
        for (host::UID uid : spreads->GetUIDs()) {
            const host::UIDRef spreadRef(db, uid);
            // The geometry is queried only to be sure that the spread has one before its
            // coordinates are transformed below.
            if (!queryReported<host::IGeometry>(spreadRef, "nthSpreadGeom"))
                return bytes;
            host::InterfacePtr<host::ISpread> spread = queryReported<host::ISpread>(spreadRef, "theSpread");
            if (!spread)
                return bytes;
            if (remaining >= spread->GetNumPages()) {
                remaining -= spread->GetNumPages();
                continue;
            }
            host::PMRect area;
            if (itemsArea(*spread, db, area)) {
                logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "construct snapShotUtils 1\n");
                // The item bounds are pasteboard coordinates, while the snapshot is taken of the
                // spread and needs them in the spread's own.
                host::Geometry::TransformPasteboardRectToInner(spreadRef, area);
                snapshot = std::make_unique<host::SnapshotUtilsEx>(area, host::PMMatrix(), spreadRef, scale, scale, dpi,
                                                                   dpi, 1.0, 1, 0, 0);
                logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "draw snapShotUtils 1\n");
                const host::ErrorCode code = snapshot->Draw(kDrawFlags, fullResolution, 3.0, 1, 0, nullptr, nullptr, 0);
                if (code != host::kSuccess)
                    logMessage(DTP_POS, kLogError,
                               "Snapshot error drawing items. Document: %ls, page index: %d. Error Code: %d \n",
                               getDocumentName().c_str(), remaining, static_cast<int>(code));
            }
            // Only the spread holding the page is looked at. If it has no items to show, the
            // snapshot is still null and the whole page is drawn instead.
            break;
        }
    }
    if (!snapshot) {
        logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "construct snapShotUtils 2\n");
        snapshot = std::make_unique<host::SnapshotUtilsEx>(page, scale, scale, dpi, 72.0, 0.0, 1, 0, 0);
        logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "draw snapShotUtils 2\n");
        const host::ErrorCode code = snapshot->Draw(kDrawFlags, fullResolution, 3.0, 1, 0, nullptr, nullptr, 0);
        if (code != host::kSuccess)
            logMessage(DTP_POS, kLogError, "Snapshot error drawing page. Document: %ls, page index: %d. Error Code: %d \n",
                       getDocumentName().c_str(), pageIndex, static_cast<int>(code));
    }

    // The bytes are declared before the sink and the stream, so they outlive both writers.
    inTOVAVecUcharXfer sink(bytes);
    std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateXferStreamWrite(&sink);
    if (!stream) {
        logSoftwareAssert(DTP_POS, "memStream");
        return bytes;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "ExportImageToJPEG\n");
    const host::ErrorCode code = snapshot->ExportImageToJPEG(stream.get(), 0, 2, false);
    if (code != host::kSuccess)
        alertError(DTP_POS, "Error exporting to JPEG. Document: %ls, page index: %d. Error Code: %d \n",
                   getDocumentName().c_str(), pageIndex, static_cast<int>(code));
    // The stream goes before the return, while its sink still exists, so that anything it might
    // still hold back reaches the bytes before they are handed over.
    stream.reset();
    logMessageInCategory(DTP_POS, kLogDebug, kDocumentPreviewCategory, "done\n");
    return bytes;
}

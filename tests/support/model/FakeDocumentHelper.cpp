// The fake document helper: every operation is logged as "doc.<name>";
// those the model reads answer from the fake document, the rest answer a
// neutral value.

#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "tests/support/model/FakeModel.h"

#include <fstream>

namespace fakes {

// Logs the call; answers the neutral value when told to fail.
#define FAKE_DOC(name, neutral)             \
    if (fModel.fLog.call("doc." #name))     \
        return neutral;
// The empty second argument makes the macro end in a bare "return;", as a void method needs. Both
// macros expand to a complete statement and use fModel, so they belong at the start of a member
// function, before anything is changed, and take no semicolon.
#define FAKE_DOC_VOID(name) FAKE_DOC(name, )

// The new helper refers to the same fake document, so a change through one is seen through the
// other.
std::unique_ptr<dtpDocumentHelper> FakeDocumentHelper::clone() {
    FAKE_DOC(clone, nullptr)
    return std::make_unique<FakeDocumentHelper>(fModel);
}
// Only logged: the fake document stays usable after it.
void FakeDocumentHelper::close(bool) { FAKE_DOC_VOID(close) }
// The index counts from 0: with 3 pages, 0 to 2 succeed. data is filled in even for an index
// outside the document, so the result is what tells them apart.
bool FakeDocumentHelper::getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) {
    FAKE_DOC(getAllColumnData, false)
    data.fPageIndex = pageIndex;
    const auto bottom = fModel.fPageBottoms.find(pageIndex);
    data.fPageTop = 0.0;
    // A page without its own entry in fPageBottoms ends at 842, the same bottom that
    // getPageDimensions() answers.
    data.fPageBottom = bottom != fModel.fPageBottoms.end() ? bottom->second : 842.0;
    return pageIndex >= 0 && pageIndex < fModel.fPages;
}
// Sets only the page index; top and bottom keep what the caller had in data, unlike in
// getAllColumnData().
bool FakeDocumentHelper::getColumnData(dtpPagePlaceData& data, std::int32_t pageIndex, bool, const dtpPageItemSet&) {
    FAKE_DOC(getColumnData, false)
    data.fPageIndex = pageIndex;
    return pageIndex >= 0 && pageIndex < fModel.fPages;
}
// Succeeds without touching data, so the caller's values stay as they were.
bool FakeDocumentHelper::getColumnDataAt(dtpPagePlaceData&, double, double, bool) {
    FAKE_DOC(getColumnDataAt, false)
    return true;
}
// Moves on by one page and adds a page when there is none. With 2 pages, going from index 0 to 1
// creates nothing; going from 1 to 2 sets pageCreated and makes it 3 pages. It runs out only when
// the log fails the call, so a loop over it needs its own end.
bool FakeDocumentHelper::getNextColumnData(dtpPagePlaceData& data, bool, const dtpPageItemSet&, bool& pageCreated) {
    FAKE_DOC(getNextColumnData, false)
    pageCreated = data.fPageIndex + 1 >= fModel.fPages;
    if (pageCreated)
        ++fModel.fPages;
    ++data.fPageIndex;
    return true;
}
bool FakeDocumentHelper::setColumns(std::int32_t, const dtpPagePlaceData&) {
    FAKE_DOC(setColumns, false)
    return true;
}
// The same size for each page; the page argument is not checked. Mind the order of the parameters:
// right comes before bottom.
bool FakeDocumentHelper::getPageDimensions(double& top, double& left, double& right, double& bottom, std::int32_t) {
    FAKE_DOC(getPageDimensions, false)
    top = 0, left = 0, right = 595, bottom = 842;
    return true;
}
// The page of getPageDimensions() with 100 added on each side, for example 595 + 100 = 695.
bool FakeDocumentHelper::getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                                 std::int32_t) {
    FAKE_DOC(getPasteboardDimensions, false)
    top = -100, left = -100, right = 695, bottom = 942;
    return true;
}
// Answers false even when not told to fail, as if there were no placement to take back;
// unplacePathPlacements() answers true.
bool FakeDocumentHelper::unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>&, bool, dtpPlaceData&) {
    FAKE_DOC(unplaceLastPlacement, false)
    return false;
}
bool FakeDocumentHelper::unplacePathPlacements(const ObjectPath&) {
    FAKE_DOC(unplacePathPlacements, false)
    return true;
}
// Also false in both cases, so the caller goes on as if no placement was taken over.
bool FakeDocumentHelper::takeOverPlacement(dtpPlaceData&) {
    FAKE_DOC(takeOverPlacement, false)
    return false;
}
void FakeDocumentHelper::markPlacedItemsDefault(const dtpPlaceData&, const std::vector<dtpPageItem*>&,
                                                const dtpLayerMap&) {
    FAKE_DOC_VOID(markPlacedItemsDefault)
}
void FakeDocumentHelper::markPlacedItemsAt(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const dtpLayerMap&,
                                           double, double) {
    FAKE_DOC_VOID(markPlacedItemsAt)
}
const dtpTOVADocDataHolder& FakeDocumentHelper::getTOVADocData() {
    // The method returns a reference, so the neutral answer must be an object that outlives the
    // call.
    static const dtpTOVADocDataHolder empty;
    FAKE_DOC(getTOVADocData, empty)
    return fModel.fDocData;
}
// A call told to fail changes neither the data nor the count of stores. A reference from
// getTOVADocData() shows the new data afterwards, as it refers to the model's own holder.
void FakeDocumentHelper::setTOVADocData(const dtpTOVADocDataHolder& data) {
    FAKE_DOC_VOID(setTOVADocData)
    fModel.fDocData = data;
    ++fModel.fDocDataStores;
}
// Fixed, whatever path the document was saved under.
std::wstring FakeDocumentHelper::getDocumentName() {
    FAKE_DOC(getDocumentName, L"")
    return L"Fake.indd";
}
void FakeDocumentHelper::saveDocument() { FAKE_DOC_VOID(saveDocument) }
// The two lists grow together, so equal positions describe the same save. An attempt is recorded
// even if the file cannot be written, which the result reports.
bool FakeDocumentHelper::saveDocumentAs(const std::wstring& path, bool relative) {
    FAKE_DOC(saveDocumentAs, false)
    fModel.fSavedPaths.push_back(path);
    fModel.fSavedRelative.push_back(relative);
    // Each wide character is narrowed to one char, so the path has to be ASCII. A real file is
    // written, so code that looks for it after the save finds one.
    std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
    file << "fake document\n";
    return static_cast<bool>(file);
}
dtpByteVector FakeDocumentHelper::getDocumentData() {
    FAKE_DOC(getDocumentData, {})
    return {'f', 'a', 'k', 'e'};
}
std::int32_t FakeDocumentHelper::getNumPages() {
    FAKE_DOC(getNumPages, 0)
    return fModel.fPages;
}
std::int32_t FakeDocumentHelper::getNumSpreads() {
    FAKE_DOC(getNumSpreads, 0)
    return fModel.fSpreads;
}
// Turns a number from 1 into an index from 0: page 1 gives 0. There is no check against the number
// of pages.
std::int32_t FakeDocumentHelper::getRelativePageNumber(std::int32_t pageNumber) {
    FAKE_DOC(getRelativePageNumber, -1)
    return pageNumber - 1;
}
std::wstring FakeDocumentHelper::getPageNumberPrefix(std::int32_t) {
    FAKE_DOC(getPageNumberPrefix, L"")
    return L"";
}
// The way back from getRelativePageNumber(): index 0 gives page 1. getPageNumberStr() follows the
// same rule, so text and number agree.
std::int32_t FakeDocumentHelper::getPageNumber(std::int32_t pageIndex) {
    FAKE_DOC(getPageNumber, -1)
    return pageIndex + 1;
}
std::wstring FakeDocumentHelper::getPageNumberStr(std::int32_t pageIndex) {
    FAKE_DOC(getPageNumberStr, L"")
    return std::to_wstring(pageIndex + 1);
}
void FakeDocumentHelper::recomposeDocument() { FAKE_DOC_VOID(recomposeDocument) }
// An empty preview is the answer both on success and on failure; only the log shows that it was
// asked for.
dtpByteVector FakeDocumentHelper::getPagePreview(std::int32_t, bool, std::int32_t) {
    FAKE_DOC(getPagePreview, {})
    return {};
}
// Reports success but moves nothing: the bounds in the model stay.
bool FakeDocumentHelper::moveItems(std::int32_t, const dtpPageItemSet&, double, double) {
    FAKE_DOC(moveItems, false)
    return true;
}
// Answers the usual page height without resizing; 0.0 comes only from a call told to fail.
double FakeDocumentHelper::resizeToAllowPageBelowMargin() {
    FAKE_DOC(resizeToAllowPageBelowMargin, 0.0)
    return 842.0;
}
void FakeDocumentHelper::setPageHeight(double) { FAKE_DOC_VOID(setPageHeight) }
void FakeDocumentHelper::setVisibleLayers(const std::set<std::wstring>&) { FAKE_DOC_VOID(setVisibleLayers) }
// The page number is filled in before the index is checked, so it means something only when the
// result is true.
bool FakeDocumentHelper::getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) {
    FAKE_DOC(getPageInfo, false)
    info.fPageNumber = pageIndex + 1;
    return pageIndex >= 0 && pageIndex < fModel.fPages;
}
// An inch is 25.4 mm or 72 points, so 25.4 gives 72 and 12.7 gives 36.
double FakeDocumentHelper::convertMillimetresToPoints(double millimetres) {
    FAKE_DOC(convertMillimetresToPoints, 0.0)
    return millimetres * 72.0 / 25.4;
}
// The reverse conversion, done in place: 72 becomes 25.4. When told to fail it leaves the value
// unconverted.
void FakeDocumentHelper::convertDTPToMillimetres(double& value) {
    FAKE_DOC_VOID(convertDTPToMillimetres)
    value = value * 25.4 / 72.0;
}
// Pages lie side by side, each 595 wide with its top at 0, so page 3 starts at x = 1190. The
// number counts from 1, not from 0.
bool FakeDocumentHelper::getPageNCoordinates(std::int32_t pageNumber, double& x, double& y) {
    FAKE_DOC(getPageNCoordinates, false)
    x = (pageNumber - 1) * 595.0;
    y = 0.0;
    return pageNumber >= 1 && pageNumber <= fModel.fPages;
}
// Matches the layout of getPageNCoordinates(): x = 594 is on page 1, x = 595 on page 2. Beyond the
// last page the answer is -1. The y position plays no part.
std::int32_t FakeDocumentHelper::getPageNumberAtLocation(double x, double) {
    FAKE_DOC(getPageNumberAtLocation, -1)
    const auto page = static_cast<std::int32_t>(x / 595.0);
    return page >= 0 && page < fModel.fPages ? page + 1 : -1;
}
void FakeDocumentHelper::openLayoutWindow() { FAKE_DOC_VOID(openLayoutWindow) }
// An empty list, so code that goes through the mounted items finds none.
std::vector<ObjectPath> FakeDocumentHelper::getItemsMountedFromPlan(const std::wstring&, double) {
    FAKE_DOC(getItemsMountedFromPlan, {})
    return {};
}
void FakeDocumentHelper::tidyTags() { FAKE_DOC_VOID(tidyTags) }
void FakeDocumentHelper::applyMasterPage(const std::wstring&, std::int32_t) { FAKE_DOC_VOID(applyMasterPage) }
std::wstring FakeDocumentHelper::getMasterPageName(std::int32_t) {
    FAKE_DOC(getMasterPageName, L"")
    return L"A-Master";
}
// The iterator works on the live model rather than on a copy. The page index is passed on
// unchecked, and null comes back only when the call is told to fail.
std::unique_ptr<dtpPageItemIterator> FakeDocumentHelper::createPageItemIteratorForNthPage(
    const dtpPageItemIteratorOptions& options, std::int32_t pageIndex) {
    FAKE_DOC(createPageItemIteratorForNthPage, nullptr)
    return std::make_unique<FakeIterator>(fModel, options, pageIndex);
}
// Treats a spread as a single page, so spread 1 starts at index 0, whatever fSpreads says.
std::int32_t FakeDocumentHelper::getPageIndex(std::int32_t spreadNumber, bool, bool) {
    FAKE_DOC(getPageIndex, -1)
    return spreadNumber - 1;
}
// Succeeds without copying: the list of new items stays as the caller passed it.
bool FakeDocumentHelper::copyToDestination(std::int32_t, const dtpPageItemSet&, dtpDocumentHelper&,
                                           const dtpLayerMapping&, dtpPageItemList&, double, double) {
    FAKE_DOC(copyToDestination, false)
    return true;
}
// fPages is not reduced, so getNumPages() answers the same before and after, in contrast to
// insertPages().
bool FakeDocumentHelper::deletePages(std::int32_t, std::int32_t, double*, double*, std::int32_t) {
    FAKE_DOC(deletePages, false)
    return true;
}
// The three collect methods answer empty collections even if the model has frames.
dtpPageItemList FakeDocumentHelper::collectMountedItems(const dtpTOVAObjectRef&) {
    FAKE_DOC(collectMountedItems, {})
    return {};
}
dtpPageItemList FakeDocumentHelper::collectMountedItemsForRef(const dtpPlaceData&) {
    FAKE_DOC(collectMountedItemsForRef, {})
    return {};
}
dtpMountedItemMap FakeDocumentHelper::collectMountedItemsPlaceData() {
    FAKE_DOC(collectMountedItemsPlaceData, {})
    return {};
}
void FakeDocumentHelper::relinkDocument(const dtpRelinkMap&, const dtpRelinkMap&) { FAKE_DOC_VOID(relinkDocument) }
// Neither reads the file nor changes the model; it succeeds for any path unless told to fail.
bool FakeDocumentHelper::open(const std::wstring&, bool) {
    FAKE_DOC(open, false)
    return true;
}
void FakeDocumentHelper::setSectionStart(std::int32_t) { FAKE_DOC_VOID(setSectionStart) }
// Same as clone() but logged under its own name, so a test can tell the two apart or fail just
// one.
std::unique_ptr<dtpDocumentHelper> FakeDocumentHelper::openCopy() {
    FAKE_DOC(openCopy, nullptr)
    return std::make_unique<FakeDocumentHelper>(fModel);
}
std::vector<dtpTOVAObjectRef> FakeDocumentHelper::getPlacedItems(std::int32_t) {
    FAKE_DOC(getPlacedItems, {})
    return {};
}
// A layer counts as missing when it is in neither fLayers nor fMountedLayers; then the caller's
// own answer is returned, even if the name is among the locked ones. A layer that exists is
// refused only when it is locked.
bool FakeDocumentHelper::canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer) {
    FAKE_DOC(canCreateOnLayer, false)
    if (fModel.fLayers.count(layerName) == 0 && fModel.fMountedLayers.find(layerName) == fModel.fMountedLayers.end())
        return answerForMissingLayer;
    return fModel.fLockedLayers.count(layerName) == 0;
}
std::vector<dtpNoteChange> FakeDocumentHelper::noteChanges(std::int32_t) {
    FAKE_DOC(noteChanges, {})
    return {};
}
void FakeDocumentHelper::noteDeletes(std::int32_t, const std::wstring&) { FAKE_DOC_VOID(noteDeletes) }
// Lists fLayers alone, so a layer known only from fMountedLayers is not included, though
// canCreateOnLayer() accepts it as existing.
std::set<std::wstring> FakeDocumentHelper::getLayers(bool) {
    FAKE_DOC(getLayers, {})
    return fModel.fLayers;
}
void FakeDocumentHelper::notifyPlacement() { FAKE_DOC_VOID(notifyPlacement) }
// Telling this call to fail is how a test acts out a document that is no longer valid.
bool FakeDocumentHelper::isValid() {
    FAKE_DOC(isValid, false)
    return true;
}
// Deleted and vanished frames can still be found in the model with a flag set, so finding the
// frame is not enough.
bool FakeDocumentHelper::pageItemExists(const dtpPageItemIDData& item) {
    FAKE_DOC(pageItemExists, false)
    const FakeFrame* frame = fModel.find(item);
    return frame && !frame->fDeleted && !frame->fGone;
}
bool FakeDocumentHelper::adoptOpenDocument(const std::wstring&) {
    FAKE_DOC(adoptOpenDocument, false)
    return true;
}
void FakeDocumentHelper::makeSinglePage(std::int32_t, bool, const dtpLayerMapping&, bool) {
    FAKE_DOC_VOID(makeSinglePage)
}
// Only the count changes: 3 pages inserted into 2 make 5. The position is ignored, and no frames
// are moved.
bool FakeDocumentHelper::insertPages(std::int32_t count, std::int32_t) {
    FAKE_DOC(insertPages, false)
    fModel.fPages += count;
    return true;
}
// insert() reports whether the name was new, so creating the same layer twice answers true and
// then false.
bool FakeDocumentHelper::createLayer(const std::wstring& layerName) {
    FAKE_DOC(createLayer, false)
    return fModel.fLayers.insert(layerName).second;
}
bool FakeDocumentHelper::createMessageFrame() {
    FAKE_DOC(createMessageFrame, false)
    return true;
}
void FakeDocumentHelper::markPage(std::int32_t, const dtpPlaceData&) { FAKE_DOC_VOID(markPage) }
void FakeDocumentHelper::addPageMarkings(dtpPagePlanCounts&) { FAKE_DOC_VOID(addPageMarkings) }
void FakeDocumentHelper::updatePlanMarking(std::int32_t, const std::wstring&) { FAKE_DOC_VOID(updatePlanMarking) }
// The set of names is left as passed in, so the caller learns of no further elements.
bool FakeDocumentHelper::unplaceElement(const std::wstring&, std::set<std::wstring>&) {
    FAKE_DOC(unplaceElement, false)
    return true;
}
// Like close(), only logged; the model and its frames remain for the test to check.
void FakeDocumentHelper::closeDocument(std::int32_t, bool) { FAKE_DOC_VOID(closeDocument) }
// Succeeds without adding pages or frames, so fPages is the same afterwards.
bool FakeDocumentHelper::appendDocument(std::int32_t, const dtpPageItemIDData&) {
    FAKE_DOC(appendDocument, false)
    return true;
}
// The model is not changed; that it was asked for shows only in the log.
bool FakeDocumentHelper::flattenDocument() {
    FAKE_DOC(flattenDocument, false)
    return true;
}

}  // namespace fakes

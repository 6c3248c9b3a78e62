/*
 * Keeps a whole document in memory as a list of frames and lets page items, iterators and a
 * factory read and change it in place of the host. Tests fill the model with add and addStory; the
 * factory then finds frames by identity and wraps them in page items, whose helpers look the frame
 * up again by UID. Most calls pass through the model's call log, which records the name and tells
 * the caller whether to act as if it failed. Deleting only marks a frame, so UIDs and positions in
 * the list stay valid. Iterators fix their order when they are built and do not follow later
 * changes.
 */
#include "tests/support/model/FakeModel.h"

#include "host/Object.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/model/dtpPageItemMultiState.h"

#include <algorithm>

namespace fakes {

// Recording and failing are independent: with recording off, a name in fFail still makes its call
// fail. The answer is true for failure, so callers write "if (call(...)) return".
bool CallLog::call(const std::string& name) {
    if (fRecording)
        fCalls.push_back(name);
    return fFail.count(name) != 0;
}

// Matches the full name exactly, so "text.clone" does not count "textNew.create".
int CallLog::count(const std::string& name) const {
    return static_cast<int>(std::count(fCalls.begin(), fCalls.end(), name));
}

// Keeps the order of the calls. The prefix is compared as plain text: "asset" finds both
// "asset.clear" and "assetNew.create", while "asset." finds only the first. An empty prefix
// returns the whole log.
std::vector<std::string> CallLog::calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : fCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

FakeDocumentModel::FakeDocumentModel(const std::string& name) : fDB(name) {}

// UIDs are handed out in sequence, which the shortcut in find relies on. The layer is registered,
// and the page count grows to cover the page: a frame on page 2 makes at least 3 pages. The
// returned reference lets the caller fill in the remaining fields.
FakeFrame& FakeDocumentModel::add(Kind kind, std::int32_t page, const std::wstring& layer) {
    FakeFrame frame;
    frame.fUID = fNextUID++;
    frame.fKind = kind;
    frame.fPage = page;
    frame.fLayer = layer;
    fLayers.insert(layer);
    fPages = std::max(fPages, page + 1);
    fFrames.push_back(frame);
    return fFrames.back();
}

// Builds a linked chain of text frames, one per page starting at page 0, and returns their UIDs in
// reading order.
std::vector<std::uint32_t> FakeDocumentModel::addStory(std::int32_t frames, const std::wstring& text) {
    // Takes the highest number in use plus one, and at least 1, since 0 means "no story". With
    // stories 1 and 4 present the new one is 5.
    std::int32_t story = 1;
    for (const auto& [number, storyText] : fStories)
        story = std::max(story, number + 1);
    fStories[story] = text;
    std::vector<std::uint32_t> uids;
    for (std::int32_t i = 0; i < frames; ++i) {
        FakeFrame& frame = add(Kind::kText, i);
        frame.fStory = story;
        uids.push_back(frame.fUID);
    }
    // This list fixes the order of the frames, which getTextRange uses to share out the text.
    fStoryFrames[story] = uids;
    return uids;
}

// Finds deleted frames as well, so callers that care must test fDeleted. UID 0 skips the shortcut,
// where subtracting 1 would wrap around.
FakeFrame* FakeDocumentModel::find(std::uint32_t uid) {
    // Frames added in order sit at their UID; others are looked for.
    if (uid >= 1 && uid <= fFrames.size() && fFrames[uid - 1].fUID == uid)
        return &fFrames[uid - 1];
    for (FakeFrame& frame : fFrames)
        if (frame.fUID == uid)
            return &frame;
    return nullptr;
}

// Matches the identity a frame shows to the outside. The shortcut by UID is taken only for this
// model's database and a frame without an identity of its own; otherwise the frames are compared
// one by one.
FakeFrame* FakeDocumentModel::find(const dtpPageItemIDData& identity) {
    if (identity.isSet() && identity.database() == &fDB)
        if (FakeFrame* frame = find(identity.uid()); frame && !frame->fIdentity)
            return frame;
    for (FakeFrame& frame : fFrames)
        if (this->identity(frame) == identity)
            return &frame;
    return nullptr;
}

// For a UID without a frame it still builds an identity in this database, so the result is not a
// sign that the frame exists.
dtpPageItemIDData FakeDocumentModel::identity(std::uint32_t uid) {
    const FakeFrame* frame = find(uid);
    if (frame && frame->fIdentity)
        return *frame->fIdentity;
    return dtpPageItemIDData(&fDB, uid);
}

dtpPageItemIDData FakeDocumentModel::identity(const FakeFrame& frame) {
    return frame.fIdentity ? *frame.fIdentity : dtpPageItemIDData(&fDB, frame.fUID);
}

// Lists a story's frames that are not deleted. A story made by addStory uses its stored order; for
// others the frames are searched in the order they were added.
std::vector<std::uint32_t> FakeDocumentModel::storyFrames(std::int32_t story) const {
    std::vector<std::uint32_t> uids;
    // The stored list is not trimmed when frames are deleted or moved to another story, so its
    // entries are checked again here. A frame given this story number by other means, such as a
    // duplicate, is not in the list and is not reported.
    const auto indexed = fStoryFrames.find(story);
    if (indexed != fStoryFrames.end()) {
        for (std::uint32_t uid : indexed->second)
            if (const FakeFrame* frame = const_cast<FakeDocumentModel*>(this)->find(uid);
                frame && frame->fStory == story && !frame->fDeleted)
                uids.push_back(uid);
        return uids;
    }
    // Story 0 gives an empty list, because frames without a story do not belong together.
    for (const FakeFrame& frame : fFrames)
        if (story != 0 && frame.fStory == story && !frame.fDeleted)
            uids.push_back(frame.fUID);
    return uids;
}

// Page item helper.

namespace {
// A static object, because getTOVAPageItemData returns a reference that has to outlive the call
// when there is no frame.
const dtpTOVAPageItemDataHolder& emptyData() {
    static const dtpTOVAPageItemDataHolder empty;
    return empty;
}
}  // namespace

// Two helpers match when they point at the same model object and UID. A null pointer or another
// helper class fails the cast and gives false. The log's answer is not used, so this call cannot
// be made to fail.
bool FakePageItemHelper::isSameFrame(const dtpPageItemHelper* other) const {
    call("isSameFrame");
    const auto* fake = dynamic_cast<const FakePageItemHelper*>(other);
    return fake && &fake->fModel == &fModel && fake->fUID == fUID;
}

// The edges belong to the box. The log is asked before the frame is tested, so the call is
// recorded even when the frame is missing.
bool FakePageItemHelper::isInItemBox(double x, double y) {
    const FakeFrame* f = frame();
    if (call("isInItemBox") || !f)
        return false;
    return x >= f->fBounds.fLeft && x <= f->fBounds.fRight && y >= f->fBounds.fTop && y <= f->fBounds.fBottom;
}

// Follows a known identity and otherwise stays on the old frame. A name set to fail has no effect
// here, since the log's answer is dropped.
void FakePageItemHelper::setPageItemIDData(const dtpPageItemIDData& item) {
    call("setPageItemIDData");
    if (const FakeFrame* f = fModel.find(item))
        fUID = f->fUID;
}

std::wstring FakePageItemHelper::getLayerName() const {
    const FakeFrame* f = frame();
    return call("getLayerName") || !f ? std::wstring() : f->fLayer;
}

// On failure the four outputs keep their old values. Deleted frames have no bounds here, whereas
// getLocation still returns them.
bool FakePageItemHelper::getBounds(double& left, double& top, double& right, double& bottom) const {
    const FakeFrame* f = frame();
    if (call("getBounds") || !f || f->fDeleted || f->fNoBounds)
        return false;
    left = f->fBounds.fLeft, top = f->fBounds.fTop, right = f->fBounds.fRight, bottom = f->fBounds.fBottom;
    return true;
}

const dtpTOVAPageItemDataHolder& FakePageItemHelper::getTOVAPageItemData() const {
    const FakeFrame* f = frame();
    return call("getTOVAPageItemData") || !f ? emptyData() : f->fData;
}

// Data equal to what the frame holds is not stored again. The counter and the "store.pageData"
// entry come after that test, so they count real changes: setting the same data twice gives two
// "setTOVAPageItemData" calls but at most one store.
void FakePageItemHelper::setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) {
    FakeFrame* f = frame();
    if (call("setTOVAPageItemData") || !f || f->fData == data)
        return;
    f->fData = data;
    ++fDataStores;
    fModel.fLog.call("store.pageData");
}

dtpVersionedRef* FakePageItemHelper::getVersionedRef() {
    call("getVersionedRef");
    return nullptr;
}

// Shifts all four edges, so the size is kept. Only the position lock prevents it; the content lock
// in fLocked is not looked at.
bool FakePageItemHelper::move(double dx, double dy) {
    FakeFrame* f = frame();
    if (call("move") || !f || f->fPositionLocked)
        return false;
    f->fBounds = dtpBounds(f->fBounds.fLeft + dx, f->fBounds.fTop + dy, f->fBounds.fRight + dx,
                           f->fBounds.fBottom + dy);
    return true;
}

// Collects the frame and everything below it, then marks them all. For a group 1 holding text 2
// that holds table 3, the list grows from 1 to 1, 2, 3.
void FakePageItemHelper::destroy() {
    FakeFrame* f = frame();
    if (call("destroy") || !f)
        return;
    // A container goes with its members.
    std::vector<std::uint32_t> gone{f->fUID};
    // Goes by index because the list grows while it is walked. Marks are set only afterwards, so
    // parent links must not form a loop, or the collecting would not end.
    for (std::size_t at = 0; at < gone.size(); ++at)
        for (FakeFrame& other : fModel.fFrames)
            if (other.fParent == gone[at] && !other.fDeleted)
                gone.push_back(other.fUID);
    for (std::uint32_t uid : gone)
        fModel.find(uid)->fDeleted = true;
}

// The name comes first in the condition so that the call is logged even without a frame. fGone
// hides a frame from this test alone among the helper's methods; its bounds can still be read.
bool FakePageItemHelper::itemExists() const {
    const FakeFrame* f = frame();
    return !call("itemExists") && f && !f->fDeleted && !f->fGone;
}

// Moves one edge, which changes the height, and returns the old value so that the caller can put
// it back. 0.0 is returned on failure and is also a possible edge.
double FakePageItemHelper::setBottom(double y) {
    FakeFrame* f = frame();
    if (call("setBottom") || !f)
        return 0.0;
    const double previous = f->fBounds.fBottom;
    f->fBounds.fBottom = y;
    return previous;
}

double FakePageItemHelper::setTop(double y) {
    FakeFrame* f = frame();
    if (call("setTop") || !f)
        return 0.0;
    const double previous = f->fBounds.fTop;
    f->fBounds.fTop = y;
    return previous;
}

// The clone refers to the same frame, so changes through either are seen by both; duplicate is the
// one that makes a second frame.
std::unique_ptr<dtpPageItemHelper> FakePageItemHelper::clone() const {
    if (call("clone"))
        return nullptr;
    return std::make_unique<FakePageItemHelper>(fModel, fUID);
}

// True for plain groups only. Buttons and multi-state objects answer false, although FakeIterator
// treats them as containers too.
bool FakePageItemHelper::isGroupItem(bool) const {
    const FakeFrame* f = frame();
    return !call("isGroupItem") && f && f->fKind == Kind::kGroup;
}

bool FakePageItemHelper::isMultiStateObject() const {
    const FakeFrame* f = frame();
    return !call("isMultiStateObject") && f && f->fKind == Kind::kMultiState;
}

bool FakePageItemHelper::isButton() const {
    const FakeFrame* f = frame();
    return !call("isButton") && f && f->fKind == Kind::kButton;
}

// Applies a bottom edge prepared by the test, which imitates a frame whose height changes once its
// marker is updated. Without such a value nothing moves.
void FakePageItemHelper::updateSplitMarker() {
    FakeFrame* f = frame();
    if (!call("updateSplitMarker") && f && f->fBottomAfterSplitMarker)
        f->fBounds.fBottom = *f->fBottomAfterSplitMarker;
}

// Needs both an unlocked frame and a layer that is not in the model's locked set.
bool FakePageItemHelper::canModify() const {
    const FakeFrame* f = frame();
    return !call("canModify") && f && !f->fLocked && fModel.fLockedLayers.count(f->fLayer) == 0;
}

bool FakePageItemHelper::canMove() const {
    const FakeFrame* f = frame();
    return !call("canMove") && f && !f->fPositionLocked;
}

// -1 stands for "no page", as 0 is the first page.
std::int32_t FakePageItemHelper::getPageIndex() const {
    const FakeFrame* f = frame();
    return call("getPageIndex") || !f ? -1 : f->fPage;
}

std::int32_t FakePageItemHelper::getSpreadNumber() const {
    const FakeFrame* f = frame();
    return call("getSpreadNumber") || !f ? -1 : f->fSpread;
}

// Adds a second frame with the content of this one and returns it as a page item. Parent, story
// number and flags are carried over.
std::unique_ptr<dtpPageItem> FakePageItemHelper::duplicate() {
    const FakeFrame* f = frame();
    if (call("duplicate") || !f)
        return nullptr;
    // Copied before add changes the frame list, so nothing reads the old pointer afterwards.
    FakeFrame copy = *f;
    FakeFrame& added = fModel.add(copy.fKind, copy.fPage, copy.fLayer);
    const std::uint32_t uid = added.fUID;
    // Overwrites the whole new frame, including the UID that add assigned, which is why it was
    // saved and is put back next. The identity override is dropped so that a lookup of the
    // original does not match the copy.
    added = copy;
    added.fUID = uid;
    added.fIdentity.reset();
    return makePageItem(fModel, uid);
}

bool FakePageItemHelper::isRectangularBox() const { return !call("isRectangularBox"); }

dtpPlacedPosition FakePageItemHelper::getPlaceDataHolder() const {
    const FakeFrame* f = frame();
    return call("getPlaceDataHolder") || !f ? dtpPlacedPosition() : f->fPosition;
}

bool FakePageItemHelper::setPlaceDataHolder(const dtpPlacedPosition& record) {
    FakeFrame* f = frame();
    if (call("setPlaceDataHolder") || !f)
        return false;
    f->fPosition = record;
    return true;
}

void FakePageItemHelper::setFillSwatch(const std::wstring&, double) { call("setFillSwatch"); }

dtpBounds FakePageItemHelper::getLocation() const {
    const FakeFrame* f = frame();
    return call("getLocation") || !f ? dtpBounds() : f->fBounds;
}

// Not logged, and an empty identity when the frame is missing, unlike the model's identity(uid),
// which builds one anyway.
dtpPageItemIDData FakePageItemHelper::getFrameUIDRef() const {
    const FakeFrame* f = frame();
    return f ? fModel.identity(*f) : dtpPageItemIDData();
}

// Page item.

namespace {
// One maker for the whole process, so it applies to all models until it is replaced.
PageItemMaker& pageItemMaker() {
    static PageItemMaker maker;
    return maker;
}
}  // namespace

// After the swap the parameter holds the former maker. Returning it lets a caller install its own
// for a while and put the old one back.
PageItemMaker installPageItemMaker(PageItemMaker maker) {
    std::swap(maker, pageItemMaker());
    return maker;
}

// Chooses the item class in three steps: an installed maker may supply one, or decline with null;
// then comes FakePageItem, unless the model asks for the real classes; then the kind decides
// between the real group, button and multi-state classes.
std::unique_ptr<dtpPageItem> makePageItem(FakeDocumentModel& model, std::uint32_t uid) {
    if (const PageItemMaker& maker = pageItemMaker())
        if (std::unique_ptr<dtpPageItem> item = maker(model, uid))
            return item;
    const FakeFrame* frame = model.find(uid);
    if (!model.fModelKinds || !frame)
        return std::make_unique<FakePageItem>(model, uid);
    auto helper = std::make_unique<FakePageItemHelper>(model, uid);
    switch (frame->fKind) {
    case Kind::kGroup:
        return std::make_unique<dtpPageItemGroup>(std::move(helper), makeGroupHelper(model, uid));
    case Kind::kButton:
        // The button gets a group helper for its members and a button helper for its URL and
        // state, both bound to the same UID.
        return std::make_unique<dtpPageItemButton>(std::move(helper), makeGroupHelper(model, uid),
                                                   makeButtonHelper(model, uid));
    case Kind::kMultiState:
        return std::make_unique<dtpPageItemMultiState>(std::move(helper), makeGroupHelper(model, uid),
                                                       makeMultiStateHelper(model, uid));
    // Texts, graphics and tables remain FakePageItem even when real classes are asked for.
    default:
        return std::make_unique<FakePageItem>(model, uid);
    }
}

// The kind is read once, so changing fKind later does not change the type helper. A missing frame
// is treated as a graphic, which leaves the item with a helper in that case too.
FakePageItem::FakePageItem(FakeDocumentModel& model, std::uint32_t uid)
    : dtpPageItem(std::make_unique<FakePageItemHelper>(model, uid)), fModel(model), fUID(uid) {
    const FakeFrame* frame = model.find(uid);
    switch (frame ? frame->fKind : Kind::kGraphic) {
    case Kind::kText:
        fTypeHelper = makeTextHelper(model, uid);
        break;
    case Kind::kGraphic:
        fTypeHelper = makeAssetHelper(model, uid);
        break;
    case Kind::kGroup:
        fTypeHelper = makeGroupHelper(model, uid);
        break;
    case Kind::kTable:
        fTypeHelper = makeTableHelper(model, uid);
        break;
    case Kind::kButton:
        fTypeHelper = makeButtonHelper(model, uid);
        break;
    case Kind::kMultiState:
        fTypeHelper = makeMultiStateHelper(model, uid);
        break;
    }
}

// Notes the two flags for tests. Section bounds prepared in the frame are answered directly when
// the whole section is asked for; anything else goes to the base class.
bool FakePageItem::getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                             bool checkExists) const {
    fLastSection = wholeSection;
    fLastExistence = checkExists;
    const FakeFrame* frame = fModel.find(fUID);
    if (frame && wholeSection && frame->fSectionBounds && !frame->fDeleted) {
        const dtpBounds& b = *frame->fSectionBounds;
        left = b.fLeft, top = b.fTop, right = b.fRight, bottom = b.fBottom;
        return true;
    }
    return dtpPageItem::getBounds(left, top, right, bottom, wholeSection, checkExists);
}

// Adds one query for the "Name" attribute, and none for a frame without an object.
void FakePageItem::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions&, std::int32_t) {
    fModel.fLog.call("item.addUpdateQueries");
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (!data.fObject.isEmpty())
        queries.addAttrib(dtpAttribID(L"Name"), data.getContextID(), data.getWorkspaceID(), data.fObject,
                          data.getVersionID(), L"");
}

// With an inactive log it succeeds without leaving a trace. The failing name carries the UID, so a
// test can fail one frame with "item.update:7" while others succeed.
bool FakePageItem::update(const dtpUpdateOptions& options) {
    if (!fModel.fLog.active())
        return true;
    if (fModel.fLog.fRecording)
        fModel.fUpdates.push_back({fUID, options});
    return !fModel.fLog.call("item.update:" + std::to_string(fUID));
}

void FakePageItem::addVersionQueries(dtpQueryHolder&, const dtpLayerVersionMap::Entry&) {
    fModel.fLog.call("item.addVersionQueries");
}

// Acts only when the given map has this item's layer. The request is stored and the layer's
// mounted versions are changed before the log is asked, so a call set to fail still leaves the
// layer re-mounted.
bool FakePageItem::layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                               bool repeatArea) {
    const std::wstring layer = getLayerName();
    const auto entry = layers.find(layer);
    if (entry != layers.end()) {
        fModel.fLayerActions.push_back({fUID, layers, first, second, mode, repeatArea});
        dtpLayerVersionMap::Entry& mounted = fModel.fMountedLayers[layer];  // re-mounted as asked
        mounted.fVersionID = entry->second.fVersionID;
        mounted.fContextID = entry->second.fContextID;
        mounted.fWorkspaceID = entry->second.fWorkspaceID;
        // The override is only ever cleared here; without the flag the mounted entry keeps its
        // value.
        if (entry->second.fClearContextOverride)
            mounted.fContextOverride = false;
    }
    // An inactive log is tested first, which skips the call entry and reports success.
    return !fModel.fLog.active() || !fModel.fLog.call("item.layerAction:" + std::to_string(fUID));
}

// Without an fPlace callback the base class does the work. With one, the frame's data is put into
// the queries first, then the callback fills the collector, which starts from the frame's context
// and version.
dtpFrameUpdateData FakePageItem::getUpdateData(dtpQueryHolder& queries, bool flag) {
    fModel.fLog.call("item.getUpdateData");
    const FakeFrame* frame = fModel.find(fUID);
    if (!frame || !frame->fPlace)
        return dtpPageItem::getUpdateData(queries, flag);
    dtpFrameUpdateDataManipulator collector(frame->fData.getContextID(), frame->fData.getVersionID());
    queries.addPageItemData(frame->fData, L"");
    queries.leave(frame->fData);
    frame->fPlace(collector, queries);
    return collector.takeData();
}

// A test may supply the comparison through fCompare; without it the answer is false.
bool FakePageItem::compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData& record,
                                                const dtpFrameUpdateKey& key, bool cellsOnly) {
    fModel.fLog.call("item.compareFrameUpdateDataWithDB");
    return fModel.fCompare ? fModel.fCompare(record, key, cellsOnly) : false;
}

// Fills in this item's layer only. A layer that is not mounted leaves the map as it was, so
// results from several items can be gathered in one map.
void FakePageItem::getMountedLayerVersionData(dtpLayerVersionMap& layers) {
    fModel.fLog.call("item.getMountedLayerVersionData");
    const std::wstring layer = getLayerName();
    const auto mounted = fModel.fMountedLayers.find(layer);
    if (mounted != fModel.fMountedLayers.end())
        layers[layer] = mounted->second;
}

// Any frame of a story gives the list of all its remaining frames in story order, so a chain can
// be reached from any part of it.
std::vector<dtpPageItemIDData> FakePageItem::getPageItemDataList() {
    const FakeFrame* frame = fModel.find(fUID);
    if (!frame || frame->fStory == 0)
        return dtpPageItem::getPageItemDataList();
    std::vector<dtpPageItemIDData> parts;
    for (std::uint32_t uid : fModel.storyFrames(frame->fStory))
        parts.push_back(fModel.identity(uid));
    return parts;
}

void FakePageItem::relinkDocument(const dtpRelinkMap&, const dtpRelinkDetails&, const dtpUpdateOptions&) {
    fModel.fRelinked.push_back(fUID);
}

std::string FakePageItem::getTypeName() const {
    const FakeFrame* frame = fModel.find(fUID);
    if (!frame)
        return std::string();
    // Indexed by the numeric value of Kind, so the names must stay in the order of the
    // enumeration, and a new kind needs its entry here.
    static const char* const kNames[] = {"TEXT", "ASSET", "GROUP", "TABLE", "BUTTON", "MULTISTATE"};
    return kNames[static_cast<int>(frame->fKind)];
}

// Only plain groups have an iterator here; other kinds return null, which callers must expect.
std::unique_ptr<dtpPageItemIterator> FakePageItem::createItemIterator() {
    static const dtpPageItemIteratorOptions kMembers(true, true, true, true, false, false, false, false, false, false);
    const FakeFrame* frame = fModel.find(fUID);
    if (!frame || frame->fKind != Kind::kGroup)
        return nullptr;
    return std::make_unique<FakeIterator>(fModel, kMembers, -1, fUID);
}

// Iterator: top-level frames of the pages, then of the master spreads when
// asked; a group yields itself when groups are asked for and its members
// when descending (unless kept whole); a text frame yields its tables and
// inline items when tables are asked for, its tables only when anchored in
// its own text with anchored-tables-only, and items outside its text only
// with all-inline. The host filter applies to top-level items only.

FakeIterator::FakeIterator(FakeDocumentModel& model, const dtpPageItemIteratorOptions& options, std::int32_t page,
                           std::uint32_t container)
    : fModel(model), fOptions(options) {
    // Sorts the children by parent once, so visit need not search all frames again. Deleted
    // children are dropped at this point.
    for (const FakeFrame& frame : model.fFrames)
        if (!frame.fDeleted && frame.fParent != 0)
            fChildren[frame.fParent].push_back(&frame);
    // Inside a container only its direct members start the walk, and neither the page nor the host
    // filter is applied to them.
    if (container != 0) {
        for (const FakeFrame& frame : model.fFrames)
            if (!frame.fDeleted && frame.fParent == container)
                visit(frame);
        return;
    }
    // The first round takes the normal pages and the second the masters, so master items come
    // last. A page number limits both rounds, and a negative one means all pages.
    for (const bool masters : {false, true}) {
        if (masters && !options.fMasterSpreads)
            break;
        for (const FakeFrame& frame : model.fFrames) {
            if (frame.fDeleted || frame.fParent != 0 || frame.fMaster != masters)
                continue;
            if (page >= 0 && frame.fPage != page)
                continue;
            if (options.fHostFilter && frame.fHostRejects)
                continue;
            visit(frame);
        }
    }
}

// Groups, buttons and multi-state objects share the switch for groups.
bool FakeIterator::wanted(Kind kind) const {
    switch (kind) {
    case Kind::kText:
        return fOptions.fTextFrames;
    case Kind::kGraphic:
        return fOptions.fGraphicFrames;
    case Kind::kTable:
        return fOptions.fTables;
    default:
        return fOptions.fGroups;
    }
}

// Adds a frame and what lies inside it, parent first. With groups, texts, tables and descending
// on, group 1 with text 2 holding table 3 gives 1, 2, 3; with texts off it gives 1, 3, since the
// table does not depend on its text frame being wanted.
void FakeIterator::visit(const FakeFrame& frame) {
    const bool container = frame.fKind == Kind::kGroup || frame.fKind == Kind::kButton ||
                           frame.fKind == Kind::kMultiState;
    if (wanted(frame.fKind))
        fOrder.push_back(frame.fUID);
    if (container) {
        // Nested containers are handled by the recursion. The inner calls may add entries to
        // fChildren while this loop reads one of its lists, so that map must keep its elements in
        // place.
        if (fOptions.fDescend && !fOptions.fKeepGroups)
            for (const FakeFrame* member : fChildren[frame.fUID])
                visit(*member);
        return;
    }
    if (frame.fKind != Kind::kText || !fOptions.fTables)
        return;
    for (const FakeFrame* found : fChildren[frame.fUID]) {
        const FakeFrame& child = *found;
        if (child.fKind == Kind::kTable && fOptions.fAnchoredTablesOnly && !child.fAnchored)
            continue;
        if (child.fOutsideFrameText && !fOptions.fAllInline)
            continue;
        // Inline items are added without a further visit, so their own members are not listed.
        fOrder.push_back(child.fUID);
    }
}

// fNext is one more than the index of the current item, and 0 before the first call. At the end it
// stays put, so getPageItem still gives the last item after next has returned false.
bool FakeIterator::next() {
    if (fNext >= fOrder.size())
        return false;
    ++fNext;
    return true;
}

// The position is tested before the log, so a call before the first next is not recorded. The
// frame may have been deleted since the order was fixed; the item is made all the same.
std::unique_ptr<dtpPageItem> FakeIterator::getPageItem() {
    if (fNext == 0 || fNext > fOrder.size() || fModel.fLog.call("iterator.getPageItem"))
        return nullptr;
    return makePageItem(fModel, fOrder[fNext - 1]);
}

// Does not go through the log, so it cannot be made to fail.
std::int32_t FakeIterator::getPageIndex() const {
    if (fNext == 0 || fNext > fOrder.size())
        return -1;
    const FakeFrame* frame = fModel.find(fOrder[fNext - 1]);
    return frame ? frame->fPage : -1;
}

// Factory.

FakeFactory::FakeFactory(FakeDocumentModel& model) : fModel(model), fPrevious(install(this)) {}

// Puts back the factory found at construction, so nested instances have to end in reverse order of
// their creation.
FakeFactory::~FakeFactory() { install(fPrevious); }

// Refuses deleted frames and also those marked fDeletedLater. The latter are still listed by
// iterators and stories, which lets a test have a frame vanish between listing and opening.
std::unique_ptr<dtpPageItem> FakeFactory::createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t) {
    const FakeFrame* frame = fModel.find(item);
    if (fModel.fLog.call("factory.createPageItemFromIDData") || !frame || frame->fDeleted || frame->fDeletedLater)
        return nullptr;
    return makePageItem(fModel, frame->fUID);
}

std::unique_ptr<dtpPageItemIterator> FakeFactory::createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                                            dtpDocument&) {
    // Stored before the log is asked, so the options of a failing call can be checked as well.
    fModel.fIteratorOptions.push_back(options);
    if (fModel.fLog.call("factory.createDocumentItemIterator"))
        return nullptr;
    return std::make_unique<FakeIterator>(fModel, options);
}

// The reference item is not used: the walk is the same as for the document itself, under a
// separate name in the log.
std::unique_ptr<dtpPageItemIterator> FakeFactory::createDocumentRefItemIterator(
    const dtpPageItemIteratorOptions& options, dtpPageItem&) {
    fModel.fIteratorOptions.push_back(options);
    if (fModel.fLog.call("factory.createDocumentRefItemIterator"))
        return nullptr;
    return std::make_unique<FakeIterator>(fModel, options);
}

std::unique_ptr<dtpPageItemIterator> FakeFactory::createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                         dtpPageItem& item) {
    fModel.fIteratorOptions.push_back(options);
    const FakeFrame* frame = fModel.find(item.getPageItemIDData());
    if (fModel.fLog.call("factory.createChildItemIterator") || !frame)
        return nullptr;
    // Null means that no frame names this one as its parent. Deleted children count here but not
    // in FakeIterator, so a container whose members are all deleted gives an iterator without
    // items.
    const bool hasChildren = std::any_of(fModel.fFrames.begin(), fModel.fFrames.end(),
                                         [&](const FakeFrame& f) { return f.fParent == frame->fUID; });
    return hasChildren ? std::make_unique<FakeIterator>(fModel, options, -1, frame->fUID) : nullptr;
}

// Builds a new document object on each call, all of them backed by the same model.
std::unique_ptr<dtpDocument> FakeFactory::getDocument(dtpPageItem&) {
    if (fModel.fLog.call("factory.getDocument"))
        return nullptr;
    return std::make_unique<dtpDocument>(std::make_unique<FakeDocumentHelper>(fModel));
}

// Returns an item without a helper, and never null, since the log's answer is not used.
std::unique_ptr<dtpPageItem> FakeFactory::createPageItemTextNew() {
    fModel.fLog.call("factory.createPageItemTextNew");
    return std::make_unique<dtpPageItem>();
}

std::unique_ptr<dtpPageItem> FakeFactory::createPageItemAssetNew() {
    fModel.fLog.call("factory.createPageItemAssetNew");
    return std::make_unique<dtpPageItem>();
}

}  // namespace fakes

/*
 * Tells what kind of item a page item is, where it lies and on which layer, page and spread, and
 * changes it through host commands. Reads query interfaces on the stored reference and fall back
 * to false, -1 or an empty value when something is missing. Two records belong to an item: its
 * page data, stored by a command of its own, and its placed position, kept as attributes of an XML
 * element that is found by climbing from the item's XML reference. Tests that must look at inner
 * items make short-lived helpers over them and recurse. After destroy the helper holds a null
 * reference.
 */
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/graphics/Images.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/text/IinTOVASplitMarker.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTableIterator.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpVersionedRef.h"

#include <cmath>
#include <set>
#include <type_traits>
#include <typeinfo>

namespace {

constexpr double kPageItemHelperPointTolerance = 1e-8;
// A copy closer than this to its source is left where it landed.
constexpr double kCopyTolerance = 1e-4;

host::ClassID classOf(const host::UIDRef& item) {
    return item.GetDataBase() ? item.GetDataBase()->GetClass(item.GetUID()) : host::ClassID();
}

bool isNull(const host::UIDRef& item) { return !item.GetDataBase() || !item.GetUID().IsValid(); }

bool offers(const host::UIDRef& item, host::PMIID iid) {
    return !isNull(item) && host::InterfacePtr<host::IPMUnknown>(item, iid);
}

// The table parts shown by a text frame's story: the items a point over
// them belongs to rather than to the frame.
std::vector<host::UID> tableParts(const host::UIDRef& textFrame) {
    std::vector<host::UID> parts;
    const host::UIDRef story = host::TextUtils::GetStoryOf(textFrame);
    host::InterfacePtr<host::ITableList> tables(story);
    if (!tables)
        return parts;
    for (host::UID table : tables->GetTables()) {
        host::InterfacePtr<host::ITableLayout> layout(textFrame.GetDataBase(), table);
        // The layout is tested in the loop condition, so a table without one simply adds no parts.
        for (int i = 0; layout && i < layout->GetPartCount(); ++i)
            parts.push_back(layout->GetNthFrame(i));
    }
    return parts;
}

// Runs a processed command over one item; false when it could not be made.
bool process(host::InterfacePtr<host::ICommand>& command, const host::UIDRef& item) {
    command->SetItemList(host::UIDList(item));
    return processCommand(command.get());
}

// The item's own XML reference; invalid when it has none.
host::XMLReference ownXMLReference(const host::UIDRef& item) {
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    if (!xml)
        return {};
    host::InterfacePtr<host::IXMLReferenceData> data(xml->QueryXMLReferenceData(item));
    return data ? data->GetReference() : host::XMLReference();
}

}  // namespace

inTOVAPageItemHelper::inTOVAPageItemHelper(const host::UIDRef& item) : fItem(item) {}

// ---- Kinds ----

bool inTOVAPageItemHelper::isTextItem() const {
    if (isNull(fItem))
        return false;
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    if (!types || !types->IsTextFrame(fItem))
        return false;
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fItem, "itemHier");
    if (!hierarchy)
        return false;
    bool first = true;
    // The first child is accepted with any multi-column interface, later ones only from
    // kTextFrameKind upwards. If the first child has no such interface and the second has one of
    // kind kTextFrameKind, the first logs a warning and the second makes the answer true. A child
    // without a hierarchy ends the search with false.
    for (host::UID child : hierarchy->GetChildren()) {
        const host::UIDRef ref(fItem.GetDataBase(), child);
        if (!queryReported<host::IHierarchy>(ref, "multiHier"))
            return false;
        host::InterfacePtr<host::IMultiColumnTextFrame> columns(ref);
        if (columns && (first || columns->GetTextFrameKind() >= host::IMultiColumnTextFrame::kTextFrameKind))
            return true;
        if (first && !columns)
            logMessage(DTP_POS, kLogWarning, "IsTextFrame, but doesn't have the correct child type");
        first = false;
    }
    return false;
}

bool inTOVAPageItemHelper::isAssetItem() const {
    // Text frames can have the spline class too, so the class alone does not decide and the text
    // test has to rule them out.
    return classOf(fItem) == host::kSplineItemBoss && !isTextItem();
}

bool inTOVAPageItemHelper::isTableItem() const {
    return offers(fItem, host::kTableModelIID) || offers(fItem, host::kTableFrameIID);
}

bool inTOVAPageItemHelper::isGroupItem(bool directOnly) const {
    if (isNull(fItem))
        return false;
    host::InterfacePtr<host::IPageItemTypeUtils> types = queryUtilsReported<host::IPageItemTypeUtils>("pageTypeUtils");
    // The type utilities are queried once here and handed down, so the recursion over children
    // does not query them again for each item.
    return types && groupOrAllGroups(*types, directOnly);
}

// True for a host group and, unless directOnly is set, for an item whose children all pass the
// same test. A frame holding two groups counts as a group; a frame holding a group and a childless
// frame does not, because the childless frame fails.
bool inTOVAPageItemHelper::groupOrAllGroups(const host::IPageItemTypeUtils& types, bool directOnly) const {
    if (isNull(fItem))
        return false;
    if (types.IsGroup(fItem))
        return true;
    if (directOnly)
        return false;
    // A table is no group whatever its children: the table test, two
    // interface lookups, is left until the children have not already said no
    // (a frame's descent ends in items without children). The host's tables
    // have no hierarchy, so no child of theirs is looked at either way.
    host::InterfacePtr<host::IHierarchy> hierarchy(fItem);
    if (!hierarchy) {
        if (!isTableItem())
            logSoftwareAssert(DTP_POS, "hier");
        return false;
    }
    // Without this test an item with no children would pass the loop below unchallenged and count
    // as a group.
    if (hierarchy->GetChildCount() == 0)
        return false;
    for (host::UID child : hierarchy->GetChildren())
        if (!inTOVAPageItemHelper(host::UIDRef(fItem.GetDataBase(), child)).groupOrAllGroups(types, false))
            return false;
    return !isTableItem();
}

bool inTOVAPageItemHelper::isMultiStateObject() const { return classOf(fItem) == host::kMultiStateObjectBoss; }

bool inTOVAPageItemHelper::isButton() const { return classOf(fItem) == host::kButtonBoss; }

bool inTOVAPageItemHelper::isRectangularBox() const {
    if (isNull(fItem) || !queryReported<host::IPathGeometry>(fItem, "pathGeo"))
        return false;
    host::InterfacePtr<host::IPathUtils> paths(host::QueryUtils<host::IPathUtils>());
    // Path kinds 2 and 3 both count as a rectangular box. Without the path utilities the kind is
    // 0, which fails the test below.
    const std::int32_t kind = paths ? paths->GetPathKind(fItem) : 0;
    return kind == 2 || kind == 3;
}

// ---- Identity and place ----

bool inTOVAPageItemHelper::isSameFrame(const dtpPageItemHelper* other) const {
    const auto* host = dynamic_cast<const inTOVAPageItemHelper*>(other);
    // UIDs are unique within one database only, so the database has to match as well. A null
    // pointer or a helper of another class fails the cast and gives false.
    return host && host->fItem.GetUID() == fItem.GetUID() && host->fItem.GetDataBase() == fItem.GetDataBase();
}

void inTOVAPageItemHelper::setPageItemIDData(const dtpPageItemIDData& item) { fItem = toUIDRef(item); }

bool inTOVAPageItemHelper::itemExists() const {
    // A reference can outlive its item, so a well-formed one is not enough: the database is asked
    // whether the UID still has a class.
    return !isNull(fItem) && fItem.GetDataBase()->GetClass(fItem.GetUID()) != host::kInvalidClass;
}

std::unique_ptr<dtpPageItemHelper> inTOVAPageItemHelper::clone() const {
    // Copies the reference only, so both helpers stand for the same page item. duplicate is the
    // method that makes a new item in the document.
    return std::make_unique<inTOVAPageItemHelper>(fItem);
}

dtpPageItemIDData inTOVAPageItemHelper::getFrameUIDRef() const { return toPageItemID(fItem); }

host::PMRect inTOVAPageItemHelper::getPasteboardBounds(const host::UIDRef& item) {
    if (isNull(item))
        return host::PMRect{};
    host::InterfacePtr<host::IGeometryFacade> geometry(host::QueryUtils<host::IGeometryFacade>());
    // A default rectangle is returned when the facade is missing, just as for a null item. Callers
    // get no other sign that the bounds could not be read.
    return geometry ? geometry->GetItemBounds(item, 0, 0) : host::PMRect{};
}

dtpBounds inTOVAPageItemHelper::getLocation() const {
    const host::PMRect r = getPasteboardBounds(fItem);
    return dtpBounds(r.left, r.top, r.right, r.bottom);
}

bool inTOVAPageItemHelper::getBounds(double& left, double& top, double& right, double& bottom) const {
    // Through the virtual location, so that kinds with a location of their own answer it.
    const dtpBounds r = getLocation();
    left = r.fLeft;
    top = r.fTop;
    right = r.fRight;
    bottom = r.fBottom;
    // True in every case, even when the location fell back to a default rectangle, so the result
    // does not prove that the item exists.
    return true;
}

bool inTOVAPageItemHelper::isInItemBox(double x, double y) {
    if (isNull(fItem))
        return false;
    // The box is tested first because it is cheap and settles most points; the tables and inline
    // items are looked up only for a point inside a text frame. The tolerance keeps rounding from
    // deciding about a point on the edge.
    if (!getPasteboardBounds(fItem).Contains(host::PMPoint{x, y}, kPageItemHelperPointTolerance))
        return false;
    if (!isTextItem())
        return true;
    // A point over a table or an inline item belongs to it, not to its text
    // frame.
    for (host::UID part : tableParts(fItem))
        if (inTOVAPageItemHelper(host::UIDRef(fItem.GetDataBase(), part)).isInItemBox(x, y))
            return false;
    const dtpPageItemIteratorOptions options(true, true, true, true, true, true, true, false, false, false);
    inTOVAPageItemTableIterator inlines(options);
    inlines.setTextFrame(fItem);
    while (inlines.next()) {
        inTOVAPageItemHelper inlineItem(inlines.getCurrentItem());
        // Tables are passed over because their parts were already tested above. The recursive call
        // applies the same rule to an inline text frame, whose own tables and inline items take
        // precedence over it in turn.
        if (!inlineItem.isTableItem() && inlineItem.isInItemBox(x, y))
            return false;
    }
    return true;
}

host::InterfacePtr<host::ISpreadLayer> inTOVAPageItemHelper::querySpreadLayer(const host::UIDRef& item) {
    if (isNull(item))
        return {};
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(item, "hier");
    if (!hierarchy)
        return {};
    host::InterfacePtr<host::ILayerUtils> layers(host::QueryUtils<host::ILayerUtils>());
    const host::UID uid = layers ? layers->GetSpreadLayerUID(hierarchy.get()) : host::kInvalidUID;
    if (host::InterfacePtr<host::ISpreadLayer> layer(item.GetDataBase(), uid); layer)
        return layer;
    // An anchored item: the layer of the frame that owns its anchor, else of
    // its story's last frame.
    host::InterfacePtr<host::ISpreadLayer> found;
    // The climb starts at the parent and stops at the first ancestor that offers IOwnedItem,
    // whether or not a layer comes of it. The recursive calls then start from the frame that holds
    // the anchor, so an item anchored inside another anchored item climbs out of one anchor at
    // each level.
    for (host::UID uid2 = hierarchy->GetParentUID(); uid2.IsValid();) {
        const host::UIDRef ref(item.GetDataBase(), uid2);
        if (host::InterfacePtr<host::IOwnedItem> owned(ref); owned) {
            const host::UIDRef owner = owned->GetOwnerRef();
            if (!isNull(owner)) {
                found = querySpreadLayer(owner);
            } else if (host::InterfacePtr<host::IFrameList> frames(owned->GetStoryRef()); frames &&
                                                                                          frames->GetFrameCount() > 0) {
                // Frame indexes start at 0, so with three frames the last one is index 2. The
                // layer is asked of the spline item that owns the text frame.
                found = querySpreadLayer(getOwningSplineItem(
                    host::UIDRef(item.GetDataBase(), frames->GetNthFrameUID(frames->GetFrameCount() - 1))));
            }
            break;
        }
        host::InterfacePtr<host::IHierarchy> up(ref);
        uid2 = up ? up->GetParentUID() : host::kInvalidUID;
    }
    if (!found)
        logSoftwareAssert(DTP_POS, "spreadLayer");
    return found;
}

std::wstring inTOVAPageItemHelper::getLayerName(const host::UIDRef& item) {
    host::InterfacePtr<host::ISpreadLayer> spreadLayer = querySpreadLayer(item);
    if (!spreadLayer)
        return {};
    // A spread layer belongs to one spread and only refers to the document layer, which holds the
    // name and the lock that canModify tests.
    host::InterfacePtr<host::IDocumentLayer> layer(item.GetDataBase(), spreadLayer->GetDocLayerUID());
    return layer ? layer->GetName().GetWString() : std::wstring();
}

std::wstring inTOVAPageItemHelper::getLayerName() const { return getLayerName(fItem); }

bool inTOVAPageItemHelper::canModify() const {
    host::InterfacePtr<host::ISpreadLayer> spreadLayer = querySpreadLayer(fItem);
    if (!spreadLayer)
        return false;
    host::InterfacePtr<host::IDocumentLayer> layer(fItem.GetDataBase(), spreadLayer->GetDocLayerUID());
    // The two missing cases differ: without a spread layer the item can't be modified, but a
    // spread layer whose document layer can't be read counts as unlocked.
    return !(layer && layer->IsLocked());
}

bool inTOVAPageItemHelper::canMove() const {
    host::InterfacePtr<host::ILockPosition> lock = queryReported<host::ILockPosition>(fItem, "lockPosition");
    // The item itself must offer a lock interface to be movable. An ancestor without one is merely
    // skipped in parentsUnlocked.
    if (!lock || lock->IsLocked())
        return false;
    return parentsUnlocked(fItem);
}

bool inTOVAPageItemHelper::parentsUnlocked(const host::UIDRef& item) {
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(item, "hier");
    if (!hierarchy)
        return false;
    // Begins at the parent, so the item's own lock is left to the caller. One locked ancestor at
    // any height is enough for false, and a parent without a hierarchy ends the climb.
    for (host::UID parent = hierarchy->GetParentUID(); parent.IsValid();) {
        host::InterfacePtr<host::ILockPosition> parentLock(item.GetDataBase(), parent);
        if (parentLock && parentLock->IsLocked())
            return false;
        host::InterfacePtr<host::IHierarchy> up(item.GetDataBase(), parent);
        parent = up ? up->GetParentUID() : host::kInvalidUID;
    }
    return true;
}

std::int32_t inTOVAPageItemHelper::getPageIndex() const {
    if (isNull(fItem))
        return -1;
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fItem, "hier");
    if (!hierarchy)
        return -1;
    host::InterfacePtr<host::IPageTypeUtils> utils(host::QueryUtils<host::IPageTypeUtils>());
    const host::UID page = utils ? utils->GetOwnerPageUID(hierarchy.get()) : host::kInvalidUID;
    host::InterfacePtr<host::IPageList> pages =
        queryReported<host::IPageList>(getDocumentUIDRef(fItem.GetDataBase()), "pageList");
    // -1 answers for a null item, a missing hierarchy, an item that no page owns and a missing
    // page list alike.
    return page.IsValid() && pages ? pages->GetPageIndex(page) : -1;
}

std::int32_t inTOVAPageItemHelper::getSpreadNumber() const {
    if (isNull(fItem))
        return -1;
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fItem, "hier");
    if (!hierarchy)
        return -1;
    const host::UIDRef document = getDocumentUIDRef(fItem.GetDataBase());
    if (!queryReported<host::IDocument>(document, "doc"))
        return -1;
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(document, "spreadList");
    // This is the index as the spread list gives it, with nothing added, in spite of the method's
    // name. A caller must test for -1 before using it.
    return spreads ? spreads->GetIndex(hierarchy->GetSpreadUID()) : -1;
}

// ---- Page data ----

const dtpTOVAPageItemDataHolder& inTOVAPageItemHelper::getTOVAPageItemData() const {
    // Made once and kept: callers hold the reference beyond this call.
    static const dtpTOVAPageItemDataHolder* const kEmpty = new dtpTOVAPageItemDataHolder();
    if (isNull(fItem))
        return *kEmpty;
    host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(fItem, "itemData");
    // Lives with the page item, beyond the interface pointer.
    return data ? data->getHolder() : *kEmpty;
}

namespace {

// The command's record is given by copy or, from a record its caller gives
// up, with that record's storage (a dozen strings fewer to allocate).
template <class Given>
void storeByCommand(const inTOVAPageItemHelper& helper, const host::UIDRef& item, Given&& data) {
    // An unchanged record makes no command and so no undo step.
    if (data == helper.getTOVAPageItemData())
        return;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<IinTOVAPageItemData> commandData =
        createCommandData<IinTOVAPageItemData>(inTOVASetDataCmds::kSetPageItemDataCmdBoss, "setDataCmd", "setData", command);
    if (!commandData)
        return;
    // A const record deduces a const type and is copied, a temporary deduces a plain one and is
    // moved. A non-const variable passed by name would be moved from as well, so callers pass
    // either a const reference or std::move.
    if constexpr (std::is_const_v<std::remove_reference_t<Given>>)
        commandData->setHolder(data);
    else
        commandData->takeHolder(std::move(data));
    // The result is dropped, so callers of the two setters are not told when the command fails.
    process(command, item);
}

}  // namespace

void inTOVAPageItemHelper::setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) {
    storeByCommand(*this, fItem, data);
}

void inTOVAPageItemHelper::takeTOVAPageItemData(dtpTOVAPageItemDataHolder&& data) {
    // A subclass that stores its record otherwise (or not at all) overrides
    // only setTOVAPageItemData: it is asked as before.
    if (typeid(*this) != typeid(inTOVAPageItemHelper)) {
        // The parameter has a name and is therefore passed on as an lvalue: the override sees a
        // const reference and the caller's record is not emptied. The type is compared exactly, so
        // a subclass without an override also comes this way and has its record copied.
        setTOVAPageItemData(data);
        return;
    }
    storeByCommand(*this, fItem, std::move(data));
}

dtpVersionedRef* inTOVAPageItemHelper::getVersionedRef() {
    if (!itemExists())
        return nullptr;
    // The object is made with new and handed over as a plain pointer, so the caller has to delete
    // it.
    return new dtpVersionedRef(getTOVAPageItemData());
}

void inTOVAPageItemHelper::updateSplitMarker() {
    host::InterfacePtr<IinTOVASplitMarker> marker(fItem);
    // Items without a marker are left alone, and so are those that are locked or lie under a
    // locked parent.
    if (!marker || !canMove())
        return;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    marker->setSplitState(data.getCS() != 0, data.fFitHeight);
}

// ---- Changes ----

bool inTOVAPageItemHelper::move(const host::UIDRef& item, bool parentCoordinates, double dx, double dy) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ITransformCmdData> data =
        createCommandData<host::ITransformCmdData>(host::kTransformCmdBoss, "moveRelCmd", "moveRelCmdData", command);
    if (!data)
        return false;
    // dx and dy are distances, not a target position. The space decides along which axes they are
    // measured, for instance those of a rotated parent; the reference point stays in pasteboard
    // space either way.
    host::TransformSpec spec(host::PMMatrix::Translation(dx, dy),
                             parentCoordinates ? host::CoordinateSpace::kParent : host::CoordinateSpace::kPasteboard);
    spec.useReference = true;
    spec.referencePoint = host::PMPoint{0, 0};
    spec.referenceSpace = host::CoordinateSpace::kPasteboard;
    spec.mode = 2;
    data->Set(spec);
    return process(command, item);
}

bool inTOVAPageItemHelper::move(double dx, double dy) { return move(fItem, false, dx, dy); }

void inTOVAPageItemHelper::destroy() {
    // The marker is told while the item still exists, so this must come before the delete command.
    if (host::InterfacePtr<IinTOVASplitMarker> marker(fItem); marker)
        marker->itemDeleted();
    host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeleteCmdBoss, "deleteCmd");
    if (!command)
        return;
    process(command, fItem);
    // The UID no longer names this item. With a null reference, later calls stop at their null
    // tests instead of reaching into the database.
    fItem = host::UIDRef::gNull;
}

bool inTOVAPageItemHelper::setLocation(const host::PMRect& bounds) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IBoundingBoxCmdData> data =
        createCommandData<host::IBoundingBoxCmdData>(host::kSetBoundingBoxCmdBoss, "setBBCmd", "setBBCmdData", command);
    if (!data)
        return false;
    // Takes the same pasteboard space that getPasteboardBounds reads, so a rectangle read there
    // can be altered and given back, as setTop does.
    data->Set(host::BoundingBoxSpec{bounds, host::CoordinateSpace::kPasteboard});
    return process(command, fItem);
}

double inTOVAPageItemHelper::setBottom(double y) {
    host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(fItem, "itemGeom");
    // Here and when the command can't be made, 0 is returned instead of the previous bottom, so 0
    // can also mean that nothing was changed.
    if (!geometry)
        return 0;
    const host::PMRect inner = geometry->GetBoundingBox();
    host::PMRect pasteboard = inner;
    host::Geometry::TransformInnerRectToPasteboard(fItem, pasteboard);
    // A bottom that already matches exactly makes no command and so no undo step.
    if (pasteboard.bottom == y)
        return pasteboard.bottom;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IBoundingBoxCmdData> data =
        createCommandData<host::IBoundingBoxCmdData>(host::kSetBoundingBoxCmdBoss, "setBBCmd", "setBBCmdData", command);
    if (!data)
        return 0;
    host::PMRect changed = inner;
    // Turns the pasteboard height into the item's inner coordinates by a shift. With an inner box
    // from 0 to 50 lying at 100 to 150, y = 180 gives 180 + (0 - 100) = 80, an inner box from 0 to
    // 80 that ends at 180 on the pasteboard. A shift is enough only while both spaces have the
    // same scale and direction.
    changed.bottom = y + (inner.top - pasteboard.top);
    data->Set(host::BoundingBoxSpec{changed, host::CoordinateSpace::kInner});
    process(command, fItem);
    // The old bottom, measured before the change, and not y.
    return pasteboard.bottom;
}

double inTOVAPageItemHelper::setTop(double y) {
    host::PMRect bounds = getPasteboardBounds(fItem);
    const double previous = bounds.top;
    if (bounds.top != y) {
        // Only the top edge moves and the bottom stays, so the height changes. A box from 100 to
        // 150 given y = 120 shrinks from 50 to 30, and 100 is returned.
        bounds.top = y;
        setLocation(bounds);
    }
    return previous;
}

bool inTOVAPageItemHelper::moveCopyOnto(const dtpPageItemHelper& source, dtpPageItem& copy) {
    double sl = 0, st = 0, sr = 0, sb = 0, cl = 0, ct = 0, cr = 0, cb = 0;
    source.getBounds(sl, st, sr, sb);
    if (!copy.getBounds(cl, ct, cr, cb, false, false))
        return false;
    // Only the left and top edges are compared, since a move can't correct a difference in size.
    // False means that no move was made, either because the copy has no bounds or because it
    // already lies in place.
    if (std::fabs(sl - cl) <= kCopyTolerance && std::fabs(st - ct) <= kCopyTolerance)
        return false;
    // The offset runs from the copy to the source. With the source at 10, 20 and the copy at 22,
    // 20 it is -12, 0.
    copy.move(sl - cl, st - ct);
    return true;
}

std::unique_ptr<dtpPageItem> inTOVAPageItemHelper::duplicate() {
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fItem, "hier");
    if (!hierarchy)
        return nullptr;
    host::InterfacePtr<host::IDataExchangeHandler> handler(static_cast<host::IDataExchangeHandler*>(
        host::CreateObject(host::kDataExchangeHandlerBoss, host::kDataExchangeHandlerIID)));
    if (!handler) {
        logSoftwareAssert(DTP_POS, "dataExchangeHandler");
        return nullptr;
    }
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ICopyItemsCmdData> data =
        createCommandData<host::ICopyItemsCmdData>(host::kCopyPageItemsCmdBoss, "copyCmd", "copyCmdData", command);
    if (!data)
        return nullptr;
    host::CopyItemsSpec spec;
    // Giving the source's own parent as target makes the copy a sibling of it, in the same
    // database.
    spec.targetParent = host::UIDRef(fItem.GetDataBase(), hierarchy->GetParentUID());
    data->Set(spec);
    if (!process(command, fItem))
        return nullptr;
    // process put the source in this list. Once the command has run, the list is read back for the
    // items it made, so it must not be read earlier.
    const host::UIDList& copies = command->GetItemList();
    if (copies.Length() != 1) {
        logMessage(DTP_POS, kLogError, "Wrong number of items created for a duplicate %d", copies.Length());
        return nullptr;
    }
    std::unique_ptr<dtpPageItem> copy = createPageItem(copies.GetRef(0));
    // The copy may land away from its source, so it is shifted back onto it. The result is not
    // needed, as false can simply mean that it was already there.
    if (copy)
        moveCopyOnto(*this, *copy);
    return copy;
}

void inTOVAPageItemHelper::setFillSwatch(const std::wstring& swatchName, double tintPercent) {
    host::InterfacePtr<host::ISwatchUtils> swatches(host::QueryUtils<host::ISwatchUtils>());
    host::InterfacePtr<host::ISwatchCmds> commands(host::QueryUtils<host::ISwatchCmds>());
    if (!commands || isNull(fItem))
        return;
    const host::UID swatch =
        swatches ? swatches->FindSwatch(fItem.GetDataBase(), host::PMString(host::WideString(swatchName)))
                 : host::kInvalidUID;
    // An unknown swatch name is passed over without an error, and the tint below is still applied.
    if (swatch.IsValid()) {
        host::InterfacePtr<host::ICommand> apply(commands->CreateApplySwatchCmd(host::UIDList(fItem), swatch, 1, 1));
        if (apply)
            processCommand(apply.get());
    }
    // 100 percent is the full colour and needs no command. A tint of 40 with a known swatch runs
    // two commands, the swatch first and the tint after it.
    if (tintPercent != 100.0) {
        host::InterfacePtr<host::ICommand> tint(commands->CreateTintCmd(host::UIDList(fItem), tintPercent, 1, 1));
        if (tint)
            processCommand(tint.get());
    }
}

// ---- Placed position record ----

host::XMLReference inTOVAPageItemHelper::queryXMLReferenceData(const host::UIDRef& item, std::set<host::UID>& visited) {
    // An item seen before is not searched again, so the walk ends even if the hierarchy leads back
    // to it. The UID alone is enough as a key, because the walk stays within one database.
    if (!visited.insert(item.GetUID()).second)
        return {};
    if (const host::XMLReference own = ownXMLReference(item); own.IsValid())
        return own;
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(item, "itemHier");
    if (!hierarchy)
        return {};
    // The search goes depth first: an item's own reference comes before those of its children, and
    // the first valid one ends it. A child's whole subtree is searched before its next sibling.
    for (host::UID child : hierarchy->GetChildren()) {
        const host::XMLReference found = queryXMLReferenceData(host::UIDRef(item.GetDataBase(), child), visited);
        if (found.IsValid())
            return found;
    }
    return {};
}

host::XMLReference inTOVAPageItemHelper::findXMLElement(const host::UIDRef& item) {
    host::XMLReference at;
    if (!isNull(item)) {
        // Most items carry their own reference: the walk over descendants,
        // and its set, only for those that do not.
        at = ownXMLReference(item);
        if (!at.IsValid()) {
            std::set<host::UID> visited;
            at = queryXMLReferenceData(item, visited);
        }
    }
    if (!at.IsValid()) {
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAPageItemHelper", "Can't find valid XML Reference on frame");
        return {};
    }
    // The place element nearest the root wins.
    host::XMLReference found;
    static const host::WideString placeTag(dtpPlacedPosition::getName());
    // Each match overwrites the one before, so the climb goes on to the root. If a place element A
    // holds a place element B that holds the item, B is found first and then replaced by A. The
    // limit of 1024 steps ends the climb if the parents never run out.
    for (int depth = 0; at.IsValid() && depth < 1024; ++depth) {
        host::InterfacePtr<host::IIDXMLElement> element(at.Instantiate());
        if (!element) {
            logSoftwareAssert(DTP_POS, "elem");
            // An element that can't be instantiated gives up the whole search, including a place
            // element already found lower down.
            return {};
        }
        if (element->GetTagString() == placeTag)
            found = at;
        at = element->GetParent();
    }
    return found;
}

dtpPlacedPosition inTOVAPageItemHelper::getPlaceDataHolder() const {
    const host::XMLReference found = findXMLElement(fItem);
    host::InterfacePtr<host::IIDXMLElement> element(found.IsValid() ? found.Instantiate() : nullptr);
    if (!element)
        return {};
    std::unique_ptr<dtpXMLElement> copy = toDtpXMLElement(element.get());
    // A default record is returned when no place element was found or it could not be converted,
    // so callers don't get an error to test.
    return copy ? dtpPlacedPosition(*copy) : dtpPlacedPosition();
}

std::wstring inTOVAPageItemHelper::getPlannedPageID() const {
    // The one attribute the record reads it from; the rest of the element stays unread.
    static const host::WideString key(dtpPlacedPosition::kPlannedPageKey);
    const host::XMLReference found = findXMLElement(fItem);
    host::InterfacePtr<host::IIDXMLElement> element(found.IsValid() ? found.Instantiate() : nullptr);
    return element ? element->GetAttributeValue(key).ToWString() : std::wstring();
}

void inTOVAPageItemHelper::getPlaceSection(std::wstring& sectionID, std::int64_t& sectionIndex) const {
    // Both results are reset before the search, so a missing element or attribute leaves an empty
    // ID and 0, and not what the caller's variables held before.
    sectionID.clear();
    sectionIndex = 0;
    const host::XMLReference found = findXMLElement(fItem);
    host::InterfacePtr<host::IIDXMLElement> element(found.IsValid() ? found.Instantiate() : nullptr);
    if (!element)
        return;
    // Only the two attributes, read as the whole record reads them: the text
    // as it stands, the number through the element's own reading.
    static const host::WideString sectionKey(dtpPlacedPosition::kSectionKey);
    static const host::WideString indexKey(dtpPlacedPosition::kSectionIndexKey);
    if (element->HasAttribute(sectionKey))
        sectionID = WideStringToWString(element->GetAttributeValue(sectionKey));
    if (element->HasAttribute(indexKey)) {
        // A scratch element with this one attribute is enough to use getLongAttribute, so the text
        // is turned into a number by the same rules as in a full record.
        dtpXMLElement section;
        section.setAttribute(dtpPlacedPosition::kSectionIndexKey,
                             WideStringToWString(element->GetAttributeValue(indexKey)));
        section.getLongAttribute(dtpPlacedPosition::kSectionIndexKey, sectionIndex);
    }
}

bool inTOVAPageItemHelper::setPlaceDataHolder(const dtpPlacedPosition& record) {
    const host::XMLReference found = findXMLElement(fItem);
    host::InterfacePtr<host::IIDXMLElement> element(found.IsValid() ? found.Instantiate() : nullptr);
    // Only an existing place element is updated. None is created here, and false tells the caller
    // that the record was not stored.
    if (!element)
        return false;
    // findXMLElement picks the same element for getPlaceDataHolder, so the attributes written here
    // are the ones that the next read looks at.
    setElementAttributes(element.get(), record.toXML());
    return true;
}

// Utilities on the utils object, the document's global recompose, the
// SDK layout helper and the spread walk.
#include "host/text/Utilities.h"

#include "host/table/Table.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/text/TextCmds.h"
#include "host/graphics/GraphicsIDs.h"
#include "host/graphics/Images.h"
#include "host/text/TextPrivate.h"

namespace host {

namespace text {
namespace {

using model::Get;

// The inline item at or above `uid`, looking at `depth` objects at most.
UID walkToInline(IDataBase* db, UID uid, int depth) {
    // The start object itself counts, so an inline passed in is returned at once. The depth limit
    // ends the walk even if the parent links form a loop; a missing object or hierarchy ends it
    // too.
    for (; uid.IsValid() && depth > 0; --depth) {
        const Boss* boss = db->GetBoss(uid);
        if (!boss) break;
        if (boss->fClass == kInlineBoss) return uid;
        auto h = model::Peek<IHierarchy>(boss);
        uid = h ? h->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

// The inline item at or above an object's parent.
UID inlineAtOrAbove(IDataBase* db, UID parent) {
    // The answer for the parent serves again while nothing in any database
    // changed: the items of one layer or group are asked about in turn.
    // With faults injected every interface is asked, as each ask may fail.
    struct Last {
        // The key of the remembered answer: the serial tells databases apart, since the same UID
        // can name objects in two of them, and the generation tells whether anything changed
        // since.
        std::uint64_t serial = 0, generation = 0;
        UID parent, answer;
    };
    // One entry per thread, so no lock is needed. It pays off when siblings are asked about one
    // after another, as they share the parent.
    thread_local Last last;
    // Read before the walk, so that a change made during the walk can be noticed afterwards.
    const std::uint64_t generation = ModelChanges::Generation();
    const bool reuse = !gFaultsActive;
    if (reuse && last.generation == generation && last.serial == db->GetSerial() && last.parent == parent)
        return last.answer;
    const UID answer = walkToInline(db, parent, 255);
    // The answer is kept only if the generation is still the one read at the start. Otherwise it
    // could mix the state before and after a change and would be served again as if current.
    if (reuse && ModelChanges::Generation() == generation) last = {db->GetSerial(), generation, parent, answer};
    return answer;
}

// The inline item above an object, kInvalidUID when it is not anchored.
UID inlineAbove(IDataBase* db, const Boss* boss) {
    if (!boss) return kInvalidUID;
    // An inline is its own answer. Its parent is not asked, so for nested inlines the innermost
    // one is found.
    if (boss->fClass == kInlineBoss) return boss->fUID;
    auto h = Get<IHierarchy>(boss);
    if (!h) return kInvalidUID;
    return inlineAtOrAbove(db, h->GetParentUID());
}

UID inlineAbove(IDataBase* db, UID uid) { return inlineAbove(db, db->GetBoss(uid)); }

// The frame that shows an inline item's anchor, else its story's last frame.
UID frameOfInline(IDataBase* db, UID inlineItem) {
    auto data = Get<IInlineData>(db, inlineItem);
    auto* story = data ? StoryOf(data->GetStoryRef()) : nullptr;
    if (!story) return kInvalidUID;
    // The composed line that holds the anchor names the column it sits in. A negative line means
    // the anchor is on no composed line.
    const int line = story->FindWaxLine(data->GetTextIndex());
    UID column = line >= 0 ? story->GetWaxLines()[static_cast<std::size_t>(line)].column : kInvalidUID;
    // Without a column from the line, the last frame of the story's list stands in, so overset
    // anchors still lead to a frame. A story with no frames gives kInvalidUID.
    if (!column.IsValid()) {
        auto fl = Get<IFrameList>(db, story->GetFrameListUID());
        if (!fl || fl->GetFrameCount() == 0) return kInvalidUID;
        column = fl->GetNthFrameUID(fl->GetFrameCount() - 1);
    }
    // The column belongs to a multi-column object, and the hierarchy parent of that object is the
    // frame returned here.
    auto mh = Get<IHierarchy>(db, MultiColumnOf(db, column));
    return mh ? mh->GetParentUID() : kInvalidUID;
}

// Whether the inline item `in` (none: not anchored) lies in overset text,
// its own or that of a frame it is anchored in.
bool oversetInline(IDataBase* db, UID in);

// Together with oversetInline this forms a recursion that climbs one anchor per round: item, its
// inline, the frame showing that inline, then the inline that frame may itself be anchored in.
bool overset(IDataBase* db, const Boss* item) { return oversetInline(db, inlineAbove(db, item)); }

bool oversetInline(IDataBase* db, UID in) {
    // The recursion ends here with "not overset" once an object is reached that is not anchored in
    // text.
    if (!in.IsValid()) return false;
    auto data = Get<IInlineData>(db, in);
    auto* story = data ? StoryOf(data->GetStoryRef()) : nullptr;
    const std::int32_t index = data ? data->GetTextIndex() : -1;
    const int line = story ? story->FindWaxLine(index) : -1;
    // An inline with no data or no story also ends up with line -1 and counts as overset, since
    // there is no place where it could be shown.
    if (line < 0) return true;
    // In a cell: overset too where the cell cuts off the line it sits on.
    const WaxLine& l = story->GetWaxLines()[static_cast<std::size_t>(line)];
    PMMatrix m;
    if (l.table.IsValid() && !CellAnchorMatrix(db, l, index, m)) return true;
    // The anchor itself is shown, but its frame may be an inline in another story. If frame B is
    // anchored in overset text of frame A, an item anchored in B is overset too, even though B's
    // own text fits.
    return overset(db, db->GetBoss(frameOfInline(db, in)));
}

class PageItemTypeUtilsImpl : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsTextFrame(const UIDRef& item) const override {
        // The class must match exactly; a class derived from the spline item does not pass. The
        // multi-column object is what sets a text frame apart from other spline items.
        return item.GetDataBase() && item.GetDataBase()->GetClass(item.GetUID()) == kSplineItemBoss &&
               MultiColumnOf(item.GetDataBase(), item.GetUID()).IsValid();
    }
    bool IsGraphicFrame(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> data(item, kGraphicFrameDataIID);
        return data && data->GetContentType() == IGraphicFrameData::kGraphic;
    }
    bool IsGroup(const UIDRef& item) const override {
        return item.GetDataBase() && BossTable::instance().isA(item.GetDataBase()->GetClass(item.GetUID()), kGroupItemBoss);
    }
    bool IsInline(const UIDRef& item) const override {
        // True for the inline and also for what lies below it, such as a frame within the inline,
        // because the search climbs the hierarchy.
        return item.GetDataBase() && inlineAbove(item.GetDataBase(), item.GetUID()).IsValid();
    }
    bool IsGraphic(const UIDRef& item) const override {
        return InterfacePtr<IPMUnknown>(item, kGraphicContentIID).get() != nullptr;
    }
};

class GeometryFacadeImpl : public CPMUnknown<IGeometryFacade> {
public:
    using CPMUnknown::CPMUnknown;
    // A table's part has no geometry of its own: its frame gives its place.
    static PMRect TableFrameBounds(const UIDRef& item, std::int32_t space) {
        // Reached when an item has no geometry. An item that is no table part either, or a part
        // that is no longer valid, gets an empty rectangle.
        InterfacePtr<ITableFrame> part(item, kTableFrameIID);
        if (!part || !part->IsValid()) return {};
        return space == 2 ? part->GetBounds() : part->GetInnerToPasteboard().Transform(part->GetBounds());
    }
    PMRect GetItemBounds(const UIDRef& item, std::int32_t space, std::int32_t boundsKind) const override {
        // The item is looked up once for all it is asked.
        IDataBase* db = item.GetDataBase();
        const Boss* boss = db ? db->GetBoss(item.GetUID()) : nullptr;
        auto g = model::Peek<IGeometry>(boss);
        if (!g) return TableFrameBounds(item, space);
        // The parent is read once for the overset check and the way to the
        // pasteboard; with faults injected each asks for it, as before.
        UID parent;
        // This branch and the choice of InnerToPasteboard at the end must test the same flag: the
        // parent is filled in only here, and the call that takes it relies on that.
        if (!gFaultsActive) {
            auto h = model::Peek<IHierarchy>(boss);
            parent = h ? h->GetParentUID() : kInvalidUID;
            // Follows the same rule as inlineAbove: an inline answers for itself, another item
            // starts at its parent, and one without a hierarchy is not anchored.
            const UID in = boss->fClass == kInlineBoss ? boss->fUID : h ? inlineAtOrAbove(db, parent) : kInvalidUID;
            // Overset items have no place to report, so they get an empty rectangle in every
            // space, the item's own included.
            if (oversetInline(db, in)) return {};
        } else if (overset(db, boss)) {
            return {};
        }
        PMRect inner = g->GetBoundingBox();
        if (boundsKind == 1)
            if (auto stroke = model::Peek<IStrokeData>(boss); stroke && stroke->Get().weight > 0) {
                // Half the stroke's weight is added on each side, before any transform, so that it
                // scales and turns with the item. A box from 0 to 100 with a stroke of 4 becomes
                // -2 to 102.
                const PMReal half = stroke->Get().weight / 2;
                inner = {inner.left - half, inner.top - half, inner.right + half, inner.bottom + half};
            }
        // Space 1 gives the parent's coordinates and 2 the item's own, which need no matrix. Other
        // values give the pasteboard's.
        switch (space) {
            case 1:
                return Geometry::InnerToParentMatrix(item).Transform(inner);
            case 2:
                return inner;
            default:
                return (gFaultsActive ? model::InnerToPasteboard(db, boss) : model::InnerToPasteboard(db, boss, parent))
                    .Transform(inner);
        }
    }
};

// Finds the nearest object of a class, or of one derived from it, starting with the object itself.
// It gives up after 256 steps, so a loop in the links cannot hang it.
UID walkUp(IDataBase* db, UID uid, ClassID cls) {
    for (int depth = 0; uid.IsValid() && depth < 256; ++depth) {
        if (BossTable::instance().isA(db->GetClass(uid), cls)) return uid;
        if (db->GetClass(uid) == kInlineBoss) {
            // From an inline the way goes on at the frame that shows its anchor, not at its
            // hierarchy parent. This is how an anchored item reaches the spread layer of the text
            // around it.
            uid = frameOfInline(db, uid);
            continue;
        }
        auto h = Get<IHierarchy>(db, uid);
        uid = h ? h->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

class LayerUtilsImpl : public CPMUnknown<ILayerUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetSpreadLayerUID(const IHierarchy* object) const override {
        if (!object) return kInvalidUID;
        IDataBase* db = ::host::GetDataBase(object);
        return db ? walkUp(db, ::host::GetUID(object), kSpreadLayerBoss) : kInvalidUID;
    }
    bool AcceptsItems(const UIDList& items) const override {
        IDataBase* db = items.GetDataBase();
        if (!db) return true;
        for (UID uid : items.UIDs()) {
            // One item on a hidden layer refuses the whole list. An item for which no document
            // layer is found does not count against it, and a list without a database is accepted.
            auto layer = Get<IDocumentLayer>(db, LayoutUtils::GetDocLayerOf(UIDRef(db, uid)));
            if (layer && !layer->IsVisible()) return false;
        }
        return true;
    }
};

class PageTypeUtilsImpl : public CPMUnknown<IPageTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetOwnerPageUID(const IHierarchy* object) const override {
        if (!object) return kInvalidUID;
        IDataBase* db = ::host::GetDataBase(object);
        UID uid = ::host::GetUID(object);
        if (!db) return kInvalidUID;
        // A page is its own owner, so it is answered before any search upwards.
        if (BossTable::instance().isA(db->GetClass(uid), kPageBoss)) return uid;
        // For an anchored item the page is that of the frame showing the anchor, so the frame's
        // UID is asked about in its place.
        const UID in = inlineAbove(db, uid);
        return LayoutUtils::GetPageOf(UIDRef(db, in.IsValid() ? frameOfInline(db, in) : uid));
    }
    std::int32_t GetPageType(const UIDRef& page) const override { return LayoutUtils::GetPageKind(page); }
};

class PathUtilsImpl : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& rect, std::int32_t frameKind, std::int32_t,
                                 std::int32_t space, IDataBase* db) override {
        TextCmdSpec spec;
        // The parent's database wins; the separate argument serves only when the parent has none.
        // The result is built with this same database.
        spec.db = parent.GetDataBase() ? parent.GetDataBase() : db;
        // A parent without a valid UID is passed on as null, so the command is given just the
        // database to work with.
        spec.parent = parent.GetUID().IsValid() ? parent : UIDRef::gNull;
        spec.bounds = rect;
        spec.space = space;
        // Kind 2 makes a graphic frame and 3 a text frame; other kinds leave the content
        // unassigned.
        spec.content = frameKind == 2 ? kFrameGraphic : frameKind == 3 ? kFrameText : kFrameUnassigned;
        UID out;
        return TextCmds::NewFrame(spec, &out) == kSuccess ? UIDRef(spec.db, out) : UIDRef::gNull;
    }
    bool IsRectangle(const UIDRef& item) const override {
        // Frames are rectangles here; one turned by other than right angles is not.
        if (!item.GetDataBase() || !BossTable::instance().isA(item.GetDataBase()->GetClass(item.GetUID()), kSplineItemBoss))
            return false;
        const PMMatrix m = Geometry::InnerToPasteboardMatrix(item);
        // The first pair holds for 0 and 180 degrees, the second for 90 and 270, where a and d
        // vanish instead. At 45 degrees all four are non-zero and the answer is false. The whole
        // way to the pasteboard counts, so a turned parent matters too.
        return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
    }
    std::int32_t GetPathKind(const UIDRef& item) const override {
        if (!item.GetDataBase() || !BossTable::instance().isA(item.GetDataBase()->GetClass(item.GetUID()), kSplineItemBoss))
            return 0;
        // Gives 0 for what is no spline item, 2 for a rectangle and 3 for a spline item turned or
        // skewed out of the right angles.
        return IsRectangle(item) ? 2 : 3;
    }
};

class SwatchUtilsImpl : public CPMUnknown<ISwatchUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UID FindSwatch(IDataBase* db, const PMString& name) const override { return TextUtils::FindSwatch(db, name); }
};

// Builds the command and fills in its data and items but does not run it; that is left to the
// caller. Null when the command cannot be created.
ICommand* swatchCmd(const UIDList& items, UID swatch, PMReal tint) {
    ICommand* cmd = CmdUtils::CreateCommand(kApplySwatchCmdBoss);
    if (!cmd) return nullptr;
    TextCmdSpec spec;
    spec.style = swatch;
    spec.tint = tint;
    InterfacePtr<ITextCmdData>(cmd, kTextCmdDataIID)->Set(spec);
    cmd->SetItemList(items);
    return cmd;
}

class SwatchCmdsImpl : public CPMUnknown<ISwatchCmds> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* CreateApplySwatchCmd(const UIDList& items, UID swatch, std::int32_t, std::int32_t) override {
        // The first item's tint is carried over, so that applying a swatch does not reset it. That
        // one value goes with the whole list; an empty list or an item without fill data gives
        // 100.
        InterfacePtr<IFillData> fill(items.IsEmpty() ? UIDRef::gNull : items.GetRef(0), kFillDataIID);
        return swatchCmd(items, swatch, fill ? fill->GetTint() : 100);
    }
    ICommand* CreateTintCmd(const UIDList& items, PMReal tint, std::int32_t, std::int32_t) override {
        // No swatch is passed, only the tint.
        return swatchCmd(items, kInvalidUID, tint);
    }
};

class GlobalRecomposeImpl : public CPMUnknown<IGlobalRecompose> {
public:
    using CPMUnknown::CPMUnknown;
    bool AnyStoryDamaged() const override {
        // The first damaged index is negative when a story has no damage, so 0 already means
        // damage, at the very start. The search stops at the first such story.
        for (UID s : TextUtils::AllStories(fBoss->fDataBase))
            if (auto* story = text::StoryOf(fBoss->fDataBase, s); story && story->GetFirstDamagedIndex() >= 0) return true;
        return false;
    }
    void RecomposeAllStories() override {
        // Stories are recomposed whether damaged or not; a caller who wants to save the work can
        // ask AnyStoryDamaged first.
        for (UID s : TextUtils::AllStories(fBoss->fDataBase))
            if (auto* story = text::StoryOf(fBoss->fDataBase, s)) story->Recompose();
    }
};

// Returns false only when the manipulator asked to stop, and that answer is passed up through all
// levels. A parent without a hierarchy has nothing to visit and returns true, so the walk goes on
// with the next one.
bool walk(IDataBase* db, UID parent, ItemManipulator& m, bool nested) {
    auto h = Get<IHierarchy>(db, parent);
    if (!h) return true;
    for (UID child : h->GetChildren()) {
        if (!LayoutUtils::IsPageItem(UIDRef(db, child))) continue;
        // A group is handed over before its children: a group G of A and B gives G, A, B when
        // nested items are wanted, and only G otherwise.
        if (!m.ManipulateItem(UIDRef(db, child))) return false;
        if (nested && BossTable::instance().isA(db->GetClass(child), kGroupItemBoss) && !walk(db, child, m, nested))
            return false;
    }
    return true;
}

// Holds no data and no flavour: a copy only needs the object.
class DataExchangeHandlerImpl : public CPMUnknown<IDataExchangeHandler> {
public:
    using CPMUnknown::CPMUnknown;
    PMFlavor GetFlavor() const override { return 0; }
    // Stays true whatever SetEmpty is told, as that call is ignored.
    bool IsEmpty() const override { return true; }
    void Clear() override {}
    void SetEmpty(bool) override {}
};

using namespace textimpl;
CREATE_PMINTERFACE(DataExchangeHandlerImpl, kDataExchangeHandlerImpl);
CREATE_PMINTERFACE(PageItemTypeUtilsImpl, kPageItemTypeUtilsImpl);
CREATE_PMINTERFACE(GeometryFacadeImpl, kGeometryFacadeImpl);
CREATE_PMINTERFACE(LayerUtilsImpl, kLayerUtilsImpl);
CREATE_PMINTERFACE(PageTypeUtilsImpl, kPageTypeUtilsImpl);
CREATE_PMINTERFACE(PathUtilsImpl, kPathUtilsImpl);
CREATE_PMINTERFACE(SwatchUtilsImpl, kSwatchUtilsImpl);
CREATE_PMINTERFACE(SwatchCmdsImpl, kSwatchCmdsImpl);
CREATE_PMINTERFACE(GlobalRecomposeImpl, kGlobalRecomposeImpl);

// The handler gets a boss class of its own, while the interfaces below are added to bosses
// registered elsewhere.
const BossRegistration sHandler{kDataExchangeHandlerBoss,
                                "kDataExchangeHandlerBoss",
                                ClassID(),
                                {{kDataExchangeHandlerIID, ImplementationID(kDataExchangeHandlerImpl)}}};
// The recompose goes on the document's boss rather than the utils object because it finds its
// stories through the database of the boss it sits on.
const AddInRegistration sUtils[] = {
    {kUtilsBoss, kPageItemTypeUtilsIID, ImplementationID(kPageItemTypeUtilsImpl)},
    {kUtilsBoss, kGeometryFacadeIID, ImplementationID(kGeometryFacadeImpl)},
    {kUtilsBoss, kLayerUtilsIID, ImplementationID(kLayerUtilsImpl)},
    {kUtilsBoss, kPageTypeUtilsIID, ImplementationID(kPageTypeUtilsImpl)},
    {kUtilsBoss, kPathUtilsIID, ImplementationID(kPathUtilsImpl)},
    {kUtilsBoss, kSwatchUtilsIID, ImplementationID(kSwatchUtilsImpl)},
    {kUtilsBoss, kSwatchCmdsIID, ImplementationID(kSwatchCmdsImpl)},
    {kDocBoss, kGlobalRecomposeIID, ImplementationID(kGlobalRecomposeImpl)},
};

}  // namespace
}  // namespace text

// Takes each child of the spread as a container: the child itself is not handed to the
// manipulator, only the page items in it. True means that the walk was not stopped, which also
// holds for a spread without a database or hierarchy.
bool SpreadWalk::ForEachPageItem(const UIDRef& spread, ItemManipulator& manipulator, bool includeNested) {
    IDataBase* db = spread.GetDataBase();
    auto h = db ? model::Get<IHierarchy>(db, spread.GetUID()) : InterfacePtr<IHierarchy>();
    if (!h) return true;
    for (UID layer : h->GetChildren())
        if (!text::walk(db, layer, manipulator, includeNested)) return false;
    return true;
}

UIDRef SDKLayoutHelper::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, std::int32_t columns, bool,
                                        UIDRef* story) {
    TextCmdSpec spec;
    spec.parent = parent;
    spec.bounds = bounds;
    spec.space = 1;
    spec.content = kFrameText;
    spec.columns.count = columns;
    UID out;
    // On failure the caller's story reference is left untouched, so it should be read only when
    // the returned frame is not null.
    if (TextCmds::NewFrame(spec, &out) != kSuccess) return UIDRef::gNull;
    const UIDRef frame(parent.GetDataBase(), out);
    if (story) *story = TextUtils::GetStoryOf(frame);
    return frame;
}

UIDRef SDKLayoutHelper::CreateRectangleFrame(const UIDRef& parent, const PMRect& bounds) {
    TextCmdSpec spec;
    spec.parent = parent;
    spec.bounds = bounds;
    spec.space = 1;
    spec.content = kFrameGraphic;
    UID out;
    // Unlike the text frame above, this one has graphic content and no story to report.
    return TextCmds::NewFrame(spec, &out) == kSuccess ? UIDRef(parent.GetDataBase(), out) : UIDRef::gNull;
}

ErrorCode SDKLayoutHelper::OpenLayoutWindow(const UIDRef& document) {
    Session* session = Session::Get();
    // Both are checked before the window is opened, so a failure leaves nothing half done.
    if (!session || !document.GetDataBase()) return kFailure;
    session->OpenWindow(document.GetDataBase());
    return kSuccess;
}

ErrorCode SDKLayoutHelper::CloseDocument(const UIDRef& document, bool save, std::int32_t, bool, std::int32_t closeMode) {
    // Mode 1 leaves a document that a window shows to its user.
    Session* session = Session::Get();
    // Checked before saving, so a close cancelled here has not written the document either.
    // Without a session no window can be asked about, and the close goes on.
    if (closeMode == 1 && session && session->HasWindow(document.GetDataBase())) return kCancel;
    if (save) {
        const ErrorCode code = DocUtils::SaveDocument(document);
        // A failed save ends the call with its error and leaves the document open, so unsaved
        // changes are not lost.
        if (code != kSuccess) return code;
    }
    return DocUtils::CloseDocument(document);
}

}  // namespace host

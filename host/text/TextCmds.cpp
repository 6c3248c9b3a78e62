// The text commands: one command implementation runs every text command
// class through a table of handlers; the short forms fill and run them.
#include "host/text/TextCmds.h"

#include "host/CommandTable.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Documents.h"
#include "host/text/TextPrivate.h"
#include "host/text/XML.h"

#include <algorithm>
#include <set>

namespace host::text {

using model::Get;

namespace {

// Records the error code and message and returns false, so that a handler can refuse with a single
// return. Do drops the handler's result, which leaves the global code as the record of the
// refusal.
bool fail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return false;
}

// A database without a style table gives kInvalidUID, which NewStory then hands to the story as
// its default style.
UID defaultParaStyle(IDataBase* db) {
    auto table = TextUtils::QueryStyleTable(db);
    return table ? table->GetDefaultParaStyleUID() : kInvalidUID;
}

// The command being run, its data and the item list it answers.
struct Ctx {
    ICommand& cmd;
    const TextCmdSpec& spec;
    StoryImpl* story;  // spec.story's, or the item list's first
    // Chosen by Do from several sources. It can be null for doNewFrame alone, which looks for a
    // database itself.
    IDataBase* db;
};

// Has to run before rangeOK and tableOK, which use c.story without a null check. A story with no
// lock data counts as unlocked. The lock argument says which lock matters: text edits ask for the
// insert lock, style and override changes for the attribute lock.
bool storyWritable(const Ctx& c, std::int32_t lock) {
    if (!c.story) return fail(kInvalidArgument, "not a story");
    InterfacePtr<IItemLockData> locks(c.story, kItemLockDataIID);
    if (locks && locks->IsLocked(lock)) return fail(kLockedError, "the story is locked");
    return true;
}

// In a story of length 6 the last return is at 5. An insert at 5 passes, and so does a deletion
// from 0 with length 5, but a deletion from 0 with length 6 is refused.
bool rangeOK(const Ctx& c, std::int32_t start, std::int32_t length) {
    // The final carriage return is the story's: no edit reaches it.
    if (start < 0 || length < 0 || start + length > c.story->TotalLength() - 1)
        return fail(kInvalidArgument, "range outside the story");
    return true;
}

// CheckTableEdit answers null when the edit may go ahead, or else the reason as text, which
// becomes the error message. A deletion passes an empty inserted text, an insertion a length of 0.
bool tableOK(const Ctx& c, std::int32_t start, std::int32_t length, std::u16string_view inserted) {
    const char* why = CheckTableEdit(*c.story, start, length, inserted);
    return !why || fail(kInvalidArgument, why);
}

// All checks come before the change, so a refused insert leaves the story as it was.
bool doInsert(Ctx& c) {
    if (!storyWritable(c, IItemLockData::kInsertLock) || !rangeOK(c, c.spec.start, 0) ||
        !tableOK(c, c.spec.start, 0, c.spec.text))
        return false;
    c.story->Insert(c.spec.start, c.spec.text);
    return true;
}

bool doDelete(Ctx& c) {
    if (!storyWritable(c, IItemLockData::kInsertLock) || !rangeOK(c, c.spec.start, c.spec.length) ||
        !tableOK(c, c.spec.start, c.spec.length, {}))
        return false;
    // Goes through the shared DeleteText rather than a bare Replace, since inline items, tables
    // and elements anchored in the range have to go with their characters.
    DeleteText(*c.story, c.spec.start, c.spec.length);
    return true;
}

// Here start is the place in the target story, while sourceStart and length describe the range in
// the source. The lock is asked of the target alone.
bool doPaste(Ctx& c) {
    auto* src = StoryOf(c.spec.source);
    if (!src) return fail(kInvalidArgument, "no source story");
    if (!storyWritable(c, IItemLockData::kInsertLock) || !rangeOK(c, c.spec.start, 0)) return false;
    // The source's final return cannot be copied either: a source of length 8 gives at most 7
    // characters.
    if (c.spec.sourceStart < 0 || c.spec.length < 0 || c.spec.sourceStart + c.spec.length > src->TotalLength() - 1)
        return fail(kInvalidArgument, "range outside the source");
    if (!tableOK(c, c.spec.start, 0, src->GetText(c.spec.sourceStart, c.spec.length))) return false;
    CopyText(*src, c.spec.sourceStart, c.spec.length, *c.story, c.spec.start, true);
    return true;
}

// Serves four commands. The paragraph flag picks paragraph or character runs; the style flag picks
// between setting a style and editing the overrides. EditRuns calls the lambda with each run to
// change.
bool applyRuns(Ctx& c, bool paragraph, bool style) {
    // The last return holds the last paragraph's attributes: a paragraph
    // range may reach it, as one that names the paragraph after a tag does.
    const bool toLastReturn = paragraph && c.story && c.spec.length > 0 &&
                              c.spec.start + c.spec.length == c.story->TotalLength();
    // In a story of length 10, a paragraph range from 4 with length 6 is checked as length 5, ends
    // at 9 and passes. The same character range ends at 10 and is refused.
    if (!storyWritable(c, IItemLockData::kAttributeLock) ||
        !rangeOK(c, c.spec.start, c.spec.length - (toLastReturn ? 1 : 0)))
        return false;
    // A valid UID must name a style of the matching kind, so that a character style cannot land in
    // paragraph runs. An invalid UID skips the check and is written into the runs as it stands.
    if (style && c.spec.style.IsValid()) {
        InterfacePtr<IStyleInfo> info(UIDRef(c.db, c.spec.style), kStyleInfoIID);
        if (!info || (info->GetKind() == StyleKind::kParagraph) != paragraph) return fail(kInvalidArgument, "not a style of that kind");
    }
    const std::int32_t end = c.spec.start + c.spec.length;
    c.story->EditRuns(paragraph, c.spec.start, paragraph ? std::max(end, c.spec.start) : end, [&](Run& r) {
        if (style) {
            r.style = c.spec.style;
            // Without clearOverrides the run keeps its local overrides beside the new style.
            if (c.spec.clearOverrides) r.overrides.clear();
            return;
        }
        // Setting comes before clearing, so a key that is in both lists ends up cleared.
        for (const auto& [k, v] : c.spec.attributes) r.overrides[k] = v;
        for (auto k : c.spec.clear) r.overrides.erase(k);
    });
    return true;
}
bool doParaStyle(Ctx& c) { return applyRuns(c, true, true); }
bool doCharStyle(Ctx& c) { return applyRuns(c, false, true); }
bool doParaOverrides(Ctx& c) { return applyRuns(c, true, false); }
bool doCharOverrides(Ctx& c) { return applyRuns(c, false, false); }

bool doBreak(Ctx& c) {
    InterfacePtr<IRangeData> range(&c.cmd, kRangeDataIID);
    InterfacePtr<IIntData> kind(&c.cmd, IIntData::kDefaultIID);
    // The command's range data wins over the spec's start when it is there.
    const std::int32_t at = range ? range->Get().start : c.spec.start;
    if (!storyWritable(c, IItemLockData::kInsertLock) || !rangeOK(c, at, 0) || !tableOK(c, at, 0, u"\r")) return false;
    const auto k = static_cast<BreakKind>(kind ? kind->Get() : 0);
    // Tested before the insert, so that an unknown kind leaves the text unchanged.
    if (k < BreakKind::kLine || k > BreakKind::kParagraph) return fail(kInvalidArgument, "unknown break kind");
    // A line break goes in as a line feed, the other kinds as a carriage return, which starts a
    // new paragraph.
    c.story->Insert(at, std::u16string(1, k == BreakKind::kLine ? kTextChar_LF : kTextChar_CR));
    if (k == BreakKind::kColumn || k == BreakKind::kFrame || k == BreakKind::kPage) {
        const std::int32_t start = k == BreakKind::kColumn ? kStartNextColumn : k == BreakKind::kFrame ? kStartNextFrame : kStartNextPage;
        // A column, frame or page break is an override on the paragraph after the new return. For
        // a break at 5 that paragraph starts at 6, a position that exists even at the story's end,
        // because the final return has moved there.
        c.story->EditRuns(true, at + 1, at + 1, [&](Run& r) { r.overrides[kTextAttrStart] = AttrValue::Number(start); });
    }
    return true;
}

bool doDeleteStory(Ctx& c) {
    if (!c.story) return fail(kInvalidArgument, "not a story");
    auto fl = Get<IFrameList>(c.db, c.story->GetFrameListUID());
    // DeleteStory also deletes the frame list, so frames that still flow through it would be left
    // without one.
    if (fl && fl->GetFrameCount() > 0) return fail(kInvalidArgument, "the story shows in frames; delete its frames");
    DeleteStory(c.db, c.story->GetBoss()->fUID);
    return true;
}

// The refusals come before NewObject, so a failed command leaves no stray style object in the
// database. The new UID replaces the item list, where process picks it up for the caller.
bool doCreateStyle(Ctx& c, StyleKind kind) {
    auto table = TextUtils::QueryStyleTable(c.db);
    if (!table) return fail(kInvalidArgument, "no style table");
    if (c.spec.name.empty()) return fail(kInvalidArgument, "a style needs a name");
    if (table->FindStyle(kind, c.spec.name).IsValid()) return fail(kInvalidArgument, "a style of that name exists");
    UID style = c.db->NewObject(kStyleBoss);
    Get<IStyleInfo>(c.db, style)->Set(c.spec.name, kind, c.spec.attributes);
    table->AddStyle(kind, style);
    c.cmd.ItemList() = UIDList(c.db, {style});
    return true;
}
bool doCreateParaStyle(Ctx& c) { return doCreateStyle(c, StyleKind::kParagraph); }
bool doCreateCharStyle(Ctx& c) { return doCreateStyle(c, StyleKind::kCharacter); }

bool doEditStyle(Ctx& c) {
    auto info = Get<IStyleInfo>(c.db, c.spec.style);
    if (!info) return fail(kInvalidArgument, "no such style");
    // Edits a copy and stores it with a single Set after the name check, so a refused rename
    // changes no attribute either. A key that is both set and cleared ends up cleared.
    AttrMap attrs = info->GetAttributes();
    for (const auto& [k, v] : c.spec.attributes) attrs[k] = v;
    for (auto k : c.spec.clear) attrs.erase(k);
    // An empty name keeps the present one. The lookup below is skipped for an unchanged name,
    // since it would find this very style.
    PMString name = c.spec.name.empty() ? info->GetName() : c.spec.name;
    if (!(name == info->GetName()) && TextUtils::FindStyle(c.db, info->GetKind(), name).IsValid())
        return fail(kInvalidArgument, "a style of that name exists");
    info->Set(name, info->GetKind(), attrs);
    return true;
}

bool doCreateSwatch(Ctx& c) {
    auto table = TextUtils::QueryStyleTable(c.db);
    if (!table) return fail(kInvalidArgument, "no style table");
    if (c.spec.name.empty() || table->FindSwatch(c.spec.name).IsValid()) return fail(kInvalidArgument, "a swatch needs a new name");
    UID sw = c.db->NewObject(kSwatchBoss);
    Get<ISwatch>(c.db, sw)->Set(c.spec.name, c.spec.color);
    table->AddSwatch(sw);
    c.cmd.ItemList() = UIDList(c.db, {sw});
    return true;
}

bool doApplySwatch(Ctx& c) {
    const UIDList& items = c.cmd.GetItemList();
    if (items.IsEmpty()) return fail(kInvalidArgument, "empty item list");
    if (c.spec.style.IsValid() && !Get<ISwatch>(c.db, c.spec.style)) return fail(kInvalidArgument, "no such swatch");
    for (UID item : items.UIDs()) {
        auto fill = Get<IFillData>(c.db, item);
        if (!fill) return fail(kInvalidArgument, "not a page item");
        // An invalid swatch UID means that each item keeps its own swatch and just the tint
        // changes.
        fill->Set(c.spec.style.IsValid() ? c.spec.style : fill->GetSwatchUID(), c.spec.tint);
    }
    return true;
}

bool doNewFrame(Ctx& c) {
    const TextCmdSpec& s = c.spec;
    // The parent's database wins. The spec's own serves frames made without a parent, as
    // AddInlineFrame does.
    IDataBase* db = s.parent.GetDataBase() ? s.parent.GetDataBase() : s.db;
    if (!db) return fail(kInvalidArgument, "no database");
    const UID parent = s.parent.GetUID();
    if (parent.IsValid()) {
        if (!(model::IsA(db, parent, kSpreadLayerBoss) || model::IsA(db, parent, kGroupItemBoss) ||
              model::IsA(db, parent, kAppearanceItemBoss)))
            return fail(kInvalidArgument, "a frame needs a spread layer, group or state as parent");
        auto docLayer = Get<IDocumentLayer>(db, LayoutUtils::GetDocLayerOf(UIDRef(db, parent)));
        // A spread layer names its document layer directly; for a group or state the lookup above
        // stands. If no document layer is found, neither layer check applies.
        if (model::IsA(db, parent, kSpreadLayerBoss)) docLayer = Get<IDocumentLayer>(db, Get<ISpreadLayer>(db, parent)->GetDocLayerUID());
        if (docLayer && !docLayer->IsContentLayer()) return fail(kInvalidArgument, "the pages layer holds no items");
        if (docLayer && docLayer->IsLocked()) return fail(kLockedError, "the layer is locked");
    }
    const PMRect& r = s.bounds;
    if (!(r.right > r.left) || !(r.bottom > r.top)) return fail(kInvalidArgument, "empty bounds");
    if (s.content == kFrameText && (s.columns.count < 1 || s.columns.count > 40)) return fail(kInvalidArgument, "bad column count");
    UID frame = db->NewObject(kSplineItemBoss);
    // The box is centred on the frame's own origin and the position goes into the matrix. Bounds
    // from 100, 50 to 300, 150 give a box from -100, -50 to 100, 50 and a shift of 200, 100. With
    // space 2 the bounds are the box itself.
    const PMRect centred{-r.Width() / 2, -r.Height() / 2, r.Width() / 2, r.Height() / 2};
    Get<IGeometry>(db, frame)->SetBoundingBox(s.space == 2 ? r : centred);
    auto data = Get<IGraphicFrameData>(db, frame);
    data->SetContentType(s.content == kFrameText ? IGraphicFrameData::kText
                                                 : s.content == kFrameGraphic ? IGraphicFrameData::kGraphic
                                                                              : IGraphicFrameData::kUnassigned);
    if (parent.IsValid()) model::Attach(db, frame, parent);
    const PMMatrix centre = PMMatrix::Translation((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Space 0 takes the bounds as pasteboard coordinates and space 1 as coordinates in the parent.
    // For space 2 no matrix is set here.
    if (s.space == 0)
        model::KeepOnPasteboard(db, frame, centre);
    else if (s.space == 1)
        Get<ITransform>(db, frame)->SetInnerToParentMatrix(centre);
    if (s.content == kFrameText) {
        // A text frame has three levels: the spline item holds one multi-column item, which holds
        // one frame item for each column. The columns also become the frame list of a new empty
        // story, and the multi-column item keeps that list's UID as its way to the text.
        UID mc = db->NewObject(kMultiColumnItemBoss);
        Get<IMultiColumnTextFrame>(db, mc)->SetColumnSettings(s.columns);
        model::Attach(db, mc, frame);
        std::vector<UID> cols;
        for (int k = 0; k < s.columns.count; ++k) {
            cols.push_back(db->NewObject(kFrameItemBoss));
            model::Attach(db, cols.back(), mc);
        }
        UID list;
        NewStory(db, &list);
        Get<IFrameList>(db, list)->SetFrames(cols);
        Get<IMultiColumnTextFrame>(db, mc)->SetFrameListUID(list);
    }
    c.cmd.ItemList() = UIDList(db, {frame});
    return true;
}

// Resolves the command's items to their multi-column items. A single item leaves the second result
// invalid without an error, so each caller decides whether it needs two. A second item that is not
// a text frame is refused.
bool twoFrames(Ctx& c, UID& from, UID& to) {
    const UIDList& items = c.cmd.GetItemList();
    if (items.Length() < 1) return fail(kInvalidArgument, "no frames");
    from = MultiColumnOf(c.db, items[0]);
    to = items.Length() > 1 ? MultiColumnOf(c.db, items[1]) : kInvalidUID;
    if (!from.IsValid() || (items.Length() > 1 && !to.IsValid())) return fail(kInvalidArgument, "not a text frame");
    return true;
}

bool doLink(Ctx& c) {
    UID from, to;
    if (!twoFrames(c, from, to)) return false;
    if (!to.IsValid() || from == to) return fail(kInvalidArgument, "linking needs two text frames");
    auto a = Get<IMultiColumnTextFrame>(c.db, from), b = Get<IMultiColumnTextFrame>(c.db, to);
    if (a->GetFrameListUID() == b->GetFrameListUID()) return fail(kInvalidArgument, "the frames are in one thread");
    // The whole second thread moves over, so the frame must be its first. Otherwise the frames
    // ahead of it would come along as well.
    if (b->GetPreviousFrame().IsValid()) return fail(kInvalidArgument, "the frame to link is inside a thread");
    auto flA = Get<IFrameList>(c.db, a->GetFrameListUID()), flB = Get<IFrameList>(c.db, b->GetFrameListUID());
    auto* storyA = text::StoryOf(c.db, flA->GetStoryUID());
    auto* storyB = text::StoryOf(c.db, flB->GetStoryUID());
    if (!storyA || !storyB) return fail(kFailure, "a frame without a story");
    // The second story's content moves to the end of the first.
    const std::int32_t lengthB = storyB->TotalLength() - 1;
    if (lengthB > 0) {
        Piece piece = storyB->Extract(0, lengthB);
        const UID storyUID = storyA->GetBoss()->fUID;
        // The anchored objects move with the text and are not copied, so their references back to
        // the story are changed to the first story.
        for (const auto& an : piece.anchors)
            if (an.kind == kInlineAnchor) Get<IInlineData>(c.db, an.object)->SetStoryUID(storyUID);
        RepointTextElements(c.db, piece.anchors, storyUID);
        RepointTables(c.db, piece.anchors, storyUID);
        storyA->Replace(storyA->TotalLength() - 1, 0, piece);
        const UID elemB = storyB->Props().element;
        if (elemB.IsValid()) {
            const UID elemA = EnsureStoryElement(c.db, storyUID);
            auto from = Get<IIDXMLElement>(c.db, elemB), into = Get<IIDXMLElement>(c.db, elemA);
            // Takes child 0 each time, because removing it brings the next one to the front. The
            // children have to be out before the second story's element is removed further down.
            while (from->GetChildCount() > 0) {
                UID child = from->GetNthChild(0).fUID;
                from->RemoveChild(child);
                into->InsertChild(child, -1);
                Get<IIDXMLElement>(c.db, child)->SetParent(elemA);
            }
        }
    }
    std::vector<UID> frames = flA->GetFrames();
    const auto cols = ColumnsOf(c.db, from);
    // The place for the added frames is right after the last column of the first frame, ahead of
    // frames that already followed it in the thread.
    auto at = std::find(frames.begin(), frames.end(), cols.back());
    frames.insert(at + 1, flB->GetFrames().begin(), flB->GetFrames().end());
    // Several columns can sit in one multi-column item, and the set makes sure it is repointed
    // once. This has to be done while the second list still has its frames.
    std::set<UID> moved;
    for (UID col : flB->GetFrames()) moved.insert(MultiColumnOf(c.db, col));
    for (UID mc : moved) Get<IMultiColumnTextFrame>(c.db, mc)->SetFrameListUID(flA->GetBoss()->fUID);
    flB->SetFrames({});
    flA->SetFrames(frames);
    // Its content lives on in the first story; only its shell goes.
    if (storyB->Props().element.IsValid()) RemoveElement(c.db, storyB->Props().element, false);
    // The two objects are deleted directly and not through DeleteStory. Extract copies, so the
    // second story still lists the anchors, and DeleteStory would delete the inline items and
    // tables that now belong to the first.
    c.db->DeleteObject(flB->GetBoss()->fUID);
    c.db->DeleteObject(storyB->GetBoss()->fUID);
    return true;
}

bool doUnlink(Ctx& c) {
    UID from, to;
    if (!twoFrames(c, from, to)) return false;
    auto a = Get<IMultiColumnTextFrame>(c.db, from);
    const UID next = a->GetNextFrame();
    // The second frame is optional, but if it is given it must be the one that directly follows.
    if (!next.IsValid() || (to.IsValid() && to != next)) return fail(kInvalidArgument, "the frames are not linked");
    auto fl = Get<IFrameList>(c.db, a->GetFrameListUID());
    std::vector<UID> frames = fl->GetFrames();
    // The cut falls after the frame's last column. In the thread a1, a2, b1, c1, unlinking the
    // frame with a1 and a2 keeps these two and puts b1 and c1 in the tail.
    auto cut = std::find(frames.begin(), frames.end(), ColumnsOf(c.db, from).back()) + 1;
    std::vector<UID> tail(cut, frames.end());
    frames.erase(cut, frames.end());
    fl->SetFrames(frames);
    UID list;
    // The frames cut off get a new empty story. The text stays whole in the first one, which now
    // has fewer frames to flow through.
    NewStory(c.db, &list);
    Get<IFrameList>(c.db, list)->SetFrames(tail);
    std::set<UID> moved;
    for (UID col : tail) moved.insert(MultiColumnOf(c.db, col));
    for (UID mc : moved) Get<IMultiColumnTextFrame>(c.db, mc)->SetFrameListUID(list);
    return true;
}

bool doColumns(Ctx& c) {
    UID mcUID, unused;
    if (!twoFrames(c, mcUID, unused)) return false;
    const TextColumnSettings& s = c.spec.columns;
    if (s.count < 1 || s.count > 40 || s.gutter < 0 || s.fixedWidth < 0) return fail(kInvalidArgument, "bad column settings");
    auto mc = Get<IMultiColumnTextFrame>(c.db, mcUID);
    auto fl = Get<IFrameList>(c.db, mc->GetFrameListUID());
    std::vector<UID> cols = ColumnsOf(c.db, mcUID);
    std::vector<UID> frames = fl->GetFrames();
    // New columns belong right after the frame's last column, not at the end of the thread. Going
    // from one to three columns in the thread a1, b1 inserts at 1 and then at 2, which gives a1,
    // a2, a3, b1.
    auto pos = std::find(frames.begin(), frames.end(), cols.back()) - frames.begin() + 1;
    while (static_cast<int>(cols.size()) < s.count) {
        UID col = c.db->NewObject(kFrameItemBoss);
        model::Attach(c.db, col, mcUID);
        frames.insert(frames.begin() + pos++, col);
        cols.push_back(col);
    }
    // Columns go from the back, and at least one remains because the count is 1 or more. The UID
    // leaves cols last, as each step before it reads it from there.
    while (static_cast<int>(cols.size()) > s.count) {
        std::erase(frames, cols.back());
        model::Detach(c.db, cols.back());
        c.db->DeleteObject(cols.back());
        cols.pop_back();
    }
    fl->SetFrames(frames);
    mc->SetColumnSettings(s);
    return true;
}

bool doLocks(Ctx& c) {
    const UIDList& items = c.cmd.GetItemList();
    if (items.IsEmpty()) return fail(kInvalidArgument, "empty item list");
    // The list may mix stories and frames; what counts is that the item has lock data.
    for (UID item : items.UIDs()) {
        auto locks = Get<IItemLockData>(c.db, item);
        if (!locks) return fail(kInvalidArgument, "neither story nor frame");
        locks->SetLocks(c.spec.value);
    }
    return true;
}

bool doInlineGraphic(Ctx& c) {
    InterfacePtr<IRangeData> range(&c.cmd, kRangeDataIID);
    InterfacePtr<IUIDData> frameData(&c.cmd, IUIDData::kDefaultIID);
    if (!storyWritable(c, IItemLockData::kInsertLock)) return false;
    const std::int32_t at = range ? range->Get().start : c.spec.start;
    // Checked with length 1, so the final return is out of reach. The character must already be in
    // the text, which is why InsertInline inserts it before running this command.
    if (!rangeOK(c, at, 1) || c.story->GetChar(at) != kTextChar_ObjectReplacementCharacter)
        return fail(kInvalidArgument, "no object replacement character there");
    const UIDRef frame = frameData ? frameData->Get() : UIDRef::gNull;
    // The frame becomes a child of an item in the story's database, so it has to come from the
    // same one. A command without frame data fails here too, with the null reference.
    if (frame.GetDataBase() != c.db || !model::IsA(c.db, frame.GetUID(), kSplineItemBoss))
        return fail(kInvalidArgument, "not a frame of this document");
    UID inlineItem = c.db->NewObject(kInlineBoss);
    Get<IInlineData>(c.db, inlineItem)->SetStoryUID(c.story->GetBoss()->fUID);
    Piece piece = c.story->Extract(at, 1);
    std::vector<UID> replaced;
    for (const auto& an : piece.anchors)
        if (an.kind == kInlineAnchor) replaced.push_back(an.object);
    // The same character goes back with the new inline item as its one anchor. Anchor indexes
    // count from the start of the piece, hence 0.
    piece.anchors = {{0, inlineItem, kInlineAnchor}};
    c.story->Replace(at, 1, piece);
    // The old inline items are deleted after the Replace, when the story no longer refers to them.
    for (UID old : replaced) model::DeleteTree(c.db, old);
    // The frame sits with its bottom left corner on the anchor's baseline.
    if (auto h = Get<IHierarchy>(c.db, frame.GetUID()); h && h->GetParentUID().IsValid()) model::Detach(c.db, frame.GetUID());
    model::Attach(c.db, frame.GetUID(), inlineItem);
    const PMRect b = Get<IGeometry>(c.db, frame.GetUID())->GetBoundingBox();
    // A box from -40, -10 to 40, 10 is shifted by 40, -10 and then spans 0 to 80 across and -20 to
    // 0 down, with its bottom left corner at the origin.
    Get<ITransform>(c.db, frame.GetUID())->SetInnerToParentMatrix(PMMatrix::Translation(-b.left, -b.bottom));
    c.cmd.ItemList() = UIDList(c.db, {inlineItem});
    return true;
}

// Do finds the handler for its class here, and Registrations walks the same rows to define the
// classes. A new command therefore needs a handler and one row.
const CommandEntry<Ctx> kCommands[] = {
    {kInsertTextCmdBoss, "kInsertTextCmdBoss", &doInsert},
    {kDeleteTextCmdBoss, "kDeleteTextCmdBoss", &doDelete},
    {kPasteTextCmdBoss, "kPasteTextCmdBoss", &doPaste},
    {kApplyParaStyleCmdBoss, "kApplyParaStyleCmdBoss", &doParaStyle},
    {kApplyCharStyleCmdBoss, "kApplyCharStyleCmdBoss", &doCharStyle},
    {kParaOverridesCmdBoss, "kParaOverridesCmdBoss", &doParaOverrides},
    {kCharOverridesCmdBoss, "kCharOverridesCmdBoss", &doCharOverrides},
    {kInsertBreakCharCmdBoss, "kInsertBreakCharCmdBoss", &doBreak},
    {kDeleteStoryCmdBoss, "kDeleteStoryCmdBoss", &doDeleteStory},
    {kCreateParaStyleCmdBoss, "kCreateParaStyleCmdBoss", &doCreateParaStyle},
    {kCreateCharStyleCmdBoss, "kCreateCharStyleCmdBoss", &doCreateCharStyle},
    {kCreateSwatchCmdBoss, "kCreateSwatchCmdBoss", &doCreateSwatch},
    {kEditStyleCmdBoss, "kEditStyleCmdBoss", &doEditStyle},
    {kTextLinkCmdBoss, "kTextLinkCmdBoss", &doLink},
    {kTextUnlinkCmdBoss, "kTextUnlinkCmdBoss", &doUnlink},
    {kNewTextFrameCmdBoss, "kNewTextFrameCmdBoss", &doNewFrame},
    {kTextColumnsCmdBoss, "kTextColumnsCmdBoss", &doColumns},
    {kItemLockCmdBoss, "kItemLockCmdBoss", &doLocks},
    {kApplySwatchCmdBoss, "kApplySwatchCmdBoss", &doApplySwatch},
    {kChangeInlineGraphicCmdBoss, "kChangeInlineGraphicCmdBoss", &doInlineGraphic},
};

// Keeps no state of its own: the input comes from the data interfaces and the item list, and new
// objects go back through the item list.
class TextCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ITextCmdData> data(this, kTextCmdDataIID);
        static const TextCmdSpec none;
        const TextCmdSpec& spec = data ? data->Get() : none;
        UIDRef storyRef = spec.story;
        // Lets a command name its story through the item list, as DeleteStory does. For the frame
        // commands the first item is a frame, and their handlers do not read c.story.
        if (storyRef.IsNull() && !fItemList.IsEmpty()) storyRef = fItemList.GetRef(0);
        // The first source that has a database wins: the story, the item list, the spec, the
        // parent and last the command's target. The style and swatch creators depend on the item
        // list for it.
        IDataBase* db = storyRef.GetDataBase() ? storyRef.GetDataBase() : fItemList.GetDataBase();
        if (!db) db = spec.db ? spec.db : spec.parent.GetDataBase();
        if (!db) db = fTarget;
        Ctx c{*this, spec, StoryOf(storyRef), db};
        const ClassID cls = GetClass(this);
        const auto* e = FindCommand(kCommands, cls);
        if (!e) fail(kFailure, "unknown text command");
        else if (!c.db && cls != kNewTextFrameCmdBoss) fail(kInvalidArgument, "no document");
        else e->run(c);
    }
};

}  // namespace

// ---- shared operations ----

UID NewStory(IDataBase* db, UID* frameList) {
    UID story = db->NewObject(kTextStoryBoss);
    UID list = db->NewObject(kFrameListBoss);
    // Story and frame list refer to each other: the list gets the story's UID here and the story
    // gets the list's in Initialize. The list starts without frames; doNewFrame and doUnlink fill
    // it through the UID handed back.
    Get<IFrameList>(db, list)->SetStoryUID(story);
    text::StoryOf(db, story)->Initialize(defaultParaStyle(db), list);
    if (frameList) *frameList = list;
    return story;
}

void DeleteStory(IDataBase* db, UID storyUID) {
    auto* story = text::StoryOf(db, storyUID);
    if (!story) return;
    // The loop walks a copy, so it does not depend on the story's own anchor list while elements
    // and objects are being removed.
    const std::vector<Anchor> anchors = story->Anchors().Copy();
    for (const auto& a : anchors) {
        if (a.kind == kInlineAnchor) model::DeleteTree(db, a.object);
        // An element has a start and an end marker. Acting on the start alone removes it once.
        if (a.kind == kElementStart) RemoveElement(db, a.object, false);
        if (a.kind == kTableAnchor) DeleteTableObject(db, a.object);
    }
    if (story->Props().element.IsValid()) RemoveElement(db, story->Props().element, false);
    const UID list = story->GetFrameListUID();
    if (db->Exists(list)) db->DeleteObject(list);
    db->DeleteObject(storyUID);
}

// Works in three steps: note the anchors in the range, take the characters out, then delete the
// objects behind the anchors. The noting must come first, because the anchors leave the story with
// their characters. Range and lock checks are the caller's job.
void DeleteText(StoryImpl& story, std::int32_t start, std::int32_t length) {
    IDataBase* db = story.GetBoss()->fDataBase;
    std::vector<Anchor> inside;
    const auto& anchors = story.Anchors();
    // Anchors are in order of position, so the loop can stop at the first one past the range.
    for (std::size_t i = story.FirstAnchorAt(start); i < anchors.size() && anchors[i].index < start + length; ++i)
        inside.push_back(anchors[i]);
    std::set<UID> whole, half;
    for (const auto& a : inside) {
        if (a.kind == kInlineAnchor || a.kind == kTableAnchor) continue;
        (whole.count(a.object) ? whole : half).insert(a.object);
        if (whole.count(a.object) && half.count(a.object)) half.erase(a.object);
        // An element is whole when both its markers are in the range and half when one is. If the
        // range holds both markers of one element and just the end of another, the first moves to
        // whole at its first marker, by the count of 2, and the other stays in half.
        if (half.count(a.object) && std::count_if(inside.begin(), inside.end(), [&](const Anchor& b) { return b.object == a.object; }) == 2) {
            half.erase(a.object);
            whole.insert(a.object);
        }
    }
    story.Replace(start, length, {});
    // Both markers went with the text, so the element alone is left to remove.
    for (UID e : whole) RemoveElement(db, e, false);
    for (UID e : half) RemoveElement(db, e, true);  // its other marker goes too
    for (const auto& a : inside) {
        if (a.kind == kInlineAnchor) model::DeleteTree(db, a.object);
        if (a.kind == kTableAnchor) DeleteTableObject(db, a.object);
    }
}

std::int32_t CopyText(const StoryImpl& src, std::int32_t start, std::int32_t length, StoryImpl& dst, std::int32_t at,
                      bool withElements) {
    // The two stories may be in different databases: originals are read from srcDb, and the copies
    // are made in db and tied to the target story.
    IDataBase* srcDb = src.GetBoss()->fDataBase;
    IDataBase* db = dst.GetBoss()->fDataBase;
    const UID dstUID = dst.GetBoss()->fUID;
    Piece piece = src.Extract(start, length);
    // Elements whose two markers travel are copied; a lone marker is dropped.
    std::map<UID, int> markers;
    // A count of 2 means that both the start and the end marker are in the range.
    for (const auto& a : piece.anchors)
        if (a.kind != kInlineAnchor && a.kind != kTableAnchor) ++markers[a.object];
    std::map<UID, UID> elements;
    std::vector<std::pair<UID, UID>> tables;  // original, copy
    std::vector<std::int32_t> drop;
    for (auto& a : piece.anchors) {
        if (a.kind == kInlineAnchor) {
            std::map<UID, UID> map;
            UID copy = model::CopyTree(srcDb, a.object, db, kInvalidUID, -1, map);
            Get<IInlineData>(db, copy)->SetStoryUID(dstUID);
            a.object = copy;
        } else if (a.kind == kTableAnchor) {
            const UID original = a.object;
            // An invalid answer means that the range does not hold the whole table. Such an anchor
            // is taken off the piece below, before the insert.
            a.object = CopyTable(srcDb, original, db, dstUID, start, length);
            if (a.object.IsValid()) tables.emplace_back(original, a.object);
        } else if (!withElements || markers[a.object] != 2) {
            // The marker is noted and stays in the piece for now, so that the other anchors'
            // indexes remain true until the nesting is done.
            drop.push_back(a.index);
        } else {
            // The first marker makes the copy and the second finds it in the map, so both point to
            // the same new element.
            if (!elements.count(a.object)) {
                auto from = Get<IIDXMLElement>(srcDb, a.object);
                UID e = db->NewObject(kXMLElementBoss);
                auto to = Get<IIDXMLElement>(db, e);
                // The tag is looked up by its name and created if needed, since a tag's UID means
                // nothing in another database.
                to->SetTag(FindOrCreateTag(db, from->GetTagString()));
                for (int i = 0; i < from->GetAttributeCount(); ++i)
                    to->SetAttribute(from->GetAttributeNameAt(i), from->GetAttributeValueAt(i));
                to->SetContent({kXMLTextRange, dstUID});
                elements[a.object] = e;
            }
            a.object = elements[a.object];
        }
    }
    // Part of a table is no table: its marks stay as plain characters.
    std::erase_if(piece.anchors, [](const Anchor& a) { return a.kind == kTableAnchor && !a.object.IsValid(); });
    // The copies nest as their markers do, under the element around `at`.
    UID container;
    if (!elements.empty()) {
        InterfacePtr<IXMLUtils> utils(Session::Get() ? QueryUtils<IXMLUtils>() : nullptr);
        EnsureStoryElement(db, dstUID);
        // Looked up before the insert, while the position still refers to the old text. Without a
        // session, or with no element found there, the story's own element takes the copies.
        container = utils ? utils->GetElementAt(UIDRef(db, dstUID), at).fUID : dst.Props().element;
        if (!container.IsValid()) container = dst.Props().element;
    }
    dst.Replace(at, 0, piece);
    // Copies whose end marker has not been reached, innermost last. For start A, start B, end B,
    // end A, the first goes under the container and B under A.
    std::vector<UID> open;
    for (const auto& a : piece.anchors) {
        if (a.kind == kElementEnd && !open.empty() && open.back() == a.object) open.pop_back();
        if (a.kind != kElementStart || std::find(drop.begin(), drop.end(), a.index) != drop.end()) continue;
        const UID parent = open.empty() ? container : open.back();
        auto p = Get<IIDXMLElement>(db, parent);
        // The copy goes ahead of the first child whose marker lies later in the text, or at the
        // end if there is none. For a copy at 12 among children at 3 and 20 the position is 1.
        int position = p->GetChildCount();
        for (int i = 0; i < p->GetChildCount(); ++i) {
            const std::int32_t f = dst.GetAnchorIndex(p->GetNthChild(i).fUID, false);
            if (f > at + a.index) {
                position = i;
                break;
            }
        }
        p->InsertChild(a.object, position);
        Get<IIDXMLElement>(db, a.object)->SetParent(parent);
        open.push_back(a.object);
    }
    // Sorted from high to low, so that a removal does not shift those still to come. With 2 and 5,
    // the character at 5 goes first and 2 is still right.
    std::sort(drop.rbegin(), drop.rend());
    for (std::int32_t rel : drop) dst.Replace(at + rel, 1, {});
    for (const auto& [original, copy] : tables) TagCopiedTable(srcDb, original, db, copy, elements);
    // Counts what stays in the target: a piece of 12 characters with 2 dropped markers gives 10.
    return static_cast<std::int32_t>(piece.text.size() - drop.size());
}

namespace {

// ---- the story's command factory ----

ICommand* makeCmd(ClassID cls, const TextCmdSpec& spec) {
    ICommand* cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return nullptr;
    if (InterfacePtr<ITextCmdData> data(cmd, kTextCmdDataIID); data) data->Set(spec);
    // A story in the spec also becomes the item list. run may replace it afterwards with its own
    // items.
    if (!spec.story.IsNull()) cmd->SetItemList(UIDList(spec.story));
    return cmd;
}

// Builds commands for the story it sits on but does not run them. The short forms pass them to
// process, which runs them.
class TextModelCmdsImpl : public CPMUnknown<ITextModelCmds> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* InsertCmd(std::int32_t index, const std::u16string& text) override {
        TextCmdSpec s = base(index, 0);
        s.text = text;
        return makeCmd(kInsertTextCmdBoss, s);
    }
    ICommand* DeleteCmd(std::int32_t start, std::int32_t length) override { return makeCmd(kDeleteTextCmdBoss, base(start, length)); }
    ICommand* PasteCmd(std::int32_t at, const UIDRef& source, std::int32_t start, std::int32_t length) override {
        // The length from base is a placeholder here and is overwritten below with the length of
        // the source range.
        TextCmdSpec s = base(at, 0);
        s.source = source;
        s.sourceStart = start;
        s.length = length;
        return makeCmd(kPasteTextCmdBoss, s);
    }
    ICommand* ApplyStyleCmd(std::int32_t start, std::int32_t length, StyleKind kind, UID style, bool clear) override {
        TextCmdSpec s = base(start, length);
        s.style = style;
        s.clearOverrides = clear;
        return makeCmd(kind == StyleKind::kParagraph ? kApplyParaStyleCmdBoss : kApplyCharStyleCmdBoss, s);
    }
    ICommand* ApplyOverridesCmd(std::int32_t start, std::int32_t length, StyleKind kind, const AttrMap& set,
                                const std::vector<std::uint32_t>& clear) override {
        TextCmdSpec s = base(start, length);
        s.attributes = set;
        s.clear = clear;
        return makeCmd(kind == StyleKind::kParagraph ? kParaOverridesCmdBoss : kCharOverridesCmdBoss, s);
    }
    ICommand* InsertBreakCmd(std::int32_t index, BreakKind kind) override {
        ICommand* cmd = makeCmd(kInsertBreakCharCmdBoss, base(index, 0));
        if (!cmd) return nullptr;
        // Used without null checks, because Registrations gives each text command class both
        // interfaces. doBreak reads its position from this range.
        InterfacePtr<IRangeData>(cmd, kRangeDataIID)->Set({index, index});
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(static_cast<std::int32_t>(kind));
        return cmd;
    }

private:
    TextCmdSpec base(std::int32_t start, std::int32_t length) const {
        TextCmdSpec s;
        s.story = UIDRef(fBoss->fDataBase, fBoss->fUID);
        s.start = start;
        s.length = length;
        return s;
    }
};

ErrorCode process(ICommand* raw, UID* out = nullptr) {
    // Takes over the caller's reference, so the raw pointer must not be used after this call. A
    // null command is allowed and reported as kFailure, which lets callers pass on the result of a
    // failed creation unchecked.
    InterfacePtr<ICommand> cmd(raw);
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // On success this is the first entry of the item list, which the creating handlers have
    // replaced with their new object. On failure the caller gets kInvalidUID, not an old item.
    if (out) *out = code == kSuccess && !cmd->GetItemList().IsEmpty() ? cmd->GetItemList()[0] : kInvalidUID;
    return code;
}

ErrorCode run(ClassID cls, const TextCmdSpec& spec, const UIDList& items, UID* out = nullptr) {
    ICommand* cmd = makeCmd(cls, spec);
    // Items given here replace the list that makeCmd set. An empty list leaves that one in place.
    if (cmd && !items.IsEmpty()) cmd->SetItemList(items);
    return process(cmd, out);
}

InterfacePtr<ITextModelCmds> cmds(const UIDRef& story) { return InterfacePtr<ITextModelCmds>(story, kTextModelCmdsIID); }

UIDList workspaceList(IDataBase* db) {
    InterfacePtr<IDocument> doc(UIDRef(db, db ? db->GetRootUID() : kInvalidUID), kDocumentIID);
    // The list is there to tell Do the database. Without a document it is empty but still carries
    // the database.
    return doc ? UIDList(doc->GetDocWorkSpace()) : UIDList(db);
}

}  // namespace

using namespace textimpl;
CREATE_PMINTERFACE(TextCmd, kTextCmdImpl);
CREATE_PMINTERFACE(TextModelCmdsImpl, kTextModelCmdsImpl);
using TextCmdData = model::ValueData<TextCmdSpec, kTextCmdDataIID.value>;
using RangeData = model::ValueData<TextRangeSpec, kRangeDataIID.value>;
using IntData = model::ValueData<std::int32_t, IIntData::kDefaultIID.value>;
using UIDRefData = model::ValueData<UIDRef, IUIDData::kDefaultIID.value>;
// These hold the values that are set on a command before it runs and that its handler reads.
CREATE_PMINTERFACE(TextCmdData, kTextCmdDataImpl);
CREATE_PMINTERFACE(RangeData, kRangeDataImpl);
CREATE_PMINTERFACE(IntData, kTextIntDataImpl);
CREATE_PMINTERFACE(UIDRefData, kTextUIDDataImpl);

namespace {
// Every text command class: the one implementation and the same data.
struct Registrations {
    // Constructing the static object below defines the classes at start-up, without a call from
    // elsewhere. CreateCommand can then make them by class.
    Registrations() {
        for (const auto& e : kCommands)
            BossTable::instance().define(e.cls, e.name, ClassID(),
                                         {{kCommandIID, ImplementationID(kTextCmdImpl)},
                                          {kTextCmdDataIID, ImplementationID(kTextCmdDataImpl)},
                                          {kRangeDataIID, ImplementationID(kRangeDataImpl)},
                                          {IIntData::kDefaultIID, ImplementationID(kTextIntDataImpl)},
                                          {IUIDData::kDefaultIID, ImplementationID(kTextUIDDataImpl)}});
    }
} sRegistrations;
}  // namespace

}  // namespace host::text

// ---- short forms ----

namespace host::TextCmds {

using text::run;

ErrorCode InsertText(const UIDRef& story, std::int32_t index, const std::u16string& text) {
    // If the reference offers no command factory, the result is null, and process turns that into
    // kFailure. The other short forms that use cmds work the same way.
    auto c = text::cmds(story);
    return text::process(c ? c->InsertCmd(index, text) : nullptr);
}
ErrorCode DeleteText(const UIDRef& story, std::int32_t start, std::int32_t length) {
    auto c = text::cmds(story);
    return text::process(c ? c->DeleteCmd(start, length) : nullptr);
}
ErrorCode PasteText(const UIDRef& story, std::int32_t at, const UIDRef& source, std::int32_t start, std::int32_t length) {
    auto c = text::cmds(story);
    return text::process(c ? c->PasteCmd(at, source, start, length) : nullptr);
}
ErrorCode ApplyStyle(const UIDRef& story, std::int32_t start, std::int32_t length, StyleKind kind, UID style, bool clear) {
    auto c = text::cmds(story);
    return text::process(c ? c->ApplyStyleCmd(start, length, kind, style, clear) : nullptr);
}
ErrorCode SetOverrides(const UIDRef& story, std::int32_t start, std::int32_t length, StyleKind kind, const AttrMap& set,
                       const std::vector<std::uint32_t>& clear) {
    auto c = text::cmds(story);
    return text::process(c ? c->ApplyOverridesCmd(start, length, kind, set, clear) : nullptr);
}
ErrorCode InsertBreak(const UIDRef& story, std::int32_t index, BreakKind kind) {
    auto c = text::cmds(story);
    return text::process(c ? c->InsertBreakCmd(index, kind) : nullptr);
}
// The story travels in the item list, from which Do takes it because the spec names none.
ErrorCode DeleteStory(const UIDRef& story) { return run(kDeleteStoryCmdBoss, {}, UIDList(story)); }
ErrorCode CreateStyle(IDataBase* db, StyleKind kind, const PMString& name, const AttrMap& attributes, UID* out) {
    TextCmdSpec s;
    s.name = name;
    s.attributes = attributes;
    return run(kind == StyleKind::kParagraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss, s,
               text::workspaceList(db), out);
}
ErrorCode EditStyle(const UIDRef& style, const AttrMap& set, const std::vector<std::uint32_t>& clear, const PMString& rename) {
    TextCmdSpec s;
    // The handler reads the style from the spec; the item list passed below gives Do the database.
    // An empty new name keeps the old one.
    s.style = style.GetUID();
    s.attributes = set;
    s.clear = clear;
    s.name = rename;
    return run(kEditStyleCmdBoss, s, UIDList(style));
}
ErrorCode CreateSwatch(IDataBase* db, const PMString& name, const std::vector<PMReal>& cmyk, UID* out) {
    TextCmdSpec s;
    s.name = name;
    s.color = cmyk;
    return run(kCreateSwatchCmdBoss, s, text::workspaceList(db), out);
}
ErrorCode ApplySwatch(const UIDList& items, UID swatch, PMReal tint) {
    TextCmdSpec s;
    // The style field carries the swatch for this command. An invalid UID changes the tint alone.
    s.style = swatch;
    s.tint = tint;
    return run(kApplySwatchCmdBoss, s, items);
}
// Has no items to pass, so the database comes from the parent or the spec.
ErrorCode NewFrame(const TextCmdSpec& spec, UID* out) { return run(kNewTextFrameCmdBoss, spec, {}, out); }
ErrorCode LinkFrames(const UIDRef& from, const UIDRef& to) {
    // Both UIDs are listed under the first frame's database, so the two frames have to be in the
    // same document. The order matters: the second thread joins the first.
    return run(kTextLinkCmdBoss, {}, UIDList(from.GetDataBase(), {from.GetUID(), to.GetUID()}));
}
// Names one frame, so the thread is cut after it whatever frame follows.
ErrorCode UnlinkFrames(const UIDRef& from) { return run(kTextUnlinkCmdBoss, {}, UIDList(from)); }
ErrorCode SetTextColumns(const UIDRef& frame, const TextColumnSettings& columns) {
    TextCmdSpec s;
    s.columns = columns;
    return run(kTextColumnsCmdBoss, s, UIDList(frame));
}
ErrorCode SetLocks(const UIDRef& storyOrFrame, std::int32_t locks) {
    TextCmdSpec s;
    s.value = locks;
    return run(kItemLockCmdBoss, s, UIDList(storyOrFrame));
}
ErrorCode ChangeInlineGraphic(const UIDRef& story, std::int32_t index, const UIDRef& frame) {
    // Does without makeCmd because the position and the frame travel in the range and UID data,
    // not in the spec.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInlineGraphicCmdBoss));
    if (!cmd) return text::process(nullptr);
    cmd->SetItemList(UIDList(story));
    InterfacePtr<IRangeData>(cmd.get(), kRangeDataIID)->Set({index, index + 1});
    InterfacePtr<IUIDData>(cmd.get(), IUIDData::kDefaultIID)->Set(frame);
    // Gives up the reference, because process takes it over.
    return text::process(cmd.forget());
}
ErrorCode InsertInline(const UIDRef& story, std::int32_t index, const UIDRef& frame) {
    ScopedSequence seq(PMString("Insert inline", PMString::kDontTranslateDuringCall));
    // The placeholder character has to be in the text first, as ChangeInlineGraphic looks for it
    // at this very index. End is reached only if both commands succeed.
    ErrorCode code = InsertText(story, index, std::u16string(1, kTextChar_ObjectReplacementCharacter));
    if (code == kSuccess) code = ChangeInlineGraphic(story, index, frame);
    if (code == kSuccess) return seq.End();
    return code;
}

}  // namespace host::TextCmds

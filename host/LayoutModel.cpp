#include "host/LayoutModel.h"

#include "host/BossImpl.h"
#include "host/Documents.h"
#include "host/Stream.h"

#include <algorithm>
#include <map>

namespace host::model {

namespace {
constexpr PMReal kPasteboardGap = 36;  // above and below each spread
}

InterfacePtr<IPagePrefs> Prefs(IDataBase* db) {
    if (!db) return {};
    InterfacePtr<IDocument> doc(UIDRef(db, db->GetRootUID()), kDocumentIID);
    return doc ? InterfacePtr<IPagePrefs>(doc->GetDocWorkSpace(), kPagePrefsIID) : InterfacePtr<IPagePrefs>();
}

const PageSetup& Setup(IDataBase* db) {
    static const PageSetup defaults;
    auto prefs = Prefs(db);
    if (!prefs) return defaults;
    // The interface lives as long as its document; the reference is kept
    // by the database, so the answer outlives this pointer.
    return prefs->Get();
}

bool IsA(IDataBase* db, UID uid, ClassID base) {
    return db && BossTable::instance().isA(db->GetClass(uid), base);
}

namespace {
// The height of a spread: that of its tallest page.
PMReal spreadHeight(IDataBase* db, const ISpread& spread, const PageSetup& setup) {
    PMReal height = 0;
    for (UID p : spread.GetPages()) {
        auto g = Get<IGeometry>(db, p);
        height = std::max(height, (g ? g->GetBoundingBox() : PMRect{0, 0, setup.width, setup.height}).Height());
    }
    return height;
}

// Places the spreads of the list from `first` on, the first of them with its
// top at `top`.
void layoutSpreads(IDataBase* db, IUIDListData* list, PMReal top, std::size_t first = 0) {
    const PageSetup& setup = Setup(db);
    const std::vector<UID>& spreads = list->GetUIDs();
    for (std::size_t k = first; k < spreads.size(); ++k) {
        const UID s = spreads[k];
        auto spread = Get<ISpread>(db, s);
        if (!spread) continue;
        // Pages before the binding run leftwards from 0, the others rightwards.
        PMReal height = 0, maxWidth = 0, left = 0, right = 0;
        std::vector<PMRect> boxes;
        for (UID p : spread->GetPages()) {
            auto g = Get<IGeometry>(db, p);
            PMRect box = g ? g->GetBoundingBox() : PMRect{0, 0, setup.width, setup.height};
            boxes.push_back(box);
            height = std::max(height, box.Height());
            maxWidth = std::max(maxWidth, box.Width());
        }
        const int binding = setup.facingPages ? std::clamp(spread->GetBindingLocation(), 0, spread->GetNumPages()) : 0;
        PMReal x = 0;
        for (int i = binding - 1; i >= 0; --i) x -= boxes[static_cast<std::size_t>(i)].Width();
        left = x;
        for (int i = 0; i < spread->GetNumPages(); ++i) {
            const PMRect& box = boxes[static_cast<std::size_t>(i)];
            if (auto t = Get<ITransform>(db, spread->GetNthPageUID(i)))
                t->SetInnerToParentMatrix(PMMatrix::Translation(x - box.left, -box.Height() / 2 - box.top));
            x += box.Width();
        }
        right = x;
        if (maxWidth == 0) maxWidth = setup.width;
        if (auto g = Get<IGeometry>(db, s))
            g->SetBoundingBox({left - maxWidth, -height / 2 - kPasteboardGap, right + maxWidth, height / 2 + kPasteboardGap});
        const PMReal centre = top + kPasteboardGap + height / 2;
        if (auto t = Get<ITransform>(db, s)) t->SetInnerToParentMatrix(PMMatrix::Translation(0, centre));
        top = centre + height / 2 + kPasteboardGap;
    }
}

// Places the spreads of the list from `from` on, below the one before it,
// which stays where it is. False when that one cannot say where it ends.
bool layoutFrom(IDataBase* db, IUIDListData* list, PMReal top, UID from) {
    // A spread is in its list once; a new one mostly at the end.
    const std::vector<UID>& spreads = list->GetUIDs();
    const auto found = std::find(spreads.rbegin(), spreads.rend(), from);
    if (found == spreads.rend()) return false;
    const int index = static_cast<int>(spreads.rend() - found) - 1;
    if (index > 0) {
        const UID before = list->GetNthUID(index - 1);
        auto spread = Get<ISpread>(db, before);
        auto t = Get<ITransform>(db, before);
        if (!spread || !t) return false;
        // As the whole pass reckons the next top, from the same values.
        const PMReal height = spreadHeight(db, *spread, Setup(db));
        top = t->GetInnerToParentMatrix().ty + height / 2 + kPasteboardGap;
    }
    layoutSpreads(db, list, top, static_cast<std::size_t>(index));
    return true;
}
}  // namespace

void Relayout(IDataBase* db, UID from) {
    UIDRef doc(db, db->GetRootUID());
    InterfacePtr<ISpreadList> spreads(doc, kSpreadListIID);
    InterfacePtr<IMasterSpreadList> masters(doc, kMasterSpreadListIID);
    // Master spreads lie on a pasteboard of their own, far above.
    constexpr PMReal kMasterTop = -1.0e6;
    if (from.IsValid() && !FaultsActive()) {
        if (spreads && layoutFrom(db, spreads.get(), 0, from)) return;
        if (masters && layoutFrom(db, masters.get(), kMasterTop, from)) return;
    }
    if (spreads) layoutSpreads(db, spreads.get(), 0);
    if (masters) layoutSpreads(db, masters.get(), kMasterTop);
}

namespace {

// The items of a spread's layers by the page they belong to: the page that
// holds their centre, else the nearest one, so that nothing is left behind
// when the pages go elsewhere. Pages the change adds take none: one may lie,
// for now, where an item hangs off its own page, and would carry it away
// (and delete it with itself).
std::map<UID, std::vector<UID>> itemsByPage(IDataBase* db, UID spreadUID, const std::set<UID>& added) {
    std::map<UID, std::vector<UID>> out;
    auto spread = Get<ISpread>(db, spreadUID);
    auto h = Get<IHierarchy>(db, spreadUID);
    if (!spread || !h || spread->GetNumPages() == 0) return out;
    std::vector<std::pair<UID, PMRect>> pages;
    for (UID p : spread->GetPages())
        if (!added.count(p)) pages.emplace_back(p, Geometry::GetBoundsInPasteboard(UIDRef(db, p)));
    if (pages.empty())
        for (UID p : spread->GetPages()) pages.emplace_back(p, Geometry::GetBoundsInPasteboard(UIDRef(db, p)));
    for (UID layer : h->GetChildren()) {
        auto lh = Get<IHierarchy>(db, layer);
        if (!lh) continue;
        for (UID item : lh->GetChildren()) {
            const PMRect r = Geometry::GetBoundsInPasteboard(UIDRef(db, item));
            const PMReal x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            UID best;
            PMReal bestDistance = 0;
            for (const auto& [page, box] : pages) {
                const PMReal dx = x < box.left ? box.left - x : x > box.right ? x - box.right : 0;
                const PMReal dy = y < box.top ? box.top - y : y > box.bottom ? y - box.bottom : 0;
                if (!best.IsValid() || dx + dy < bestDistance) {
                    best = page;
                    bestDistance = dx + dy;
                }
            }
            out[best].push_back(item);
        }
    }
    return out;
}

// Regroups the pages of consecutive spreads, the first page on the given
// side; spreads are reused in order, made when more are needed and deleted
// when fewer are. Answers whether anything changed.
bool shuffleRun(IDataBase* db, ISpreadList* list, const std::vector<UID>& spreads, bool firstLeft,
                const std::set<UID>& added) {
    std::vector<UID> pages;
    for (UID s : spreads) {
        auto spread = Get<ISpread>(db, s);
        if (!spread) return false;
        pages.insert(pages.end(), spread->GetPages().begin(), spread->GetPages().end());
    }
    // Pages move by their hierarchy; without one nothing is moved.
    for (UID p : pages)
        if (!Get<IHierarchy>(db, p)) return false;
    if (pages.empty()) return false;
    struct Group {
        std::vector<UID> pages;
        int binding = 0;
    };
    std::vector<Group> groups;
    const std::size_t room = 2;
    std::size_t next = 0;
    if (!firstLeft) groups.push_back({{pages[next++]}, 0});
    for (; next < pages.size(); next += room)
        groups.push_back({std::vector<UID>(pages.begin() + static_cast<std::ptrdiff_t>(next),
                                           pages.begin() + static_cast<std::ptrdiff_t>(std::min(next + room, pages.size()))),
                          1});
    bool same = groups.size() == spreads.size();
    for (std::size_t k = 0; same && k < groups.size(); ++k) {
        auto spread = Get<ISpread>(db, spreads[k]);
        same = spread->GetPages() == groups[k].pages && spread->GetBindingLocation() == groups[k].binding;
    }
    if (same) return false;

    // The pages that change spread or place in it, with their items, before
    // anything moves.
    struct Place {
        UID spread;
        int index = 0;
        int binding = 0;
    };
    std::map<UID, Place> oldPlace;
    for (UID s : spreads) {
        auto spread = Get<ISpread>(db, s);
        for (int i = 0; i < spread->GetNumPages(); ++i) oldPlace[spread->GetNthPageUID(i)] = {s, i, spread->GetBindingLocation()};
    }
    struct Moving {
        UID page;
        std::size_t group;
        PMMatrix before;
        std::vector<std::pair<UID, PMMatrix>> items;
    };
    std::vector<Moving> moving;
    std::map<UID, std::map<UID, std::vector<UID>>> byPage;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        for (std::size_t i = 0; i < groups[k].pages.size(); ++i) {
            const UID p = groups[k].pages[i];
            const Place& was = oldPlace[p];
            const UID from = was.spread;
            if (k < spreads.size() && spreads[k] == from && was.index == static_cast<int>(i) &&
                was.binding == groups[k].binding)
                continue;
            if (!byPage.count(from)) byPage[from] = itemsByPage(db, from, added);
            Moving m{p, k, Geometry::InnerToPasteboardMatrix(UIDRef(db, p)), {}};
            for (UID item : byPage[from][p]) m.items.emplace_back(item, Geometry::InnerToPasteboardMatrix(UIDRef(db, item)));
            moving.push_back(std::move(m));
        }
    }
    std::vector<UID> targets(spreads.begin(), spreads.begin() + static_cast<std::ptrdiff_t>(std::min(spreads.size(), groups.size())));
    int position = list->GetIndex(spreads.back()) + 1;
    while (targets.size() < groups.size()) {
        const UID s = db->NewObject(kSpreadBoss);
        if (!s.IsValid()) return false;  // no UID left
        list->Insert(s, position++);
        AddSpreadLayers(db, s);
        targets.push_back(s);
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        auto spread = Get<ISpread>(db, targets[k]);
        spread->SetPages(groups[k].pages);
        spread->SetBindingLocation(groups[k].binding);
        for (UID p : groups[k].pages) Get<IHierarchy>(db, p)->SetParent(targets[k]);
    }
    for (std::size_t k = groups.size(); k < spreads.size(); ++k) Get<ISpread>(db, spreads[k])->SetPages({});
    Relayout(db);
    for (const Moving& m : moving) {
        const PMMatrix moved = m.before.Inverse().Then(Geometry::InnerToPasteboardMatrix(UIDRef(db, m.page)));
        auto to = Get<ISpread>(db, targets[m.group]);
        for (const auto& [item, matrix] : m.items) {
            const UID layer = to->GetSpreadLayerUID(LayoutUtils::GetDocLayerOf(UIDRef(db, item)));
            if (!layer.IsValid()) continue;
            if (LayoutUtils::GetSpreadOf(UIDRef(db, item)) != targets[m.group]) {
                Detach(db, item);
                Attach(db, item, layer);
            }
            KeepOnPasteboard(db, item, matrix.Then(moved));
        }
    }
    for (std::size_t k = groups.size(); k < spreads.size(); ++k) {
        list->Remove(spreads[k]);
        DeleteTree(db, spreads[k]);
    }
    return true;
}

}  // namespace

// Whether the spreads [begin, end) already hold the pages of that run as
// shuffleRun would group them, so that it would change nothing: the first a
// right page alone or a pair, every other a pair but the last, which may be
// a left page alone. Read from the document's page index in a few steps.
bool runInShape(const std::vector<SpreadSummary>& spreads, std::size_t begin, std::size_t end, bool firstLeft) {
    const SpreadSummary& first = spreads[begin];
    const SpreadSummary& last = spreads[end - 1];
    const auto before = [&spreads](std::size_t k, bool unpaired) {
        if (k < spreads.size()) return unpaired ? spreads[k].unpairedBefore : spreads[k].missingBefore;
        const SpreadSummary& back = spreads.back();
        return unpaired ? back.unpairedBefore + (back.Paired() ? 0 : 1) : back.missingBefore + (back.hasSpread ? 0 : 1);
    };
    // shuffleRun leaves a run alone that has an entry without a spread or no page.
    if (before(end, false) != before(begin, false)) return true;
    if (last.firstPage + last.pageCount == first.firstPage) return true;
    if (end - begin == 1)
        return firstLeft ? first.pageCount <= 2 && first.binding == 1 : first.pageCount == 1 && first.binding == 0;
    const bool firstInShape = firstLeft ? first.Paired() : first.pageCount == 1 && first.binding == 0;
    return firstInShape && before(end - 1, true) == before(begin + 1, true) &&
           (last.pageCount == 1 || last.pageCount == 2) && last.binding == 1;
}

ShuffleState BeforeShuffle(IDataBase* db) {
    ShuffleState state;
    auto list = db ? Get<ISpreadList>(db, db->GetRootUID()) : InterfacePtr<ISpreadList>();
    if (!list) return state;
    if (const std::vector<SpreadSummary>* spreads = Spreads(db)) {
        if (spreads->empty() || spreads->back().islandsBefore + (spreads->back().Island() ? 1 : 0) == 0) return state;
        for (const SpreadSummary& s : *spreads)
            if (s.Island()) state.islands.push_back(s.spread);
        return state;
    }
    for (UID s : list->GetUIDs())
        if (auto spread = Get<ISpread>(db, s); spread && spread->GetNumPages() > 2) state.islands.push_back(s);
    return state;
}

void ShufflePages(IDataBase* db, const ShuffleState& before) {
    auto list = db ? Get<ISpreadList>(db, db->GetRootUID()) : InterfacePtr<ISpreadList>();
    if (!list) return;
    // Single-sided documents keep the spreads the commands gave them (the
    // placement of such documents reads a new page on the same spread).
    if (!Setup(db).facingPages) return;
    // The first page keeps the side it has after the change.
    bool left = false, changed = false;
    auto pages = Get<IPageList>(db, db->GetRootUID());
    if (pages && pages->GetPageCount() > 0)
        left = LayoutUtils::GetPageKind(UIDRef(db, pages->GetNthPageUID(0))) == kLeftPage;
    // A run already in shape is passed by: a page added at the end of a
    // long document leaves all but the last spread as they were.
    // The order of the spreads before any run changes it; copied only then.
    const std::vector<UID>* order = &list->GetUIDs();
    std::vector<UID> orderBefore;
    const std::size_t count = order->size();
    const std::vector<SpreadSummary>* spreads = Spreads(db);
    if (spreads && spreads->size() != count) spreads = nullptr;
    std::size_t runStart = 0;
    auto shuffle = [&](std::size_t end) {
        if (runStart == end || (spreads && runInShape(*spreads, runStart, end, left))) return;
        // The index no longer matches the order read above.
        spreads = nullptr;
        if (order != &orderBefore) {
            orderBefore = *order;
            order = &orderBefore;
        }
        const std::vector<UID> run(order->begin() + static_cast<std::ptrdiff_t>(runStart),
                                   order->begin() + static_cast<std::ptrdiff_t>(end));
        changed |= shuffleRun(db, list.get(), run, left, before.added);
    };
    for (std::size_t k = 0; !before.islands.empty() && k < count; ++k) {
        const UID s = (*order)[k];
        if (std::find(before.islands.begin(), before.islands.end(), s) == before.islands.end()) continue;
        shuffle(k);
        runStart = k + 1;
        // The page after an island takes the other side than its last one.
        auto island = Get<ISpread>(db, s);
        left = !(island->GetNumPages() > 0 && island->GetNumPages() <= island->GetBindingLocation());
    }
    shuffle(count);
    if (changed) Relayout(db);
}

void AddSpreadLayers(IDataBase* db, UID spread) {
    auto layers = Get<ILayerList>(db, db->GetRootUID());
    auto h = Get<IHierarchy>(db, spread);
    if (!layers || !h) return;
    for (UID layer : layers->GetUIDs()) {
        UID sl = db->NewObject(kSpreadLayerBoss);
        Get<ISpreadLayer>(db, sl)->SetDocLayerUID(layer);
        Get<IHierarchy>(db, sl)->SetParent(spread);
        h->AddChild(sl);
    }
}

UID NewPage(IDataBase* db, UID spread, int position, PMReal width, PMReal height, UID master) {
    const PageSetup& setup = Setup(db);
    auto s = Get<ISpread>(db, spread);
    if (!s) return kInvalidUID;
    UID page = db->NewObject(kPageBoss);
    if (!page.IsValid()) return kInvalidUID;
    Get<IGeometry>(db, page)->SetBoundingBox({0, 0, width > 0 ? width : setup.width, height > 0 ? height : setup.height});
    Get<IMargins>(db, page)->SetMargins(setup.margins);
    Get<IColumns>(db, page)->Set(setup.columns, setup.gutter);
    Get<IMasterPage>(db, page)->SetMasterSpreadUID(master);
    Get<IHierarchy>(db, page)->SetParent(spread);
    std::vector<UID> pages = s->GetPages();
    if (position < 0 || position > static_cast<int>(pages.size())) position = static_cast<int>(pages.size());
    pages.insert(pages.begin() + position, page);
    s->SetPages(pages);
    return page;
}

std::vector<ModelHooks>& hookList() {
    static std::vector<ModelHooks>* hooks = new std::vector<ModelHooks>;
    return *hooks;
}
void AddHooks(const ModelHooks& hooks) { hookList().push_back(hooks); }
const std::vector<ModelHooks>& Hooks() { return hookList(); }

void DeleteTree(IDataBase* db, UID uid) {
    for (const auto& h : Hooks())
        if (h.beforeDelete) h.beforeDelete(db, uid);
    if (auto states = Get<IAppearanceList>(db, uid)) {
        // Inactive states are not in the hierarchy.
        auto h = Get<IHierarchy>(db, uid);
        for (int i = 0; i < states->GetStateCount(); ++i) {
            UID item = states->GetStateItem(states->GetNthStateID(i));
            if (db->Exists(item) && h && h->GetChildIndex(item) < 0) DeleteTree(db, item);
        }
    }
    if (auto h = Get<IHierarchy>(db, uid)) {
        std::vector<UID> children = h->GetChildren();
        for (UID child : children) DeleteTree(db, child);
    }
    db->DeleteObject(uid);
}

void Detach(IDataBase* db, UID item) {
    auto h = Get<IHierarchy>(db, item);
    if (!h) return;
    if (auto parent = Get<IHierarchy>(db, h->GetParentUID())) parent->RemoveChild(item);
    h->SetParent(kInvalidUID);
}

void Attach(IDataBase* db, UID item, UID parent, int position) {
    auto h = Get<IHierarchy>(db, item);
    auto ph = Get<IHierarchy>(db, parent);
    if (!h || !ph) return;
    h->SetParent(parent);
    ph->AddChild(item, position);
}

void KeepOnPasteboard(IDataBase* db, UID item, const PMMatrix& innerToPasteboard) {
    auto t = Get<ITransform>(db, item);
    if (!t) return;
    const PMMatrix parentToPasteboard = Geometry::ParentToPasteboardMatrix(UIDRef(db, item));
    t->SetInnerToParentMatrix(innerToPasteboard.Then(parentToPasteboard.Inverse()));
}

namespace {
int copyDepth = 0;
}

UID CopyTree(IDataBase* src, UID uid, IDataBase* dst, UID parent, int position, std::map<UID, UID>& map) {
    if (copyDepth == 0 && !Hooks().empty()) {
        // Outermost: tell the hooks of the copies this call made. A map that
        // starts empty holds just those (the usual case: no copy of the map,
        // nor of each entry).
        const bool fresh = map.empty();
        std::map<UID, UID> before;
        if (!fresh) before = map;
        ++copyDepth;
        UID copy = CopyTree(src, uid, dst, parent, position, map);
        --copyDepth;
        std::map<UID, UID> made;
        if (!fresh)
            for (auto [from, to] : map)
                if (!before.count(from)) made[from] = to;
        for (const auto& h : Hooks())
            if (h.afterCopy) h.afterCopy(src, dst, fresh ? map : made);
        return copy;
    }
    const ClassID cls = src->GetClass(uid);
    UID copy = dst->NewObject(cls);
    if (!copy.IsValid()) return kInvalidUID;
    {
        // The state goes across from the thread's scratch buffer, not a copy
        // of it made for each object.
        ScratchWriter state;
        src->GetBoss(uid)->WriteState(state.Stream());
        dst->Restore(copy, state.Stream().data(), state.Stream().size());
    }
    map[uid] = copy;
    auto h = Get<IHierarchy>(dst, copy);
    std::vector<UID> children = h ? h->GetChildren() : std::vector<UID>{};
    if (h) {
        for (UID child : children) h->RemoveChild(child);
        h->SetParent(kInvalidUID);
    }
    if (parent.IsValid()) Attach(dst, copy, parent, position);
    for (UID child : children) CopyTree(src, child, dst, copy, -1, map);
    // Inactive states of multi-state objects and buttons.
    if (auto states = Get<IAppearanceList>(src, uid)) {
        auto copyStates = Get<IAppearanceList>(dst, copy);
        for (int i = 0; i < states->GetStateCount(); ++i) {
            const std::int32_t id = states->GetNthStateID(i);
            UID item = states->GetStateItem(id);
            if (!map.count(item)) {
                UID stateCopy = CopyTree(src, item, dst, kInvalidUID, -1, map);
                Get<IHierarchy>(dst, stateCopy)->SetParent(copy);
            }
            copyStates->SetStateItem(id, map[item]);
        }
    }
    return copy;
}

void RepairSections(IDataBase* db) {
    auto sections = Get<ISectionList>(db, db->GetRootUID());
    auto pages = Get<IPageList>(db, db->GetRootUID());
    if (!sections || !pages || pages->GetPageCount() == 0) return;
    std::vector<Section> list = sections->GetSections();
    std::vector<Section> kept;
    for (auto& s : list) {
        if (pages->GetPageIndex(s.startPage) < 0) continue;  // its page went away
        kept.push_back(s);
    }
    std::sort(kept.begin(), kept.end(), [&](const Section& a, const Section& b) {
        return pages->GetPageIndex(a.startPage) < pages->GetPageIndex(b.startPage);
    });
    // Two sections cannot start on one page.
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const Section& a, const Section& b) { return a.startPage == b.startPage; }),
               kept.end());
    const UID first = pages->GetNthPageUID(0);
    if (kept.empty()) {
        Section s = list.empty() ? Section{} : list.front();
        s.startPage = first;
        kept.push_back(s);
    } else if (kept.front().startPage != first) {
        kept.front().startPage = first;
    }
    bool same = kept.size() == list.size();
    for (std::size_t i = 0; same && i < kept.size(); ++i)
        same = kept[i].startPage == list[i].startPage && kept[i].name == list[i].name && kept[i].prefix == list[i].prefix;
    if (!same) sections->SetSections(kept);
}

}  // namespace host::model

#include "host/LayoutModel.h"

#include "host/BossImpl.h"
#include "host/Documents.h"

#include <algorithm>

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
void layoutSpreads(IDataBase* db, IUIDListData* list, PMReal top) {
    const PageSetup& setup = Setup(db);
    for (UID s : list->GetUIDs()) {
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
}  // namespace

void Relayout(IDataBase* db) {
    UIDRef doc(db, db->GetRootUID());
    InterfacePtr<ISpreadList> spreads(doc, kSpreadListIID);
    InterfacePtr<IMasterSpreadList> masters(doc, kMasterSpreadListIID);
    if (spreads) layoutSpreads(db, spreads.get(), 0);
    // Master spreads lie on a pasteboard of their own, far above.
    if (masters) layoutSpreads(db, masters.get(), -1.0e6);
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
        // Outermost: tell the hooks of the copies this call made.
        std::map<UID, UID> before = map;
        ++copyDepth;
        UID copy = CopyTree(src, uid, dst, parent, position, map);
        --copyDepth;
        std::map<UID, UID> made;
        for (auto [from, to] : map)
            if (!before.count(from)) made[from] = to;
        for (const auto& h : Hooks())
            if (h.afterCopy) h.afterCopy(src, dst, made);
        return copy;
    }
    const ClassID cls = src->GetClass(uid);
    UID copy = dst->NewObject(cls);
    if (!copy.IsValid()) return kInvalidUID;
    dst->Restore(copy, src->Snapshot(uid));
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

// What an opened document must hold before anything works on it. Each
// reader checks its own object; this checks what lies between objects: the
// classes that lists name and the shape of the hierarchy, which commands,
// the composer and the layout take as given.
#include "host/DocumentCheck.h"

#include "host/BossImpl.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Interactive.h"
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/graphics/GraphicsIDs.h"
#include "host/graphics/Links.h"
#include "host/graphics/PDFExport.h"
#include "host/table/TablePrivate.h"
#include "host/text/TaggedText.h"
#include "host/text/TaggedTextIDs.h"
#include "host/text/TextPrivate.h"
#include "host/text/XML.h"

#include <unordered_map>
#include <unordered_set>

namespace host {

namespace {

using model::Get;
using Members = std::vector<UID> (*)(IDataBase*, UID);

// How a named object must match the class a list holds.
enum class Match {
    kExact,
    kDerived,     // or a class derived from it
    kExactOrNone  // or no object at all (kInvalidUID)
};

// One kind of reference: what the holder's list names and the class each
// must have.
struct ListRule {
    ClassID holder;  // invalid: any object with the list
    Members members;
    ClassID expected;
    Match match;
    const char* what;
};

template <class I>
std::vector<UID> uidList(IDataBase* db, UID uid) {
    auto list = Get<I>(db, uid);
    return list ? list->GetUIDs() : std::vector<UID>{};
}

std::vector<UID> children(IDataBase* db, UID uid) {
    auto h = Get<IHierarchy>(db, uid);
    return h ? h->GetChildren() : std::vector<UID>{};
}

std::vector<UID> anchored(IDataBase* db, UID uid, std::uint8_t kind) {
    std::vector<UID> out;
    if (const text::StoryImpl* story = text::StoryOf(db, uid))
        for (const text::Anchor& a : story->Anchors())
            if (a.kind == kind) out.push_back(a.object);
    return out;
}

const ListRule kRules[] = {
    {kDocBoss,
     [](IDataBase* db, UID uid) {
         auto doc = Get<IDocument>(db, uid);
         return std::vector<UID>{doc ? doc->GetDocWorkSpace().GetUID() : kInvalidUID};
     },
     kDocWorkspaceBoss, Match::kExact, "workspace"},
    {ClassID(), uidList<ILayerList>, kDocumentLayerBoss, Match::kExact, "layer"},
    {ClassID(), uidList<ISpreadList>, kSpreadBoss, Match::kExact, "spread"},
    {ClassID(), uidList<IMasterSpreadList>, kMasterPagesBoss, Match::kExact, "master spread"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto spread = Get<ISpread>(db, uid);
         return spread ? spread->GetPages() : std::vector<UID>{};
     },
     kPageBoss, Match::kExact, "page"},
    {kPageBoss,
     [](IDataBase* db, UID uid) {
         auto master = Get<IMasterPage>(db, uid);
         return std::vector<UID>{master ? master->GetMasterSpreadUID() : kInvalidUID};
     },
     kMasterPagesBoss, Match::kExactOrNone, "master"},
    {kSpreadBoss, children, kSpreadLayerBoss, Match::kExact, "spread layer"},
    {kSpreadLayerBoss, children, kPageItemBoss, Match::kDerived, "page item"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         auto sections = Get<ISectionList>(db, uid);
         if (sections)
             for (const Section& s : sections->GetSections()) out.push_back(s.startPage);
         return out;
     },
     kPageBoss, Match::kExact, "section start"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         if (auto styles = Get<IStyleTable>(db, uid))
             for (StyleKind kind : {StyleKind::kParagraph, StyleKind::kCharacter})
                 out.insert(out.end(), styles->GetStyles(kind).begin(), styles->GetStyles(kind).end());
         return out;
     },
     kStyleBoss, Match::kExact, "style"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto styles = Get<IStyleTable>(db, uid);
         return styles ? styles->GetSwatches() : std::vector<UID>{};
     },
     kSwatchBoss, Match::kExact, "swatch"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto list = Get<table::ITableStyleList>(db, uid);
         return list ? list->GetStyles() : std::vector<UID>{};
     },
     kTableStyleBoss, Match::kExact, "table style"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto list = Get<IFrameList>(db, uid);
         return list ? list->GetFrames() : std::vector<UID>{};
     },
     kFrameItemBoss, Match::kExact, "text column"},
    {kTextStoryBoss,
     [](IDataBase* db, UID uid) {
         const text::StoryImpl* story = text::StoryOf(db, uid);
         return std::vector<UID>{story ? story->GetFrameListUID() : kInvalidUID};
     },
     kFrameListBoss, Match::kExact, "frame list"},
    {kTextStoryBoss, [](IDataBase* db, UID uid) { return anchored(db, uid, text::kInlineAnchor); }, kInlineBoss, Match::kExact,
     "inline item"},
    {kTextStoryBoss, [](IDataBase* db, UID uid) { return anchored(db, uid, text::kTableAnchor); }, kTableModelBoss, Match::kExact,
     "table"},
    {kTextStoryBoss,
     [](IDataBase* db, UID uid) {
         std::vector<UID> out = anchored(db, uid, text::kElementStart);
         const std::vector<UID> ends = anchored(db, uid, text::kElementEnd);
         out.insert(out.end(), ends.begin(), ends.end());
         return out;
     },
     kXMLElementBoss, Match::kExact, "marked element"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         if (auto tags = Get<IXMLTagList>(db, uid))
             for (int i = 0; i < tags->GetTagCount(); ++i) out.push_back(tags->GetNthTag(i));
         return out;
     },
     kXMLTagBoss, Match::kExact, "XML tag"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         if (auto element = Get<IIDXMLElement>(db, uid))
             for (int i = 0; i < element->GetChildCount(); ++i) out.push_back(element->GetNthChild(i).GetUID());
         return out;
     },
     kXMLElementBoss, Match::kExact, "XML child element"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto table = Get<IHyperlinkTable>(db, uid);
         return table ? table->GetHyperlinks() : std::vector<UID>{};
     },
     kHyperlinkBoss, Match::kExact, "hyperlink"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto table = Get<IHyperlinkTable>(db, uid);
         return table ? table->GetDestinations() : std::vector<UID>{};
     },
     kHyperlinkURLDestinationBoss, Match::kExact, "hyperlink destination"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         if (auto links = Get<ILinkManager>(db, uid))
             for (int i = 0; i < links->GetLinkCount(); ++i) out.push_back(links->GetNthLinkUID(i));
         return out;
     },
     kLinkBoss, Match::kExact, "link"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto behaviors = Get<IBehaviorList>(db, uid);
         return behaviors ? behaviors->GetBehaviors() : std::vector<UID>{};
     },
     kBehaviorBoss, Match::kExact, "behaviour"},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         std::vector<UID> out;
         if (auto presets = Get<IPDFPresetList>(db, uid))
             for (int i = 0; i < presets->GetNumStyles(); ++i) out.push_back(presets->GetNthStyleRef(i).GetUID());
         return out;
     },
     kPDFPresetBoss, Match::kExact, "PDF preset"},
};

bool fault(std::string& error, const std::string& what, UID holder) {
    error = what + " in object " + std::to_string(holder.Get());
    return false;
}

// Every child names its holder as its parent, no object is the child of
// two, and no parent chain comes back to where it started.
bool checkHierarchy(IDataBase* db, const std::vector<UID>& all, std::string& error) {
    std::unordered_set<std::uint32_t> placed;
    for (UID uid : all)
        for (UID child : children(db, uid)) {
            auto h = Get<IHierarchy>(db, child);
            if (!h || h->GetParentUID() != uid) return fault(error, "child " + std::to_string(child.Get()) + " disowned", uid);
            if (!placed.insert(child.Get()).second) return fault(error, "child " + std::to_string(child.Get()) + " held twice", uid);
        }
    // 0 unseen, 1 on the walk in hand, 2 known to end.
    std::unordered_map<std::uint32_t, int> seen;
    for (UID start : all) {
        std::vector<std::uint32_t> walk;
        for (UID at = start; at.IsValid() && seen[at.Get()] == 0;) {
            seen[at.Get()] = 1;
            walk.push_back(at.Get());
            auto h = Get<IHierarchy>(db, at);
            at = h ? h->GetParentUID() : kInvalidUID;
            if (at.IsValid() && seen.count(at.Get()) && seen[at.Get()] == 1) return fault(error, "parent cycle", start);
        }
        for (std::uint32_t u : walk) seen[u] = 2;
    }
    return true;
}

// A page lies on one spread, which is its parent; a spread is in one list.
bool checkPlaces(IDataBase* db, const std::vector<UID>& all, std::string& error) {
    std::unordered_set<std::uint32_t> pages, spreads;
    for (UID uid : all) {
        for (UID spread : uidList<ISpreadList>(db, uid))
            if (!spreads.insert(spread.Get()).second) return fault(error, "spread listed twice", uid);
        for (UID spread : uidList<IMasterSpreadList>(db, uid))
            if (!spreads.insert(spread.Get()).second) return fault(error, "spread listed twice", uid);
        auto spread = Get<ISpread>(db, uid);
        if (!spread) continue;
        for (UID page : spread->GetPages()) {
            auto h = Get<IHierarchy>(db, page);
            if (!pages.insert(page.Get()).second || !h || h->GetParentUID() != uid)
                return fault(error, "page " + std::to_string(page.Get()) + " misplaced", uid);
        }
    }
    return true;
}

// An item anchored in a story lies there once and names that story as its
// own: the table composer reads the cells' text from the table's story.
bool checkAnchors(IDataBase* db, const std::vector<UID>& all, std::string& error) {
    std::unordered_set<std::uint64_t> anchored;  // the object and the kind of its anchor
    for (UID uid : all) {
        const text::StoryImpl* story = text::StoryOf(db, uid);
        if (!story) continue;
        for (const text::Anchor& a : story->Anchors()) {
            if (!anchored.insert(static_cast<std::uint64_t>(a.object.Get()) << 8 | a.kind).second)
                return fault(error, "item " + std::to_string(a.object.Get()) + " anchored twice", uid);
            UID owner = uid;
            if (a.kind == text::kInlineAnchor) {
                auto inline_ = Get<IInlineData>(db, a.object);
                owner = inline_ ? inline_->GetStoryRef().GetUID() : kInvalidUID;
            } else if (a.kind == text::kTableAnchor) {
                const table::TableModelImpl* t = table::TableOf(db, a.object);
                owner = t ? t->Data().story : kInvalidUID;
            }
            if (owner != uid) return fault(error, "item " + std::to_string(a.object.Get()) + " of another story", uid);
        }
    }
    return true;
}

}  // namespace

bool CheckDocumentReferences(IDataBase* db, std::string& error) {
    const std::vector<UID> all = db->AllUIDs();
    const BossTable& classes = BossTable::instance();
    for (UID uid : all) {
        const ClassID cls = db->GetClass(uid);
        for (const ListRule& rule : kRules) {
            if (rule.holder.isValid() && !classes.isA(cls, rule.holder)) continue;
            for (UID member : rule.members(db, uid)) {
                const ClassID is = db->GetClass(member);
                const bool fits = is == rule.expected || (rule.match == Match::kDerived && classes.isA(is, rule.expected)) ||
                                  (rule.match == Match::kExactOrNone && !member.IsValid());
                if (!fits)
                    return fault(error, std::string(rule.what) + " " + std::to_string(member.Get()) + " is not one", uid);
            }
        }
    }
    return checkHierarchy(db, all, error) && checkPlaces(db, all, error) && checkAnchors(db, all, error);
}

}  // namespace host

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
using Owner = UID (*)(IDataBase*, UID);

// How a named object must match the class a list holds.
enum class Match {
    kExact,
    kDerived,      // or a class derived from it
    kExactOrNone,  // or no object at all (kInvalidUID)
    kAny           // any object
};

// One kind of reference: what the holder's list names, the class each must
// have, and, where the named object keeps a reference back (its parent, its
// story), that it names the holder; a named object that may stand in one
// such list only (a page, a child) stands in one.
struct ListRule {
    ClassID holder;  // invalid: any object with the list
    Members members;
    ClassID expected;
    Match match;
    const char* what;
    Owner owner = nullptr;
    bool once = false;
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

UID parentOf(IDataBase* db, UID uid) {
    auto h = Get<IHierarchy>(db, uid);
    return h ? h->GetParentUID() : kInvalidUID;
}

template <std::uint8_t Kind>
std::vector<UID> anchored(IDataBase* db, UID uid) {
    std::vector<UID> out;
    if (const text::StoryImpl* story = text::StoryOf(db, uid))
        for (const text::Anchor& a : story->Anchors())
            if (a.kind == Kind) out.push_back(a.object);
    return out;
}

UID frameListOf(IDataBase* db, UID story) {
    const text::StoryImpl* s = text::StoryOf(db, story);
    return s ? s->GetFrameListUID() : kInvalidUID;
}

UID storyOfList(IDataBase* db, UID list) {
    auto frames = Get<IFrameList>(db, list);
    return frames ? frames->GetStoryUID() : kInvalidUID;
}

const ListRule kRules[] = {
    {kDocBoss,
     [](IDataBase* db, UID uid) {
         auto doc = Get<IDocument>(db, uid);
         return std::vector<UID>{doc ? doc->GetDocWorkSpace().GetUID() : kInvalidUID};
     },
     kDocWorkspaceBoss, Match::kExact, "workspace"},
    {ClassID(), uidList<ILayerList>, kDocumentLayerBoss, Match::kExact, "layer", nullptr, true},
    {ClassID(), uidList<ISpreadList>, kSpreadBoss, Match::kExact, "spread", nullptr, true},
    {ClassID(), uidList<IMasterSpreadList>, kMasterPagesBoss, Match::kExact, "master spread", nullptr, true},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto spread = Get<ISpread>(db, uid);
         return spread ? spread->GetPages() : std::vector<UID>{};
     },
     kPageBoss, Match::kExact, "page", parentOf, true},
    {ClassID(), children, ClassID(), Match::kAny, "child", parentOf, true},
    {kSpreadBoss, children, kSpreadLayerBoss, Match::kExact, "spread layer"},
    {kSpreadLayerBoss, children, kPageItemBoss, Match::kDerived, "page item"},
    {kSpreadLayerBoss,
     [](IDataBase* db, UID uid) {
         auto layer = Get<ISpreadLayer>(db, uid);
         return std::vector<UID>{layer ? layer->GetDocLayerUID() : kInvalidUID};
     },
     kDocumentLayerBoss, Match::kExact, "layer of a spread layer"},
    {kPageBoss,
     [](IDataBase* db, UID uid) {
         auto master = Get<IMasterPage>(db, uid);
         return std::vector<UID>{master ? master->GetMasterSpreadUID() : kInvalidUID};
     },
     kMasterPagesBoss, Match::kExactOrNone, "master"},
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
    // A story's text flows through its frame list's columns, each in a
    // text frame that knows the list.
    {kTextStoryBoss, [](IDataBase* db, UID uid) { return std::vector<UID>{frameListOf(db, uid)}; }, kFrameListBoss,
     Match::kExact, "frame list", storyOfList, true},
    {kFrameListBoss, [](IDataBase* db, UID uid) { return std::vector<UID>{storyOfList(db, uid)}; }, kTextStoryBoss,
     Match::kExact, "story", frameListOf},
    {ClassID(),
     [](IDataBase* db, UID uid) {
         auto list = Get<IFrameList>(db, uid);
         return list ? list->GetFrames() : std::vector<UID>{};
     },
     kFrameItemBoss, Match::kExact, "text column",
     [](IDataBase* db, UID column) {
         auto frame = Get<IMultiColumnTextFrame>(db, parentOf(db, column));
         return frame ? frame->GetFrameListUID() : kInvalidUID;
     },
     true},
    // Items anchored in a story's text name that story as theirs.
    {kTextStoryBoss, anchored<text::kInlineAnchor>, kInlineBoss, Match::kExact, "inline item",
     [](IDataBase* db, UID item) {
         auto data = Get<IInlineData>(db, item);
         return data ? data->GetStoryRef().GetUID() : kInvalidUID;
     },
     true},
    {kTextStoryBoss, anchored<text::kTableAnchor>, kTableModelBoss, Match::kExact, "table",
     [](IDataBase* db, UID table) {
         const table::TableModelImpl* t = table::TableOf(db, table);
         return t ? t->Data().story : kInvalidUID;
     },
     true},
    {kTextStoryBoss, anchored<text::kElementStart>, kXMLElementBoss, Match::kExact, "marked element", nullptr, true},
    {kTextStoryBoss, anchored<text::kElementEnd>, kXMLElementBoss, Match::kExact, "marked element end", nullptr, true},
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

bool fits(const ListRule& rule, IDataBase* db, UID member) {
    const ClassID is = db->GetClass(member);
    switch (rule.match) {
        case Match::kExact:
            return is == rule.expected;
        case Match::kDerived:
            return BossTable::instance().isA(is, rule.expected);
        case Match::kExactOrNone:
            return is == rule.expected || !member.IsValid();
        case Match::kAny:
            return is.isValid();
    }
    return false;
}

// What an object's place on the pasteboard is worked out from: its parent,
// and for an inline item the columns of the story it is anchored in.
std::vector<UID> placedIn(IDataBase* db, UID uid) {
    std::vector<UID> out;
    if (const UID parent = parentOf(db, uid); parent.IsValid()) out.push_back(parent);
    if (auto inline_ = Get<IInlineData>(db, uid))
        if (auto frames = Get<IFrameList>(db, frameListOf(db, inline_->GetStoryRef().GetUID())))
            out.insert(out.end(), frames->GetFrames().begin(), frames->GetFrames().end());
    return out;
}

// No object's place depends on itself: no parent chain comes back to where
// it started, and no inline item lies inside a frame of its own story (its
// place needed its own place, and the layout recursed until the stack ran
// out when the document's pages were shuffled).
bool checkCycles(IDataBase* db, const std::vector<UID>& all, std::string& error) {
    // 1 on the walk in hand, 2 known to end.
    std::unordered_map<std::uint32_t, int> seen;
    struct Step {
        UID at;
        std::vector<UID> next;
        std::size_t i = 0;
    };
    for (UID start : all) {
        if (seen.count(start.Get())) continue;
        std::vector<Step> walk{{start, placedIn(db, start)}};
        seen[start.Get()] = 1;
        while (!walk.empty()) {
            Step& step = walk.back();
            if (step.i == step.next.size()) {
                seen[step.at.Get()] = 2;
                walk.pop_back();
                continue;
            }
            const UID to = step.next[step.i++];
            auto it = seen.find(to.Get());
            if (it != seen.end()) {
                if (it->second == 1) return fault(error, "parent cycle", start);
                continue;
            }
            seen[to.Get()] = 1;
            walk.push_back({to, placedIn(db, to)});
        }
    }
    return true;
}

}  // namespace

bool CheckDocumentReferences(IDataBase* db, std::string& error) {
    const std::vector<UID> all = db->AllUIDs();
    const BossTable& classes = BossTable::instance();
    std::vector<std::unordered_set<std::uint32_t>> placed(std::size(kRules));
    for (UID uid : all) {
        const ClassID cls = db->GetClass(uid);
        for (std::size_t r = 0; r < std::size(kRules); ++r) {
            const ListRule& rule = kRules[r];
            if (rule.holder.isValid() && !classes.isA(cls, rule.holder)) continue;
            for (UID member : rule.members(db, uid)) {
                // Named only for the message: every reference of a document is checked.
                const auto named = [&] { return std::string(rule.what) + " " + std::to_string(member.Get()); };
                if (!fits(rule, db, member)) return fault(error, named() + " is not one", uid);
                if (rule.owner && rule.owner(db, member) != uid) return fault(error, named() + " names another", uid);
                if (rule.once && !placed[r].insert(member.Get()).second) return fault(error, named() + " named twice", uid);
            }
        }
    }
    // A table's reader refuses one without cells; a record that lacks the
    // table's part leaves it so, and the document then saved did not open.
    for (UID uid : all)
        if (db->GetClass(uid) == kTableModelBoss) {
            const table::TableModelImpl* t = table::TableOf(db, uid);
            if (!t || t->Data().rows.empty() || t->Data().widths.empty()) return fault(error, "table without cells", uid);
        }
    return checkCycles(db, all, error);
}

}  // namespace host

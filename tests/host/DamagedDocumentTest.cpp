// Documents are outside input: each damage below is made in a file that the
// host itself wrote (its CRC made good again, so the reader behind it sees
// the damage), and each must be refused with the corrupt-file error, without
// allocating what the file claims, while the session goes on.
#include "HostFixture.h"

#include "host/ImplIDs.h"
#include "host/Layout.h"
#include "host/table/TableIDs.h"
#include "host/text/Text.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmds.h"
#include "host/text/TextStream.h"
#include "tests/support/DocumentFile.h"

#include <sys/resource.h>

#include <functional>

namespace hosttest {
// Named, not anonymous: the test programs may be compiled as unity sources.
namespace damaged {

using testdoc::DocumentFile;
using testdoc::Part;
using testdoc::Record;

template <class I>
InterfacePtr<I> Get(IDataBase* db, UID uid) {
    return InterfacePtr<I>(UIDRef(db, uid), I::kDefaultIID);
}

// A story's state as its reader takes it.
struct StoryState {
    std::u16string text;
    std::vector<text::Run> para, chars;
    std::vector<text::Anchor> anchors;
    std::int32_t statedAnchors = -1;  // written instead of the anchors' count when set
};

std::vector<std::uint8_t> hierarchyPart(UID parent, std::vector<UID> children) {
    MemoryStream out;
    out.XferID(parent);
    out.XferUIDs(children);
    return out.TakeBytes();
}

std::vector<std::uint8_t> uidListPart(std::vector<UID> uids, const std::vector<std::uint8_t>& after = {}) {
    MemoryStream out;
    out.XferUIDs(uids);
    out.XferBytes(const_cast<std::uint8_t*>(after.data()), after.size());
    return out.TakeBytes();
}

// An object's hierarchy part: its parent and children, read and written.
struct Hierarchy {
    Part& part;
    UID parent;
    std::vector<UID> children;
    explicit Hierarchy(Part& p) : part(p) {
        MemoryStream in(part.bytes);
        in.XferID(parent);
        in.XferUIDs(children);
    }
    void Write() { part.bytes = hierarchyPart(parent, children); }
};

class DamagedDocument : public HostTest {
public:  // the damages below work on the fixture
    void SetUp() override {
        HostTest::SetUp();
        IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Layer("Text").Build();
        fFrame = AddTextFrame(db, 0, {36, 36, 236, 136});
        fStory = StoryOf(db, fFrame).GetUID();
        ASSERT_TRUE(SetStoryText(UIDRef(db, fStory), u"Hello\rWorld"));
        ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), IDFile(Path("good.qdoc"))), kSuccess);
        ASSERT_TRUE(FileUtils::ReadFileBytes(IDFile(Path("good.qdoc")), fGood));
        ASSERT_TRUE(DocumentFile::Parse(fGood, fFile));
        ASSERT_EQ(fFile.Bytes(), fGood);  // taken apart and put together again as it was
        fDocuments = Session::Get()->GetDocuments().size();
    }

    std::uint32_t FirstUID(ClassID cls) {
        Record* r = fFile.FirstOf(cls.value);
        return r ? r->uid : 0;
    }
    Part& PartOf(std::uint32_t uid, std::uint32_t impl) {
        Part* p = fFile.FindPart(uid, impl);
        EXPECT_TRUE(p) << uid << " " << std::hex << impl;
        static Part none;
        return p ? *p : none;
    }
    Part& StoryPart() { return PartOf(fStory.Get(), textimpl::kTextModelImpl); }
    // The story part written anew from a state, with the story's own frame
    // list, element and locks (the part's last twelve bytes).
    void SetStory(const StoryState& s) {
        Part& part = StoryPart();
        const std::vector<std::uint8_t> props(part.bytes.end() - 12, part.bytes.end());
        MemoryStream out;
        std::u16string t = s.text;
        text::XferText(out, t);
        auto para = s.para, chars = s.chars;
        text::XferRuns(out, para);
        text::XferRuns(out, chars);
        std::int32_t n = s.statedAnchors >= 0 ? s.statedAnchors : static_cast<std::int32_t>(s.anchors.size());
        out.XferInt32(n);
        for (text::Anchor a : s.anchors) {
            out.XferInt32(a.index);
            out.XferID(a.object);
            out.XferByte(a.kind);
        }
        out.XferBytes(const_cast<std::uint8_t*>(props.data()), props.size());
        part.bytes = out.TakeBytes();
    }
    static StoryState Plain(std::u16string text) {
        const auto n = static_cast<std::int32_t>(text.size());
        return {std::move(text), {{n, UID(), {}}}, {{n, UID(), {}}}, {}};
    }

    // Opens the damaged file: refused as corrupt with a reason naming
    // `reason`, nothing new open.
    void ExpectRefused(const std::string& name, const std::string& reason) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FileUtils::WriteFileBytes(IDFile(Path(name)), fFile.Bytes()));
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        UIDRef out;
        EXPECT_EQ(DocUtils::OpenDocument({IDFile(Path(name)), kSuppressUI}, &out), kCorruptFile);
        EXPECT_TRUE(out.IsNull());
        const std::string why = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(Session::Get()->GetDocuments().size(), fDocuments);
    }

    std::vector<std::uint8_t> fGood;
    DocumentFile fFile;
    UID fFrame, fStory;
    std::size_t fDocuments = 0;
};

struct Damage {
    const char* name;
    std::function<void(DamagedDocument&, DocumentFile&)> apply;
    const char* reason;
};

// Counts that no bytes follow for: each would have allocated up to 24 GiB
// (the anchors) or zero-filled up to 1 GiB before the reader looked further.
TEST_F(DamagedDocument, CountsBeyondTheFileAreRefusedBeforeAnythingIsAllocated) {
    const std::uint32_t root = fFile.root;
    const std::uint32_t layer = FirstUID(kDocumentLayerBoss);
    const Damage damages[] = {
        {"anchors", [](DamagedDocument& t, DocumentFile&) {
             StoryState s = Plain(u"Hello\rWorld\r");
             s.statedAnchors = 0x7FFFFFFF;
             t.SetStory(s);
         }, "unreadable object"},
        {"part size", [](DamagedDocument& t, DocumentFile&) { t.StoryPart().statedSize = 1u << 30; }, "unreadable object"},
        {"part count", [root](DamagedDocument&, DocumentFile& f) { f.Find(root)->statedParts = 0x7FFFFFFF; },
         "unreadable object"},
        {"UID list", [root](DamagedDocument& t, DocumentFile&) {
             testdoc::WriteU32(t.PartOf(root, impl::kSpreadListImpl).bytes, 0, 1u << 28);
         }, "unreadable object"},
        {"string", [layer](DamagedDocument& t, DocumentFile&) {
             testdoc::WriteU32(t.PartOf(layer, impl::kDocumentLayerImpl).bytes, 0, 1u << 29);
         }, "unreadable object"},
        {"text", [](DamagedDocument& t, DocumentFile&) { testdoc::WriteU32(t.StoryPart().bytes, 0, 1u << 28); },
         "unreadable object"},
        {"runs", [](DamagedDocument& t, DocumentFile&) {
             Part& part = t.StoryPart();
             const std::uint32_t units = testdoc::ReadU32(part.bytes, 0);
             testdoc::WriteU32(part.bytes, 4 + 2 * units, 1u << 24);
         }, "unreadable object"},
        {"negative text", [](DamagedDocument& t, DocumentFile&) { testdoc::WriteU32(t.StoryPart().bytes, 0, 0xFFFFFFF0u); },
         "unreadable object"},
    };
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const Damage& d : damages) {
        DocumentFile saved = fFile;
        d.apply(*this, fFile);
        ExpectRefused(d.name, d.reason);
        fFile = saved;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Peak resident memory, in KiB: what the files stated is 24 GiB and more.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
    // The host goes on: the intact file opens.
    UIDRef opened;
    EXPECT_EQ(DocUtils::OpenDocument({IDFile(Path("good.qdoc")), kSuppressUI}, &opened), kSuccess);
}

// What every edit keeps true of a story: its runs cover its text, each run
// has a length, paragraph runs end at paragraph ends, the text ends with
// its return, anchors stand on their markers. A story that breaks it
// crashed the tagged-text writer (no paragraph run) or made the composer
// throw or loop (a negative run).
TEST_F(DamagedDocument, StoriesWhoseRunsDoNotCoverTheirTextAreRefused) {
    auto with = [](auto change) {
        return [change](DamagedDocument& t, DocumentFile&) {
            StoryState s = Plain(u"ab\rcd\r");
            change(s);
            t.SetStory(s);
        };
    };
    const Damage damages[] = {
        {"no paragraph runs", with([](StoryState& s) { s.para.clear(); }), "unreadable object"},
        {"no character runs", with([](StoryState& s) { s.chars.clear(); }), "unreadable object"},
        {"negative run", with([](StoryState& s) { s.chars = {{-1, UID(), {}}, {7, UID(), {}}}; }), "unreadable object"},
        {"empty run", with([](StoryState& s) { s.chars = {{0, UID(), {}}, {6, UID(), {}}}; }), "unreadable object"},
        {"runs short", with([](StoryState& s) { s.para[0].length = 5; }), "unreadable object"},
        {"runs long", with([](StoryState& s) { s.chars[0].length = 7; }), "unreadable object"},
        {"paragraph run inside a paragraph", with([](StoryState& s) { s.para = {{1, UID(), {}}, {5, UID(), {}}}; }),
         "unreadable object"},
        {"no final return", with([](StoryState& s) {
             s.text = u"ab\rcd";
             s.para = s.chars = {{5, UID(), {}}};
         }), "unreadable object"},
        {"empty story", with([](StoryState& s) { s = {}; }), "unreadable object"},
        {"anchor off its marker", with([](StoryState& s) { s.anchors = {{1, UID(5), text::kInlineAnchor}}; }),
         "unreadable object"},
    };
    for (const Damage& d : damages) {
        DocumentFile saved = fFile;
        d.apply(*this, fFile);
        ExpectRefused(d.name, d.reason);
        fFile = saved;
    }
    // The same writer's story, well formed, opens and exports.
    SetStory(Plain(u"ab\rcd\r"));
    ASSERT_TRUE(FileUtils::WriteFileBytes(IDFile(Path("plain.qdoc")), fFile.Bytes()));
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("plain.qdoc")), kSuppressUI}, &opened), kSuccess);
    EXPECT_FALSE(TaggedText::Export(UIDRef(opened.GetDataBase(), fStory), 0, 5).empty());
}

// The header's next UID: 0x80000000 made the first new object a derived
// one that nobody finds (adding a page crashed); 0xFFFFFFFF wrapped to the
// invalid UID 0.
TEST_F(DamagedDocument, ANextUIDBeyondTheRangeIsRefused) {
    for (std::uint32_t next : {0x80000000u, 0xFFFFFFFFu, IDataBase::kMaxFileNextUID + 1}) {
        fFile.next = next;
        ExpectRefused("next-" + std::to_string(next), "next object UID");
    }
    // As high as a file may go, pages are still added.
    fFile.next = IDataBase::kMaxFileNextUID;
    ASSERT_TRUE(FileUtils::WriteFileBytes(IDFile(Path("high.qdoc")), fFile.Bytes()));
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("high.qdoc")), kSuppressUI}, &opened), kSuccess);
    IDataBase* db = opened.GetDataBase();
    const UID spread = Get<ISpreadList>(db, db->GetRootUID())->GetNthUID(0);
    ASSERT_EQ(LayoutCmds::NewPages({UIDRef(db, spread)}), kSuccess);
    EXPECT_EQ(Get<IPageList>(db, db->GetRootUID())->GetPageCount(), 4);
}

// Lists that name an object of another class than they hold, and a
// hierarchy that is no tree: adding a page took the document's root for a
// page and dereferenced its missing geometry.
TEST_F(DamagedDocument, ReferencesToObjectsOfTheWrongClassAreRefused) {
    const std::uint32_t root = fFile.root;
    const std::uint32_t spread = FirstUID(kSpreadBoss), page = FirstUID(kPageBoss);
    const std::uint32_t layer = FirstUID(kDocumentLayerBoss);
    auto spreadPages = [&](std::vector<UID> pages) {
        return [=](DamagedDocument& t, DocumentFile&) {
            Part& part = t.PartOf(spread, impl::kSpreadImpl);
            const std::vector<std::uint8_t> binding(part.bytes.end() - 4, part.bytes.end());
            part.bytes = uidListPart(pages, binding);
        };
    };
    const Damage damages[] = {
        {"root as page", spreadPages({UID(root)}), "page"},
        {"layer as page", spreadPages({UID(layer)}), "page"},
        {"missing page", spreadPages({UID(fFile.next - 1)}), "page"},
        {"page as spread", [&](DamagedDocument& t, DocumentFile&) {
             t.PartOf(root, impl::kSpreadListImpl).bytes = uidListPart({UID(page)});
         }, "spread"},
        {"spread as layer", [&](DamagedDocument& t, DocumentFile&) {
             t.PartOf(root, impl::kLayerListImpl).bytes = uidListPart({UID(spread)});
         }, "layer"},
        {"spread listed twice", [&](DamagedDocument& t, DocumentFile&) {
             t.PartOf(root, impl::kSpreadListImpl).bytes = uidListPart({UID(spread), UID(spread)});
         }, "named twice"},
        {"page on two spreads", [&](DamagedDocument& t, DocumentFile& f) {
             Record* second = nullptr;
             for (Record& r : f.records)
                 if (r.cls == kSpreadBoss.value && r.uid != spread) second = &r;
             Part& part = t.PartOf(second->uid, impl::kSpreadImpl);
             const std::vector<std::uint8_t> binding(part.bytes.end() - 4, part.bytes.end());
             part.bytes = uidListPart({UID(page)}, binding);
         }, "names another"},
        {"child disowns its parent", [&](DamagedDocument& t, DocumentFile&) {
             Part& part = t.PartOf(t.fFrame.Get(), impl::kHierarchyImpl);
             testdoc::WriteU32(part.bytes, 0, spread);
         }, "names another"},
        {"section on no page", [&](DamagedDocument& t, DocumentFile&) {
             testdoc::WriteU32(t.PartOf(root, impl::kSectionListImpl).bytes, 4, layer);
         }, "section start"},
        {"master that is no master", [&](DamagedDocument& t, DocumentFile&) {
             testdoc::WriteU32(t.PartOf(page, impl::kMasterPageImpl).bytes, 0, spread);
         }, "master"},
        {"spread layer of no layer", [&](DamagedDocument& t, DocumentFile&) {
             testdoc::WriteU32(t.PartOf(FirstUID(kSpreadLayerBoss), impl::kSpreadLayerImpl).bytes, 0, root);
         }, "layer of a spread layer"},
        // A text frame that lost its frame list: deleting it left the list
        // naming a column that was gone (the saved document did not open).
        {"frame without its list", [&](DamagedDocument& t, DocumentFile&) {
             Part& part = t.PartOf(FirstUID(kMultiColumnItemBoss), textimpl::kMultiColumnImpl);
             testdoc::WriteU32(part.bytes, part.bytes.size() - 4, 0);
         }, "text column"},
        {"story without its frame list", [&](DamagedDocument& t, DocumentFile&) {
             Part& part = t.StoryPart();
             testdoc::WriteU32(part.bytes, part.bytes.size() - 12, root);
         }, "frame list"},
    };
    for (const Damage& d : damages) {
        DocumentFile saved = fFile;
        d.apply(*this, fFile);
        ExpectRefused(d.name, d.reason);
        fFile = saved;
    }
}

// Two items each the other's parent name their parents correctly; only
// the walk up finds that it never ends.
TEST_F(DamagedDocument, AParentCycleIsRefused) {
    Hierarchy frame(PartOf(fFrame.Get(), impl::kHierarchyImpl));
    ASSERT_EQ(frame.children.size(), 1u);
    Hierarchy inner(PartOf(frame.children[0].Get(), impl::kHierarchyImpl));
    Hierarchy layer(PartOf(frame.parent.Get(), impl::kHierarchyImpl));
    // The frame leaves its layer for the frame inside it, so that every
    // child names its parent.
    std::erase(layer.children, fFrame);
    frame.parent = frame.children[0];
    inner.children.push_back(fFrame);
    for (Hierarchy* h : {&frame, &inner, &layer}) h->Write();
    ExpectRefused("cycle", "cycle");
}

// An inline item whose own story's frame lies inside it: placing the item
// needs the place of its story's line, which needs the item's place (the
// page shuffle after a new page recursed until the stack ran out).
TEST_F(DamagedDocument, AnInlineItemInsideAFrameOfItsOwnStoryIsRefused) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Layer("Text").Build();
    const UID frame = AddTextFrame(db, 0, {36, 36, 236, 136});
    const UIDRef story = StoryOf(db, frame);
    ASSERT_TRUE(SetStoryText(story, u"abcd"));
    const UID graphic = AddInlineFrame(story, 2, 20, 10);
    ASSERT_TRUE(graphic.IsValid());
    const UID item = Get<IHierarchy>(db, graphic)->GetParentUID();
    ASSERT_EQ(db->GetClass(item), kInlineBoss);
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), IDFile(Path("inline.qdoc"))), kSuccess);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(FileUtils::ReadFileBytes(IDFile(Path("inline.qdoc")), bytes));
    DocumentFile parsed;
    ASSERT_TRUE(DocumentFile::Parse(bytes, parsed));
    fFile = parsed;
    fDocuments = Session::Get()->GetDocuments().size();
    // The text frame leaves its layer for the inline item in its own text.
    Hierarchy text(PartOf(frame.Get(), impl::kHierarchyImpl));
    Hierarchy owner(PartOf(item.Get(), impl::kHierarchyImpl));
    Hierarchy layer(PartOf(text.parent.Get(), impl::kHierarchyImpl));
    std::erase(layer.children, frame);
    text.parent = item;
    owner.children.push_back(frame);
    for (Hierarchy* h : {&text, &owner, &layer}) h->Write();
    ExpectRefused("inline in its own story", "cycle");
    // The intact file opens, and a page added shuffles its spreads.
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("inline.qdoc")), kSuppressUI}, &opened), kSuccess);
    IDataBase* again = opened.GetDataBase();
    ASSERT_EQ(LayoutCmds::NewPages({UIDRef(again, Get<ISpreadList>(again, again->GetRootUID())->GetNthUID(0))}), kSuccess);
}

// A table whose record lacks the table's part, anchored nowhere, opened as
// a table without cells, which the table's reader refuses: the document
// then saved could not be opened again.
TEST_F(DamagedDocument, ATableWithoutItsCellsIsRefused) {
    Record table;
    table.uid = fFile.next++;
    table.cls = kTableModelBoss.value;
    fFile.records.push_back(table);
    ExpectRefused("table without its part", "table without cells");
}

// Commands that query an object test the answer: a spread that lists an
// object without geometry or hierarchy among its pages (made here through
// the model, as a file can no longer bring it) fails the new-page command
// or keeps its spreads, instead of dereferencing nothing.
TEST_F(DamagedDocument, NewPageTestsWhatItQueries) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Build();
    const UID spread = SpreadRef(db, 1).GetUID();
    auto pages = Get<ISpread>(db, spread)->GetPages();
    const UID layer = Get<ILayerList>(db, db->GetRootUID())->GetNthUID(0);
    Get<ISpread>(db, spread)->SetPages({layer, pages[1]});
    EXPECT_EQ(LayoutCmds::NewPages({UIDRef(db, spread), 1, 0}), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // With a size given no geometry is asked for; the shuffle leaves the
    // spread it cannot move alone.
    EXPECT_EQ(LayoutCmds::NewPages({UIDRef(db, spread), 1, 2, 300, 400}), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Get<ISpread>(db, spread)->GetNthPageUID(0), layer);
}

}  // namespace damaged
}  // namespace hosttest

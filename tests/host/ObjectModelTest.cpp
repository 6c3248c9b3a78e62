#include "HostFixture.h"

#include "host/FactoryList.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace hosttest {
namespace {

static_assert(!std::is_convertible_v<ClassID, PMIID> && !std::is_convertible_v<PMIID, ImplementationID> &&
                  !std::is_convertible_v<ImplementationID, ClassID>,
              "the three kinds of ID must not mix");

class ObjectModel : public HostTest {};

TEST_F(ObjectModel, InterfacesAreFoundByIDAndShareTheObjectsCount) {
    IDataBase* db = DocumentBuilder().Build();
    ASSERT_NE(db, nullptr);
    const UID frame = AddFrame(db, 0, {10, 10, 110, 60});
    ASSERT_TRUE(frame.IsValid());
    InterfacePtr<IGeometry> geometry(UIDRef(db, frame), kGeometryIID);
    ASSERT_TRUE(geometry);
    // Another interface of the same object, and one it does not have.
    InterfacePtr<IHierarchy> hierarchy(geometry, kHierarchyIID);
    EXPECT_TRUE(hierarchy);
    EXPECT_FALSE(InterfacePtr<ISpread>(geometry, kSpreadIID));
    EXPECT_EQ(GetUIDRef(hierarchy.get()), UIDRef(db, frame));
    EXPECT_EQ(GetClass(geometry.get()), kSplineItemBoss);
    // A plug-in's interface added to the page item base reaches frames,
    // groups and pages alike.
    EXPECT_TRUE(InterfacePtr<ITestData>(geometry, ITestData::kDefaultIID));
    EXPECT_TRUE(InterfacePtr<ITestData>(PageRef(db, 0), ITestData::kDefaultIID));
}

TEST_F(ObjectModel, TheObjectItselfAnswersAsAnyOfItsInterfaces) {
    IDataBase* db = DocumentBuilder().Build();
    const UID frame = AddFrame(db, 0, {10, 10, 110, 60});
    // 257 asks for the object, not one interface; also while a fault on
    // another name sends queries down their slower path.
    for (bool faulted : {false, true}) {
        SCOPED_TRACE(faulted);
        std::optional<ScopedFault> fault;
        if (faulted) fault.emplace("ISpread");
        InterfacePtr<IPMUnknown> object(UIDRef(db, frame), PMIID(257));
        ASSERT_TRUE(object);
        EXPECT_EQ(GetUIDRef(object.get()), UIDRef(db, frame));
        EXPECT_TRUE(InterfacePtr<IGeometry>(object, kGeometryIID));
        EXPECT_FALSE(InterfacePtr<ISpread>(object, kSpreadIID));
    }
}

TEST_F(ObjectModel, DeletedObjectsAnswerInvalidClassAndLiveOnWhileHeld) {
    IDataBase* db = DocumentBuilder().Build();
    const UID frame = AddFrame(db, 0, {10, 10, 110, 60});
    InterfacePtr<ITestData> held(UIDRef(db, frame), ITestData::kDefaultIID);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(db, {frame})), kSuccess);
    EXPECT_EQ(db->GetClass(frame), kInvalidClass);
    EXPECT_FALSE(UIDRef(db, frame).ExistsInDB());
    EXPECT_FALSE(InterfacePtr<IGeometry>(UIDRef(db, frame), kGeometryIID));
    // The holder's interface is still usable, but no longer in the database.
    EXPECT_EQ(held->Get(), "");
    EXPECT_EQ(GetDataBase(held.get()), nullptr);
}

TEST_F(ObjectModel, UIDsAreNeverHandedOutTwice) {
    IDataBase* db = DocumentBuilder().Build();
    const UID a = AddFrame(db, 0, {10, 10, 20, 20});
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(db, {a})), kSuccess);
    const UID b = AddFrame(db, 0, {10, 10, 20, 20});
    EXPECT_GT(b, a);
    // Neither an abort nor an undo gives a UID back.
    {
        ScopedSequence seq(PMString("aborted"));
        AddFrame(db, 0, {10, 10, 20, 20});
    }
    ASSERT_TRUE(CmdUtils::Undo(db));
    const UID c = AddFrame(db, 0, {10, 10, 20, 20});
    EXPECT_GT(c.Get(), b.Get() + 1);
}

TEST_F(ObjectModel, AQueryMadeToFailByNameReachesTheCallersFailurePath) {
    IDataBase* db = DocumentBuilder().Spreads({1, 2}).Build();
    const auto before = DocUtils::DocumentBytes(db);
    {
        ScopedFault fault("IPageList");
        EXPECT_FALSE(InterfacePtr<IPageList>(LayoutUtils::GetDocument(db), kPageListIID));
        // The delete-page command cannot find the page list and fails cleanly.
        EXPECT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 0))), kInvalidArgument);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kInvalidArgument);
    }
    EXPECT_EQ(DocUtils::DocumentBytes(db), before);
    EXPECT_TRUE(InterfacePtr<IPageList>(LayoutUtils::GetDocument(db), kPageListIID));
}

TEST_F(ObjectModel, CommandCreationAndProcessingCanFailByName) {
    IDataBase* db = DocumentBuilder().Build();
    PageCmdSpec spec;
    spec.spread = SpreadRef(db, 0);
    {
        ScopedFault fault("kNewPageCmdBoss", kFailure, 1);  // the first creation only
        EXPECT_EQ(CmdUtils::CreateCommand(kNewPageCmdBoss), nullptr);
        EXPECT_EQ(LayoutCmds::NewPages(spec), kSuccess);
    }
    {
        ScopedFault fault("kNewPageCmdBoss:Do", kFileError);
        EXPECT_EQ(LayoutCmds::NewPages(spec), kFileError);
    }
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db), kPageListIID);
    EXPECT_EQ(pages->GetPageCount(), 2);
}

TEST_F(ObjectModel, MissingImplementationLeavesTheInterfaceOut) {
    // A class naming an implementation no plug-in registered: the object
    // exists without that interface, as when a plug-in is absent.
    const ClassID cls{0xa7c10};
    BossTable::instance().define(cls, "kHalfBoss", ClassID(),
                                 {{ITestData::kDefaultIID, ImplementationID(0xa7c02)},
                                  {PMIID(0xa7c11), ImplementationID(0xa7cff)}});
    InterfacePtr<ITestData> data(static_cast<ITestData*>(CreateObject(cls, ITestData::kDefaultIID)));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->QueryInterface(PMIID(0xa7c11)), nullptr);
    EXPECT_TRUE(BossTable::instance().isA(kButtonBoss, kPageItemBoss));
    EXPECT_FALSE(BossTable::instance().isA(kPageBoss, kPageItemBoss));
}

TEST_F(ObjectModel, KindsFollowTheClassTableThroughRepeatedQuestionsAndRedefinitions) {
    // A chain of classes, each derived from the one before, asked about in
    // every pair twice (the second round is answered from what the first
    // learnt), then again after one link of the chain is redefined.
    constexpr std::uint32_t kFirst = 0xa7d00;
    constexpr int kChain = 40;
    auto& table = BossTable::instance();
    const auto define = [&table](std::uint32_t cls, std::uint32_t parent) {
        table.define(ClassID(cls), "kChainBoss", parent ? ClassID(parent) : ClassID(), {});
    };
    for (int i = 0; i < kChain; ++i) define(kFirst + i, i ? kFirst + i - 1 : 0);
    const auto expectChain = [&table](int cut) {
        // Below `cut` a class descends from every class at or under it; from
        // `cut` on, the chain starts afresh at `cut`.
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < kChain; ++i)
                for (int j = 0; j < kChain; ++j) {
                    const bool expected = j <= i && (i < cut || j >= cut);
                    ASSERT_EQ(table.isA(ClassID(kFirst + i), ClassID(kFirst + j)), expected)
                        << "class " << i << " base " << j << " round " << round << " cut " << cut;
                }
    };
    expectChain(kChain);
    // A question answered just before a redefinition is answered afresh.
    const ClassID below(kFirst + 5), above(kFirst + 30);
    ASSERT_TRUE(table.isA(above, below));
    define(kFirst + 20, 0);  // the chain breaks in two
    EXPECT_FALSE(table.isA(above, below));
    expectChain(20);
    ASSERT_FALSE(table.isA(above, below));
    define(kFirst + 20, kFirst + 19);  // and is whole again
    EXPECT_TRUE(table.isA(above, below));
    expectChain(kChain);
}

TEST_F(ObjectModel, ObjectsAreMadeAsTheClassStandsWhenTheyAreMade) {
    // Each state of the class is asked about several times before it
    // changes, so that an answer kept from an earlier state would show.
    auto& table = BossTable::instance();
    const ClassID cls{0xa7e00};
    IDataBase* db = DocumentBuilder().Build();
    const auto made = [&](int times) {
        int answered = 0;
        for (int i = 0; i < times; ++i) {
            InterfacePtr<ITestData> data(static_cast<ITestData*>(CreateObject(cls, ITestData::kDefaultIID)));
            answered += data ? 1 : 0;
        }
        return answered;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(table.isDefined(cls));
        EXPECT_FALSE(db->NewObject(cls).IsValid());
    }
    EXPECT_EQ(made(3), 0);
    table.define(cls, "kLateBoss", ClassID(), {});
    EXPECT_TRUE(table.isDefined(cls));
    EXPECT_TRUE(db->NewObject(cls).IsValid());
    EXPECT_EQ(made(3), 0);  // defined, but without the interface
    table.addIn(cls, ITestData::kDefaultIID, ImplementationID(0xa7c02));
    EXPECT_EQ(made(3), 3);
    const UID withData = db->NewObject(cls);
    EXPECT_TRUE(InterfacePtr<ITestData>(UIDRef(db, withData), ITestData::kDefaultIID));
    table.removeAddIn(cls, ITestData::kDefaultIID);
    EXPECT_EQ(made(3), 0);
}

// Implementations of several sizes and alignments that fill their bytes
// with a mark of their own: one built over another, or left undestroyed,
// shows.
class IProbe : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xa7f01};
    virtual bool Intact() const = 0;
    virtual const void* Start() const = 0;
    virtual std::size_t Size() const = 0;
    virtual std::size_t Alignment() const = 0;
};
int gLiveProbes = 0;
int gSpoiltProbes = 0;
template <std::size_t N, std::size_t A>
class alignas(A) Probe : public CPMUnknown<IProbe> {
public:
    explicit Probe(Boss* boss) : CPMUnknown(boss) {
        ++gLiveProbes;
        std::fill(std::begin(fBytes), std::end(fBytes), kMark);
    }
    ~Probe() override {
        --gLiveProbes;
        if (!Intact()) ++gSpoiltProbes;
    }
    bool Intact() const override {
        return std::all_of(std::begin(fBytes), std::end(fBytes), [](unsigned char c) { return c == kMark; });
    }
    const void* Start() const override { return this; }
    std::size_t Size() const override { return sizeof(*this); }
    std::size_t Alignment() const override { return A; }

private:
    static constexpr unsigned char kMark = static_cast<unsigned char>(N * 7 + A);
    unsigned char fBytes[N];
};
using TinyProbe = Probe<1, 1>;
using WideProbe = Probe<320, 8>;
using PairProbe = Probe<40, 16>;
using OverAlignedProbe = Probe<24, 64>;  // beyond what the allocator promises
using HeapProbe = Probe<16, 8>;          // registered without a placement
CREATE_PMINTERFACE(TinyProbe, 0xa7f11);
CREATE_PMINTERFACE(WideProbe, 0xa7f12);
CREATE_PERSIST_PMINTERFACE(PairProbe, 0xa7f13);
CREATE_PMINTERFACE(OverAlignedProbe, 0xa7f14);
const ImplementationRegistration sHeapProbe(ImplementationID(0xa7f15), "HeapProbe",
                                            [](Boss* boss) -> IPMUnknown* { return new HeapProbe(boss); });

TEST_F(ObjectModel, ImplementationsOfAnObjectNeitherOverlapNorOutliveIt) {
    const ClassID cls{0xa7f00};
    std::vector<InterfaceEntry> entries;
    for (std::uint32_t i = 0; i < 5; ++i) entries.push_back({PMIID(0xa7f21 + i), ImplementationID(0xa7f11 + i)});
    // Twice each, interleaved with the test data: the same layout serves
    // implementations placed after one made alone.
    BossTable::instance().define(cls, "kProbeBoss", ClassID(),
                                 {entries[0], {ITestData::kDefaultIID, ImplementationID(0xa7c02)}, entries[1],
                                  entries[2], entries[3], entries[4]});
    IDataBase* db = DocumentBuilder().Build();
    ASSERT_EQ(gLiveProbes, 0);
    std::vector<InterfacePtr<ITestData>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.emplace_back(static_cast<ITestData*>(CreateObject(cls, ITestData::kDefaultIID)));
        objects.emplace_back(UIDRef(db, db->NewObject(cls)), ITestData::kDefaultIID);
    }
    EXPECT_EQ(gLiveProbes, 30);
    std::vector<std::pair<const unsigned char*, const unsigned char*>> ranges;
    for (const auto& object : objects) {
        ASSERT_TRUE(object);
        object->Set("kept");  // a heap member of an implementation between the probes
        for (const auto& e : entries) {
            InterfacePtr<IProbe> probe(object, e.iid);
            ASSERT_TRUE(probe);
            EXPECT_TRUE(probe->Intact());
            const auto* start = static_cast<const unsigned char*>(probe->Start());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % probe->Alignment(), 0u) << e.impl.value;
            ranges.emplace_back(start, start + probe->Size());
        }
        EXPECT_EQ(object->Get(), "kept");
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    // Each goes with its object, whether it is let go or deleted.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(db->DeleteObject(GetUID(objects[2 * i + 1].get())));
    objects.clear();
    EXPECT_EQ(gLiveProbes, 0);
    EXPECT_EQ(gSpoiltProbes, 0);
}

// Objects of two sizes made and let go in turns, so that a block a released
// object leaves serves a later one: no two live objects share bytes, and
// none spoils another's.
TEST_F(ObjectModel, ABlockAnObjectLeavesServesOnlyAnObjectItFits) {
    const ClassID small{0xa7f30}, large{0xa7f31};
    std::vector<InterfaceEntry> entries;
    for (std::uint32_t i = 0; i < 4; ++i) entries.push_back({PMIID(0xa7f21 + i), ImplementationID(0xa7f11 + i)});
    BossTable::instance().define(small, "kSmallProbeBoss", ClassID(), {entries[0], entries[1], entries[2]});
    // The same implementation twice more, under other interfaces: a larger block.
    BossTable::instance().define(large, "kLargeProbeBoss", ClassID(),
                                 {entries[0], entries[1], entries[2], {PMIID(0xa7f31), ImplementationID(0xa7f12)},
                                  {PMIID(0xa7f32), ImplementationID(0xa7f12)}});
    const std::vector<PMIID> smallIIDs{entries[0].iid, entries[1].iid, entries[2].iid};
    std::vector<PMIID> largeIIDs = smallIIDs;
    largeIIDs.push_back(PMIID(0xa7f31));
    largeIIDs.push_back(PMIID(0xa7f32));
    struct Live {
        InterfacePtr<IProbe> object;
        const std::vector<PMIID>* iids;
    };
    std::vector<Live> live;
    const auto check = [&live] {
        std::vector<std::pair<const unsigned char*, const unsigned char*>> ranges;
        for (const auto& l : live)
            for (PMIID iid : *l.iids) {
                InterfacePtr<IProbe> probe(l.object, iid);
                ASSERT_TRUE(probe);
                EXPECT_TRUE(probe->Intact());
                const auto* start = static_cast<const unsigned char*>(probe->Start());
                ranges.emplace_back(start, start + probe->Size());
            }
        std::sort(ranges.begin(), ranges.end());
        for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    };
    // Made in one order, let go in another: each size finds blocks of the
    // other waiting.
    for (int round = 0; round < 40; ++round) {
        const bool largeFirst = round % 2 == 0;
        for (int i = 0; i < 3; ++i) {
            const bool isLarge = (i % 2 == 0) == largeFirst;
            live.push_back({InterfacePtr<IProbe>(static_cast<IProbe*>(CreateObject(isLarge ? large : small, entries[0].iid))),
                            isLarge ? &largeIIDs : &smallIIDs});
        }
        check();
        live.erase(live.begin() + (round % static_cast<int>(live.size())));
        if (live.size() > 5) live.erase(live.begin());
        check();
    }
    live.clear();
    EXPECT_EQ(gLiveProbes, 0);
    EXPECT_EQ(gSpoiltProbes, 0);
}

TEST_F(ObjectModel, UIDListAndReferencesBehaveAsValues) {
    IDataBase* db = DocumentBuilder().Build();
    UIDList list(db, {UID(3), UID(5)});
    list.Insert(UID(4), 1);
    EXPECT_EQ(list.Location(UID(4)), 1);
    EXPECT_EQ(list.Location(UID(9)), -1);
    EXPECT_EQ(list.GetRef(2), UIDRef(db, UID(5)));
    EXPECT_TRUE(UIDRef::gNull.IsNull());
    EXPECT_FALSE(UIDRef::gNull.ExistsInDB());
    IDataBase other("other");
    EXPECT_TRUE(UIDRef(db, UID(5)) < UIDRef(db, UID(6)));
    EXPECT_NE(UIDRef(db, UID(5)), UIDRef(&other, UID(5)));
}

}  // namespace
}  // namespace hosttest

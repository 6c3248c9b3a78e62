// The tree view's cost per scroll in a long list: the rows on screen are
// made anew, and the list of shown nodes is walked once. The peer is that
// walk alone (the adapter's own cost); "vs_walk" is scroll time over it,
// and "rows" how many row widgets the view holds (a bound: the rows in view).
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace host;

namespace {

// Builds a two-level tree out of integer paths and times how long its view takes to jump between
// two distant scroll positions. A node is the list of child indexes leading to it from the root,
// so the adapter computes parents, children and counts from the path alone and stores no tree. The
// widget manager gives each node the same row, and the boss registered below joins both to the
// stock tree view. The benchmark sets the leaf count first, then builds and expands the tree,
// times the bare walk, and scrolls.
constexpr std::int32_t kBenchNodeType = 0xbe001;

class PathNode : public NodeIDClass {
public:
    explicit PathNode(std::vector<std::int32_t> path) : fPath(std::move(path)) {}
    std::int32_t GetNodeType() const override { return kBenchNodeType; }
    // Orders paths lexicographically by number, so {0} comes before {0, 2}, and {0, 2} before {0,
    // 10}. The cast is unchecked: both nodes must be PathNodes.
    std::int32_t Compare(const NodeIDClass* o) const override {
        const auto& p = static_cast<const PathNode*>(o)->fPath;
        return fPath < p ? -1 : (p < fPath ? 1 : 0);
    }
    NodeIDClass* Clone() const override { return new PathNode(fPath); }
    void Read(IPMStream*) override {}
    void Write(IPMStream*) override {}
    PMString GetDescription() const override { return {}; }
    std::vector<std::int32_t> fPath;
};
const PathNode* path(const NodeID& n) { return static_cast<const PathNode*>(n.Get()); }

// The adapter reads this on each count, so it has to be set before the tree is built and stay put
// while the tree lives.
std::int32_t gChildren = 1000;

// The root has one node; that one has gChildren leaves.
class Adapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    using CPMUnknown::CPMUnknown;
    NodeID_rv GetRootNode() const override { return new PathNode({}); }
    // Drops the last index: {0, 7} gives {0}, and {0} gives the root's empty path. The root and an
    // invalid node give an empty NodeID, which ends a climb.
    NodeID_rv GetParentNode(const NodeID& n) const override {
        if (!n || path(n)->fPath.empty()) return {};
        auto p = path(n)->fPath;
        p.pop_back();
        return new PathNode(p);
    }
    std::int32_t GetNumChildren(const NodeID& n) const override {
        // An invalid node gets a depth of 9, which falls through to no children, just like a leaf
        // of depth 2.
        const auto size = n ? path(n)->fPath.size() : 9;
        return size == 0 ? 1 : (size == 1 ? gChildren : 0);
    }
    // Does not check nth against the child count, and n must be valid because its path is read
    // directly.
    NodeID_rv GetNthChild(const NodeID& n, const std::int32_t& nth) const override {
        auto p = path(n)->fPath;
        p.push_back(nth);
        return new PathNode(p);
    }
    // The last index of a path is the node's place among its siblings; c must not be the root,
    // whose path is empty.
    std::int32_t GetChildIndex(const NodeID&, const NodeID& c) const override { return path(c)->fPath.back(); }
    NodeID_rv GetGenericNodeID() const override { return new PathNode({}); }
};

// A row is 20 high, so the 400 high view built below has room for 20 of them.
const WidgetSpec kRow{kTreeNodeWidgetBoss, WidgetID(1), {0, 0, 200, 20}, "", true, true, 0, {}, {}, {
    {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
    {kStaticTextWidgetBoss, WidgetID(2), {18, 0, 200, 20}}}};

class WidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit WidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override {
        return static_cast<IControlView*>(ViewResources::CreateWidget(kRow));
    }
    // The same ID as in kRow, for each node, so that all rows count as one kind of widget.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(1); }
};

CREATE_PMINTERFACE(Adapter, 0xbe001);
CREATE_PMINTERFACE(WidgetMgr, 0xbe002);
// The two implementation IDs must match those given to CREATE_PMINTERFACE above, and the class ID
// is the one the benchmark's WidgetSpec asks for.
const BossRegistration sTree(ClassID(0xbe001), "kBenchTreeBoss", kTreeViewWidgetBoss,
                             {{kTreeViewHierarchyAdapterIID, ImplementationID(0xbe001)},
                              {kTreeViewWidgetMgrIID, ImplementationID(0xbe002)}});

double walkSeconds(const ITreeViewHierarchyAdapter& a) {
    const auto start = std::chrono::steady_clock::now();
    const NodeID root = a.GetRootNode();
    const NodeID all = a.GetNthChild(root, 0);
    std::size_t n = 0;
    // Each turn makes a fresh node through the adapter, so the time includes one path copy and
    // allocation per leaf.
    for (std::int32_t i = 0; i < a.GetNumChildren(all); ++i) n += a.GetNthChild(all, i).IsValid() ? 1 : 0;
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TreeScroll(benchmark::State& state) {
    Session::Start();
    gChildren = static_cast<std::int32_t>(state.range(0));
    {
        // The enclosing block makes the interface pointers go out of scope before Session::Stop.
        WidgetSpec spec{ClassID(0xbe001), WidgetID(7), {0, 0, 200, 400}};
        InterfacePtr<IControlView> tree(static_cast<IControlView*>(ViewResources::CreateWidget(spec)));
        InterfacePtr<ITreeViewMgr> mgr(tree, kTreeViewMgrIID);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
        mgr->ChangeRoot(true);
        // The leaves are shown only once their parent, the root's single child, is expanded;
        // without this there would be no long list to scroll.
        mgr->ExpandNode(adapter->GetNthChild(mgr->GetRootNode(), 0));
        double walk = 0;
        // The mean of five walks steadies the divisor used for vs_walk.
        for (int i = 0; i < 5; ++i) walk += walkSeconds(*adapter);
        walk /= 5;
        double scrolled = 0;
        std::int32_t top = 0;
        for (auto _ : state) {
            // With 1000 leaves the position alternates between 500 and 0.
            top = top == 0 ? gChildren / 2 : 0;  // every row on screen changes
            const auto start = std::chrono::steady_clock::now();
            mgr->SetScrollPosition(top);
            scrolled += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        InterfacePtr<IPanelControlData> rows(tree, kPanelControlDataIID);
        state.counters["rows"] = rows->Length();
        // Mean seconds per scroll over seconds per walk: 100 scrolls taking 0.2 s in total against
        // a walk of 0.001 s give 2.
        state.counters["vs_walk"] = scrolled / static_cast<double>(state.iterations()) / walk;
        mgr->ClearTree(false);
    }
    Session::Stop();
}
BENCHMARK(BM_TreeScroll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

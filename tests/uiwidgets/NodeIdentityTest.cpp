// Tree node identity and the hierarchy adaptor base: parents, children,
// child indices, order, streaming and descriptions.
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/Stream.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;
using namespace widgettest;

namespace {

// Overrides the tree type and the child count. Type 9 differs from the 42 most cases give their
// nodes, so a result shows where its type came from. Nodes with paths of length 0 or 1 have 4
// children, longer ones none.
class Adaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    Adaptor() : inTOVAUIIntNodeHierarchyAdaptor(nullptr) {}
    int32_t getNodeType() const override { return 9; }
    size_t getNumChildren(const dtpIntPath& path) const override { return path.size() < 2 ? 4 : 0; }
};

NodeID node(int32_t type, dtpIntPath path) { return inTOVAUIIntNodeID::create(type, path); }

// "type:path" of a node, "invalid" for none.
std::string show(const NodeID& n)
{
    // The result is null for an empty node, so the type and path are read only after the check.
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(n);
    return own ? std::to_string(own->getTreeType()) + ":" + dtpIntPath::toString(own->getPath()) : "invalid";
}

// A node of another class. Its Compare answers 0 to everything, so a caller going by Compare alone
// would take it for equal to each of its own nodes.
class Foreign : public NodeIDClass {
public:
    int32_t GetNodeType() const override { return 0xb0011; }
    int32_t Compare(const NodeIDClass*) const override { return 0; }
    NodeIDClass* Clone() const override { return new Foreign; }
    void Read(IPMStream*) override {}
    void Write(IPMStream*) override {}
    PMString GetDescription() const override { return PMString(); }
};

using NodeIdentity = WidgetTest;

TEST_F(NodeIdentity, TheAdaptorBaseAnswersInPathsAndKeepsTheTreeType)
{
    Adaptor adaptor;
    const NodeID foreign(new Foreign);
    struct Case {
        const char* name;
        std::string got;
        const char* expected;
    };
    // Parents and children take the tree type of the node passed in: the parent of 42:[2, 5] is
    // 42:[2], not 9:[2]. GetNthChild refuses -1 but does not check against the count, so child 17
    // of a node with 4 children is still made. GetChildIndex answers the last index of a path
    // exactly one longer than the parent's, without comparing the leading indices: [1, 4] under
    // [0] gives 4, while [0, 1, 2] is two levels down and gives -1.
    const Case cases[] = {
        {"root", show(adaptor.GetRootNode()), "9:"},
        {"root's parent", show(adaptor.GetParentNode(adaptor.GetRootNode())), "invalid"},
        {"parent of [2, 5]", show(adaptor.GetParentNode(node(42, {2, 5}))), "42:2"},
        {"foreign parent", show(adaptor.GetParentNode(foreign)), "invalid"},
        {"child -1", show(adaptor.GetNthChild(node(42, {1}), -1)), "invalid"},
        {"child beyond the count", show(adaptor.GetNthChild(node(42, {1}), 17)), "42:1, 17"},
        {"children of a node", std::to_string(adaptor.GetNumChildren(node(42, {1}))), "4"},
        {"children of a foreign node", std::to_string(adaptor.GetNumChildren(foreign)), "0"},
        {"index ([0], [1, 4])", std::to_string(adaptor.GetChildIndex(node(9, {0}), node(9, {1, 4}))), "4"},
        {"index ([0], [0, 1, 2])", std::to_string(adaptor.GetChildIndex(node(9, {0}), node(9, {0, 1, 2}))), "-1"},
        {"index of a foreign child", std::to_string(adaptor.GetChildIndex(node(9, {0}), foreign)), "-1"},
        {"generic equals root",
         std::to_string(adaptor.GetGenericNodeID()->Compare(adaptor.GetRootNode().Get())), "0"},
        {"should add", std::to_string(adaptor.ShouldAddNthChild(node(9, {}), 3)), "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST_F(NodeIdentity, NodesOrderByTreeTypeThenPathAndForeignNodesAreReported)
{
    // Listed in the expected order, so a node's position is its rank: a path comes before its own
    // extensions, [0, 1] before [1], and type 200 comes last even with an empty path.
    const std::vector<NodeID> ordered = {node(100, {}),     node(100, {0}), node(100, {0, 0}),
                                         node(100, {0, 1}), node(100, {1}), node(200, {})};
    inTOVAUIIntNodeIDLess less;
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Both loops run the full range, so each pair is checked both ways round and each node
        // against itself, where less must be false and Compare 0.
        for (size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(less(ordered[i], ordered[j]), i < j) << show(ordered[i]) << " < " << show(ordered[j]);
            const int32_t expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(ordered[i]->Compare(ordered[j].Get()), expected) << show(ordered[i]) << " " << show(ordered[j]);
        }
    }
    // The tree type decides whatever the paths.
    EXPECT_TRUE(less(node(100, {9, 9}), node(200, {0})));
    const NodeID foreign(new Foreign);
    // A foreign node on either side makes less answer false and logs the operand concerned, nodeA
    // for the left and nodeB for the right.
    EXPECT_FALSE(less(foreign, node(1, {})));
    EXPECT_FALSE(less(node(1, {}), foreign));
    // A null node also compares as 0, so 0 alone does not prove two nodes equal; the logged
    // theNodeID tells this case apart.
    EXPECT_EQ(ordered[0]->Compare(nullptr), 0);
    EXPECT_EQ(asserts("operator()", "nodeA"), 1);
    EXPECT_EQ(asserts("operator()", "nodeB"), 1);
    EXPECT_EQ(asserts("Compare", "theNodeID"), 1);
}

TEST_F(NodeIdentity, APathStreamsAsItsCountAndIndicesAndReadsIntoAnotherTreeType)
{
    inTOVAUIIntNodeID written(7, dtpIntPath{3, 0, 7});
    MemoryStream out;
    written.Write(&out);
    MemoryStream raw(out.Bytes());
    // Three indices take four values, the count first. The closing 7 is the last index and not the
    // tree type, which is not streamed at all.
    std::vector<int32_t> values(4);
    for (int32_t& value : values)
        raw.XferInt32(value);
    EXPECT_EQ(values, (std::vector<int32_t>{3, 3, 0, 7}));
    EXPECT_TRUE(raw.AtEnd());

    // Starts with another type and a path of its own, to show that Read replaces the path instead
    // of appending to it and leaves the type alone.
    inTOVAUIIntNodeID read(42, dtpIntPath{9});
    MemoryStream in(out.TakeBytes());
    read.Read(&in);
    EXPECT_EQ(read.getPath(), (dtpIntPath{3, 0, 7}));
    EXPECT_EQ(read.getTreeType(), 42);
    // A null stream must leave the node as it was.
    read.ReadWrite(nullptr);
    EXPECT_EQ(read.getPath(), (dtpIntPath{3, 0, 7}));

    // The description puts a separator after each index, the last included, so an empty path ends
    // right after "Path: ".
    EXPECT_EQ(read.GetDescription().GetUTF8String(), "inTOVAUIIntNodeID - tree type: 42 Path: 3, 0, 7, ");
    EXPECT_EQ(inTOVAUIIntNodeID(5, dtpIntPath()).GetDescription().GetUTF8String(),
              "inTOVAUIIntNodeID - tree type: 5 Path: ");
    // Clone hands over a new object that the caller must delete.
    std::unique_ptr<NodeIDClass> copy(read.Clone());
    EXPECT_EQ(copy->Compare(&read), 0);
    EXPECT_EQ(copy->GetNodeType(), 0xa7b11);
}

}  // namespace

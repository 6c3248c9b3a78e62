// A tree widget without a screen, for tests of the tree models: it asks its
// adaptor for the root, counts and maps the shown children of a node,
// expands nodes on demand as a widget does when the user opens them, reads
// node texts, and prints what it shows as indented lines (two blanks per
// level) to compare with a dump written by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class HeadlessTreeView {
public:
    // A node's identity as the widget stores it: the model's path.
    using NodeID = std::vector<int32_t>;

    struct Adaptor {
        // Asks for the root; false when the model has none.
        std::function<bool()> root;
        // Called when a node is opened, before its children are counted.
        std::function<void(const NodeID&)> expand;
        std::function<int32_t(const NodeID&)> childCount;
        // The node shown at that index below the parent.
        std::function<NodeID(const NodeID& parent, int32_t shownIndex)> childAt;
        std::function<std::string(const NodeID&)> text;
    };

    explicit HeadlessTreeView(Adaptor adaptor) : fAdaptor(std::move(adaptor)) {}

    bool hasRoot() { return fAdaptor.root(); }
    // Opens the node, then answers its shown children in order.
    std::vector<NodeID> open(const NodeID& node);
    std::string text(const NodeID& node) { return fAdaptor.text(node); }
    // The shown subtree below the node, opened to the given depth (1: the
    // children only); empty without a root.
    std::string dump(const NodeID& node, int depth);
    // The node reached by following shown indices from the root.
    NodeID find(const std::vector<int32_t>& shownIndices);

    int opened() const { return fOpened; }

private:
    void dumpInto(std::string& out, const NodeID& node, int depth, int indent);

    Adaptor fAdaptor;
    int fOpened = 0;
};

}  // namespace testsupport

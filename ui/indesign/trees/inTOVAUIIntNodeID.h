// The node identity of every tree of the UI: a tree type and the path of
// child indices from the root. A host node of another node type is foreign.
#pragma once

#include "host/ui/TreeView.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>

class inTOVAUIIntNodeID : public host::NodeIDClass {
public:
    static constexpr int32_t kNodeType = 0xa7b11;

    inTOVAUIIntNodeID(int32_t treeType, dtpIntPath path) : fPath(std::move(path)), fTreeType(treeType) {}
    // A new handle owning a new node.
    static host::NodeID create(int32_t treeType, const dtpIntPath& path);
    // The plug-in's node in the handle; null for a foreign or empty one.
    static const inTOVAUIIntNodeID* get(const host::NodeID& node);
    // The node a row widget (or its observer) stands for; null, logged as a
    // software assert at the caller's position, when it has none of ours.
    static const inTOVAUIIntNodeID* ofRow(const host::IPMUnknown* row, const char* file, int32_t line,
                                          const char* function);

    int32_t GetNodeType() const override { return kNodeType; }
    int32_t Compare(const host::NodeIDClass* other) const override;
    host::NodeIDClass* Clone() const override;
    void Read(host::IPMStream* stream) override { ReadWrite(stream); }
    void Write(host::IPMStream* stream) override { ReadWrite(stream); }
    host::PMString GetDescription() const override;
    // The count, then the indices; the tree type is not streamed.
    void ReadWrite(host::IPMStream* stream);

    // A count as a 32-bit number; 0, logged, when it does not fit.
    static int32_t toInt32(size_t count);

    const dtpIntPath& getPath() const { return fPath; }
    int32_t getTreeType() const { return fTreeType; }

private:
    dtpIntPath fPath;
    int32_t fTreeType;
};

// Sorting order of selected nodes: by tree type, then by path. A foreign
// node is reported and never orders first.
struct inTOVAUIIntNodeIDLess {
    bool operator()(const host::NodeID& a, const host::NodeID& b) const;
};

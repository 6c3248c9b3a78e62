/*
 * Implements a tree node's identity as a tree type plus a path of child indices, with creation,
 * comparison, copying and streaming. Host handles are turned back into this class by get, which
 * checks the node type before casting; the row lookup and the sorting order both rely on it.
 * Compare and the sorting order agree on tree type first, path second.
 */
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

#include "host/Stream.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"

#include <limits>
#include <string>

using namespace host;

namespace {
const char* const kIntNodeIDCategory = "inTOVAUIIntNodeID";
constexpr int32_t kFinestLevel = 5;
}  // namespace

// The caller does not own the returned node; it belongs to the handle of the row's node data.
const inTOVAUIIntNodeID* inTOVAUIIntNodeID::ofRow(const IPMUnknown* row, const char* file, int32_t line,
                                                  const char* function)
{
    InterfacePtr<ITreeNodeData> data(row, kTreeNodeDataIID);
    if (!data) {
        logSoftwareAssert(file, line, function, "treeNodeData");
        return nullptr;
    }
    const inTOVAUIIntNodeID* own = get(data->GetNodeID());
    if (!own)
        logSoftwareAssert(file, line, function, "treeNode");
    return own;
}

int32_t inTOVAUIIntNodeID::toInt32(size_t count)
{
    // Compared as size_t before the cast, so 2147483647 passes and 2147483648 gives 0 instead of a
    // negative number.
    if (count <= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return static_cast<int32_t>(count);
    logMessage(DTP_POS, kLogError, "%zu does not fit a 32-bit count\n", count);
    return 0;
}

NodeID inTOVAUIIntNodeID::create(int32_t treeType, const dtpIntPath& path)
{
    return NodeID(new inTOVAUIIntNodeID(treeType, path));
}

const inTOVAUIIntNodeID* inTOVAUIIntNodeID::get(const NodeID& node)
{
    // Validity is tested first because the type test dereferences the handle; the matching type is
    // what makes the static_cast correct.
    return node.IsValid() && node->GetNodeType() == kNodeType ? static_cast<const inTOVAUIIntNodeID*>(node.Get())
                                                               : nullptr;
}

// Unlike the sorting order, this casts without a type check, so the argument must be a node of
// this class. A null one is logged and compares as equal.
int32_t inTOVAUIIntNodeID::Compare(const NodeIDClass* other) const
{
    if (!other) {
        logSoftwareAssert(__FILE__, __LINE__, "Compare", "theNodeID");
        return 0;
    }
    // The host compares nodes of one tree only.
    const auto* node = static_cast<const inTOVAUIIntNodeID*>(other);
    // Testing the level first avoids building two descriptions for every comparison while the
    // logging is off.
    if (dtpLog::getInstance().isLevelEnabled(kFinestLevel, kIntNodeIDCategory))
        logMessageInCategory(DTP_POS, kFinestLevel, kIntNodeIDCategory, "Compare 'this': %s with: %s\n",
                             GetDescription().GetUTF8String().c_str(), node->GetDescription().GetUTF8String().c_str());
    if (fTreeType != node->fTreeType)
        return fTreeType < node->fTreeType ? -1 : 1;
    return dtpIntPath::compare(fPath, node->fPath);
}

NodeIDClass* inTOVAUIIntNodeID::Clone() const { return new inTOVAUIIntNodeID(fTreeType, fPath); }

PMString inTOVAUIIntNodeID::GetDescription() const
{
    std::string text = "inTOVAUIIntNodeID - tree type: " + std::to_string(fTreeType) + " Path: ";
    for (int32_t index : fPath.indices())
        text += std::to_string(index) + ", ";
    return PMString(text, PMString::kDontTranslateDuringCall);
}

// One routine serves both directions, since XferInt32 either writes its argument or overwrites it
// from the stream.
void inTOVAUIIntNodeID::ReadWrite(IPMStream* stream)
{
    if (!stream)
        return;
    int32_t count = toInt32(fPath.size());
    std::vector<int32_t> indices = fPath.indices();
    // Values read are appended below, so the old path must be dropped or it would stay in front of
    // the new one.
    if (stream->IsReading())
        indices.clear();
    stream->XferInt32(count);
    // When reading, count now holds the stream's number; zero or less gives an empty path, and a
    // failing stream ends the loop early.
    for (int32_t i = 0; i < count && stream->IsGood(); ++i) {
        // When writing, this is the index to store. When reading, the list is still shorter than i
        // + 1, so -1 goes in as a placeholder for the transfer to replace.
        int32_t value = static_cast<size_t>(i) < indices.size() ? indices[static_cast<size_t>(i)] : -1;
        stream->XferInt32(value);
        if (stream->IsReading())
            indices.push_back(value);
    }
    fPath = dtpIntPath(std::move(indices));
}

// A node compared with itself gives false, as std::sort requires.
bool inTOVAUIIntNodeIDLess::operator()(const NodeID& a, const NodeID& b) const
{
    const inTOVAUIIntNodeID* nodeA = inTOVAUIIntNodeID::get(a);
    if (!nodeA) {
        logSoftwareAssert(__FILE__, __LINE__, "operator()", "nodeA");
        return false;
    }
    const inTOVAUIIntNodeID* nodeB = inTOVAUIIntNodeID::get(b);
    if (!nodeB) {
        logSoftwareAssert(__FILE__, __LINE__, "operator()", "nodeB");
        return false;
    }
    if (nodeA->getTreeType() != nodeB->getTreeType())
        return nodeA->getTreeType() < nodeB->getTreeType();
    return dtpIntPath::compare(nodeA->getPath(), nodeB->getPath()) < 0;
}

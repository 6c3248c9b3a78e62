/*
 * Keeps a tree of named blocks that grows as blocks are entered, and tells observers when a break
 * switch fires. Entering moves the current path down to a child, leaving moves it back up, and
 * messages count against the node where the path stands. The wait flag, once raised, stays up
 * until resume or reset, so further events keep notifying in the meantime. Nothing here blocks;
 * the flag only signals that the caller has to wait.
 */
#include "ui/models/dtpDiagnosticDisplay.h"

#include "logic/core/dtpLog.h"
#include "logic/place/dtpDiagnosticInfo.h"

namespace dtpDiagnosticDisplay {

namespace {

bool* breakSwitch(NodeValue& node, int32_t kind)
{
    switch (kind) {
    case Model::kEnter:
        return &node.fBreakOnEnter;
    case Model::kMessage:
        return &node.fBreakOnMessage;
    case Model::kExit:
        return &node.fBreakOnExit;
    default:
        return nullptr;
    }
}

}  // namespace

Model& Model::instance()
{
    static Model model;
    model.ensureRoot();
    return model;
}

void Model::ensureRoot()
{
    if (empty())
        emplace(fRootPath, NodeValue());
}

void Model::reset()
{
    clear();
    fCurrentPath = dtpIntPath();
    fWaiting = false;
    fLogLines.clear();
    ensureRoot();
}

// Looks up without inserting, so a null result means the path has no node; getNodeValue, by
// contrast, creates a default node for an unknown path.
NodeValue* Model::find(const dtpIntPath& path)
{
    auto found = lower_bound(path);
    if (found == end() || dtpIntPath::compare(found->first, path) != 0)
        return nullptr;
    return &found->second;
}

void Model::notifyIfWaiting()
{
    if (fWaiting)
        notify();
}

void Model::diagnosticInfo(const dtpDiagnosticInfo& block, int32_t kind)
{
    const std::wstring& name = block.getName();
    if (kind == 0) {
        if (find(fCurrentPath) == nullptr) {
            logMessage(DTP_POS, kLogError, "Current node is invalid - enter");
            return;
        }
        dtpIntPath taken;
        // Children are numbered from 0 without gaps, so the first free index ends the search. With
        // children "a" and "b", entering "b" again reuses index 1 and its switches, while "c"
        // creates index 2.
        for (int32_t index = 0;; ++index) {
            dtpIntPath candidate = dtpIntPath::child(fCurrentPath, index);
            NodeValue* node = find(candidate);
            if (node == nullptr) {
                NodeValue created;
                created.fTitle = name;
                // Set before the check below, so the first entry into a new block already raises
                // the wait flag.
                created.fBreakOnEnter = true;
                created.fBreakOnMessage = true;
                emplace(candidate, created);
                taken = candidate;
                break;
            }
            if (node->fTitle == name) {
                taken = candidate;
                break;
            }
        }
        fCurrentPath = taken;
        addLogLine(name, L"enter");
        if (find(fCurrentPath)->fBreakOnEnter)
            fWaiting = true;
        notifyIfWaiting();
        return;
    }
    if (kind == 1) {
        NodeValue* node = find(fCurrentPath);
        if (node == nullptr)
            logMessage(DTP_POS, kLogError, "Current node is invalid - exit");
        else if (node->fBreakOnExit)
            fWaiting = true;
        // Logged before the path moves up, so entry and exit show the same depth: a block entered
        // from the root gives "(1) name enter" and "(1) name exit".
        addLogLine(name, L"exit");
        if (!fCurrentPath.empty())
            fCurrentPath = dtpIntPath::parent(fCurrentPath);
        // Returning to the root notifies even when no switch fired, so observers see the finished
        // run.
        if (fWaiting || fCurrentPath.empty())
            notify();
        return;
    }
    notifyIfWaiting();
}

void Model::diagnosticMessage(const std::wstring& text)
{
    NodeValue* node = find(fCurrentPath);
    if (node == nullptr)
        logMessage(DTP_POS, kLogError, "Current node is invalid - message");
    else if (node->fBreakOnMessage)
        fWaiting = true;
    addLogLine(text, std::wstring());
    notifyIfWaiting();
}

void Model::resume()
{
    fWaiting = false;
    notify();
}

void Model::setBreak(int32_t kind, const dtpIntPath& path, bool value)
{
    NodeValue* node = find(path);
    if (node == nullptr) {
        const std::string text = dtpIntPath::toString(path);
        const std::wstring wide(text.begin(), text.end());
        logMessage(DTP_POS, kLogError, "setBreak node is invalid - %ls", wide.c_str());
        return;
    }
    if (bool* flag = breakSwitch(*node, kind))
        *flag = value;
}

void Model::titleClick(int32_t kind)
{
    if (empty())
        return;
    const dtpIntPath first{0};
    NodeValue* top = find(first);
    if (top == nullptr) {
        logMessage(DTP_POS, kLogError, "titleClick node is invalid - %ls", L"0");
        return;
    }
    if (bool* flag = breakSwitch(*top, kind)) {
        // The first top-level node decides for all: its switch is inverted once, before the loop
        // overwrites it, and every node gets that value, the root included. The null check above
        // covers the whole loop, since it depends on kind alone.
        const bool value = !*flag;
        for (auto& entry : *this)
            *breakSwitch(entry.second, kind) = value;
    }
    notify();
}

NodeValue& Model::getNodeValue(const dtpIntPath& path)
{
    return (*this)[path];
}

int32_t Model::getNumChildren(const dtpIntPath& path) const
{
    // Counts up to the first missing index, which relies on children being numbered without gaps.
    int32_t count = 0;
    while (this->count(dtpIntPath::child(path, count)) != 0)
        ++count;
    return count;
}

void Model::addLogLine(const std::wstring& name, const std::wstring& suffix)
{
    std::wstring line = L"(" + std::to_wstring(fCurrentPath.size()) + L") " + name;
    if (!suffix.empty())
        line += L" " + suffix;
    fLogLines.push_back(line);
    while (fLogLines.size() > kMaxLogLines)
        fLogLines.erase(fLogLines.begin());
}

}  // namespace dtpDiagnosticDisplay

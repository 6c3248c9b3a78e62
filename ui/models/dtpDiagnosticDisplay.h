// The diagnostic display: one tree node per named block an operation enters,
// a running log of entries, exits and messages (last 100 lines), and three
// break switches per node. A firing switch raises the wait flag; the caller
// waits until the panel's continue button resumes.
#pragma once

#include "logic/core/Observer.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class dtpDiagnosticInfo;

namespace dtpDiagnosticDisplay {

struct NodeValue {
    std::wstring fTitle;
    bool fBreakOnEnter = false;
    bool fBreakOnMessage = false;
    bool fBreakOnExit = false;
};

class Model : public Subject, public std::map<dtpIntPath, NodeValue> {
public:
    enum Kind : int32_t { kEnter = 0, kMessage = 1, kExit = 2 };
    static constexpr size_t kMaxLogLines = 100;

    static Model& instance();

    // kind 0 entry, 1 exit.
    void diagnosticInfo(const dtpDiagnosticInfo& block, int32_t kind);
    void diagnosticMessage(const std::wstring& text);
    void resume();
    void setBreak(int32_t kind, const dtpIntPath& path, bool value);
    void titleClick(int32_t kind);
    NodeValue& getNodeValue(const dtpIntPath& path);
    int32_t getNumChildren(const dtpIntPath& path) const;
    void addLogLine(const std::wstring& name, const std::wstring& suffix);

    // Back to the start: no nodes but the root, no lines, not waiting.
    // Observers stay.
    void reset();

    dtpIntPath fRootPath;
    dtpIntPath fCurrentPath;
    bool fWaiting = false;
    std::vector<std::wstring> fLogLines;

private:
    Model() = default;
    NodeValue* find(const dtpIntPath& path);
    void ensureRoot();
    void notifyIfWaiting();
};

}  // namespace dtpDiagnosticDisplay

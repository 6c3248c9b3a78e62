// Which workflow task states the task panel shows. Hidden states are kept in
// the application data ("TKF", names joined by "|"); the task filter dialog
// edits a working copy that is applied or discarded as a whole.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <map>
#include <string>
#include <vector>

class dtpTaskFilterModel : public dtpInstallable<dtpTaskFilterModel> {
public:
    struct Entry {
        std::wstring fName;
        bool fShown = true;
    };

    // The installed model (tests), else the process's own, which reads the
    // stored hidden names on first use.
    static dtpTaskFilterModel& instance();

    void setHiddenNames(const std::wstring& text);
    // A state met for the first time is shown.
    bool isShown(const std::wstring& name);
    std::wstring getHiddenNames() const;

    void beginEdit();
    void applyEdit();
    void cancelEdit();
    size_t getEntryCount() const { return fEditEntries.size(); }
    // Indices past the edit list answer empty and false and change nothing.
    std::wstring getEntryName(size_t index) const;
    bool isEntryShown(size_t index) const;
    void setEntryShown(size_t index, bool shown);

private:
    std::vector<Entry> fEditEntries;
    std::map<std::wstring, bool> fShown;
};

using dtpScopedTaskFilterModel = dtpScopedInstall<dtpTaskFilterModel>;

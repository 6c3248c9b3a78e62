/*
 * Remembers for each task state whether it is shown, starting from a stored list of hidden names.
 * isShown adds states it has not met as shown, which is how they get into the list that beginEdit
 * copies for editing. applyEdit writes that copy back, and cancelEdit drops it with the live map
 * untouched.
 */
#include "ui/models/dtpTaskFilterModel.h"

#include "logic/data/dtpTOVAAppDataHolder.h"

dtpTaskFilterModel& dtpTaskFilterModel::instance()
{
    // The process's own reads the stored names when first asked for, not
    // while a test's model stands in.
    if (dtpTaskFilterModel* installed = dtpInstallable<dtpTaskFilterModel>::installed())
        return *installed;
    static dtpTaskFilterModel model = [] {
        dtpTaskFilterModel made;
        made.setHiddenNames(getTOVAAppDataHolder().fTaskFilter);
        return made;
    }();
    return model;
}

void dtpTaskFilterModel::setHiddenNames(const std::wstring& text)
{
    fShown.clear();
    // Empty pieces are skipped: "Done||Held" hides Done and Held, and an empty text hides nothing.
    size_t start = 0;
    for (;;) {
        size_t bar = text.find(L'|', start);
        std::wstring name = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        if (!name.empty())
            fShown[name] = false;
        if (bar == std::wstring::npos)
            return;
        start = bar + 1;
    }
}

bool dtpTaskFilterModel::isShown(const std::wstring& name)
{
    // emplace leaves an existing entry alone, so a hidden name stays hidden.
    return fShown.emplace(name, true).first->second;
}

std::wstring dtpTaskFilterModel::getHiddenNames() const
{
    std::wstring text;
    for (const auto& [name, shown] : fShown) {
        if (shown)
            continue;
        if (!text.empty())
            text += L'|';
        text += name;
    }
    return text;
}

void dtpTaskFilterModel::beginEdit()
{
    fEditEntries.clear();
    for (const auto& [name, shown] : fShown)
        fEditEntries.push_back({name, shown});
}

void dtpTaskFilterModel::applyEdit()
{
    // Names added since beginEdit are not in the copy and keep their setting.
    for (const Entry& entry : fEditEntries)
        fShown[entry.fName] = entry.fShown;
}

void dtpTaskFilterModel::cancelEdit()
{
    fEditEntries.clear();
}

std::wstring dtpTaskFilterModel::getEntryName(size_t index) const
{
    return index < fEditEntries.size() ? fEditEntries[index].fName : std::wstring();
}

bool dtpTaskFilterModel::isEntryShown(size_t index) const
{
    return index < fEditEntries.size() && fEditEntries[index].fShown;
}

void dtpTaskFilterModel::setEntryShown(size_t index, bool shown)
{
    if (index < fEditEntries.size())
        fEditEntries[index].fShown = shown;
}

#include "ui/indesign/widgets/inTOVAServerDropDownFill.h"

#include "ui/indesign/widgets/inTOVAWidget.h"

namespace inTOVAServerDropDownFill {

void fill(inTOVADropDownListWidget& list, const std::wstring& firstEntry,
          const std::vector<std::pair<std::wstring, std::wstring>>& entries, const std::wstring& current,
          std::vector<std::wstring>& ids)
{
    ids.clear();
    if (!list.isActive())
        return;
    list.clear();
    if (!firstEntry.empty()) {
        list.addString(firstEntry);
        ids.emplace_back();
    }
    int32_t chosen = firstEntry.empty() ? -1 : 0;
    bool found = false;
    for (const auto& [name, id] : entries) {
        // Of two entries of one name, the current one is chosen by its ID,
        // not by its name.
        if (!found && !current.empty() && id == current) {
            chosen = static_cast<int32_t>(ids.size());
            found = true;
        }
        list.addString(name);
        ids.push_back(id);
    }
    list.select(chosen, false);
}

// The ID of the entry the user picked, not of the first record of its name:
// of two workspaces of one name that would be the first, perhaps a
// terminated one the list does not show.
std::wstring selectedID(const inTOVADropDownListWidget& list, const std::vector<std::wstring>& ids)
{
    const auto index = static_cast<size_t>(static_cast<uint32_t>(list.getSelection()));
    return list.isActive() && index < ids.size() ? ids[index] : std::wstring();
}

}  // namespace inTOVAServerDropDownFill

// The refill both server drop-downs share.
#pragma once

#include <string>
#include <utility>
#include <vector>

class inTOVADropDownListWidget;

namespace inTOVAServerDropDownFill {
// Lists the first entry (when not empty) and the (name, ID) entries, keeps
// one ID per entry in `ids`, and selects, without notifying, the entry of
// `current`, else the first entry.
void fill(inTOVADropDownListWidget& list, const std::wstring& firstEntry,
          const std::vector<std::pair<std::wstring, std::wstring>>& entries, const std::wstring& current,
          std::vector<std::wstring>& ids);
// The ID of the selected entry; empty when none.
std::wstring selectedID(const inTOVADropDownListWidget& list, const std::vector<std::wstring>& ids);
}  // namespace inTOVAServerDropDownFill

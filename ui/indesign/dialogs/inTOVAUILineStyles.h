// The line style dialogs' working copy of the front document's line styles,
// shared by the list dialog, its rows and the new style dialog.
#pragma once

#include <cstdint>
#include <vector>

class dtpLineStyleMap;

namespace inTOVAUILineStyles {
dtpLineStyleMap& getWorkingMap();
// Removes the styles at the indices; repeated and out-of-range ones are
// passed over.
void removeStyles(dtpLineStyleMap& map, const std::vector<int32_t>& indices);
}  // namespace inTOVAUILineStyles

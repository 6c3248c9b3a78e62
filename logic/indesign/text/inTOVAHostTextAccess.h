// What the host iterators read of a text helper beyond the model's seam.
// Text helpers whose text is carried as a whole by an element (a table
// cell's text) implement it; for every other helper the element is the
// invalid reference and there are no cell origins.
#pragma once

#include "host/Object.h"
#include "host/text/XML.h"

#include <string>
#include <vector>

class dtpPageItemTextHelper;
namespace host {
class ITextModel;
}

class inTOVAHostTextAccess {
public:
    virtual ~inTOVAHostTextAccess() = default;
    virtual host::XMLReference getFrameXMLReference() const = 0;
    // The cell references recorded on the cell's element ("CELLORIGINS"),
    // which keep the text's inline items from the walks that do not ask for
    // all. A table cell's helper reports none: the records keep no asset
    // values, so an image its cell kept back would be missing from the
    // cell's usage and comparison.
    virtual std::vector<std::wstring> getCellOrigins() const { return {}; }
};

namespace inTOVAHostText {
// The helper's story; null when it has none.
host::InterfacePtr<host::ITextModel> queryTextModel(dtpPageItemTextHelper& helper);
host::XMLReference getFrameXMLReference(dtpPageItemTextHelper& helper);
bool hasCellOrigins(dtpPageItemTextHelper& helper);
}  // namespace inTOVAHostText

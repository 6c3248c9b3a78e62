// Placement data read from its stored text, written and read again.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/place/dtpPlaceData.h"

// Feeds the XML written by one dtpPlaceData to a second and drops that one's output; nothing is
// compared, so the target exercises parsing and writing themselves, not equality of the results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    const std::wstring text = fuzz::wideFromBytes(data, size);
    dtpPlaceData placement(text);
    const std::wstring written = placement.toXML().toString(dtpXMLElement::kWholeTree);
    dtpPlaceData again(written);
    again.toXML().toString(dtpXMLElement::kWholeTree);
    fuzz::forgetQueuedLogLines();
    return 0;
}

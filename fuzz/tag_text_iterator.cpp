// The tag text iterator over any text: every tag it finds lies in the text,
// and the walk ends.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpTOVATextIterator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    const std::wstring text = fuzz::wideFromBytes(data, size);
    dtpTOVATextIterator it(text);
    const int64_t length = static_cast<int64_t>(text.size());
    size_t steps = 0;
    while (it.next() == dtpTOVATextIterator::kTag) {
        fuzz::check(++steps <= text.size(), "the walk does not end");
        fuzz::check(it.getOffset() >= 0 && it.getOffset() + it.fStart <= length, "tag past the text");
        if (it.fContentEnd >= it.fContentStart)
            fuzz::check(it.getOffset() + it.fContentEnd <= length, "tag content past the text");
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}

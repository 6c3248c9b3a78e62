// The icon decoder reads GIF bytes that the server delivers with each object
// user type; the corpus holds the decoder's test images. Every decoded image
// must stay within its side limit and have both buffers.
#include "fuzz/FuzzSupport.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    dtpTOVAIconUtils::dtpTOVAUIData entry(std::vector<uint8_t>(data, data + size));
    dtpTOVAIconUtils::Colour a{1, 2, 3};
    dtpTOVAIconUtils::Colour b{4, 5, 6};
    if (dtpTOVAIconUtils::decodeGIF(entry, a, b)) {
        if (entry.fWidth < 1 || entry.fHeight < 1 || entry.fWidth > dtpTOVAIconUtils::kMaxSide ||
            entry.fHeight > dtpTOVAIconUtils::kMaxSide || !entry.fPixelsA || !entry.fPixelsB)
            std::abort();
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}

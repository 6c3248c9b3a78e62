// The stand-in host's PNG reader (image assets come from a server); the
// properties checked are in ImageTarget.h, the corpus holds PNG files.
#include "fuzz/ImageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::fuzzImage(data, size);
}

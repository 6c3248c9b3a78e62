// The XML import's reader (index files come from a server): it answers the
// same twice, says why it refuses, and never reaches for a file or the
// network (a run that tried would hang or fail under the fuzzer's sandbox).
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/graphics/XMLImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const bool accepted = host::XMLImport::Check(bytes, error);
    fuzz::check(accepted || !error.empty(), "refused without a reason");
    std::string again;
    fuzz::check(host::XMLImport::Check(bytes, again) == accepted, "a second reading answered differently");
    return 0;
}

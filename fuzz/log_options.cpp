// The log options file as the log reads it from the process folder. Nothing
// is logged while the options of an input are in force: they may name any
// file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpLogInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    dtpLog& log = dtpLog::getInstance();
    // The first read finds (and makes) the file in the process folder.
    log.readOptions(true);
    const std::string path = fuzz::logOptionsPath();
    fuzz::check(!path.empty(), "no options file");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    log.readOptions(true);
    log.getDynamicConfigValue("relinkAssetsWhenOpeningDocument");
    fuzz::forgetLogOptions();
    return 0;
}

// The table XML of the server, read into the table model and written back.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/data/dtpTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    const std::wstring text = fuzz::wideFromBytes(data, size);
    dtpTable table;
    table.fromXML(text);
    const std::wstring written = table.toXML();
    dtpTable again;
    again.fromXML(written);
    again.toXML();
    dtpTable copy(table);
    copy.toXML();
    fuzz::forgetQueuedLogLines();
    return 0;
}

// The stored text forms of the data holders: application, document and
// page-item data, placed positions, line styles and update options. What a
// reader makes of a text is written and read again to the same text.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"

namespace {

// write(read(write(read(text)))) == write(read(text)).
template <typename Read, typename Write>
void settles(const std::wstring& text, Read read, Write write, const char* what)
{
    // The raw input may be malformed or spelled in another way, so it is not compared itself. The
    // first pass brings it to the writer's own form, and only that form must survive a second pass
    // unchanged.
    const std::wstring once = write(read(text));
    fuzz::check(write(read(once)) == once, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    // Without a first byte there is no case to choose, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const std::wstring text = fuzz::wideFromBytes(data + 1, size - 1);
    // The first byte picks the reader and the rest is its text: the character '2' is 50, and 50 %
    // 6 = 2 selects the application data.
    switch (data[0] % 6) {
    case 0:
        settles(
            text, [](const std::wstring& t) { return dtpPlacedPosition(t); },
            [](const dtpPlacedPosition& p) { return p.toString(); }, "placed position does not settle");
        break;
    case 1:
        settles(
            text,
            [](const std::wstring& t) {
                dtpLineStyleMap map;
                map.fromString(t);
                return map;
            },
            [](const dtpLineStyleMap& m) { return m.toString(); }, "line style map does not settle");
        break;
    case 2: {
        // Nothing is compared here or in the cases below. The reader and writer run over the
        // input, then over their own output.
        dtpTOVAAppDataHolder app(text);
        dtpTOVAAppDataHolder(app.toString()).toString();
        break;
    }
    case 3: {
        dtpTOVADocDataHolder doc;
        doc.fromString(text);
        dtpTOVADocDataHolder again;
        again.fromString(doc.toString());
        break;
    }
    case 4: {
        dtpTOVAPageItemDataHolder item(text);
        dtpTOVAPageItemDataHolder(item.toString()).toString();
        break;
    }
    // Remainder 5. The options are built from whatever element the parse leaves behind.
    default: {
        dtpXMLElement element;
        element.parse(text);
        dtpUpdateOptions options(element);
        (void)options;
        break;
    }
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}

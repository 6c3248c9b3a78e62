// UTF-8 and UTF-16 to wide text and back: what converts comes back byte for
// byte, up to the first NUL, where reading a UTF-8 text ends; what does not
// convert gives an empty text.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpTOVAStringUtils.h"

namespace {

template <typename Text>
Text untilNul(const Text& text)
{
    return text.substr(0, text.find(typename Text::value_type(0)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = dtpTOVAStringUtils::fromUTF8(bytes);
    if (!wide.empty())
        fuzz::check(dtpTOVAStringUtils::toUTF8(wide) == untilNul(bytes), "UTF-8 did not come back");

    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::wstring fromUnits = dtpTOVAStringUtils::fromUTF16(units);
    if (!fromUnits.empty()) {
        const std::wstring again = dtpTOVAStringUtils::fromUTF8(dtpTOVAStringUtils::toUTF8(fromUnits));
        fuzz::check(again == untilNul(fromUnits), "UTF-16 text did not survive UTF-8");
    }

    // Wide text with any 32-bit values, surrogates and values past U+10FFFF
    // included: converted or refused, never more.
    std::wstring raw;
    for (size_t i = 0; i + 3 < size; i += 4)
        raw += static_cast<wchar_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24);
    const std::string utf8 = dtpTOVAStringUtils::toUTF8(raw);
    if (!utf8.empty())
        fuzz::check(dtpTOVAStringUtils::fromUTF8(utf8) == untilNul(raw), "wide text did not come back");
    fuzz::forgetQueuedLogLines();
    return 0;
}

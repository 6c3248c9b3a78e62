// Wide text handed to the XML reader may hold any 32-bit unit, also ones at
// or above 0x80000000 (negative as wchar_t), as text widened from other data
// can. The tag scanner looked such a unit up before its character table.
#include "logic/core/dtpXMLElement.h"

#include <gtest/gtest.h>

namespace {

TEST(XMLWideUnit, UnitsAboveTheCharacterRangeInTagsAreNoTableIndex)
{
    const std::wstring high(1, static_cast<wchar_t>(0x80000001u));
    // Where a blank or a key starts, and inside a key: each read as the
    // reader reads any character beyond ASCII there, never as a table index.
    for (const std::wstring& text : {L"<a " + high + L"b=\"1\"/>", L"<a b" + high + L"=\"1\"/>",
                                     L"<a b=\"1\"" + high + L"/>"}) {
        dtpXMLElement e;
        e.parse(text);
        EXPECT_EQ(std::wstring(e.fName.data(), e.fName.size()), L"a");
        std::wstring value;
        e.getAttribute(L"b", value);
        EXPECT_TRUE(value.empty() || value == L"1");
    }
}

}  // namespace

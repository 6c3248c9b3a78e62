/*
 * Gives each text test its own document and builds paragraph text of known length.
 */
#include "TextFixture.h"

namespace hosttest {

void TextTest::SetUp() {
    HostTest::SetUp();
    fDB = DocumentBuilder().FacingPages(false).PageSize(612, 792).Spreads({1, 1}).Build();
    ASSERT_NE(fDB, nullptr);
}

UID TextTest::Frame(const PMRect& onPage, int columns, PMReal gutter) {
    return AddTextFrame(fDB, 0, onPage, columns, gutter);
}

// A failed assertion leaves only this helper, so the calling test carries on.
void TextTest::DefaultSize(PMReal size) {
    auto table = TextUtils::QueryStyleTable(fDB);
    ASSERT_TRUE(table);
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, table->GetDefaultParaStyleUID()), {{kTextAttrPointSize, AttrValue::Number(size)}}),
              kSuccess);
}

// For a positive count the length is 5 * count: Words(2) gives "aaaa aaaa\r", 10 units. Zero gives
// the return alone.
std::u16string Words(int count, char16_t letter) {
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += u' ';
        out += std::u16string(4, letter);
    }
    return out + u'\r';
}

std::u16string Para(int count, char16_t letter) {
    std::u16string out = Words(count, letter);
    out.pop_back();
    return out;
}

// Widens byte by byte without decoding, so the input must be plain ASCII.
std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace hosttest

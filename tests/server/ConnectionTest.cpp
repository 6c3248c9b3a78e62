/*
 * Checks Base64 coding in both directions and what the connection facade reports while no
 * connection is set. The coding test runs fixed pairs through the encoder and the decoder, then
 * gives the decoder text an encoder would not write. The facade test asks the static lookups first
 * and then the shared instance, which it clears before reading.
 */
#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "tests/server/ServerTestSupport.h"

namespace {

std::string decoded(const std::string& text)
{
    // Building the string from the byte range keeps decoded zero bytes, which a C string would end
    // at.
    std::vector<unsigned char> bytes = base64Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, EncodesWithPaddingAndDecodesIgnoringEverythingOutsideTheAlphabet)
{
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The explicit length 3 keeps the leading zero byte: 00 FF 10 splits into the six-bit values
    // 0, 15, 60, 16, giving AP8Q.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg=="},
                                           {"fo", "Zm8="},
                                           {"foo", "Zm9v"},
                                           {"demo", "ZGVtbw=="},
                                           {std::string("\0\xff\x10", 3), "AP8Q"},
                                           {"Grün & \"quoted\" <pw>", "R3LDvG4gJiAicXVvdGVkIiA8cHc+"}}) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(decoded(c.encoded), c.plain) << c.encoded;
    }
    EXPECT_EQ(decoded("Zm9v\r\nYm Fy"), "foobar");
    EXPECT_EQ(decoded("Zm8"), "fo");   // without its padding
    EXPECT_EQ(decoded("Zg"), "f");
    EXPECT_EQ(decoded("Zm9vY"), "foo");  // a single leftover character gives nothing
    // The two URL-safe characters are skipped, not read as 62 and 63, so the group after them
    // still starts at Z.
    EXPECT_EQ(decoded("-_Zm9v"), "foo");
    // 256 is 85 groups of three and one byte over, so this round trip also ends in padding.
    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(base64Decode(base64Encode(all.data(), all.size())), all);
}

TEST(ConnectionFacade, ObjectTypeCodesStatusAndTheEmptyRecordWhenNotConnected)
{
    struct Case {
        const wchar_t* type;
        int32_t code;
    };
    // Type names match by exact case, and an unknown or empty one gives -1.
    for (const Case& c : std::vector<Case>{{L"Product", 1},
                                           {L"Asset", 2},
                                           {L"Version", 8},
                                           {L"Classification", 3},
                                           {L"product", -1},
                                           {L"", -1},
                                           {L"Publication", -1}})
        EXPECT_EQ(dtpDBInterface::getObjectTypeCode(dtpTOVAObjectRef(L"1", c.type)), c.code) << c.type;

    EXPECT_TRUE(dtpDBInterface::isStatusOK(dtpServiceResult(L"OK")));
    EXPECT_FALSE(dtpDBInterface::isStatusOK(dtpServiceResult(L"OK ")));
    EXPECT_FALSE(dtpDBInterface::isStatusOK(dtpServiceResult(L"ok")));
    EXPECT_EQ(dtpDBInterface::getDefaultWorkspaceID().fID, L"Main");

    dtpDBInterface& facade = dtpDBInterface::instance();
    // The instance is shared by the whole process, so a connection left by an earlier test would
    // show here.
    facade.clearCurrentConnection();
    EXPECT_FALSE(facade.isConnected());
    EXPECT_TRUE(facade.getCurrentConnection() == dtpDBConnection());
    EXPECT_TRUE(facade.getWorkspaces().empty());
    EXPECT_TRUE(facade.getContexts().empty());
}

}  // namespace

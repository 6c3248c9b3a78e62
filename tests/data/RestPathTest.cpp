#include "logic/data/dtpRestPath.h"

#include <gtest/gtest.h>

TEST(RestPath, PlainPathsPassAsUTF8) {
    struct Case {
        std::wstring path;
        std::string expected;
    } cases[] = {
        {L"/restapi/processes/42", "/restapi/processes/42"},
        {L"/restapi/export/", "/restapi/export/"},
        {L"/restapi/items?filter=a..b&next=//x", "/restapi/items?filter=a..b&next=//x"},
        {L"/restapi/v1.2/name.json", "/restapi/v1.2/name.json"},
        {L"/restapi/caf\u00e9", "/restapi/caf\xc3\xa9"},
        {L"/restapi/a%20b", "/restapi/a%20b"},
    };
    for (const Case& c : cases) {
        std::string utf8;
        std::wstring refusal;
        EXPECT_TRUE(dtpRestPath::normalise(c.path, utf8, refusal)) << refusal;
        EXPECT_EQ(utf8, c.expected);
    }
}

TEST(RestPath, PathsThatLeaveTheRestFolderAreRefused) {
    const wchar_t* refused[] = {
        L"/restapi/../admin",
        L"/restapi/a/..",
        L"/restapi/./x",
        L"/restapi/%2e%2e/admin",
        L"/restapi/%2E./admin",
        L"/restapi/..%2fadmin",
        L"/restapi/..\\admin",
        L"/restapi//evil.example/x",
        L"/restapi/http://evil.example/",
        L"/restapi/a\r\nHost: evil",
        L"/restapi/a\tb",
        L"/restapi/a%0d%0ab",
        L"restapi/x",
        L"",
    };
    for (const wchar_t* path : refused) {
        std::string utf8 = "stale";
        std::wstring refusal;
        EXPECT_FALSE(dtpRestPath::normalise(path, utf8, refusal)) << path;
        EXPECT_FALSE(refusal.empty()) << path;
        EXPECT_TRUE(utf8.empty()) << path;
    }
}

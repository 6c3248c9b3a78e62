/*
 * Checks how a source path is shortened to a log category and how a log position is printed.
 */
#include <gtest/gtest.h>

#include "logic/core/dtpLog.h"

// Everything through the marker folder is cut, with either kind of slash, then everything through
// the first "..". Without either, or with nothing after the marker, the path stays whole.
TEST(LogCategory, PathRules)
{
    struct Case {
        const char* path;
        const char* category;
    } cases[] = {
        {"/src/com.orvik.dtp.main/generic/dtpLog.cpp", "generic/dtpLog.cpp"},
        {"C:\\x\\com.orvik.dtp.main\\indesign\\a.cpp", "indesign\\a.cpp"},
        {"/src/com.orvik.dtp.main\\a/b.cpp", "a/b.cpp"},
        {"other/place/file.cpp", "other/place/file.cpp"},
        {"../../generic/x.cpp", "../generic/x.cpp"},
        {"/a/com.orvik.dtp.x/../up/y.cpp", "up/y.cpp"},
        {"com.orvik.dtp.", "com.orvik.dtp."},
        {"a..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logCategoryFromPath(c.path), c.category) << c.path;
    EXPECT_EQ(logCategoryFromPath(__FILE__), "tests/log/LogFrontEndTest.cpp");
}

TEST(LogContext, LineAndFunction)
{
    EXPECT_EQ(getLogContext(dtpLogPosition{"f", "run", 12}), "12:run");
    // A null function name leaves out the colon as well.
    EXPECT_EQ(getLogContext(dtpLogPosition{"f", nullptr, 7}), "7");
}

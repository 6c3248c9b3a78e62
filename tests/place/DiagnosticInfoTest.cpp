/*
 * Exercises scoped diagnostic blocks from two sides: the events they send to the installed adapter
 * and the performance records that named blocks leave behind. Each test installs a recording
 * adapter, opens blocks in inner scopes so that their destructors run in a known order, then
 * compares the collected events or the newest record. Messages are checked for formatting, for the
 * cut at 4095 characters and for the record they end up in. The adapter slot and the records
 * outlive a single block, so the adapter is put back on destruction and records are read only
 * after the outermost block has closed.
 */
#include "logic/place/dtpDiagnosticInfo.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/place/dtpUIServiceAdapter.h"
#include "logic/server/dtpPerformance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

namespace {

// Collects what diagnostic blocks send while installed.
class RecordingAdapter : public dtpUIServiceAdapter {
public:
    // The adapter that was active before is kept and reinstalled by the destructor. Recording
    // adapters must therefore be destroyed in reverse order of creation, which stack scoping
    // gives; otherwise a pointer to a dead adapter could be put back.
    RecordingAdapter() { fPrevious = install(this); }
    ~RecordingAdapter() override { install(fPrevious); }

    void sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool exit) override {
        fEvents.push_back((exit ? L"EXIT " : L"ENTER ") + info.getName());
    }
    void sendDiagnosticMessage(const std::wstring& message) override { fEvents.push_back(L"message " + message); }

    std::vector<std::wstring> fEvents;

private:
    dtpUIServiceAdapter* fPrevious = nullptr;
};

// The newest kept top-level performance record.
dtpXMLElement newestRecord() {
    // The last child counts as the newest. An empty element is returned when nothing is kept,
    // because back() on an empty list is undefined; the caller's attribute check then fails
    // instead.
    const dtpXMLElement records = writePerformanceRecords(1);
    return records.fChildren.empty() ? dtpXMLElement() : records.fChildren.back();
}

TEST(DiagnosticInfo, NamedBlocksEnterAndExitInPairs) {
    RecordingAdapter adapter;
    {
        dtpDiagnosticInfo outer(L"Auto Place2");
        // %6.2f pads 1.5 to six characters, two spaces and 1.50, which is why the expected text
        // has three spaces after "in".
        outer.addMessage(L"pre-fetch %ls in %6.2f", L"complete", 1.5);
        {
            dtpDiagnosticInfo inner(L"Modular Place");
            // Neither of these two blocks may show up as ENTER or EXIT, yet a message sent through
            // the unnamed one still reaches the adapter.
            dtpDiagnosticInfo unnamed;
            dtpDiagnosticInfo emptyName(L"");
            unnamed.addMessage(L"%d items", 3);
        }
    }
    EXPECT_EQ(adapter.fEvents, (std::vector<std::wstring>{L"ENTER Auto Place2", L"message pre-fetch complete in   1.50",
                                                          L"ENTER Modular Place", L"message 3 items",
                                                          L"EXIT Modular Place", L"EXIT Auto Place2"}));
}

TEST(DiagnosticInfo, NamedBlocksAreTimedAndKeepTheirMessages) {
    RecordingAdapter adapter;
    {
        dtpDiagnosticInfo outer(L"Outer block");
        outer.addMessage(L"first");
        {
            dtpDiagnosticInfo inner(L"Inner block");
            inner.addMessage(L"inside");
            // The call goes through outer, but inner is the innermost open named block, so its
            // record takes the text. That gives "inside;to the innermost" for inner and leaves
            // "first;last" for outer.
            outer.addMessage(L"to the innermost");
            dtpDiagnosticInfo unnamed;
            unnamed.addMessage(L"adapter only");
        }
        outer.addMessage(L"last");
    }
    const dtpXMLElement outer = newestRecord();
    EXPECT_EQ(outer.getAttributeRef(L"Sub-Category"), L"Outer block");
    EXPECT_EQ(outer.getAttributeRef(L"Category"), L"function state");
    EXPECT_EQ(outer.getAttributeRef(L"Information"), L"first;last");
    ASSERT_EQ(outer.fChildren.size(), 1u);
    EXPECT_EQ(outer.fChildren[0].getAttributeRef(L"Sub-Category"), L"Inner block");
    EXPECT_EQ(outer.fChildren[0].getAttributeRef(L"Information"), L"inside;to the innermost");

    // Unnamed and empty-named blocks open no record.
    {
        dtpDiagnosticInfo unnamed;
        dtpDiagnosticInfo emptyName(L"");
        emptyName.addMessage(L"x");
    }
    // A record opened by either block would now be the newest, so still finding the earlier one
    // proves that none was added.
    EXPECT_EQ(newestRecord().getAttributeRef(L"Sub-Category"), L"Outer block");
}

TEST(DiagnosticInfo, LongMessagesAreCut) {
    RecordingAdapter adapter;
    const std::wstring longText(5000, L'x');
    {
        dtpDiagnosticInfo block(L"Long");
        block.addMessage(L"%ls", longText.c_str());
    }
    ASSERT_EQ(adapter.fEvents.size(), 3u);
    // The recording adapter puts "message " in front after the cut, so the prefix does not count
    // towards the 4095 characters.
    EXPECT_EQ(adapter.fEvents[1], L"message " + std::wstring(4095, L'x'));
    EXPECT_EQ(newestRecord().getAttributeRef(L"Information"), std::wstring(4095, L'x'));
}

// Text without directives comes out as it stands, as formatting would give
// it; a text with any directive is formatted.
TEST(DiagnosticInfo, PlainTextAndFormattedTextComeOutAsFormatted) {
    const std::wstring plainLong(5000, L'y');
    // The lengths 4095 and 4096 lie on both sides of the limit: the first text is kept whole, the
    // second loses one character. "100%% done" needs formatting although it takes no value, since
    // the doubled sign must become one.
    const struct {
        std::wstring format, expected;
    } cases[] = {
        {L"Mark placed items", L"Mark placed items"},
        {L"", L""},
        {L"100%% done", L"100% done"},
        {L"tab\tand \u00e9 \U0001F600", L"tab\tand \u00e9 \U0001F600"},
        {plainLong, std::wstring(4095, L'y')},
        {std::wstring(4095, L'z'), std::wstring(4095, L'z')},
        {std::wstring(4096, L'z'), std::wstring(4095, L'z')},
    };
    for (const auto& c : cases) {
        RecordingAdapter adapter;
        {
            dtpDiagnosticInfo block(L"Plain");
            // The case text itself is the format and no arguments follow, so a case may contain %%
            // but no directive that reads a value.
            block.addMessage(c.format.c_str());
        }
        ASSERT_EQ(adapter.fEvents.size(), 3u);
        EXPECT_EQ(adapter.fEvents[1], L"message " + c.expected) << c.format.size();
        EXPECT_EQ(newestRecord().getAttributeRef(L"Information"), c.expected) << c.format.size();
    }
}


// Messages of whole numbers come out exactly as the C library formats them,
// cut to 4095 characters like any other.
TEST(DiagnosticInfo, IntegerMessagesComeOutAsTheLibraryFormatsThem) {
    const std::wstring nearFull(4080, L'n');
    const std::wstring overFull(4090, L'o');
    // The two long cases meet the limit in the middle of a number. INT_MIN takes 11 characters, so
    // 4080 + 11 = 4091 still fits, while 4090 + 11 = 4101 is cut after "-2147".
    const struct {
        std::wstring format;
        int first, second;
    } cases[] = {
        {L"found %d items to keep together", 0, 0},
        {L"removing %d items from processing list since they are complete (%d split)", 12, 3},
        {L"%d", -7, 0},
        {L"%d%d", INT_MIN, INT_MAX},
        {L"range %d-%d", 1000000, -1000000},
        {L"%d%%", 50, 0},
        {L"%5d|%-3d|", 42, 9},
        {nearFull + L"%d", INT_MIN, 0},
        {overFull + L"%d%d", INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        wchar_t expected[4096] = {};
        // Both values are passed for every format; C evaluates and ignores arguments that the
        // format does not use.
        std::swprintf(expected, 4096, c.format.c_str(), c.first, c.second);
        // swprintf reports a text that does not fit by a negative result, not by the needed
        // length. The terminator at index 4095 limits the expected text to 4095 characters in that
        // case too.
        expected[4095] = L'\0';
        RecordingAdapter adapter;
        {
            dtpDiagnosticInfo block(L"Integers");
            block.addMessage(c.format.c_str(), c.first, c.second);
        }
        ASSERT_EQ(adapter.fEvents.size(), 3u);
        EXPECT_EQ(adapter.fEvents[1], L"message " + std::wstring(expected)) << c.format.size();
        EXPECT_EQ(newestRecord().getAttributeRef(L"Information"), expected) << c.format.size();
    }
}

}  // namespace

// Column balancing on pages of three columns against the test server's mount
// rules: the section's modules are mounted, measured, removed and mounted
// again below a trial bottom until the columns end together. The modules
// come from template documents made here, in a catalogue copy of the test's
// own: one frame a module, so that a module never splits.
#include "AutoPageModuleCatalogue.h"

#include <gtest/gtest.h>

#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <map>
#include <regex>

namespace {

using namespace autopagetest;

// Module templates: a column wide (or wider) on a page of three columns, or
// of one.
const std::vector<ModuleTemplate> kTemplates = {
    {"AS-BALANCE-60", 172, 60, 3},
    {"AS-BALANCE-WIDE", 300, 60, 3},
    {"AS-BALANCE-ONE", 172, 60, 1},
    {"AS-BALANCE-TALL", 172, 400, 3},
    // Taller than a column (72 to 792).
    {"AS-BALANCE-HUGE", 172, 760, 3},
};

class AutoPageBalance : public AutoPageModuleTest {
protected:
    static void SetUpTestSuite() { startWithTemplates(kTemplates); }
    void SetUp() override {
        fDynamicConfig = config("dtpAutopage:writeback", "1");
        fLogRules = rule("columnBalancing", "debug");
        AutoPageTest::SetUp();
    }

    // The section's modules from one template, with the balancing column
    // model; more: further rules of the "byObject" table.
    static bool rules(const std::string& templateID, const std::string& more = "") {
        return mountRules(R"({"byObject": {"section:SEC-SERIES": {"infos": [)" + info(templateID, 2) + "]}" + more +
                          "}}");
    }
    // Items [0, until) of the section, balanced after the last one.
    static std::wstring balancedRequest(int until) {
        return L"<autopage2 V=\"V-BASE\" processInternalID=\"run-1\" firstPage=\"3\"><mount sectionID=\"SEC-SERIES\" "
               L"untilNth=\"" + std::to_wstring(until) + L"\" balanceAfterPlace=\"1\" /></autopage2>";
    }
};

// The bottoms a balance tried, in order, as its trace lines name them.
std::vector<double> trialBottoms(const std::string& log) {
    std::vector<double> bottoms;
    const std::regex line("Use a page bottom of\\(([0-9.]+)\\)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        bottoms.push_back(std::stod((*it)[1]));
    return bottoms;
}

// Per column left, the modules of a page of the part and their lowest bottom.
struct Column {
    int modules = 0;
    double bottom = 0.0;
};
std::map<double, Column> columnsOf(const std::string& file, int page) {
    std::map<double, Column> columns;
    UIDRefDocument part(file);
    dtpDocumentHelper* helper = part.document() ? part.document()->getDocumentHelper() : nullptr;
    if (!helper)
        return columns;
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    auto items = helper->createPageItemIteratorForNthPage(options, page);
    while (items && items->next()) {
        const auto item = items->getPageItem();
        if (!item || !item->getPageItemHelper() ||
            item->getPageItemHelper()->getPlaceDataHolder().fSectionID != L"SEC-SERIES")
            continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        item->getBounds(left, top, right, bottom, false, true);
        Column& column = columns[left];
        ++column.modules;
        column.bottom = std::max(column.bottom, bottom);
    }
    return columns;
}

TEST_F(AutoPageBalance, TheColumnsOfABalancedBlockEndTogether) {
    // Columns from 72 to 792 at 36, 220 and 404; modules 3 points apart.
    struct Case {
        const char* what;
        const char* templateID;
        int items;
        int page;                             // the page index of the balanced block
        std::vector<double> bottoms;          // the trial bottoms, in order
        std::vector<std::pair<double, Column>> columns;  // column left: modules, lowest bottom
        int tooWide;                          // "too wide to column balance" reports
    };
    const Case cases[] = {
        // Ten modules of 60 first fill one column (72 to 699). The first guess
        // is a third of that below the top, 72 + ceil(627 / 3) = 281: nine fit.
        // Then a quarter of the way to the page bottom, 281 + (792 - 281) / 4;
        // then halves between the last bottom that failed and the last that
        // fitted, snapping within 1 point, until a step would move less than 1
        // point: four modules a column need 72 + 4 x 60 + 3 x 3 = 321.
        // Columns 2 and 3 then hold four and two: an inner balance of the two,
        // 72 + ceil((249 + 123) / 2) = 258, gives three and three at once.
        {"ten modules", "AS-BALANCE-60", 10, 0,
         {281, 408.75, 344.875, 312.9375, 328.90625, 320.921875, 324.9140625, 322.91796875, 258},
         {{36, {4, 321}}, {220, {3, 258}}, {404, {3, 258}}}, 0},
        // Five modules: two a column need 72 + 2 x 60 + 3 = 195; the search
        // ends by snapping to the last bottom that fitted, 195.25, less than a
        // point above the one that failed. Columns 2 and 3 (two and one) are
        // balanced again from 72 + ceil((123 + 60) / 2) = 164, and end as
        // they were: one module cannot be shared.
        {"five modules", "AS-BALANCE-60", 5, 0,
         {176, 330, 253, 214.5, 195.25, 185.625, 190.4375, 192.84375, 194.046875, 195.25,
          164, 321, 242.5, 203.25, 183.625, 193.4375, 198.34375, 195.890625, 194.6640625, 195.890625},
         {{36, {2, 195}}, {220, {2, 195}}, {404, {1, 132}}}, 0},
        // An object wider than a column: no balance, the modules stay where
        // they were mounted, down the first column.
        {"too wide", "AS-BALANCE-WIDE", 4, 0, {}, {{36, {4, 72 + 4 * 60 + 3 * 3}}}, 1},
        // The template's page has one column: the page takes it, and one
        // column never balances.
        {"one column", "AS-BALANCE-ONE", 10, 0, {}, {{36, {10, 72 + 10 * 60 + 9 * 3}}}, 0},
        // Modules of 400, one a column: page 3 is full and the block runs on
        // to page 4 (its columns at -576, -392 and -208, from 936 down on the
        // pasteboard). Only the last page is balanced, from its top; the first
        // guess, 936 + 400, fits and is kept without a search.
        {"the last page of a block", "AS-BALANCE-TALL", 6, 1, {1336},
         {{-576, {1, 1336}}, {-392, {1, 1336}}, {-208, {1, 1336}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(rules(c.templateID));
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(balancedRequest(c.items)), false, nullptr, 0);
        handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.items);
        const std::string log = outLog();
        const std::vector<double> bottoms = trialBottoms(log);
        ASSERT_EQ(bottoms.size(), c.bottoms.size()) << log;
        for (std::size_t i = 0; i < bottoms.size(); ++i)
            EXPECT_NEAR(bottoms[i], c.bottoms[i], 1e-6) << i;
        const std::map<double, Column> columns = columnsOf(documentFolder() + "/3-Section series.indd", c.page);
        ASSERT_EQ(columns.size(), c.columns.size());
        for (const auto& [left, expected] : c.columns) {
            ASSERT_TRUE(columns.count(left)) << left;
            EXPECT_EQ(columns.at(left).modules, expected.modules) << left;
            EXPECT_NEAR(columns.at(left).bottom, expected.bottom, 1.0) << left;
        }
        EXPECT_EQ(occurrences(log, "is too wide to column balance"), c.tooWide);
        EXPECT_EQ(occurrences(log, "giving up"), 0);
    }
}

}  // namespace

namespace {

TEST_F(AutoPageBalance, ABlockThatNeverFitsIsGivenUpAtThePageBottomAndKeepsEveryModule) {
    // A module taller than a column never fits below a trial bottom: every
    // attempt runs out of space, the bottom climbs to the column bottom (792)
    // and the balance is given up there. The block is then mounted as before
    // the balance, every module on the page, and the run goes on.
    struct Case {
        const char* what;
        const char* templateID;
        std::string more;  // the rules of single products
        int items;
        bool afterLast;    // balanced after the last item, else before an item of another model
        std::vector<std::pair<double, Column>> columns;  // column left: modules, lowest bottom
    };
    const std::string tallSecond = R"(, "P-S0002": {"infos": [)" + info("AS-BALANCE-HUGE", 2) + "]}";
    const std::string unbalanced = R"({"infos": [)" + info("AS-BALANCE-60", 0) + "]}";
    const Case cases[] = {
        // 60, 760 (from the next column's top), 60 and 60.
        {"a module taller than a column in the block", "AS-BALANCE-60", tallSecond, 4, true,
         {{36, {1, 132}}, {220, {1, 832}}, {404, {2, 195}}}},
        {"every module taller than a column", "AS-BALANCE-HUGE", "", 3, true,
         {{36, {1, 832}}, {220, {1, 832}}, {404, {1, 832}}}},
        // The block of three ends before two unbalanced modules, which follow
        // it in the last column.
        {"before modules of another model", "AS-BALANCE-60",
         tallSecond + R"(, "P-S0004": )" + unbalanced + R"(, "P-S0005": )" + unbalanced, 5, false,
         {{36, {1, 132}}, {220, {1, 832}}, {404, {3, 258}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(rules(c.templateID, c.more));
        dtpAutoPlaceHandler2 handler(
            dtpAutoPlaceHandler2::Params(c.afterLast ? balancedRequest(c.items) : sectionRequest(c.items)), false,
            nullptr, 0);
        handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.items);
        const std::string log = outLog();
        const std::vector<double> bottoms = trialBottoms(log);
        ASSERT_FALSE(bottoms.empty());
        EXPECT_DOUBLE_EQ(bottoms.back(), 792.0);
        EXPECT_LT(bottoms.size(), 100u);
        EXPECT_EQ(occurrences(log, "Reached the bottom of the page and unable to balance object"), 1) << log;
        EXPECT_EQ(occurrences(log, "giving up"), 1);
        const std::map<double, Column> columns = columnsOf(documentFolder() + "/3-Section series.indd", 0);
        EXPECT_EQ(columns.size(), c.columns.size());
        for (const auto& [left, expected] : c.columns) {
            EXPECT_TRUE(columns.count(left)) << left;
            if (!columns.count(left))
                continue;
            EXPECT_EQ(columns.at(left).modules, expected.modules) << left;
            EXPECT_NEAR(columns.at(left).bottom, expected.bottom, 1.0) << left;
        }
    }
}

TEST_F(AutoPageBalance, TheHundredthAttemptGivesUp) {
    // No layout reaches the limit: every attempt after the second halves the
    // span between the last bottom that failed and the last that fitted, and
    // a search ends below a point, so a column of 720 points takes at most
    // twelve attempts, whatever each attempt finds. The limit is tried on the handler's own state: the
    // ninety-ninth failure still moves the bottom halfway up, the hundredth
    // gives up, prepares the block's unbalanced mount and balances no more.
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(balancedRequest(3)), false, nullptr, 0);
    dtpPlaceData& data = handler.fPlaceData;
    data.fAutopageMountObject.fObjectID = L"P-S0003";
    data.fBalancing = true;
    data.fBalancePreparationFailed = true;
    handler.fBisecting = true;
    handler.fFailedBottom = 300.0;
    handler.fBalanceBottom = 400.0;
    handler.fPreviousBottom = 500.0;
    handler.fRestartPoint[0] = 36.0;
    handler.fRestartPoint[1] = 72.0;
    handler.fBalanceAttempts = 99;
    dtpPagePlaceData columns;
    EXPECT_FALSE(handler.columnBalancingHasFailed(nullptr, data, columns));
    EXPECT_EQ(handler.fBalanceAttempts, 100);
    EXPECT_DOUBLE_EQ(handler.fBalanceBottom, 450.0);
    EXPECT_TRUE(data.fBalancing);
    EXPECT_EQ(occurrences(outLog(), "giving up"), 0);

    data.fBalancePreparationFailed = true;
    handler.fForceRemount = false;
    handler.fPostMountBalancePending = true;
    EXPECT_FALSE(handler.columnBalancingHasFailed(nullptr, data, columns));
    EXPECT_EQ(occurrences(outLog(), "Tried 100 times to balance object P-S0003, giving up."), 1);
    EXPECT_FALSE(data.fBalancing);
    EXPECT_FALSE(data.fBalancePreparationFailed);
    EXPECT_EQ(handler.fBalanceAttempts, 0);
    EXPECT_FALSE(handler.fPostMountBalancePending);
    EXPECT_DOUBLE_EQ(handler.fLowestBalanceBottom, 450.0);
    // The block is mounted again from where the balance started ...
    EXPECT_TRUE(handler.fForceRemount);
    EXPECT_DOUBLE_EQ(data.fPlaceX, 36.0);
    EXPECT_DOUBLE_EQ(data.fPlaceY, 72.0);
    // ... and its end starts no new balance.
    EXPECT_EQ(handler.fBalanceGivenUp, true);
}

}  // namespace

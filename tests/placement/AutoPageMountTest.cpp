// The mount loop against the test server's mount rules: fixed place
// positions, the retry of a split, and where the run cuts a document part.
// The parts stay on disk (writeback) and are read back for where each item
// landed.
#include "AutoPageTestSupport.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace {

using namespace autopagetest;

// One mount information of the generated section's module, at a position.
std::string moduleInfo(int position, const std::string& gap = "2.0") {
    return R"({"mountOption": 1, "mountPosition": )" + std::to_string(position) + R"(, "mountGap": )" + gap +
           R"(, "overrideGapCalcMethod": 0, "overrideGap": 0.0, "columnHandlingModel": 0,
               "minFirstSplitSize": 0.0, "minLastSplitSize": 0.0, "objectRules": [], "scriptEventHandler": [],
               "template": ["RT-TEMPLATE", "AS-TEMPLATE-PRODUCT"]})";
}

// The mount rule of one product: its mount informations.
std::string productRule(int product, const std::string& infos) {
    char id[16];
    std::snprintf(id, sizeof id, "P-S%04d", product + 1);
    return std::string(R"({"byObject": {")") + id + R"(": {"infos": [)" + infos + "]}}}";
}

std::string positionRule(int product, int position) { return productRule(product, moduleInfo(position)); }

class AutoPageMount : public AutoPageTest {
protected:
    void SetUp() override {
        fDynamicConfig = config("dtpAutopage:writeback", "1");
        AutoPageTest::SetUp();
    }

    // The parts the run left in the document folder, by their first page number.
    std::map<int, std::string> parts() const {
        std::map<int, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(documentFolder())) {
            const std::string name = entry.path().filename().string();
            if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())))
                found[std::stoi(name)] = entry.path().string();
        }
        return found;
    }
};

TEST_F(AutoPageMount, FixedPositionsMoveThePlacePointOrStopTheRun) {
    // Eleven modules a column, three columns a page; the request of the item
    // after the one with the position shows where that one went.
    struct Case {
        const char* what;
        int firstPage;
        int product;  // the one item with the position
        int position;
        int mounted;  // items mounted of 3
        Asked next;   // the request of the item after it: page, on page, column, in column;
                      // when the item was not mounted, next.page is the reply's next start page
    };
    const Case cases[] = {
        {"top of a column", 3, 1, 1, 3, {3, 2, 1, 1}},
        {"the first column's top stays", 3, 0, 1, 3, {3, 1, 0, 1}},
        {"top of a page", 3, 1, 2, 3, {4, 1, 0, 1}},
        {"top of a left page", 3, 1, 3, 3, {4, 1, 0, 1}},
        // Two pages make a part of the section (its minimum): the item starts the
        // next part, in the next call, on page 5.
        {"top of a right page ends the part", 3, 1, 4, 1, {5}},
        {"the first page", 3, 0, 5, 3, {3, 1, 0, 1}},
        {"the first page, not met, stops the run", 3, 1, 5, 1, {4}},
        {"the first page as a left page renumbers it", 5, 0, 6, 3, {6, 1, 0, 1}},
        {"the first page as a right page renumbers it", 4, 0, 7, 3, {5, 1, 0, 1}},
        {"a left first page stays", 4, 0, 6, 3, {4, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(documentFolder());
        std::filesystem::create_directories(documentFolder());
        ASSERT_TRUE(sServer->reset());
        ASSERT_TRUE(mountRules(positionRule(c.product, c.position)));
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(3, c.firstPage)), false, nullptr, 0);
        const std::wstring reply = handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.mounted);
        const std::map<int, Asked> asked = mountRequests(sServer->requestLog());
        if (c.mounted <= c.product) {
            // Nothing after the item that could not be placed was asked for.
            EXPECT_EQ(asked.size(), static_cast<std::size_t>(c.product + 1));
            EXPECT_NE(reply.find(L"firstPage=\"" + std::to_wstring(c.next.page) + L"\""), std::wstring::npos)
                << reply;
            continue;
        }
        ASSERT_TRUE(asked.count(c.product + 1));
        EXPECT_EQ(asked.at(c.product + 1), c.next)
            << asked.at(c.product + 1).page << " " << asked.at(c.product + 1).onPage << " "
            << asked.at(c.product + 1).column << " " << asked.at(c.product + 1).inColumn;
        // The part is named for its first page.
        ASSERT_FALSE(parts().empty());
        EXPECT_EQ(parts().begin()->first, c.position >= 6 ? c.next.page : c.firstPage);
    }
}

TEST_F(AutoPageMount, ASplitItemIsAskedForOnceMoreAndStartsTheNextColumnOrPage) {
    // Two modules for one item in the last place of a column (item 10) or of
    // a page (item 32); the first one's gap (10 mm) leaves no room below it,
    // so the second would run on into the next column or page: the item is
    // rolled back and asked for again from there.
    struct Case {
        const char* what;
        int product;
        int items;
        Asked retry;  // the item's last request
        Asked next;   // the request of the item after it
    };
    const std::string twoModules = moduleInfo(0, "10.0") + ", " + moduleInfo(0);
    const Case cases[] = {
        // The column retry keeps the page's count (ten items and the first,
        // rolled back, module before it).
        {"a column split", 10, 12, {3, 10, 1, 0}, {3, 13, 1, 2}},
        {"a page split", 32, 34, {4, 0, 0, 0}, {4, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(documentFolder());
        std::filesystem::create_directories(documentFolder());
        ASSERT_TRUE(sServer->reset());
        ASSERT_TRUE(mountRules(productRule(c.product, twoModules)));
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(c.items)), false, nullptr, 0);
        handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.items);
        EXPECT_EQ(count("obj:getMountSettings"), c.items + 1);
        const std::map<int, Asked> asked = mountRequests(sServer->requestLog());
        ASSERT_TRUE(asked.count(c.product + 1));
        const auto text = [](const Asked& a) {
            return std::to_string(a.page) + " " + std::to_string(a.onPage) + " " + std::to_string(a.column) + " " +
                   std::to_string(a.inColumn);
        };
        EXPECT_EQ(asked.at(c.product), c.retry) << text(asked.at(c.product));
        EXPECT_EQ(asked.at(c.product + 1), c.next) << text(asked.at(c.product + 1));
    }
}

TEST_F(AutoPageMount, AnItemOpeningAPageEndsThePartOnceTheSectionHasItsPages) {
    // Item 40 asks for the top of a right page while page 4, a left page,
    // has room: page 5 is opened for it. With two pages done (the section's
    // minimum) the part ends there: the item is not mounted, page 5 goes and
    // the next call starts on it. With a minimum of three the item goes on
    // page 5 and the run goes on. Pages left behind are justified only when
    // the server asks for a justify mode.
    struct Case {
        const char* what;
        int minPages;
        int justify;
        int mounted;  // the reply's position
        int pages;    // pages of the part
    };
    const Case cases[] = {
        {"the part ends", 2, 2, 40, 2},
        {"without a justify mode the pages stay as they are", 2, 0, 40, 2},
        {"too few pages for a part", 3, 2, 45, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(documentFolder());
        std::filesystem::create_directories(documentFolder());
        ASSERT_TRUE(sServer->reset());
        fJustification.fCalls.clear();
        const std::string response = R"("response": {"minPages": )" + std::to_string(c.minPages) +
                                     R"(, "justifyOption": )" + std::to_string(c.justify) + "}, ";
        ASSERT_TRUE(mountRules(R"({"byObject": {"section:SEC-SERIES": {)" + response + R"("infos": [)" +
                               moduleInfo(0) + R"(]}, "P-S0041": {)" + response + R"("infos": [)" + moduleInfo(4) +
                               "]}}}"));
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(45)), false, nullptr, 0);
        const std::wstring reply = handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.mounted);
        // Asked for once each, up to the item that ended the part.
        EXPECT_EQ(count("obj:getMountSettings"), std::min(c.mounted + 1, 45));
        EXPECT_NE(reply.find(L"firstPage=\"" + std::to_wstring(3 + c.pages) + L"\""), std::wstring::npos) << reply;
        ASSERT_EQ(parts().size(), 1u);
        UIDRefDocument part(parts().begin()->second);
        EXPECT_EQ(part.pages(), c.pages);
        // Page 4, left for page 5, is justified in the server's mode.
        const bool leftPageJustified =
            std::find(fJustification.fCalls.begin(), fJustification.fCalls.end(), Justified{1, 2}) !=
            fJustification.fCalls.end();
        EXPECT_EQ(leftPageJustified, c.justify != 0);
        if (c.justify == 0) {
            EXPECT_TRUE(fJustification.fCalls.empty());
        }
    }
}

}  // namespace

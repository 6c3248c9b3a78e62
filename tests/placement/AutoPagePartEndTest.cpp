// An item that the page's room sends whole to another column or page than the
// one it was asked for: the server is asked again for where it landed, and a
// document part that has its pages ends before an item landing on a new page.
#include "AutoPageModuleCatalogue.h"

#include <gtest/gtest.h>

#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <map>

namespace {

using namespace autopagetest;

class AutoPagePartEnd : public AutoPageModuleTest {
protected:
    // Modules of 400 points on pages of three columns from 72 to 792: one
    // fits below another in no column.
    static void SetUpTestSuite() { startWithTemplates({{"AS-PARTEND-400", 172, 400, 3}}); }
    void SetUp() override {
        fDynamicConfig = config("dtpAutopage:writeback", "1");
        AutoPageTest::SetUp();
    }
    // The section's items as modules of the template, filled column by column.
    static bool rules(int minPages) {
        return mountRules(R"({"byObject": {"section:SEC-SERIES": {"response": {"minPages": )" +
                          std::to_string(minPages) + R"(}, "infos": [)" + info("AS-PARTEND-400", 0) + "]}}}");
    }
    // The requests of each item in the server's order, by its index in the section.
    static std::map<int, std::vector<Asked>> allMountRequests() {
        std::map<int, std::vector<Asked>> asked;
        const std::string log = sServer->requestLog();
        const std::string start = "\"mountRequest\": {";
        for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
            std::size_t end = at + start.size();
            for (int depth = 1; end < log.size() && depth > 0; ++end)
                depth += log[end] == '{' ? 1 : log[end] == '}' ? -1 : 0;
            const std::map<int, Asked> one = mountRequests(log.substr(at, end - at));
            for (const auto& [nth, where] : one)
                asked[nth].push_back(where);
        }
        return asked;
    }
};

// Per page of a part, the modules of the section on it.
std::vector<int> modulesPerPage(const std::string& file) {
    std::vector<int> pages;
    UIDRefDocument part(file);
    dtpDocumentHelper* helper = part.document() ? part.document()->getDocumentHelper() : nullptr;
    if (!helper)
        return pages;
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    for (int page = 0; page < helper->getNumPages(); ++page) {
        int modules = 0;
        auto items = helper->createPageItemIteratorForNthPage(options, page);
        while (items && items->next()) {
            const auto item = items->getPageItem();
            if (item && item->getPageItemHelper() &&
                item->getPageItemHelper()->getPlaceDataHolder().fSectionID == L"SEC-SERIES")
                ++modules;
        }
        pages.push_back(modules);
    }
    return pages;
}

TEST_F(AutoPagePartEnd, AnItemMovedWholeToANewPageEndsThePartOnceTheSectionHasItsPages) {
    // Three modules a page, one a column. Items 1, 2, 4 and 5 start at the
    // foot of the column before and go whole to the next column; item 3 goes
    // whole to page 4, item 6 to page 5. Each is asked for again where it landed. With
    // a minimum of two pages, page 5 would open a third: the part ends before
    // item 6, which is not mounted and opens the next part.
    struct Case {
        const char* what;
        int minPages;
        int mounted;              // the reply's position
        int firstPage;            // the reply's next page
        std::vector<int> modules; // per page of the part
        std::map<int, std::vector<Asked>> asked;
    };
    const Asked top4{4, 0, 0, 0}, top5{5, 0, 0, 0};
    const Case cases[] = {
        {"the part ends", 2, 6, 5, {3, 3},
         {{1, {{3, 1, 0, 1}, {3, 1, 1, 0}}}, {3, {{3, 3, 2, 1}, top4}}, {4, {{4, 1, 0, 1}, {4, 1, 1, 0}}},
          {6, {{4, 3, 2, 1}}}}},
        {"too few pages for a part", 3, 9, 6, {3, 3, 3},
         {{1, {{3, 1, 0, 1}, {3, 1, 1, 0}}}, {3, {{3, 3, 2, 1}, top4}}, {4, {{4, 1, 0, 1}, {4, 1, 1, 0}}},
          {6, {{4, 3, 2, 1}, top5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(rules(c.minPages));
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(9)), false, nullptr, 0);
        const std::wstring reply = handler.perform();
        EXPECT_EQ(handler.params().mounts.front().mountNth, c.mounted);
        EXPECT_NE(reply.find(L"firstPage=\"" + std::to_wstring(c.firstPage) + L"\""), std::wstring::npos) << reply;
        EXPECT_EQ(modulesPerPage(documentFolder() + "/3-Section series.indd"), c.modules);
        const std::map<int, std::vector<Asked>> asked = allMountRequests();
        for (const auto& [nth, expected] : c.asked) {
            ASSERT_TRUE(asked.count(nth)) << nth;
            EXPECT_EQ(asked.at(nth), expected) << nth;
        }
        // The first item stays where it was asked for: asked once.
        ASSERT_TRUE(asked.count(0));
        EXPECT_EQ(asked.at(0).size(), 1u);
    }
}

}  // namespace

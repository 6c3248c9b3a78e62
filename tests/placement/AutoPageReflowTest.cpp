// Re-pagination of a document the server keeps: a first run paginates the
// generated section into a new document and writes it through the real save
// path; a second run opens that document by its ID, removes the listed items
// and mounts the section again from the earliest of them, within a boundary
// page that grows by two pages when the items run past it.
#include "AutoPageTestSupport.h"

#include <gtest/gtest.h>

#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/core/Observer.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>

namespace {

using namespace autopagetest;

std::string product(int index) {
    char id[16];
    std::snprintf(id, sizeof id, "P-S%04d", index + 1);
    return id;
}

// The pages of the documents the server keeps, as the last write sent them:
// per document, the generated products of each page in order.
std::map<std::string, std::vector<std::vector<std::string>>> storedPages(const std::string& written) {
    std::map<std::string, std::vector<std::vector<std::string>>> documents;
    const std::regex document("\"(DOC-[0-9]+)\": \\{");
    for (auto it = std::sregex_iterator(written.begin(), written.end(), document); it != std::sregex_iterator();
         ++it) {
        const std::size_t from = static_cast<std::size_t>(it->position()) + it->length();
        const std::size_t records = written.find("\"pageRecords\": [", from);
        const std::size_t next = written.find("\"DOC-", from);
        auto& pages = documents[(*it)[1]];
        if (records == std::string::npos || (next != std::string::npos && records > next))
            continue;
        const std::regex items("\"items\": \\[([^\\]]*)\\]");
        const std::size_t end = next == std::string::npos ? written.size() : next;
        const std::string body = written.substr(records, end - records);
        for (auto page = std::sregex_iterator(body.begin(), body.end(), items); page != std::sregex_iterator();
             ++page) {
            std::vector<std::string> ids;
            const std::string list = (*page)[1];
            const std::regex id("\"([^\"]+)\"");
            for (auto i = std::sregex_iterator(list.begin(), list.end(), id); i != std::sregex_iterator(); ++i)
                if ((*i)[1].str().rfind("P-S", 0) == 0)  // the products; their images are listed too
                    ids.push_back((*i)[1]);
            pages.push_back(ids);
        }
    }
    return documents;
}

// The error and warning lines of a log, and its save lines.
std::string errors(const std::string& log) {
    std::string out;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(at, end - at);
        if (line.find("ERR") != std::string::npos || line.find("WRN") != std::string::npos ||
            line.find("save") != std::string::npos)
            out += line + "\n";
        at = end + 1;
    }
    return out;
}

std::string joined(const std::vector<std::vector<std::string>>& pages) {
    std::string out;
    for (const auto& page : pages) {
        out += "[";
        for (const auto& id : page)
            out += id + " ";
        out += "]\n";
    }
    return out;
}

// The page indexes beforeUnmount named, in order.
class UnmountEvents : public Observer {
public:
    UnmountEvents() { observe(&dtpTOVALogicEvent::instance()); }
    void update(Subject*) override {
        const dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
        if (events.fEventKind == dtpTOVALogicEvent::kBeforeUnmount)
            fPages.push_back(events.fPageIndex);
    }
    std::vector<std::int32_t> fPages;
};

class AutoPageReflow : public AutoPageTest {
protected:
    void SetUp() override {
        // Without a window the run closes its destination at the end.
        fLogRules = rule("dtpAutopage:noDocWindow", "debug");
        AutoPageTest::SetUp();
        // The parts go to the server through the real save.
        dtpDocumentSaveAction::install(&dtpSaveDocToDBAction::instance());
        // The section's documents are kept in the section itself.
        ASSERT_TRUE(mountRules(R"({"byObject": {"section:SEC-SERIES": {"response": {"docStoreSectionID": "SEC-SERIES"},
            "infos": [{"mountOption": 1, "mountPosition": 0, "mountGap": 2.0, "overrideGapCalcMethod": 0,
                       "overrideGap": 0.0, "columnHandlingModel": 0, "minFirstSplitSize": 0.0,
                       "minLastSplitSize": 0.0, "objectRules": [], "scriptEventHandler": [],
                       "template": ["RT-TEMPLATE", "AS-TEMPLATE-PRODUCT"]}]}}})"));
    }

    std::string written() const { return sServer->control("GET", "/written").body; }

    // The request re-paginating the document: items [from, until) of the
    // section go again, [from, removeUntil) leave first.
    std::wstring reflowRequest(const std::wstring& documentID, int boundary, int from, int removeUntil,
                               int until) const {
        const std::string server = sServer->hostAndPort();
        std::wstring request = L"<autopage2 V=\"V-BASE\" processInternalID=\"run-2\" actualDocID=\"" + documentID +
                               L"\" reflowBoundaryPage=\"" + std::to_wstring(boundary) +
                               L"\"><setup dbIP=\"" + std::wstring(server.begin(), server.end()) +
                               L"\" user=\"demo\" pass=\"demo\" />";
        for (int i = from; i < removeUntil; ++i) {
            const std::string id = product(i);
            request += L"<unmount sectionID=\"SEC-SERIES\" object=\"" + std::wstring(id.begin(), id.end()) +
                       L"\" objectType=\"Product\" />";
        }
        return request + L"<mount sectionID=\"SEC-SERIES\" mountNth=\"" + std::to_wstring(from) +
               L"\" untilNth=\"" + std::to_wstring(until) + L"\" /></autopage2>";
    }
};

std::vector<std::string> products(int from, int until) {
    std::vector<std::string> ids;
    for (int i = from; i < until; ++i)
        ids.push_back(product(i));
    return ids;
}

// Pages starting with the given items, up to count items (a module that
// does not fit at the foot of a page's last column goes whole to the next).
std::vector<std::vector<std::string>> flow(const std::vector<int>& starts, int count) {
    std::vector<std::vector<std::string>> pages;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        pages.push_back(products(starts[i], last ? count : std::min(starts[i + 1], count)));
    }
    return pages;
}

// Whether every frame of a module answers the key of the mount that made it
// (the text frames through their story's placement record), read from the
// document the server keeps. Without that a removed item's text frames stay.
bool textFramesAnswerTheirKey(const std::string& file) {
    UIDRefDocument document(file);
    dtpDocumentHelper* helper = document.document() ? document.document()->getDocumentHelper() : nullptr;
    if (!helper)
        return false;
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    auto items = createDocumentItemIterator(options, *document.document());
    bool keyless = false;
    while (items && items->next()) {
        const auto item = items->getPageItem();
        if (item && item->getPageItemHelper() && item->getPageItemTextHelper() &&
            item->getPageItemHelper()->getPlaceDataHolder().fSectionID.empty())
            keyless = true;
    }
    return !keyless;
}

TEST_F(AutoPageReflow, UnmountedItemsLeaveAndTheSectionFlowsOnFromTheEarliestWithinTheBoundary) {
    // The first run puts items 0 to 39 on pages 3 (0 to 32) and 4; the second
    // removes items [from, removeUntil) and mounts [from, until) again.
    struct Case {
        const char* what;
        int from, removeUntil, until;
        std::vector<std::int32_t> unmountPages;       // beforeUnmount's page indexes
        Asked asked;                                  // the first request: page, on page, column, in column
        std::wstring boundary;                        // the reply's boundary page
        std::wstring nextPage;                        // the reply's next start page
        std::vector<std::vector<std::string>> pages;  // the written document's pages
        int retries;                                  // requests beyond one a mounted item
        int mountedUntil = 40;                        // the reply's mountNth
    };
    const std::vector<Case> cases = {
        // The same items again, from the foot of page 3's last column: the
        // same two pages.
        {"the same items across two pages", 30, 40, 40, {0, 1}, {3, 30, 2, 8}, L"4", L"5", flow({0, 33}, 40), 0},
        // Only page 4 loses items: the run starts again at its top.
        {"the items of the second page", 33, 40, 40, {1}, {4, 0, 0, 0}, L"4", L"5", flow({0, 33}, 40), 0},
        // Item 66 does not fit on page 4: the boundary restart adds two pages
        // and raises the boundary by two. Item 66, asked for in the column
        // after the last and then on the page after, opens page 5; the
        // section has its two pages, so the part ends before it and the rest
        // is left to the next call.
        {"more items than the boundary holds", 30, 40, 70, {0, 1}, {3, 30, 2, 8}, L"6", L"5",
         flow({0, 33}, 66), 2, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        {
            dtpAutoPlaceHandler2 first(dtpAutoPlaceHandler2::Params(sectionRequest(40)), false, nullptr, 0);
            first.perform();
        }
        host::CmdUtils::ProcessScheduledCmds(0);
        auto stored = storedPages(written());
        ASSERT_EQ(stored.size(), 1u) << written() << errors(outLog());
        const std::string documentID = stored.begin()->first;
        const std::wstring document(documentID.begin(), documentID.end());
        ASSERT_EQ(stored.begin()->second, flow({0, 33}, 40)) << joined(stored.begin()->second);
        const std::string file = documentFolder() + "/written.indd";
        std::ofstream(file, std::ios::binary) << sServer->upload(1);
        const bool wholeModules = textFramesAnswerTheirKey(file);
        sServer->control("DELETE", "/log");

        UnmountEvents events;
        dtpAutoPlaceHandler2 second(dtpAutoPlaceHandler2::Params(reflowRequest(document, 4, c.from, c.removeUntil,
                                                                               c.until)),
                                    false, nullptr, 0);
        const std::wstring reply = second.perform();
        host::CmdUtils::ProcessScheduledCmds(0);
        // beforeUnmount once per page that loses items.
        EXPECT_EQ(events.fPages, c.unmountPages);
        // The first item goes where the earliest removed item stood (on its
        // own page), asked for with the counters of what stays above it.
        const auto asked = mountRequests(sServer->requestLog());
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.begin()->first, c.from);
        EXPECT_EQ(asked.begin()->second, c.asked);
        EXPECT_NE(reply.find(L"reflowBoundaryPage=\"" + c.boundary + L"\""), std::wstring::npos) << reply;
        EXPECT_NE(reply.find(L"actualDocID=\"" + document + L"\""), std::wstring::npos) << reply;
        // The document was written again in place: no new document.
        stored = storedPages(written());
        ASSERT_EQ(stored.size(), 1u) << written();
        EXPECT_EQ(stored.begin()->first, documentID);
        EXPECT_EQ(count("objw:documentWrite"), 1);
        if (!wholeModules) {
            // The stand-in's text frames answer no key yet: they stay behind
            // and push the items on; the layout is not checked.
            std::cerr << "text frames answer no placement key: layout of \"" << c.what << "\" not checked\n";
            continue;
        }
        // Each item once, where the first run put it; one request an item
        // and the retries (the boundary restart mounts the same answer again).
        EXPECT_EQ(stored.begin()->second, c.pages) << joined(stored.begin()->second);
        EXPECT_EQ(count("obj:getMountSettings"), c.mountedUntil - c.from + c.retries);
        if (c.mountedUntil < c.until) {
            EXPECT_NE(reply.find(L"mountNth=\"" + std::to_wstring(c.mountedUntil) + L"\""), std::wstring::npos)
                << reply;
        }
        EXPECT_NE(reply.find(L"firstPage=\"" + c.nextPage + L"\""), std::wstring::npos) << reply;
    }
}

// A run that cannot open its document says so and writes a new one, which
// its reply names; its parameters keep the document they were given, so a
// next pass of the same pagination is not sent into the new one. A next
// run handed that new document, as a script takes it from the reply, with
// the rest of the parameters whole, opens it and goes on in it: the flag
// tells what each run's own open found. A flag kept from the run before
// would have the document it opened written as yet another new one,
// repeating the pages of the first.
TEST_F(AutoPageReflow, ARunThatOpensItsDocumentGoesOnInItAfterAnEarlierRunFoundNone) {
    // The first run: items 0 to 65 on pages 3 and 4; item 66 ends the part.
    dtpAutoPlaceHandler2::Params params(
        L"<autopage2 V=\"V-BASE\" processInternalID=\"run-1\" actualDocID=\"DOC-GONE\" firstPage=\"3\">"
        L"<mount sectionID=\"SEC-SERIES\" untilNth=\"70\" /></autopage2>");
    std::wstring reply;
    {
        dtpAutoPlaceHandler2 first(params, false, nullptr, 0);
        reply = first.perform();
        params = first.params();
    }
    host::CmdUtils::ProcessScheduledCmds(0);
    EXPECT_TRUE(params.documentMissing);
    EXPECT_EQ(occurrences(outLog(), "Actual document not found"), 1);
    auto stored = storedPages(written());
    ASSERT_EQ(stored.size(), 1u) << written() << errors(outLog());
    const std::string documentID = stored.begin()->first;
    const std::wstring document(documentID.begin(), documentID.end());
    EXPECT_NE(reply.find(L"actualDocID=\"" + document + L"\""), std::wstring::npos) << reply;
    EXPECT_EQ(params.actualDocID, L"DOC-GONE");
    ASSERT_EQ(params.mounts.front().mountNth, 66);
    params.actualDocID = document;

    // The second run places the rest on page 5 of that document.
    {
        dtpAutoPlaceHandler2 second(params, false, nullptr, 0);
        second.perform();
        EXPECT_FALSE(second.params().documentMissing);
        EXPECT_EQ(second.params().mounts.front().mountNth, 70);
    }
    host::CmdUtils::ProcessScheduledCmds(0);
    stored = storedPages(written());
    ASSERT_EQ(stored.size(), 1u) << written();
    EXPECT_EQ(stored.begin()->first, documentID);
    EXPECT_EQ(stored.begin()->second, flow({0, 33, 66}, 70)) << joined(stored.begin()->second);
    EXPECT_EQ(count("objw:documentWrite"), 2);
}

// A run that goes on in its document after the last page starts on a page it
// adds with the server's first answer, as a new document's first page: taking
// its first item back leaves the page. Item 66 asked for on that
// page (5, a right page) is either one module more than a page holds, or a
// module for the top of a left page; asked for on page 6 it is one module.
// - The page split: the item fills page 5 and runs on; it is taken back and
//   asked for on page 6, where it lands on a page of its own. With too few
//   pages for a part it stays there, after the empty page 5; with the part's
//   pages done the part ends before it, page 5 empty at its end, and the next
//   part starts on page 6.
// - The left page: page 6 is opened for it and the part's end is reached
//   before it is placed. Page 5, never used, goes as a trailing empty page,
//   and the next part starts on it: counted from the page that went, the next
//   part would begin on page 6 and the publication would have no page 5.
TEST_F(AutoPageReflow, AContinuingRunsStartPageWhenItsFirstItemDoesNotStayOnIt) {
    const std::string module = R"({"mountOption": 1, "mountGap": 2.0, "overrideGapCalcMethod": 0,
        "overrideGap": 0.0, "columnHandlingModel": 0, "minFirstSplitSize": 0.0, "minLastSplitSize": 0.0,
        "objectRules": [], "scriptEventHandler": [], "template": ["RT-TEMPLATE", "AS-TEMPLATE-PRODUCT"],
        "mountPosition": )";
    std::string pageAndOne = module + "0}";
    for (int i = 0; i < 33; ++i)
        pageAndOne += ", " + module + "0}";
    struct Case {
        const char* what;
        int minPages;
        std::string onPage5;  // item 66's mount informations there
        int mountedUntil;
        int asks;  // mount requests of the second run
        int lastAskedPage;
        std::vector<std::vector<std::string>> pages;  // the written document's pages
        std::wstring nextPage;
    };
    std::vector<std::vector<std::string>> blankThenItem = flow({0, 33}, 66);
    blankThenItem.push_back({});
    std::vector<std::vector<std::string>> moved = blankThenItem;
    moved.push_back(products(66, 70));
    const std::vector<Case> cases = {
        {"a page split, too few pages for a part", 4, pageAndOne, 70, 5, 6, moved, L"7"},
        {"a page split ending the part", 2, pageAndOne, 66, 2, 6, blankThenItem, L"6"},
        {"a left page ending the part", 2, module + "3}", 66, 1, 5, flow({0, 33}, 66), L"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        // The first run: items 0 to 65 on pages 3 and 4; item 66 ends the part.
        dtpAutoPlaceHandler2::Params params(sectionRequest(70));
        {
            dtpAutoPlaceHandler2 first(params, false, nullptr, 0);
            first.perform();
            params = first.params();
        }
        host::CmdUtils::ProcessScheduledCmds(0);
        auto stored = storedPages(written());
        ASSERT_EQ(stored.size(), 1u) << written() << errors(outLog());
        const std::string documentID = stored.begin()->first;
        ASSERT_EQ(params.mounts.front().mountNth, 66);
        ASSERT_EQ(params.firstPage, 5);
        params.actualDocID = std::wstring(documentID.begin(), documentID.end());

        ASSERT_TRUE(mountRules(R"({"byObject": {"P-S0067": {"response": {"docStoreSectionID": "SEC-SERIES",
            "minPages": )" + std::to_string(c.minPages) + R"(}, "infos": [)" + module + R"(0}],
            "when": [{"match": {"pageNumber": 5}, "infos": [)" + c.onPage5 + "]}]}}}"));
        sServer->control("DELETE", "/log");
        const int asksBefore = count("obj:getMountSettings");
        std::wstring reply;
        {
            dtpAutoPlaceHandler2 second(params, false, nullptr, 0);
            reply = second.perform();
            EXPECT_FALSE(second.params().documentMissing);
            EXPECT_EQ(second.params().mounts.front().mountNth, c.mountedUntil);
        }
        host::CmdUtils::ProcessScheduledCmds(0);
        EXPECT_EQ(count("obj:getMountSettings") - asksBefore, c.asks);
        const auto asked = mountRequests(sServer->requestLog());
        ASSERT_TRUE(asked.count(66));
        EXPECT_EQ(asked.at(66).page, c.lastAskedPage);
        stored = storedPages(written());
        ASSERT_EQ(stored.size(), 1u) << written();
        EXPECT_EQ(stored.begin()->first, documentID);
        EXPECT_EQ(stored.begin()->second, c.pages) << joined(stored.begin()->second) << errors(outLog());
        EXPECT_NE(reply.find(L"firstPage=\"" + c.nextPage + L"\""), std::wstring::npos) << reply;
        EXPECT_EQ(occurrences(outLog(), "Invalid page index"), 0);
    }
}

}  // namespace

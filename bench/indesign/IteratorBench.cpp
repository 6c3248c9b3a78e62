// The tag iterator over a story of many marked elements, against the
// generic iterator over the same tags written in a plain text.
//
// The document iterator over documents of 20 items a page: its cost must
// grow with the pages, not with their square, so the page index of each item
// comes from a count kept as the walk passes the spreads. Peers: the host's
// own walk over the same items, and the page index re-read from every
// earlier spread for each item.
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemIterator.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/text/inTOVATextIterator.h"
#include "host/text/XML.h"
#include "host/text/Text.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerPage = 20;

struct Pages {
    explicit Pages(int pages) {
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        db = host::DocumentBuilder().FacingPages(true).Spreads(std::vector<int>(static_cast<std::size_t>(pages / 2), 2)).Build();
        for (int page = 0; page < pages; ++page)
            for (int i = 0; i < kItemsPerPage; ++i) {
                const double x = (i % 5) * 40.0, y = (i / 5) * 40.0;
                host::AddFrame(db, page, {x, y, x + 30, y + 30});
            }
    }
    ~Pages() {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
    }
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    host::IDataBase* db = nullptr;
};

void BM_DocumentIterator(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    const inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(pages.db));
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    for (auto _ : state) {
        inTOVAPageItemIterator walk(&helper, options);
        std::int64_t sum = 0;
        while (walk.next())
            sum += walk.getPageIndex();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_DocumentIterator)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Calls the function with each spread's index and each of its items.
template <class Function>
void forEachSpreadItem(host::IDataBase* db, const Function& function) {
    host::InterfacePtr<host::ISpreadList> spreads(host::LayoutUtils::GetDocument(db));
    for (int s = 0; s < spreads->GetCount(); ++s)
        for (host::UID item : host::LayoutUtils::ItemsOfSpread(host::UIDRef(db, spreads->GetNthUID(s))))
            function(*spreads, s, item);
}

// The host's walk of every spread's items with the page index re-read from
// the earlier spreads for each item: the cost the running count saves.
void BM_PageIndexReread(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int64_t sum = 0;
        forEachSpreadItem(pages.db, [&](const host::ISpreadList& spreads, int s, host::UID item) {
            int before = 0;
            for (int earlier = 0; earlier < s; ++earlier)
                before += host::InterfacePtr<host::ISpread>(pages.db, spreads.GetNthUID(earlier))->GetNumPages();
            sum += before + static_cast<std::int64_t>(item.Get() & 1);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_PageIndexReread)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The host's own walk: each item's class and pasteboard bounds.
void BM_HostSpreadWalk(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        forEachSpreadItem(pages.db, [&](const host::ISpreadList&, int, host::UID item) {
            if (pages.db->GetClass(item).isValid())
                sum += host::Geometry::GetBoundsInPasteboard(host::UIDRef(pages.db, item)).left;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_HostSpreadWalk)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

const bool kRatios =
    addRatio("document iterator 500 / 50 pages (linear: about 10)", "BM_DocumentIterator/500", "BM_DocumentIterator/50") &&
    addRatio("page index re-read 500 / 50 pages (quadratic: about 100)", "BM_PageIndexReread/500",
             "BM_PageIndexReread/50") &&
    addRatio("document iterator / host walk, 500 pages", "BM_DocumentIterator/500", "BM_HostSpreadWalk/500");

}  // namespace

namespace {

// A story of `tags` paragraphs, each holding one TOVA element marked in the
// text, walked tag by tag. Peer: the generic iterator over the same text
// with each tag written literally.
struct TaggedStory {
    explicit TaggedStory(int tags) {
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        db = host::DocumentBuilder().Build();
        frame = host::AddTextFrame(db, 0, {10, 10, 400, 600});
        story = host::StoryOf(db, frame);
        std::u16string text;
        for (int i = 0; i < tags; ++i)
            text += u"abc value\r";
        host::SetStoryText(story, text);
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        for (int i = 0; i < tags; ++i) {
            // Each element adds two markers: paragraph i starts at 12 i.
            host::XMLReference element;
            elements->CreateElement(host::WideString(std::wstring(L"TOVAREF")), story, 12 * i + 4, 12 * i + 9,
                                    host::XMLReference(), true, &element);
            attributes->CreateAttribute(element, host::WideString(std::wstring(L"O")), host::WideString(std::to_wstring(i)));
            plain += L"abc <TOVAREF O=\"" + std::to_wstring(i) + L"\" >value</TOVAREF>\r";
        }
    }
    ~TaggedStory() { host::Session::Stop(); }
    host::IDataBase* db = nullptr;
    host::UID frame;
    host::UIDRef story;
    std::wstring plain;
};

// Walks every tag of the story through the iterator that `make` builds.
template <class Make>
void walkTags(benchmark::State& state, const Make& make) {
    for (auto _ : state) {
        std::unique_ptr<dtpTOVATextIterator> tags = make();
        int found = 0;
        while (tags->next() != dtpTOVATextIterator::kNothing)
            ++found;
        if (found != state.range(0))
            state.SkipWithError("tags missed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StoryTagWalk(benchmark::State& state) {
    TaggedStory story(static_cast<int>(state.range(0)));
    inTOVAPageItemTextHelper helper(host::UIDRef(story.db, story.frame));
    walkTags(state, [&] { return std::make_unique<inTOVATextIterator>(&helper); });
}
BENCHMARK(BM_StoryTagWalk)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlainTagWalk(benchmark::State& state) {
    TaggedStory story(static_cast<int>(state.range(0)));
    walkTags(state, [&] { return std::make_unique<dtpTOVATextIterator>(story.plain); });
}
BENCHMARK(BM_PlainTagWalk)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

const bool kTagRatios =
    addRatio("story tag walk 1000 / 100 tags (linear: about 10)", "BM_StoryTagWalk/1000", "BM_StoryTagWalk/100") &&
    addRatio("story tag walk / plain text walk, 1000 tags", "BM_StoryTagWalk/1000", "BM_PlainTagWalk/1000");

}  // namespace

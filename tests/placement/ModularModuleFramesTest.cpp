// A product module's frames stay together through a whole automatic
// pagination run: the image frame keeps its place beside the module's name
// frame on every page, also after the run has filled a page and gone on.
#include "AutoPageTestSupport.h"

#include <gtest/gtest.h>

#include "logic/actions/dtpJustifyPageAutopage.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace autopagetest;

// The page's own justification, counted.
class CountingJustification : public dtpAutopageJustification {
public:
    bool justifyPages(dtpDocument& document, std::int32_t pageIndex, std::int32_t mode) override {
        fCalls.push_back({pageIndex, mode});
        return dtpJustifyPageAutopage::instance().justifyPages(document, pageIndex, mode);
    }
    std::vector<Justified> fCalls;
};

struct Box {
    double l = 0, t = 0, r = 0, b = 0;
};

struct PageFrames {
    std::vector<Box> texts;
    std::vector<Box> images;
};

PageFrames framesOn(dtpDocumentHelper& helper, int page) {
    static const dtpPageItemIteratorOptions options(/*text*/ true, /*graphic*/ true, /*groups*/ false,
                                                    /*tables*/ false, /*descend*/ true, /*host filter*/ false,
                                                    /*anchored tables*/ false, /*masters*/ false, /*inline*/ false,
                                                    /*keep groups*/ false);
    PageFrames frames;
    auto items = helper.createPageItemIteratorForNthPage(options, page);
    while (items && items->next()) {
        const std::unique_ptr<dtpPageItem> item = items->getPageItem();
        Box box;
        if (!item || !item->getBounds(box.l, box.t, box.r, box.b, false, false))
            continue;
        (item->getPageItemTextHelper() ? frames.texts : frames.images).push_back(box);
    }
    return frames;
}

class ModularModuleFrames : public AutoPageTest {
protected:
    void SetUp() override {
        AutoPageTest::SetUp();
        fPrevious = dtpAutopageJustification::install(&fCounting);
    }
    void TearDown() override {
        dtpAutopageJustification::install(fPrevious);
        AutoPageTest::TearDown();
    }
    // The section's mount settings with a vertical alignment rule.
    static bool alignSection(int justifyOption) {
        return mountRules(
            R"({"byObject": {"section:SEC-SERIES": {"response": {"justifyOption": )" + std::to_string(justifyOption) +
            R"(}, "infos": [{"mountOption": 1, "mountPosition": 0, "mountGap": 2.0, "overrideGapCalcMethod": 0,
                "overrideGap": 0.0, "columnHandlingModel": 0, "minFirstSplitSize": 0.0, "minLastSplitSize": 0.0,
                "objectRules": [], "scriptEventHandler": [], "template": ["RT-TEMPLATE", "AS-TEMPLATE-PRODUCT"]}]}}})");
    }
    CountingJustification fCounting;
    dtpAutopageJustification* fPrevious = nullptr;
};

// 40 modules need a second page. With the section's vertical alignment 0
// (none) the filled page is left as the modules were laid out; with 1 (to the
// bottom) or 2 (distributed) the page is justified once and every module moves
// as a whole. Either way each image frame (template: 4 points right of the
// name frame, at its top) stands beside its own module's name, also where
// modules differ in height.
TEST_F(ModularModuleFrames, AFilledPageLeavesEveryImageBesideItsOwnName) {
    for (const int alignment : {0, 1, 2}) {
        SCOPED_TRACE(alignment);
        fCounting.fCalls.clear();
        ASSERT_TRUE(sServer->reset());
        if (alignment != 0) {
            ASSERT_TRUE(alignSection(alignment));
        }
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(40)), false, nullptr, 0);
        std::int32_t justify = 0;
        handler.performMounts(justify);
        const std::vector<Justified> justified =
            alignment == 0 ? std::vector<Justified>() : std::vector<Justified>{{0, alignment}};
        EXPECT_EQ(fCounting.fCalls, justified);
        dtpDocumentHelper* helper =
            handler.targetDocument() ? handler.targetDocument()->getDocumentHelper() : nullptr;
        ASSERT_NE(helper, nullptr);
        ASSERT_EQ(helper->getNumPages(), 2);
        int images = 0;
        for (int page = 0; page < helper->getNumPages(); ++page) {
            const PageFrames frames = framesOn(*helper, page);
            for (const Box& image : frames.images) {
                ++images;
                bool besideItsName = false;
                for (const Box& text : frames.texts)
                    besideItsName = besideItsName || (std::fabs(text.r + 4.0 - image.l) < 0.01 &&
                                                      std::fabs(text.t - image.t) < 0.01);
                EXPECT_TRUE(besideItsName) << "page " << page << ": the image at " << image.l << "/" << image.t
                                           << " has no name frame beside it";
            }
        }
        EXPECT_EQ(images, 40);
    }
}

// Every third product of the section has a table of technical data that is
// taller than the template's 28-point frame, so the table is wholly overset
// and has no area of its own; its frame still takes its room. Each module,
// its table frame included, ends before the next starts, and the section's
// gap (2 mm) stands between them, as between modules without a table.
TEST_F(ModularModuleFrames, AModuleEndsBelowItsTableFrameAndTheGapFollows) {
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(8)), false, nullptr, 0);
    std::int32_t justify = 0;
    handler.performMounts(justify);
    dtpDocumentHelper* helper = handler.targetDocument() ? handler.targetDocument()->getDocumentHelper() : nullptr;
    ASSERT_NE(helper, nullptr);
    static const dtpPageItemIteratorOptions options(/*text*/ true, /*graphic*/ true, /*groups*/ false,
                                                    /*tables*/ false, /*descend*/ true, /*host filter*/ false,
                                                    /*anchored tables*/ false, /*masters*/ false, /*inline*/ false,
                                                    /*keep groups*/ false);
    // Each module's extent and frame count, by its product.
    std::map<std::wstring, std::pair<Box, int>> modules;
    auto items = helper->createPageItemIteratorForNthPage(options, 0);
    while (items && items->next()) {
        const std::unique_ptr<dtpPageItem> item = items->getPageItem();
        Box box;
        if (!item || !item->getBounds(box.l, box.t, box.r, box.b, false, false))
            continue;
        auto [at, added] = modules.try_emplace(item->getPlaceData().fMountObject.fObjectID, box, 0);
        Box& extent = at->second.first;
        extent = {std::min(extent.l, box.l), std::min(extent.t, box.t), std::max(extent.r, box.r),
                  std::max(extent.b, box.b)};
        ++at->second.second;
    }
    ASSERT_EQ(modules.size(), 8u);
    const double gap = 2.0 * 72.0 / 25.4;
    const std::pair<Box, int>* previous = nullptr;
    std::wstring previousName;
    for (const auto& [product, module] : modules) {
        const std::string name(product.begin(), product.end());
        EXPECT_EQ(module.second, 4) << name;
        EXPECT_NEAR(module.first.b - module.first.t, 60.0, 0.01) << name << ": the module takes its frames' room";
        if (previous && std::fabs(previous->first.l - module.first.l) < 0.01) {
            EXPECT_NEAR(module.first.t - previous->first.b, gap, 0.01)
                << name << " starts " << module.first.t - previous->first.b << " points below "
                << std::string(previousName.begin(), previousName.end());
        }
        previous = &module;
        previousName = product;
    }
}

// An event handler that, once a module's template is applied, associates a
// copy of the name frame with the name's item and makes it 30 points tall;
// everything else goes on to the platform that was there.
class AssociatingPlatform : public dtpLogicEventPlatform {
public:
    void setPlatformDocument(dtpTOVALogicEvent& hub, dtpDocument* document) override {
        if (fPrevious)
            fPrevious->setPlatformDocument(hub, document);
    }
    void raisePlatformEvent(dtpTOVALogicEvent& hub) override {
        if (hub.fEventKind == dtpTOVALogicEvent::kAfterApplyToTemplate && hub.getMountItems())
            associateTallName(*hub.getMountItems());
        if (fPrevious)
            fPrevious->raisePlatformEvent(hub);
    }
    bool getPlatformValue(dtpTOVALogicEvent& hub, const std::wstring& name, std::wstring& value) override {
        return fPrevious && fPrevious->getPlatformValue(hub, name, value);
    }
    bool setPlatformValue(dtpTOVALogicEvent& hub, const std::wstring& name, const std::wstring& value) override {
        return fPrevious && fPrevious->setPlatformValue(hub, name, value);
    }
    dtpLogicEventPlatform* fPrevious = nullptr;
    int fAssociated = 0;

private:
    void associateTallName(std::vector<dtpTemplateItem*>& items) {
        dtpTemplateItem* name = nullptr;
        for (dtpTemplateItem* item : items)
            if (item->fPageItem && item->fPageItem->getPageItemTextHelper() &&
                (!name || item->getTopWithAttachedItems(0.0) < name->getTopWithAttachedItems(0.0)))
                name = item;
        if (!name)
            return;
        std::unique_ptr<dtpPageItem> copy = name->fPageItem->duplicate();
        double l = 0, t = 0, r = 0, b = 0;
        if (!copy || !copy->getBounds(l, t, r, b, false, false) || !copy->getPageItemHelper())
            return;
        copy->getPageItemHelper()->setBottom(t + 30.0);
        if (name->associateItem(std::move(copy)))
            ++fAssociated;
    }
};

// The association pushes the price frame down below the 30-point frame, and
// the frames anchored below it follow: the table's frame too, although its
// item stands for a table that has no area (wholly overset) and cannot move
// by itself.
TEST_F(ModularModuleFrames, FramesPushedDownByAnAssociationTakeTheTableFrameAlong) {
    AssociatingPlatform platform;
    platform.fPrevious = dtpLogicEventPlatform::installed();
    dtpScopedLogicEventPlatform scope(platform);
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(4)), false, nullptr, 0);
    std::int32_t justify = 0;
    handler.performMounts(justify);
    EXPECT_EQ(platform.fAssociated, 4);
    dtpDocumentHelper* helper = handler.targetDocument() ? handler.targetDocument()->getDocumentHelper() : nullptr;
    ASSERT_NE(helper, nullptr);
    static const dtpPageItemIteratorOptions options(/*text*/ true, /*graphic*/ false, /*groups*/ false,
                                                    /*tables*/ false, /*descend*/ true, /*host filter*/ false,
                                                    /*anchored tables*/ false, /*masters*/ false, /*inline*/ false,
                                                    /*keep groups*/ false);
    // The text frames of each module, top down.
    std::map<std::wstring, std::vector<Box>> modules;
    auto items = helper->createPageItemIteratorForNthPage(options, 0);
    while (items && items->next()) {
        const std::unique_ptr<dtpPageItem> item = items->getPageItem();
        Box box;
        if (item && item->getBounds(box.l, box.t, box.r, box.b, false, false))
            modules[item->getPlaceData().fMountObject.fObjectID].push_back(box);
    }
    ASSERT_EQ(modules.count(L"P-S0001"), 1u);
    for (auto& [product, frames] : modules) {
        if (product.empty())
            continue;  // the associated copies carry no placement record
        const std::string name(product.begin(), product.end());
        std::sort(frames.begin(), frames.end(), [](const Box& a, const Box& b) { return a.t < b.t; });
        ASSERT_EQ(frames.size(), 3u) << name;
        // name (16), price (16) below the 30-point frame, the table's frame (28) below the price
        EXPECT_NEAR(frames[1].t - frames[0].t, 30.0, 0.01) << name;
        EXPECT_NEAR(frames[2].t, frames[1].b, 0.01) << name << ": the table's frame stayed where it was";
        EXPECT_NEAR(frames[2].b - frames[2].t, 28.0, 0.01) << name;
    }
}

}  // namespace

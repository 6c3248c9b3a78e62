// Template item trees on the fakes kit: frames at hand-picked bounds, their
// scripted page items and the log of the tree's categories.
#pragma once

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpTemplateItem.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/model/FakeTemplateKit.h"

#include <memory>
#include <string>
#include <vector>

class TemplateTest : public ModelTest {
protected:
    std::vector<const char*> moreCategories() const override {
        return {"dtpTemplateItem", "logic/model/dtpTemplateItemAnchors.cpp", "logic/model/dtpTemplateItem.cpp",
                "dtpUIServiceAdapter"};
    }

    // A frame at the bounds, on a layer, inside a container or text (0: on the page).
    fakes::FakeFrame& frame(const dtpBounds& bounds, fakes::Kind kind = fakes::Kind::kGraphic,
                            std::uint32_t parent = 0, const std::wstring& layer = L"Layer 1") {
        fakes::FakeFrame& added = model.add(kind, 0, layer);
        added.fBounds = bounds;
        added.fParent = parent;
        return added;
    }
    std::unique_ptr<dtpPageItem> pageItem(std::uint32_t uid) { return factory.make(uid); }
    // The template item of a frame, with its subtree.
    std::unique_ptr<dtpTemplateItem> item(std::uint32_t uid, bool children = true) {
        return std::make_unique<dtpTemplateItem>(pageItem(uid), nullptr, children);
    }
    // Root items over frames at the bounds, in the given order.
    std::vector<std::unique_ptr<dtpTemplateItem>> items(const std::vector<dtpBounds>& boxes) {
        std::vector<std::unique_ptr<dtpTemplateItem>> result;
        for (const dtpBounds& box : boxes)
            result.push_back(item(frame(box).fUID));
        return result;
    }
    static std::vector<dtpTemplateItem*> view(const std::vector<std::unique_ptr<dtpTemplateItem>>& items) {
        std::vector<dtpTemplateItem*> result;
        for (const auto& item : items)
            result.push_back(item.get());
        return result;
    }
    // The frame UIDs of the items, 0 for an empty item.
    static std::vector<std::uint32_t> uids(const std::vector<dtpTemplateItem*>& items) {
        std::vector<std::uint32_t> result;
        for (const dtpTemplateItem* item : items) {
            const auto* fake = item ? dynamic_cast<const fakes::FakePageItem*>(item->fPageItem.get()) : nullptr;
            result.push_back(fake ? fake->uid() : 0);
        }
        return result;
    }
    static std::vector<std::uint32_t> uids(const std::vector<std::unique_ptr<dtpTemplateItem>>& items) {
        return uids(view(items));
    }

    fakes::TemplateScript script;
    fakes::TemplateFactory factory{model, script};
};

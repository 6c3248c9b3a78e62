// Page items for template item trees on the fakes kit: their template
// application answers and splits are scripted per frame, and a factory makes
// them wherever the tree asks for page items (children, rebuilt records).
#pragma once

#include "logic/place/dtpPageInfo.h"
#include "tests/support/model/FakeModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace fakes {

// What the scripted page items answer, by frame UID.
struct TemplateScript {
    // Application results; 1 when none is given. A 2 deletes the frame.
    std::map<std::uint32_t, std::int32_t> fResults;
    // Run when the frame applies itself (e.g. to add inline frames).
    std::map<std::uint32_t, std::function<void()>> fOnApply;
    // Frames that decline to split; the others split off a new frame that
    // takes the frame's bounds below the split point.
    std::set<std::uint32_t> fDeclineSplit;
    std::set<std::uint32_t> fNoRemainder;
    std::vector<std::uint32_t> fApplied;  // in order
};

class ScriptedPageItem : public FakePageItem {
public:
    ScriptedPageItem(FakeDocumentModel& model, TemplateScript& script, std::uint32_t uid);

    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result, std::int64_t* count,
                                 dtpTemplateItem* parent) override;
    std::unique_ptr<dtpPageItem> split(bool& done, double splitY) override;

private:
    FakeDocumentModel& fModel;
    TemplateScript& fScript;
};

// Installed while it lives, over the kit's own factory.
class TemplateFactory : public FakeFactory {
public:
    TemplateFactory(FakeDocumentModel& model, TemplateScript& script) : FakeFactory(model), fScript(script) {}

    std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                dtpPageItem& item) override;
    std::unique_ptr<dtpPageItem> make(std::uint32_t uid);

    TemplateScript& fScript;
};

// A document helper whose pages have bounds in the spread.
class PagedDocumentHelper : public FakeDocumentHelper {
public:
    using FakeDocumentHelper::FakeDocumentHelper;
    bool getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) override;

    std::map<std::int32_t, dtpBounds> fPageBounds;
};

}  // namespace fakes

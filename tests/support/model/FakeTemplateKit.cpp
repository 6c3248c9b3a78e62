/*
 * Lets a test script what happens when page items are applied to a template or split. The factory
 * makes scripted items for frames, and wraps the child walk so that it hands out scripted items
 * too. All of them refer to one shared script, which holds the preset results and hooks and
 * records the order of application.
 */
#include "tests/support/model/FakeTemplateKit.h"

namespace fakes {

namespace {

// The fake walk, handing out scripted page items.
class ScriptedIterator : public dtpPageItemIterator {
public:
    ScriptedIterator(TemplateFactory& factory, std::unique_ptr<dtpPageItemIterator> walk)
        : fFactory(factory), fWalk(std::move(walk)) {}
    bool next() override {
        const bool more = fWalk->next();
        // Counts the successful steps, so fAt is the position from 1 and 0 means not started. At
        // the end of the walk it stays on the last item.
        fAt += more;
        return more;
    }
    std::unique_ptr<dtpPageItem> getPageItem() override {
        const auto* fake = dynamic_cast<const FakeIterator*>(fWalk.get());
        // Entry fAt - 1 of the order is the current frame: after the first step that is entry 0. A
        // walk that is not a FakeIterator has no order to read and gives null.
        if (!fake || fAt == 0 || fAt > fake->order().size())
            return nullptr;
        return fFactory.make(fake->order()[fAt - 1]);
    }
    std::int32_t getPageIndex() const override { return fWalk->getPageIndex(); }
    std::int32_t getTextIndex() const override { return fWalk->getTextIndex(); }

private:
    TemplateFactory& fFactory;
    std::unique_ptr<dtpPageItemIterator> fWalk;
    std::size_t fAt = 0;
};

}  // namespace

ScriptedPageItem::ScriptedPageItem(FakeDocumentModel& model, TemplateScript& script, std::uint32_t uid)
    : FakePageItem(model, uid), fModel(model), fScript(script) {}

std::int32_t ScriptedPageItem::applyToTemplate(dtpPlaceData&, bool, dtpTemplateResult*, std::int64_t* count,
                                               dtpTemplateItem*) {
    if (count)
        *count = 0;
    fScript.fApplied.push_back(uid());
    // The hook runs after the item is recorded and before its result is looked up, so it can still
    // change that result.
    if (const auto hook = fScript.fOnApply.find(uid()); hook != fScript.fOnApply.end())
        hook->second();
    const auto found = fScript.fResults.find(uid());
    // Items without a preset answer 1. A result of 2 also destroys the item's frame, as the last
    // step.
    const std::int32_t result = found == fScript.fResults.end() ? 1 : found->second;
    if (result == 2)
        destroy();
    return result;
}

std::unique_ptr<dtpPageItem> ScriptedPageItem::split(bool& done, double splitY) {
    done = !fScript.fDeclineSplit.count(uid());
    FakeFrame* frame = fModel.find(uid());
    // A declined split gives done false. With done true, null means that nothing was left over,
    // and the frame keeps its bounds.
    if (!done || !frame || fScript.fNoRemainder.count(uid()))
        return nullptr;
    FakeFrame& rest = fModel.add(frame->fKind, frame->fPage, frame->fLayer);
    // The rest takes the old bottom before the frame is shortened. A frame from 0 to 100 split at
    // 60 ends as 0 to 60, with the rest at 60 to 100.
    rest.fBounds = dtpBounds(frame->fBounds.fLeft, splitY, frame->fBounds.fRight, frame->fBounds.fBottom);
    frame->fBounds.fBottom = splitY;
    return std::make_unique<ScriptedPageItem>(fModel, fScript, rest.fUID);
}

std::unique_ptr<dtpPageItem> TemplateFactory::make(std::uint32_t uid) {
    return std::make_unique<ScriptedPageItem>(fModel, fScript, uid);
}

std::unique_ptr<dtpPageItem> TemplateFactory::createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t) {
    const FakeFrame* frame = fModel.find(item);
    if (!frame || frame->fDeleted)
        return nullptr;
    return make(frame->fUID);
}

std::unique_ptr<dtpPageItemIterator> TemplateFactory::createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                             dtpPageItem& item) {
    std::unique_ptr<dtpPageItemIterator> walk = FakeFactory::createChildItemIterator(options, item);
    return walk ? std::make_unique<ScriptedIterator>(*this, std::move(walk)) : nullptr;
}

bool PagedDocumentHelper::getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) {
    if (!FakeDocumentHelper::getPageInfo(info, pageIndex))
        return false;
    const auto found = fPageBounds.find(pageIndex);
    // Replaces the location for the pages listed; others keep what the base class filled in.
    if (found != fPageBounds.end())
        info.fLocation = found->second;
    return true;
}

}  // namespace fakes

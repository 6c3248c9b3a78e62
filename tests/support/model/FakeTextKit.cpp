/*
 * Puts one story of text across a chain of frames with fixed capacities, and runs real tag classes
 * over it while logging what they are asked. addChain creates the frames in the model and
 * registers the chain with the factory, whose makeItem then picks the item class for a frame UID.
 * A text item turns the iterator's TOVA elements into logging tags, and these edit the story
 * through the chain's text helper. Items, helpers and iterators hold the model, chain and log by
 * reference, so the kit must outlive them. Frame ranges are recomputed from the story's size on
 * each request, so an edit moves them at once.
 */
#include "tests/support/model/FakeTextKit.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/place/dtpPlaceData.h"

#include <algorithm>
#include <numeric>

namespace fakes {

namespace {

std::wstring number(std::int64_t value) { return std::to_wstring(value); }

// A tag without an ID attribute is logged under its element name.
std::wstring idOf(const dtpXMLElement& tag) {
    const dtpXMLText& id = tag.getAttributeRef(L"ID");
    return id.empty() ? tag.fName : id;
}

}  // namespace

// Chain.

std::int32_t FakeTextChain::index(std::uint32_t uid) const {
    // Gives -1 for a UID outside the chain; makeItem relies on this to pass over chains that don't
    // hold the frame.
    const auto found = std::find(fFrames.begin(), fFrames.end(), uid);
    return found == fFrames.end() ? -1 : static_cast<std::int32_t>(found - fFrames.begin());
}

std::int32_t FakeTextChain::frameStart(std::int32_t at) const {
    // Capacities before the frame are summed and cut at the story's size. With capacities 10 and
    // 10, a story of 14 gives frame 1 the range 10 to 14, and a story of 6 gives it the empty
    // range 6 to 6.
    const std::int32_t before = std::accumulate(fCapacities.begin(), fCapacities.begin() + at, 0);
    return std::min(before, fStory.size());
}

std::int32_t FakeTextChain::frameEnd(std::int32_t at) const {
    return std::min(frameStart(at) + fCapacities[static_cast<std::size_t>(at)], fStory.size());
}

bool FakeTextChain::overset() const {
    // A story that exactly fills the frames is not overset: with capacities 10 and 10, 20
    // characters fit and 21 do not.
    return fStory.size() > std::accumulate(fCapacities.begin(), fCapacities.end(), 0);
}

std::vector<std::wstring> TagLog::calls(const std::wstring& prefix) const {
    // A plain prefix match in log order, so "process A" also finds the entries of a tag named
    // "AB"; an empty prefix returns the whole log.
    std::vector<std::wstring> found;
    for (const std::wstring& call : fCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

// Tags.

template <class Base>
bool LoggingTag<Base>::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) {
    // Offset and state are read before performAction and the edits below, which work on the tag as
    // it was matched. The log shows the start offset for a non-zero match state, else the
    // iterator's position.
    const std::int64_t start = iterator->getOffset();
    const std::int32_t state = iterator->getMatchState();
    fLog.fCalls.push_back(L"process " + idOf(*this) + L"@" + number(state ? start : iterator->getPosition()) + L" " +
                          number(mode));
    // Runs before the X key is looked at, so a "fail" tag still leaves both a "process" and an
    // "action" entry, but no change to the text.
    const bool changed = this->performAction(item, this, false);
    const std::wstring& behaviour = this->getAttributeRef(L"X");
    if (behaviour == L"fail")
        return false;
    // Set ahead of the helper check, so an item without a text helper still learns whether the tag
    // has content.
    this->fHasValue = behaviour != L"empty";
    dtpPageItemTextHelper* helper = item->getPageItemTextHelper();
    if (!helper)
        return true;
    // The end is taken while the iterator is still active. The story is then edited between
    // suspend and resume; the early returns all come before this point, so a suspended iterator is
    // always resumed.
    const std::int64_t end = iterator->getPosition();
    iterator->suspend();
    // With nothing matched the tag is new and its text goes in whatever performAction answered. A
    // matched tag is touched only when performAction reported a change: a plain tag has its text
    // replaced, other states just have their tagging updated.
    if (state == dtpTOVATextIterator::kNothing)
        helper->insertText(this->getTagText(), static_cast<std::int32_t>(end), false);
    else if (changed && state == dtpTOVATextIterator::kTag)
        helper->replaceTaggedText(this->getTagText(), static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
    else if (changed)
        helper->updateTagging(*this, static_cast<std::int32_t>(start));
    // getTextRange gives the size of the whole story as fStoryLast, so this also removes text that
    // other frames of the chain show.
    if (behaviour == L"eat")
        helper->deleteText(0, static_cast<std::int32_t>(helper->getTextRange().fStoryLast));
    // One character before the iterator's position, which keeps the addition inside the host
    // element: with an end of 12 it goes in at 11.
    if (behaviour == L"grow" && state == dtpTOVATextIterator::kHostElement)
        helper->insertText(L"+++", static_cast<std::int32_t>(end - 1), true);
    iterator->resume(-1);
    return true;
}

// Leaves the query holder as it is. A call shows up as two log entries, "queries" and then the
// "action" from performAction, whose answer is dropped.
template <class Base>
void LoggingTag<Base>::addDBQueryTo(dtpQueryHolder&, dtpTOVATextIterator*, dtpTagTextItem* item, bool) {
    fLog.fCalls.push_back(L"queries " + idOf(*this));
    this->performAction(item, this, false);
}

// Being a virtual override, this also logs calls that reach the tag through its base type; the
// work itself is left to the real class.
template <class Base>
bool LoggingTag<Base>::performAction(dtpTagTextItem* item, dtpRef* target, bool flag) {
    fLog.fCalls.push_back(L"action " + idOf(*this));
    return Base::performAction(item, target, flag);
}

// The answer comes from the X key alone: "changed" gives false, everything else true. The update
// data is not filled in.
template <class Base>
bool LoggingTag<Base>::compareWithDB(dtpTOVATextIterator*, dtpTagTextItem*, dtpAttributeUpdateData&) {
    fLog.fCalls.push_back(L"compare " + idOf(*this));
    return this->getAttributeRef(L"X") != L"changed";
}

// The member templates are defined in this source, so other sources link against these two
// instantiations. A further base class needs its own line here.
template class LoggingTag<dtpTextRef>;
template class LoggingTag<dtpVersionedRef>;

// Text item.

LoggingTextItem::LoggingTextItem(FakeDocumentModel& model, FakeTextChain& chain, std::uint32_t uid, TagLog& log,
                                 const dtpUpdateOptions* options)
    : dtpPageItemText(std::make_unique<FakePageItemHelper>(model, uid),
                      std::make_unique<FakeChainTextHelper>(model, chain, uid, log), options),
      fTagLog(log) {}

std::unique_ptr<dtpRef> LoggingTextItem::createTagObject(dtpTOVATextIterator& iterator, bool& excluded) {
    // Reset on each call, so that a null result can be told apart: with false the element is no
    // tag of ours, with true it is excluded content.
    excluded = false;
    if (iterator.getMatchState() == dtpTOVATextIterator::kNothing || !iterator.fName.starts_with(L"TOVA"))
        return nullptr;
    if (iterator.getAttributeRef(L"X") == L"excluded") {
        excluded = true;
        return nullptr;
    }
    if (iterator.fName == L"TOVAREF")
        return std::make_unique<LoggingTag<dtpTextRef>>(iterator, fTagLog);
    // One class serves the TOVA names other than TOVAREF, so the tag is given the element's own
    // name.
    auto tag = std::make_unique<LoggingTag<dtpVersionedRef>>(iterator, fTagLog);
    tag->setName(iterator.fName);
    return tag;
}

std::unique_ptr<dtpRef> LoggingTextItem::createPlaceItemRef(const dtpPlaceData& placeData) {
    // A text type of 0 yields no tag; otherwise the tag is built from the place data, not from an
    // element in the story.
    if (placeData.getCurrentTextType() == 0)
        return nullptr;
    return std::make_unique<LoggingTag<dtpTextRef>>(placeData, fTagLog);
}

// Text helper.

std::unique_ptr<dtpPageItemTextHelper> FakeChainTextHelper::clone() {
    // The clone works on the same chain and log, not on copies of them.
    return std::make_unique<FakeChainTextHelper>(fModel, fChain, fUID, fLog);
}

bool FakeChainTextHelper::insertTaggedText(const std::wstring& text, std::int32_t index, bool flag) {
    // The check for an empty setting is needed because find reports an empty string in every text,
    // which would make all inserts fail.
    if (!fChain.fFailInsert.empty() && text.find(fChain.fFailInsert) != std::wstring::npos)
        return false;
    return FakeStoryTextHelper::insertTaggedText(text, index, flag);
}

std::int32_t FakeChainTextHelper::getInsertPos(double, double) {
    // The coordinates are ignored. A scripted position past the text is cut to its end: 50 in a
    // story of 14 gives 14.
    return fChain.fInsertPos < 0 ? fStory.size() : std::min(fChain.fInsertPos, fStory.size());
}

void FakeChainTextHelper::copyRangeInto(dtpPageItemTextHelper& target, std::int32_t from, std::int32_t to,
                                        std::int32_t index) {
    auto* other = dynamic_cast<FakeStoryTextHelper*>(&target);
    if (!other || from >= to)
        return;
    FakeStory& into = other->fStory;
    // Text and marks are both copied before the insert, because the target may show this same
    // story: inserting would move the source characters, and adding to fMarks while looping over
    // it could invalidate the loop.
    const std::wstring text = fStory.fText.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    std::vector<StoryMark> copies;
    // Marks must lie wholly inside the range. For 5 to 12, a mark from 6 to 11 is taken, while one
    // ending at 12 is left out.
    for (const StoryMark& mark : fStory.fMarks)
        if (mark.fFirst >= from && mark.fLast < to)
            copies.push_back(mark);
    into.insert(index, text);
    for (StoryMark copy : copies) {
        // Moves the mark by the same distance as its text: copied from 5 to 20, a mark at 6 to 11
        // becomes 21 to 26.
        copy.fFirst += index - from;
        copy.fLast += index - from;
        into.fMarks.push_back(copy);
    }
}

// Only records the limit for the test to check; frames and story stay as they are.
void FakeChainTextHelper::adjust(double limit) { fChain.fAdjusts.push_back(limit); }

std::unique_ptr<dtpPageItem> FakeChainTextHelper::createSplitPart(double splitPosition, double bottom, dtpPageItem**,
                                                                  bool testOnly, bool& ok) {
    // Set on every path, so a test-only call learns whether a split is possible without a frame
    // being added.
    ok = !fChain.fSplitRefused;
    if (testOnly || !ok)
        return nullptr;
    const FakeFrame* frame = fModel.find(fUID);
    FakeFrame& part = fModel.add(Kind::kText, frame ? frame->fPage : 0, frame ? frame->fLayer : L"Layer 1");
    part.fBounds = dtpBounds(frame ? frame->fBounds.fLeft : 0, splitPosition, frame ? frame->fBounds.fRight : 100,
                             bottom);
    part.fStory = frame ? frame->fStory : 0;
    const std::int32_t at = fChain.index(fUID);
    // Frames and capacities are parallel vectors, so both get an entry right after the split
    // frame, with the same capacity. Splitting frame 0 of capacities 10 and 20 gives 10, 10, 20,
    // and the old second frame now starts at 20 instead of 10.
    fChain.fFrames.insert(fChain.fFrames.begin() + at + 1, part.fUID);
    fChain.fCapacities.insert(fChain.fCapacities.begin() + at + 1, fChain.fCapacities[static_cast<std::size_t>(at)]);
    return std::make_unique<LoggingTextItem>(fModel, fChain, part.fUID, fLog);
}

dtpTextRange FakeChainTextHelper::getTextRange() {
    // A UID outside the chain is answered as if it were the first frame.
    const std::int32_t at = std::max(fChain.index(fUID), 0);
    dtpTextRange range;
    range.fFrameStart = fChain.frameStart(at);
    range.fFrameEnd = range.fShownEnd = fChain.frameEnd(at);
    // The whole story's size, overset text included: 25 characters over capacities 10 and 10 give
    // the second frame 10 to 20, with fStoryLast at 25.
    range.fStoryLast = fStory.size();
    return range;
}

std::vector<dtpBounds> FakeChainTextHelper::getSpaceUsage(std::int32_t start, std::int32_t end) {
    // The indexes themselves serve as left and right edges, so a test can read the asked range
    // back: 3 to 8 gives a box from 3 to 8, 10 high.
    return {dtpBounds(start, 0, end, 10)};
}

std::vector<dtpPageItemIDData> FakeChainTextHelper::getParts() {
    std::vector<dtpPageItemIDData> parts;
    for (std::uint32_t uid : fChain.fFrames)
        parts.push_back(fModel.identity(uid));
    return parts;
}

bool FakeChainIterator::currentInFrame() const {
    const std::int32_t at = std::max(fChain.index(fUID), 0);
    // There is no lower bound, so elements of earlier frames count too. With a frame end of 10,
    // offset 9 is in and offset 10 is not.
    return getOffset() < fChain.frameEnd(at);
}

// Table parts.

namespace {

// A table helper whose tag element is the factory's record for the frame.
class TagTableHelper : public dtpPageItemTableHelper {
public:
    explicit TagTableHelper(dtpXMLElement& tag) : fTag(tag) {}
    std::unique_ptr<dtpPageItem> firstItem() override { return nullptr; }
    std::unique_ptr<dtpPageItem> nextItem() override { return nullptr; }
    std::int32_t getIteratorRow() override { return -1; }
    std::int32_t getIteratorColumn() override { return -1; }
    std::int32_t getIteratorNthCell() override { return -1; }
    std::unique_ptr<dtpPageItem> getItemAt(std::int32_t, std::int32_t) override { return nullptr; }
    std::unique_ptr<dtpPageItem> getItemForTableLocation(double, double) override { return nullptr; }
    dtpXMLElement getXMLElement() override { return fTag; }
    // Writes through the reference into the factory's fTableTags, so the next part made for this
    // frame sees the new tag.
    void setXMLElement(const dtpXMLElement& tag) override { fTag = tag; }
    dtpVersionedRef* getVersionedRef() override { return nullptr; }
    std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() override { return nullptr; }
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override { return nullptr; }
    void resize(double, std::int32_t, std::int32_t, std::int32_t, bool) override {}
    void appendRows(const dtpTable&, std::int32_t, std::int32_t) override {}
    std::int32_t getNumRows() override { return 0; }
    double getRowHeight(std::int32_t) override { return 0.0; }
    void setHeader(std::int32_t, std::int32_t) override {}
    void setFooter(std::int32_t, std::int32_t) override {}
    void setKeepNext(std::int32_t) override {}
    bool canModify() override { return true; }
    bool isFilledToEndOfLastFrame(double) override { return true; }
    double getDistanceToFrameEnd(bool) override { return 0.0; }
    void finishTableUpdate() override {}
    double adjustToBottom(double) override { return 0.0; }
    std::int32_t getOversetState() override { return 2; }
    void splitTable(double, std::unique_ptr<dtpPageItem>&, bool, bool&) override {}
    void setILFlag(bool) override {}
    bool getILFlag() override { return false; }
    std::unique_ptr<dtpPageItem> getOwner() override { return nullptr; }

    dtpXMLElement& fTag;
};

// The kit's iterator, handing out the factory's items.
class TextKitIterator : public FakeIterator {
public:
    TextKitIterator(FakeTextFactory& factory, const dtpPageItemIteratorOptions& options, std::uint32_t container)
        : FakeIterator(factory.fModel, options, -1, container), fFactory(factory) {}
    std::unique_ptr<dtpPageItem> getPageItem() override {
        // The base iterator's item serves to learn the UID; the factory then builds the matching
        // chain, table or plain item. An item that is no FakePageItem, or null, is passed on
        // unchanged.
        std::unique_ptr<dtpPageItem> item = FakeIterator::getPageItem();
        auto* fake = dynamic_cast<FakePageItem*>(item.get());
        return fake ? fFactory.makeItem(fake->uid()) : std::move(item);
    }
    FakeTextFactory& fFactory;
};

}  // namespace

// The tag is kept by reference and must outlive the part; makeItem passes an entry of the
// factory's map, whose address stays put when other tables are added.
TextKitTablePart::TextKitTablePart(FakeDocumentModel& model, std::uint32_t uid, dtpXMLElement& tag)
    : dtpPageItem(std::make_unique<FakePageItemHelper>(model, uid)), fTableHelper(std::make_unique<TagTableHelper>(tag)) {}

TextKitTablePart::~TextKitTablePart() = default;

// Factory.

std::unique_ptr<dtpPageItem> FakeTextFactory::makeItem(std::uint32_t uid) {
    const FakeFrame* frame = fModel.find(uid);
    // Tables are tried before chains. The count check keeps the lookup from adding an empty tag,
    // and a table frame without a tag falls through to the cases below.
    if (frame && frame->fKind == Kind::kTable && fTableTags.count(uid))
        return std::make_unique<TextKitTablePart>(fModel, uid, fTableTags[uid]);
    for (FakeTextChain* chain : fChains)
        if (frame && chain->index(uid) >= 0)
            return std::make_unique<LoggingTextItem>(fModel, *chain, uid, fTagLog);
    return makePageItem(fModel, uid);
}

std::unique_ptr<dtpPageItem> FakeTextFactory::createPageItemFromIDData(const dtpPageItemIDData& item,
                                                                       std::int32_t kind) {
    const FakeFrame* frame = fModel.find(item);
    // Unknown and deleted frames are left to the base factory. The log call below is made here
    // because the other path does not go through the base method.
    if (!frame || frame->fDeleted)
        return FakeFactory::createPageItemFromIDData(item, kind);
    fModel.fLog.call("factory.createPageItemFromIDData");
    return makeItem(frame->fUID);
}

std::unique_ptr<dtpPageItemIterator> FakeTextFactory::createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                             dtpPageItem& item) {
    // The base call decides whether there is an iterator at all; when there is one and the frame
    // is known, it is replaced by one that hands out this factory's items.
    std::unique_ptr<dtpPageItemIterator> kit = FakeFactory::createChildItemIterator(options, item);
    const FakeFrame* frame = fModel.find(item.getPageItemIDData());
    if (!kit || !frame)
        return kit;
    return std::make_unique<TextKitIterator>(*this, options, frame->fUID);
}

FakeFrame& FakeTextFactory::addTable(std::uint32_t textFrame, const dtpXMLElement& tag, const dtpBounds& bounds) {
    FakeFrame& table = fModel.add(Kind::kTable);
    // The parent link places the table in the text frame, and the tag entry below is what makes
    // makeItem build a table part for it.
    table.fParent = textFrame;
    table.fBounds = bounds;
    fTableTags[table.fUID] = tag;
    return table;
}

std::unique_ptr<dtpTOVATextIterator> FakeTextFactory::createTextIterator(dtpPageItemTextHelper& helper) {
    // A chain helper knows its frame, which the iterator needs for currentInFrame; other helpers
    // get the base factory's iterator.
    if (auto* chain = dynamic_cast<FakeChainTextHelper*>(&helper))
        return std::make_unique<FakeChainIterator>(chain->fChain, chain->fUID);
    return FakeFactory::createTextIterator(helper);
}

std::unique_ptr<dtpPageItem> FakeTextFactory::createPageItemTextNew() {
    fModel.fLog.call("factory.createPageItemTextNew");
    return std::make_unique<dtpPageItemTextNew>(makeTextNewHelper(fModel));
}

// Kit.

FakeTextChain& FakeTextKit::addChain(const std::wstring& text, const std::vector<std::int32_t>& capacities) {
    auto chain = std::make_unique<FakeTextChain>();
    chain->fStory = FakeStory(text);
    chain->fCapacities = capacities;
    // Takes the number after the highest in use, starting from 1: with stories 1 and 4 present the
    // new one is 5.
    std::int32_t story = 1;
    for (const auto& [number, storyText] : fModel.fStories)
        story = std::max(story, number + 1);
    fModel.fStories[story] = text;
    // One frame per capacity, in the same order, so that fFrames and fCapacities match index by
    // index; the index is also the page.
    for (std::size_t i = 0; i < capacities.size(); ++i) {
        FakeFrame& frame = fModel.add(Kind::kText, static_cast<std::int32_t>(i));
        frame.fStory = story;
        frame.fBounds = dtpBounds(0, 100, 200, 200);
        chain->fFrames.push_back(frame.fUID);
    }
    // The factory keeps a plain pointer while the kit owns the chain. Moving the unique_ptr, or
    // growing fChains, does not move the chain itself, so the pointer and the returned reference
    // stay valid.
    fFactory.fChains.push_back(chain.get());
    fChains.push_back(std::move(chain));
    return *fChains.back();
}

std::unique_ptr<LoggingTextItem> FakeTextKit::item(FakeTextChain& chain, std::size_t frame,
                                                   const dtpUpdateOptions* options) {
    // at() throws for a frame index beyond the chain.
    return std::make_unique<LoggingTextItem>(fModel, chain, chain.fFrames.at(frame), fFactory.fTagLog, options);
}

}  // namespace fakes

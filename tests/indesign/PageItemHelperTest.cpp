/*
 * Exercises the helper that ties a model page item to one host item: its stored page data, bounds,
 * grouping, locks, copies, place record and fill. The tests change the document through the helper
 * or through host commands, then read it back by the other way or through a second helper, so that
 * the document's state is compared and not something one helper remembers. Page data is stored
 * inside a command sequence, which makes it one undo step. Place records live on XML elements
 * instead and need such an element to exist. Injected faults remove single commands or interfaces
 * to show what callers get on failure.
 */
#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Subject.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "host/text/XML.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemGroupHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/model/dtpPageItemMultiState.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpVersionedRef.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDList;
using host::UIDRef;

// Hears the database-wide change notification of one document.
class DataBaseObserver : public host::CPMUnknown<host::IObserver> {
public:
    DataBaseObserver() : CPMUnknown(nullptr) {}
    // Counting references does nothing because the observer lives on a test's stack and must not
    // be deleted by a release. The test therefore has to detach it before it goes out of scope.
    void AddRef() const override {}
    void Release() const override {}
    // Keeps each change with its protocol in the order heard, but only the latest sender. An empty
    // list thus proves that nothing was announced.
    void Update(host::ClassID change, host::ISubject*, host::PMIID protocol, void* changedBy) override {
        fHeard.emplace_back(change.value, protocol.value);
        fChangedBy = changedBy;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fHeard;
    void* fChangedBy = nullptr;
};

class PageItemHelper : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        inTOVALogicRegistry::ensureRegistered();
        db = host::DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_NE(db, nullptr);
    }
    UID frame(int page, double left, double top, double right, double bottom) {
        return host::AddFrame(db, page, {left, top, right, bottom});
    }
    // Gives a new helper each time, bound to the item by its reference. Two helpers made for one
    // UID share nothing but the document.
    inTOVAPageItemHelper helperOf(UID uid) { return inTOVAPageItemHelper(UIDRef(db, uid)); }
    // The item's own place element, directly under the root.
    host::XMLReference placeElementOf(UID item) {
        host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        UID tag;
        // Failures are only noted here and the element stays invalid, so callers must check it
        // before they use it.
        EXPECT_EQ(elements->CreateTag(xml->GetTagList(db), host::WideString(L"TOVAPLACE"), host::kInvalidUID, &tag),
                  host::kSuccess);
        host::XMLReference element;
        EXPECT_EQ(elements->CreateElement(tag, UIDRef(db, item), xml->GetRootElement(db), -1, &element),
                  host::kSuccess);
        return element;
    }
    // A text frame on the first page holding a 2 x 2 table; its one part
    // through `part` (invalid on failure).
    UID textWithTable(UID& part) {
        const UID text = host::AddTextFrame(db, 0, {100, 100, 400, 400});
        host::NewTableSpec spec;
        spec.rows = 2;
        spec.cols = 2;
        UID table;
        host::TableCmds::InsertTable(host::TextUtils::GetStoryOf(UIDRef(db, text)), 0, spec, &table);
        host::InterfacePtr<host::ITableLayout> layout(UIDRef(db, table));
        // Exactly one part is required. None would mean the table was not laid out, and with
        // several the first would not stand for the whole table.
        part = layout && layout->GetPartCount() == 1 ? layout->GetNthFrame(0) : host::kInvalidUID;
        return text;
    }
    // Looks for the name after a comma and a blank in the log. It matches beginnings as well, so a
    // longer name that starts with the given one also counts.
    bool asserted(const std::string& name) { return outLog().find(", " + name) != std::string::npos; }

    host::IDataBase* db = nullptr;
};

TEST_F(PageItemHelper, AnEqualPageDataRecordRunsNoCommand) {
    const UID item = frame(0, 10, 10, 110, 60);
    inTOVAPageItemHelper helper = helperOf(item);
    DataBaseObserver observer;
    host::InterfacePtr<host::ISubject> subject(UIDRef(db, db->GetRootUID()));
    ASSERT_TRUE(subject);
    // The database-wide notice is sent from the root object's subject, so the observer is attached
    // there and not to the frame.
    subject->AttachObserver(&observer, host::kDataBaseChangeProtocol);

    dtpTOVAPageItemDataHolder same = helper.getTOVAPageItemData();
    // With the history emptied, whether something can be undone depends only on the sequence that
    // follows.
    host::CmdUtils::ClearUndoHistory(db);
    {
        host::ScopedSequence sequence(host::PMString("same"));
        helper.setTOVAPageItemData(same);
        sequence.End();
    }
    // An equal record must leave no trace: no undo step for the user and no notice that would make
    // listeners refresh.
    EXPECT_FALSE(host::CmdUtils::CanUndo(db));
    EXPECT_TRUE(observer.fHeard.empty());

    dtpTOVAPageItemDataHolder changed = same;
    // Turning the flag round makes the record differ whatever the frame held before.
    changed.fFitHeight = !same.fFitHeight;
    {
        host::ScopedSequence sequence(host::PMString("changed"));
        helper.setTOVAPageItemData(changed);
        sequence.End();
    }
    EXPECT_TRUE(helper.getTOVAPageItemData() == changed);
    EXPECT_TRUE(host::CmdUtils::CanUndo(db));
    // The whole database hears of it, from the command.
    EXPECT_EQ(observer.fHeard, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x2CCF, 0x2C1F}}));
    EXPECT_NE(observer.fChangedBy, nullptr);
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_TRUE(helper.getTOVAPageItemData() == same);
    // Undoing the change may have notified the observer again, which is harmless to the checks
    // above because they have already run. It is detached here because it ends with this function.
    subject->DetachObserver(&observer, host::kDataBaseChangeProtocol);
}

// A record its caller gives up is stored as a copied one is: the frame holds
// it, one undo step brings the old one back, an equal one makes no step; a
// helper that stores otherwise is asked its own way.
TEST_F(PageItemHelper, AGivenUpRecordIsStoredAsACopiedOne) {
    const UID item = frame(0, 10, 10, 110, 60);
    for (const bool viaItem : {false, true}) {
        SCOPED_TRACE(viaItem);
        dtpPageItem page(std::make_unique<inTOVAPageItemHelper>(UIDRef(db, item)));
        // Takes its record by value, so the moves give up only this copy and the test can still
        // compare with the original. The flag chooses between the model item and the helper behind
        // it, which must behave alike.
        auto take = [&](dtpTOVAPageItemDataHolder record) {
            host::ScopedSequence sequence(host::PMString("take"));
            if (viaItem)
                page.setTOVAPageItemData(std::move(record));
            else
                page.getPageItemHelper()->takeTOVAPageItemData(std::move(record));
            sequence.End();
        };
        // The second round starts from what the first one left, since each round ends with a redo.
        // The round's number in the object ID, "P-given-up-0" and then "P-given-up-1", makes the
        // second record a real change.
        const dtpTOVAPageItemDataHolder before = page.getTOVAPageItemData();
        host::CmdUtils::ClearUndoHistory(db);
        // Giving up an equal record must be recognised as no change, just as with copying.
        take(before);
        EXPECT_FALSE(host::CmdUtils::CanUndo(db));

        dtpTOVAPageItemDataHolder changed = before;
        changed.fObject = dtpTOVAObjectRef(L"P-given-up-" + std::to_wstring(viaItem), L"Product");
        changed.fVersions = {L"v1", L"v2"};
        changed.fMountVersion = L"v1";
        take(changed);
        EXPECT_TRUE(page.getTOVAPageItemData() == changed);
        ASSERT_TRUE(host::CmdUtils::CanUndo(db));
        ASSERT_TRUE(host::CmdUtils::Undo(db));
        EXPECT_TRUE(page.getTOVAPageItemData() == before);
        ASSERT_TRUE(host::CmdUtils::Redo(db));
        EXPECT_TRUE(page.getTOVAPageItemData() == changed);
    }

    // As the table helper, which keeps no record of its own.
    struct Keeping : inTOVAPageItemHelper {
        using inTOVAPageItemHelper::inTOVAPageItemHelper;
        // Counts the call and stores nothing, so the test can tell whether giving up a record ends
        // up in this override.
        void setTOVAPageItemData(const dtpTOVAPageItemDataHolder&) override { ++asked; }
        int asked = 0;
    };
    Keeping keeping(UIDRef(db, item));
    const dtpTOVAPageItemDataHolder held = keeping.getTOVAPageItemData();
    dtpTOVAPageItemDataHolder other = held;
    other.fNoteID = L"not stored";
    // Called through the base type, the way the model holds its helpers. The override has to be
    // reached once, and the frame's record must stay as it was; a direct store would go round the
    // helper's own way of keeping data.
    static_cast<dtpPageItemHelper&>(keeping).takeTOVAPageItemData(std::move(other));
    EXPECT_EQ(keeping.asked, 1);
    EXPECT_TRUE(keeping.getTOVAPageItemData() == held);
}

// Each field is given its own value, so a mix-up between the two contexts shows: the effective
// context comes from fContextID and the version's context from fMountContextID.
TEST_F(PageItemHelper, TheVersionedTagComesFromThePageData) {
    const UID item = frame(0, 10, 10, 110, 60);
    inTOVAPageItemHelper helper = helperOf(item);
    dtpTOVAPageItemDataHolder data;
    data.fMountVersion = L"v1";
    data.fWorkspaceID = dtpWorkspaceID(L"w1");
    data.fContextID = dtpContextID(L"c1");
    data.fMountContextID = dtpContextID(L"mc");
    {
        host::ScopedSequence sequence(host::PMString("data"));
        helper.setTOVAPageItemData(data);
        sequence.End();
    }
    // The caller owns the returned tag, hence the unique pointer.
    std::unique_ptr<dtpVersionedRef> tag(helper.getVersionedRef());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getVersionObject(), L"v1");
    EXPECT_EQ(tag->getWorkspaceID().fID, L"w1");
    EXPECT_EQ(tag->getEffectiveContextID().fID, L"c1");
    EXPECT_EQ(tag->getVersionContextID().fID, L"mc");
    EXPECT_TRUE(tag->hasCompleteVersion());
    // A deleted frame has none.
    {
        host::ScopedSequence sequence(host::PMString("delete"));
        helperOf(item).destroy();
        sequence.End();
    }
    // The frame was destroyed through another helper, so this one still holds the old reference.
    // It must notice that the item is gone and answer null rather than an empty tag.
    EXPECT_EQ(helper.getVersionedRef(), nullptr);
}

TEST_F(PageItemHelper, AnItemWithoutPageDataAnswersOneEmptyRecord) {
    const UID item = frame(0, 10, 10, 110, 60);
    host::ScopedFault noData("IinTOVAPageItemData");
    const dtpTOVAPageItemDataHolder& a = helperOf(item).getTOVAPageItemData();
    const dtpTOVAPageItemDataHolder& b = helperOf(item).getTOVAPageItemData();
    // Both helpers are temporaries that are gone by now, yet the references are still used. The
    // empty record therefore must not live in a helper, and the equal addresses show that it is
    // one shared object.
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a == dtpTOVAPageItemDataHolder());
    EXPECT_TRUE(asserted("itemData")) << outLog();
}

TEST_F(PageItemHelper, SetBottomAndTopChangeOnlyWhatDiffers) {
    const UID item = frame(0, 10, 10, 110, 60);
    inTOVAPageItemHelper helper = helperOf(item);
    const host::PMRect before = host::Geometry::GetBoundsInPasteboard(UIDRef(db, item));
    {
        // With the command missing, an attempt to run it would leave an assertion in the log. None
        // appears, so an unchanged edge is recognised before a command is made.
        host::ScopedFault noCommand("kSetBoundingBoxCmdBoss");
        EXPECT_EQ(helper.setBottom(before.bottom), before.bottom);
    }
    EXPECT_FALSE(asserted("setBBCmd"));
    // The answer is the edge as it was before the call, not the new one, so a caller can put it
    // back.
    EXPECT_EQ(helper.setBottom(before.bottom + 40), before.bottom);
    host::PMRect after = host::Geometry::GetBoundsInPasteboard(UIDRef(db, item));
    EXPECT_DOUBLE_EQ(after.bottom, before.bottom + 40);
    EXPECT_DOUBLE_EQ(after.top, before.top);
    // Moving the top resizes the frame and leaves the bottom where the previous step put it; the
    // item is not shifted as a whole.
    EXPECT_EQ(helper.setTop(before.top - 5), before.top);
    after = host::Geometry::GetBoundsInPasteboard(UIDRef(db, item));
    EXPECT_DOUBLE_EQ(after.top, before.top - 5);
    EXPECT_DOUBLE_EQ(after.bottom, before.bottom + 40);
    {
        host::ScopedFault noCommand("kSetBoundingBoxCmdBoss");
        // When the command cannot be made, the answer is 0 and the failure is asserted in the log.
        EXPECT_EQ(helper.setBottom(0), 0);
    }
    EXPECT_TRUE(asserted("setBBCmd"));
}

TEST_F(PageItemHelper, APointOverATableBelongsToTheTable) {
    const UID item = frame(0, 10, 10, 110, 60);
    const host::PMRect box = host::Geometry::GetBoundsInPasteboard(UIDRef(db, item));
    inTOVAPageItemHelper helper = helperOf(item);
    // The edges belong to the box, with a small tolerance for rounding: a point 1e-9 outside is
    // still in, one 1e-6 outside is not.
    EXPECT_TRUE(helper.isInItemBox(box.right + 1e-9, box.top - 1e-9));
    EXPECT_TRUE(helper.isInItemBox(box.left, box.bottom));
    EXPECT_FALSE(helper.isInItemBox(box.right + 1e-6, box.top));
    // A helper without an item has no box, so even the origin is outside.
    EXPECT_FALSE(inTOVAPageItemHelper(UIDRef::gNull).isInItemBox(0, 0));

    UID table;
    const UID text = textWithTable(table);
    ASSERT_TRUE(table.IsValid());
    const host::PMRect part = inTOVAPageItemHelper::getPasteboardBounds(UIDRef(db, table));
    // A part without width would put the tested middle on its edge, and the check would say
    // nothing about its inside.
    ASSERT_GT(part.Width(), 0);
    const host::PMRect frameBox = host::Geometry::GetBoundsInPasteboard(UIDRef(db, text));
    inTOVAPageItemHelper textHelper = helperOf(text);
    // The middle of the table lies within the text frame too, but the frame gives it up to the
    // table. The frame's far corner, which the small table does not reach, is still its own.
    EXPECT_FALSE(textHelper.isInItemBox((part.left + part.right) / 2, (part.top + part.bottom) / 2));
    EXPECT_TRUE(textHelper.isInItemBox(frameBox.right - 1, frameBox.bottom - 1));
}

TEST_F(PageItemHelper, APointOverAnInlineItemBelongsToTheInlineItem) {
    const UID text = host::AddTextFrame(db, 0, {36, 36, 300, 200});
    const UIDRef story = host::StoryOf(db, text);
    host::SetStoryText(story, u"Before after");
    // Position 7 is just after "Before " with its blank, so the inline frame stands between the
    // two words.
    const UID inlineFrame = host::AddInlineFrame(story, 7, 40, 30);
    ASSERT_TRUE(inlineFrame.IsValid());
    const host::PMRect anchored = host::Geometry::GetBoundsInPasteboard(UIDRef(db, inlineFrame));
    const host::PMRect frameBox = host::Geometry::GetBoundsInPasteboard(UIDRef(db, text));
    // Makes sure the point is within the text frame's bounds. The refusal below can then only come
    // from the inline item, not from a point that missed the frame.
    ASSERT_TRUE(frameBox.Contains(host::PMPoint{anchored.left + 1, anchored.top + 1}, 0));
    inTOVAPageItemHelper textHelper = helperOf(text);
    EXPECT_FALSE(textHelper.isInItemBox((anchored.left + anchored.right) / 2, (anchored.top + anchored.bottom) / 2));
    EXPECT_TRUE(textHelper.isInItemBox(frameBox.right - 1, frameBox.bottom - 1));
}

TEST_F(PageItemHelper, GroupTests) {
    const UID a = frame(0, 10, 10, 50, 50), b = frame(0, 60, 10, 100, 50), c = frame(0, 10, 60, 50, 100);
    UID inner, outer;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &inner), host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {inner, c}), &outer), host::kSuccess);
    UID table;
    const UID text = textWithTable(table);
    // Frames that hold groups as their children: a container is a group only
    // when every one of its children is.
    const auto nest = [&](UID container, UID child) {
        host::InterfacePtr<host::IHierarchy> item(UIDRef(db, child));
        host::InterfacePtr<host::IHierarchy> from(UIDRef(db, item->GetParentUID()));
        host::InterfacePtr<host::IHierarchy> into(UIDRef(db, container));
        from->RemoveChild(child);
        into->AddChild(child);
        item->SetParent(container);
    };
    UID firstPair, secondPair;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {frame(1, 10, 10, 20, 20), frame(1, 30, 10, 40, 20)}), &firstPair),
              host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {frame(1, 10, 30, 20, 40), frame(1, 30, 30, 40, 40)}), &secondPair),
              host::kSuccess);
    const UID holdsGroups = frame(1, 0, 0, 100, 100), holdsGroupAndFrame = frame(1, 0, 200, 100, 300);
    nest(holdsGroups, firstPair);
    nest(holdsGroups, secondPair);
    UID thirdPair;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {frame(1, 10, 210, 20, 220), frame(1, 30, 210, 40, 220)}), &thirdPair),
              host::kSuccess);
    nest(holdsGroupAndFrame, thirdPair);
    // The plain frame beside the group is what makes this container fail the test for a group.
    nest(holdsGroupAndFrame, frame(1, 50, 210, 60, 220));
    struct Case {
        const char* what;
        UIDRef item;
        bool directOnly;
        bool group;
    } cases[] = {
        {"frame holding only groups", UIDRef(db, holdsGroups), false, true},
        {"frame holding only groups, direct only", UIDRef(db, holdsGroups), true, false},
        {"frame holding a group and a frame", UIDRef(db, holdsGroupAndFrame), false, false},
        {"group", UIDRef(db, outer), true, true},
        {"group, not only direct", UIDRef(db, inner), false, true},
        {"empty graphic frame", UIDRef(db, frame(1, 10, 10, 50, 50)), false, false},
        {"member of a group", UIDRef(db, a), false, false},
        {"table", UIDRef(db, table), false, false},
        {"text frame", UIDRef(db, text), false, false},
        {"null", UIDRef::gNull, false, false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(inTOVAPageItemHelper(t.item).isGroupItem(t.directOnly), t.group) << t.what;
    // A table has no hierarchy, and is no fault for it.
    EXPECT_FALSE(asserted("hier"));
}

TEST_F(PageItemHelper, CanMoveLooksAtTheItemAndItsGroups) {
    const UID a = frame(0, 10, 10, 50, 50), b = frame(0, 60, 10, 100, 50), free = frame(0, 200, 10, 250, 50);
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);
    // Being in a group does not stop an item from moving; only a lock does.
    EXPECT_TRUE(helperOf(a).canMove());
    // Only the group is locked. Its member carries no lock of its own and still cannot move, so
    // the question has to go up through the parents.
    ASSERT_EQ(host::LayoutCmds::LockPosition(UIDList(db, {group}), true), host::kSuccess);
    EXPECT_FALSE(helperOf(a).canMove());
    EXPECT_TRUE(helperOf(free).canMove());
    ASSERT_EQ(host::LayoutCmds::LockPosition(UIDList(db, {free}), true), host::kSuccess);
    EXPECT_FALSE(helperOf(free).canMove());
    // A locked position stops moving but not changing: the two questions are answered separately.
    EXPECT_TRUE(helperOf(free).canModify());
    EXPECT_EQ(helperOf(free).getLayerName(), L"Layer 1");
}

TEST_F(PageItemHelper, ACopyThatLandsOffItsSourceIsMovedBack) {
    const UID source = frame(0, 10, 10, 110, 60);
    const UID off = frame(0, 20, 10, 120, 60);
    // Off by 0.00005, which is small enough to count as already in place.
    const UID close = frame(0, 10.00005, 10, 110.00005, 60);
    inTOVAPageItemHelper sourceHelper = helperOf(source);
    std::unique_ptr<dtpPageItem> moved = createPageItem(UIDRef(db, off));
    // The result tells whether the copy had to be moved. Here it lies 10 to the right of its
    // source and ends with exactly the same bounds.
    EXPECT_TRUE(inTOVAPageItemHelper::moveCopyOnto(sourceHelper, *moved));
    EXPECT_EQ(host::Geometry::GetBoundsInPasteboard(UIDRef(db, off)),
              host::Geometry::GetBoundsInPasteboard(UIDRef(db, source)));
    std::unique_ptr<dtpPageItem> kept = createPageItem(UIDRef(db, close));
    const host::PMRect closeBefore = host::Geometry::GetBoundsInPasteboard(UIDRef(db, close));
    // Within the tolerance nothing is moved, and the small difference stays, so no needless
    // command is run.
    EXPECT_FALSE(inTOVAPageItemHelper::moveCopyOnto(sourceHelper, *kept));
    EXPECT_EQ(host::Geometry::GetBoundsInPasteboard(UIDRef(db, close)), closeBefore);

    // A real copy lands on its source, as a new item.
    std::unique_ptr<dtpPageItem> copy = sourceHelper.duplicate();
    ASSERT_NE(copy, nullptr);
    const UIDRef copyRef = dynamic_cast<inTOVAPageItemHelper*>(copy->getPageItemHelper())->getUIDRef();
    // Equal bounds alone would also hold if the source itself were handed back, so the reference
    // must differ as well.
    EXPECT_NE(copyRef, UIDRef(db, source));
    EXPECT_EQ(host::Geometry::GetBoundsInPasteboard(copyRef), host::Geometry::GetBoundsInPasteboard(UIDRef(db, source)));
    {
        host::ScopedFault noCopy("kCopyPageItemsCmdBoss");
        // A copy command that cannot be made gives null and an assertion in the log, not an item
        // bound to nothing.
        EXPECT_EQ(sourceHelper.duplicate(), nullptr);
    }
    EXPECT_TRUE(asserted("copyCmd"));
}

TEST_F(PageItemHelper, ThePlaceElementNearestTheRootHoldsTheRecord) {
    const UID item = frame(0, 10, 10, 110, 60);
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
    UID placeTag;
    ASSERT_EQ(elements->CreateTag(xml->GetTagList(db), host::WideString(L"TOVAPLACE"), host::kInvalidUID, &placeTag),
              host::kSuccess);
    host::XMLReference outer, inner;
    // The outer element has no page item of its own; the inner one, placed within it, carries the
    // frame. The search starts at the frame's element and has to go on upwards to reach the outer
    // one.
    ASSERT_EQ(elements->CreateElement(placeTag, UIDRef::gNull, xml->GetRootElement(db), -1, &outer), host::kSuccess);
    ASSERT_EQ(elements->CreateElement(placeTag, UIDRef(db, item), outer, -1, &inner), host::kSuccess);

    EXPECT_EQ(inTOVAPageItemHelper::findXMLElement(UIDRef(db, item)), outer);
    inTOVAPageItemHelper helper = helperOf(item);
    dtpPlacedPosition record;
    record.fX = 7.5;
    ASSERT_TRUE(helper.setPlaceDataHolder(record));
    EXPECT_DOUBLE_EQ(helper.getPlaceDataHolder().fX, 7.5);
    host::InterfacePtr<host::IIDXMLElement> innerElement(inner.Instantiate());
    // The record was written to the outer element only. Attributes here would mean two records
    // that could drift apart.
    EXPECT_EQ(innerElement->GetAttributeCount(), 0);

    // A frame without an element has neither.
    const UID bare = frame(0, 200, 10, 250, 60);
    // Storing does not create a missing element: it answers false, and reading gives a default
    // record whose position is 0.
    EXPECT_FALSE(helperOf(bare).setPlaceDataHolder(record));
    EXPECT_DOUBLE_EQ(helperOf(bare).getPlaceDataHolder().fX, 0.0);

    // A group without an element of its own holds its members' record.
    UID group;
    // Of the two members only item has an element, so the record found for the group must be the
    // one reached through it.
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {bare, item}), &group), host::kSuccess);
    EXPECT_EQ(inTOVAPageItemHelper::findXMLElement(UIDRef(db, group)), outer);
    EXPECT_DOUBLE_EQ(helperOf(group).getPlaceDataHolder().fX, 7.5);
    EXPECT_FALSE(inTOVAPageItemHelper::findXMLElement(UIDRef::gNull).IsValid());
}

// The planned page read alone must be the one the whole record reads, and
// follow every change of the record.
TEST_F(PageItemHelper, ThePlannedPageReadAloneIsTheWholeRecordsPlannedPage) {
    const UID item = frame(0, 10, 10, 110, 60);
    const host::XMLReference element = placeElementOf(item);
    ASSERT_TRUE(element.IsValid());
    inTOVAPageItemHelper helper = helperOf(item);
    EXPECT_EQ(helper.getPlannedPageID(), L"");

    // The empty plan stands between filled ones to show that storing it clears the earlier value.
    // The third already contains "&amp;" as text, which must come back as written and not as a
    // lone ampersand. The others check characters outside ASCII and blanks at both ends.
    const std::wstring plans[] = {L"P-17", L"", L"a&amp;b <\"x\"> 'y'", L"\u00e9t\u00e9 \U0001F600", L"  spaced  ", L"P-18"};
    for (const std::wstring& plan : plans) {
        SCOPED_TRACE(testing::PrintToString(plan));
        dtpPlacedPosition record;
        record.fX = 3;
        record.fPlannedPageID = plan;
        record.fSectionID = L"S1";
        ASSERT_TRUE(helper.setPlaceDataHolder(record));
        // Comparing both ways of reading with the plan itself, and not just with each other,
        // catches a value that was stored wrongly.
        EXPECT_EQ(helper.getPlaceDataHolder().fPlannedPageID, plan);
        EXPECT_EQ(helper.getPlannedPageID(), plan);
        // Through the model's item as the tags ask for it.
        dtpPageItemText text(std::make_unique<inTOVAPageItemHelper>(UIDRef(db, item)), nullptr, nullptr);
        // The call goes through the tag interface, which shows that the text item passes the
        // question on to its page item helper.
        EXPECT_EQ(static_cast<const dtpTagTextItem&>(text).getPlannedPageID(), plan);
    }

    // Written by another hand straight onto the element: read the same way.
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    // Writes the planned page's attribute past the helper. A helper that kept the earlier P-18 in
    // memory would still answer with it, so both readings have to go to the element.
    ASSERT_EQ(attributes->SetAttributeValue(element, host::WideString(L"PL"), host::WideString(L"P-99")),
              host::kSuccess);
    EXPECT_EQ(helper.getPlaceDataHolder().fPlannedPageID, L"P-99");
    EXPECT_EQ(helper.getPlannedPageID(), L"P-99");

    // A frame without an element has none.
    const UID bare = frame(0, 200, 10, 250, 60);
    EXPECT_EQ(helperOf(bare).getPlannedPageID(), L"");
}

// The section read alone must be the one the whole record reads, and follow
// every change of the record.
TEST_F(PageItemHelper, TheSectionReadAloneIsTheWholeRecordsSection) {
    const UID item = frame(0, 10, 10, 110, 60);
    const host::XMLReference element = placeElementOf(item);
    ASSERT_TRUE(element.IsValid());
    inTOVAPageItemHelper helper = helperOf(item);
    const auto expectSameAsRecord = [&](const inTOVAPageItemHelper& read) {
        const dtpPlacedPosition whole = read.getPlaceDataHolder();
        // The two results start with values no record here has, so a reading that leaves one
        // untouched when there is nothing to read shows up as a difference.
        std::wstring section = L"stale";
        std::int64_t index = -5;
        read.getPlaceSection(section, index);
        EXPECT_EQ(section, whole.fSectionID);
        EXPECT_EQ(index, whole.fSectionIndex);
    };
    // Run before anything is stored, when the element exists but has no attributes yet.
    expectSameAsRecord(helper);

    const std::pair<std::wstring, std::int64_t> sections[] = {
        {L"S-1", 3}, {L"", 0}, {L"S-2", 0}, {L"\u00e9t\u00e9 \U0001F600 <&>", -7}, {L"S-3", 4000000000LL}};
    for (const auto& [id, nth] : sections) {
        SCOPED_TRACE(testing::PrintToString(id));
        dtpPlacedPosition record;
        record.fPlannedPageID = L"P-1";
        record.fSectionID = id;
        // The indexes include a negative one and 4000000000, which is above the largest signed
        // 32-bit number, 2147483647, and would come back changed from a narrower type.
        record.fSectionIndex = nth;
        ASSERT_TRUE(helper.setPlaceDataHolder(record));
        expectSameAsRecord(helper);
        // The helper function compares only the two readings with each other. These checks compare
        // with what was stored, in case both are wrong in the same way.
        std::wstring section;
        std::int64_t index = 0;
        helper.getPlaceSection(section, index);
        EXPECT_EQ(section, id);
        EXPECT_EQ(index, nth);
    }

    // Written by another hand straight onto the element, numbers included
    // that are no numbers: read the same way.
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    // Covers a plain number, one after a blank, a word, a fraction and an empty text. The test
    // does not fix what number each one gives, only that both readings agree on it.
    for (const wchar_t* text : {L"12", L" 9", L"x", L"2.5", L""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        ASSERT_EQ(attributes->SetAttributeValue(element, host::WideString(L"NS"), host::WideString(text)),
                  host::kSuccess);
        expectSameAsRecord(helper);
    }

    // A frame without an element has none.
    expectSameAsRecord(helperOf(frame(0, 200, 10, 250, 60)));
}

TEST_F(PageItemHelper, PlaceAndIdentity) {
    const UID onPage = frame(1, 10, 10, 110, 60);
    // Lies to the left of the first page, on the pasteboard. It is on no page, so its page index
    // is -1, but it still belongs to the first spread, number 0.
    const UID offPage = frame(0, -300, 10, -200, 60);
    EXPECT_EQ(helperOf(onPage).getPageIndex(), 1);
    EXPECT_EQ(helperOf(onPage).getSpreadNumber(), 1);
    EXPECT_EQ(helperOf(offPage).getPageIndex(), -1);
    EXPECT_EQ(helperOf(offPage).getSpreadNumber(), 0);
    // The two helpers are different objects for the same item, so sameness has to be judged by the
    // item and not by the helper's address.
    EXPECT_TRUE(helperOf(onPage).isSameFrame(std::make_unique<inTOVAPageItemHelper>(UIDRef(db, onPage)).get()));
    EXPECT_FALSE(helperOf(onPage).isSameFrame(nullptr));
    EXPECT_TRUE(helperOf(onPage).isRectangularBox());
    EXPECT_FALSE(inTOVAPageItemHelper(UIDRef::gNull).itemExists());

    inTOVAPageItemHelper doomed = helperOf(offPage);
    doomed.destroy();
    // Destroying the item also clears the helper's own reference. The next line asks through a new
    // helper with the old UID, to show that the item is gone from the document too.
    EXPECT_EQ(doomed.getUIDRef(), UIDRef::gNull);
    EXPECT_FALSE(helperOf(offPage).itemExists());
}

TEST_F(PageItemHelper, FillSwatchAndTint) {
    const UID item = frame(0, 10, 10, 110, 60);
    host::InterfacePtr<host::ISwatchUtils> swatches(host::QueryUtils<host::ISwatchUtils>());
    const UID black = swatches->FindSwatch(db, host::PMString("Black"));
    ASSERT_TRUE(black.IsValid());
    helperOf(item).setFillSwatch(L"Black", 100.0);
    // Taken once and read after both calls, so it shows the item's current fill each time.
    host::InterfacePtr<host::IFillData> fill(UIDRef(db, item));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetSwatchUID(), black);
    EXPECT_EQ(fill->GetTint(), 100);
    // An unknown swatch: only the tint changes.
    helperOf(item).setFillSwatch(L"No such swatch", 50.0);
    EXPECT_EQ(fill->GetSwatchUID(), black);
    EXPECT_EQ(fill->GetTint(), 50);
}

TEST_F(PageItemHelper, TheFactoryMakesGroupsButtonsAndMultiStateObjectsWithAGroupHelper) {
    const UID a = frame(0, 10, 10, 50, 50), b = frame(0, 60, 10, 100, 50);
    UID group, button, states;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::NewButton(UIDRef(db, frame(1, 10, 10, 50, 50)), &button), host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {frame(1, 100, 10, 150, 50)}), host::PMString("One"), &states),
              host::kSuccess);
    for (UID uid : {group, button, states}) {
        std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, uid));
        // Buttons and multi-state objects pass this cast as well, because their model classes are
        // kinds of group. The exact classes are checked after the loop.
        auto* model = dynamic_cast<dtpPageItemGroup*>(item.get());
        ASSERT_NE(model, nullptr);
        auto* groupHelper = dynamic_cast<inTOVAPageItemGroupHelper*>(model->getPageItemGroupHelper());
        ASSERT_NE(groupHelper, nullptr);
        EXPECT_EQ(groupHelper->getUIDRef(), UIDRef(db, uid));
        // The group helper itself offers no iterator, so code that wants the members must not
        // count on getting one from it.
        EXPECT_EQ(groupHelper->createItemIterator(), nullptr);
        EXPECT_FALSE(groupHelper->getILFlag());
    }
    EXPECT_NE(dynamic_cast<dtpPageItemButton*>(createPageItem(UIDRef(db, button)).get()), nullptr);
    EXPECT_NE(dynamic_cast<dtpPageItemMultiState*>(createPageItem(UIDRef(db, states)).get()), nullptr);
}

}  // namespace
}  // namespace indesigntest

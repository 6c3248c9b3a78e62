// The template panel: its menu's template types, the rows that edit the
// tag at the text cursor (written back at once) or, outside a tag, the
// attribute tree's own placement record, its layout and least size.
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/text/Text.h"
#include "host/ui/Actions.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/panels/inTOVAUITemplatePanelObserver.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAAttribTreeView.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"

using namespace host;
using namespace templatetest;

namespace {

constexpr uint32_t kPanelID = inTOVAUITemplateIDs::kTemplatePanelID;
constexpr const char* kMenu = "TemplatePanelMenu";
enum : uint32_t {
    kTree = 0xa7b33,
    kDeleteBefore = 0xa7b2a,
    kDefaultText = 0xa7b2e,
    kCondition = 0xa7b36,
    kTypeText = 0xa7be8,
    kReferenceType = 0xa7b35,
    kReferenceList = 0xa7b49,
};

// Until the attribute tree view's own class is there, an empty tree with
// the logic plug-in's placement record stands in for it.
class EmptyTreeAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    explicit EmptyTreeAdaptor(Boss* boss) : inTOVAUIIntNodeHierarchyAdaptor(boss) {}
    int32_t getNodeType() const override { return 9770; }
    size_t getNumChildren(const dtpIntPath&) const override { return 0; }
};
class EmptyTreeWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit EmptyTreeWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override { return nullptr; }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(); }
};
CREATE_PMINTERFACE(EmptyTreeAdaptor, 0xb9770);
CREATE_PMINTERFACE(EmptyTreeWidgetMgr, 0xb9771);

void ensureAttributeTreeClass()
{
    const ClassID tree(inTOVAUIClass::kAttribTreeBoss);
    if (BossTable::instance().isDefined(tree))
        return;
    BossTable::instance().define(tree, "kAttribTreeStandInBoss", kTreeViewWidgetBoss,
                                 {{kTreeViewHierarchyAdapterIID, ImplementationID(0xb9770)},
                                  {kTreeViewWidgetMgrIID, ImplementationID(0xb9771)},
                                  {IinTOVAPlaceData::kDefaultIID, ImplementationID(0xa7a05)}});
}

class TemplatePanel : public TemplateUITest {
protected:
    void SetUp() override
    {
        TemplateUITest::SetUp();
        ensureAttributeTreeClass();
        login();
    }
    // A product template whose story holds a condition tag around "abc".
    void makeTaggedStory()
    {
        db = openTemplate(1);
        const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
        frameRef = UIDRef(db, frame);
        story = StoryOf(db, frame);
        SetStoryText(story, u"Price: abc here");
        InterfacePtr<IinTOVALogicCmd> logic(QueryUtils<IinTOVALogicCmd>());
        dtpPlaceData condition;
        condition.fWholeObjectTagKind = 1;
        ASSERT_TRUE(logic->createTag(frameRef, 7, 10, 1, dtpCondRef(condition)));
        CmdUtils::ClearUndoHistory(db);
    }
    // The placement data of the first tag in the text.
    dtpPlaceData tagAt(int32_t) const
    {
        InterfacePtr<IinTOVALogicDocCmd> command(db, db->GetRootUID());
        InterfacePtr<ITextModel> model(story);
        for (int32_t position = 0; command && position < model->TotalLength(); ++position) {
            int32_t start = 0;
            dtpPlaceData data = command->getPageItemPlaceData(frameRef, position, position, &start);
            if (data.fWholeObjectTagKind != 2)
                return data;
        }
        return dtpPlaceData();
    }
    // A product template whose story holds one text tag of the place data
    // (tag text from position 6).
    void makeTagStory(const dtpPlaceData& value)
    {
        db = openTemplate(1);
        const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
        frameRef = UIDRef(db, frame);
        story = StoryOf(db, frame);
        const std::wstring tag = dtpTextRef(value, nullptr).getTagText();
        ASSERT_TRUE(SetStoryText(story, u"Name: " + std::u16string(tag.begin(), tag.end()) + u" end"));
        CmdUtils::ClearUndoHistory(db);
    }
    // The attributes of the tree's selected rows, from the model.
    std::vector<std::wstring> selectedAttributes(IControlView* panel) const
    {
        InterfacePtr<ITreeViewController> tree(find(panel, kTree), kTreeViewControllerIID);
        NodeIDList nodes;
        tree->GetSelectedItems(nodes);
        dtpAttrTreeFilter filter;
        filter.initOptions(false, false);
        std::vector<std::wstring> attributes;
        for (const NodeID& node : nodes) {
            const dtpIntPath path = filter.getRealKey(inTOVAUIIntNodeID::get(node)->getPath());
            attributes.push_back(dtpAttrTreeModel::instance().holds(path)
                                     ? dtpAttrTreeModel::instance().getNode(path).fAttribID.fID
                                     : L"?");
        }
        return attributes;
    }
    inTOVAUITemplatePanelObserver* observer(IControlView* panel) const
    {
        InterfacePtr<IObserver> found(panel, IObserver::kDefaultIID);
        return dynamic_cast<inTOVAUITemplatePanelObserver*>(found.get());
    }
    IDataBase* db = nullptr;
    UIDRef story, frameRef;
};

TEST_F(TemplatePanel, ChangingATemplateTypeAsksFirstUnlessTheDocumentIsNone)
{
    struct Case {
        int32_t from;
        uint32_t action;
        std::deque<bool> answers;
        int32_t to;
        size_t questions;
    };
    const Case cases[] = {
        {1, 0xa7b6f, {false}, 1, 1},  // Cancel keeps the product template
        {1, 0xa7b6f, {true}, 4, 1},
        {0, 0xa7b6e, {}, 6, 0},       // no template yet: switched silently
        {7, 0xa7b71, {}, 7, 0},       // the current type again: nothing
    };
    for (const Case& c : cases) {
        IDataBase* doc = openTemplate(c.from);
        platform().fQuestions.clear();
        platform().fAnswers = c.answers;
        EXPECT_TRUE(UIMenus::Choose(kMenu, ActionID(c.action))) << c.from;
        EXPECT_EQ(templateType(doc), c.to) << c.from;
        EXPECT_EQ(platform().fQuestions.size(), c.questions) << c.from;
    }
    const std::string menu = UIMenus::Dump(kMenu);
    EXPECT_NE(menu.find("0xa7b71 3"), std::string::npos) << menu;  // ticked price template
}

TEST_F(TemplatePanel, AnEditInsideATagRewritesItAsOneStepAndCountsOffItsNotices)
{
    makeTaggedStory();
    IControlView* panel = showPanel(kPanelID);
    ASSERT_TRUE(panel);
    selectText(story, 9, 9);
    ASSERT_EQ(state(panel, kCondition), "e");
    ASSERT_EQ(state(panel, kDefaultText), "e");

    ASSERT_FALSE(tagAt(9).fConditionFlag);
    ASSERT_FALSE(CmdUtils::CanUndo(db));
    setChecked(panel, kCondition, true);
    // The tag took the option and kept the text it holds.
    EXPECT_TRUE(tagAt(9).fConditionFlag);
    InterfacePtr<ITextModel> model(story);
    EXPECT_NE(model->GetText(0, model->TotalLength()).find(u"abc"), std::u16string::npos);
    // The caret went back into the tag; the notices the rewrite causes are
    // counted off (this host sends one, for the caret only).
    EXPECT_EQ(observer(panel)->ignoredNotifications(), 1);
    EXPECT_TRUE(CmdUtils::CanUndo(db));
    // A count left over swallows neither the user's next edit in the panel
    // nor the next selection: each is heard and the count goes.
    typeText(panel, kDefaultText, L"none");
    EXPECT_EQ(tagAt(9).fDefaultText, L"none");
    EXPECT_TRUE(tagAt(9).fConditionFlag);
    selectText(story, 2, 2);
    EXPECT_EQ(observer(panel)->ignoredNotifications(), 0);
    EXPECT_EQ(state(panel, kCondition), "-");
    selectText(story, 9, 9);
    EXPECT_EQ(state(panel, kCondition), "e");
    EXPECT_TRUE(isChecked(panel, kCondition));
}

TEST_F(TemplatePanel, OutsideATagOnlyTheTreesPlacementRecordChanges)
{
    makeTaggedStory();
    IControlView* panel = showPanel(kPanelID);
    selectText(story, 2, 2);
    typeText(panel, kDefaultText, L"none");
    InterfacePtr<IinTOVAPlaceData> record(find(panel, kTree), IinTOVAPlaceData::kDefaultIID);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getPlaceData().fDefaultText, L"none");
    EXPECT_FALSE(CmdUtils::CanUndo(db));
    EXPECT_EQ(tagAt(9).fDefaultText, L"");
}

// The panel's attribute tree lies in no update dialog: opening a group builds
// its children and has no dialog to tell, which is no fault.
TEST_F(TemplatePanel, OpeningAGroupOfTheTreeBuildsItWithoutAFaultReport)
{
    makeTaggedStory();
    IControlView* panel = showPanel(kPanelID);
    selectText(story, 2, 2);
    IControlView* tree = find(panel, kTree);
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    ASSERT_TRUE(manager);
    const NodeID group = inTOVAUIIntNodeID::create(inTOVAAttribTree::kTreeType, {0});
    IControlView* row = UIEvents::RowOfNode(tree, group);
    ASSERT_TRUE(row);
    InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
    IControlView* expander = children ? children->FindWidget(kTreeNodeExpanderWidgetID, 1) : nullptr;
    ASSERT_TRUE(expander);
    const size_t shownBefore = manager->GetShownNodes().size();
    const PMRect at = WidgetUtils::WindowFrame(expander);
    ASSERT_TRUE(UIEvents::Click(WidgetUtils::TopWidget(tree), {(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    EXPECT_TRUE(manager->IsNodeExpanded(group));
    EXPECT_GT(manager->GetShownNodes().size(), shownBefore);
    EXPECT_EQ(asserts("dialogController"), 0) << logged();
}

TEST_F(TemplatePanel, TheTreeTakesUpTheRemainingHeightAndThePanelKeepsItsLeastSize)
{
    makeTaggedStory();
    IControlView* panel = showPanel(kPanelID);
    selectText(story, 2, 2);
    // The rows fill the panel to 21 points above its bottom, the tree
    // taking what they do not need.
    PMReal lowest = 0;
    for (uint32_t widget : {0xa7b30u, 0xa7b32u, 0xa7b48u, uint32_t(kDefaultText)})
        lowest = std::max(lowest, frame(panel, widget).bottom);
    EXPECT_EQ(lowest + 5 + 21, panel->GetFrame().bottom);
    EXPECT_GT(frame(panel, kTree).Height(), 60);

    EXPECT_EQ(panel->ConstrainDimensions({150, 150}), (PMPoint{207, 244}));
    EXPECT_EQ(panel->ConstrainDimensions({300, 500}), (PMPoint{300, 500}));
}

TEST_F(TemplatePanel, AnOrdinaryDocumentHidesEveryRow)
{
    db = openTemplate(0);
    IControlView* panel = showPanel(kPanelID);
    EXPECT_EQ(state(panel, kTree), "-");
    EXPECT_EQ(state(panel, kDefaultText), "-");
    EXPECT_EQ(state(panel, 0xa7be5), "d");
    EXPECT_EQ(text(panel, kTypeText), L"");
}

// In a text tag the reference type 5 (the template's section) is stored as
// the attribute's reference and shown again with the reference list off.
TEST_F(TemplatePanel, ATemplateSectionReferenceIsStoredAndShownAgain)
{
    db = openTemplate(1);
    const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
    frameRef = UIDRef(db, frame);
    story = StoryOf(db, frame);
    dtpPlaceData value;
    value.addAttribPlace(dtpTOVAObjectRef(), dtpAttribID(L"A-NAME"), 1);
    const std::wstring tag = dtpTextRef(value, nullptr).getTagText();
    ASSERT_TRUE(SetStoryText(story, u"Name: " + std::u16string(tag.begin(), tag.end()) + u" end"));
    CmdUtils::ClearUndoHistory(db);
    IControlView* panel = showPanel(kPanelID);
    ASSERT_TRUE(panel);
    selectText(story, 8, 8);
    ASSERT_EQ(state(panel, kReferenceType), "e");

    ASSERT_TRUE(UIEvents::ChooseListItem(panel, WidgetID(kReferenceType), 5));
    InterfacePtr<IinTOVALogicDocCmd> command(db, db->GetRootUID());
    int32_t start = 0;
    const dtpPlaceData stored = command->getPageItemPlaceData(frameRef, 8, 8, &start);
    EXPECT_EQ(stored.getCurrentAttribID().fAttributeRef.fID, L"orvik.pseudoTemplateSectionReference");

    selectText(story, 1, 1);
    selectText(story, 8, 8);
    InterfacePtr<IDropDownListController> type(find(panel, kReferenceType), kDropDownListControllerIID);
    EXPECT_EQ(type->GetSelected(), 5);
    EXPECT_EQ(state(panel, kReferenceList), "d");
}

// Two attributes chosen in the attribute tree, outside a tag: the tree's
// placement record places both, in the order the tree reports them (this
// host: the order they were picked in).
TEST_F(TemplatePanel, TwoChosenAttributesArePlacedAsTwoItems)
{
    makeTaggedStory();
    IControlView* panel = showPanel(kPanelID);
    ASSERT_TRUE(panel);
    selectText(story, 2, 2);
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    controller.expandNode({0});
    controller.expandNode({0, 0});
    InterfacePtr<ITreeViewController> tree(find(panel, kTree), kTreeViewControllerIID);
    InterfacePtr<IinTOVAPlaceData> record(find(panel, kTree), IinTOVAPlaceData::kDefaultIID);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(record);
    const auto pick = [&](const dtpIntPath& one, const dtpIntPath& other) {
        tree->DeselectAll(true, false);
        tree->Select(inTOVAUIIntNodeID::create(inTOVAAttribTree::kTreeType, one), true, false);
        tree->Select(inTOVAUIIntNodeID::create(inTOVAAttribTree::kTreeType, other), true, true);
        std::vector<std::wstring> placed;
        for (const dtpPlaceData::PlaceItem& item : record->getPlaceData().fPlaceItems)
            placed.push_back(item.fAttribID.fID);
        return placed;
    };
    const std::vector<std::wstring> downwards = pick({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(downwards.size(), 2u);
    EXPECT_NE(downwards[0], downwards[1]);
    EXPECT_EQ(pick({0, 0, 1}, {0, 0, 0}), std::vector<std::wstring>({downwards[1], downwards[0]}));
    EXPECT_FALSE(CmdUtils::CanUndo(db));
}

// The tag's text type decides how its attribute is found in the tree: a
// value tag (read in a template as type 8) and an attribute group tag (7)
// through the tree's own paths (a group is found once its level is
// loaded: the server is asked for attributes' paths only), a table tag (3)
// among the table types. (Types 1 and 2 never come from a tag in a template.)
TEST_F(TemplatePanel, TheTagsTextTypeDecidesWhichRowTheTreeSelects)
{
    const auto placing = [](const wchar_t* attribute, int32_t textType) {
        dtpPlaceData value;
        value.addAttribPlace(dtpTOVAObjectRef(), dtpAttribID(attribute), textType);
        return value;
    };
    const struct {
        const char* name;
        std::wstring tag;
        const wchar_t* selected;
    } cases[] = {
        {"value", dtpTextRef(placing(L"A-NAME", 1), nullptr).getTagText(), L"A-NAME"},
        {"table", dtpTableRef(placing(L"TT-SPECS", 3), nullptr).getTagText(), L"TT-SPECS"},
        {"group", dtpAttributeGroupRef(placing(L"AG-BASIC", 7), nullptr).getTagText(), L"AG-BASIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db = openTemplate(1);
        const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
        frameRef = UIDRef(db, frame);
        story = StoryOf(db, frame);
        ASSERT_TRUE(SetStoryText(story, u"Name: " + std::u16string(c.tag.begin(), c.tag.end()) + u" end"));
        IControlView* panel = showPanel(kPanelID);
        ASSERT_TRUE(panel);
        dtpAttrTreeController::instance().expandNode({dtpAttrTreeFilter::kAttributeGroups});
        selectText(story, 1, 1);
        InterfacePtr<ITreeViewController> tree(find(panel, kTree), kTreeViewControllerIID);
        tree->DeselectAll(true, false);
        selectText(story, 8, 8);
        ASSERT_EQ(state(panel, kTree), "e");
        EXPECT_EQ(selectedAttributes(panel), std::vector<std::wstring>{c.selected});
    }
}

// A source reference that both the asset and the product reference lists
// name is shown as an asset reference, the first list looked in.
TEST_F(TemplatePanel, AReferenceInTheAssetAndProductListsShowsAsAnAssetReference)
{
    ASSERT_EQ(sHttp->control("POST", "/sharedrefs", "{}").status, 200);
    login();  // the reference lists are read afresh
    dtpPlaceData value;
    value.addAttribPlace(dtpTOVAObjectRef(), dtpAttribID(L"A-NAME"), 1);
    value.setReferenceSource(L"RT-SHARED");
    makeTagStory(value);
    IControlView* panel = showPanel(kPanelID);
    ASSERT_TRUE(panel);
    selectText(story, 8, 8);
    EXPECT_EQ(selected(panel, kReferenceType), 1);
    ASSERT_EQ(state(panel, kReferenceList), "e");
    const std::vector<std::wstring> shown = entries(panel, kReferenceList);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"Shared reference"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"Accessory"), 0) << "not the product list";
    const int32_t index = selected(panel, kReferenceList);
    ASSERT_GE(index, 0);
    EXPECT_EQ(shown[size_t(index)], L"Shared reference");
}

// A reference type chosen in the tree with image frames selected becomes
// each frame's attribute; every frame keeps the rest of its own data, and
// one undo takes it back from both.
TEST_F(TemplatePanel, AReferenceTypeChosenForImageFramesIsWrittenToEachKeepingItsData)
{
    db = openTemplate(1);
    const auto [first, second] = addTwoFramesWithOwnData(db);
    CmdUtils::ClearUndoHistory(db);
    IControlView* panel = showPanel(kPanelID);
    ASSERT_TRUE(panel);
    selectItems(db, {first, second});

    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    const dtpIntPath assetReferences{dtpAttrTreeFilter::kReferenceTypes, 0};
    controller.expandNode({dtpAttrTreeFilter::kReferenceTypes});
    controller.expandNode(assetReferences);
    const dtpIntPath reference = dtpIntPath::child(assetReferences, 0);
    ASSERT_TRUE(dtpAttrTreeModel::instance().holds(reference));
    const std::wstring chosen = dtpAttrTreeModel::instance().getNode(reference).fAttribID.fID;
    ASSERT_FALSE(chosen.empty());
    InterfacePtr<ITreeViewController> tree(find(panel, kTree), kTreeViewControllerIID);
    tree->DeselectAll(true, false);
    tree->Select(inTOVAUIIntNodeID::create(inTOVAAttribTree::kTreeType, reference), true, true);

    const dtpTOVAPageItemDataHolder left = itemData(db, first), right = itemData(db, second);
    EXPECT_EQ(left.fAttribID.fID, chosen);
    EXPECT_EQ(right.fAttribID.fID, chosen);
    EXPECT_EQ(left.fFrameID, L"LEFT");
    EXPECT_EQ(right.fFrameID, L"RIGHT");
    EXPECT_EQ(left.fGap, 4);
    EXPECT_EQ(right.fGap, 9);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(itemData(db, first).fAttribID.fID, L"A-IMAGE");
    EXPECT_EQ(itemData(db, second).fAttribID.fID, L"A-LOGO");
}

}  // namespace

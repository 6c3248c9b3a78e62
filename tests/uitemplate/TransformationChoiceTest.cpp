// Resolving a typed transformation name in the convert-to-links dialog's
// transformation row, and the transformation choice it opens when several
// candidates match.
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Builder.h"
#include "host/ui/TreeView.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/dialogs/inTOVAUIConvertToTOVALinksDialogController.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/panels/inTOVAUITemplateRows.h"
#include "ui/indesign/dialogs/inTOVAUITransSelectDialogController.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"

#include <functional>

using namespace host;
using namespace templatetest;

namespace {

using Dialog = inTOVAUIConvertToTOVALinksDialogController;
constexpr uint32_t kTransformation = 0xa7b32;

class TransformationChoice : public TemplateUITest {
protected:
    void SetUp() override
    {
        TemplateUITest::SetUp();
        login();
        IDataBase* db = openTemplate(1);
        const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
        selectItems(db, {frame});
        fSuite = suite();
        item.fAttribID = dtpAttribID(L"A-NAME");
        item.fTextType = 1;
        // The server names a type's transformations only for a named type;
        // the list of all of them is its full list, by name. The controller
        // is made first: made later, it would mark this list stale.
        dtpAttrTreeController::instance();
        dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
        model.fTransformations = {{dtpTransformation::ID(L"TR-PLAIN"), L"Plain text"},
                                  {dtpTransformation::ID(L"TR-THUMB"), L"Thumbnail"},
                                  {dtpTransformation::ID(L"TR-UPPER"), L"Upper case"},
                                  {dtpTransformation::ID(L"TR-CURRENCY"), L"With currency"}};
        model.fTransformationsStale = false;
        ASSERT_EQ(dtpUIDBFacade::instance().getTransformations(L"A-NAME", true).size(), 1u)
            << dtpUIDBFacade::instance().getCurrentContextID().fID << " "
            << dtpUIDBFacade::instance().getCurrentVersionDetail().fWorkspaceID.fID;
    }
    // What the choice does with the selected tree paths; nothing selected
    // with an empty list, Cancel when `ok` is false.
    struct Choice {
        std::vector<dtpIntPath> select;
        bool ok = true;
    };
    // Types each text in turn (a choice answers each opening of the list),
    // then confirms the dialog; answers the row's text and the stored ID.
    std::pair<std::wstring, std::wstring> resolve(const std::vector<std::wstring>& typed,
                                                  std::vector<Choice> choices = {})
    {
        for (const Choice& choice : choices)
            DialogQueue::QueueDriver(inTOVAUITransSelect::kDialogRsrc, [this, choice](IDialog* dialog) {
                InterfacePtr<IControlView> view(dialog, kControlViewIID);
                fGeneric = inTOVAUITransSelect::currentRow()->genericCandidates();
                fSpecific = inTOVAUITransSelect::currentRow()->specificCandidates();
                InterfacePtr<ITreeViewController> tree(find(view.get(), inTOVAUITransSelect::kTreeWidgetID),
                                                       kTreeViewControllerIID);
                ASSERT_TRUE(tree);
                for (const dtpIntPath& path : choice.select)
                    tree->Select(inTOVAUIIntNodeID::create(inTOVAUITransSelect::kTreeType, path));
                click(view.get(), choice.ok ? 0x602 : 0x603);
            });
        Dialog::prepare(fSuite.get(), item);
        std::wstring shown;
        DialogQueue::QueueDriver(Dialog::kDialogRsrc, [&](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            for (const std::wstring& text : typed)
                typeText(view.get(), kTransformation, text);
            shown = text(view.get(), kTransformation);
            click(view.get(), 0x602);
        });
        inTOVAUIUtils::showDialogWithData(Dialog::kDialogRsrc, true, PMString("0xa7b00kinTOVAUIConvertToTOVATagsKey"));
        return {shown, Dialog::state().fPlaceData.getCurrentAttribID().fTransformationID.fID};
    }
    int choicesOpened() const
    {
        int n = 0;
        for (const DialogLog::Record& record : DialogLog::Records())
            n += record.rsrcID == inTOVAUITransSelect::kDialogRsrc;
        return n;
    }
    InterfacePtr<IinTOVAUISuite> fSuite;
    dtpPlaceData::PlaceItem item;
    std::vector<dtpTransformation> fGeneric, fSpecific;
};

TEST_F(TransformationChoice, AUniquePrefixIsTakenAndNoMatchClears)
{
    struct Case {
        std::vector<std::wstring> typed;
        std::wstring text, id;
    };
    const Case cases[] = {
        {{L"Th"}, L"Thumbnail", L"TR-THUMB"},  // one generic, no specific candidate
        {{L"Th", L"Xyz"}, L"", L""},           // nothing matches
    };
    for (const Case& c : cases) {
        const auto [text, id] = resolve(c.typed);
        EXPECT_EQ(text, c.text) << c.typed.back();
        EXPECT_EQ(id, c.id) << c.typed.back();
    }
    EXPECT_EQ(choicesOpened(), 0);
}

TEST_F(TransformationChoice, TheStarListsEveryCandidateAndTheChoiceFillsTheRow)
{
    const auto [text, id] = resolve({L"*"}, {{{{1, 0}}}});
    ASSERT_EQ(choicesOpened(), 1);
    ASSERT_FALSE(fGeneric.empty());
    ASSERT_EQ(fSpecific.size(), 1u);
    EXPECT_EQ(fSpecific[0].fID.fID, L"TR-UPPER");
    EXPECT_EQ(text, fGeneric[0].fName);
    EXPECT_EQ(id, fGeneric[0].fID.fID);

    const auto [specificText, specificID] = resolve({L"*"}, {{{{0, 0}}}});
    EXPECT_EQ(specificText, L"Upper case");
    EXPECT_EQ(specificID, L"TR-UPPER");
}

TEST_F(TransformationChoice, AGroupTwoNodesOrNothingChosenClears)
{
    const std::vector<std::vector<dtpIntPath>> choices = {{{1}}, {{0, 0}, {1, 1}}, {}};
    for (const std::vector<dtpIntPath>& select : choices) {
        const auto [text, id] = resolve({L"Th", L"*"}, {{select}});
        EXPECT_EQ(text, L"") << select.size();
        EXPECT_EQ(id, L"") << select.size();
    }
}

// A cancelled choice keeps the transformation the row held; clearing it
// would take the tag's transformation away.
TEST_F(TransformationChoice, CancelKeepsTheTransformationHeldBefore)
{
    const auto [text, id] = resolve({L"Th", L"*"}, {{{{1, 0}}, false}});
    EXPECT_EQ(choicesOpened(), 1);
    EXPECT_EQ(text, L"Thumbnail");
    EXPECT_EQ(id, L"TR-THUMB");
}

}  // namespace

// The update, write-back, variant, line style and version mapping dialogs in
// a desktop session of the stand-in host with the UI plug-in's objects: the
// TOVA test server on loopback behind the logic's write service, a document
// command that answers the dialogs' questions from what a test sets and
// records what they hand over, and the toolkit's dialog queue.
#pragma once

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpUpdateOptions.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/models/dtpUIDBFacade.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uiupdate {

constexpr uint32_t kPlugIn = 0xa7b00;

// What the document command answers and what it was handed.
struct DocScript {
    dtpFrameUpdateDataMap frames;
    std::vector<dtpFrameUpdateDataMap> updates;  // each databaseUpdate
    std::vector<dtpPlanVariant> unmounted, mounted;
    dtpLineStyleMap imported;
    std::vector<std::string> importedFrom;
    std::vector<dtpUpdateOptions> documentUpdates;  // each update of the whole document
};
DocScript& docScript();

class TestHooks : public inTOVAUIHostHooks {
public:
    dtpObjectDetail getSelectedPlannedPage() override { return fPlan; }
    bool canUpdateLayer(const std::wstring& layer) override { return layer != fLockedLayer; }
    void verifyPlansForPublication(const dtpObjectDetail&) override {}
    bool performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                    bool second) override
    {
        fLayerUpdates.push_back({changes, first, number, second});
        return true;
    }
    struct LayerUpdate {
        dtpLayerVersionMap changes;
        bool first;
        int32_t number;
        bool second;
    };
    // Stands in for the choose dialog: leaves fChosenPublication in place of
    // the target's copy when one is set.
    void choosePublication(dtpObjectDetail* below) override
    {
        ++fPublicationChoices;
        if (below && fAnswerPublication)
            *below = fChosenPublication;
    }
    dtpObjectDetail fPlan;
    std::wstring fLockedLayer;
    bool fAnswerPublication = false;
    dtpObjectDetail fChosenPublication;
    int fPublicationChoices = 0;
    std::vector<LayerUpdate> fLayerUpdates;
};

class UpdateDialogTest : public servertest::LiveServerTest {
public:
    // The open dialog's widget (no reference taken).
    static host::IControlView* widget(host::IDialog* dialog, uint32_t widgetID);

protected:
    void SetUp() override;
    void TearDown() override;

    // A document in front, in a window, with the layers besides "Layer 1".
    host::IDataBase* openDocument(const std::vector<std::string>& layers = {});
    // Opens the dialog modally with the title and flag as the action
    // component does; `driver` works it while it is open.
    void open(int32_t rsrcID, const char* title, int flag, host::DialogQueue::Driver driver);
    static std::string dump(host::IDialog* dialog, uint32_t widgetID);
    static void click(host::IDialog* dialog, uint32_t widgetID);
    static void select(host::IDialog* dialog, uint32_t treeID, const std::vector<std::vector<int32_t>>& paths);
    // The row widget of a node on screen.
    static host::IControlView* row(host::IDialog* dialog, uint32_t treeID, const std::vector<int32_t>& path);
    std::vector<std::wstring> alerts() const;

    TestHooks fHooks;
    std::unique_ptr<dtpScopedUIHooks> fHooksScope;
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    std::unique_ptr<LogicBackend> fBackend;
};

}  // namespace uiupdate

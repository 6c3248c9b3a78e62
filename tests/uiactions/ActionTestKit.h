// The menu actions in a desktop session of the stand-in host with the UI
// plug-in's and the logic plug-in's objects: the host's action manager asks
// for states and performs picks, stand-in dialogs answer from the toolkit's
// queue, the structure tree's selection is what the test sets, and a
// recording document command stands in for the logic's own on documents.
#pragma once

#include "tests/uicore/UICoreTestKit.h"

#include "host/ui/Actions.h"
#include "host/ui/Resources.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "ui/models/dtpTreeNodeData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace uiactionstest {

// The structure tree panel as the test sets it.
class TreeHooks : public inTOVAUIHostHooks {
public:
    std::vector<dtpTreeNodeData> getSelectedStructureNodeData() override { return fNodes; }
    void applySelectedStructureNode(dtpTOVAPageItemDataHolder& data) override;
    void getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects) override;
    void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType) override;
    void showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder& data) override;
    void showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>& path) override;
    void buildTemplateDropDown() override { ++fDropDownBuilds; }
    void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path) override;

    // One selected node per entry.
    void select(std::vector<dtpTreeNodeData> nodes) { fNodes = std::move(nodes); }

    std::vector<dtpTreeNodeData> fNodes;
    std::vector<dtpTOVAObjectRef> fPath;  // root down to the first selected node
    std::wstring fUserType;
    std::vector<std::wstring> fShownHolders;
    std::vector<std::vector<dtpTOVAObjectRef>> fShownPaths;
    int fDropDownBuilds = 0;
};

dtpTreeNodeData objectNode(const std::wstring& id, const std::wstring& type = L"Product");
dtpTreeNodeData attributeNode(const std::wstring& productID, int32_t kind);

// The server's one path to any object: below a top object.
class PathBelow : public uicoretest::Retrieval {
public:
    explicit PathBelow(dtpTOVAObjectRef top) : fTop(std::move(top)) {}
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override;
    dtpTOVAObjectRef fTop;
};

// What the recording document command was asked.
struct DocCmdLog {
    struct Update {
        dtpUpdateOptions options;
        host::UIDRef item;
    };
    std::vector<Update> updates;
    std::vector<std::string> calls;  // "replace P-1,P-2 TN=... GP=0 FS=1", "unplace ...", "tidy"
    bool allVariantsMounted = true;
    std::vector<dtpObjectDetailRequest> objectRequests;
    bool structureViewShownDuring = false;
    std::vector<std::string> placedBelow;  // "P-2 in V-DE"
};
DocCmdLog& docCmdLog();

// Stands in for the script engine: keeps the source and the conversion
// request argument of each run and answers what the test set.
class RecordingRunner : public host::IScriptRunner {
public:
    bool CanRun(const host::IDFile&) const override { return true; }
    host::ErrorCode RunFile(const host::IDFile&, host::RunScriptParams&) override { return host::kFailure; }
    host::ErrorCode RunSource(const std::string& source, const std::string& name,
                              host::RunScriptParams& params) override;
    std::vector<std::string> fSources;
    std::vector<std::wstring> fRequests;
    std::wstring fAnswer = L"<convertToTOVALinks numCreatedLinks=\"3\" />";
};

class ActionTest : public uicoretest::UICoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    host::IActiveContext* context() const;
    // The state and text the host's action manager gives the action now,
    // from the host state 1 and the text "host".
    std::pair<int16_t, std::string> stateOf(uint32_t action, host::IPMUnknown* widget = nullptr) const;
    // Performs the action as a menu pick: false when it is disabled.
    bool perform(uint32_t action, host::IPMUnknown* widget = nullptr);
    // The dialog's own resource in place of its stand-in, when there is one.
    bool useRealDialog(int32_t rsrcID);
    // Selects page items of the front document.
    void selectItems(const std::vector<host::UID>& items);
    // A frame on the first page carrying page item data.
    host::UID placedFrame(const dtpTOVAPageItemDataHolder& data, bool text = false);

    TreeHooks fTree;
    std::unique_ptr<dtpScopedUIHooks> fTreeScope;
    host::IDataBase* fDb = nullptr;
    std::map<int32_t, host::WidgetSpec> fRealDialogs;
};

}  // namespace uiactionstest

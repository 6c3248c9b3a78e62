// Test panels and dialogs made from resource tables, with the plug-in's
// widget implementations on them and recording delegates, controllers and
// composites beside them; a desktop session and a log per test.
#pragma once

#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Panels.h"
#include "host/ui/Widgets.h"
#include "tests/log/LogTestSupport.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace widgettest {

constexpr uint32_t kPlugIn = 0xa7b00;
enum : uint32_t {
    kPanelID = 0xb7100,
    kButtonID,
    kCheckID,
    kTextID,
    kNumberID,
    kScrollID,
    kDropDownID,
    kDropDownWithIDID,
    kTreeID,
    kGroupID,
    kDeepTextID,
    kLabelID,
    kTaskLabelID,
    kDelegateButtonID,
    kOutsideDblClickID,
    kNoMenuPanelID,
    kNoMenuTreeID,
    kRowTextID,
    kListTreeID,
    kForeignGroupID,
    kForeignTreeID,
    kCompositeTreeID,
    kBareTreeID,
    kCloseListID,
    kCloseOtherID,
    kListDialogID,
    kCloseDialogID,
};
enum : int32_t {
    kPanelRsrc = 9601,
    kNoMenuPanelRsrc = 9602,
    kPanelRowRsrc = 9401,
    kListRowRsrc = 9201,
    kCompositeRowRsrc = 9301,
    kListDialogRsrc = 9501,
    kCloseDialogRsrc = 9502,
};
constexpr const char* kPanelMenu = "Main:Widget test panel";
// The test panel tree's type; the composite's node type, indent and row type.
constexpr int32_t kPanelTreeType = 500;
constexpr int32_t kCompositeNodeType = 77;
constexpr double kCompositeIndent = 7.5;

// What the recording parts heard, in order ("delegate ButtonDblClk",
// "update 0x775 0xb7106", "apply 0xb7118", ...).
std::vector<std::string>& calls();
int count(const std::string& call);
// The recording delegate's answers by operation name (false unless set).
std::map<std::string, bool>& delegateAnswers();
// Rows of the list tree dialog; the widget the closeable dialog's
// validation answers (0: valid).
extern size_t gListRows;
extern uint32_t gRefuseWith;

// The registered panel, shown (made on first use).
host::InterfacePtr<host::IControlView> showPanel(uint32_t panelID);
host::IControlView* findWidget(host::IControlView* root, uint32_t widgetID);

class WidgetTest : public LogTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Software assertions logged for the function with the text.
    int asserts(const std::string& function, const std::string& text) const;
    // The shown panel's view (made on first use).
    host::IControlView* panel(uint32_t panelID = kPanelID);
    // The panel's observer, from which observer adaptors are made.
    host::IPMUnknown* panelObserver(uint32_t panelID = kPanelID);
    host::IControlView* find(host::IControlView* root, uint32_t widgetID) const;

    std::vector<host::InterfacePtr<host::IControlView>> fViews;
};

}  // namespace widgettest

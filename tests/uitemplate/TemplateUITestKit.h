// A desktop session of the stand-in host with the UI plug-in's objects and
// the logic plug-in's beside them, logged in to the TOVA test server, and
// the helpers the template screens' tests share: template documents in a
// window, selections, panels and their widgets, user changes.
#pragma once

#include <utility>

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Selection.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "tests/support/ui/LiveUISession.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/models/dtpUIDBFacade.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class IinTOVAUISuite;

namespace templatetest {

// Answers the OK/Cancel questions from a queue (then OK) and records them.
class QuestionPlatform : public servertest::FakePlatform {
public:
    bool showOkCancel(const std::wstring& text) override;
    std::vector<std::wstring> fQuestions;
    std::deque<bool> fAnswers;
};

class TemplateUITest : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in and makes the base version current.
    void login();
    // A new document in a window, in front, of that template type.
    host::IDataBase* openTemplate(int32_t templateType, const std::vector<int>& spreads = {1});
    static int32_t templateType(host::IDataBase* db);
    static void setTemplateType(host::IDataBase* db, int32_t type);
    static dtpTOVAPageItemDataHolder itemData(host::IDataBase* db, host::UID item);
    static void setItemData(host::IDataBase* db, host::UID item, const dtpTOVAPageItemDataHolder& data);
    // Two frames on the first page side by side, each with data of its own:
    // A-IMAGE, frame ID "LEFT", gap 4 and A-LOGO, "RIGHT", gap 9.
    static std::pair<host::UID, host::UID> addTwoFramesWithOwnData(host::IDataBase* db);

    host::ISelectionManager* selection() const;
    host::InterfacePtr<IinTOVAUISuite> suite() const;
    void selectItems(host::IDataBase* db, const std::vector<host::UID>& items) const;
    void selectText(const host::UIDRef& story, int32_t start, int32_t end) const;
    void deselectAll() const;

    // The panel, shown (made on first use).
    host::IControlView* showPanel(uint32_t panelID);
    static host::IControlView* find(host::IControlView* root, uint32_t widgetID);
    // The user's changes, each notifying as the host does.
    static void typeText(host::IControlView* root, uint32_t widgetID, const std::wstring& text);
    static void typeNumber(host::IControlView* root, uint32_t widgetID, double value);
    static void choose(host::IControlView* root, uint32_t widgetID, int32_t index);
    static void setChecked(host::IControlView* root, uint32_t widgetID, bool checked);
    static void click(host::IControlView* root, uint32_t widgetID);

    // Widget states for tables: "-" hidden, "d" shown disabled, "e" shown enabled.
    static std::string state(host::IControlView* root, uint32_t widgetID);
    static bool isChecked(host::IControlView* root, uint32_t widgetID);
    static int32_t selected(host::IControlView* root, uint32_t widgetID);
    static std::vector<std::wstring> entries(host::IControlView* root, uint32_t widgetID);
    static std::wstring text(host::IControlView* root, uint32_t widgetID);
    static host::PMRect frame(host::IControlView* root, uint32_t widgetID);

    std::string logged() const;
    int asserts(const std::string& text) const;

    QuestionPlatform& platform() { return fQuestions; }
    int alertsWith(const std::wstring& fragment) const { return fQuestions.alertsWith(fragment); }

    QuestionPlatform fQuestions;
    std::unique_ptr<dtpScopedPlatformServices> fQuestionScope;
    std::unique_ptr<dtpScopedAppDataStore> fQuestionStoreScope;
    std::vector<host::InterfacePtr<host::IControlView>> fPanels;
};

}  // namespace templatetest

// Stand-ins for the dialogs and the watched panel that the
// plug-in core opens or waits on, and a fixture that runs the UI plug-in's
// objects beside the logic plug-in's in a desktop session of the stand-in
// host, with a log per test.
#pragma once

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "tests/log/LogTestSupport.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace uicoretest {

constexpr uint32_t kPlugIn = 0xa7b00;
constexpr uint32_t kWatchedPanel = 0x195;

// What the stand-in dialogs saw: "init 2100", "apply 4321", "cancel 4800".
std::vector<std::string>& dialogCalls();
int dialogCount(const std::string& call);
// Run when a stand-in dialog is confirmed, by resource ID.
std::map<int32_t, std::function<void()>>& onApply();

// Answers the platform's OK/Cancel questions from a queue (then the default).
class QueuedPlatform : public FakePlatform {
public:
    bool showOkCancel(const std::wstring& text) override
    {
        fQuestions.push_back(text);
        if (fAnswers.empty())
            return fAnswer;
        const bool answer = fAnswers.front();
        fAnswers.pop_front();
        return answer;
    }
    std::deque<bool> fAnswers;
};

// A version's context is named after it.
class Versions : public dtpVersionInterface {
public:
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        dtpVersionDetail version;
        version.fVersionID = versionID;
        version.fContextID = dtpContextID(L"CTX-" + versionID);
        return version;
    }
};

// The front document's layer map as a test sets it.
class LayerMapHooks : public inTOVAUIHostHooks {
public:
    dtpLayerVersionMap getLayerMap() override { return fMap; }
    dtpLayerVersionMap fMap;
};

// Marks a new frame on the page as placed from the plan in these versions
// (variant names).
host::UID placeFromPlan(host::IDataBase* db, int pageIndex, const std::wstring& planID,
                        const std::set<std::wstring>& versions = {});
// A planned page with variants: the first the market, the others its languages.
dtpObjectDetail variantPlan(const std::wstring& id, const std::vector<std::wstring>& names);

// The server's answers: plans that do not belong to the publication, and
// planned pages by ID.
class Retrieval : public dtpObjectRetrievalInterface {
public:
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs) override;
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override;
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, int32_t) override;
    std::set<std::wstring> fBad;
    std::vector<std::vector<std::wstring>> fChecked;
    std::map<std::wstring, dtpObjectDetail> fPlans;
};

class UICoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void startSession(bool serverMode = false);

    // A document of that many pages per spread, in front, in a window.
    host::IDataBase* openDocument(const std::vector<int>& spreads = {1, 2}, const std::string& layer = {});
    // Software assertions logged for the function with the text.
    int asserts(const std::string& function, const std::string& text) const;
    int asserts(const std::string& text) const;
    std::string logged() const;
    // The document data of a document.
    static dtpTOVADocDataHolder documentData(host::IDataBase* db);
    static void setDocumentData(host::IDataBase* db, const dtpTOVADocDataHolder& data);
    // The dialogs opened, by resource ID, in order.
    static std::vector<int32_t> openedDialogs();
    dtpTOVAAppDataHolder& appData() { return fPlatform.fWorkspace; }

    std::string fRoot;
    QueuedPlatform fPlatform;
    std::unique_ptr<dtpScopedPlatformServices> fScope;
    std::unique_ptr<dtpScopedAppDataStore> fStoreScope;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPreviousFactory = nullptr;
    inTOVAUIHostHooks fHooks;
    std::unique_ptr<dtpScopedUIHooks> fHooksScope;
};

}  // namespace uicoretest

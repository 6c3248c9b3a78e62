#include "tests/uicore/UICoreTestKit.h"

#include "host/Alerts.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/EventLoop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/plugin/inTOVAUILogicRoute.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpVariantHierarchyModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace host;

namespace uicoretest {

// The list is a static inside the function, so it exists at first use whatever the order in which
// static objects are built. It is returned by reference so that tests and SetUp can change it.
std::vector<std::string>& dialogCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Counts exact matches of a whole entry, which is a word, a space and the resource ID, for example
// "apply 4320".
int dialogCount(const std::string& call)
{
    return static_cast<int>(std::count(dialogCalls().begin(), dialogCalls().end(), call));
}

// Keyed by dialog resource ID. An action stays until it is replaced or the next SetUp clears the
// map, so it runs on every confirmation of that dialog.
std::map<int32_t, std::function<void()>>& onApply()
{
    static std::map<int32_t, std::function<void()>> actions;
    return actions;
}

namespace {

constexpr ClassID kStandInDialogBoss{0xb5500};
constexpr ClassID kWatchedPanelBoss{0xb5501};
constexpr int32_t kWatchedPanelRsrc = 9950;

void record(const char* what, int32_t rsrcID)
{
    dialogCalls().push_back(std::string(what) + " " + std::to_string(rsrcID));
}

// Gives 0 for an object without a dialog interface, so such a call is still recorded, for example
// as "init 0".
int32_t rsrcOf(const IPMUnknown* object)
{
    InterfacePtr<IDialog> dialog(object, kDialogIID);
    return dialog ? dialog->GetRsrcID() : 0;
}

// What the real dialogs leave behind, reduced to what their openers read:
// a confirmed choose dialog marks the choice made; the alert's first button
// answers 1; a cancelled variant dialog empties its model.
class StandInController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext*) override { record("init", rsrcOf(this)); }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        const int32_t rsrcID = rsrcOf(this);
        record("apply", rsrcID);
        if (rsrcID == 4320 || rsrcID == 4321)
            inTOVAUIChooseState::current().fChosen = true;
        if (rsrcID == 2350) {
            InterfacePtr<IinTOVAUIServices> services(QueryUtils<IinTOVAUIServices>());
            services->setAlertResult(1);
        }
        // The action runs last, after the choice or alert answer has been set, so a test can
        // inspect or overrule that result.
        const auto action = onApply().find(rsrcID);
        if (action != onApply().end())
            action->second();
    }
    void UserCancelled() override
    {
        const int32_t rsrcID = rsrcOf(this);
        record("cancel", rsrcID);
        if (rsrcID == 4800)
            dtpVariantHierarchyModel::clear();
    }
};

class StandInObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

CREATE_PMINTERFACE(StandInController, 0xb5500);
CREATE_PMINTERFACE(StandInObserver, 0xb5501);

const BossRegistration sClasses[] = {
    {kStandInDialogBoss, "kStandInDialogBoss", kDialogBoss,
     {{kDialogControllerIID, ImplementationID(0xb5500)}, {IObserver::kDefaultIID, ImplementationID(0xb5501)}}},
};

WidgetSpec standInDialog(const char* title)
{
    return {kStandInDialogBoss, WidgetID(0xb5510), {100, 100, 400, 300}, title, true, true, 0, {}, {},
            {{kButtonWidgetBoss, kOKButtonWidgetID, {200, 260, 270, 285}, "OK"},
             {kButtonWidgetBoss, kCancelButtonWidgetID, {300, 260, 370, 285}, "Cancel"}}};
}

// Registered in every SetUp: the plug-in's own dialogs of these resources
// register when its objects load, possibly after this file's.
const std::pair<int32_t, const char*> kStandInDialogs[] = {
    {2100, "Start-up"}, {2200, "Layer versions"}, {2350, "Alert"},
    {4320, "Choose"},   {4321, "Choose versions"}, {4800, "Variants"},
};
const ViewResourceRegistration sPanelView(kPlugIn, kWatchedPanelRsrc,
                                          {kPanelBoss, WidgetID(kWatchedPanel), {0, 0, 220, 300}, "Diagnostics"});
// The panel finds its view through the plug-in and resource pair, so this pair and the one in
// sPanelView have to stay the same.
const PanelRegistration sPanel(WidgetID(kWatchedPanel), {kPlugIn, kWatchedPanelRsrc}, "Main:Diagnostics");

// A file that cannot be opened gives an empty string, so a test that has logged nothing yet sees
// an empty log and no asserts.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

UID placeFromPlan(IDataBase* db, int pageIndex, const std::wstring& planID, const std::set<std::wstring>& versions)
{
    static double top = 10;
    // Each frame is 40 high and starts 45 below the last, leaving a gap of 5. The first call gives
    // 55, later ones 100, 145 and so on up to 640, after which the next starts again at 10. The
    // counter is shared by all documents and tests of the run, so tests should not rely on a fixed
    // position.
    top = top > 600 ? 10 : top + 45;
    const UID frame = AddFrame(db, pageIndex, {10, top, 60, top + 40});
    dtpPlaceData placeData;
    placeData.addObjectPlace(dtpTOVAObjectRef(L"P-1", L"Product"));
    placeData.fAssetRef = dtpTOVAObjectRef(planID, L"Planned Page");
    std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, frame));
    inTOVADocumentHelper(LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {item.get()}, {});
    if (!versions.empty()) {
        item = createPageItem(UIDRef(db, frame));
        // The holder is read, changed and written back whole, so what was marked on the item above
        // is kept beside the versions.
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fVersions = versions;
        item->setTOVAPageItemData(data);
    }
    return frame;
}

dtpObjectDetail variantPlan(const std::wstring& id, const std::vector<std::wstring>& names)
{
    dtpObjectDetail plan;
    plan.fObjectRef = dtpTOVAObjectRef(id, L"Planned Page");
    plan.fPagePlan.fUseMarkets = true;
    for (const std::wstring& name : names) {
        dtpPlanVariant variant;
        variant.fName = name;
        variant.fVersionObjectID = L"V-" + name;
        variant.fContextID = dtpContextID(L"CTX-MARKET");
        // The list is empty only before the first variant is added, so the first name becomes the
        // default. For the names A and B, A is the default with object ID V-A, and B is not, with
        // V-B.
        variant.fIsDefault = plan.fPagePlan.fPlanVariants.empty();
        plan.fPagePlan.fPlanVariants.push_back(variant);
    }
    return plan;
}

std::vector<dtpPagePlanState> Retrieval::checkPlansForPublication(const dtpTOVAObjectRef&,
                                                                  const std::vector<std::wstring>& planIDs)
{
    // Every call is noted, also when no plan turns out bad, so a test can check which IDs were
    // asked for and how often.
    fChecked.push_back(planIDs);
    std::vector<dtpPagePlanState> bad;
    for (const std::wstring& id : planIDs)
        if (fBad.count(id)) {
            dtpPagePlanState state;
            state.fPlanID = id;
            bad.push_back(state);
        }
    return bad;
}

std::vector<dtpObjectDetail> Retrieval::getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests)
{
    std::vector<dtpObjectDetail> details;
    for (const dtpObjectDetailRequest& request : requests) {
        // An unknown ID gives an empty detail and is not dropped, so the result has one entry per
        // request in the same order. Asking count() first keeps the lookup from adding empty plans
        // to fPlans.
        dtpObjectDetail detail =
            fPlans.count(request.fObject.fObjectID) ? fPlans[request.fObject.fObjectID] : dtpObjectDetail();
        // The reference asked for replaces the stored one, so the caller gets back the reference
        // it sent.
        detail.fObjectRef = request.fObject;
        details.push_back(detail);
    }
    return details;
}

dtpObjectDetail Retrieval::getSingleObjectDetail(const dtpObjectDetailRequest& request, int32_t)
{
    // Taking the front is valid because getObjectDetails() returns one entry for each request,
    // known or not.
    return getObjectDetails({request}).front();
}

void UICoreTest::SetUp()
{
    // A fixed time zone keeps local times the same on every machine.
    setenv("TZ", "UTC", 1);
    char pattern[] = "/tmp/quillon-uicore-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a literal.
    fRoot = mkdtemp(pattern);
    fPlatform.fHome = fRoot + "/home";
    fPlatform.fHomeVariable = fPlatform.fHome;
    std::filesystem::create_directories(fPlatform.fHome);
    fScope = std::make_unique<dtpScopedPlatformServices>(fPlatform);
    fStoreScope = std::make_unique<dtpScopedAppDataStore>(fPlatform);
    dtpLogAccess::reset();
    const std::string options = fPlatform.fHome + "/tova-dtp/indesign/inTOVALogOptions.xml";
    std::filesystem::create_directories(std::filesystem::path(options).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the options are fully
    // on disk before the log is started below.
    std::ofstream(options) << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" << fRoot
                           << "/out.log\" maxsize=\"100000000\" skipHeader=\"1\" />\n</dtpLogOptions>\n";
    dtpLog::getInstance().start();
    fHooksScope = std::make_unique<dtpScopedUIHooks>(fHooks);
    inTOVAUILogicRoute::installIfNone();
    inTOVALogicRegistry::ensureRegistered();
    fPreviousFactory = dtpPageItemFactory::install(&fFactory);
    for (const auto& [rsrcID, title] : kStandInDialogs)
        ViewResources::Register({kPlugIn, rsrcID}, standInDialog(title));
    dialogCalls().clear();
    onApply().clear();
    DialogQueue::Clear();
    DialogLog::Clear();
    AlertLog::Clear();
    // The choice, like the variant model, is shared by the whole process; a confirmed dialog in
    // one test would otherwise count as a choice in the next.
    inTOVAUIChooseState::current() = inTOVAUIChooseState();
    dtpVariantHierarchyModel::clear();
}

void UICoreTest::startSession(bool serverMode)
{
    SessionOptions options;
    options.serverMode = serverMode;
    options.processFolder = fRoot;
    options.homeFolder = fPlatform.fHome;
    Session::Start(options);
    Session::Get()->ResetUtils();
}

void UICoreTest::TearDown()
{
    // Not every test has a session at this point. If there is one, it stops first, while the
    // hooks, factory and services it may use are still installed. The folder goes last, as the log
    // and home folder lie in it.
    if (Session::Get())
        Session::Stop();
    fHooksScope.reset();
    dtpPageItemFactory::install(fPreviousFactory);
    dtpLogAccess::reset();
    fStoreScope.reset();
    fScope.reset();
    std::filesystem::remove_all(fRoot);
}

IDataBase* UICoreTest::openDocument(const std::vector<int>& spreads, const std::string& layer)
{
    DocumentBuilder builder;
    builder.Spreads(spreads);
    // An empty layer name leaves the layers to the builder.
    if (!layer.empty())
        builder.Layer(layer);
    IDataBase* db = builder.Build();
    LayoutViews::OpenWindow(db);
    return db;
}

std::string UICoreTest::logged() const
{
    return readFile(fRoot + "/out.log");
}

int UICoreTest::asserts(const std::string& function, const std::string& text) const
{
    return asserts(function + ", " + text);
}

int UICoreTest::asserts(const std::string& text) const
{
    const std::string log = logged();
    // The text must end the line and follow a comma and a space. A line ending in ", f, bad" is
    // thus counted for the text "bad" and also for the function f with the text "bad", but not for
    // "ad".
    const std::string wanted = ", " + text;
    int n = 0;
    for (size_t at = log.find("software assert: "); at != std::string::npos;
         at = log.find("software assert: ", at + 1)) {
        const size_t end = log.find('\n', at);
        // The last line may lack a line break; it then runs to the end of the log.
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        n += line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
    }
    return n;
}

// A document without the data interface gives a default holder, so callers need no null check.
dtpTOVADocDataHolder UICoreTest::documentData(IDataBase* db)
{
    InterfacePtr<IinTOVALogicDocPersistData> data(db, db->GetRootUID());
    return data ? data->getHolder() : dtpTOVADocDataHolder();
}

void UICoreTest::setDocumentData(IDataBase* db, const dtpTOVADocDataHolder& data)
{
    InterfacePtr<IinTOVALogicDocPersistData> stored(db, db->GetRootUID());
    stored->setHolder(data);
}

std::vector<int32_t> UICoreTest::openedDialogs()
{
    std::vector<int32_t> ids;
    for (const DialogLog::Record& opened : DialogLog::Records())
        ids.push_back(opened.rsrcID);
    return ids;
}

}  // namespace uicoretest

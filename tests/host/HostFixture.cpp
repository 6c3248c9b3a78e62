/*
 * Starts a session in a temporary folder of its own for each test, and gives host objects one
 * persistent string to set and read. SetTestData puts the value on a new command's own ITestData,
 * hands it the items and processes it; the command's Do then copies the string to the items.
 * TestData reads it back without a command. The registrations tie class ids to these
 * implementations.
 */
#include "HostFixture.h"

#include <unistd.h>

namespace hosttest {

namespace {

class TestDataImpl : public CPMUnknown<ITestData> {
public:
    using CPMUnknown::CPMUnknown;
    const std::string& Get() const override { return fValue; }
    void Set(const std::string& value) override {
        // An equal value returns before PreDirty, so setting "one" twice announces one change.
        // PreDirty has to run while fValue still holds the old string.
        if (value == fValue) return;
        PreDirty();
        fValue = value;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferString(fValue); }

private:
    std::string fValue;
};

class SetTestDataCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ITestData> data(this, ITestData::kDefaultIID);
        // The value to hand out sits on the command itself. An empty item list counts as a
        // failure, not as nothing to do.
        if (fItemList.IsEmpty() || !data) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int i = 0; i < fItemList.Length(); ++i) {
            InterfacePtr<ITestData> target(fItemList.GetRef(i), ITestData::kDefaultIID);
            // Items before the one that lacks ITestData have already been set when this returns;
            // Do takes nothing back itself.
            if (!target) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
            target->Set(data->Get());
        }
    }
};

CREATE_PERSIST_PMINTERFACE(TestDataImpl, 0xa7c02);
CREATE_PMINTERFACE(SetTestDataCmd, 0xa7c04);
const AddInRegistration sAddIns[] = {
    {kPageItemBoss, ITestData::kDefaultIID, ImplementationID(0xa7c02)},
    {kPageBoss, ITestData::kDefaultIID, ImplementationID(0xa7c02)},
    {kDocBoss, ITestData::kDefaultIID, ImplementationID(0xa7c02)},
    {kWorkspaceBoss, ITestData::kDefaultIID, ImplementationID(0xa7c02)},
};
const BossRegistration sSetCmd{kSetTestDataCmdBoss,
                               "kSetTestDataCmdBoss",
                               ClassID(),
                               {{kCommandIID, ImplementationID(0xa7c04)}, {ITestData::kDefaultIID, ImplementationID(0xa7c02)}}};

}  // namespace

ErrorCode SetTestData(const UIDList& items, const std::string& value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTestDataCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<ITestData>(cmd.get(), ITestData::kDefaultIID)->Set(value);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

std::string TestData(const UIDRef& object) {
    InterfacePtr<ITestData> data(object, ITestData::kDefaultIID);
    return data ? data->Get() : "<none>";
}

void HostTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep parallel runs apart: process 4242 gives
    // quillon-host-4242-Interactive- and then the test's name.
    fTemp = std::filesystem::temp_directory_path() /
            ("quillon-host-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(fTemp);
    std::filesystem::create_directories(fTemp);
    SessionOptions options;
    options.processFolder = fTemp.string();
    options.homeFolder = fTemp.string();
    Session::Start(options);
    AlertLog::Clear();
    ProgressLog::Clear();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void HostTest::TearDown() {
    Session::Stop();
    // The error code is global, so a failure a test ends with is cleared here.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The session had this folder as its home, so it is stopped first.
    std::filesystem::remove_all(fTemp);
}

}  // namespace hosttest

// The leak checker's walk over the dynamic thread-local storage of libraries
// loaded with dlopen (the plug-ins) crashes in this toolchain's sanitizer
// runtime. Without that walk it can only report more leaks, never fewer; the
// dynamic loader's own records, reachable only through that storage, are the
// ones it then reports, so those are left out.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dl_map_object_deps\nleak:add_name_to_object\nleak:_dl_new_object\nleak:_dl_map_object\n"
           "leak:dl_open_worker\n";
}

// A session per test, a temporary folder, and a small persistent plug-in
// interface attached to the workspace, documents, pages and page items.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/Subject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hosttest {

using namespace host;

// Plug-in data as a plug-in would keep it: one string, set through a command.
class ITestData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xa7c01};
    virtual const std::string& Get() const = 0;
    virtual void Set(const std::string& value) = 0;
};
inline constexpr ClassID kSetTestDataCmdBoss{0xa7c03};

// Sets the value of the command's ITestData on every item.
ErrorCode SetTestData(const UIDList& items, const std::string& value);
std::string TestData(const UIDRef& object);

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& name) const { return (fTemp / name).string(); }

    std::filesystem::path fTemp;
};

}  // namespace hosttest

// A running stand-in host with the logic plug-in's platform services
// installed over a log test's temporary home.
#pragma once

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Session.h"
#include "logic/indesign/adapter/inTOVAPlatformServices.h"
#include "tests/log/LogTestSupport.h"

// The plug-in's services with the test's home folder and clocks.
class TestHostServices : public inTOVAPlatformServices {
public:
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }
    std::time_t now() override { return 1489483613; }
    std::clock_t processorTime() override { return 139600; }
    std::string fHome;
};

class AdapterTest : public LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        inTOVAPlatformServices::install();  // registers the plug-in's classes
        fServices.fHome = fHome;
        fHostScope = std::make_unique<dtpScopedPlatformServices>(fServices);
        fHostStore = std::make_unique<dtpScopedAppDataStore>(fServices);
        host::SessionOptions options;
        options.processFolder = fRoot;
        options.homeFolder = fHome;
        host::Session::Start(options);
        host::AlertLog::Clear();
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    }
    void TearDown() override
    {
        if (host::Session::Get())
            host::Session::Stop();
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
        host::AlertLog::Clear();
        fHostStore.reset();
        fHostScope.reset();
        LogTest::TearDown();
    }
    // The log writes bare messages: every line of the given categories, the
    // errors and warnings of the others.
    void logCategories(const std::vector<std::string>& categories)
    {
        std::string rules;
        for (const std::string& category : categories)
            rules += "\t<dtpLogRule category=\"" + category + "\" level=\"finest\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
    }

    TestHostServices fServices;
    std::unique_ptr<dtpScopedPlatformServices> fHostScope;
    std::unique_ptr<dtpScopedAppDataStore> fHostStore;
};

// A desktop session per test with a document in a window.
#pragma once

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Drawing.h"

#include <gtest/gtest.h>

namespace toolkittest {

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Session::Start();
        host::MenuLog::Clear();
        host::ChooserQueue::Clear();
        host::ModifierKeys::SetShiftKeyPressed(false);
    }
    void TearDown() override { host::Session::Stop(); }
};

}  // namespace toolkittest

/*
 * One file-level server serves a suite: made before its first test, reset before each, and stopped
 * when the pointer is emptied.
 */
#include "tests/support/TovaServerFixture.h"

#include <memory>

namespace testsupport {

namespace {
std::unique_ptr<TovaTestServer> suiteServer;
}

void TovaServerFixture::SetUpTestSuite() {
    suiteServer = std::make_unique<TovaTestServer>();
    // A failed start shows up in SetUp, test by test.
    suiteServer->start();
}

void TovaServerFixture::TearDownTestSuite() { suiteServer.reset(); }

void TovaServerFixture::SetUp() {
    ASSERT_TRUE(suiteServer && suiteServer->running()) << (suiteServer ? suiteServer->error() : "no server");
    ASSERT_TRUE(suiteServer->reset()) << "the test server did not reset";
}

TovaTestServer& TovaServerFixture::server() { return *suiteServer; }

}  // namespace testsupport

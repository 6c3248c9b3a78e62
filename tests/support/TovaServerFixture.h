#pragma once
// A GoogleTest fixture with one TOVA test server for the whole test suite,
// reset before every test:
//
//   class ObjectRetrievalTest : public testsupport::TovaServerFixture {};
//   TEST_F(ObjectRetrievalTest, ReadsProducts) { ... server().baseUrl() ... }

#include "tests/support/TovaTestServer.h"

#include <gtest/gtest.h>

namespace testsupport {

class TovaServerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Fails the test when the server did not start or cannot be reset.
    void SetUp() override;

    static TovaTestServer& server();
};

}  // namespace testsupport

// Loading quillon-logic registers its implementations and puts its two
// command facades on the utils object and on every document.
#include "host/Builder.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "tests/support/LogicImplementations.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LogicServicesLoad, EveryImplementationIsRegisteredAndTheFacadesAnswer)
{
    host::PlugInLoader loader;
    std::string error;
    ASSERT_NE(loader.load(testsupport::binaryDir() + "/bin/libquillon-logic.so", error), nullptr) << error;
    // Every implementation and class, in the plug-in's order: the same list
    // the logic registry's entry is held to.
    std::vector<std::pair<std::uint32_t, std::string>> registered, expected;
    for (const host::ImplementationEntry& entry : host::FactoryList::instance().entries())
        if ((entry.id.value & ~0xffu) == 0xa7a00)
            registered.emplace_back(entry.id.value, entry.name);
    for (const auto& [id, name] : testsupport::kLogicImplementations)
        expected.emplace_back(id, name);
    EXPECT_EQ(registered, expected);
    for (const auto& [id, name] : testsupport::kLogicClasses)
        EXPECT_EQ(host::BossTable::instance().className(host::ClassID(id)), name) << std::hex << id;

    host::Session::Start();
    host::Session::Get()->ResetUtils();
    host::InterfacePtr<host::IPMUnknown> logic(host::QueryUtils<host::IPMUnknown>(host::PMIID(0xa7a00)));
    EXPECT_TRUE(logic);
    for (int n = 0; n < 2; ++n) {
        host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        host::InterfacePtr<host::IPMUnknown> documentCmd(host::LayoutUtils::GetDocument(db), host::PMIID(0xa7a04));
        EXPECT_TRUE(documentCmd) << n;
    }
    host::Session::Stop();
}

}  // namespace

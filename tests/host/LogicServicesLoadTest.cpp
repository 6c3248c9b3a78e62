// Loading quillon-logic registers its implementations and puts its two
// command facades on the utils object and on every document.
#include "host/Builder.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// Checks the load in two stages: first the registry, looked up by ID without any session, then a
// running session, where the facades are queried from live objects.
TEST(LogicServicesLoad, EveryImplementationIsRegisteredAndTheFacadesAnswer)
{
    host::PlugInLoader loader;
    std::string error;
    // All that follows depends on the load, so a null result ends the test here and prints the
    // loader's error text.
    ASSERT_NE(loader.load(testsupport::binaryDir() + "/bin/libquillon-logic.so", error), nullptr) << error;
    // The plug-in's list, without the six script providers the scripting adds.
    const std::pair<std::uint32_t, const char*> expected[] = {
        {0xa7a01, "inTOVALogicCmd"},
        {0xa7a02, "inTOVAPageItemData"},
        {0xa7a03, "inTOVASetPageItemDataCmd"},
        {0xa7a04, "inTOVAPageItemDataPersist"},
        {0xa7a05, "inTOVAPlaceData"},
        {0xa7a06, "inTOVATextImportCmd"},
        {0xa7a07, "inTOVATextImportData"},
        {0xa7a08, "inTOVASetTTExportPrefsCmd"},
        {0xa7a0b, "inTOVALogicErrorStringService"},
        {0xa7a0c, "inTOVALogicDocCmd"},
        {0xa7a0d, "inTOVALogicDocPersistData"},
        {0xa7a0f, "inTOVASetDocDataCmd"},
        {0xa7a10, "inTOVALogicAppPersistData"},
        {0xa7a11, "inTOVASetAppDataCmd"},
        {0xa7a12, "inTOVALogicStartupShutdown"},
        {0xa7a14, "inTOVALogicAdornment"},
        {0xa7a17, "inTOVALogicDocResponder"},
        {0xa7a18, "inTOVALogicDeleteFileCmd"},
        {0xa7a1b, "inTOVALogicServiceProvider"},
        {0xa7a1c, "inTOVALogicResponder"},
        {0xa7a1d, "inTOVALogicPlaceDataHolderPersist"},
        {0xa7a1e, "inTOVALogicPlaceDataHolder"},
        {0xa7a1f, "inTOVALogicSetPlaceDataHolderCmd"},
    };
    for (const auto& [id, name] : expected) {
        // Only the listed IDs are looked up, so further registrations, such as the script
        // providers, do not fail the test.
        const host::ImplementationEntry* entry = host::FactoryList::instance().find(host::ImplementationID(id));
        // Stops before the null entry would be dereferenced for its name; the ID is printed in hex
        // to match the table.
        ASSERT_NE(entry, nullptr) << std::hex << id;
        EXPECT_EQ(entry->name, name) << std::hex << id;
    }

    host::Session::Start();
    // Comes after the load, because an object carries the interfaces its class had when the object
    // was made.
    host::Session::Get()->ResetUtils();
    // The base interface is enough, as only the facade's presence is tested.
    host::InterfacePtr<host::IPMUnknown> logic(host::QueryUtils<host::IPMUnknown>(host::PMIID(0xa7a00)));
    EXPECT_TRUE(logic);
    // The second document shows that the facade is not limited to the first one made.
    for (int n = 0; n < 2; ++n) {
        host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        // 0xa7a04 is an interface ID here; the same number in the table above is an implementation
        // ID, a separate kind that does not convert.
        host::InterfacePtr<host::IPMUnknown> documentCmd(host::LayoutUtils::GetDocument(db), host::PMIID(0xa7a04));
        EXPECT_TRUE(documentCmd) << n;
    }
    host::Session::Stop();
}

}  // namespace

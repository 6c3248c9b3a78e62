/*
 * Registers a small boss that carries the place data holder, then creates an object of that boss
 * in a fresh database and works with the holder through its interface. The tests pin the
 * implementation's registration, the default record before a set, and what a set does to the held
 * record and to the database's modified flag. Both tests call ensureRegistered first, since
 * neither may rely on the other having run.
 */
#include "logic/indesign/data/inTOVALogicPlaceDataHolder.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include "host/Database.h"
#include "host/FactoryList.h"

#include <gtest/gtest.h>

namespace {

const host::ClassID kHolderBoss{0xa7aff};
// Registered during static initialisation, so NewObject can find the boss later. kHolderBoss has
// to stay above it, because constants in one file are initialised in the order they are defined.
const host::BossRegistration sHolderBoss(kHolderBoss, "kPlaceDataHolderTestBoss", host::ClassID(),
                                         {{IinTOVALogicPlaceDataHolder::kDefaultIID,
                                           inTOVALogicPlaceDataHolder::kImplementationID}});

dtpPlacedPosition record(const wchar_t* objectID) {
    dtpPlacedPosition position;
    position.fObject = dtpTOVAObjectRef(objectID, L"Product");
    position.fX = 4;
    return position;
}

}  // namespace

TEST(PlaceDataHolder, IsRegisteredUnderItsImplementationID) {
    inTOVALogicRegistry::ensureRegistered();
    const host::ImplementationEntry* entry = host::FactoryList::instance().find(host::ImplementationID(0xA7A1E));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "inTOVALogicPlaceDataHolder");
}

TEST(PlaceDataHolder, StoresOnlyARecordThatDiffers) {
    inTOVALogicRegistry::ensureRegistered();
    host::IDataBase db("place data");
    const host::UID uid = db.NewObject(kHolderBoss);
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder(&db, uid);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->getPlaceData(), dtpPlacedPosition());

    holder->setPlaceData(record(L"P1"));
    EXPECT_EQ(holder->getPlaceData(), record(L"P1"));

    db.SetModified(false);
    // The address is kept to check that a reference handed out before an equal record is set still
    // names the holder's record afterwards.
    const dtpPlacedPosition* held = &holder->getPlaceData();
    holder->setPlaceData(record(L"P1"));
    EXPECT_EQ(&holder->getPlaceData(), held);
    EXPECT_EQ(holder->getPlaceData(), record(L"P1"));
    EXPECT_FALSE(db.IsModified());

    holder->setPlaceData(record(L"P2"));
    EXPECT_EQ(holder->getPlaceData(), record(L"P2"));
    // Command data is never stored with a document.
    EXPECT_FALSE(db.IsModified());
}

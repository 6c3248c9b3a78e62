// The place record stored on pages with their document.
#include "IndesignTestSupport.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Stream.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/place/dtpPlacedPosition.h"

#include <filesystem>

namespace {

class PlaceDataHolderPersist : public indesigntest::HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        inTOVALogicRegistry::ensureRegistered();
        db = host::DocumentBuilder().Spreads({1, 1}).Build();
        page = host::PageRef(db, 1).GetUID();
        record.fObject = dtpTOVAObjectRef(L"P1", L"Product");
        record.fPlannedPageID = L"PL-7";
        record.fCell = {10, 20, 110, 120, L"CELL"};
        record.fMountSource = L"T.indd";
        record.fMountType = 2;
    }
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder() { return {db, page}; }
    // Streams the text into the page's holder; whether the document became dirty.
    bool streamIn(std::wstring text) {
        host::MemoryStream out;
        readWriteWString(out, text);
        host::MemoryStream in(out.TakeBytes());
        db->SetModified(false);
        auto* impl = dynamic_cast<inTOVALogicPlaceDataHolderPersist*>(holder().get());
        EXPECT_NE(impl, nullptr);
        if (impl)
            impl->ReadWrite(in, inTOVALogicPlaceDataHolderPersist::kImplementationID);
        return db->IsModified();
    }
    // The text the page's holder writes when the host streams it out.
    std::wstring streamOut() {
        host::MemoryStream out;
        auto* impl = dynamic_cast<inTOVALogicPlaceDataHolderPersist*>(holder().get());
        EXPECT_NE(impl, nullptr);
        if (impl)
            impl->ReadWrite(out, inTOVALogicPlaceDataHolderPersist::kImplementationID);
        host::MemoryStream in(out.TakeBytes());
        std::wstring text;
        readWriteWString(in, text);
        return text;
    }

    host::IDataBase* db = nullptr;
    host::UID page;
    dtpPlacedPosition record;
};

TEST_F(PlaceDataHolderPersist, AnEqualRecordLeavesTheDocumentClean) {
    ASSERT_TRUE(holder());
    db->SetModified(false);
    holder()->setPlaceData(dtpPlacedPosition());
    EXPECT_FALSE(db->IsModified());
    holder()->setPlaceData(record);
    EXPECT_TRUE(db->IsModified());
    db->SetModified(false);
    holder()->setPlaceData(dtpPlacedPosition(record.toString()));
    EXPECT_FALSE(db->IsModified());
    EXPECT_EQ(holder()->getPlaceData(), record);
}

TEST_F(PlaceDataHolderPersist, TheRecordComesBackWithTheSavedDocument) {
    holder()->setPlaceData(record);
    const std::string path = fRoot + "/placed.indd";
    const host::UIDRef document = host::LayoutUtils::GetDocument(db);
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(document, host::IDFile(path)), host::kSuccess);
    ASSERT_EQ(host::DocUtils::CloseDocument(document), host::kSuccess);

    host::UIDRef reopened;
    ASSERT_EQ(host::DocUtils::OpenDocument(host::OpenFileSpec{host::IDFile(path)}, &reopened), host::kSuccess);
    host::IDataBase* second = reopened.GetDataBase();
    ASSERT_NE(second, nullptr);
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> read(second, host::PageRef(second, 1).GetUID());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getPlaceData(), record);
    EXPECT_EQ(read->getPlaceData().fCell.fColumnID, L"CELL");
    EXPECT_FALSE(second->IsModified()) << "our own text reads back clean";
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> first(second, host::PageRef(second, 0).GetUID());
    EXPECT_EQ(first->getPlaceData(), dtpPlacedPosition());
}

TEST_F(PlaceDataHolderPersist, AnOlderTextMarksTheDocumentChangedOurOwnTextDoesNot) {
    EXPECT_FALSE(streamIn(record.toString()));
    EXPECT_EQ(holder()->getPlaceData(), record);
    // The same record with its keys in another order: read, and to be saved in today's form.
    EXPECT_TRUE(streamIn(L"<TOVAPLACE PL=\"PL-7\" OT=\"Product\" O=\"P1\" />"));
    EXPECT_EQ(holder()->getPlaceData().fObject, record.fObject);
    EXPECT_EQ(holder()->getPlaceData().fPlannedPageID, L"PL-7");
    // A text that does not parse gives the parser's record, and dirty.
    EXPECT_TRUE(streamIn(L"not a record"));
    EXPECT_EQ(holder()->getPlaceData(), dtpPlacedPosition(std::wstring(L"not a record")));
}

// The host streams a record out many times (undo steps, copies, saves): each
// time it must be the record's current text, whatever it wrote or read before.
TEST_F(PlaceDataHolderPersist, EveryStreamOutWritesTheCurrentRecordsText) {
    holder()->setPlaceData(record);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(streamOut(), record.toString()) << "write " << i;
    dtpPlacedPosition moved = record;
    moved.fX = 12.5;
    moved.fCell.fColumnID = L"OTHER";
    holder()->setPlaceData(moved);
    EXPECT_EQ(streamOut(), moved.toString());
    EXPECT_EQ(streamOut(), moved.toString());
    EXPECT_EQ(holder()->getPlaceData(), moved);

    // Read in its own text, then changed: the change goes out.
    EXPECT_FALSE(streamIn(record.toString()));
    EXPECT_EQ(streamOut(), record.toString());
    holder()->setPlaceData(moved);
    EXPECT_EQ(streamOut(), moved.toString());

    // Read in an older form: today's form goes out, never the text read.
    const std::wstring older = L"<TOVAPLACE PL=\"PL-7\" OT=\"Product\" O=\"P1\" />";
    EXPECT_TRUE(streamIn(older));
    const std::wstring today = holder()->getPlaceData().toString();
    EXPECT_NE(today, older);
    EXPECT_EQ(streamOut(), today);
    EXPECT_EQ(streamOut(), today);
    EXPECT_EQ(holder()->getPlaceData().fPlannedPageID, L"PL-7");
}

}  // namespace

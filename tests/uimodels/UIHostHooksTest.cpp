// What the UI plug-in answers the models from the host: the front
// document's data, stored there by the logic plug-in's interface.
#include "tests/adapter/AdapterFixture.h"

#include "host/Builder.h"
#include "host/Database.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"

namespace {

class UIHostHooks : public AdapterTest {};

TEST_F(UIHostHooks, TheFrontDocumentsDataAreRead)
{
    inTOVAUIHostHooks hooks;
    dtpTOVADocDataHolder data;
    EXPECT_FALSE(hooks.getFrontDocumentData(data));

    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::Session::Get()->SetFrontDocument(db);
    dtpTOVADocDataHolder record;
    record.fDocumentVersions = {L"V1", L"V2"};
    host::InterfacePtr<IinTOVALogicDocPersistData>(db, db->GetRootUID())->setHolder(record);
    ASSERT_TRUE(hooks.getFrontDocumentData(data));
    EXPECT_EQ(data.fDocumentVersions, record.fDocumentVersions);
}

}  // namespace

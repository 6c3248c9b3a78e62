#include "logic/indesign/data/inTOVALogicPersistData.h"

#include "host/FactoryList.h"
#include "host/Stream.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

void inTOVAStreamText(host::IPMStream& stream, std::wstring& text)
{
    readWriteWString(stream, text);
}

bool inTOVAReadStreamText(host::IPMStream& stream, std::wstring& text)
{
    std::wstring read;
    readWriteWString(stream, read);
    if (!stream.IsGood())
        return false;
    text = std::move(read);
    return true;
}

const host::ImplementationID inTOVALogicAppPersistData::kImplementationID{0xA7A10};
const host::ImplementationID inTOVALogicDocPersistData::kImplementationID{0xA7A0D};
const host::ImplementationID inTOVAPageItemData::kImplementationID{0xA7A02};
const host::ImplementationID inTOVAPageItemDataPersist::kImplementationID{0xA7A04};
const host::ImplementationID inTOVALogicPlaceDataHolderPersist::kImplementationID{0xA7A1D};

void inTOVALogicAppPersistData::ReadWrite(host::IPMStream& stream, host::ImplementationID)
{
    streamRecord(stream, stream.IsReading());
}

void inTOVALogicDocPersistData::ReadWrite(host::IPMStream& stream, host::ImplementationID)
{
    logMessageInCategory(DTP_POS, kLogDebug, "docPersistsData", "entered\n");
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, "docPersistsData"))
        logMessageInCategory(DTP_POS, kLogDebug, "docPersistsData", "data is %ls, reading: %d\n",
                             record().toString().c_str(), stream.IsReading() ? 1 : 0);
    streamRecord(stream, stream.IsReading());
    logMessageInCategory(DTP_POS, kLogDebug, "docPersistsData", "done\n");
}

void inTOVAPageItemDataPersist::ReadWrite(host::IPMStream& stream, host::ImplementationID)
{
    streamRecord(stream, stream.IsReading());
}

void inTOVALogicPlaceDataHolderPersist::ReadWrite(host::IPMStream& stream, host::ImplementationID)
{
    streamRecord(stream, stream.IsReading());
}

void inTOVALogicRegistry::registerPersistData()
{
    CREATE_PERSIST_PMINTERFACE(inTOVALogicAppPersistData, 0xA7A10);
    CREATE_PERSIST_PMINTERFACE(inTOVALogicDocPersistData, 0xA7A0D);
    CREATE_PMINTERFACE(inTOVAPageItemData, 0xA7A02);
    CREATE_PERSIST_PMINTERFACE(inTOVAPageItemDataPersist, 0xA7A04);
    CREATE_PERSIST_PMINTERFACE(inTOVALogicPlaceDataHolderPersist, 0xA7A1D);
}

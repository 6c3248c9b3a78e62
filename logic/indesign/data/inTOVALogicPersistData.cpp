/*
 * Moves the data records to and from the host's streams and registers the classes that hold them.
 * Each ReadWrite serves both loading and saving, because it passes the stream's own direction on
 * to streamRecord. The numbers given at registration repeat the kImplementationID constants, so
 * the two have to be changed together.
 */
#include "logic/indesign/data/inTOVALogicPersistData.h"

#include "host/FactoryList.h"
#include "host/Stream.h"
#include "host/Strings.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <algorithm>

void inTOVAStreamText(host::IPMStream& stream, std::wstring& text)
{
    readWriteWString(stream, text);
}

bool inTOVAReadStreamText(host::IPMStream& stream, std::wstring& text)
{
    // Reads into a local first, so a failed read leaves the caller's text as it was.
    std::wstring read;
    readWriteWString(stream, read);
    if (!stream.IsGood())
        return false;
    text = std::move(read);
    return true;
}

bool inTOVAWriteSettledText(host::IPMStream& stream, inTOVARecordTextForm& form)
{
    using Units = inTOVARecordTextForm::Units;
    // The conversion is done once per form and its outcome remembered. Code that changes form.text
    // must set the state back to kUnknown, or the old units are written.
    if (form.unitsState == Units::kUnknown) {
        // As readWriteWString writes the text and then takes it back.
        form.units = WStringToWideString(form.text);
        // Characters below 0xD800 are single units that convert back unchanged, so 0xE9 skips the
        // round trip while 0x1F600 is compared. The cast makes a negative wchar_t large, so it
        // fails this test.
        const bool plain = std::all_of(form.text.begin(), form.text.end(),
                                       [](wchar_t c) { return static_cast<char32_t>(c) < 0xD800; });
        form.unitsState = plain || WideStringToWString(form.units) == form.text ? Units::kKept : Units::kChanging;
        if (form.unitsState == Units::kChanging)
            form.units = host::WideString();
    }
    // False means that nothing was written, and the caller has to write the text another way.
    if (form.unitsState != Units::kKept)
        return false;
    form.units.ReadWrite(stream);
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
    // The level is checked first because toString() would otherwise run even with logging off. On
    // reading, this shows the record held before the load.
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
    // The plain form is command data without a ReadWrite of its own, hence the macro without
    // PERSIST.
    CREATE_PMINTERFACE(inTOVAPageItemData, 0xA7A02);
    CREATE_PERSIST_PMINTERFACE(inTOVAPageItemDataPersist, 0xA7A04);
    CREATE_PERSIST_PMINTERFACE(inTOVALogicPlaceDataHolderPersist, 0xA7A1D);
}

// The logic plug-in's records stored with the host's objects (application,
// document, page item and placed-position data) read from a document or a
// workspace file. The first byte picks the record, the rest is what its
// stream holds. Whatever it held, the record then writes a text that reads
// back to the same record.
#include "fuzz/FuzzSupport.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include <functional>

namespace {

using namespace host;

struct Records {
    UIDRef workspace, document, frame;
};

const Records& records()
{
    static const Records made = [] {
        inTOVALogicRegistry::ensureRegistered();
        Session::Start();
        fuzz::installQuietPlatform();
        IDataBase* db = DocumentBuilder().Build();
        const UID frame = AddFrame(db, 0, {10, 10, 110, 60});
        return Records{Session::Get()->GetActiveWorkspace(), UIDRef(db, db->GetRootUID()), UIDRef(db, frame)};
    }();
    return made;
}

// Reads the input into the record, then writes it and reads that again.
template <class I>
void roundTrip(const UIDRef& object, ImplementationID impl, const uint8_t* data, size_t size,
               const std::function<std::wstring(const I&)>& text)
{
    InterfacePtr<I> record(object, I::kDefaultIID);
    fuzz::check(bool(record), "a record is missing on its object");
    MemoryStream in(data, size);
    record->ReadWrite(in, impl);
    MemoryStream out;
    record->ReadWrite(out, impl);
    const std::wstring written = text(*record);
    MemoryStream again(out.Bytes());
    record->ReadWrite(again, impl);
    fuzz::check(again.IsGood() && again.AtEnd(), "a written record did not read back whole");
    fuzz::check(text(*record) == written, "a written record read back as another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Records& r = records();
    if (size == 0)
        return 0;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 4) {
        case 0:
            roundTrip<IinTOVALogicAppPersistData>(r.workspace, inTOVALogicAppPersistData::kImplementationID, rest, restSize,
                                                  [](const auto& d) { return d.getHolder().toString(); });
            break;
        case 1:
            roundTrip<IinTOVALogicDocPersistData>(r.document, inTOVALogicDocPersistData::kImplementationID, rest, restSize,
                                                  [](const auto& d) { return d.getHolder().toString(); });
            break;
        case 2:
            roundTrip<IinTOVAPageItemData>(r.frame, inTOVAPageItemDataPersist::kImplementationID, rest, restSize,
                                           [](const auto& d) { return d.getHolder().toString(); });
            break;
        default:
            roundTrip<IinTOVALogicPlaceDataHolder>(r.frame, inTOVALogicPlaceDataHolderPersist::kImplementationID, rest,
                                                   restSize, [](const auto& d) { return d.getPlaceData().toString(); });
            break;
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}

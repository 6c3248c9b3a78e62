// A page item's stored data as one text property.
#include "host/FactoryList.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

using namespace inTOVAScript;
using namespace inTOVAScriptProviders;

namespace {

// Lets scripts read and write the stored data of exactly one page item as a single text property.
// A get turns the item's holder into text directly, while a put parses the text and hands the new
// holder to a set-data command that targets the item. Other properties go to the base class.
class inTOVALogicPageItemDataHolderScriptProvider : public host::CScriptProvider {
public:
    using host::CScriptProvider::CScriptProvider;

    host::ErrorCode AccessProperty(host::ScriptID property, host::IScriptRequestData* data,
                                   host::IScript* parent) override
    {
        if (property != property::kPageItemData)
            return host::CScriptProvider::AccessProperty(property, data, parent);
        host::UIDRef item;
        if (singleTarget(data, parent, item) != kSuccess)
            return kFailed;
        if (data->IsPropertyPut()) {
            if (!data->HasParameter(property::kPageItemData))
                return kFailed;
            // The put does not write through this pointer; it makes sure the item can hold such
            // data before a command is started for it.
            host::InterfacePtr<IinTOVAPageItemData> itemData(item);
            if (!itemData) {
                logSoftwareAssert(DTP_POS, "itemData");
                return kFailed;
            }
            host::ScriptData value;
            host::PMString text;
            if (!extractParameter(data, property::kPageItemData, value) || value.GetPMString(text) != host::kSuccess)
                return kFailed;
            // Parsed before the command starts. The callback below holds it by reference, so it
            // must outlive the processSetDataCommand call.
            const dtpTOVAPageItemDataHolder holder(PMStringToWString(text));
            return processSetDataCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss, item,
                                         [&holder](host::ICommand* command) {
                                             // The command carries the same data interface as the
                                             // item, and the new holder is put there, not on the
                                             // item itself. False tells the caller that the
                                             // command could not be filled.
                                             host::InterfacePtr<IinTOVAPageItemData> commandData(command);
                                             if (!commandData)
                                                 return false;
                                             commandData->setHolder(holder);
                                             return true;
                                         });
        }
        if (data->IsPropertyGet()) {
            host::InterfacePtr<IinTOVAPageItemData> itemData(item);
            if (!itemData) {
                logSoftwareAssert(DTP_POS, "itemData");
                return kFailed;
            }
            writeReply(data, parent, property::kPageItemData, host::ScriptData(WStringToPMString(itemData->getHolder().toString())));
        }
        // A get ends here, as does a request that is neither put nor get; a put has already
        // returned the command's code.
        return kSuccess;
    }
};

}  // namespace

void inTOVALogicRegistry::registerPageItemDataHolderScriptProvider()
{
    CREATE_PMINTERFACE(inTOVALogicPageItemDataHolderScriptProvider, 0xa7a1a);
}

/*
 * Imports a tagged text string as a story and reports where it went. The command and its data sit
 * on one boss, so the command finds the text and target by querying itself. import() wraps the
 * text in a memory stream, passes that to the host's provider and writes the resulting story
 * reference back over the target; a caller therefore sets the data first and reads the target once
 * the command has run. Failures leave through the global error code.
 */
#include "logic/indesign/text/inTOVATextImportCmd.h"

#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Stream.h"
#include "host/text/TaggedText.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

// Both values must match the ones given to CREATE_PMINTERFACE in registerTextImportCmd(), since
// the boss registration ties each interface to its implementation through them.
const host::ImplementationID inTOVATextImportData::kImplementationID{0xA7A07};
const host::ImplementationID inTOVATextImportCmd::kImplementationID{0xA7A06};

void inTOVATextImportData::set(const std::wstring& text, const host::UIDRef& target)
{
    fText = text;
    fTarget = target;
}

inTOVATextImportCmd::inTOVATextImportCmd(host::Boss* boss) : Command(boss)
{
    SetName(host::PMString("0xa7a00kinTOVALogicStringKeyTextImportCmd"));
}

void inTOVATextImportCmd::SetUpTarget()
{
    host::InterfacePtr<IinTOVATextImportData> data(this);
    if (!data) {
        logSoftwareAssert(DTP_POS, "importData");
        return;
    }
    if (data->getTarget().GetDataBase())
        SetTarget(data->getTarget().GetDataBase());
}

void inTOVATextImportCmd::Do()
{
    const host::ErrorCode before = host::ErrorUtils::PMGetGlobalErrorCode();
    if (before != host::kSuccess)
        chkSuccess(before, "inTOVATextImportCmd performed with error code set %d");
    if (!import()) {
        // Do() returns nothing, so the false from import() reaches the caller only through this
        // code.
        host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
        return;
    }
    const host::ErrorCode after = host::ErrorUtils::PMGetGlobalErrorCode();
    if (after != host::kSuccess)
        logMessage(DTP_POS, kLogError, "inTOVATextImportCmd said OK, but errorcode set %d", static_cast<int>(after));
}

bool inTOVATextImportCmd::import()
{
    host::InterfacePtr<IinTOVATextImportData> data(this);
    if (!data) {
        logSoftwareAssert(DTP_POS, "importData");
        return false;
    }
    const host::WideString text = WStringToWideString(data->getText());
    // The size is in bytes, without a terminator: five UTF-16 units give 10. The string is
    // declared before the stream and so outlives it, which keeps the buffer valid while the
    // provider reads.
    std::unique_ptr<host::IPMStream> stream =
        host::StreamUtil::CreateMemoryStreamRead(text.Units().data(), text.Units().size() * sizeof(char16_t));
    if (!stream) {
        logSoftwareAssert(DTP_POS, "stream");
        return false;
    }
    host::InterfacePtr<host::IImportProvider> provider(static_cast<host::IImportProvider*>(
        host::CreateObject(host::kTaggedTextImportProviderBoss, host::kImportProviderIID)));
    if (!provider) {
        logSoftwareAssert(DTP_POS, "importProvider");
        return false;
    }
    // Anything short of full support is only logged; the import is still tried.
    if (provider->CanImportThisStream(stream.get()) != host::IImportProvider::kFullImport)
        logMessage(DTP_POS, kLogError, "Import provider reports cannot fully import stream");
    host::UIDRef story;
    provider->ImportThis(data->getTarget().GetDataBase(), stream.get(), host::kSuppressUI, &story);
    data->setTarget(story);
    return true;
}

void inTOVALogicRegistry::registerTextImportCmd()
{
    CREATE_PMINTERFACE(inTOVATextImportData, 0xA7A07);
    CREATE_PMINTERFACE(inTOVATextImportCmd, 0xA7A06);
    // Being static, the registration is built on the first call only.
    static const host::BossRegistration sImportCmd(
        inTOVATextImportCmd::kClassID, "kinTOVATextImportCmdBoss", host::ClassID(),
        {{host::kCommandIID, inTOVATextImportCmd::kImplementationID},
         {IinTOVATextImportData::kDefaultIID, inTOVATextImportData::kImplementationID}});
    host::BossTable::instance().nameInterface(IinTOVATextImportData::kDefaultIID, "IinTOVATextImportData");
}

/*
 * Exports a range of a story as tagged text under workspace settings that one command changes and
 * a second one puts back. The first command keeps the old values in its own fields, so the scope
 * holds it until they are copied into the second. Exported bytes pass through the sink into a raw
 * string, which then gets a new header, paired line ends and real characters for four-digit codes.
 * The formatting at an index is found by inserting a placeholder, reading it back with its tags
 * and rolling the insertion back.
 */
#include "logic/indesign/text/inTOVATaggedTextExport.h"

#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

using TaggedTextExportHelper = inTOVAPageItemBaseTextHelper;

namespace {

const char* const kTaggedTextExportCategory = "inTOVAPageItemBaseTextHelper";
const wchar_t* const kMarker = L"TOVATEMP";

}  // namespace

std::uint32_t FormattedTextXfer::Write(void* buffer, std::uint32_t count)
{
    // Bytes are widened as unsigned values, so 0xE9 arrives as U+00E9 and not as a negative
    // number. Returning the full count tells the stream that nothing is left to write.
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    fOut->append(bytes, bytes + count);
    return count;
}

// ---- the export settings command ----

const host::ImplementationID inTOVASetTTExportPrefsCmd::kImplementationID{0xA7A08};

inTOVASetTTExportPrefsCmd::inTOVASetTTExportPrefsCmd(host::Boss* boss) : Command(boss)
{
    SetName(host::PMString("0xa7a00kinTOVALogicStringKeyExportTTEPrefCmd"));
}

void inTOVASetTTExportPrefsCmd::SetUpTarget()
{
    host::Session* session = host::Session::Get();
    const host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return;
    }
    SetTarget(workspace.GetDataBase());
}

void inTOVASetTTExportPrefsCmd::Do()
{
    // With restoreFlag set, the saved values are what gets written, so the flag and both fields
    // must be filled in before the command is processed. They are passed by value, since doImpl
    // overwrites the same fields.
    const bool ok = restoreFlag ? doImpl(savedFirstSetting, savedSecondSetting) : doImpl(1, 1);
    if (!ok)
        host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
}

bool inTOVASetTTExportPrefsCmd::doImpl(std::int32_t first, std::int32_t second)
{
    host::Session* session = host::Session::Get();
    const host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return false;
    }
    host::InterfacePtr<host::ITaggedTextExportPrefs> prefs(workspace);
    if (!prefs) {
        logSoftwareAssert(DTP_POS, "curTTEPrefs");
        return false;
    }
    // The current values are read before the new ones are set; restore() later copies them from
    // this command.
    savedFirstSetting = prefs->GetTagNames();
    savedSecondSetting = prefs->GetEncoding();
    prefs->SetTagNames(first);
    prefs->SetEncoding(second);
    return true;
}

void inTOVALogicRegistry::registerTaggedTextExport()
{
    CREATE_PMINTERFACE(inTOVASetTTExportPrefsCmd, 0xA7A08);
    static const host::BossRegistration sPrefsCmd(inTOVASetTTExportPrefsCmd::kClassID,
                                                  "kinTOVASetTTExportPrefsCmdBoss", host::ClassID(),
                                                  {{host::kCommandIID, inTOVASetTTExportPrefsCmd::kImplementationID}});
}

bool inTOVATaggedTextExportPrefs::set()
{
    fFirst = host::InterfacePtr<host::ICommand>(host::CmdUtils::CreateCommand(inTOVASetTTExportPrefsCmd::kClassID));
    if (!fFirst) {
        logSoftwareAssert(DTP_POS, "prefsCmd");
        return false;
    }
    // A failed command is dropped, so that a later restore() finds nothing to put back and returns
    // true.
    if (!processCommand(fFirst.get())) {
        fFirst = {};
        return false;
    }
    return true;
}

bool inTOVATaggedTextExportPrefs::restore()
{
    auto* first = dynamic_cast<inTOVASetTTExportPrefsCmd*>(fFirst.get());
    if (!first || !dtpLog::getInstance().getDynamicConfigValue("leaveTaggedTextSet").empty())
        return true;
    host::InterfacePtr<host::ICommand> second(host::CmdUtils::CreateCommand(inTOVASetTTExportPrefsCmd::kClassID));
    auto* back = dynamic_cast<inTOVASetTTExportPrefsCmd*>(second.get());
    if (!back) {
        logSoftwareAssert(DTP_POS, "prefsCmd2");
        return false;
    }
    back->restoreFlag = true;
    back->savedFirstSetting = first->savedFirstSetting;
    back->savedSecondSetting = first->savedSecondSetting;
    processCommand(second.get());
    return true;
}

// ---- the export ----

std::wstring TaggedTextExportHelper::getFormattedText(const host::UIDRef& textModel, std::int64_t start, std::int64_t end)
{
    host::InterfacePtr<host::ITextTarget> target(
        static_cast<host::ITextTarget*>(host::CreateObject(host::kTextTargetBoss, host::kTextTargetIID)));
    if (!target) {
        logSoftwareAssert(DTP_POS, "mtTarget");
        return {};
    }
    host::InterfacePtr<host::IExportProvider> provider(static_cast<host::IExportProvider*>(
        host::CreateObject(host::kTaggedTextExportProviderBoss, host::kExportProviderIID)));
    if (!provider) {
        logSoftwareAssert(DTP_POS, "provider");
        return {};
    }
    host::InterfacePtr<host::IDocument> document = queryDocument(textModel.GetDataBase());
    if (!document) {
        logSoftwareAssert(DTP_POS, "doc");
        return {};
    }
    // A negative start becomes 0 and an end before the start gives an empty range: -3 to -1
    // becomes 0 to 0.
    start = std::max<std::int64_t>(start, 0);
    end = std::max(end, start);
    target->SetTextFocus(textModel, static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));

    std::wstring r;
    FormattedTextXfer sink(&r);
    {
        std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateXferStreamWrite(&sink);
        if (!stream) {
            logSoftwareAssert(DTP_POS, "pmStream");
            return {};
        }
        provider->ExportToStream(stream.get(), document.get(), target.get(),
                                 host::PMString(host::kTaggedTextFormatName), host::kSuppressUI);
        stream->Close();
    }

    // The first 11 characters of the export are left out and this header stands in their place. An
    // export shorter than 12 characters yields the header alone, whereas an empty result means
    // that the export could not be run.
    std::wstring result = L"<UNICODE-MAC>";
    if (r.size() < 12) {
        logMessageInCategory(DTP_POS, kLogDebug, kTaggedTextExportCategory, "String is too short for any conversion");
        return result;
    }
    for (std::size_t i = 11; i < r.size(); ++i) {
        const wchar_t c = r[i];
        // Paragraph ends leave as "\r\n". A "\n" already present is not doubled; the next turn of
        // the loop copies it.
        if (c == L'\r') {
            result += L'\r';
            if (i + 1 >= r.size() || r[i + 1] != L'\n')
                result += L'\n';
        } else if (c == L'<') {
            // Other tags fail this test and are copied character by character, starting with the
            // "<".
            int code = TaggedTextExportHelper::fourDigitCharCode(r, i);
            if (code < 0) {
                result += c;
                continue;
            }
            logMessageInCategory(DTP_POS, kLogDebug, kTaggedTextExportCategory, "tagged char convertion %ls to %x\n",
                                 r.substr(i, 8).c_str(), code);
            i += 7;
            // A character beyond the 16-bit range comes as its two surrogate codes.
            const int low = TaggedTextExportHelper::fourDigitCharCode(r, i + 1);
            // The codes <0xD83D><0xDE00> give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Here i
            // stands on the ">" of the first code, so 8 more reach the ">" of the second.
            if (code >= 0xD800 && code <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 8;
            }
            result += static_cast<wchar_t>(code);
        } else if (c == L'\\') {
            // The escaped character is copied along with its backslash, so that "\<" is not taken
            // for the start of a character code.
            result += c;
            if (i + 1 < r.size())
                result += r[++i];
        } else {
            result += c;
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kTaggedTextExportCategory, "getFormattedText returning %ls\n", result.c_str());
    return result;
}

bool TaggedTextExportHelper::getTagFormatting(std::int64_t index, std::wstring& opening, std::wstring& closing, bool strip)
{
    std::wstring text;
    {
        // The marker never stays: the probe's sequence is always rolled back.
        inTOVACommandSequence probe(host::PMString("0xa7a00kinTOVALogicStringKeyTextImportCmd"), true);
        if (!insertText(kMarker, index + 1, true))
            return false;
        // The placeholder must be read while the sequence is open, because it is gone once the
        // probe is destroyed.
        text = getText(index + 1, index + 1 + 8, true);
    }
    stripStyleTag(text, strip);
    const std::size_t k = text.find(kMarker);
    if (k == std::wstring::npos) {
        alertError(DTP_POS, "Couldn't find TOVATEMP text");
        return false;
    }
    // The 8 characters of the marker split the text: "<ct:Bold>TOVATEMP<ct:>" gives "<ct:Bold>" as
    // opening and "<ct:>" as closing.
    opening = text.substr(0, k);
    closing = text.substr(k + 8);
    return true;
}

void TaggedTextExportHelper::appendTagFormatted(std::wstring& out, const std::wstring& value, std::int64_t index)
{
    // The strip flag is set as soon as out holds text, so the first piece is read differently from
    // later ones. If the probe fails, the value is still added, without formatting.
    std::wstring opening, closing;
    if (getTagFormatting(index, opening, closing, !out.empty()))
        out += opening + value + closing;
    else
        out += value;
}

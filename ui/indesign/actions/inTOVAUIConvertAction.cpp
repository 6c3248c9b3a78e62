// The conversion of text or frames into links: the convert-to-links
// dialog's choices become a request that reaches the logic plug-in through
// the script runner.
#include "ui/indesign/actions/inTOVAUIActionComponent.h"
#include "ui/indesign/actions/inTOVAUIActionHandlers.h"

#include "host/script/ScriptUtils.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/dialogs/inTOVAUIConvertToTOVALinksDialogController.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <string>
#include <vector>

namespace inTOVAUIActions {
namespace {

// The conversion request reaches the logic plug-in as a value of the
// script's arguments, never as part of its source: a quote, backslash or
// line break in a default text or colour name cannot end the string early.
constexpr const char* kRequestArg = "quillonConvertRequest";
const std::wstring kConvertScript =
    L"app.activeDocument.xmlAction(app.scriptArgs.getValue(\"quillonConvertRequest\"));";

std::wstring runWithRequest(const std::wstring& request)
{
    std::string previous;
    const bool hadPrevious = host::ScriptUtils::GetScriptArg(kRequestArg, previous);
    host::ScriptUtils::SetScriptArg(kRequestArg, dtpTOVAStringUtils::toUTF8(request));
    const std::wstring answer = handleScript(kConvertScript);
    host::ScriptUtils::SetScriptArg(kRequestArg, hadPrevious ? previous : std::string());
    return answer;
}

bool isAttributeLike(int32_t kind)
{
    return kind == dtpTreeNodeData::kAttribute || kind == dtpTreeNodeData::kAsset || kind == dtpTreeNodeData::kTable;
}

// The place item the dialog edits for the structure tree's node.
dtpPlaceData::PlaceItem placeItemOf(const dtpTreeNodeData& node)
{
    dtpPlaceData::PlaceItem item;
    item.fObject = node.fObject;
    if (isAttributeLike(node.fKind)) {
        item.fAttribID = node.fAttribID;
        item.fTextType = node.fKind;
    }
    return item;
}

// The result lines of a conversion answer; empty when it is no answer of one.
std::wstring resultLines(const dtpXMLElement& answer)
{
    static const std::pair<const wchar_t*, const char*> kCounts[] = {
        {L"numCreatedLinks", "0xa7b00kinTOVAUIC2SLCreatedLinksKey"},
        {L"numFramesNoContent", "0xa7b00kinTOVAUIC2SLFramesNoContentKey"},
        {L"numUnreferencedChars", "0xa7b00kinTOVAUIC2SLUnreferencedCharsKey"},
    };
    std::wstring lines;
    for (const auto& [attribute, key] : kCounts) {
        if (!answer.hasAttribute(attribute))
            continue;
        int32_t count = -1;
        answer.getIntAttribute(attribute, count);
        if (count < 0)
            continue;
        lines += PMStringToWString(host::PMString(key, host::PMString::kTranslateDuringCall), true) + L" " +
                 std::to_wstring(count) + L"\n";
    }
    return lines;
}

}  // namespace

void doConvertToTOVALinks(const Call& call)
{
    dtpXMLElement request(L"convertToTOVALinks");
    const std::vector<dtpTreeNodeData> nodes = dtpUIHooks::current().getSelectedStructureNodeData();
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    // Disabled in the menu, still reachable: without exactly one node there
    // is nothing to convert, and a bare request would only be refused.
    if (nodes.size() != 1)
        return;
    dtpTOVADocDataHolder data = command->getTOVADocData();
    const int32_t kind = data.fTemplateType;
    const bool changed = kind != dtpTOVADocDataHolder::kProductTemplate;
    auto restoreKind = [&] {
        if (!changed)
            return;
        dtpTOVADocDataHolder current = command->getTOVADocData();
        current.fTemplateType = kind;
        command->setTOVADocData(current, false);
    };
    if (changed) {
        data.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
        command->setTOVADocData(data, false);
    }

    const dtpTreeNodeData& node = nodes.front();
    host::ISelectionManager* selection = call.context ? call.context->GetContextSelection() : nullptr;
    host::InterfacePtr<IinTOVAUISuite> suite(selection);
    const bool selectionRoad = suite && isAttributeLike(node.fKind) &&
                               (suite->canApplyinTOVATemplateTextFrameData() ||
                                suite->canApplyinTOVATemplateAssetFrameData());
    inTOVAUIConvertToTOVALinksDialogController::prepare(selectionRoad ? suite.get() : nullptr, placeItemOf(node));
    const bool tags = call.component && call.component->isTagsMode();
    inTOVAUIUtils::showDialogWithData(inTOVAUIConvertToTOVALinksDialogController::kDialogRsrc, true,
                                      host::PMString(tags ? "0xa7b00kinTOVAUIConvertToTOVATagsKey"
                                                          : "0xa7b00kinTOVAUIConvertToTOVAProductTemplateKey",
                                                     host::PMString::kTranslateDuringCall));
    ConvertToTOVALinksState& state = inTOVAUIConvertToTOVALinksDialogController::state();
    state.fSuite = nullptr;
    if (state.fConvertMode == 2) {
        restoreKind();
        return;
    }
    if (selectionRoad) {
        request = state.fPlaceData.toXML();
        request.setName(L"convertToTOVALinks");
        if (!suite->isTextSelectionInFrame())
            request.setAttribute(L"pageItemData", state.fPageItemData.toString());
        host::UIDRef item;
        int64_t start = 0;
        int64_t end = 0;
        suite->getSelectedItem(false, item, start, end);
        request.setAttribute(L"pageItemID", std::to_wstring(item.GetUID().Get()));
        if (start != 0)
            request.setLongAttribute(L"start", start);
        if (end != 0)
            request.setLongAttribute(L"end", end);
    } else {
        dtpPlaceData placeData = state.fPlaceData;
        const dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        const dtpVersionDetail& version = facade.getCurrentVersionDetail();
        if (!version.fVersionID.empty())
            placeData.fVersionIDs.push_back(version.fVersionID);
        placeData.fVersion = version;
        placeData.fContextID = facade.getCurrentContextID();
        placeData.fWorkspaceID = version.fWorkspaceID;
        request = placeData.toXML();
        request.setName(L"convertToTOVALinks");
        request.setAttribute(L"bgColour", state.fColourName);
    }

    const std::wstring answerText = runWithRequest(request.toString(dtpXMLElement::kWholeTree));
    dtpXMLElement answer;
    answer.parseStartTag(answerText);
    // A refused conversion leaves the document as it was: kept, the mark
    // would turn an ordinary document into a product template without links.
    if (answer.fName != L"convertToTOVALinks") {
        restoreKind();
        return;
    }
    const std::wstring lines = resultLines(answer);
    if (!lines.empty())
        alertWithTextByKind(DTP_POS,
                            tags ? "0xa7b00kinTOVAUIConvertToTOVATagsKey"
                                 : "0xa7b00kinTOVAUIConvertToTOVAProductTemplateKey",
                            lines, 2);
}

}  // namespace inTOVAUIActions

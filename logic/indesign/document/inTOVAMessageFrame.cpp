#include "logic/indesign/document/inTOVAMessageFrame.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/model/dtpDocument.h"
#include "logic/place/dtpPageInfo.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

bool createMessageFrame(const host::UIDRef& document) {
    // The frame fills the first page's margins, so the creation helper is
    // given the whole rectangle.
    inTOVAPageItemTextNewHelper frame;
    dtpDocument wrapper(std::make_unique<inTOVADocumentHelper>(document));
    auto& helper = static_cast<inTOVADocumentHelper&>(*wrapper.getDocumentHelper());
    dtpPageInfo page;
    if (!helper.getPageInfo(page, 0))
        return false;
    frame.setLocation(page.fMarginArea.fLeft, page.fMarginArea.fTop, page.fMarginArea.fRight, page.fMarginArea.fBottom);
    frame.setDocument(wrapper);
    const std::set<std::wstring> layers = helper.getLayers(false);
    frame.setLayer(layers.empty() ? std::wstring(L"Layer 1") : *layers.begin(), true);
    if (!frame.create())
        return false;
    const std::unique_ptr<dtpPageItemTextHelper> made = frame.getNewTextHelper();
    auto* text = dynamic_cast<inTOVAPageItemTextHelper*>(made.get());
    if (!text)
        return false;
    // Newest first, each inserted at the start: every distinct error once, at
    // its last occurrence, oldest first. Messages (server texts among them)
    // go in as plain text, never read as tags.
    const std::vector<dtpLog::CollectedLine> lines = dtpLog::getInstance().getCollectedLines();
    std::set<std::wstring> written;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->fLevel != kLogError)
            continue;
        const std::wstring entry = line->fMessage + L"\r\n";
        if (written.insert(entry).second)
            text->importText(entry, 0);
    }
    return true;
}

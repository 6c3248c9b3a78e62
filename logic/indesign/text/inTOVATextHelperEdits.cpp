// The tags edit stories through the model's text helper; the host base
// already has each edit under its own name and with 64-bit indexes. The
// frame operations answer neutrally unless a helper has a frame.
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpRef.h"

using Helper = inTOVAPageItemBaseTextHelper;

bool Helper::insertText(const std::wstring& text, std::int32_t index, bool plain)
{
    return insertText(text, std::int64_t{index}, plain);
}

bool Helper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index)
{
    return insertTaggedText(text, tag, std::int64_t{index});
}

bool Helper::replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    return replaceTextInsertFirst(text, start, end);
}

bool Helper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                                  std::int32_t end)
{
    return modifyResolvedAttrib(text, tag, std::int64_t{start}, std::int64_t{end});
}

bool Helper::replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    return replaceResolvedAttrib(text, std::int64_t{start}, std::int64_t{end});
}

void Helper::adjustRangeForDelete(std::int32_t start, std::int32_t end)
{
    adjustRangeForDelete(std::int64_t{start}, std::int64_t{end});
}

void Helper::appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index)
{
    appendTagFormatted(out, text, index);
}

void Helper::removeLeadingStyleTag(std::wstring& text, bool remove) { stripStyleTag(text, remove); }

bool Helper::markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end)
{
    return markRange(tag, std::int64_t{start}, std::int64_t{end});
}

bool Helper::duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination)
{
    return duplicateText(std::int64_t{start}, std::int64_t{end}, std::int64_t{destination});
}

void Helper::updateTagging(dtpRef& tag, std::int32_t index)
{
    updateTagging(static_cast<const dtpXMLElement&>(tag), std::int64_t{index});
}

void Helper::resetPageItemTableModelIDData(const dtpPageItemIDData&) {}
std::int32_t Helper::getInsertPos(double, double) { return 0; }
void Helper::copyInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t) {}
void Helper::adjust(double) {}
std::int32_t Helper::isOverset() { return 0; }
std::int32_t Helper::getOversetState() { return 0; }
std::unique_ptr<dtpPageItem> Helper::createSplitPart(double, double, dtpPageItem**, bool, bool& hasContent)
{
    hasContent = false;
    return nullptr;
}
std::unique_ptr<class dtpPageItemIterator> Helper::createItemIterator() { return nullptr; }
void Helper::setTableCellData(const dtpTable&, std::int32_t, std::int32_t) {}
void Helper::updateTableCell(const dtpTable&, std::int32_t, std::int32_t) {}
std::vector<dtpPageItemIDData> Helper::getParts() { return {}; }
bool Helper::isSetHeightToContent() { return false; }
std::vector<dtpMountedItemRecord> Helper::getMountedItemRecords() { return {}; }
void Helper::setILFlag(bool) {}
bool Helper::getILFlag() { return false; }
std::unique_ptr<dtpPageItem> Helper::duplicate() { return nullptr; }

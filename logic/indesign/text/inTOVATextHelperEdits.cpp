// The tags edit stories through the model's text helper; the host base
// already has each edit under its own name and with 64-bit indexes. The
// frame operations answer neutrally unless a helper has a frame.
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpRef.h"

using EditsHelper = inTOVAPageItemBaseTextHelper;

// Routes text edits given with 32-bit indexes to the 64-bit overloads, or to edits of another
// name, and hands back their result unchanged. Nothing is checked or clamped on the way, so an
// index reaches the underlying edit exactly as the caller gave it. The second half holds the frame
// operations, which do nothing or return zero, false, null or an empty list.
bool EditsHelper::insertText(const std::wstring& text, std::int32_t index, bool plain)
{
    // The explicit widening picks the 64-bit overload; with the plain 32-bit index the call would
    // match this very method and recurse without end.
    return insertText(text, std::int64_t{index}, plain);
}

bool EditsHelper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index)
{
    return insertTaggedText(text, tag, std::int64_t{index});
}

bool EditsHelper::replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    // The callee has a name of its own, so the indexes can go on as they are without the call
    // coming back here.
    return replaceTextInsertFirst(text, start, end);
}

bool EditsHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                                  std::int32_t end)
{
    return modifyResolvedAttrib(text, tag, std::int64_t{start}, std::int64_t{end});
}

bool EditsHelper::replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    return replaceResolvedAttrib(text, std::int64_t{start}, std::int64_t{end});
}

void EditsHelper::adjustRangeForDelete(std::int32_t start, std::int32_t end)
{
    adjustRangeForDelete(std::int64_t{start}, std::int64_t{end});
}

void EditsHelper::appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index)
{
    appendTagFormatted(out, text, index);
}

void EditsHelper::removeLeadingStyleTag(std::wstring& text, bool remove) { stripStyleTag(text, remove); }

bool EditsHelper::markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end)
{
    return markRange(tag, std::int64_t{start}, std::int64_t{end});
}

bool EditsHelper::duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination)
{
    return duplicateText(std::int64_t{start}, std::int64_t{end}, std::int64_t{destination});
}

void EditsHelper::updateTagging(dtpRef& tag, std::int32_t index)
{
    // Both casts steer the overload choice: the tag goes on as a const element and the index as 64
    // bits, which keeps the call from landing here again.
    updateTagging(static_cast<const dtpXMLElement&>(tag), std::int64_t{index});
}

void EditsHelper::resetPageItemTableModelIDData(const dtpPageItemIDData&) {}
std::int32_t EditsHelper::getInsertPos(double, double) { return 0; }
void EditsHelper::copyInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t) {}
void EditsHelper::adjust(double) {}
std::int32_t EditsHelper::isOverset() { return 0; }
std::int32_t EditsHelper::getOversetState() { return 0; }
std::unique_ptr<dtpPageItem> EditsHelper::createSplitPart(double, double, dtpPageItem**, bool, bool& hasContent)
{
    // Set before returning so that a caller reading the flag after a null result finds a defined
    // value; the item pointer passed in is left untouched.
    hasContent = false;
    return nullptr;
}
std::unique_ptr<class dtpPageItemIterator> EditsHelper::createItemIterator() { return nullptr; }
void EditsHelper::setTableCellData(const dtpTable&, std::int32_t, std::int32_t) {}
void EditsHelper::updateTableCell(const dtpTable::Cell&, const dtpTableRef&, const dtpTable&, dtpPageItemTableHelper*,
                                  const dtpUpdateOptions&) {}
std::vector<dtpPageItemIDData> EditsHelper::getParts() { return {}; }
bool EditsHelper::isSetHeightToContent() { return false; }
std::vector<dtpMountedItemRecord> EditsHelper::getMountedItemRecords() { return {}; }
// The flag isn't kept: after setILFlag(true), getILFlag() still returns false.
void EditsHelper::setILFlag(bool) {}
bool EditsHelper::getILFlag() { return false; }
std::unique_ptr<dtpPageItem> EditsHelper::duplicate() { return nullptr; }

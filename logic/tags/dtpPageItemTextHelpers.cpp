// The helper interfaces' out-of-line destructors, which anchor each in this
// library, and the neutral answers of the tag edits for text helpers that do
// not offer them.
#include "logic/tags/dtpPageItemTextHelpers.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"

dtpPageItemTextHelper::~dtpPageItemTextHelper() = default;
dtpPageItemTableHelper::~dtpPageItemTableHelper() = default;

// Reads the complete element once and copies the named attributes into a fresh one, so this
// default saves the caller a large copy but not the read itself. A helper that can read single
// attributes has to override it to save that too.
dtpXMLElement dtpPageItemTableHelper::getXMLElementAttributes(const std::vector<std::wstring_view>& names) {
    const dtpXMLElement whole = getXMLElement();
    dtpXMLElement element;
    std::wstring value;
    for (std::wstring_view name : names) {
        whole.getAttribute(name, value);
        element.setAttribute(name, value);
    }
    return element;
}
dtpPageItemTextNewHelper::~dtpPageItemTextNewHelper() = default;

bool dtpPageItemTextHelper::insertText(const std::wstring&, std::int32_t, bool) { return false; }
bool dtpPageItemTextHelper::insertMarkedText(const std::wstring&, const dtpXMLElement&, std::int32_t) { return false; }
bool dtpPageItemTextHelper::replaceWithTaggedText(const std::wstring&, std::int32_t, std::int32_t) { return false; }
bool dtpPageItemTextHelper::modifyResolvedAttrib(const std::wstring&, const dtpXMLElement&, std::int32_t,
                                                 std::int32_t)
{
    return false;
}
bool dtpPageItemTextHelper::replaceResolvedAttrib(const std::wstring&, std::int32_t, std::int32_t) { return false; }
void dtpPageItemTextHelper::adjustRangeForDelete(std::int32_t, std::int32_t) {}
void dtpPageItemTextHelper::applyStyle(const std::wstring&, std::int32_t, std::int32_t) {}
// With no formatting to add, the text goes in unchanged and the index is ignored. What out already
// holds stays: "ab" with text "c" becomes "abc".
void dtpPageItemTextHelper::appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t)
{
    out += text;
}
void dtpPageItemTextHelper::removeLeadingStyleTag(std::wstring&, bool) {}
bool dtpPageItemTextHelper::markRange(const dtpXMLElement&, std::int32_t, std::int32_t) { return false; }
bool dtpPageItemTextHelper::duplicateText(std::int32_t, std::int32_t, std::int32_t) { return false; }
bool dtpPageItemTextHelper::insertIndexExport(const std::wstring&, const dtpXMLElement&, std::int32_t, std::int32_t)
{
    return false;
}
bool dtpPageItemTextHelper::getFramePageItemData(dtpTOVAPageItemDataHolder&) { return false; }
// Built on getFramePageItemData, so a helper that overrides that one alone can be read this way as
// well. The record is a local that dies on return: use must not keep a reference to it.
bool dtpPageItemTextHelper::readFramePageItemData(const std::function<void(const dtpTOVAPageItemDataHolder&)>& use)
{
    dtpTOVAPageItemDataHolder data;
    if (!getFramePageItemData(data))
        return false;
    use(data);
    return true;
}
// textEnd depends on this answer: with fStoryLast 9 it gives 9 here, and 10 for a helper that
// answers true.
bool dtpPageItemTextHelper::isTableCellText() { return false; }

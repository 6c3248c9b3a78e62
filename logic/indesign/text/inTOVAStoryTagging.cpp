// Placed server values stand in stories as ranges marked by XML elements:
// marking a range, keeping an element's attributes those of its tag,
// replacing the text of a marked range, and removing or replacing the
// tables that stand in a story.
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include <algorithm>

using StoryTaggingHelper = inTOVAPageItemBaseTextHelper;

namespace {

// Works on story ranges by text index and on the XML elements whose two marker characters enclose
// them. Ranges are half open, and the range of a marked value takes in both markers. An element is
// found again by where its markers stand, while a table's model is first turned into a range of
// its story, which is then deleted or replaced. Indexes are read before any text goes, since an
// edit shifts what follows it. Where old text is deleted and new text put in its place within one
// command sequence, the sequence is ended only after both steps succeed.
const char* const kSequenceName = "0xa7a00kinTOVALogicStringKeyTextImportCmd";

// Indexes are 64 bits wide here but 32 in the host calls. One out of range stops at the nearest
// limit instead of wrapping round to an unrelated position.
std::int32_t narrow(std::int64_t index)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, INT32_MIN, INT32_MAX));
}

// The element whose markers stand at first (and at last, when given) among
// those marked in [first, end) of the story.
host::XMLReference elementAt(const host::UIDRef& story, std::int64_t first, std::int64_t end, std::int64_t last)
{
    host::InterfacePtr<host::ITextModel> model(story);
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    if (!model || !utils)
        return {};
    for (host::UID uid : model->GetElementsIn(narrow(first), narrow(end))) {
        const host::XMLReference ref(story.GetDataBase(), uid);
        std::int32_t f = -1, l = -1;
        // When given, last is the index of the closing marker itself, not one past it; a negative
        // last accepts an element of any length. An element that only overlaps the range fails on
        // its opening marker.
        if (utils->GetElementIndices(ref, &f, &l) && f == first && (last < 0 || l == last))
            return ref;
    }
    return {};
}

// Where a table stands in its story: anchor index and span; false, with
// "tableTextContainer" reported, when that cannot be had.
bool tableSpan(const host::UIDRef& table, std::int64_t& start, std::int64_t& end)
{
    host::InterfacePtr<host::ITableTextContainer> container(table);
    if (!container) {
        logSoftwareAssert(DTP_POS, "tableTextContainer");
        return false;
    }
    start = container->GetTextIndex();
    end = start + container->GetTextSpan();
    // A tagged table goes with its element's markers, which deleting the
    // table removes too: the table stood where the first marker was.
    host::InterfacePtr<host::IXMLReferenceData> data(table);
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    std::int32_t first = -1, last = -1;
    // The markers must enclose the table exactly. With the anchor at 10 and a span of 5 the range
    // is [10, 15); an element with markers at 9 and 15 widens it to [9, 16). An element around
    // more than the table leaves the range alone, so its other text is not taken along.
    if (data && utils && data->GetReference().IsValid() &&
        utils->GetElementIndices(data->GetReference(), &first, &last) && first == start - 1 && last == end) {
        start = first;
        end = last + 1;
    }
    return true;
}

}  // namespace

bool StoryTaggingHelper::markRange(const dtpXMLElement& element, std::int64_t start, std::int64_t end)
{
    // Without a tag the element is created by its name, and without a parent it gets the invalid
    // reference as its parent.
    return markRange(host::UIDRef::gNull, element, start, end, host::UIDRef::gNull, true);
}

bool StoryTaggingHelper::markRange(const host::UIDRef& tag, const dtpXMLElement& element, std::int64_t start, std::int64_t end,
                       const host::UIDRef& parent, bool flag)
{
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase())
        return false;
    host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
    if (!elements) {
        logSoftwareAssert(DTP_POS, "xmlElementCmds");
        return false;
    }
    const host::XMLReference parentRef =
        parent.GetDataBase() ? host::XMLReference(parent.GetDataBase(), parent.GetUID()) : host::kInvalidXMLReference;
    host::XMLReference created;
    // A tag with a database decides the element's kind, and fName is then not read. The attributes
    // come from the description either way.
    const host::ErrorCode code =
        tag.GetDataBase()
            ? elements->CreateElement(tag.GetUID(), story, narrow(start), narrow(end), parentRef, flag, &created)
            : elements->CreateElement(host::WideString(element.fName), story, narrow(start), narrow(end), parentRef,
                                      flag, &created);
    if (!chkSuccess(code, "markRange CreateElement failed %d\n"))
        return false;
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    if (!attributes) {
        logSoftwareAssert(DTP_POS, "xmlAttrUtils");
        return true;
    }
    // A failed attribute does not stop the ones after it, and the new element stays in the story;
    // false then means that its attributes are incomplete.
    bool ok = true;
    for (const auto& [name, value] : element.fAttributes)
        if (!chkSuccess(attributes->CreateAttribute(created, host::WideString(name), host::WideString(value)),
                        "markRange CreateAttribute failed %d\n"))
            ok = false;
    return ok;
}

void StoryTaggingHelper::setElemAttributes(host::IIDXMLElement* element, const dtpXMLElement& description)
{
    setElementAttributes(element, description);
}

bool StoryTaggingHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& element, std::int64_t start,
                                  std::int64_t end)
{
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase())
        return false;
    // Text with either prefix goes in as tagged text: the whole old range is deleted, markers
    // included, and the import starts at the same index. Text shorter than a prefix simply does
    // not match.
    if (text.compare(0, 8, L"<pstyle:") == 0 || text.compare(0, 11, L"<ParaStyle:") == 0) {
        // One sequence: a failed import must not lose the old text.
        inTOVACommandSequence sequence(host::PMString(kSequenceName), true);
        if (!deleteText(start, end) || !insertTaggedText(text, element, start))
            return false;
        sequence.end();
        return true;
    }
    // The caller's range must start on the opening marker and end just past the closing one, or no
    // element is found and nothing changes.
    host::InterfacePtr<host::IIDXMLElement> found(elementAt(story, start, end, end - 1).Instantiate());
    if (!found) {
        logSoftwareAssert(DTP_POS, "elem");
        return false;
    }
    setElemAttributes(found.get(), element);
    // Only the text between the markers is replaced, so the element survives. For the range [20,
    // 26) the markers are at 20 and 25, and the new text takes the place of [21, 25).
    return replaceTextInsertFirst(text, start + 1, end - 1);
}

void StoryTaggingHelper::updateTagging(const dtpXMLElement& element, std::int64_t start)
{
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "model");
        return;
    }
    const std::int64_t end = getTextRange().fStoryLast;
    // Only the start is known here, so the search runs to the end of the story and the closing
    // marker may be anywhere.
    host::XMLReference at = elementAt(story, start, end, -1);
    // A table's parts give its anchor; the element tagging the table begins
    // at the marker just before it.
    if (!at.IsValid() && start > 0) {
        host::InterfacePtr<host::ITextModel> model(story);
        const std::u16string anchor = model ? model->GetText(narrow(start), 1) : std::u16string();
        if (anchor.size() == 1 && anchor[0] == host::kTextChar_Table) {
            at = elementAt(story, start - 1, end, -1);
            host::InterfacePtr<host::IIDXMLElement> marker(at.Instantiate());
            // The element one index earlier may tag something else that merely begins with this
            // table; it must not receive the table's attributes.
            if (!marker || marker->GetTagString().ToWString() != L"TOVATABLE")
                at = {};
        }
    }
    host::InterfacePtr<host::IIDXMLElement> found(at.Instantiate());
    setElemAttributes(found.get(), element);
}

host::UIDRef StoryTaggingHelper::getTableModelUIDRef()
{
    // With this null reference deleteTable returns 0 and replaceTable leaves the story as it is.
    return host::UIDRef::gNull;
}

std::int64_t StoryTaggingHelper::deleteTable()
{
    const host::UIDRef table = getTableModelUIDRef();
    std::int64_t start = 0, end = 0;
    if (!table.GetDataBase() || !tableSpan(table, start, end))
        return 0;
    deleteText(start, end);
    // This is where the opening marker stood if the table was tagged, else its anchor. The result
    // is also 0 when there was no table to delete.
    return start;
}

std::int64_t StoryTaggingHelper::deleteTables(const std::vector<host::UIDRef>& tableModels)
{
    // Collects one range from the earliest start to the latest end, so the order of the tables
    // does not matter. The tables must all stand in this helper's story, as the indexes are
    // compared with each other.
    std::int64_t first = -1, last = -1;
    for (const host::UIDRef& table : tableModels) {
        std::int64_t start = 0, end = 0;
        if (!table.GetDataBase())
            continue;
        // One table that cannot be located calls off the whole deletion, and no text has been
        // touched yet.
        if (!tableSpan(table, start, end))
            return 0;
        first = first < 0 ? start : std::min(first, start);
        last = std::max(last, end);
    }
    if (first < 0)
        return 0;
    // Text between the tables goes too: tables at [10, 16) and [30, 41) delete [10, 41).
    deleteText(first, last);
    return first;
}

std::int64_t StoryTaggingHelper::deleteTables(const std::vector<dtpPageItem*>& tables)
{
    std::vector<host::UIDRef> models;
    for (dtpPageItem* item : tables) {
        auto* table = dynamic_cast<dtpPageItemTable*>(item);
        // Items that are not tables, and tables without a helper of this type, are skipped; if
        // none remain, the result is 0.
        auto* helper = table ? dynamic_cast<inTOVAPageItemTableHelper*>(table->getTableHelper()) : nullptr;
        if (helper)
            models.push_back(helper->getModelUIDRef());
    }
    return deleteTables(models);
}

void StoryTaggingHelper::replaceTable(const std::wstring& text)
{
    const host::UIDRef table = getTableModelUIDRef();
    std::int64_t start = 0, end = 0;
    if (!table.GetDataBase() || !tableSpan(table, start, end))
        return;
    // One sequence: a failed insert must not lose the table.
    inTOVACommandSequence sequence(host::PMString(kSequenceName), true);
    // The text goes in where the deleted range began, which for a tagged table is the place of its
    // opening marker.
    if (deleteText(start, end) && insertText(text, start, true))
        sequence.end();
}

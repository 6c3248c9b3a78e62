#include "logic/indesign/text/inTOVAPageItemTableIterator.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVAHostTextAccess.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/model/dtpPageItem.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// On the host's own units: "TOVA" is plain ASCII, so no conversion is needed to see it.
bool isTOVAName(const host::WideString& name) { return name.Units().compare(0, 4, u"TOVA") == 0; }

// The (first, last) indices of the TOVA elements directly under the story's
// element; deeper ones are not looked at.
bool collectTagRanges(const host::UIDRef& story, std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLReferenceData> data(xml ? xml->QueryXMLReferenceData(story) : nullptr);
    if (!xml || !data) {
        logSoftwareAssert(DTP_POS, "referenceData");
        return false;
    }
    if (!data->GetReference().IsValid())
        return true;
    host::InterfacePtr<host::IIDXMLElement> root(data->GetReference().Instantiate());
    if (!root) {
        logSoftwareAssert(DTP_POS, "frameElement");
        return false;
    }
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const host::XMLReference child = root->GetNthChild(i);
        host::InterfacePtr<host::IIDXMLElement> element(child.Instantiate());
        if (!element) {
            logSoftwareAssert(DTP_POS, "childElement");
            return false;
        }
        std::int32_t first = 0, last = 0;
        if (isTOVAName(element->GetTagString()) && xml->GetElementIndices(child, &first, &last))
            ranges.emplace_back(first, last);
    }
    return true;
}

// Whether an anchor lies inside one of the tag ranges, which come in text order.
bool insideTag(std::int32_t anchor, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    for (const auto& [first, last] : ranges) {
        if (first <= anchor && anchor <= last)
            return true;
        if (anchor < last)
            break;
    }
    return false;
}

}  // namespace

inTOVAPageItemTableIterator::inTOVAPageItemTableIterator(const Options& options) : fOptions(&options) {}

inTOVAPageItemTableIterator::~inTOVAPageItemTableIterator() = default;

void inTOVAPageItemTableIterator::setTextFrame(const host::UIDRef& frame) {
    fEntries.clear();
    fIndex = 0;
    fFresh = false;
    if (frame == host::UIDRef::gNull)
        return;
    inTOVAPageItemTextHelper helper(frame);
    setTextHelper(&helper);
}

void inTOVAPageItemTableIterator::setTextHelper(dtpPageItemTextHelper* helper) {
    fEntries.clear();
    fIndex = 0;
    fFresh = false;
    if (!helper)
        return;
    const bool tables = fOptions->fTables;
    const bool inlines = fOptions->fGraphicFrames || fOptions->fTextFrames;
    if (tables || inlines) {
        // Both lists look at the same range; nothing changes the text in between.
        // It walks the frame's columns, so it is asked only once the story is
        // seen to hold something it could take in.
        std::optional<TextSpan> span;
        const RangeOf rangeOf = [&]() -> const TextSpan& {
            if (!span) {
                // A cell's range ends on its last character: counted in, an image alone in a cell is the cell's child.
                const dtpTextRange range = helper->getTextRange();
                span = TextSpan{range.fFrameStart, range.fFrameEnd + (helper->isTableCellText() ? 1 : 0)};
            }
            return *span;
        };
        host::InterfacePtr<host::ITextModel> model = inTOVAHostText::queryTextModel(*helper);
        ListedTables listed;
        if (tables)
            addTablesToUIDList(*helper, model.get(), rangeOf, listed);
        if (inlines)
            addInlineItemsToUIDList(*helper, model.get(), rangeOf, listed);
    }
    fFresh = true;
}

void inTOVAPageItemTableIterator::addTablesToUIDList(dtpPageItemTextHelper& helper, host::ITextModel* model,
                                                     const RangeOf& rangeOf, ListedTables& listed) {
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return;
    }
    host::IDataBase* db = host::GetDataBase(model);
    host::InterfacePtr<host::ITableList> tables(model, host::ITableList::kDefaultIID);
    if (!tables) {
        logSoftwareAssert(DTP_POS, "tableList");
        return;
    }
    // A cell's text lies inside its table's, and a later part of that table
    // starts where the first cell of its rows does: a part of its own table
    // is no child of the cell, or a walk down from the part comes back to it.
    std::optional<host::UID> ownTable;
    const auto holdsText = [&](host::UID table) {
        if (!ownTable)
            ownTable = helper.isTableCellText() ? toUIDRef(helper.getFrameUIDRef()).GetUID() : host::kInvalidUID;
        return table == *ownTable;
    };
    for (host::UID table : tables->GetTables()) {
        host::InterfacePtr<host::ITableLayout> layout(db, table);
        if (!layout) {
            logSoftwareAssert(DTP_POS, "tableLayout");
            return;
        }
        const int parts = fOptions->fAnchoredTablesOnly ? std::min(layout->GetPartCount(), 1) : layout->GetPartCount();
        bool taken = false;
        for (int part = 0; part < parts; ++part) {
            const host::UID frameUID = layout->GetNthFrame(part);
            host::InterfacePtr<host::ITableFrame> frame(db, frameUID);
            if (!frame) {
                logSoftwareAssert(DTP_POS, "tableFrame");
                return;
            }
            host::InterfacePtr<host::IOwnedItem> owned(db, frameUID);
            if (!owned) {
                logSoftwareAssert(DTP_POS, "ownedItem");
                return;
            }
            const std::int32_t position = owned->GetTextIndex();
            const TextSpan& range = rangeOf();
            if (range.fStart <= position && position < range.fEnd && !holdsText(table)) {
                fEntries.push_back({host::UIDRef(db, fOptions->fAnchoredTablesOnly ? table : frameUID), position});
                taken = true;
            }
        }
        // One entry per table is its first part's: what the cells of the
        // rows a later text shows hold is reached through it too. Whether
        // this text shows any is asked only if it holds an inline item.
        if (taken || (fOptions->fAnchoredTablesOnly && !holdsText(table)))
            listed.push_back({table, taken});
    }
}

void inTOVAPageItemTableIterator::addInlineItemsToUIDList(dtpPageItemTextHelper& helper, host::ITextModel* model,
                                                          const RangeOf& rangeOf, const ListedTables& listed) {
    if (!model) {
        // An empty range never needed the model.
        if (rangeOf().fStart != rangeOf().fEnd)
            logSoftwareAssert(DTP_POS, "textModel");
        return;
    }
    host::IDataBase* db = host::GetDataBase(model);
    const auto inlinesIn = [&](std::int32_t start, std::int32_t length) {
        std::vector<host::UID> found;
        for (host::UID owned : model->GetOwnedItems(start, length))
            if (db->GetClass(owned) == host::kInlineBoss)
                found.push_back(owned);
        return found;
    };
    // Most stories hold no inline item at all: then no range is needed, nor
    // the look at the helper's kind, which costs more than the story's list.
    if (inlinesIn(0, model->TotalLength()).empty())
        return;
    if (inTOVAHostText::hasCellOrigins(helper) && !fOptions->fAllInline)
        return;
    const TextSpan& range = rangeOf();
    if (range.fStart == range.fEnd)
        return;
    const std::vector<host::UID> inlines = inlinesIn(range.fStart, range.fEnd - range.fStart);
    // The story's tag elements only sort inline items: without any, nothing
    // is listed whatever they are.
    if (inlines.empty())
        return;

    std::vector<std::pair<std::int32_t, std::int32_t>> tagRanges;
    if (!collectTagRanges(host::GetUIDRef(model), tagRanges))
        return;
    // A table's cells hold their text within the story's here: what is
    // anchored in the cells of a table listed above is reached through its
    // entries, and listed here too it went twice to the walks into cells.
    // A listing without tables still hands such items out.
    std::vector<std::pair<std::int32_t, std::int32_t>> tableRanges;
    for (const auto& [table, taken] : listed) {
        host::InterfacePtr<host::ITableTextContainer> text(db, table);
        if (!text || text->GetTextIndex() < 0)
            continue;
        const std::int32_t first = text->GetTextIndex(), last = first + text->GetTextSpan() - 1;
        if (taken || (first < range.fEnd && range.fStart <= last))
            tableRanges.emplace_back(first, last);
    }
    std::sort(tableRanges.begin(), tableRanges.end());
    const host::UIDRef shownIn = getOwningSplineItem(toUIDRef(helper.getFrameUIDRef()));
    for (host::UID item : inlines) {
        host::InterfacePtr<host::IOwnedItem> owned(db, item);
        if (!owned) {
            logSoftwareAssert(DTP_POS, "ownedItem");
            return;
        }
        const std::int32_t anchor = owned->GetTextIndex();
        if (!fOptions->fAllInline && insideTag(anchor, tagRanges))
            continue;
        if (insideTag(anchor, tableRanges))
            continue;
        host::InterfacePtr<host::IHierarchy> hierarchy(db, item);
        if (!hierarchy) {
            logSoftwareAssert(DTP_POS, "hier");
            return;
        }
        for (host::UID child : hierarchy->GetChildren())
            if (host::UIDRef(db, child) != shownIn)
                fEntries.push_back({host::UIDRef(db, child), anchor});
    }
}

bool inTOVAPageItemTableIterator::next() {
    if (fFresh)
        fFresh = false;
    else if (fIndex < fEntries.size())
        ++fIndex;
    while (fIndex < fEntries.size()) {
        const host::UIDRef& item = fEntries[fIndex].fItem;
        if (item.GetDataBase() && item.GetDataBase()->Exists(item.GetUID()))
            break;
        ++fIndex;
    }
    return fIndex < fEntries.size();
}

std::int32_t inTOVAPageItemTableIterator::getTextIndex() const {
    return fIndex < fEntries.size() ? fEntries[fIndex].fTextIndex : -1;
}

host::UIDRef inTOVAPageItemTableIterator::getCurrentItem() const {
    return fIndex < fEntries.size() ? fEntries[fIndex].fItem : host::UIDRef::gNull;
}

std::unique_ptr<dtpPageItem> inTOVAPageItemTableIterator::getPageItem() {
    return createPageItem(getCurrentItem());
}

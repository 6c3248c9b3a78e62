#include "logic/tags/dtpRefFactory.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpTagTextItem.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <array>

namespace {

// Which tags an update restricted by options keeps.
enum class Keep { kAlways, kObject, kAttributeAndObject, kGroupAndObject, kTableObject };

template <class Tag>
std::unique_ptr<dtpRef> make(const dtpXMLElement& element, dtpRef* parent)
{
    return std::make_unique<Tag>(element, parent);
}

struct TagClass {
    const std::wstring& fName;
    std::unique_ptr<dtpRef> (*fMake)(const dtpXMLElement&, dtpRef*);  // null: not built here
    Keep fKeep;
};

// In the order the names are tried.
const std::array<TagClass, 7>& tagClasses()
{
    using namespace dtpRefKeys;
    static const std::array<TagClass, 7> classes{{
        {kTextRef, &make<dtpTextRef>, Keep::kAttributeAndObject},
        {kCondRef, &make<dtpCondRef>, Keep::kAlways},
        {kRepeatRef, &make<dtpRepeatRef>, Keep::kObject},
        {kRepeatObjectRef, &make<dtpRepeatObjectRef>, Keep::kAlways},
        {kTableRef, &make<dtpTableRef>, Keep::kTableObject},
        {kGroupRef, &make<dtpAttributeGroupRef>, Keep::kGroupAndObject},
        {kGroupAttributeRef, &make<dtpAttributeGroupAttributeRef>, Keep::kAlways},
    }};
    return classes;
}

bool kept(dtpRef& tag, Keep keep, dtpTagTextItem& item, dtpTOVATextIterator& iterator)
{
    const dtpUpdateOptions* options = item.getUpdateOptions();
    if (!options || keep == Keep::kAlways)
        return true;
    const bool object = options->isObjectIncluded(item.getPlaceData().fMountObject);
    switch (keep) {
    case Keep::kObject:
        return object;
    case Keep::kTableObject:
        // An update trying table content leaves a placed table to its table
        // item, which compares it and updates it cell by cell: processed
        // here it would be laid out afresh, and the user's formatting of it
        // lost. A table whose start stands in this frame while its parts lie
        // in the next frames is its table item's too, as the check counts
        // it; the text item updates that item then. Every other walk keeps
        // it, so the queries of the update's prefetch still ask for it.
        if (!object || !item.isUpdating() || !options->fTryTableContent)
            return object;
        {
            auto& table = static_cast<dtpTableRef&>(tag);
            return !(table.isPlacedIn(&iterator, &item) ||
                     (iterator.getMatchState() == dtpTOVATextIterator::kHostElement && table.hasPlacedTable() &&
                      table.hasPartInStory(&item)));
        }
    case Keep::kAttributeAndObject:
        // One that marks text and names no attribute has no value of its
        // own: it is kept for the values inside it, which the options sort.
        // A failed condition keeps such a mark as text with its content.
        if (tag.getAttribID().fID.empty() && (iterator.getMatchState() == dtpTOVATextIterator::kHostElement ||
                                              iterator.fContentEnd > iterator.fContentStart))
            return object;
        return object && options->isAttrIncluded(tag.getAttribID());
    case Keep::kGroupAndObject:
        return object && options->fAttrGroup;
    case Keep::kAlways:
        break;
    }
    return true;
}

// A table is its first frame's: the values in its cells with it, whichever
// frame shows their part.
bool insideTable(const dtpRef* parent)
{
    for (; parent; parent = parent->fParentRef)
        if (parent->fName == dtpRefKeys::kTableRef)
            return true;
    return false;
}

}  // namespace

void createRefHandler(std::unique_ptr<dtpRef>& result, dtpTagTextItem* item, dtpTOVATextIterator* iterator,
                      bool& hasValue, dtpRef* parent)
{
    result.reset();
    if (!iterator || !item)
        return;
    for (const TagClass& tagClass : tagClasses()) {
        if (iterator->fName != tagClass.fName)
            continue;
        if (!tagClass.fMake)
            return;
        std::unique_ptr<dtpRef> tag = tagClass.fMake(*iterator, parent);
        if (kept(*tag, tagClass.fKeep, *item, *iterator)) {
            // A value beyond the item's frame, met in a walk of a tag that
            // runs on into the next frame: that frame answers for it.
            const bool value = tagClass.fKeep == Keep::kAttributeAndObject && !tag->getAttribID().fID.empty();
            // An area's copies are its own: the area visits each.
            const bool copy = tagClass.fName == dtpRefKeys::kRepeatObjectRef ||
                              tagClass.fName == dtpRefKeys::kGroupAttributeRef;
            const bool walked = parent && !parent->fContextOnly;
            if ((value || (walked && !copy)) && !insideTable(parent) && !item->coversTagAt(iterator->getOffset())) {
                tag->fOutsideFrame = value;
                tag->fUnitOutsideFrame = !value;
            }
            result = std::move(tag);
        } else if (iterator->getMatchState() == dtpTOVATextIterator::kHostElement) {
            // A resolved tag left alone still shows its value.
            hasValue = true;
        }
        return;
    }
}

std::unique_ptr<dtpRef> createContextRefs(dtpTOVATextIterator& iterator)
{
    std::unique_ptr<dtpRef> innermost;
    for (const dtpXMLElement& element : iterator.enclosingTags(iterator.getOffset())) {
        for (const TagClass& tagClass : tagClasses()) {
            if (element.fName != tagClass.fName || !tagClass.fMake)
                continue;
            std::unique_ptr<dtpRef> tag = tagClass.fMake(element, innermost.get());
            tag->fContextOnly = true;
            tag->fOwnedParent = std::move(innermost);
            innermost = std::move(tag);
            break;
        }
    }
    return innermost;
}

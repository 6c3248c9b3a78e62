/*
 * Keeps the dialog's entries in one static map and serves them by row number. The model object
 * holds no state of its own; its methods all work on that map. A row number is a position in key
 * order, so replacing the map can make the same number mean another entry, and callers should not
 * keep numbers across setItems.
 */
#include "ui/models/dtpMIDialogModel.h"

#include <iterator>

namespace {

dtpMIDialogModel::Items& storedItems()
{
    static dtpMIDialogModel::Items items;
    return items;
}

// Null when the index, read as unsigned, is not below the count.
dtpMIDialogModel::Entry* entryAt(int32_t index)
{
    dtpMIDialogModel::Items& items = storedItems();
    // The cast covers both ends with one test: -1 becomes 4294967295, which fails like any index
    // that is too large.
    if (static_cast<uint32_t>(index) >= items.size())
        return nullptr;
    // A map has no random access, so this walks index steps from the start and costs more for
    // later rows.
    return &std::next(items.begin(), index)->second;
}

// One object answers for all bad indices, so it is handed out as const only. setSelected goes
// through entryAt instead and writes nothing when the index is bad.
const dtpMIDialogModel::Entry& defaultEntry()
{
    static const dtpMIDialogModel::Entry entry;
    return entry;
}

const dtpMIDialogModel::Entry& entryOrDefault(int32_t index)
{
    const dtpMIDialogModel::Entry* entry = entryAt(index);
    return entry ? *entry : defaultEntry();
}

}  // namespace

// Compares the coordinates in turn and the text last. {1, 2, 0, 0} sorts before {1, 3, 0, 0}
// whatever their texts are. Testing both directions lets equal coordinates fall through to the
// next one. Keys equal in all five parts count as one entry in the map.
bool dtpMIDialogModel::Key::operator<(const Key& other) const
{
    for (int i = 0; i < 4; ++i) {
        if (fCoordinates[i] < other.fCoordinates[i])
            return true;
        if (other.fCoordinates[i] < fCoordinates[i])
            return false;
    }
    return fText < other.fText;
}

dtpMIDialogModel& dtpMIDialogModel::instance()
{
    static dtpMIDialogModel handle;
    return handle;
}

const dtpMIDialogModel::Items& dtpMIDialogModel::items()
{
    return storedItems();
}

void dtpMIDialogModel::setItems(const Items& items)
{
    if (&items == &storedItems())
        return;
    storedItems() = items;
}

int32_t dtpMIDialogModel::getCount() const
{
    return static_cast<int32_t>(storedItems().size());
}

bool dtpMIDialogModel::isValidIndex(int32_t index) const
{
    return static_cast<uint32_t>(index) < storedItems().size();
}

const std::wstring& dtpMIDialogModel::getName(int32_t index) const
{
    return entryOrDefault(index).fName;
}

const std::wstring& dtpMIDialogModel::getDescription(int32_t index) const
{
    return entryOrDefault(index).fDescription;
}

bool dtpMIDialogModel::isChecked(int32_t index) const
{
    return entryOrDefault(index).fChecked;
}

const std::set<dtpPageItemIDData>& dtpMIDialogModel::getPageItems(int32_t index) const
{
    return entryOrDefault(index).fPageItems;
}

const dtpMIDialogModel::Key& dtpMIDialogModel::getKey(int32_t index) const
{
    static const Key defaultKey;
    Items& items = storedItems();
    if (static_cast<uint32_t>(index) >= items.size())
        return defaultKey;
    return std::next(items.begin(), index)->first;
}

const dtpMIDialogModel::Entry& dtpMIDialogModel::getMountData(int32_t index) const
{
    return entryOrDefault(index);
}

void dtpMIDialogModel::setSelected(int32_t index, bool selected)
{
    if (Entry* entry = entryAt(index))
        entry->fSelected = selected;
}

bool dtpMIDialogModel::isSelected(int32_t index) const
{
    return entryOrDefault(index).fSelected;
}

/*
 * Keeps the host reference of a group and replaces it when another item ID is set; the iterator is
 * always null and the flag always reads false, whatever was set.
 */
#include "logic/indesign/pageitems/inTOVAPageItemGroupHelper.h"

#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/tags/dtpPageItemIterator.h"

inTOVAPageItemGroupHelper::inTOVAPageItemGroupHelper(const host::UIDRef& group) : fGroup(group) {}

void inTOVAPageItemGroupHelper::setPageItemIDData(const dtpPageItemIDData& item) { fGroup = toUIDRef(item); }

std::unique_ptr<dtpPageItemIterator> inTOVAPageItemGroupHelper::createItemIterator() { return nullptr; }

void inTOVAPageItemGroupHelper::setILFlag(bool) {}

bool inTOVAPageItemGroupHelper::getILFlag() { return false; }

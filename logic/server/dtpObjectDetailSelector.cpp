/*
 * Gives asset and group selectors the order their sets rely on, and finds or creates the child
 * selectors of a tree. Two selectors that compare as 0 count as duplicates, so a set keeps one of
 * them.
 */
#include "logic/server/dtpObjectDetailSelector.h"

int dtpAssetSelector::compare(const dtpAssetSelector& other) const
{
    if (int c = fReferenceType.compareAttribID(other.fReferenceType))
        return c;
    if (int c = fRefObject.compare(other.fRefObject))
        return c;
    return dtpDB_ID::compareText(fRefObjectVersion, other.fRefObjectVersion);
}

int dtpAttribGroupSelector::compare(const dtpAttribGroupSelector& other) const
{
    if (int c = dtpDB_ID::compareText(fGroupID, other.fGroupID))
        return c;
    auto a = fAttribs.begin();
    auto b = other.fAttribs.begin();
    for (; a != fAttribs.end() && b != other.fAttribs.end(); ++a, ++b) {
        if (int c = a->compareAttribID(*b))
            return c;
    }
    // No difference up to the end of the shorter set: {A} sorts before {A, B}, and two equal sets
    // give 0.
    if (a == fAttribs.end())
        return b == other.fAttribs.end() ? 0 : -1;
    return 1;
}

dtpObjectDetailSelector& dtpObjectDetailSelector::getSourceSelector(const dtpAttribID::SourceRefID& source)
{
    // try_emplace leaves an existing child untouched, so repeated calls for one source keep adding
    // to the same selector.
    return fSourceSelectors.try_emplace(source).first->second;
}

dtpObjectDetailSelector& dtpObjectDetailSelector::getSourceSelectorByName(const std::wstring& nodeFilter)
{
    return getSourceSelector(dtpAttribID::pseudoChildrenAttribID(nodeFilter).fSourceRef);
}

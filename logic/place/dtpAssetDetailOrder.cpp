#include "logic/place/dtpAssetDetailOrder.h"

#include "logic/data/dtpAssetDetail.h"

int compareAssetDetails(const dtpAssetDetail& a, const dtpAssetDetail& b) {
    if (int c = a.fReferenceType.compareAttribID(b.fReferenceType))
        return c;
    if (int c = a.fRefObject.compare(b.fRefObject))
        return c;
    if (int c = dtpDB_ID::compareText(a.fName, b.fName))
        return c;
    return dtpDB_ID::compareText(a.fRelativePath, b.fRelativePath);
}

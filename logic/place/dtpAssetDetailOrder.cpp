#include "logic/place/dtpAssetDetailOrder.h"

#include "logic/server/dtpObjectRetrievalCache.h"

// The retrieval caches already judge asset details by this order.
int compareAssetDetails(const dtpAssetDetail& a, const dtpAssetDetail& b) {
    return dtpObjectRetrievalCache::compareAssetDetails(a, b);
}

#pragma once

class dtpAssetDetail;

// Three-way order of asset details: reference type, asset object, name,
// relative path; 0 when they are the same asset.
int compareAssetDetails(const dtpAssetDetail& a, const dtpAssetDetail& b);

struct dtpAssetDetailOrder {
    bool operator()(const dtpAssetDetail& a, const dtpAssetDetail& b) const { return compareAssetDetails(a, b) < 0; }
};

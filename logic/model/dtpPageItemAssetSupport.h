// What the two sources of the asset frame share; not for other callers.
#pragma once

#include "logic/data/dtpLayerVersionTable.h"

class dtpAttribID;
class dtpPageItemAsset;
class dtpQueryHolder;
class dtpTOVAPageItemDataHolder;

namespace assetframe {

// "orvik.asset.content" without source reference.
dtpAttribID contentAttribute();
bool hasSourceRef(const dtpTOVAPageItemDataHolder& data);
// An attribute whose ID equals its own source reference's (two empty IDs
// included) is an invalid setting, logged here.
bool isSourceEqualContent(const dtpAttribID& attribute);
// The two query levels of a template section frame: the parent with its
// source reference, and inside it the child's page data (with a version: its
// asset version query).
void addSectionLevels(dtpQueryHolder& queries, dtpPageItemAsset& item, const dtpTOVAPageItemDataHolder& data,
                      bool emptyRefValue, const dtpLayerVersionMap::Entry* version);

}  // namespace assetframe

/*
 * Decides which attributes, assets, tables and objects an update covers. The options come from
 * constructor flags or from an "updateOptions" element, whose single values are read first and
 * whose "attribUpdate" children then fill three lists. The attribute, asset and table queries
 * refuse an empty ID, accept anything when their "all" flag is set, and otherwise look up a key in
 * their list.
 */
#include "logic/data/dtpUpdateOptions.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"

namespace {

// The single values of an "updateOptions" request.
template <class Options, class Walk>
void optionFields(Options& o, Walk& walk) {
    walk.flag(L"allAttr", o.fAllAttr);
    walk.flag(L"allAsset", o.fAllAsset);
    walk.flag(L"allTable", o.fAllTable);
    walk.flag(L"forced", o.fForced);
    walk.flag(L"dontUpdateValue", o.fDontUpdateValue);
    walk.flag(L"templateSection", o.fTemplateSection);
    walk.flag(L"repeatArea", o.fRepeatArea);
    walk.flag(L"tryTableContent", o.fTryTableContent);
    walk.integer(L"versionChange", o.fVersionChange);
    walk.flag(L"displayUpdateCount", o.fDisplayUpdateCount, true, dtpXMLField::kKeptWhenMissing);
    walk.objectRef(L"O", L"OT", o.fObjectRef);
}

}  // namespace

dtpUpdateOptions dtpUpdateOptions::emptyOptions() { return dtpUpdateOptions(); }

dtpUpdateOptions::dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, std::int64_t textStart,
                                   std::int64_t textEnd)
    : fAllAttr(allAttr), fAllAsset(allAsset), fAllTable(allTable), fTextStart(textStart), fTextEnd(textEnd) {}

// Selects everything; forced sets fForced alone and does not narrow the selection.
dtpUpdateOptions::dtpUpdateOptions(bool forced)
    : fAllAttr(true),
      fAllAsset(true),
      fAllTable(true),
      fForced(forced),
      fTemplateSection(true),
      fRepeatArea(true),
      fAttrGroup(true) {}

dtpUpdateOptions::dtpUpdateOptions(const dtpXMLElement& element) {
    // An element of another name leaves the options at their defaults.
    if (element.fName != L"updateOptions") return;

    dtpXMLFieldReader reader(element);
    optionFields(*this, reader);

    const dtpAttribID empty;
    for (const dtpXMLElement& child : element.fChildren) {
        if (child.fName != L"attribUpdate") continue;
        dtpAttribID attribute(child);
        int type = 0;
        child.getIntAttribute(L"type", type);
        // A child that names no attribute compares equal to the empty ID and would only add a
        // useless entry.
        if (attribute.compareAttribID(empty) == 0) continue;
        switch (type) {
            case 0: fAttrList.insert(attribute); break;
            case 1: fAssetList.insert(attribute); break;
            case 2: fTableList.insert(attribute); break;
            default: logMessage(DTP_POS, 0, "bad type passed %d - ignored", type); break;
        }
    }
}

bool dtpUpdateOptions::isAttrIncluded(const dtpAttribID& attribute) const {
    if (attribute.fID.empty()) return false;
    if (fAllAttr) return true;
    // Unlike the asset and table keys, this one also drops the attribute reference, so a listed
    // entry matches only in that reduced form.
    dtpAttribID key = attribute.updateOptionsKey().withoutAttributeRef();
    // Checked first, so that the debug strings for the whole list are built only when they are
    // logged.
    if (dtpLog::getInstance().isLevelEnabled(4, "dtpUpdateOptions")) {
        logMessageInCategory(DTP_POS, 4, "dtpUpdateOptions", "searching for %ls", key.toDebugString().c_str());
        for (const dtpAttribID& listed : fAttrList)
            logMessageInCategory(DTP_POS, 4, "dtpUpdateOptions", "Attribute is %ls", listed.toDebugString().c_str());
    }
    return fAttrList.count(key) != 0;
}

bool dtpUpdateOptions::isAssetIncluded(const dtpAttribID& attribute) const {
    if (attribute.fID.empty()) return false;
    return fAllAsset || fAssetList.count(attribute.updateOptionsKey()) != 0;
}

bool dtpUpdateOptions::isTableIncluded(const dtpAttribID& attribute) const {
    if (attribute.fID.empty()) return false;
    return fAllTable || fTableList.count(attribute.updateOptionsKey()) != 0;
}

bool dtpUpdateOptions::isObjectIncluded(const dtpTOVAObjectRef& object) const {
    // An empty fObjectRef sets no restriction: every object is included.
    return fObjectRef.isEmpty() || object == fObjectRef;
}

/*
 * Forwards document operations to the host helper that the document owns, and gives a neutral
 * answer when there is none: false, an empty holder, or nothing done. Closing drops the helper, so
 * a closed document behaves like one made without it. Saving goes through one process-wide save
 * action, which has to be installed first. The layer map uses neither, and is worked out from the
 * version details and page items passed in.
 */
#include "logic/model/dtpDocument.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"

dtpDocument::dtpDocument(std::unique_ptr<dtpDocumentHelper> helper) : fDocumentHelper(std::move(helper)) {}

dtpDocument::~dtpDocument() = default;

// Clones the other document's helper, so the two never share one. Assigning from a document
// without a helper leaves this one without a helper too.
dtpDocument& dtpDocument::operator=(const dtpDocument& other) {
    if (this == &other)
        return *this;
    fDocumentHelper = other.fDocumentHelper ? other.fDocumentHelper->clone() : nullptr;
    return *this;
}

bool dtpDocument::getColumnData(dtpPagePlaceData& data, double x, double y, bool withUsedSpace) {
    return fDocumentHelper && fDocumentHelper->getColumnDataAt(data, x, y, withUsedSpace);
}

bool dtpDocument::getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace, const dtpPageItemSet& leaveOut,
                                    bool& pageCreated) {
    return fDocumentHelper && fDocumentHelper->getNextColumnData(data, withUsedSpace, leaveOut, pageCreated);
}

const dtpTOVADocDataHolder& dtpDocument::getTOVADocData() const {
    // A static holder outlives the call, so a reference to it can be returned when there is no
    // helper.
    static const dtpTOVADocDataHolder empty;
    return fDocumentHelper ? fDocumentHelper->getTOVADocData() : empty;
}

void dtpDocument::setTOVADocData(const dtpTOVADocDataHolder& data) {
    if (fDocumentHelper)
        fDocumentHelper->setTOVADocData(data);
}

bool dtpDocument::canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer) {
    return fDocumentHelper && fDocumentHelper->canCreateOnLayer(layerName, answerForMissingLayer);
}

void dtpDocument::closeDocument(bool deleteLocalCopy) {
    if (!fDocumentHelper)
        return;
    fDocumentHelper->close(deleteLocalCopy);
    // Makes a second close do nothing.
    fDocumentHelper.reset();
}

void dtpDocument::createMessageFrame() {
    if (fDocumentHelper)
        fDocumentHelper->createMessageFrame();
}

bool dtpDocument::saveToDatabase(std::int32_t choice, const dtpTOVAObjectRef& target, const dtpContextID& context,
                                 std::vector<dtpPagePlanState>& pagePlanStates, const std::wstring& beforePageID,
                                 bool adopt) {
    // Tested before the helper, so choice 0 succeeds even on a closed document.
    if (choice == 0)
        return true;
    if (!fDocumentHelper)
        return false;
    dtpDocumentSaveAction* action = dtpDocumentSaveAction::installed();
    if (!action) {
        logMessage(DTP_POS, kLogError, "No save action to save the document to the server");
        return false;
    }
    return action->saveToDatabase(*this, choice, target, context, pagePlanStates, beforePageID, adopt);
}

namespace {
dtpDocumentSaveAction*& saveActionSlot() {
    // Set up on first use, so an install during static initialisation elsewhere still finds a
    // valid slot.
    static dtpDocumentSaveAction* action = nullptr;
    return action;
}
}  // namespace

// Returns the previous action so the caller can put it back; null uninstalls. The slot does not
// own the action.
dtpDocumentSaveAction* dtpDocumentSaveAction::install(dtpDocumentSaveAction* action) {
    dtpDocumentSaveAction* previous = saveActionSlot();
    saveActionSlot() = action;
    return previous;
}

dtpDocumentSaveAction* dtpDocumentSaveAction::installed() { return saveActionSlot(); }

dtpLayerMap dtpDocument::buildLayerMap(const std::vector<dtpVersionDetail>& versions,
                                       const std::vector<dtpPageItem*>& items) {
    dtpLayerMap layers;
    // Several versions are always resolved by their mappings, even if all are empty; the items
    // count only for a single version without mappings. No versions give an empty map.
    if (versions.size() > 1 || (versions.size() == 1 && !versions.front().fMappings.empty())) {
        for (const dtpVersionDetail& detail : versions) {
            for (const auto& [templateLayer, mapping] : detail.fMappings) {
                auto [entry, created] = layers.try_emplace(templateLayer);
                // The first version to map a layer sets its owner. If A and B both map a layer
                // owned by B, the entry names B and lists both.
                if (created) {
                    entry->second.fVersionID = mapping.fOwnerVersionID;
                    entry->second.fContextID = mapping.fOwnerContextID;
                    entry->second.fWorkspaceID = mapping.fOwnerWorkspaceID;
                }
                entry->second.fVersionIDs.insert(detail.fVersionID);
                // Reached with effect only when the earlier mapping named no owner: A maps the
                // layer with an empty owner, then B names itself and fills it in.
                if (detail.fVersionID == mapping.fOwnerVersionID && entry->second.fVersionID.empty()) {
                    entry->second.fVersionID = detail.fVersionID;
                    entry->second.fContextID = mapping.fOwnerContextID;
                    entry->second.fWorkspaceID = mapping.fOwnerWorkspaceID;
                }
            }
        }
    } else if (versions.size() == 1) {
        const dtpVersionDetail& detail = versions.front();
        for (dtpPageItem* item : items) {
            if (!item)
                continue;
            auto [entry, created] = layers.try_emplace(item->getLayerName());
            // Further items on the same layer find the entry already complete.
            if (created)
                entry->second = {detail.fVersionID, detail.fContextID, detail.fWorkspaceID, {detail.fVersionID}};
        }
    }
    return layers;
}

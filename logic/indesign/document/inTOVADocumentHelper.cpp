/*
 * Implements the document helper's short operations, which need little beyond the stored document
 * reference. Layer names come from one walk over the layer list, which can fill a set of all
 * names, a set of visible names or both, and also tells whether everything was read and shown.
 */
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVAMessageFrame.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"

#include <utility>

inTOVADocumentHelper::inTOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

// Copies only the reference: both helpers then work on the same document.
std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

bool inTOVADocumentHelper::isValid() {
    return fDocument.GetDataBase() && fDocument.GetDataBase()->Exists(fDocument.GetUID());
}

bool inTOVADocumentHelper::pageItemExists(const dtpPageItemIDData& item) { return ::pageItemExists(item); }

std::set<std::wstring> inTOVADocumentHelper::getLayers(bool visibleOnly) {
    std::set<std::wstring> names;
    // Exactly one of the two sets is passed, so each layer's name is stored at most once.
    readContentLayers(visibleOnly ? nullptr : &names, visibleOnly ? &names : nullptr);
    return names;
}

bool inTOVADocumentHelper::readContentLayers(std::set<std::wstring>* all, std::set<std::wstring>* visible) {
    host::InterfacePtr<host::ILayerList> layers(fDocument);
    if (!layers)
        return false;
    bool allRead = true, noneHidden = true;
    for (host::UID uid : layers->GetUIDs()) {
        host::InterfacePtr<host::IDocumentLayer> layer(fDocument.GetDataBase(), uid);
        if (!layer) {
            allRead = false;
            continue;
        }
        if (!layer->IsContentLayer())
            continue;
        const bool shown = layer->IsVisible();
        // Noted before the skip below, so a hidden layer still counts when only visible names are
        // wanted.
        noneHidden = noneHidden && shown;
        if (!all && !(visible && shown))
            continue;
        std::wstring name = layer->GetName().GetWString();
        // The name may be moved from only if the set of all names does not need it afterwards.
        if (visible && shown)
            visible->insert(all ? name : std::move(name));
        if (all)
            all->insert(std::move(name));
    }
    return allRead && noneHidden;
}

bool inTOVADocumentHelper::createMessageFrame() { return ::createMessageFrame(fDocument); }

// Served by the document helpers still to come.
// The host needs no word of a finished placement.
void inTOVADocumentHelper::notifyPlacement() {}

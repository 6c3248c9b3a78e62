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

std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::clone() {
    return std::make_unique<inTOVADocumentHelper>(fDocument);
}

bool inTOVADocumentHelper::isValid() {
    return fDocument.GetDataBase() && fDocument.GetDataBase()->Exists(fDocument.GetUID());
}

bool inTOVADocumentHelper::pageItemExists(const dtpPageItemIDData& item) { return ::pageItemExists(item); }

std::set<std::wstring> inTOVADocumentHelper::getLayers(bool visibleOnly) {
    std::set<std::wstring> names;
    host::InterfacePtr<host::ILayerList> layers(fDocument);
    if (!layers)
        return names;
    for (host::UID uid : layers->GetUIDs()) {
        host::InterfacePtr<host::IDocumentLayer> layer(fDocument.GetDataBase(), uid);
        if (layer && layer->IsContentLayer() && (!visibleOnly || layer->IsVisible()))
            names.insert(layer->GetName().GetWString());
    }
    return names;
}

bool inTOVADocumentHelper::createMessageFrame() { return ::createMessageFrame(fDocument); }

// Served by the document helpers still to come.
// The host needs no word of a finished placement.
void inTOVADocumentHelper::notifyPlacement() {}

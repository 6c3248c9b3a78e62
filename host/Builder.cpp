/*
 * Builds a document in two stages: the chained setters only collect values, and Build then makes
 * the document and applies them. Layers, sections and log entries are added in the order they were
 * asked for, after the document exists, because each needs its database. The free functions turn
 * page and spread indexes and layer names into references, looking them up in the document on each
 * call. AddFrame combines them to place a new item on a page.
 */
#include "host/Builder.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/LayoutCmds.h"

namespace host {

DocumentBuilder& DocumentBuilder::Name(const std::string& name) {
    fSpec.name = PMString(name, PMString::kDontTranslateDuringCall);
    return *this;
}
DocumentBuilder& DocumentBuilder::FacingPages(bool facing) {
    fSpec.setup.facingPages = facing;
    return *this;
}
DocumentBuilder& DocumentBuilder::PageSize(PMReal width, PMReal height) {
    fSpec.setup.width = width;
    fSpec.setup.height = height;
    return *this;
}
DocumentBuilder& DocumentBuilder::Margins(const PMRect& insets) {
    fSpec.setup.margins = insets;
    return *this;
}
DocumentBuilder& DocumentBuilder::Columns(int count, PMReal gutter) {
    fSpec.setup.columns = count;
    fSpec.setup.gutter = gutter;
    return *this;
}
// Replaces an earlier list, unlike Layer, Section and SavedOnPlatform, which add to theirs.
DocumentBuilder& DocumentBuilder::Spreads(std::vector<int> pagesPerSpread) {
    fSpec.spreads = std::move(pagesPerSpread);
    return *this;
}
DocumentBuilder& DocumentBuilder::Layer(const std::string& name) {
    fLayers.push_back(name);
    return *this;
}
DocumentBuilder& DocumentBuilder::Section(int pageIndex, const std::string& prefix, NumberingStyle style,
                                          int startNumber, bool includePrefix) {
    fSections.push_back({pageIndex, prefix, style, startNumber, includePrefix});
    return *this;
}

DocumentBuilder& DocumentBuilder::SavedOnPlatform(std::int32_t platform) {
    fSavedOn.push_back(platform);
    return *this;
}

// Leaves the builder unchanged, so each call makes another document from the same values. The
// first step that fails ends the build with null.
IDataBase* DocumentBuilder::Build() const {
    IDataBase* db = DocUtils::NewDocument(fSpec);
    if (!db) return nullptr;
    for (const auto& name : fLayers) {
        NewLayerSpec spec;
        spec.name = PMString(name, PMString::kDontTranslateDuringCall);
        if (LayoutCmds::NewLayer(db, spec) != kSuccess) return nullptr;
    }
    for (const auto& s : fSections) {
        host::Section section;
        section.startPage = PageRef(db, s.pageIndex).GetUID();
        section.prefix = PMString(s.prefix, PMString::kDontTranslateDuringCall);
        section.style = s.style;
        // A start number of 5 gives a section that starts at 5; 0 or less gives one that
        // continues, with 1 stored as its start number.
        section.continueNumbering = s.startNumber <= 0;
        section.startNumber = s.startNumber > 0 ? s.startNumber : 1;
        section.includePrefix = s.includePrefix;
        const ErrorCode code = s.pageIndex == 0 ? LayoutCmds::ModifySection(db, 0, section)
                                                : LayoutCmds::NewSection(db, section);
        if (code != kSuccess) return nullptr;
    }
    if (!fSavedOn.empty()) {
        InterfacePtr<IDocumentLog> log(LayoutUtils::GetDocument(db), IDocumentLog::kDefaultIID);
        if (!log) return nullptr;
        for (std::int32_t platform : fSavedOn) {
            DocumentLogEntry entry;
            entry.platform = platform;
            log->Append(entry);
        }
    }
    // What the builder did is the document's starting point, not an edit.
    CmdUtils::ClearUndoHistory(db);
    // This comes last because the steps above change the document.
    db->SetModified(false);
    return db;
}

// A document without a page list gives the null reference; the index is passed on as it is.
UIDRef PageRef(IDataBase* db, int pageIndex) {
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db), kPageListIID);
    return pages ? UIDRef(db, pages->GetNthPageUID(pageIndex)) : UIDRef::gNull;
}

UIDRef SpreadRef(IDataBase* db, int spreadIndex) {
    InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(db), kSpreadListIID);
    return spreads ? UIDRef(db, spreads->GetNthUID(spreadIndex)) : UIDRef::gNull;
}

UID LayerUID(IDataBase* db, const std::string& name) {
    InterfacePtr<ILayerList> layers(LayoutUtils::GetDocument(db), kLayerListIID);
    return layers ? layers->FindByName(PMString(name, PMString::kDontTranslateDuringCall)) : kInvalidUID;
}

// The rectangle is converted in place, and only once the page's spread is found, so that early
// return leaves it as it was. For an unrotated, unscaled page whose top left corner is at (600, 0)
// on the pasteboard, {10, 10, 110, 60} becomes {610, 10, 710, 60}.
UIDRef PageItemParent(IDataBase* db, int pageIndex, const std::string& layer, PMRect& bounds) {
    UIDRef page = PageRef(db, pageIndex);
    InterfacePtr<ISpread> spread(UIDRef(db, LayoutUtils::GetSpreadOf(page)), kSpreadIID);
    if (!spread) return UIDRef::gNull;
    Geometry::TransformInnerRectToPasteboard(page, bounds);
    return UIDRef(db, spread->GetSpreadLayerUID(LayerUID(db, layer.empty() ? "Layer 1" : layer)));
}

UID AddFrame(IDataBase* db, int pageIndex, const PMRect& onPage, const std::string& layer) {
    NewPageItemSpec spec;
    spec.bounds = onPage;
    // The bounds must be copied into the spec before this call, which rewrites them in pasteboard
    // coordinates; the caller's rectangle stays in page coordinates.
    spec.parent = PageItemParent(db, pageIndex, layer, spec.bounds);
    if (spec.parent.IsNull()) return kInvalidUID;
    UID frame;
    return LayoutCmds::NewPageItem(spec, &frame) == kSuccess ? frame : kInvalidUID;
}

}  // namespace host

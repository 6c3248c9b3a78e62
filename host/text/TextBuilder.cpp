// Builder helpers for text: text frames, story text and inline frames.
#include "host/Builder.h"
#include "host/text/TextCmds.h"

namespace host {

// Answers kInvalidUID both when no parent is found for the page and layer and when the command
// refuses, for example for bounds of zero width.
UID AddTextFrame(IDataBase* db, int pageIndex, const PMRect& onPage, int columns, PMReal gutter, const std::string& layer) {
    TextCmdSpec spec;
    spec.bounds = onPage;
    // The rectangle has to be in spec.bounds before this call, which takes it along with the page
    // and layer.
    spec.parent = PageItemParent(db, pageIndex, layer, spec.bounds);
    if (spec.parent.IsNull()) return kInvalidUID;
    spec.columns.count = columns;
    spec.columns.gutter = gutter;
    UID frame;
    return TextCmds::NewFrame(spec, &frame) == kSuccess ? frame : kInvalidUID;
}

UID AddMasterTextFrame(IDataBase* db, int masterIndex, int pageInSpread, const PMRect& onPage, const std::string& layer) {
    InterfacePtr<IMasterSpreadList> masters(LayoutUtils::GetDocument(db), kMasterSpreadListIID);
    if (!masters || masterIndex < 0 || masterIndex >= masters->GetCount()) return kInvalidUID;
    InterfacePtr<ISpread> spread(UIDRef(db, masters->GetNthUID(masterIndex)), kSpreadIID);
    if (!spread || pageInSpread < 0 || pageInSpread >= spread->GetNumPages()) return kInvalidUID;
    TextCmdSpec spec;
    spec.bounds = onPage;
    // The caller's rectangle is relative to the page, while the parent is a spread layer, so the
    // bounds are turned into pasteboard coordinates first.
    Geometry::TransformInnerRectToPasteboard(UIDRef(db, spread->GetNthPageUID(pageInSpread)), spec.bounds);
    spec.parent = UIDRef(db, spread->GetSpreadLayerUID(LayerUID(db, layer.empty() ? "Layer 1" : layer)));
    UID frame;
    return TextCmds::NewFrame(spec, &frame) == kSuccess ? frame : kInvalidUID;
}

UIDRef StoryOf(IDataBase* db, UID textFrame) { return TextUtils::GetStoryOf(UIDRef(db, textFrame)); }

bool SetStoryText(const UIDRef& story, const std::u16string& text) {
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    if (!model) return false;
    // The final carriage return stays: a story of length 1 is already empty, and one of length 4
    // loses characters 0 to 2.
    if (model->TotalLength() > 1 && TextCmds::DeleteText(story, 0, model->TotalLength() - 1) != kSuccess) return false;
    return text.empty() || TextCmds::InsertText(story, 0, text) == kSuccess;
}

UID AddInlineFrame(const UIDRef& story, std::int32_t index, PMReal width, PMReal height) {
    TextCmdSpec spec;
    spec.db = story.GetDataBase();
    spec.bounds = {0, 0, width, height};
    // With space 2 the bounds are the frame's own box. The frame is made without a parent, and
    // InsertInline then hangs it under the anchor.
    spec.space = 2;
    spec.content = kFrameGraphic;
    UID frame;
    if (TextCmds::NewFrame(spec, &frame) != kSuccess) return kInvalidUID;
    return TextCmds::InsertInline(story, index, UIDRef(story.GetDataBase(), frame)) == kSuccess ? frame : kInvalidUID;
}

}  // namespace host

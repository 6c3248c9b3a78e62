// The host's own script providers: the application, documents, pages,
// sections, page items and the script arguments, and their declarations.
#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptUtils.h"
#include "host/text/TextCmds.h"

#include <string>
#include <type_traits>

namespace host {

namespace {

using namespace scripttypes;

// A failed command leaves its code set globally; the script gets the code.
ErrorCode settle(ErrorCode code) {
    // Without the reset, the error of this failed command would still be set when the next one
    // runs. The code is handed back so the caller can return it to the script.
    if (code != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return code;
}

template <class T>
ErrorCode reply(IScriptRequestData* data, IScript* parent, ScriptID id, const T& v) {
    ScriptData value;
    // bool has to come first because it is an arithmetic type too and would otherwise be sent as a
    // number. Other numbers go out as reals, so an id of 12 becomes 12.0. Text is marked as not to
    // be translated, since names and paths are data.
    if constexpr (std::is_same_v<T, bool>)
        value.SetBoolean(v);
    else if constexpr (std::is_arithmetic_v<T>)
        value.SetReal(static_cast<double>(v));
    else
        value.SetPMString(PMString(std::string_view(v), PMString::kDontTranslateDuringCall));
    data->AppendReturnData(parent, id, value);
    return kSuccess;
}

ErrorCode replyRect(IScriptRequestData* data, IScript* parent, ScriptID id, const PMRect& r) {
    // The order left, top, right, bottom is the one readRect expects, so a script can write back a
    // list it has read.
    ScriptList list(4);
    list[0].SetReal(r.left);
    list[1].SetReal(r.top);
    list[2].SetReal(r.right);
    list[3].SetReal(r.bottom);
    ScriptData value;
    value.SetList(std::move(list));
    data->AppendReturnData(parent, id, value);
    return kSuccess;
}

// [left, top, right, bottom] in pasteboard coordinates.
ErrorCode readRect(const ScriptData& value, PMRect& r) {
    ScriptList list;
    double v[4];
    // A value that is no list, has other than four entries or holds an entry that is not a number
    // counts as a wrong type. `r` is assigned once every check has passed.
    if (value.GetList(list) != kSuccess || list.size() != 4) return kScriptWrongTypeError;
    for (std::size_t i = 0; i < 4; ++i)
        if (list[i].GetReal(v[i]) != kSuccess) return kScriptWrongTypeError;
    // Empty and inverted rectangles are refused: [10, 10, 10, 50] has no width and gives
    // kInvalidArgument, not a type error.
    if (v[2] <= v[0] || v[3] <= v[1]) return kInvalidArgument;
    r = {v[0], v[1], v[2], v[3]};
    return kSuccess;
}

// The one object a parent stands for; null when it is gone.
UIDRef refOf(IScript* parent) {
    // A parent standing for several objects gives null as well, so callers treat it like one that
    // is gone.
    UIDList list = ScriptUtils::ObjectList(parent);
    return list.Length() == 1 ? list.GetRef(0) : UIDRef::gNull;
}

// ---- application ----

class AppScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        // Writing is refused before the property is looked at, so an unknown property also answers
        // read-only on a put.
        if (data->IsPropertyPut()) return kScriptReadOnlyError;
        Session* session = Session::Get();
        if (!session) return kScriptObjectInvalidError;
        if (property == kActiveDocumentProperty) {
            // A session without an open document is an ordinary state, so it has its own error
            // apart from the invalid object above.
            IDataBase* front = session->GetFrontDocument();
            if (!front) return kScriptNoDocumentError;
            return ScriptUtils::AppendObjectReply(data, parent, property, LayoutUtils::GetDocument(front));
        }
        if (property == kScriptArgsProperty) {
            // Each read makes a new transient object over the active workspace. The arguments
            // themselves are reached through ScriptUtils, so every such object shows the same set.
            InterfacePtr<IScript> args(ScriptUtils::NewScriptObject(kScriptArgs, session->GetActiveWorkspace()));
            ScriptData value;
            value.SetObject(args.get());
            data->AppendReturnData(parent, property, value);
            return kSuccess;
        }
        return CScriptProvider::AccessProperty(property, data, parent);
    }
    // app.open(file): opens a document file and makes it the front document.
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        // Methods other than open go to the base class, which decides about them.
        if (method != kOpenMethod) return CScriptProvider::HandleMethod(method, data, parent);
        ScriptData from;
        IDFile file;
        if (data->ExtractRequestData(kFromParameter, from) != kSuccess) return kScriptParameterMissingError;
        // The parameter may be a file or a string. The string is tried second and taken as a path;
        // any other type is a wrong type.
        if (from.GetFile(file) != kSuccess) {
            PMString path;
            if (from.GetPMString(path) != kSuccess) return kScriptWrongTypeError;
            file = IDFile(path.GetUTF8String());
        }
        UIDRef doc;
        // This form, used throughout, treats a nonzero code as failure and so relies on kSuccess
        // being zero. The document is opened with kSuppressUI.
        if (ErrorCode code = DocUtils::OpenDocument({file, kSuppressUI, false}, &doc)) return settle(code);
        // Done after a successful open, so a failed one leaves the front document as it was.
        Session::Get()->SetFrontDocument(doc.GetDataBase());
        return ScriptUtils::AppendObjectReply(data, parent, method, doc);
    }
};

// ---- documents ----

ErrorCode saveDocument(const UIDRef& doc, const IDFile& file) {
    // A given file means save under that name; an empty one means save in place, which needs an
    // earlier save.
    if (!file.empty()) return settle(DocUtils::SaveDocumentAs(doc, file));
    InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
    if (!document || document->GetSavedState() == 0) return kScriptParameterMissingError;  // never saved: needs a file
    return settle(DocUtils::SaveDocument(doc));
}

// The parent plays two roles here. For add, counting and indexing it is the owner of the
// collection, and for the other methods and the properties it is the document itself.
class DocumentScriptProvider : public RepresentScriptProvider {
public:
    using RepresentScriptProvider::RepresentScriptProvider;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        // Handled before the parent is resolved, because there is no document yet for it to stand
        // for.
        if (method == kCreateMethod) {
            IDataBase* db = DocUtils::NewDocument(NewDocSpec{});
            // NewDocument returns just a pointer, so the reason is read from the global code. It
            // is read as the argument, before settle() clears it.
            if (!db) return settle(ErrorUtils::PMGetGlobalErrorCode());
            Session::Get()->SetFrontDocument(db);
            return ScriptUtils::AppendObjectReply(data, parent, method, LayoutUtils::GetDocument(db));
        }
        const UIDRef doc = refOf(parent);
        if (doc.IsNull()) return kScriptObjectInvalidError;
        if (method == kSaveMethod) {
            IDFile file;
            ScriptData to;
            // A missing "to" is fine and leaves the file empty, which saveDocument takes as saving
            // in place. One that is present but not a file is an error.
            if (data->ExtractRequestData(kToParameter, to) == kSuccess && to.GetFile(file) != kSuccess)
                return kScriptWrongTypeError;
            const ErrorCode code = saveDocument(doc, file);
            return code != kSuccess ? code : ScriptUtils::AppendObjectReply(data, parent, method, doc);
        }
        if (method == kCloseMethod) {
            // Without the parameter the script gets the asking behaviour. The option arrives as a
            // number and is turned back into its ScriptID below.
            double saving = kSaveAsk;
            ScriptData value;
            if (data->ExtractRequestData(kSavingParameter, value) == kSuccess && value.GetReal(saving) != kSuccess)
                return kScriptWrongTypeError;
            return close(doc, static_cast<ScriptID>(saving));
        }
        return CScriptProvider::HandleMethod(method, data, parent);
    }

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        const UIDRef doc = refOf(parent);
        InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
        // The object is checked before the put test, so a write to a closed document reports an
        // invalid object, not read-only.
        if (!document) return kScriptObjectInvalidError;
        if (data->IsPropertyPut()) return kScriptReadOnlyError;
        if (property == kNameProperty) return reply(data, parent, property, document->GetName().GetUTF8String());
        if (property == kFilePathProperty) return reply(data, parent, property, document->GetFile().GetPath());
        if (property == kModifiedProperty) return reply(data, parent, property, document->IsModified());
        return CScriptProvider::AccessProperty(property, data, parent);
    }

    ErrorCode CountObjects(ScriptID, IScript*, std::int32_t& count) override {
        // The parent is not used, as the open documents belong to the session. Without a session
        // the count is zero, not an error.
        count = Session::Get() ? static_cast<std::int32_t>(Session::Get()->GetDocuments().size()) : 0;
        return kSuccess;
    }
    ErrorCode GetNthObject(ScriptID, IScript*, std::int32_t n, ScriptData& out) override {
        Session* session = Session::Get();
        // Indices start at zero and follow the session's current list, so the same n can name
        // another document after one is opened or closed.
        if (!session || n < 0 || n >= static_cast<std::int32_t>(session->GetDocuments().size()))
            return kScriptIndexError;
        InterfacePtr<IScript> script(
            ScriptUtils::QueryScript(LayoutUtils::GetDocument(session->GetDocuments()[static_cast<std::size_t>(n)])));
        if (!script) return kScriptObjectInvalidError;
        out.SetObject(script.get());
        return kSuccess;
    }

private:
    static ErrorCode close(const UIDRef& doc, ScriptID saving) {
        InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
        // Asking is needed just for unsaved changes. An unmodified document keeps kSaveAsk and
        // passes through the tests below without a save.
        if (saving == kSaveAsk && document->IsModified()) {
            PMString question("Save changes to \"", PMString::kDontTranslateDuringCall);
            question.Append(document->GetName());
            question.Append("\" before closing?");
            const int answer = CAlert::ModalAlert(question, PMString("Yes"), PMString("No"), PMString("Cancel"), 1, 0);
            // Cancel returns before anything is saved or closed, so the document stays open.
            if (answer == 3) return kCancel;
            saving = answer == 1 ? kSaveYes : kSaveNo;
        }
        if (saving == kSaveYes) {
            // With no file to offer, this fails for a document that was never saved. The return
            // then keeps it open, so its changes are not lost.
            const ErrorCode code = saveDocument(doc, IDFile());
            if (code != kSuccess) return code;
        } else if (saving != kSaveNo && saving != kSaveAsk) {
            // Reached for a number that is none of the three options; the document stays open.
            return kInvalidArgument;
        }
        // The interface belongs to the document about to go, so it is released before the close.
        // `doc` is only a reference and can still be passed on.
        document.reset();
        return settle(DocUtils::CloseDocument(doc));
    }
};

// ---- pages ----

ErrorCode pageOf(IScript* parent, UIDRef& page, InterfacePtr<IPageList>& pages) {
    // Fills both outputs: the page the parent stands for and the page list of its document.
    // Callers may use them only when the result is kSuccess.
    page = refOf(parent);
    if (page.IsNull()) return kScriptObjectInvalidError;
    pages = InterfacePtr<IPageList>(LayoutUtils::GetDocument(page.GetDataBase()), IPageList::kDefaultIID);
    return pages ? kSuccess : kScriptObjectInvalidError;
}

class PageScriptProvider : public RepresentScriptProvider {
public:
    using RepresentScriptProvider::RepresentScriptProvider;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        // For add the parent is the document that gets the page; for remove it is the page itself.
        if (method == kCreateMethod) return addPage(data, parent);
        if (method == kRemoveMethod) {
            const UIDRef page = refOf(parent);
            if (page.IsNull()) return kScriptObjectInvalidError;
            return settle(LayoutCmds::DeletePages(UIDList(page)));
        }
        return CScriptProvider::HandleMethod(method, data, parent);
    }

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        UIDRef page;
        InterfacePtr<IPageList> pages;
        // Even properties that need no page list pass this check, so a page that is gone gives the
        // same error for all of them.
        if (ErrorCode code = pageOf(parent, page, pages)) return code;
        if (data->IsPropertyPut()) return kScriptReadOnlyError;
        if (property == kIDProperty) return reply(data, parent, property, page.GetUID().Get());
        if (property == kNameProperty)
            return reply(data, parent, property, pages->GetPageString(page.GetUID(), false).GetUTF8String());
        // The same pasteboard coordinates are used for page items, so page and item bounds can be
        // compared directly.
        if (property == kBoundsProperty) return replyRect(data, parent, property, Geometry::GetBoundsInPasteboard(page));
        return CScriptProvider::AccessProperty(property, data, parent);
    }

    ErrorCode CountObjects(ScriptID, IScript* parent, std::int32_t& count) override {
        // The parent is the document here, not a page: the page list is an interface of the
        // document.
        InterfacePtr<IPageList> pages(refOf(parent), IPageList::kDefaultIID);
        if (!pages) return kScriptObjectInvalidError;
        count = pages->GetPageCount();
        return kSuccess;
    }
    ErrorCode GetNthObject(ScriptID, IScript* parent, std::int32_t n, ScriptData& out) override {
        const UIDRef doc = refOf(parent);
        InterfacePtr<IPageList> pages(doc, IPageList::kDefaultIID);
        if (!pages) return kScriptObjectInvalidError;
        if (n < 0 || n >= pages->GetPageCount()) return kScriptIndexError;
        // The position in the list is turned into a UID at once, and the returned object refers to
        // the page by that UID, not by its position.
        InterfacePtr<IScript> script(ScriptUtils::QueryScript(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(n))));
        if (!script) return kScriptObjectInvalidError;
        out.SetObject(script.get());
        return kSuccess;
    }

private:
    // A page after the last: on the last spread while it has room (two pages
    // when facing), else on a new spread.
    static ErrorCode addPage(IScriptRequestData* data, IScript* parent) {
        const UIDRef doc = refOf(parent);
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<ISpreadList> spreads(doc, ISpreadList::kDefaultIID);
        InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
        // A missing document interface leads to a null reference and so to no preferences, in
        // which case `room` is 1.
        InterfacePtr<IPagePrefs> prefs(document ? document->GetDocWorkSpace() : UIDRef::gNull, IPagePrefs::kDefaultIID);
        if (!spreads || spreads->GetCount() == 0) return kScriptObjectInvalidError;
        const UIDRef last(db, spreads->GetNthUID(spreads->GetCount() - 1));
        InterfacePtr<ISpread> spread(last, ISpread::kDefaultIID);
        const int room = prefs && prefs->Get().facingPages ? 2 : 1;
        UID page;
        // With facing pages a last spread of one page takes the new one (1 < 2), and a spread of
        // two does not. Without them room is 1, so no count is both above 0 and below it and a new
        // spread is always made. An empty last spread also leads to a new one.
        if (spread && spread->GetNumPages() > 0 && spread->GetNumPages() < room) {
            // The new page takes over the master of its neighbour, the last page on the spread, or
            // kInvalidUID when that page has no master interface.
            InterfacePtr<IMasterPage> master(UIDRef(db, spread->GetNthPageUID(spread->GetNumPages() - 1)),
                                             IMasterPage::kDefaultIID);
            PageCmdSpec spec;
            spec.spread = last;
            UIDList made;
            if (ErrorCode code = LayoutCmds::NewPages(spec, &made, master ? master->GetMasterSpreadUID() : kInvalidUID))
                return settle(code);
            // The command succeeded but reported no page; there is no object to return, so this is
            // a failure too.
            if (made.IsEmpty()) return kFailure;
            page = made[0];
        } else {
            UID newSpread;
            NewSpreadSpec spec;
            if (ErrorCode code = LayoutCmds::NewSpread(db, spec, &newSpread)) return settle(code);
            InterfacePtr<ISpread> made(UIDRef(db, newSpread), ISpread::kDefaultIID);
            if (!made || made->GetNumPages() == 0) return kFailure;
            // A new spread may hold more than one page; the script gets the first.
            page = made->GetNthPageUID(0);
        }
        return ScriptUtils::AppendObjectReply(data, parent, kCreateMethod, UIDRef(db, page));
    }
};

// ---- sections ----

class SectionScriptProvider : public RepresentScriptProvider {
public:
    using RepresentScriptProvider::RepresentScriptProvider;

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        // The parent is a transient object: its reference is the document and its index picks the
        // section. Both are read again at each access.
        const UIDRef doc = refOf(parent);
        InterfacePtr<ISectionList> sections(doc, ISectionList::kDefaultIID);
        const std::int32_t index = parent ? parent->GetObjectIndex() : -1;
        // The index was valid when the object was made, but sections may have been removed since.
        // A missing parent gives -1 and ends here too.
        if (!sections || index < 0 || index >= sections->GetSectionCount()) return kScriptObjectInvalidError;
        // This is a copy. Changes to it reach the document through ModifySection at the end, so
        // each early return below leaves the document unchanged.
        Section section = sections->GetNthSection(index);
        if (data->IsPropertyGet()) {
            if (property == kContinueNumberingProperty) return reply(data, parent, property, section.continueNumbering);
            if (property == kPageNumberStartProperty) return reply(data, parent, property, section.startNumber);
            return CScriptProvider::AccessProperty(property, data, parent);
        }
        ScriptData value;
        if (ErrorCode code = data->ExtractRequestData(property, value)) return code;
        if (property == kContinueNumberingProperty) {
            // The type is tested explicitly, so a number is not taken for a boolean.
            if (value.GetType() != ScriptData::kBoolean) return kScriptWrongTypeError;
            value.GetBoolean(section.continueNumbering);
        } else if (property == kPageNumberStartProperty) {
            if (value.GetInt32(section.startNumber) != kSuccess) return kScriptWrongTypeError;
            // Page numbers start at 1; zero and negative values are refused as arguments, not as
            // wrong types.
            if (section.startNumber < 1) return kInvalidArgument;
        } else {
            return CScriptProvider::AccessProperty(property, data, parent);
        }
        // The whole section is handed over, so the property that was not written keeps the value
        // it had in the copy.
        return settle(LayoutCmds::ModifySection(doc.GetDataBase(), index, section));
    }

    ErrorCode CountObjects(ScriptID, IScript* parent, std::int32_t& count) override {
        InterfacePtr<ISectionList> sections(refOf(parent), ISectionList::kDefaultIID);
        if (!sections) return kScriptObjectInvalidError;
        count = sections->GetSectionCount();
        return kSuccess;
    }
    ErrorCode GetNthObject(ScriptID type, IScript* parent, std::int32_t n, ScriptData& out) override {
        const UIDRef doc = refOf(parent);
        InterfacePtr<ISectionList> sections(doc, ISectionList::kDefaultIID);
        if (!sections) return kScriptObjectInvalidError;
        if (n < 0 || n >= sections->GetSectionCount()) return kScriptIndexError;
        // A section is an entry in the document's list with no object of its own to query. A
        // script object is therefore made from the document and the index.
        InterfacePtr<IScript> script(ScriptUtils::NewScriptObject(type, doc, n));
        out.SetObject(script.get());
        return kSuccess;
    }
};

// ---- page items ----

// Top-level items on a page, back to front; text frames only when asked.
std::vector<UID> itemsOn(const UIDRef& page, ScriptID type) {
    // Counting and indexing both use this list, so a count and the positions below it agree as
    // long as the page does not change between the calls.
    std::vector<UID> out;
    IDataBase* db = page.GetDataBase();
    InterfacePtr<ISpread> spread(UIDRef(db, LayoutUtils::GetSpreadOf(page)), ISpread::kDefaultIID);
    if (!spread) return out;
    for (UID item : spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()))) {
        // Items whose own page is another one are left out, so an item is listed just under the
        // page it belongs to.
        if (LayoutUtils::GetPageOf(UIDRef(db, item)) != page.GetUID()) continue;
        // Asking the item's script object keeps this filter in line with the type a script sees.
        // For any other requested type the items are not filtered.
        if (type == kTextFrame) {
            InterfacePtr<IScript> script(ScriptUtils::QueryScript(UIDRef(db, item)));
            if (!script || script->GetObjectType() != kTextFrame) continue;
        }
        out.push_back(item);
    }
    return out;
}

// The parent is the page for add, counting and indexing, and the item itself for remove and the
// properties.
class PageItemScriptProvider : public RepresentScriptProvider {
public:
    using RepresentScriptProvider::RepresentScriptProvider;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        const UIDRef ref = refOf(parent);
        if (ref.IsNull()) return kScriptObjectInvalidError;
        if (method == kCreateMethod) return addTextFrame(data, parent, ref);
        // Deleting goes by reference; script objects still held for the item resolve their
        // reference again at their next use.
        if (method == kRemoveMethod) return settle(LayoutCmds::DeleteItems(UIDList(ref)));
        return CScriptProvider::HandleMethod(method, data, parent);
    }

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        const UIDRef item = refOf(parent);
        if (item.IsNull()) return kScriptObjectInvalidError;
        // Bounds are the one property that can be written, so they are handled before the general
        // refusal below.
        if (property == kBoundsProperty && data->IsPropertyPut()) {
            ScriptData value;
            PMRect r;
            if (ErrorCode code = data->ExtractRequestData(property, value)) return code;
            // The list is checked in full before the command is built, so a bad rectangle does not
            // touch the item.
            if (ErrorCode code = readRect(value, r)) return code;
            return settle(LayoutCmds::SetBoundingBox(UIDList(item), {r, CoordinateSpace::kPasteboard}));
        }
        if (data->IsPropertyPut()) return kScriptReadOnlyError;
        if (property == kIDProperty) return reply(data, parent, property, item.GetUID().Get());
        if (property == kBoundsProperty) return replyRect(data, parent, property, Geometry::GetBoundsInPasteboard(item));
        return CScriptProvider::AccessProperty(property, data, parent);
    }

    ErrorCode CountObjects(ScriptID type, IScript* parent, std::int32_t& count) override {
        const UIDRef page = refOf(parent);
        if (page.IsNull()) return kScriptObjectInvalidError;
        // The list is built again for each count and each lookup, so changes to the page show at
        // once. The type passes through, and text frames are counted apart from other items.
        count = static_cast<std::int32_t>(itemsOn(page, type).size());
        return kSuccess;
    }
    ErrorCode GetNthObject(ScriptID type, IScript* parent, std::int32_t n, ScriptData& out) override {
        const UIDRef page = refOf(parent);
        if (page.IsNull()) return kScriptObjectInvalidError;
        const std::vector<UID> items = itemsOn(page, type);
        if (n < 0 || n >= static_cast<std::int32_t>(items.size())) return kScriptIndexError;
        InterfacePtr<IScript> script(ScriptUtils::QueryScript(UIDRef(page.GetDataBase(), items[static_cast<std::size_t>(n)])));
        if (!script) return kScriptObjectInvalidError;
        out.SetObject(script.get());
        return kSuccess;
    }

private:
    // A text frame on the page, on its document's first content layer;
    // without bounds it fills the page's margins.
    static ErrorCode addTextFrame(IScriptRequestData* data, IScript* parent, const UIDRef& page) {
        IDataBase* db = page.GetDataBase();
        InterfacePtr<ISpread> spread(UIDRef(db, LayoutUtils::GetSpreadOf(page)), ISpread::kDefaultIID);
        InterfacePtr<ILayerList> layers(LayoutUtils::GetDocument(db), ILayerList::kDefaultIID);
        // Two layers are needed because the first content layer is taken from index 1, not index
        // 0.
        if (!spread || !layers || layers->GetCount() < 2) return kScriptObjectInvalidError;
        // A text frame comes with its columns and an empty story, as one made
        // by hand does: the text helpers work on the story.
        TextCmdSpec spec;
        // The parent of the frame is this spread's own layer for that document layer, not the
        // page.
        spec.parent = UIDRef(db, spread->GetSpreadLayerUID(layers->GetNthUID(1)));
        spec.content = kFrameText;
        ScriptData bounds;
        if (data->ExtractRequestData(kBoundsProperty, bounds) == kSuccess) {
            // Bounds that are given but malformed are an error; they do not fall back to the
            // margins.
            if (ErrorCode code = readRect(bounds, spec.bounds)) return code;
        } else {
            PMRect margins;
            // Without a margin interface the default rectangle is used. Its four members are
            // distances from the page's edges, not coordinates.
            if (InterfacePtr<IMargins> m(page, IMargins::kDefaultIID); m) margins = m->GetMargins();
            InterfacePtr<IGeometry> geometry(page, IGeometry::kDefaultIID);
            if (!geometry) return kScriptObjectInvalidError;
            PMRect r = geometry->GetBoundingBox();
            // A page box of 0, 0, 612, 792 with margins of 36 on every side gives 36, 36, 576,
            // 756.
            r = {r.left + margins.left, r.top + margins.top, r.right - margins.right, r.bottom - margins.bottom};
            // The page's box is in its own coordinates, while bounds from a script are already in
            // pasteboard ones. The conversion brings both branches to the same system.
            Geometry::TransformInnerRectToPasteboard(page, r);
            spec.bounds = r;
        }
        UID frame;
        if (ErrorCode code = TextCmds::NewFrame(spec, &frame)) return settle(code);
        return ScriptUtils::AppendObjectReply(data, parent, kCreateMethod, UIDRef(db, frame));
    }
};

// ---- script arguments ----

class ScriptArgsProvider : public SingletonScriptProvider {
public:
    using SingletonScriptProvider::SingletonScriptProvider;
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        // Handled first because it is the one method without a name; everything after this block
        // needs one.
        if (method == kClearMethod) {
            ScriptUtils::ClearScriptArgs();
            return kSuccess;
        }
        ScriptData nameData;
        PMString name;
        if (ErrorCode code = data->ExtractRequestData(kNameProperty, nameData)) return code;
        if (nameData.GetPMString(name) != kSuccess) return kScriptWrongTypeError;
        std::string value;
        // The lookup runs once for all named methods. getValue replies with the text alone, so a
        // script that must know whether the name exists has to ask isDefined.
        const bool defined = ScriptUtils::GetScriptArg(name.GetUTF8String(), value);
        if (method == kGetValueMethod) return reply(data, parent, method, value);
        if (method == kIsDefinedMethod) return reply(data, parent, method, defined);
        if (method == kSetValueMethod) {
            ScriptData valueData;
            PMString text;
            if (ErrorCode code = data->ExtractRequestData(kValueParameter, valueData)) return code;
            // Values are stored as text. Both parameters are checked before the store, so a failed
            // call leaves the arguments as they were.
            if (valueData.GetPMString(text) != kSuccess) return kScriptWrongTypeError;
            ScriptUtils::SetScriptArg(name.GetUTF8String(), text.GetUTF8String());
            return kSuccess;
        }
        return CScriptProvider::HandleMethod(method, data, parent);
    }
};

// Each line ties a class to the implementation ID that the boss table below refers to. A new
// provider needs an entry here, one there and a scripting resource naming its boss.
CREATE_PMINTERFACE(AppScriptProvider, impl::kAppScriptProviderImpl);
CREATE_PMINTERFACE(DocumentScriptProvider, impl::kDocumentScriptProviderImpl);
CREATE_PMINTERFACE(PageScriptProvider, impl::kPageScriptProviderImpl);
CREATE_PMINTERFACE(SectionScriptProvider, impl::kSectionScriptProviderImpl);
CREATE_PMINTERFACE(PageItemScriptProvider, impl::kPageItemScriptProviderImpl);
CREATE_PMINTERFACE(ScriptArgsProvider, impl::kScriptArgsProviderImpl);

// Each provider has its own boss with the provider interface alone. The resources below name these
// bosses, which is how a script's method or property finds its class.
const BossRegistration sProviders[] = {
    {kAppScriptProviderBoss, "kAppScriptProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kAppScriptProviderImpl)}}},
    {kDocumentScriptProviderBoss, "kDocumentScriptProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kDocumentScriptProviderImpl)}}},
    {kPageScriptProviderBoss, "kPageScriptProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kPageScriptProviderImpl)}}},
    {kSectionScriptProviderBoss, "kSectionScriptProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kSectionScriptProviderImpl)}}},
    {kPageItemScriptProviderBoss, "kPageItemScriptProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kPageItemScriptProviderImpl)}}},
    {kScriptArgsProviderBoss, "kScriptArgsProviderBoss", ClassID(),
     {{kScriptProviderIID, ImplementationID(impl::kScriptArgsProviderImpl)}}},
};

// The host's scripting resources.
const ScriptResourceRegistration sResources[] = {
    ScriptResourceRegistration({kAppScriptProviderBoss,
                                {{kApplication, "Application", nullptr}},
                                {{kOpenMethod, "open", {kApplication}, kObjectType, {{kFromParameter, "file", kFileType}}}},
                                {{kActiveDocumentProperty, "activeDocument", {kApplication}, kObjectType, true},
                                 {kScriptArgsProperty, "scriptArgs", {kApplication}, kObjectType, true}},
                                {{"SaveOptions", {{"no", kSaveNo}, {"yes", kSaveYes}, {"ask", kSaveAsk}}}}}),
    ScriptResourceRegistration(
        {kDocumentScriptProviderBoss,
         {{kDocument, "Document", "documents", {kApplication}}},
         {{kCreateMethod, "add", {kDocument}, kObjectType, {}, true},
          {kSaveMethod, "save", {kDocument}, kObjectType, {{kToParameter, "to", kFileType, true}}},
          {kCloseMethod, "close", {kDocument}, kVoidType, {{kSavingParameter, "saving", kEnumType, true}}}},
         {{kNameProperty, "name", {kDocument}, kStringType, true},
          {kFilePathProperty, "filePath", {kDocument}, kStringType, true},
          {kModifiedProperty, "modified", {kDocument}, kBooleanType, true}}}),
    ScriptResourceRegistration({kPageScriptProviderBoss,
                                {{kPage, "Page", "pages", {kDocument}}},
                                {{kCreateMethod, "add", {kPage}, kObjectType, {}, true},
                                 {kRemoveMethod, "remove", {kPage}}},
                                {{kIDProperty, "id", {kPage}, kInt32Type, true},
                                 {kNameProperty, "name", {kPage}, kStringType, true},
                                 {kBoundsProperty, "bounds", {kPage}, kListType, true}}}),
    ScriptResourceRegistration({kSectionScriptProviderBoss,
                                {{kSection, "Section", "sections", {kDocument}}},
                                {},
                                {{kContinueNumberingProperty, "continueNumbering", {kSection}, kBooleanType},
                                 {kPageNumberStartProperty, "pageNumberStart", {kSection}, kInt32Type}}}),
    ScriptResourceRegistration(
        {kPageItemScriptProviderBoss,
         {{kPageItem, "PageItem", "pageItems", {kPage}},
          {kTextFrame, "TextFrame", "textFrames", {kPage}, kPageItem},
          {kRectangle, "Rectangle", nullptr, {}, kPageItem},
          {kGroup, "Group", nullptr, {}, kPageItem}},
         {{kCreateMethod, "add", {kTextFrame}, kObjectType, {{kBoundsProperty, "bounds", kListType, true}}, true},
          {kRemoveMethod, "remove", {kPageItem}}},
         {{kIDProperty, "id", {kPageItem}, kInt32Type, true}, {kBoundsProperty, "bounds", {kPageItem}, kListType}}}),
    ScriptResourceRegistration({kScriptArgsProviderBoss,
                                {{kScriptArgs, "ScriptArgs", nullptr}},
                                {{kGetValueMethod, "getValue", {kScriptArgs}, kStringType,
                                  {{kNameProperty, "name", kStringType}}},
                                 {kSetValueMethod, "setValue", {kScriptArgs}, kVoidType,
                                  {{kNameProperty, "name", kStringType}, {kValueParameter, "value", kStringType}}},
                                 {kIsDefinedMethod, "isDefined", {kScriptArgs}, kBooleanType,
                                  {{kNameProperty, "name", kStringType}}},
                                 {kClearMethod, "clear", {kScriptArgs}}}}),
};

}  // namespace

}  // namespace host

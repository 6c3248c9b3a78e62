// Paragraph and character styles, swatches and page item fills; the
// resolution of text attributes; text targets and the style suite.
#include "host/BossImpl.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/text/TextStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace host {

// The last layer that Resolve falls back on. The map is built on the first call and never freed,
// so the returned reference stays good until the program ends.
const AttrMap& DefaultTextAttributes() {
    static const AttrMap* defaults = new AttrMap{
        {kTextAttrPointSize, AttrValue::Number(12)},
        {kTextAttrLeading, AttrValue::Number(-1)},
        {kTextAttrFont, AttrValue::Text(u"Serif")},
        {kTextAttrFontStyle, AttrValue::Text(u"Regular")},
        {kTextAttrFillSwatch, AttrValue::Text(u"Black")},
        {kTextAttrLeftIndent, AttrValue::Number(0)},
        {kTextAttrRightIndent, AttrValue::Number(0)},
        {kTextAttrFirstLineIndent, AttrValue::Number(0)},
        {kTextAttrSpaceBefore, AttrValue::Number(0)},
        {kTextAttrSpaceAfter, AttrValue::Number(0)},
        {kTextAttrAlignment, AttrValue::Number(kAlignLeft)},
        {kTextAttrStart, AttrValue::Number(kStartAnywhere)},
        {kTextAttrTabStops, AttrValue::List({})},
        {kTextAttrIndentFlag, AttrValue::Number(0)},
    };
    return *defaults;
}

namespace text {
namespace {

// A style's name changed (made, renamed, restored or read): its table's
// index of names follows.
void NoteStyleName(const Boss* style, const PMString& name);

// Holds one style's name, kind and own attributes. Both ways of changing it, Set and ReadWrite,
// have to keep the style table's name index and the composed stories in step, and fGiven tells
// them whether the style has been filled in before.
class StyleInfoImpl : public CPMUnknown<IStyleInfo> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    StyleKind GetKind() const override { return fKind; }
    const AttrMap& GetAttributes() const override { return fAttrs; }
    void Set(const PMString& name, StyleKind kind, const AttrMap& attributes) override {
        // Equal values return before PreDirty, so setting a style to what it already is leaves no
        // change behind and makes no story compose again.
        if (name == fName && kind == fKind && attributes == fAttrs) return;
        PreDirty();
        // The old name is copied because fName is overwritten before the two are compared below.
        const PMString former = fName;
        fName = name;
        fKind = kind;
        fAttrs = attributes;
        // A style set for the first time is in no table yet: its table reads
        // its name when it is added.
        if (!(former == fName) && fGiven) NoteStyleName(fBoss, fName);
        // A style just made is in no story's runs yet: no story composes
        // again (a walk over every object for each new style made importing
        // many styles cost their square).
        if (fGiven) DamageAllStories(fBoss->fDataBase);
        fGiven = true;
    }
    // Serves both directions, so the order of the transfers is the stored layout. When writing it
    // stops after the attributes; when reading it goes on to tell the table of a changed name.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        const PMString former = fName;
        fName.ReadWrite(s);
        // The kind travels through a 32-bit local, so its stored width does not depend on the
        // enum's underlying type. When writing, the cast back merely puts the same value in place.
        std::int32_t kind = static_cast<std::int32_t>(fKind);
        s.XferInt32(kind);
        fKind = static_cast<StyleKind>(kind);
        XferAttrMap(s, fAttrs);
        if (!s.IsReading()) return;
        if (!(former == fName)) NoteStyleName(fBoss, fName);
        fGiven = true;
        // A document being opened has composed nothing yet.
        if (fBoss->fDataBase && !fBoss->fDataBase->IsBuilding()) DamageAllStories(fBoss->fDataBase);
    }

private:
    PMString fName;
    StyleKind fKind = StyleKind::kParagraph;
    AttrMap fAttrs;
    bool fGiven = false;  // set or read before
};

// A style added to a table's list, taken back or made again.
class AddStyleEdit : public Journal::Edit {
public:
    AddStyleEdit(StyleKind kind, UID style) : fKind(kind), fStyle(style) {}
    void Undo(IDataBase* db, UID uid) override { put(db, uid, false); }
    void Redo(IDataBase* db, UID uid) override { put(db, uid, true); }

private:
    void put(IDataBase* db, UID uid, bool add) const;
    StyleKind fKind;
    UID fStyle;
};

// The three UID lists and the default are the stored state; the maps beside them are an index
// built from the lists when a lookup needs it. A change either updates the index in place or sets
// fStale, and lookups by style name call Index() before they touch the maps. List order matters,
// since the earliest style wins when names repeat.
class StyleTableImpl : public CPMUnknown<IStyleTable> {
public:
    using CPMUnknown::CPMUnknown;
    // Hands out the live list, not a copy: adding a style of that kind can move its storage, so
    // iterators into it must not be kept across AddStyle.
    const std::vector<UID>& GetStyles(StyleKind kind) const override {
        return kind == StyleKind::kParagraph ? fPara : fChar;
    }
    // The first style of the list with the name, as a walk over the list
    // would find it; the index names the candidates.
    UID FindStyle(StyleKind kind, const PMString& name) const override {
        Index();
        const std::size_t k = Slot(kind);
        // The key may also match styles by last group or by colon path, so the candidates found
        // here are not all exact matches. A style filed as group A, name B is a candidate for "B",
        // but the full name comparison below rejects it.
        const auto found = fByKey[k].find(name.GetWideString().Units());
        if (found == fByKey[k].end()) return kInvalidUID;
        UID best;
        std::size_t bestPlace = SIZE_MAX;
        for (UID uid : found->second) {
            InterfacePtr<IStyleInfo> info(UIDRef(fBoss->fDataBase, uid), kStyleInfoIID);
            if (!info || !(info->GetName() == name)) continue;  // deleted since
            // The lookup with at() relies on a rule of the index: a style gets its place before it
            // is filed under any key, so each candidate has one.
            const std::size_t place = fPlace[k].at(uid.Get());
            if (place < bestPlace) {
                best = uid;
                bestPlace = place;
            }
        }
        return best;
    }
    // Unlike FindStyle, returns each style filed under the key, whether by full name, last group
    // or colon path, in list order. The plain flag is true when no listed style of the kind is
    // gone or oddly named, and it is set even if nothing is found.
    std::vector<UID> FindStylesByPath(StyleKind kind, const PMString& name, bool* plain) const override {
        Index();
        const std::size_t k = Slot(kind);
        if (plain) *plain = fOdd[k] == 0;
        const auto found = fByKey[k].find(name.GetWideString().Units());
        if (found == fByKey[k].end()) return {};
        // Sorted as a copy, because the order within a key's own list follows filing and renaming,
        // not the places in the table.
        std::vector<UID> out = found->second;
        std::sort(out.begin(), out.end(), [&](UID a, UID b) { return fPlace[k].at(a.Get()) < fPlace[k].at(b.Get()); });
        return out;
    }
    // The name of a listed style changed.
    void Renamed(UID style, const PMString& name) {
        // A stale index needs no repair here: the next Index() reads the current names from the
        // styles themselves.
        if (fStale) return;
        for (std::size_t k = 0; k < 2; ++k) {
            // Limits the work to the kinds that list this style. Its place stays as it is, since a
            // rename changes the keys and not the position.
            if (!fPlace[k].count(style.Get())) continue;
            Unlist(k, style);
            List(k, style, name.GetWideString().Units());
        }
    }
    UID GetDefaultParaStyleUID() const override { return fDefault; }
    const std::vector<UID>& GetSwatches() const override { return fSwatches; }
    // Swatches have no index: the list is walked in order, the first with the name wins, and UIDs
    // that no longer yield a swatch are passed over.
    UID FindSwatch(const PMString& name) const override {
        for (UID uid : fSwatches) {
            InterfacePtr<ISwatch> sw(UIDRef(fBoss->fDataBase, uid), kSwatchIID);
            if (sw && sw->GetName() == name) return uid;
        }
        return kInvalidUID;
    }
    void AddStyle(StyleKind kind, UID style) override {
        // Journaled as the one style added: a copy of the whole table before
        // each style made cost the square of the styles.
        PreDirtyImplementationWith(fBoss, this, [&] { return Journal::MakeEdit<AddStyleEdit>(kind, style); });
        // The list is extended even when the index cannot follow, because the index can be rebuilt
        // from the list but not the other way round.
        std::vector<UID>& list = kind == StyleKind::kParagraph ? fPara : fChar;
        list.push_back(style);
        const std::size_t k = Slot(kind);
        // With a stale index there is nothing to keep up. A style that already has a place keeps
        // its first one, just as Index() would decide.
        if (fStale || fPlace[k].count(style.Get())) return;
        // The place is the position just filled: the third style added to a list gets place 2.
        fPlace[k].emplace(style.Get(), list.size() - 1);
        InterfacePtr<IStyleInfo> info(UIDRef(fBoss->fDataBase, style), kStyleInfoIID);
        if (!info)
            ++fOdd[k];
        else if (info->GetName().empty())
            fStale = true;  // named later: read again when next asked
        else
            List(k, style, info->GetName().GetWideString().Units());
    }
    // A journaled addition taken back (the last of its list) or made again.
    void PutStyle(StyleKind kind, UID style, bool add) {
        PreDirtyImplementation(fBoss, this);  // while restoring: counts the change, keeps nothing
        std::vector<UID>& list = kind == StyleKind::kParagraph ? fPara : fChar;
        if (add)
            list.push_back(style);
        else if (!list.empty() && list.back() == style)
            list.pop_back();
        fStale = true;
    }
    void AddSwatch(UID swatch) override {
        PreDirty();
        fSwatches.push_back(swatch);
    }
    void SetDefaultParaStyleUID(UID style) override { change(this, fDefault, style); }
    // The order of the four transfers is the stored layout. The index is left out, as it can be
    // made again from the lists and the styles.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferUIDs(fPara);
        s.XferUIDs(fChar);
        s.XferUIDs(fSwatches);
        s.XferID(fDefault);
        if (s.IsReading()) fStale = true;  // opened, undone or aborted: made again when next asked
    }

private:
    static std::size_t Slot(StyleKind kind) { return kind == StyleKind::kParagraph ? 0 : 1; }
    // A name, its last group and its path with ':': the keys it is found by.
    static std::vector<std::u16string> Keys(const std::u16string& name) {
        std::vector<std::u16string> keys{name};
        const auto last = name.rfind(kGroupSeparator);
        if (last == std::u16string::npos) return keys;
        keys.push_back(name.substr(last + 1));
        std::u16string colons = name;
        std::replace(colons.begin(), colons.end(), kGroupSeparator, u':');
        keys.push_back(std::move(colons));
        return keys;
    }
    // A NUL or a lone surrogate: a name that readers may take otherwise.
    static bool Odd(const std::u16string& name) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char16_t c = name[i];
            if (c == 0) return true;
            // A high surrogate followed by a low one is a proper pair. D83D DE00 passes, while
            // D83D alone, or DE00 without a high half before it, reaches the test below and makes
            // the name odd.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
                // Steps over the low half as well; otherwise the next round would take it for a
                // lone surrogate.
                ++i;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) return true;
        }
        return false;
    }
    // Const because lookups on a const table build the index through it; it writes only mutable
    // members. A style already filed under its old name must go through Unlist first, or the old
    // keys would remain and fOdd could count it twice.
    void List(std::size_t k, UID style, const std::u16string& name) const {
        for (std::u16string& key : Keys(name)) {
            std::vector<UID>& styles = fByKey[k][std::move(key)];
            if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
        }
        // The name is kept as filed because, by the time of a rename, the style itself already
        // holds the new one and the old keys could not be worked out from it.
        fNameOf[k][style.Get()] = name;
        if (Odd(name)) ++fOdd[k];
    }
    void Unlist(std::size_t k, UID style) const {
        const auto named = fNameOf[k].find(style.Get());
        // A style that was gone when the index was made has a place but no filed name, so there is
        // nothing to take out.
        if (named == fNameOf[k].end()) return;
        for (const std::u16string& key : Keys(named->second)) {
            if (auto found = fByKey[k].find(key); found != fByKey[k].end()) {
                std::erase(found->second, style);
                // Dropping emptied entries keeps the map from growing with every rename.
                if (found->second.empty()) fByKey[k].erase(found);
            }
        }
        // Balances the count made in List, and must read the filed name before the next line
        // erases it.
        if (Odd(named->second)) --fOdd[k];
        fNameOf[k].erase(named);
    }
    // Rebuilds everything from the two lists if the index is stale, and otherwise costs one test.
    // Slot 0 is paragraph styles and slot 1 the other kind, matching Slot().
    void Index() const {
        if (!fStale) return;
        for (std::size_t k = 0; k < 2; ++k) {
            fByKey[k].clear();
            fNameOf[k].clear();
            fPlace[k].clear();
            fOdd[k] = 0;
            const std::vector<UID>& list = k == 0 ? fPara : fChar;
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A UID listed twice keeps its first place and is filed once. A list of 7, 9, 7, 4
                // gives 7 place 0, 9 place 1 and 4 place 3: places are list positions and may have
                // gaps.
                if (!fPlace[k].emplace(list[i].Get(), i).second) continue;
                InterfacePtr<IStyleInfo> info(UIDRef(fBoss->fDataBase, list[i]), kStyleInfoIID);
                if (info)
                    List(k, list[i], info->GetName().GetWideString().Units());
                else
                    ++fOdd[k];  // a listed style that is gone
            }
        }
        fStale = false;
    }

    std::vector<UID> fPara, fChar, fSwatches;
    UID fDefault;
    static constexpr char16_t kGroupSeparator = 0xE00B;
    // By kind: the styles of each key (name, last group, path with ':'),
    // each style's name as listed, its first place in the list, and how many
    // listed styles are gone or oddly named. Never stored.
    mutable std::unordered_map<std::u16string, std::vector<UID>> fByKey[2];
    mutable std::size_t fOdd[2] = {0, 0};
    mutable std::unordered_map<std::uint32_t, std::u16string> fNameOf[2];
    mutable std::unordered_map<std::uint32_t, std::size_t> fPlace[2];
    // Starts out stale, so the first lookup by name builds the index.
    mutable bool fStale = true;
};

// PutStyle is not part of IStyleTable, hence the cast to the implementation. If no table is found
// the cast yields null and the edit does nothing.
void AddStyleEdit::put(IDataBase* db, UID uid, bool add) const {
    InterfacePtr<IStyleTable> table(UIDRef(db, uid), kStyleTableIID);
    if (auto* impl = dynamic_cast<StyleTableImpl*>(table.get())) impl->PutStyle(fKind, fStyle, add);
}

// Called after the style has taken its new name. A style without a database is ignored, and one
// that is in no list is skipped by Renamed.
void NoteStyleName(const Boss* style, const PMString& name) {
    IDataBase* db = style ? style->fDataBase : nullptr;
    if (!db) return;
    // A document's table, else the application workspace's.
    InterfacePtr<IStyleTable> table = TextUtils::QueryStyleTable(db);
    if (!table) table = InterfacePtr<IStyleTable>(UIDRef(db, db->GetRootUID()), kStyleTableIID);
    if (auto* impl = dynamic_cast<StyleTableImpl*>(table.get())) impl->Renamed(style->fUID, name);
}

// A named colour. The list of components may be empty, as it is for the "None" swatch made in
// fillDefaults. Setting equal values returns before PreDirty and so counts as no change.
class SwatchImpl : public CPMUnknown<ISwatch> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    const std::vector<PMReal>& GetColor() const override { return fColor; }
    void Set(const PMString& name, const std::vector<PMReal>& cmyk) override {
        if (name == fName && cmyk == fColor) return;
        PreDirty();
        fName = name;
        fColor = cmyk;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        fName.ReadWrite(s);
        XferReals(s, fColor);
    }

private:
    PMString fName;
    std::vector<PMReal> fColor;
};

// A page item's fill: a swatch, held by UID and not by name, and a tint that starts at 100. The
// swatch is transferred before the tint, and that order is the stored layout.
class FillDataImpl : public CPMUnknown<IFillData> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetSwatchUID() const override { return fSwatch; }
    PMReal GetTint() const override { return fTint; }
    void Set(UID swatch, PMReal tint) override {
        if (swatch == fSwatch && tint == fTint) return;
        PreDirty();
        fSwatch = swatch;
        fTint = tint;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferID(fSwatch);
        s.XferReal(fTint);
    }

private:
    UID fSwatch;
    PMReal fTint = 100;
};

// A passing selection and not document data: it has no ReadWrite, is registered as non-persistent,
// and its setter does not call PreDirty. The range is kept as given, so readers do their own
// clamping.
class TextTargetImpl : public CPMUnknown<ITextTarget> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTextFocus(const UIDRef& story, std::int32_t start, std::int32_t end) override {
        fStory = story;
        fStart = start;
        fEnd = end;
    }
    UIDRef GetStoryRef() const override { return fStory; }
    std::int32_t GetStart() const override { return fStart; }
    std::int32_t GetEnd() const override { return fEnd; }

private:
    UIDRef fStory;
    std::int32_t fStart = 0, fEnd = 0;
};

class ParaStyleSuiteImpl : public CPMUnknown<IParaStyleSuite> {
public:
    using CPMUnknown::CPMUnknown;
    // Finds the text target on its own boss, where kTextTargetBoss registers the two together.
    // Only the start of the range counts, so a selection over several paragraphs reports the style
    // at its start; a start of -5 is read as 0. A missing target or story gives kInvalidUID.
    UID GetParaStyleUID() const override {
        InterfacePtr<ITextTarget> target(this, kTextTargetIID);
        if (!target) return kInvalidUID;
        InterfacePtr<ITextModel> model(target->GetStoryRef(), kTextModelIID);
        return model ? model->GetParaStyleUID(std::max(target->GetStart(), 0), nullptr) : kInvalidUID;
    }
};

// A new document gets the default paragraph style and the three swatches.
void fillDefaults(IDataBase* db, IStyleTable* table) {
    // A valid default style means the table has been filled before, so a second call adds nothing.
    // The null test covers makeDefaults, which passes on whatever the query returned.
    if (!table || table->GetDefaultParaStyleUID().IsValid()) return;
    UID style = db->NewObject(kStyleBoss);
    // Named before it is added, so that AddStyle can file it at once; an unnamed style would make
    // the index stale. It has no attributes of its own, so its text falls through to
    // DefaultTextAttributes.
    model::Get<IStyleInfo>(db, style)->Set(PMString(kDefaultParaStyleName, PMString::kDontTranslateDuringCall),
                                           StyleKind::kParagraph, {});
    table->AddStyle(StyleKind::kParagraph, style);
    table->SetDefaultParaStyleUID(style);
    // "Black" is also the name that DefaultTextAttributes gives as the fill swatch, so the two
    // spellings have to stay the same.
    const std::pair<const char*, std::vector<PMReal>> swatches[] = {
        {"None", {}}, {"Paper", {0, 0, 0, 0}}, {"Black", {0, 0, 0, 100}}};
    for (const auto& [name, cmyk] : swatches) {
        UID sw = db->NewObject(kSwatchBoss);
        model::Get<ISwatch>(db, sw)->Set(PMString(name, PMString::kDontTranslateDuringCall), cmyk);
        table->AddSwatch(sw);
    }
}

void makeDefaults(IDataBase* db) { fillDefaults(db, TextUtils::QueryStyleTable(db).get()); }

}  // namespace

// Returns a reference in every case, which is why the empty map is static. The reference shows the
// style's live map, so a later Set on that style changes what the caller sees.
const AttrMap& StyleAttributes(IDataBase* db, UID style) {
    static const AttrMap empty;
    if (!db || !style.IsValid()) return empty;
    InterfacePtr<IStyleInfo> info(UIDRef(db, style), kStyleInfoIID);
    return info ? info->GetAttributes() : empty;  // the style object keeps it
}

// Looks from the most specific layer to the most general: character override, character style,
// paragraph override, paragraph style, defaults. If a character style says 9 points and a
// paragraph override says 14, the result is 9; without the character style it is 14, and with no
// layer setting it, 12. An attribute unknown even to the defaults gives an empty AttrValue.
AttrValue Resolve(IDataBase* db, const Run& para, const Run& chr, std::uint32_t attr) {
    if (auto it = chr.overrides.find(attr); it != chr.overrides.end()) return it->second;
    const AttrMap& cs = StyleAttributes(db, chr.style);
    if (auto it = cs.find(attr); it != cs.end()) return it->second;
    if (auto it = para.overrides.find(attr); it != para.overrides.end()) return it->second;
    const AttrMap& ps = StyleAttributes(db, para.style);
    if (auto it = ps.find(attr); it != ps.end()) return it->second;
    const AttrMap& d = DefaultTextAttributes();
    auto it = d.find(attr);
    return it != d.end() ? it->second : AttrValue{};
}

// Finding the stories walks all objects of the database, so this is costly to call in a loop. Each
// story is damaged with position 0, since a style may be in use anywhere in the text.
void DamageAllStories(IDataBase* db) {
    if (!db) return;
    for (UID uid : TextUtils::AllStories(db))
        if (auto* s = text::StoryOf(db, uid)) s->DamageText(0);
}

using namespace textimpl;
// The four persistent classes are those with a ReadWrite; the target and the suite below keep
// nothing in the database.
CREATE_PERSIST_PMINTERFACE(StyleInfoImpl, kStyleInfoImpl);
CREATE_PERSIST_PMINTERFACE(StyleTableImpl, kStyleTableImpl);
CREATE_PERSIST_PMINTERFACE(SwatchImpl, kSwatchImpl);
CREATE_PERSIST_PMINTERFACE(FillDataImpl, kFillDataImpl);
CREATE_PMINTERFACE(TextTargetImpl, kTextTargetImpl);
CREATE_PMINTERFACE(ParaStyleSuiteImpl, kParaStyleSuiteImpl);

namespace {
const BossRegistration sStyleClasses[] = {
    {kStyleBoss, "kStyleBoss", ClassID(), {{kStyleInfoIID, ImplementationID(kStyleInfoImpl)}}},
    {kSwatchBoss, "kSwatchBoss", ClassID(), {{kSwatchIID, ImplementationID(kSwatchImpl)}}},
    {kTextTargetBoss,
     "kTextTargetBoss",
     ClassID(),
     {{kTextTargetIID, ImplementationID(kTextTargetImpl)}, {kParaStyleSuiteIID, ImplementationID(kParaStyleSuiteImpl)}}},
};
// The same table class serves documents and the application workspace, which is why NoteStyleName
// has to look in both places.
const AddInRegistration sStyleTable(kDocWorkspaceBoss, kStyleTableIID, ImplementationID(kStyleTableImpl));
const AddInRegistration sWorkspaceStyles(kWorkspaceBoss, kStyleTableIID, ImplementationID(kStyleTableImpl));
const AddInRegistration sFill(kPageItemBoss, kFillDataIID, ImplementationID(kFillDataImpl));
// The constructor of the static object adds makeDefaults to the model's hooks while the program's
// statics are initialised; the other two hook slots stay unused.
struct StyleHooks {
    StyleHooks() { model::AddHooks({&makeDefaults, nullptr, nullptr}); }
} sStyleHooks;
}  // namespace

}  // namespace text

namespace TextUtils {

// Answers only for a database whose root is a document. For others, such as the application
// workspace, the result is an empty pointer, which callers must test.
InterfacePtr<IStyleTable> QueryStyleTable(IDataBase* db) {
    if (!db) return {};
    InterfacePtr<IDocument> doc(UIDRef(db, db->GetRootUID()), kDocumentIID);
    return doc ? InterfacePtr<IStyleTable>(doc->GetDocWorkSpace(), kStyleTableIID) : InterfacePtr<IStyleTable>();
}

InterfacePtr<IStyleTable> QueryWorkspaceStyleTable() {
    Session* session = Session::Get();
    IDataBase* db = session ? session->GetWorkspaceDataBase() : nullptr;
    if (!db) return {};
    InterfacePtr<IStyleTable> table(UIDRef(db, db->GetRootUID()), kStyleTableIID);
    if (table && !table->GetDefaultParaStyleUID().IsValid()) {
        // Made on first use, like the defaults of a new document.
        const bool building = db->IsBuilding();
        // The building flag is put back to its former value and not simply cleared, so a call made
        // while the database was already being built does not end that state early.
        db->SetBuilding(true);
        text::fillDefaults(db, table.get());
        db->SetBuilding(building);
    }
    return table;
}

// A null database or one that is not a document's gives kInvalidUID, the same answer as for a name
// that is not there.
UID FindStyle(IDataBase* db, StyleKind kind, const PMString& name) {
    auto table = QueryStyleTable(db);
    return table ? table->FindStyle(kind, name) : kInvalidUID;
}

UID FindSwatch(IDataBase* db, const PMString& name) {
    auto table = QueryStyleTable(db);
    return table ? table->FindSwatch(name) : kInvalidUID;
}

// Tests the class of every object, so the cost follows the size of the database and not the number
// of stories. The result is a fresh list in the order of AllUIDs.
std::vector<UID> AllStories(IDataBase* db) {
    std::vector<UID> out;
    if (!db) return out;
    for (UID uid : db->AllUIDs())
        if (db->GetClass(uid) == kTextStoryBoss) out.push_back(uid);
    return out;
}

}  // namespace TextUtils

}  // namespace host

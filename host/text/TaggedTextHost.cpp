// The tagged-text providers, the workspace's export settings and the
// command that makes an imported story with its styles and hyperlinks.
#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/text/TaggedTextPrivate.h"
#include "host/text/TextPrivate.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace host {

namespace tagged {
namespace {

using model::Get;

// Turns tagged text into a new story and a range of a story back into tagged text, and registers
// the objects that do both. An import first reads the whole input into a ReadText without touching
// the database, then hands it to a command whose Do calls MakeStory. StoryMaker makes the styles,
// then the hyperlinks, and the text last, because its runs refer to both by UID. Export takes the
// range from the target and the two settings from the active workspace, and lets Write build the
// bytes.
void fail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
}

// Serves one Make call. It keeps a reference to the ReadText and pointers into its definitions, so
// the ReadText must outlive it and stay unchanged.
class StoryMaker {
public:
    StoryMaker(IDataBase* db, const ReadText& read) : fDB(db), fRead(read) {}

    UIDRef Make() {
        fStyles = TextUtils::QueryStyleTable(fDB);
        if (!fStyles) {
            fail(kInvalidArgument, "tagged text goes into a document");
            return {};
        }
        // Must come before the first Style call: it sizes fMade and fDefinition, which Style
        // indexes without a check.
        IndexStyles();
        // The defined styles first, in the order of their definitions.
        for (const auto& def : fRead.definitions) Style(def.kind, static_cast<std::size_t>(def.name));
        // Names already made by the definitions loop come straight back from fMade, so these two
        // loops add only the names used without a definition, after the defined ones.
        for (std::size_t i = 0; i < fRead.paraStyles.size(); ++i) Style(StyleKind::kParagraph, i);
        for (std::size_t i = 0; i < fRead.charStyles.size(); ++i) Style(StyleKind::kCharacter, i);
        const std::vector<UID>& para = fMade[0];
        const std::vector<UID>& chr = fMade[1];
        const std::vector<UID> links = Hyperlinks();

        // Stands in for paragraph runs whose style index is -1. Character runs with -1 get no
        // style at all.
        const UID defaultStyle = fStyles->GetDefaultParaStyleUID();
        auto paraRun = [&](const ReadRun& r) {
            return text::Run{r.length, r.style >= 0 ? para[static_cast<std::size_t>(r.style)] : defaultStyle, r.overrides};
        };
        // A link turns into one more override on the run, holding the hyperlink's UID as a number;
        // a double holds a 32-bit UID exactly. Where no valid hyperlink came back, the text still
        // goes in, just without the attribute.
        auto charRun = [&](const ReadRun& r) {
            text::Run run{r.length, r.style >= 0 ? chr[static_cast<std::size_t>(r.style)] : kInvalidUID, r.overrides};
            if (r.link >= 0 && links[static_cast<std::size_t>(r.link)].IsValid())
                run.overrides[kTextAttrHyperlink] = AttrValue::Number(links[static_cast<std::size_t>(r.link)].Get());
            return run;
        };
        text::Piece piece;
        piece.text = fRead.text;
        piece.paraRuns.reserve(fRead.paraRuns.size());
        piece.charRuns.reserve(fRead.charRuns.size());
        for (const auto& r : fRead.paraRuns) piece.paraRuns.push_back(paraRun(r));
        for (const auto& r : fRead.charRuns) piece.charRuns.push_back(charRun(r));

        const UID storyUID = text::NewStory(fDB, nullptr);
        text::StoryImpl* story = text::StoryOf(fDB, storyUID);
        // Inserting at 0 puts the text ahead of the carriage return the new story already has, so
        // that one stays last.
        story->Replace(0, 0, piece);
        // The story's own last paragraph and carriage return: as the text left them.
        const std::int32_t last = story->TotalLength() - 1;
        const text::Run lastPara = paraRun(fRead.lastPara), lastChar = charRun(fRead.lastChar);
        // Only the style and overrides are copied. The lengths of lastPara and lastChar are 0 and
        // would spoil the story's own runs. With five characters inserted before the story's
        // carriage return, the total is 6 and `last` is 5.
        story->EditRuns(true, last, last + 1, [&](text::Run& r) {
            r.style = lastPara.style;
            r.overrides = lastPara.overrides;
        });
        story->EditRuns(false, last, last + 1, [&](text::Run& r) {
            r.style = lastChar.style;
            r.overrides = lastChar.overrides;
        });
        return UIDRef(fDB, storyUID);
    }

private:
    // The text's names are read once each (the reader gives every name an
    // index); the document's styles are looked up by name once per name:
    // a search of the table for every name the text uses cost the square
    // of the names.
    static std::size_t Slot(StyleKind kind) { return kind == StyleKind::kParagraph ? 0 : 1; }
    const std::vector<std::u16string>& Names(StyleKind kind) const {
        return kind == StyleKind::kParagraph ? fRead.paraStyles : fRead.charStyles;
    }
    // Fills the lookup tables for both kinds, so that Style needs one hash lookup for each name
    // instead of a walk through the document's styles.
    void IndexStyles() {
        for (StyleKind kind : {StyleKind::kParagraph, StyleKind::kCharacter}) {
            // try_emplace keeps the first style when two of the document's styles share a name.
            for (UID uid : fStyles->GetStyles(kind))
                if (auto info = Get<IStyleInfo>(fDB, uid)) fExisting[Slot(kind)].try_emplace(info->GetName().GetWideString().Units(), uid);
            fMade[Slot(kind)].assign(Names(kind).size(), kInvalidUID);
            fDefinition[Slot(kind)].assign(Names(kind).size(), nullptr);
        }
        for (const auto& def : fRead.definitions) {
            const AttrMap*& first = fDefinition[Slot(def.kind)][static_cast<std::size_t>(def.name)];
            // A later definition of the same name is ignored. The pointer refers into
            // fRead.definitions, which does not grow any more.
            if (!first) first = &def.attributes;
        }
    }

    // The document's style of the text's name `index`; a missing one is
    // made, with the text's first definition of it when it has one.
    UID Style(StyleKind kind, std::size_t index) {
        // A reference to the slot, so each assignment to `made` below also records the style for
        // the next call with this index.
        UID& made = fMade[Slot(kind)][index];
        if (made.IsValid()) return made;
        const std::u16string& name = Names(kind)[index];
        // A style the document already has wins: it is used as it is, and the text's definition of
        // that name is not applied to it.
        if (auto it = fExisting[Slot(kind)].find(name); it != fExisting[Slot(kind)].end()) return made = it->second;
        const AttrMap* definition = fDefinition[Slot(kind)][index];
        made = fDB->NewObject(kStyleBoss);
        Get<IStyleInfo>(fDB, made)->Set(PMString{WideString(name)}, kind, definition ? *definition : AttrMap{});
        fStyles->AddStyle(kind, made);
        return made;
    }

    // Destinations first (a key the document has for another URL gets a
    // new one), then the hyperlinks; by the text's link index.
    std::vector<UID> Hyperlinks() {
        // One entry for each link of the text, in the same order, so that ReadRun::link can index
        // the result directly.
        std::vector<UID> out(fRead.links.size());
        auto table = TaggedText::QueryHyperlinkTable(fDB);
        if (!table) return out;
        std::map<std::int32_t, UID> byKey;
        for (const auto& d : fRead.dests) {
            // When the text defines a key twice, the first definition counts.
            if (byKey.count(d.key)) continue;
            const UID existing = table->FindDestination(d.key);
            // The same key with the same URL is the same destination and is shared, so importing a
            // text again does not pile up copies.
            if (existing.IsValid() && Get<IHyperlinkDestination>(fDB, existing)->GetURL() == WideString(d.url)) {
                byKey[d.key] = existing;
                continue;
            }
            const UID dest = fDB->NewObject(kHyperlinkURLDestinationBoss);
            // Suppose the document uses key 3 for another URL and its largest key is 7. The text's
            // destination 3 is then stored under key 8, while byKey[3] still leads the text's own
            // links to it.
            Get<IHyperlinkDestination>(fDB, dest)->Set(WideString(d.name), existing.IsValid() ? FreshKey(*table) : d.key,
                                                      WideString(d.url), d.hidden);
            // Has to happen before the next round, because both FindDestination and FreshKey look
            // at the table.
            table->AddDestination(dest);
            byKey[d.key] = dest;
        }
        for (std::size_t k = 0; k < out.size(); ++k) {
            // The text's own definition of a key goes before the document's, and a key the text
            // does not define may still name a destination the document has. A link with key -1,
            // or a key found in neither place, is made without a destination.
            const ReadLink& link = fRead.links[k];
            auto it = byKey.find(link.destKey);
            const UID dest = link.destKey < 0      ? kInvalidUID
                             : it != byKey.end() ? it->second
                                                 : table->FindDestination(link.destKey);
            out[k] = fDB->NewObject(kHyperlinkBoss);
            Get<IHyperlink>(fDB, out[k])->Set(WideString(link.name), dest);
            table->AddHyperlink(out[k]);
        }
        return out;
    }

    // A key no destination of the document has: the largest plus one, or
    // the least one free when the largest is the last a key can be.
    std::int32_t FreshKey(const IHyperlinkTable& table) const {
        const std::int32_t base = table.GetKeyBase();
        // The check keeps the addition from overflowing a signed 32-bit number.
        if (base < INT32_MAX) return base + 1;
        std::set<std::int32_t> used;
        for (UID d : table.GetDestinations())
            if (auto dest = Get<IHyperlinkDestination>(fDB, d)) used.insert(dest->GetKey());
        std::int32_t key = 0;
        // Walks the sorted keys from 0 for as long as there is no gap; lower_bound skips negative
        // ones. With 0, 1, 3 and INT32_MAX in use, `key` goes to 1, then 2, and stops there
        // because 3 is not 2.
        for (auto it = used.lower_bound(0); it != used.end() && *it == key; ++it) ++key;
        return key;
    }

    IDataBase* fDB;
    const ReadText& fRead;
    InterfacePtr<IStyleTable> fStyles;
    // By kind (paragraph, character): the document's styles by name, the
    // styles of the text's names.
    std::unordered_map<std::u16string, UID> fExisting[2];
    // kInvalidUID marks a name that Style has not resolved yet.
    std::vector<UID> fMade[2];
    std::vector<const AttrMap*> fDefinition[2];  // the first definition of each name
};

// ---- the import command ----

using ReadTextPtr = std::shared_ptr<const ReadText>;
using IImportCmdData = IValueData<ReadTextPtr, kTaggedTextImportCmdDataIID.value>;

class ImportCmd : public Command {
public:
    using Command::Command;
    // Returns nothing, so a failure shows only in the global error code. MakeStory has set it
    // already when it gives back a null reference. The item list carries the new story out to
    // runImport.
    void Do() override {
        InterfacePtr<IImportCmdData> data(this, kTaggedTextImportCmdDataIID);
        if (!data || !data->Get() || !fTarget) return fail(kInvalidArgument, "nothing to import");
        const UIDRef story = MakeStory(fTarget, *data->Get());
        if (!story.IsNull()) fItemList = UIDList(story);
    }
};

// The shared pointer keeps the read text alive for as long as the command's data holds it,
// whatever the caller does with its own copy.
ErrorCode runImport(IDataBase* db, ReadTextPtr read, UIDRef* story) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTaggedTextImportCmdBoss));
    if (!cmd) {
        fail(kFailure, "no import command");
        return kFailure;
    }
    cmd->SetName(PMString("Import tagged text", PMString::kDontTranslateDuringCall));
    cmd->SetTarget(db);
    InterfacePtr<IImportCmdData>(cmd.get(), kTaggedTextImportCmdDataIID)->Set(std::move(read));
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // `story` may be null, and it is written only on success, so a caller's value survives a
    // failed import.
    if (code == kSuccess && story && !cmd->GetItemList().IsEmpty()) *story = cmd->GetItemList().GetRef(0);
    return code;
}

// The rest of a stream as 16-bit units; `rewind`: put it back. False when
// the stream cannot be read or ends inside a unit.
bool readUnits(IPMStream* s, std::u16string& out, bool rewind) {
    if (!s || !s->IsReading() || !s->IsGood()) return false;
    const std::int64_t pos = s->GetPosition(), length = s->GetLength();
    if (pos >= 0 && length >= pos) {
        const std::int64_t bytes = length - pos;
        // Half a unit at the end is refused before anything is read, so the position has not
        // moved.
        if (bytes % 2 != 0) return false;
        out.resize(static_cast<std::size_t>(bytes / 2));
        // The bytes go straight into the string without swapping, so the units must be in this
        // machine's byte order.
        s->XferBytes(out.data(), static_cast<std::size_t>(bytes));
        // Taken before the Seek, so the answer is about the read and not about the repositioning.
        const bool ok = s->IsGood();
        if (rewind) s->Seek(pos);
        return ok;
    }
    // A stream that cannot tell its length: unit by unit to its end.
    for (char16_t c = 0;;) {
        s->XferBytes(&c, sizeof c);
        if (!s->IsGood()) return true;
        out.push_back(c);
    }
}

class ImportProviderImpl : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // Does the complete read and throws the result away, so asking costs as much as the reading
    // half of an import. It creates no command and changes no database.
    ImportAbility CanImportThisStream(IPMStream* stream) override {
        std::u16string text;
        if (!readUnits(stream, text, true)) return kCannotImport;
        return Read(text).skipped > 0 ? kPartialImport : kFullImport;
    }
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, UIFlags, UIDRef* story) override {
        std::u16string text;
        // The text is read before any command exists, so an unreadable stream leaves no trace in
        // the undo history.
        if (!db || !readUnits(stream, text, false)) {
            fail(kInvalidArgument, "no database or no 16-bit stream");
            return kInvalidArgument;
        }
        return runImport(db, std::make_shared<const ReadText>(Read(text)), story);
    }
};

// ---- export ----

bool isTaggedTextFormat(const PMString& format) { return format.GetUTF8String() == kTaggedTextFormatName; }

class ExportProviderImpl : public CPMUnknown<IExportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // The format name must match exactly, case included, and the target must offer ITextTarget.
    bool CanExportThisFormat(const IPMUnknown* target, const PMString& format) const override {
        return isTaggedTextFormat(format) && InterfacePtr<ITextTarget>(target, kTextTargetIID);
    }
    ErrorCode ExportToStream(IPMStream* stream, IDocument*, const IPMUnknown* target, const PMString& format,
                             UIFlags) override {
        // CanExportThisFormat has confirmed that the target has an ITextTarget, which is why
        // `focus` is used below without a check.
        if (!stream || stream->IsReading() || !CanExportThisFormat(target, format)) return kInvalidArgument;
        InterfacePtr<ITextTarget> focus(target, kTextTargetIID);
        InterfacePtr<ITextModel> model(focus->GetStoryRef(), kTextModelIID);
        if (!model) return kFailure;
        // These stand when there is no session or the workspace has no settings, and equal what a
        // new workspace holds.
        std::int32_t names = ITaggedTextExportPrefs::kLongTagNames, encoding = ITaggedTextExportPrefs::kUnicodeEncoding;
        if (Session* session = Session::Get()) {
            InterfacePtr<ITaggedTextExportPrefs> prefs(session->GetActiveWorkspace(), kTaggedTextExportPrefsIID);
            if (prefs) {
                names = prefs->GetTagNames();
                encoding = prefs->GetEncoding();
            }
        }
        // Just the value 1 selects short names or 7-bit output; another number in the settings
        // acts like 0.
        std::string bytes = Write(*model, focus->GetStart(), focus->GetEnd(), names == ITaggedTextExportPrefs::kShortTagNames,
                                  encoding == ITaggedTextExportPrefs::kASCIIEncoding);
        stream->XferBytes(bytes.data(), bytes.size());
        return stream->IsGood() ? kSuccess : kFailure;
    }
};

class ExportPrefsImpl : public CPMUnknown<ITaggedTextExportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetTagNames() const override { return fTagNames; }
    std::int32_t GetEncoding() const override { return fEncoding; }
    void SetTagNames(std::int32_t tagNames) override { change(this, fTagNames, tagNames); }
    void SetEncoding(std::int32_t encoding) override { change(this, fEncoding, encoding); }
    // One function serves loading and saving, so the order of these two fields is the stored form.
    // Swapping them would mix up the settings of workspaces already saved.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferInt32(fTagNames);
        s.XferInt32(fEncoding);
    }

private:
    std::int32_t fTagNames = kLongTagNames;
    std::int32_t fEncoding = kUnicodeEncoding;
};

}  // namespace

UIDRef MakeStory(IDataBase* db, const ReadText& read) { return StoryMaker(db, read).Make(); }

using namespace taggedimpl;
CREATE_PMINTERFACE(ImportProviderImpl, kImportProviderImpl);
CREATE_PMINTERFACE(ExportProviderImpl, kExportProviderImpl);
// Registered as persistent, unlike the others here, because its two fields are saved through
// ReadWrite.
CREATE_PERSIST_PMINTERFACE(ExportPrefsImpl, kExportPrefsImpl);
CREATE_PMINTERFACE(ImportCmd, kImportCmdImpl);
using ImportCmdData = model::ValueData<ReadTextPtr, kTaggedTextImportCmdDataIID.value>;
CREATE_PMINTERFACE(ImportCmdData, kImportCmdDataImpl);

namespace {
// The command class lists its data interface next to kCommandIID, which lets ImportCmd::Do find
// the data by asking itself.
const BossRegistration sTaggedClasses[] = {
    {kTaggedTextImportProviderBoss,
     "kTaggedTextImportProviderBoss",
     ClassID(),
     {{kImportProviderIID, ImplementationID(kImportProviderImpl)}}},
    {kTaggedTextExportProviderBoss,
     "kTaggedTextExportProviderBoss",
     ClassID(),
     {{kExportProviderIID, ImplementationID(kExportProviderImpl)}}},
    {kTaggedTextImportCmdBoss,
     "kTaggedTextImportCmdBoss",
     ClassID(),
     {{kCommandIID, ImplementationID(kImportCmdImpl)},
      {kTaggedTextImportCmdDataIID, ImplementationID(kImportCmdDataImpl)}}},
};
const AddInRegistration sPrefs(kWorkspaceBoss, kTaggedTextExportPrefsIID, ImplementationID(kExportPrefsImpl));
struct Names {
    Names() {
        BossTable::instance().nameInterface(kImportProviderIID, "IImportProvider");
        BossTable::instance().nameInterface(kExportProviderIID, "IExportProvider");
        BossTable::instance().nameInterface(kTaggedTextExportPrefsIID, "ITaggedTextExportPrefs");
        BossTable::instance().nameInterface(kHyperlinkTableIID, "IHyperlinkTable");
        BossTable::instance().nameInterface(kHyperlinkIID, "IHyperlink");
        BossTable::instance().nameInterface(kHyperlinkDestinationIID, "IHyperlinkDestination");
    }
} sNames;
}  // namespace

}  // namespace tagged

namespace TaggedText {

// Goes through the same command as the provider, so it too is one undo step and reports errors the
// same way.
ErrorCode Import(IDataBase* db, const std::u16string& text, UIDRef* story) {
    return tagged::runImport(db, std::make_shared<const tagged::ReadText>(tagged::Read(text)), story);
}

// Gives an empty string when the reference leads to no text model.
std::string Export(const UIDRef& story, std::int32_t start, std::int32_t end, std::int32_t tagNames, std::int32_t encoding) {
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    if (!model) return {};
    return tagged::Write(*model, start, end, tagNames == ITaggedTextExportPrefs::kShortTagNames,
                         encoding == ITaggedTextExportPrefs::kASCIIEncoding);
}

}  // namespace TaggedText

}  // namespace host

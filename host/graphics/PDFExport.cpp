// PDF export: preferences, presets, output pages and the export command.
#include "host/graphics/PDFExport.h"

#include "host/BossImpl.h"
#include "host/ImplIDs.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/GraphicsPrivate.h"
#include "host/graphics/Render.h"

namespace host {

namespace graphics {
namespace {

// One implementation serves four owners: the export command, a preset, the workspace and the
// add-preset command. That is what lets CopyPrefs carry settings from one to another.
class PDFExportPrefsImpl : public CPMUnknown<IPDFExportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    const PDFExportSettings& Get() const override { return fSettings; }
    void Set(const PDFExportSettings& settings) override { change(this, fSettings, settings); }
    // The order of the three transfers is the stored layout for both the workspace's settings and
    // each preset's.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferInt32(fSettings.compatibility);
        s.XferInt32(fSettings.includeHyperlinks);
        s.XferBool(fSettings.fullResolutionImages);
    }

private:
    PDFExportSettings fSettings;
};

// Stored and copied like the export settings, but PDFExportCmd::Do does not read it.
class PDFSecurityPrefsImpl : public CPMUnknown<IPDFSecurityPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    const PDFSecuritySettings& Get() const override { return fSettings; }
    void Set(const PDFSecuritySettings& settings) override { change(this, fSettings, settings); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferBool(fSettings.useSecurity); }

private:
    PDFSecuritySettings fSettings;
};

// Lives on the export command and is registered without persistence, so Set is a plain assignment
// and there is no ReadWrite.
class UIFlagDataImpl : public CPMUnknown<IUIFlagData> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetUIFlag() const override { return fFlag; }
    void Set(std::int32_t flag) override { fFlag = flag; }

private:
    std::int32_t fFlag = 0;
};

// The pages are kept as UIDs of one database, the one given to Clear, so a filled list cannot mix
// pages of two documents.
class OutputPagesImpl : public CPMUnknown<IOutputPages> {
public:
    using CPMUnknown::CPMUnknown;
    // Call this before appending: it sets the database that appended pages are compared with, and
    // drops earlier pages and the name.
    void Clear(IDataBase* db) override {
        fPages = UIDList(db);
        fName = PMString();
    }
    void AppendOutputPageUIDRef(const UIDRef& page) override {
        // A page of another database is dropped without an error. Callers that need to know can
        // compare GetOutputPageCount before and after.
        if (page.GetDataBase() == fPages.GetDataBase()) fPages.Append(page.GetUID());
    }
    int GetOutputPageCount() const override { return fPages.Length(); }
    UIDRef GetNthOutputPageUIDRef(int index) const override { return fPages.GetRef(index); }
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }

private:
    UIDList fPages;
    PMString fName;
};

// The list holds the UIDs of preset objects; name and settings live on the objects themselves.
// Names are therefore looked up through the object each time.
class PDFPresetListImpl : public CPMUnknown<IPDFPresetList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetNumStyles() const override { return static_cast<int>(fPresets.size()); }
    // Compares names one after another and answers the index of the first equal one, which is a
    // position in the list and not a UID.
    std::int32_t FindByName(const PMString& name) const override {
        for (int i = 0; i < GetNumStyles(); ++i)
            if (GetNthStyleName(i) == name) return i;
        return -1;
    }
    UIDRef GetNthStyleRef(int index) const override {
        return index >= 0 && index < GetNumStyles() ? UIDRef(fBoss->fDataBase, fPresets[static_cast<std::size_t>(index)])
                                                    : UIDRef::gNull;
    }
    PMString GetNthStyleName(int index) const override {
        // An index out of range gives a null reference, which has no name interface, so the result
        // is an empty string.
        InterfacePtr<IStringData> name(GetNthStyleRef(index), IStringData::kDefaultIID);
        return name ? name->Get() : PMString();
    }
    // Does not look at names. DoAddPDFPreset refuses a duplicate before it gets here.
    void Add(UID preset) override { insertChild(this, fPresets, preset, -1); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferUIDs(fPresets); }

private:
    std::vector<UID> fPresets;
};

// A preset's name, kept with it.
class PresetNameImpl : public CPMUnknown<IStringData> {
public:
    using CPMUnknown::CPMUnknown;
    const PMString& Get() const override { return fName; }
    PMString& Edit() override {
        // The caller changes the name through the returned reference, out of sight of this object,
        // so the change has to be announced before the reference is handed out.
        PreDirty();
        return fName;
    }
    void Set(const PMString& name) override {
        // Setting the same name again returns early, so the object is not marked as changed for
        // nothing.
        if (name == fName) return;
        PreDirty();
        fName = name;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        // The name travels as UTF-8 in a local string and is converted back only when reading;
        // writing leaves fName untouched.
        std::string text = fName.GetUTF8String();
        s.XferString(text);
        if (s.IsReading()) fName = PMString(WideString::FromUTF8(text));
    }

private:
    PMString fName;
};

// Takes its input from interfaces on the command itself: target file, pages and settings. The item
// list serves only to name the document's database.
class PDFExportCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        IDataBase* db = fItemList.GetDataBase();
        InterfacePtr<ISysFileData> target(this, kSysFileDataIID);
        InterfacePtr<IOutputPages> pages(this, kOutputPagesIID);
        InterfacePtr<IPDFExportPrefs> prefs(this, kPDFExportPrefsIID);
        if (!db || !target || target->GetSysFile().empty() || !pages || !prefs) {
            Fail(kInvalidArgument, "the export needs a document, a file and pages");
            return;
        }
        // All pages are checked before the first file operation, so a bad page or an empty list
        // leaves the disk as it was.
        std::vector<UIDRef> out;
        for (int i = 0; i < pages->GetOutputPageCount(); ++i) {
            const UIDRef page = pages->GetNthOutputPageUIDRef(i);
            // A page must belong to the command's database and have geometry, from which its PDF
            // page size is taken below.
            if (page.GetDataBase() != db || !model::Get<IGeometry>(db, page.GetUID())) {
                Fail(kInvalidArgument, "an output page is not a page of the document");
                return;
            }
            out.push_back(page);
        }
        if (out.empty()) {
            Fail(kInvalidArgument, "no pages to export");
            return;
        }
        // Written beside the target and moved over it when complete, so a
        // failed export leaves no partial file.
        const IDFile file = target->GetSysFile();
        // For a target "a.pdf" this is "a.pdf.partial" in the same folder, so the final rename
        // stays within one directory.
        const IDFile partial(file.GetPath() + ".partial");
        // Writing an empty file first shows at once whether the place can be written to, before
        // any page is drawn.
        if (!FileUtils::WriteFileBytes(partial, {})) {
            Fail(kFileError, "cannot create the PDF file");
            return;
        }
        std::string error;
        bool ok;
        {
            const PDFExportSettings& settings = prefs->Get();
            // The inner block ends the life of `pdf` before the partial file is renamed or
            // deleted.
            GraphicsPDF pdf(partial.GetPath(), settings.compatibility);
            RenderOptions options;
            options.fullResolutionImages = settings.fullResolutionImages;
            // Only the value 1 turns link annotations on; any other number leaves them off.
            options.linkAnnotations = settings.includeHyperlinks == 1;
            // The renderer still calls each adornment and passes it this flag; leaving out the
            // drawing is up to the adornment.
            options.flags = kNoAdornments;
            for (const UIDRef& page : out) {
                const PMRect bounds = Geometry::GetBoundsInPasteboard(page);
                IGraphicsPort& port = pdf.BeginPage(bounds.Width(), bounds.Height());
                Renderer::DrawPage(port, page, options);
                pdf.EndPage();
            }
            ok = pdf.Finish(error);
        }
        // The rename is tried only after Finish succeeded. Either failure removes the partial
        // file, and `ok` then tells which of the two messages applies.
        if (!ok || !FileUtils::RenameFile(partial, file)) {
            FileUtils::DeleteFile(partial);
            Fail(kFileError, ok ? "cannot write the PDF file" : error.c_str());
        }
    }
};

// Null when there is no session. DoAddPDFPreset turns that into an error through the null
// database.
InterfacePtr<IPDFPresetList> presetList() {
    Session* session = Session::Get();
    return session ? InterfacePtr<IPDFPresetList>(session->GetActiveWorkspace(), kPDFPresetListIID)
                   : InterfacePtr<IPDFPresetList>();
}

}  // namespace

bool DoAddPDFPreset(GCtx& c) {
    auto list = presetList();
    IDataBase* db = list ? GetDataBase(list.get()) : nullptr;
    // The command spec has no field for a name here, so AddPreset passes the preset's name in
    // `uri`.
    const PMString name(WideString::FromUTF8(c.spec.uri));
    if (!db || name.empty() || list->FindByName(name) >= 0) return Fail(kInvalidArgument, "a preset needs a new name");
    const UID preset = db->NewObject(kPDFPresetBoss);
    // Name and settings are filled in before the preset joins the list, so the list does not show
    // a half-made entry.
    model::Get<IStringData>(db, preset)->Set(name);
    InterfacePtr<IPDFExportPrefs> settings(&c.cmd, kPDFExportPrefsIID);
    if (settings) model::Get<IPDFExportPrefs>(db, preset)->CopyPrefs(settings.get());
    list->Add(preset);
    // Replaces the empty item list with the new preset, which is how AddPreset learns its UID.
    c.items = UIDList(db, {preset});
    return true;
}

namespace {
using namespace graphicsimpl;
CREATE_PERSIST_PMINTERFACE(PDFExportPrefsImpl, kPDFExportPrefsImpl);
CREATE_PERSIST_PMINTERFACE(PDFSecurityPrefsImpl, kPDFSecurityPrefsImpl);
CREATE_PERSIST_PMINTERFACE(PDFPresetListImpl, kPDFPresetListImpl);
// The implementation ID speaks of a document name, but in this file it is the name of a preset.
CREATE_PERSIST_PMINTERFACE(PresetNameImpl, kDocumentNameImpl);
CREATE_PMINTERFACE(UIFlagDataImpl, kUIFlagDataImpl);
CREATE_PMINTERFACE(OutputPagesImpl, kOutputPagesImpl);
CREATE_PMINTERFACE(PDFExportCmd, kPDFExportCmdImpl);

const BossRegistration sPDFClasses[] = {
    {kPDFExportCmdBoss,
     "kPDFExportCmdBoss",
     ClassID(),
     {{kCommandIID, ImplementationID(kPDFExportCmdImpl)},
      {kPDFExportPrefsIID, ImplementationID(kPDFExportPrefsImpl)},
      {kPDFSecurityPrefsIID, ImplementationID(kPDFSecurityPrefsImpl)},
      {kSysFileDataIID, ImplementationID(host::impl::kSysFileDataImpl)},
      {kUIFlagDataIID, ImplementationID(kUIFlagDataImpl)},
      {kOutputPagesIID, ImplementationID(kOutputPagesImpl)}}},
    {kPDFPresetBoss,
     "kPDFPresetBoss",
     ClassID(),
     {{kPDFExportPrefsIID, ImplementationID(kPDFExportPrefsImpl)},
      {IStringData::kDefaultIID, ImplementationID(kDocumentNameImpl)}}},
};
// The last entry puts export settings on the add-preset command, where AddPreset stores them and
// DoAddPDFPreset picks them up.
const AddInRegistration sPDFAddIns[] = {
    {kWorkspaceBoss, kPDFExportPrefsIID, ImplementationID(kPDFExportPrefsImpl)},
    {kWorkspaceBoss, kPDFSecurityPrefsIID, ImplementationID(kPDFSecurityPrefsImpl)},
    {kWorkspaceBoss, kPDFPresetListIID, ImplementationID(kPDFPresetListImpl)},
    {kAddPDFPresetCmdBoss, kPDFExportPrefsIID, ImplementationID(kPDFExportPrefsImpl)},
};
}  // namespace

}  // namespace graphics

IPMUnknown* QuerySessionPreferences(PMIID iid) {
    Session* session = Session::Get();
    return session ? Instantiate(session->GetActiveWorkspace(), iid) : nullptr;
}

ErrorCode PDFCmds::AddPreset(const PMString& name, const PDFExportSettings& settings, UID* out) {
    Session* session = Session::Get();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddPDFPresetCmdBoss));
    if (!session || !cmd) return kFailure;
    GraphicsCmdSpec spec;
    spec.uri = name.GetUTF8String();
    InterfacePtr<IGraphicsCmdData>(cmd.get(), kGraphicsCmdDataIID)->Set(spec);
    InterfacePtr<IPDFExportPrefs>(cmd.get(), kPDFExportPrefsIID)->Set(settings);
    // An empty list that still names the workspace database, so the command knows which database
    // it changes although no item exists yet.
    cmd->SetItemList(UIDList(session->GetWorkspaceDataBase()));
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // Item 0 is read only on success, since a failed command may have left the list empty.
    if (out) *out = code == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    return code;
}

}  // namespace host

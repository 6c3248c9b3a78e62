// The graphics commands: one command implementation runs every graphics
// command class through a table of handlers; the short forms fill and run
// them.
#include "host/graphics/GraphicsPrivate.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"

namespace host {

namespace graphics {
namespace {

struct CommandEntry {
    ClassID cls;
    const char* name;
    bool (*run)(GCtx&);
};
// Read twice: Do looks up the handler here, and Registrations defines a command class from each
// row. A new row therefore both creates the class and connects its handler.
const CommandEntry kCommands[] = {
    {kImportAndLoadPlaceGunCmdBoss, "kImportAndLoadPlaceGunCmdBoss", &DoImport},
    {kPlaceItemInGraphicFrameCmdBoss, "kPlaceItemInGraphicFrameCmdBoss", &DoPlaceInFrame},
    {kRemoveFromHierarchyCmdBoss, "kRemoveFromHierarchyCmdBoss", &DoRemoveFromHierarchy},
    {kSendToBackCmdBoss, "kSendToBackCmdBoss", &DoSendToBack},
    {kSetStrokeCmdBoss, "kSetStrokeCmdBoss", &DoSetStroke},
    {kRelinkCmdBoss, "kRelinkCmdBoss", &DoRelink},
    {kUpdateLinkCmdBoss, "kUpdateLinkCmdBoss", &DoUpdateLink},
    {kAddAdornmentCmdBoss, "kAddAdornmentCmdBoss", &DoAddAdornment},
    {kRemoveAdornmentCmdBoss, "kRemoveAdornmentCmdBoss", &DoRemoveAdornment},
    {kAddPDFPresetCmdBoss, "kAddPDFPresetCmdBoss", &DoAddPDFPreset},
};

class GraphicsCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<IGraphicsCmdData> data(this, kGraphicsCmdDataIID);
        // The fallback for a command without the data interface: a spec with default values.
        static const GraphicsCmdSpec none;
        // The items' database comes first. A command without items, such as the import, has only
        // the target set by its caller.
        IDataBase* db = fItemList.GetDataBase() ? fItemList.GetDataBase() : fTarget;
        GCtx c{*this, db, fItemList, data ? data->Get() : none};
        // All these commands share this implementation, so the object's class is the only thing
        // that tells them apart.
        const ClassID cls = GetClass(this);
        for (const auto& e : kCommands)
            if (e.cls == cls) {
                e.run(c);
                return;
            }
        // Reached only when a class carries this implementation but has no row in the table.
        Fail(kFailure, "unknown graphics command");
    }
};

}  // namespace

using namespace graphicsimpl;
CREATE_PMINTERFACE(GraphicsCmd, kGraphicsCmdImpl);
using GraphicsCmdData = model::ValueData<GraphicsCmdSpec, kGraphicsCmdDataIID.value>;
using ImportCmdData = model::ValueData<ImportSpec, kImportCmdDataIID.value>;
using PlacePICmdData = model::ValueData<PlacePISpec, kPlacePICmdDataIID.value>;
// Three instances of the same value holder, differing in the spec they store and the interface
// they answer to.
CREATE_PMINTERFACE(GraphicsCmdData, kGraphicsCmdDataImpl);
CREATE_PMINTERFACE(ImportCmdData, kImportCmdDataImpl);
CREATE_PMINTERFACE(PlacePICmdData, kPlacePICmdDataImpl);

namespace {
// Every graphics command class: the one implementation and the same data
// (the PDF export and XML import commands are classes of their own).
struct Registrations {
    // Each class gets all three data interfaces, whichever its handler reads. Run, ImportFile and
    // PlaceInFrame fill theirs right after creating the command and count on the binding being
    // there.
    Registrations() {
        for (const auto& e : kCommands)
            BossTable::instance().define(e.cls, e.name, ClassID(),
                                         {{kCommandIID, ImplementationID(kGraphicsCmdImpl)},
                                          {kGraphicsCmdDataIID, ImplementationID(kGraphicsCmdDataImpl)},
                                          {kImportCmdDataIID, ImplementationID(kImportCmdDataImpl)},
                                          {kPlacePICmdDataIID, ImplementationID(kPlacePICmdDataImpl)}});
    }
} sRegistrations;
}  // namespace

}  // namespace graphics

namespace GraphicsCmds {

namespace {
// The common end of the short forms: they hand over the raw command, null included, and do not
// touch it again. A null command also sets the global error code, so callers that look there see
// the failure too.
ErrorCode process(ICommand* raw, UIDList* out) {
    InterfacePtr<ICommand> cmd(raw);
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // The list is read back after the run because a handler may have changed it. Failure of the
    // command gives an empty list; with a null command `out` is left as it was.
    if (out) *out = code == kSuccess ? cmd->GetItemList() : UIDList();
    return code;
}
}  // namespace

// If the class cannot be created, the filling is skipped and process reports the failure.
ErrorCode Run(ClassID cls, const UIDList& items, const GraphicsCmdSpec& spec, UIDList* out) {
    ICommand* cmd = CmdUtils::CreateCommand(cls);
    if (cmd) {
        cmd->SetItemList(items);
        InterfacePtr<IGraphicsCmdData>(cmd, kGraphicsCmdDataIID)->Set(spec);
    }
    return process(cmd, out);
}

ErrorCode ImportFile(IDataBase* db, const IDFile& file, UID* out) {
    ICommand* cmd = CmdUtils::CreateCommand(kImportAndLoadPlaceGunCmdBoss);
    InterfacePtr<IURIUtils> uris(QueryUtils<IURIUtils>());
    if (cmd && uris) {
        ImportSpec spec;
        spec.db = db;
        spec.uri = uris->IDFileToURI(file);
        InterfacePtr<IImportResourceCmdData>(cmd, kImportCmdDataIID)->Set(spec);
        // The import has no item list, so this target is where Do finds the database.
        cmd->SetTarget(db);
    }
    UIDList items;
    const ErrorCode code = process(cmd, &items);
    // The list starts empty and stays so on failure, so `out` then becomes kInvalidUID; otherwise
    // it is the first item.
    if (out) *out = items.IsEmpty() ? kInvalidUID : items[0];
    return code;
}

ErrorCode PlaceInFrame(const UIDRef& item, const UIDRef& frame, PMPoint topLeft, PMPoint bottomRight) {
    ICommand* cmd = CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss);
    if (cmd) {
        cmd->SetItemList(UIDList(item));
        // The item travels in the item list, while the frame and the two corners go in the
        // placement data; the graphics spec keeps its defaults.
        InterfacePtr<IPlacePIData>(cmd, kPlacePICmdDataIID)->Set({frame, topLeft, bottomRight, 0});
    }
    return process(cmd, nullptr);
}

// This and SendToBack pass a default spec: the item is all the caller supplies.
ErrorCode RemoveFromHierarchy(const UIDRef& item) { return Run(kRemoveFromHierarchyCmdBoss, UIDList(item), {}); }
ErrorCode SendToBack(const UIDRef& item) { return Run(kSendToBackCmdBoss, UIDList(item), {}); }
ErrorCode SetStroke(const UIDList& items, const StrokeSpec& stroke) {
    GraphicsCmdSpec spec;
    // Only the stroke is filled in; the other fields of the spec keep their defaults.
    spec.stroke = stroke;
    return Run(kSetStrokeCmdBoss, items, spec);
}

}  // namespace GraphicsCmds

}  // namespace host

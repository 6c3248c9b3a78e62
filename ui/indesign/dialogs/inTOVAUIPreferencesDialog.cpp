// The preferences dialog: the application data (TOVAAPPDATA) shown and
// edited field by field, stored as a whole on OK, after which whatever
// depends on a changed setting is rebuilt. Time-outs below one second and a
// process folder that is not absolute are refused; the settings shown can
// also be exported as a TOVAAPPDATA text file.
#include "host/Documents.h"
#include "host/Files.h"
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/Subject.h"
#include "host/text/Text.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <variant>

namespace {

// Moves settings between a PreferencesHolder and the dialog's widgets through tables that pair a
// widget ID with a member. Opening the dialog fills the widgets and remembers the settings whose
// change has consequences; OK runs the checks, then reads the widgets over a copy of the stored
// data, stores it and compares it with the remembered values. The observer serves the folder and
// export buttons: a chosen folder only goes into its edit field, while an export is handed to the
// controller on the same boss. preferencesDialog lays out the widgets, whose IDs must agree with
// the tables.
constexpr int32_t kPreferencesRsrc = 2320;

// The widgets that code refers to outside the field table. The remaining fields have their IDs
// written as numbers in kFields and again in the rows of preferencesDialog, and the two places
// must agree.
enum : uint32_t {
    kProcessFolder = 0xa7b3f,
    kTemplateFolder = 0xa7b2f,
    kAssetLocation = 0xa7b33,
    kNotesColour = 0xa7b37,
    kConnectTimeout = 0xa7bff,
    kReceiveTimeout = 0xa7bfe,
    kStructureAttributes = 0xa7b2a,
    kShowTables = 0xa7b3e,
    kShowAssets = 0xa7b2b,
    kShowIDs = 0xa7b41,
    kChooseProcessFolder = 0xa7b40,
    kChooseTemplateFolder = 0xa7b30,
    kChooseAssetLocation = 0xa7b34,
    kExport = 0xa7b38,
};

using PreferencesHolder = dtpTOVAAppDataHolder;
using Member = std::variant<double PreferencesHolder::*, int32_t PreferencesHolder::*, std::wstring PreferencesHolder::*, bool PreferencesHolder::*>;

// One shown setting: its widget and its field. A 32-bit field in a number
// edit takes the value truncated toward zero; `index` marks a drop-down
// whose selected index is the value.
struct PreferencesField {
    uint32_t widget;
    // The type held here decides the kind of widget: bool means a check box, wstring a text field,
    // and a number an edit field or, with `index`, a drop-down.
    Member member;
    bool index = false;
};

// What readPreferenceFields reads, in its order (the structure tree's
// settings are read on apply only).
const PreferencesField kFields[] = {
    {0xa7be0, &PreferencesHolder::fMultiPlaceGap},
    {0xa7b3d, &PreferencesHolder::fDragCopyMode},
    {0xa7b2c, &PreferencesHolder::fPlaceInGalley},
    {0xa7b2d, &PreferencesHolder::fUseFreeSpace},
    {0xa7b39, &PreferencesHolder::fTableFit},
    {kProcessFolder, &PreferencesHolder::fProcessFolder},
    {kTemplateFolder, &PreferencesHolder::fTemplatePath},
    {0xa7b31, &PreferencesHolder::fCacheSize},
    {0xa7b32, &PreferencesHolder::fPresentationSource, true},
    {0xa7b3b, &PreferencesHolder::fUseServerAssetPath},
    {kAssetLocation, &PreferencesHolder::fAssetLocation},
    {0xa7b36, &PreferencesHolder::fPlaceForVersions},
    {0xa7b43, &PreferencesHolder::fExcludeMarkedNotes},
    {0xa7b35, &PreferencesHolder::fNotesLayer},
    {kNotesColour, &PreferencesHolder::fNotesColor},
    {0xa7b3a, &PreferencesHolder::fAutoLayerVersionUpdate},
    {0xa7b42, &PreferencesHolder::fAutoSaveBeforeServerSave},
    {0xa7b44, &PreferencesHolder::fRelinkAssetsOnOpen},
    {kConnectTimeout, &PreferencesHolder::fConnectTimeout},
    {kReceiveTimeout, &PreferencesHolder::fSoapReceiveTimeout},
};
// Kept apart from kFields because a change here rebuilds the structure tree or reloads the data.
// The drop-down kStructureAttributes is missing on purpose: its value has to pass through
// attributeModeIndex when shown.
const PreferencesField kStructureFields[] = {
    {kShowTables, &PreferencesHolder::fStructureShowTables},
    {kShowAssets, &PreferencesHolder::fStructureShowAssets},
    {kShowIDs, &PreferencesHolder::fShowIDsAfterNames},
};

// Converts without undefined behaviour, since casting a double that does not fit an int32_t has
// none defined. For example 2.9 gives 2, -2.9 gives -2, 3e9 gives INT32_MAX, and NaN or infinity
// gives 0.
int32_t truncated(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole))
        return 0;
    return whole <= INT32_MIN ? INT32_MIN : whole >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(whole);
}

// SA: 0 and 2 show as themselves, everything else as 1.
int32_t attributeModeIndex(int32_t value)
{
    return value == 0 || value == 2 ? value : 1;
}

// Reads and writes the widgets of one dialog. It keeps only a reference to the adaptor, so the
// adaptor must outlive it; the callers hold both in the same function. The widget wrappers are
// made and activated afresh for each access.
class Fields {
public:
    explicit Fields(const inTOVAPanelControlDataAdaptor& adaptor) : fAdaptor(adaptor) {}

    void show(const PreferencesField& field, const PreferencesHolder& data) const
    {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(data.*member)>;
                // data is const here, so the member's type arrives as a const reference. Without
                // stripping that, neither type test would match and strings and flags would fall
                // through to the numeric branches.
                if constexpr (std::is_same_v<T, bool>) {
                    inTOVACheckBoxWidget box{host::WidgetID(field.widget)};
                    box.activate(fAdaptor);
                    box.setChecked(data.*member, false);
                } else if constexpr (std::is_same_v<T, std::wstring>) {
                    inTOVATextWidget text{host::WidgetID(field.widget)};
                    text.activate(fAdaptor);
                    text.setText(data.*member, false);
                } else if (field.index) {
                    inTOVADropDownListWidget list{host::WidgetID(field.widget)};
                    list.activate(fAdaptor);
                    // `index` is tested at run time, so this branch is compiled for double members
                    // too; the cast lets it serve both numeric types.
                    list.select(static_cast<int32_t>(data.*member), false);
                } else {
                    inTOVANumberEditWidget number{host::WidgetID(field.widget)};
                    number.activate(fAdaptor);
                    // Every int32_t fits a double exactly, so showing a whole number loses
                    // nothing.
                    number.setValue(static_cast<double>(data.*member), false);
                }
            },
            field.member);
    }

    void read(const PreferencesField& field, PreferencesHolder& data) const
    {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(data.*member)>;
                // Mirrors the branches of show(); a new member type or widget kind has to be added
                // to both.
                if constexpr (std::is_same_v<T, bool>) {
                    inTOVACheckBoxWidget box{host::WidgetID(field.widget)};
                    box.activate(fAdaptor);
                    data.*member = box.isChecked();
                } else if constexpr (std::is_same_v<T, std::wstring>) {
                    inTOVATextWidget text{host::WidgetID(field.widget)};
                    text.activate(fAdaptor);
                    data.*member = text.getText();
                } else if (field.index) {
                    inTOVADropDownListWidget list{host::WidgetID(field.widget)};
                    list.activate(fAdaptor);
                    data.*member = static_cast<T>(list.getSelection());
                } else {
                    inTOVANumberEditWidget number{host::WidgetID(field.widget)};
                    number.activate(fAdaptor);
                    const double value = number.getValue();
                    // A double is kept as entered, fractions included, whereas a 32-bit field goes
                    // through truncated(), so 4.7 is stored as 4.
                    if constexpr (std::is_same_v<T, double>)
                        data.*member = value;
                    else
                        data.*member = truncated(value);
                }
            },
            field.member);
    }

    // Everything the export and the apply take from the dialog.
    void readPreferenceFields(PreferencesHolder& data) const
    {
        // Overwrites only the members listed in kFields. What the caller put in the others stays:
        // the stored settings on apply, the defaults on export.
        for (const PreferencesField& field : kFields)
            read(field, data);
    }

    int32_t structureAttributes() const
    {
        inTOVADropDownListWidget list{host::WidgetID(kStructureAttributes)};
        list.activate(fAdaptor);
        const int32_t index = list.getSelection();
        // The counterpart of attributeModeIndex: a selection other than 0 or 2 counts as 1. A
        // stored value of 7 is therefore shown as index 1 and becomes 1 on the next OK.
        return index == 0 || index == 2 ? index : 1;
    }

    // Gives the untruncated number, so that the caller decides how to round it.
    double number(uint32_t widget) const
    {
        inTOVANumberEditWidget edit{host::WidgetID(widget)};
        edit.activate(fAdaptor);
        return edit.getValue();
    }

    std::wstring text(uint32_t widget) const
    {
        inTOVATextWidget edit{host::WidgetID(widget)};
        edit.activate(fAdaptor);
        return edit.getText();
    }

private:
    const inTOVAPanelControlDataAdaptor& fAdaptor;
};

// The names of the active swatch list: the front document's, else the application's.
std::vector<std::wstring> preferencesDialogSwatchNames()
{
    std::vector<std::wstring> names;
    host::InterfacePtr<host::ILayoutUIUtils> layout(host::QueryUtils<host::ILayoutUIUtils>());
    // Without a layout interface or an open document this stays null, and the application's
    // workspace is used.
    host::IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
    host::InterfacePtr<host::IStyleTable> table =
        front ? host::InterfacePtr<host::IStyleTable>(front->GetDocWorkSpace(), host::kStyleTableIID)
              : host::TextUtils::QueryWorkspaceStyleTable();
    // An empty list is a valid answer; the colour drop-down then has no entries.
    if (!table)
        return names;
    // A UID has meaning only within its own database, so this must choose the same workspace as
    // the style table above did.
    host::IDataBase* db = front ? front->GetDocWorkSpace().GetDataBase() : host::Session::Get()->GetWorkspaceDataBase();
    for (host::UID swatch : table->GetSwatches()) {
        host::InterfacePtr<host::ISwatch> info(host::UIDRef(db, swatch), host::kSwatchIID);
        // Swatches without the interface are left out, so positions in the result need not match
        // those in the table.
        if (info)
            names.push_back(PMStringToWString(info->GetName()));
    }
    return names;
}

class inTOVAUIPreferencesDialogController : public host::CDialogController {
public:
    explicit inTOVAUIPreferencesDialogController(host::Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        const Fields fields(adaptor);
        // A copy, so that the process folder can be replaced for display without touching the
        // stored settings.
        PreferencesHolder shown = getTOVAAppDataHolder();
        // The field shows the folder getProcessFolder returns for these settings rather than the
        // stored text. ApplyDialogFields reads the field back like any other, so OK stores what is
        // shown.
        fProcessFolder = getProcessFolder(shown);
        shown.fProcessFolder = fProcessFolder;
        fTemplateFolder = shown.fTemplatePath;
        fAssetLocation = shown.fAssetLocation;
        // The stored value is remembered, not the index shown for it. If 7 was stored, OK yields
        // 1, which counts as a change and refreshes the structure tree.
        fStructureAttributes = shown.fStructureAttributes;
        fShowTables = shown.fStructureShowTables;
        fShowAssets = shown.fStructureShowAssets;
        fShowIDs = shown.fShowIDsAfterNames;
        inTOVADropDownListWidget colours{host::WidgetID(kNotesColour)};
        colours.activate(adaptor);
        // Emptied before filling, so that names already in the list are not added a second time.
        colours.clear();
        for (const std::wstring& name : preferencesDialogSwatchNames())
            colours.addString(name);
        // Shows the two time-out fields together with their labels; the last two IDs are the ones
        // preferencesDialog gives those labels.
        for (uint32_t id : std::initializer_list<uint32_t>{kConnectTimeout, kReceiveTimeout, 0xa7c00, 0xa7c01}) {
            inTOVAWidget widget{host::WidgetID(id)};
            widget.activate(adaptor);
            widget.show();
        }
        for (const PreferencesField& field : kFields)
            if (field.widget != kNotesColour)
                fields.show(field, shown);
        colours.selectString(shown.fNotesColor, false);
        inTOVADropDownListWidget attributes{host::WidgetID(kStructureAttributes)};
        attributes.activate(adaptor);
        attributes.select(attributeModeIndex(shown.fStructureAttributes), false);
        for (const PreferencesField& field : kStructureFields)
            fields.show(field, shown);
    }

    // Checks the widgets' current contents without storing anything. The first refused field ends
    // the checks: the user gets an alert and the field's ID is returned, so at most one problem is
    // reported at a time.
    host::WidgetID ValidateDialogFields(host::IActiveContext*) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        const Fields fields(adaptor);
        // A time-out of 0 would wait for ever and a negative one is read as microseconds.
        for (uint32_t id : std::initializer_list<uint32_t>{kConnectTimeout, kReceiveTimeout}) {
            // Truncation comes first: 0.9 counts as 0 and is refused, 1.9 counts as 1 and passes.
            // A value that is not finite also counts as 0.
            if (!(truncated(fields.number(id)) >= 1)) {
                alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAPrefsInvalidTimeoutKey", false);
                return host::WidgetID(id);
            }
        }
        // A relative folder would follow whatever the host's working folder is.
        const std::wstring folder = fields.text(kProcessFolder);
        // An empty field is accepted. On Windows a path needs both a drive or share and a root
        // directory to be absolute, so "C:work" and "\work" are refused while "C:\work" passes.
        if (!folder.empty() && !std::filesystem::path(folder).is_absolute()) {
            alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAPrefsProcessFolderNotAbsoluteKey", false);
            return host::WidgetID(kProcessFolder);
        }
        // In spite of its name, this value reports that no field was refused.
        return host::kInvalidWidgetID;
    }

    // Reads everything into one holder, stores it in a single call and then rebuilds what depends
    // on it. The rebuilding has to follow the store, so that whatever it reads from the holder is
    // already new.
    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        const Fields fields(adaptor);
        // Starting from the stored settings preserves those that have no widget in this dialog; a
        // default holder would reset them.
        PreferencesHolder data = getTOVAAppDataHolder();
        fields.readPreferenceFields(data);
        for (const PreferencesField& field : kStructureFields)
            fields.read(field, data);
        data.fStructureAttributes = fields.structureAttributes();
        // Done on each OK, whether or not the relink setting changed, and before the new settings
        // are stored.
        dtpLog::getInstance().removeDynamicConfigValue("relinkAssetsWhenOpeningDocument");
        // Storing tells the process folder's observers when the folder in force changed.
        setTOVAAppDataHolder(data);
        // The template list and the document cache are refreshed together if either folder differs
        // from the one remembered at opening.
        if (data.fTemplatePath != fTemplateFolder || data.fAssetLocation != fAssetLocation) {
            dtpUIHooks::current().buildTemplateDropDown();
            host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
            // Without the logic interface only the cache flush is skipped; the drop-down has
            // already been rebuilt.
            if (logic)
                logic->flushDocumentCache();
        }
        if (data.fStructureAttributes != fStructureAttributes || data.fStructureShowTables != fShowTables ||
            data.fStructureShowAssets != fShowAssets) {
            // The tree is emptied before it is refreshed, and only if one of the three settings
            // that shape it has changed.
            dtpUIHooks::current().emptyStructureTree();
            dtpUIHooks::current().refreshStructureTree();
        }
        // Compared separately from the structure settings, since this one calls for a reload
        // through the facade instead of a tree refresh.
        if (data.fShowIDsAfterNames != fShowIDs)
            dtpUIDBFacade::instance().reload();
    }

    // The settings as shown, every other key at its default.
    void exportPreferences(const host::IDFile& file)
    {
        // The file is opened before the widgets are read; if that fails, the user sees the path
        // and nothing else happens.
        std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateFileStreamWrite(file);
        if (!stream) {
            alertError(DTP_POS, "Couldn't write to '%ls'", dtpTOVAStringUtils::utf8ToWide(file.GetPath()).c_str());
            return;
        }
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        // Begins with a default holder, not the stored settings, and takes its values from the
        // widgets. Edits not yet confirmed with OK are therefore part of the export.
        PreferencesHolder data;
        Fields(adaptor).readPreferenceFields(data);
        // The text is converted before its size is taken, so the length passed to the stream is in
        // UTF-8 bytes, not characters: an "ü" counts as two.
        std::string text = dtpTOVAStringUtils::toUTF8(data.toString());
        stream->XferBytes(text.data(), text.size());
        stream->Close();
    }

private:
    // These members hold the settings as they were when InitializeDialogFields ran, for
    // ApplyDialogFields to compare with. The initial values below are overwritten at that point.
    std::wstring fTemplateFolder;
    std::wstring fAssetLocation;
    std::wstring fProcessFolder;
    int32_t fStructureAttributes = 1;
    bool fShowTables = true;
    bool fShowAssets = true;
    bool fShowIDs = false;
};

// A chosen folder, or empty when the user cancelled.
std::wstring chooseFolder(const char* titleKey)
{
    host::SDKFolderChooser chooser;
    chooser.SetTitle(host::PMString(titleKey, host::PMString::kTranslateDuringCall));
    chooser.ShowDialog();
    return chooser.IsChosen() ? dtpTOVAStringUtils::utf8ToWide(chooser.GetIDFile().GetPath()) : std::wstring();
}

// Handles the three folder buttons and the export button; every other widget's message goes on to
// the base class. It stores no settings itself.
class inTOVAUIPreferencesDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUIPreferencesDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        // The wrappers are members, so the objects attached here are the ones AutoDetach releases
        // later.
        for (inTOVAButtonWidget* button : buttons()) {
            button->activate(adaptor);
            button->attachObserver(adaptor, host::kBooleanControlDataIID);
        }
        CDialogObserver::AutoAttach();
    }

    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        // Uses the same list and the same protocol as AutoAttach. A button added to buttons() is
        // thus covered on both sides.
        for (inTOVAButtonWidget* button : buttons())
            button->detachObserver(adaptor, host::kBooleanControlDataIID);
        CDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view)
            return;
        const uint32_t id = view->GetWidgetID().value;
        const bool ours = id == kChooseProcessFolder || id == kChooseTemplateFolder || id == kChooseAssetLocation ||
                          id == kExport;
        // OK and Cancel, among others, rely on the base class. Messages from the four buttons end
        // in this method and do not reach it.
        if (!ours) {
            CDialogObserver::Update(theChange, subject, protocol, changedBy);
            return;
        }
        // Acts on the button's true state only, so other changes it reports do not open a chooser.
        if (theChange != host::kTrueStateMessage)
            return;
        ObserverIPanelControlDataAdaptor adaptor(this);
        if (id == kExport) {
            exportChosen();
            return;
        }
        const char* title = id == kChooseProcessFolder    ? "0xa7b00kinTOVAPrefsProcessFolderSelectKey"
                            : id == kChooseTemplateFolder ? "0xa7b00kinTOVATemplateFolderSelectKey"
                                                          : "0xa7b00kinTOVAPrefsAssetLocationSelectKey";
        const uint32_t target = id == kChooseProcessFolder    ? kProcessFolder
                                : id == kChooseTemplateFolder ? kTemplateFolder
                                                              : kAssetLocation;
        const std::wstring folder = chooseFolder(title);
        // A cancelled chooser leaves the field as it was.
        if (folder.empty())
            return;
        inTOVATextWidget text{host::WidgetID(target)};
        text.activate(adaptor);
        // Only the edit field changes. The folder is checked and stored with the other fields when
        // the user confirms the dialog.
        text.setText(folder, false);
    }

private:
    void exportChosen()
    {
        host::SDKFileSaveChooser chooser;
        chooser.SetFilename(host::PMString("prefs", host::PMString::kDontTranslateDuringCall));
        chooser.AddFilter(291, 0, host::PMString("txt", host::PMString::kDontTranslateDuringCall),
                          host::PMString("0xa7b00kinTOVAPrefsExportTextFileFilterKey"));
        chooser.ShowDialog();
        if (!chooser.IsChosen())
            return;
        // Observer and controller sit on the same dialog boss, see sPreferencesBoss, so the
        // controller can be queried from here.
        host::InterfacePtr<host::IDialogController> controller(this, host::kDialogControllerIID);
        // The query returns the general interface, while exportPreferences exists only on this
        // class. The cast gives null for any other controller, which is logged and ends the
        // export.
        auto* preferences = dynamic_cast<inTOVAUIPreferencesDialogController*>(controller.get());
        if (!preferences) {
            logSoftwareAssert(DTP_POS, "controller");
            return;
        }
        preferences->exportPreferences(chooser.GetIDFile());
    }

    // The single list of observed buttons. The pointers refer to members of this object and must
    // not be kept beyond its life.
    std::vector<inTOVAButtonWidget*> buttons()
    {
        return {&fProcessFolder, &fTemplateFolder, &fAssetLocation, &fExport};
    }

    inTOVAButtonWidget fProcessFolder{host::WidgetID(kChooseProcessFolder)};
    inTOVAButtonWidget fTemplateFolder{host::WidgetID(kChooseTemplateFolder)};
    inTOVAButtonWidget fAssetLocation{host::WidgetID(kChooseAssetLocation)};
    inTOVAButtonWidget fExport{host::WidgetID(kExport)};
};

CREATE_PMINTERFACE(inTOVAUIPreferencesDialogController, inTOVAUIImpl::kPreferencesDialogController);
CREATE_PMINTERFACE(inTOVAUIPreferencesDialogObserver, inTOVAUIImpl::kPreferencesDialogObserver);

// Puts controller and observer on one boss, which exportChosen depends on.
const inTOVAUIDialogSupport::DialogClassRegistration sPreferencesBoss(inTOVAUIClass::kPreferencesDialogBoss,
                                                                     "kinTOVAUIPreferencesDialogBoss",
                                                                     inTOVAUIImpl::kPreferencesDialogController,
                                                                     inTOVAUIImpl::kPreferencesDialogObserver);

// Two columns of labelled fields; the rows follow the table of settings.
host::WidgetSpec preferencesDialog()
{
    using inTOVAUIDialogSupport::widget;
    using namespace host;
    // A row without items is an edit field, a number, a check box or a list filled at run time, as
    // the swatch list is.
    struct Row {
        ClassID cls;
        uint32_t id;
        const char* label;
        std::vector<std::string> items = {};
    };
    // The order here is the order on screen, each row 24 below the previous one. Moving, adding or
    // removing a row above a folder field also means adjusting that field's "..." button, whose
    // position is fixed further down.
    const Row rows[] = {
        {kNumberEditBoxWidgetBoss, 0xa7be0, "0xa7b00kinTOVAPrefsMultiPlaceGapKey"},
        {kNumberEditBoxWidgetBoss, 0xa7b3d, "0xa7b00kinTOVAPrefsDragCopyModeKey"},
        {kEditBoxWidgetBoss, kProcessFolder, "0xa7b00kinTOVAPrefsProcessFolderKey"},
        {kEditBoxWidgetBoss, kTemplateFolder, "0xa7b00kinTOVAPrefsTemplateFolderKey"},
        {kNumberEditBoxWidgetBoss, 0xa7b31, "0xa7b00kinTOVAPrefsCacheSizeKey"},
        {kCheckBoxWidgetBoss, 0xa7b2c, "0xa7b00kinTOVAPrefsPlaceInGalleyKey"},
        {kCheckBoxWidgetBoss, 0xa7b2d, "0xa7b00kinTOVAPrefsUseFreeSpaceKey"},
        {kCheckBoxWidgetBoss, 0xa7b39, "0xa7b00kinTOVAPrefsTableFitKey"},
        {kDropDownListWidgetBoss, 0xa7b32, "0xa7b00kinTOVAPrefsPresentationSourceKey",
         {"USE_LOCAL", "USE_SERVER_DEFAULT", "USE_SERVER_RULES"}},
        {kCheckBoxWidgetBoss, 0xa7b3b, "0xa7b00kinTOVAPrefsServerAssetPathKey"},
        {kEditBoxWidgetBoss, kAssetLocation, "0xa7b00kinTOVAPrefsAssetLocationKey"},
        {kEditBoxWidgetBoss, 0xa7b35, "0xa7b00kinTOVAPrefsNotesLayerKey"},
        {kCheckBoxWidgetBoss, 0xa7b43, "0xa7b00kinTOVAPrefsExcludeNotesKey"},
        {kCheckBoxWidgetBoss, 0xa7b36, "0xa7b00kinTOVAPrefsPlaceForVersionsKey"},
        {kDropDownListWidgetBoss, kNotesColour, "0xa7b00kinTOVAPrefsNotesColourKey"},
        {kCheckBoxWidgetBoss, 0xa7b3a, "0xa7b00kinTOVAPrefsAutoLayerVersionKey"},
        {kCheckBoxWidgetBoss, 0xa7b42, "0xa7b00kinTOVAPrefsAutoSaveKey"},
        {kCheckBoxWidgetBoss, 0xa7b44, "0xa7b00kinTOVAPrefsRelinkAssetsKey"},
        {kNumberEditBoxWidgetBoss, kConnectTimeout, "0xa7b00kinTOVAPrefsConnectTimeoutKey"},
        {kNumberEditBoxWidgetBoss, kReceiveTimeout, "0xa7b00kinTOVAPrefsReceiveTimeoutKey"},
        {kDropDownListWidgetBoss, kStructureAttributes, "0xa7b00kinTOVAPrefsStructureAttributesKey",
         {"0xa7b00kinTOVAPrefsSANoneKey", "0xa7b00kinTOVAPrefsSAGroupedKey", "0xa7b00kinTOVAPrefsSAAllKey"}},
        {kCheckBoxWidgetBoss, kShowTables, "0xa7b00kinTOVAPrefsShowTablesKey"},
        {kCheckBoxWidgetBoss, kShowAssets, "0xa7b00kinTOVAPrefsShowAssetsKey"},
        {kCheckBoxWidgetBoss, kShowIDs, "0xa7b00kinTOVAPrefsShowIDsKey"},
    };
    std::vector<WidgetSpec> children;
    double top = 10;
    for (const Row& row : rows) {
        // A check box carries its own label and takes the full width; other rows become a label on
        // the left and a field on the right.
        if (row.cls == kCheckBoxWidgetBoss) {
            children.push_back(widget(row.cls, row.id, {10, top, 390, top + 20}, row.label));
        } else {
            // Only the time-out labels need IDs of their own, because InitializeDialogFields
            // addresses them; the rest share 0.
            const uint32_t labelID = row.id == kConnectTimeout ? 0xa7c00 : row.id == kReceiveTimeout ? 0xa7c01 : 0;
            children.push_back(widget(kStaticTextWidgetBoss, labelID, {10, top, 150, top + 20}, row.label));
            WidgetSpec field = widget(row.cls, row.id, {160, top, 390, top + 20});
            field.items = row.items;
            // Lists with fixed items start at -1, everything else at 0. The actual values are set
            // by InitializeDialogFields.
            field.value = row.items.empty() ? 0 : -1;
            children.push_back(field);
        }
        top += 24;
    }
    // These tops must equal those of the rows they belong to: the process folder is row 2, counted
    // from 0, so 10 + 2 * 24 = 58; the template folder is row 3, at 82; the asset location is row
    // 10, at 250.
    children.push_back(widget(kButtonWidgetBoss, kChooseProcessFolder, {400, 58, 470, 78}, "..."));
    children.push_back(widget(kButtonWidgetBoss, kChooseTemplateFolder, {400, 82, 470, 102}, "..."));
    children.push_back(widget(kButtonWidgetBoss, kChooseAssetLocation, {400, 250, 470, 270}, "..."));
    // Placed relative to the end of the rows: with 24 rows top is 10 + 24 * 24 = 586, so the
    // button runs from 596 to 621.
    children.push_back(widget(kButtonWidgetBoss, kExport, {10, top + 10, 120, top + 35},
                              "0xa7b00kinTOVAPrefsExportKey"));
    // The size passed here, 480 by top + 45, must match the dialog frame below, which is 580 - 100
    // = 480 wide and top + 45 high.
    inTOVAUIDialogSupport::addOKCancel(children, 480, top + 45);
    return inTOVAUIDialogSupport::dialog(ClassID(inTOVAUIClass::kPreferencesDialogBoss), 0xa7b3c,
                                         {100, 50, 580, 50 + top + 45}, "0xa7b00kinTOVAPrefsDialogTitleKey",
                                         std::move(children));
}

const host::ViewResourceRegistration sPreferencesDialog(inTOVAUIDialogSupport::kPlugInID, kPreferencesRsrc,
                                                        preferencesDialog());

}  // namespace

/*
 * Turns a host item reference into the model page item of its kind and makes the iterators,
 * documents, command sequences and progress bars that the model asks its factory for. One ordered
 * table pairs a test on the general helper with a maker; creating a page item and reading its
 * bounds walk that same table, so the two agree on the kind. Methods that start from a model
 * object cast its helper back to the host's class and return null when it is of another class.
 * installHostPageFactory connects all this to the model and to the export wait, so it has to run
 * before either relies on it.
 */
#include "logic/indesign/pageitems/inTOVAPageFactory.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetNewHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemButtonHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemGroupHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemIterator.h"
#include "logic/indesign/pageitems/inTOVAPageItemMultiStateHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/indesign/text/inTOVATextIterator.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/model/dtpPageItemMultiState.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/server/dtpExportProcess.h"

#include <cstdint>
#include <vector>

// ---- Kinds ----

namespace {

using Helper = std::unique_ptr<inTOVAPageItemHelper>;

// One function per kind: the model's class with its host helpers.
std::unique_ptr<dtpPageItem> makeText(Helper helper) {
    // Made ahead of the return, because helper is empty once the model object has taken it over.
    // The other makers keep the same order.
    auto text = std::make_unique<inTOVAPageItemTextHelper>(helper->getUIDRef());
    return std::make_unique<dtpPageItemText>(std::move(helper), std::move(text), nullptr);
}
// Groups, buttons and multi-state objects: the model's classes with a group
// helper and their own helper on the same item.
std::unique_ptr<inTOVAPageItemGroupHelper> groupHelperOf(const Helper& helper) {
    // Borrows the helper, so that the maker can still move it into the model object afterwards.
    return std::make_unique<inTOVAPageItemGroupHelper>(helper->getUIDRef());
}
std::unique_ptr<dtpPageItem> makeMultiState(Helper helper) {
    auto group = groupHelperOf(helper);
    auto states = std::make_unique<inTOVAPageItemMultiStateHelper>(helper->getUIDRef());
    return std::make_unique<dtpPageItemMultiState>(std::move(helper), std::move(group), std::move(states));
}
std::unique_ptr<dtpPageItem> makeButton(Helper helper) {
    auto group = groupHelperOf(helper);
    auto button = std::make_unique<inTOVAPageItemButtonHelper>(helper->getUIDRef());
    return std::make_unique<dtpPageItemButton>(std::move(helper), std::move(group), std::move(button));
}
std::unique_ptr<dtpPageItem> makeAsset(Helper helper) {
    auto asset = std::make_unique<inTOVAPageItemAssetHelper>(helper->getUIDRef());
    return std::make_unique<dtpPageItemAsset>(std::move(helper), std::move(asset));
}
std::unique_ptr<dtpPageItem> makeTable(Helper helper) {
    // The table item's own page item helper takes the general one's place;
    // both helpers are bound to the same host table.
    const host::UIDRef table = helper->getUIDRef();
    // The reference was copied out above, so the general helper can go before the two table
    // helpers are made.
    helper.reset();
    return std::make_unique<dtpPageItemTable>(std::make_unique<inTOVATablePageItemHelper>(table),
                                              std::make_unique<inTOVAPageItemTableHelper>(table.GetDataBase(),
                                                                                          table.GetUID()));
}
std::unique_ptr<dtpPageItem> makeGroup(Helper helper) {
    auto group = groupHelperOf(helper);
    return std::make_unique<dtpPageItemGroup>(std::move(helper), std::move(group));
}

// A test and the maker that goes with it. Both are plain function pointers: the captureless
// lambdas below convert to them, and pageItemBounds can compare make with makeTable to recognise
// the table's row.
struct KindEntry {
    bool (*holds)(const inTOVAPageItemHelper&);
    // Takes ownership of the helper, so the testing must be over when this is called.
    std::unique_ptr<dtpPageItem> (*make)(Helper);
};

// In the order the tests decide: the first that holds wins. A group test
// comes last, so buttons and multi-state objects are never plain groups.
const KindEntry kKinds[] = {
    {[](const inTOVAPageItemHelper& h) { return h.isTextItem(); }, makeText},
    {[](const inTOVAPageItemHelper& h) { return h.isMultiStateObject(); }, makeMultiState},
    {[](const inTOVAPageItemHelper& h) { return h.isButton(); }, makeButton},
    {[](const inTOVAPageItemHelper& h) { return h.isAssetItem(); }, makeAsset},
    {[](const inTOVAPageItemHelper& h) { return !h.isGroupItem(false) && h.isTableItem(); }, makeTable},
    {[](const inTOVAPageItemHelper& h) { return h.isGroupItem(false); }, makeGroup},
};

// The pointer form of the cast, so a null helper and one of another class both give null, which
// the callers test for. The result still belongs to the item.
const inTOVAPageItemHelper* hostHelper(const dtpPageItem& item) {
    return dynamic_cast<const inTOVAPageItemHelper*>(item.getPageItemHelper());
}

}  // namespace

std::unique_ptr<dtpPageItem> createPageItem(const host::UIDRef& item) {
    if (item == host::UIDRef::gNull)
        return nullptr;
    // One helper serves twice: the tests ask it for the kind, then the maker of the first matching
    // row receives it, so no second one is made for the model object.
    auto helper = std::make_unique<inTOVAPageItemHelper>(item);
    for (const KindEntry& kind : kKinds)
        if (kind.holds(*helper))
            return kind.make(std::move(helper));
    // No row accepted the item. The helper is still owned here and is freed on return.
    logMessageInCategory(DTP_POS, kLogError, logCategoryFromPath(__FILE__).c_str(),
                         "Don't know how to handle that item\n");
    return nullptr;
}

// The four outputs are to be read only after true: the returns for a null reference and for an
// unknown kind leave them untouched.
bool pageItemBounds(const host::UIDRef& item, double& left, double& top, double& right, double& bottom) {
    if (item == host::UIDRef::gNull)
        return false;
    const inTOVAPageItemHelper helper(item);
    // A spline item is a text item or else an asset item, both of the general
    // helper: its bounds need none of the costlier frame tests.
    if (item.GetDataBase() && item.GetDataBase()->GetClass(item.GetUID()) == host::kSplineItemBoss)
        return helper.itemExists() && helper.getBounds(left, top, right, bottom);
    // The same walk as in createPageItem, without making the model object. A new kind whose page
    // item gets a helper class of its own needs a branch here beside the table's, or its bounds
    // would come from the general helper.
    for (const KindEntry& kind : kKinds) {
        if (!kind.holds(helper))
            continue;
        // Only a table's page item has a helper of its own kind; every
        // other kind keeps the general one.
        if (kind.make == makeTable) {
            const inTOVATablePageItemHelper table(item);
            return table.itemExists() && table.getBounds(left, top, right, bottom);
        }
        // The existence test stands first, so an item that is gone gives false without its bounds
        // being asked for.
        return helper.itemExists() && helper.getBounds(left, top, right, bottom);
    }
    logMessageInCategory(DTP_POS, kLogError, logCategoryFromPath(__FILE__).c_str(),
                         "Don't know how to handle that item\n");
    return false;
}

// ---- Progress ----

inTOVAProgressBar::inTOVAProgressBar(const std::wstring& title)
    : fBar(std::make_unique<host::RangeProgressBar>(host::PMString(host::WideString(title)), 0, 100, true, true)) {}

// Defined here because the header only forward declares RangeProgressBar, and the unique_ptr needs
// the complete class to delete it.
inTOVAProgressBar::~inTOVAProgressBar() = default;

// The constructor sets the range from 0 to 100, so a position is a percentage: 50 is half way.
void inTOVAProgressBar::setProgress(std::int32_t position) { fBar->SetPosition(position); }

bool inTOVAProgressBar::wasCancelled() { return fBar->WasCancelled(); }

// ---- Factory ----

std::unique_ptr<dtpPageItem> inTOVAPageFactory::createPageItemFromIDData(const dtpPageItemIDData& item,
                                                                         std::int32_t) {
    // The second argument is left unnamed: the kind is worked out from the host item itself. Unset
    // data gives null before any conversion.
    return item.isSet() ? createPageItem(toUIDRef(item)) : nullptr;
}

std::unique_ptr<dtpPageItemIterator> inTOVAPageFactory::createDocumentItemIterator(
    const dtpPageItemIteratorOptions& options, dtpDocument& document) {
    // The iterator receives a plain pointer to the document's own helper, which passes on no
    // ownership.
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
    return helper ? std::make_unique<inTOVAPageItemIterator>(helper, options) : nullptr;
}

std::unique_ptr<dtpPageItemIterator> inTOVAPageFactory::createDocumentRefItemIterator(
    const dtpPageItemIteratorOptions& options, dtpPageItem& item) {
    const inTOVAPageItemHelper* helper = hostHelper(item);
    if (!helper)
        return nullptr;
    // Goes from the item's database to the document that owns it, so it makes no difference which
    // item of the document is given.
    host::InterfacePtr<host::IDocument> document(getDocumentUIDRef(helper->getUIDRef().GetDataBase()));
    return document ? std::make_unique<inTOVAPageItemIterator>(document.get(), options) : nullptr;
}

std::unique_ptr<dtpPageItemIterator> inTOVAPageFactory::createChildItemIterator(
    const dtpPageItemIteratorOptions& options, dtpPageItem& item) {
    const inTOVAPageItemHelper* helper = hostHelper(item);
    if (!helper)
        return nullptr;
    // Children are a group's members or the tables in a text item's text. The group test comes
    // first; an item that is neither has no child iterator.
    if (helper->isGroupItem(false)) {
        auto members = std::make_unique<inTOVAPageItemGroupIterator>(options);
        // The options do not say which group is meant, so the iterator is set on it before it is
        // handed out.
        members->restart(helper->getUIDRef());
        return members;
    }
    // Either sign of text is enough: a text helper on the model item or a host item that tests as
    // text.
    if (!item.getPageItemTextHelper() && !helper->isTextItem())
        return nullptr;
    auto tables = std::make_unique<inTOVAPageItemTableIterator>(options);
    tables->setTextHelper(item.getPageItemTextHelper());
    return tables;
}

std::unique_ptr<dtpTOVATextIterator> inTOVAPageFactory::createTextIterator(dtpPageItemTextHelper& helper) {
    // The address of the caller's helper is passed on; it is neither copied nor taken over here.
    return std::make_unique<inTOVATextIterator>(&helper);
}

std::unique_ptr<dtpDocument> inTOVAPageFactory::getDocument(dtpPageItem& item) {
    const inTOVAPageItemHelper* helper = hostHelper(item);
    if (!helper)
        return nullptr;
    // A new model document with a helper of its own on the same host document. Two calls for one
    // item give two separate objects.
    const host::UIDRef document = getDocumentUIDRef(helper->getUIDRef().GetDataBase());
    return document.GetDataBase() ? std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(document))
                                  : nullptr;
}

// Made without a host reference, unlike the kinds in the table, since the frame does not exist
// yet.
std::unique_ptr<dtpPageItem> inTOVAPageFactory::createPageItemTextNew() {
    return std::make_unique<dtpPageItemTextNew>(std::make_unique<inTOVAPageItemTextNewHelper>());
}

std::unique_ptr<dtpPageItem> inTOVAPageFactory::createPageItemAssetNew() {
    return std::make_unique<dtpPageItemAssetNew>(std::make_unique<inTOVAPageItemAssetNewHelper>());
}

std::unique_ptr<dtpPageItem> inTOVAPageFactory::createPageItemFromIDString(dtpDocument& document,
                                                                           const std::wstring& uid) {
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
    if (!helper)
        return nullptr;
    // Leading blanks, then the digits up to the first other character; a
    // sign or a number past 32 bits reads as 0, not as a wrapped UID.
    std::size_t at = uid.find_first_not_of(L" \t\n\r\f\v");
    // Held in 64 bits so that passing the limit shows instead of wrapping: the loop stops at the
    // first value above UINT32_MAX. \" 42x\" gives 42; 4294967296 exceeds the limit with its last
    // digit and becomes 0 below. With nothing but blanks, at is npos and the loop never runs.
    std::uint64_t number = 0;
    for (; at < uid.size() && uid[at] >= L'0' && uid[at] <= L'9' && number <= UINT32_MAX; ++at)
        number = number * 10 + static_cast<std::uint64_t>(uid[at] - L'0');
    if (number > UINT32_MAX)
        number = 0;
    return createPageItem(host::UIDRef(helper->getDataBase(), host::UID(static_cast<std::uint32_t>(number))));
}

std::unique_ptr<dtpDocument> inTOVAPageFactory::openDocument(const std::wstring& path, bool withoutWindow) {
    const host::IDFile file = host::FileUtils::PMStringToSysFile(host::PMString(host::WideString(path)));
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "openDocCmd");
        return nullptr;
    }
    // The data interface belongs to the command itself. The file and the UI choice must be set on
    // it before the command is processed.
    host::InterfacePtr<host::IOpenFileCmdData> data(command.get());
    if (!data) {
        logSoftwareAssert(DTP_POS, "openFileCmdData");
        return nullptr;
    }
    host::OpenFileSpec spec;
    spec.file = file;
    // withoutWindow has two effects: the host's own UI is suppressed here, and no layout window is
    // opened further down.
    spec.uiFlags = withoutWindow ? host::kSuppressUI : host::kFullUI;
    data->Set(spec);
    if (!processCommand(command.get()))
        return nullptr;
    // The command leaves the opened document in its item list. Any count other than one is treated
    // as no document.
    const host::UIDList& items = command->GetItemList();
    if (items.Length() != 1)
        return nullptr;
    const host::UIDRef document(items.GetDataBase(), items[0]);
    if (!withoutWindow)
        host::SDKLayoutHelper().OpenLayoutWindow(document);
    return std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(document));
}

std::unique_ptr<dtpTOVACommandSequence> inTOVAPageFactory::createCommandSequence(const char* nameKey,
                                                                                bool abortable) {
    // A null key is replaced by an empty text, so the string is never built from a null pointer.
    return std::make_unique<inTOVACommandSequence>(host::PMString(nameKey ? nameKey : ""), abortable);
}

std::unique_ptr<dtpTOVAProgressBar> inTOVAPageFactory::createProgressBar(const std::wstring& title) {
    return std::make_unique<inTOVAProgressBar>(title);
}

namespace {

// The export wait's view of a host progress bar.
class ExportProgress : public dtpExportProcess::Progress {
public:
    // Takes the bar over, so the host's bar goes away when the export wait drops this view.
    explicit ExportProgress(std::unique_ptr<dtpTOVAProgressBar> bar) : fBar(std::move(bar)) {}
    void setValue(int percent) override { fBar->setProgress(percent); }
    bool isCancelled() override { return fBar->wasCancelled(); }

private:
    std::unique_ptr<dtpTOVAProgressBar> fBar;
};

}  // namespace

// The factory is a function static, so the plain pointer given to install stays valid after the
// return, and a second call installs the same object again.
void installHostPageFactory() {
    static inTOVAPageFactory factory;
    dtpPageItemFactory::install(&factory);
    dtpExportProcess::polling().openProgress = [](const std::wstring& title) -> std::unique_ptr<dtpExportProcess::Progress> {
        std::unique_ptr<dtpTOVAProgressBar> bar = createProgressBar(title);
        // Runs when an export asks for progress, not during installation. Without a bar there is
        // no view either, as ExportProgress uses its bar unchecked.
        return bar ? std::make_unique<ExportProgress>(std::move(bar)) : nullptr;
    };
}

// The resources of the menu actions: the class whose action component
// performs them, the actions with their titles, and where the menus show
// them (the plug-in's main menu, the structure tree's and the layout's
// context menus).
#include "host/Object.h"
#include "host/ui/Actions.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

namespace {

// Ties the class to the implementation of its action component. The action list below names the
// same class ID, which is how the host finds the component to call for those actions; the two must
// stay the same. The registrations in this file are namespace-scope objects, so their constructors
// run during static initialisation, in the order they are written: class, actions, menus.
const host::BossRegistration sComponentBoss(
    host::ClassID(inTOVAUIClass::kActionComponentBoss), "kinTOVAUIActionComponentBoss", host::ClassID(),
    {{host::kActionComponentIID, host::ImplementationID(inTOVAUIImpl::kActionComponent)}});

// Builds the full action ID from the number below the plug-in's prefix, so a(0x5d) gives 0xa7b5d.
// The handlers compare against the short number, since Call::action holds it without the prefix.
// Numbers must stay below 0x100, or the sum would run out of the plug-in's range into the next
// prefix.
constexpr uint32_t a(uint32_t number) { return 0xa7b00 + number; }

// Each row gives the action's ID, the string key of its title and the key of the area it is listed
// under, which is the same for all of them. Some title keys do double duty: the one for 0x6d is
// also the title of the general search dialog, and the one for 0x34 also heads the conversion
// dialog in tags mode, so a changed text shows up in both places. Registering an action does not
// put it into a menu; 0x03 has no row in the menu list below.
const host::ActionRegistration sActions(
    host::ClassID(inTOVAUIClass::kActionComponentBoss),
    {
        {a(0x00), "0xa7b00kinTOVAUIAboutMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x03), "0xa7b00kinTOVAUIAboutPlugInMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x05), "0xa7b00kinTOVAUIConnectMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x06), "0xa7b00kinTOVAUIContextVersionMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x07), "0xa7b00kinTOVAUIUpdateDocumentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x08), "0xa7b00kinTOVAUILayerVersionsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x0b), "0xa7b00kinTOVAUISnapToColumnMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x0c), "0xa7b00kinTOVAUIPlaceInGalleyMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x0d), "0xa7b00kinTOVAUIUseFreeSpaceMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x18), "0xa7b00kinTOVAUIShowInStructureMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x19), "0xa7b00kinTOVAUISendLinkMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1a), "0xa7b00kinTOVAUISendNodeLinkMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1b), "0xa7b00kinTOVAUIUpdateSelectionMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1c), "0xa7b00kinTOVAUIUpdateDialogMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1d), "0xa7b00kinTOVAUIUnplaceMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1e), "0xa7b00kinTOVAUIReplaceMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x1f), "0xa7b00kinTOVAUIWriteBackSelectionMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x20), "0xa7b00kinTOVAUISaveToServerMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x21), "0xa7b00kinTOVAUIPreferencesMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x22), "0xa7b00kinTOVAUIDialog4200MenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x23), "0xa7b00kinTOVAUIMarkAsPlaceMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x34), "0xa7b00kinTOVAUIConvertToTOVATagsKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x36), "0xa7b00kinTOVAUIForcedUpdateSelectionMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x38), "0xa7b00kinTOVAUIMarkModeMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x39), "0xa7b00kinTOVAUIMarkObjectsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x3a), "0xa7b00kinTOVAUIWriteBackDialogMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x3b), "0xa7b00kinTOVAUITidyMountTagsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x4d), "0xa7b00kinTOVAUIOpenServerDocumentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x4e), "0xa7b00kinTOVAUIReloadMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x4f), "0xa7b00kinTOVAUIDisplayStatusTrueKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x50), "0xa7b00kinTOVAUISetStatusTrueKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x53), "0xa7b00kinTOVAUIUpdateTableMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x54), "0xa7b00kinTOVAUIForcedUpdateTableMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x55), "0xa7b00kinTOVAUIRebuildTemplatesMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x56), "0xa7b00kinTOVAUIUpdateTableContentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x57), "0xa7b00kinTOVAUIForcedUpdateTableContentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x5c), "0xa7b00kinTOVAUIPlaceBelowMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x5d), "0xa7b00kinTOVAUIDumpDocumentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x5e), "0xa7b00kinTOVAUILinkMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x5f), "0xa7b00kinTOVAUIRelinkAssetsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x60), "0xa7b00kinTOVAUIUnlockItemsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x61), "0xa7b00kinTOVAUIRemountItemsMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x69), "0xa7b00kinTOVAUISaveTemplateAsDocumentMenuKey", "0xa7b00kinTOVAUIActionAreaKey"},
        {a(0x6d), "0xa7b00kinTOVASearchKey", "0xa7b00kinTOVAUIActionAreaKey"},
    });

// A menu path with its levels separated by a colon; the ampersand marks the letter that serves as
// the keyboard mnemonic. The three paths are matched by the host as text, so a changed letter
// would name a different menu.
constexpr const char* kMain = "Main:&Quillon";
constexpr const char* kTree = "RtMouseStructureTree";
constexpr const char* kLayout = "RtMouseLayout";

// Each row places an action in one menu at a position, and the title comes from the action's
// registration, so an ID used here must also be listed above. Positions count separately for each
// menu, which is why 1.0 occurs three times. They are floating-point and the main menu leaves gaps
// between its groups, so an entry can be added without renumbering: 11.5 would fall between 0x1c
// and 0x3a. Actions 0x34 and 0x6d have two rows, one in the main menu and one in the tree's;
// typeAheadSearch tells the two apart by the invoking widget.
const host::MenuRegistration sMenus({
    {a(0x05), kMain, 1.0},   {a(0x06), kMain, 2.0},   {a(0x21), kMain, 3.0},   {a(0x4e), kMain, 4.0},
    {a(0x07), kMain, 10.0},  {a(0x1c), kMain, 11.0},  {a(0x3a), kMain, 12.0},  {a(0x08), kMain, 13.0},
    {a(0x20), kMain, 14.0},  {a(0x69), kMain, 15.0},  {a(0x0b), kMain, 20.0},  {a(0x0c), kMain, 21.0},
    {a(0x0d), kMain, 22.0},  {a(0x38), kMain, 30.0},  {a(0x39), kMain, 31.0},  {a(0x34), kMain, 32.0},
    {a(0x3b), kMain, 40.0},  {a(0x5f), kMain, 41.0},  {a(0x60), kMain, 42.0},  {a(0x61), kMain, 43.0},
    {a(0x5d), kMain, 44.0},  {a(0x5e), kMain, 45.0},  {a(0x6d), kMain, 46.0},  {a(0x22), kMain, 47.0},
    {a(0x00), kMain, 50.0},  {a(0x1a), kTree, 1.0},   {a(0x1d), kTree, 2.0},   {a(0x1e), kTree, 3.0},
    {a(0x23), kTree, 4.0},   {a(0x34), kTree, 5.0},   {a(0x4d), kTree, 6.0},   {a(0x5c), kTree, 7.0},
    {a(0x55), kTree, 8.0},   {a(0x6d), kTree, 9.0},   {a(0x18), kLayout, 1.0}, {a(0x19), kLayout, 2.0},
    {a(0x1b), kLayout, 3.0}, {a(0x36), kLayout, 4.0}, {a(0x1f), kLayout, 5.0}, {a(0x4f), kLayout, 6.0},
    {a(0x50), kLayout, 7.0}, {a(0x53), kLayout, 8.0}, {a(0x54), kLayout, 9.0}, {a(0x56), kLayout, 10.0},
    {a(0x57), kLayout, 11.0},
});

}  // namespace

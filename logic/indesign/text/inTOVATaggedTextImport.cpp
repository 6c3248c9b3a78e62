// The one write path for server text into a story: plain text by one
// insert; tagged text through a placeholder whose exported formatting is
// joined with the rewritten text, imported as a new story and moved into
// place, all in one abortable sequence so that a failure leaves the story as
// it was.
#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/text/inTOVATaggedStringMerge.h"
#include "logic/indesign/text/inTOVATaggedTextExport.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/indesign/text/inTOVATextImportCmd.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "host/table/Table.h"
#include "logic/data/dtpTable.h"
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/tags/dtpTableRef.h"

using TaggedTextImportHelper = inTOVAPageItemBaseTextHelper;

namespace {

const char* const kTaggedTextImportSequenceName = "0xa7a00kinTOVALogicStringKeyTextImportCmd";
// Refers to the import command's unit so that every program with the import
// also registers the command.
[[maybe_unused]] const host::ImplementationID& kImportCmd = inTOVATextImportCmd::kImplementationID;

// Deletes the story an import made when the import ends; a failed delete
// fails the import.
class deletePageItemOnDestruct {
public:
    deletePageItemOnDestruct(const host::UIDRef& story, bool& ok) : fStory(story), fOk(ok) {}
    // Runs when the block that pasted the story is left, so the caller reads ok afterwards and
    // sees a failed delete too. The variable behind fOk must therefore be declared outside that
    // block. A false value keeps the sequence from being ended, which takes the pasted text back
    // as well.
    ~deletePageItemOnDestruct()
    {
        host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(host::kDeleteStoryCmdBoss));
        if (!cmd) {
            logSoftwareAssert(DTP_POS, "deleteCommand");
            fOk = false;
            return;
        }
        cmd->SetItemList(host::UIDList(fStory));
        if (!processCommand(cmd.get()))
            fOk = false;
    }
    deletePageItemOnDestruct(const deletePageItemOnDestruct&) = delete;
    deletePageItemOnDestruct& operator=(const deletePageItemOnDestruct&) = delete;

private:
    host::UIDRef fStory;
    bool& fOk;
};

std::int32_t taggedTextImportNarrow(std::int64_t index)
{
    // Indexes outside the 32-bit range are held at its limits instead of wrapping round:
    // 3000000000 becomes 2147483647, not a negative position.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, INT32_MIN, INT32_MAX));
}

// A new text command of the story's command factory, processed.
template <class Make>
bool processTextCmd(const host::UIDRef& story, const char* name, Make make)
{
    // The callback receives the story's command factory and returns the new command. The name
    // serves as the text of the report when no command comes back.
    host::InterfacePtr<host::ITextModelCmds> cmds(story);
    if (!cmds) {
        logSoftwareAssert(DTP_POS, "textModelCmds");
        return false;
    }
    host::InterfacePtr<host::ICommand> cmd(make(*cmds));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, name);
        return false;
    }
    return processCommand(cmd.get());
}

host::InterfacePtr<host::IPMUnknown> workspaceObject(const host::UIDRef& workspace)
{
    return host::InterfacePtr<host::IPMUnknown>(workspace, host::PMIID(257));
}

}  // namespace

// Looks the style up three times: as it stands, after listeners were told that it is missing, and
// after a command was run to make it. The caller gets an invalid UID if the last lookup still
// finds nothing.
host::UID TaggedTextImportHelper::getStyleUID(const std::wstring& name, const host::UIDRef& workspace)
{
    host::InterfacePtr<host::IPMUnknown> object = workspaceObject(workspace);
    const host::PMString pmName = WStringToPMString(name);
    host::UID style = inTOVACompatUtils::getParaStyleUID(object.get(), pmName);
    if (style.IsValid())
        return style;
    const dtpTOVALogicEvent::DocumentRef ref{workspace.GetDataBase(), workspace.GetUID().Get()};
    dtpTOVALogicEvent::instance().fireBeforeParagraphStyleCreation(ref, name);
    // A listener of the event may have made the style itself; without this second lookup the
    // command below would try to create it again.
    style = inTOVACompatUtils::getParaStyleUID(object.get(), pmName);
    if (style.IsValid())
        return style;
    logMessage(DTP_POS, kLogWarning, "%ls%ls", getTranslatedString("0xa7a00kTOVAStyleNotFoundKey").c_str(), name.c_str());
    host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(host::kCreateParaStyleCmdBoss));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "createStyleCmd");
        return host::kInvalidUID;
    }
    host::InterfacePtr<host::ITextCmdData> data(cmd.get(), host::kTextCmdDataIID);
    if (data) {
        host::TextCmdSpec spec;
        spec.name = pmName;
        data->Set(spec);
    }
    cmd->SetItemList(host::UIDList(workspace));
    // The result of the command is not used here; the lookup at the end decides whether the style
    // exists.
    processCommand(cmd.get());
    dtpTOVALogicEvent::instance().fireAfterParagraphStyleCreation(ref, name);
    return inTOVACompatUtils::getParaStyleUID(object.get(), pmName);
}

bool TaggedTextImportHelper::setParaStyle(const host::UIDRef& textModel, std::int64_t index, host::UID style)
{
    if (!textModel.GetDataBase())
        return false;
    // An invalid style means that there is nothing to apply and counts as success, so a text
    // without paragraph styles passes through the import unhindered.
    if (!style.IsValid())
        return true;
    return processTextCmd(textModel, "applyStyleCmd", [&](host::ITextModelCmds& cmds) {
        return cmds.ApplyStyleCmd(taggedTextImportNarrow(index), 0, host::StyleKind::kParagraph, style, false);
    });
}

// Writes text at position and reports how many story units were added, which callers use to mark
// the new range. The count is meaningful when the result is true; a failure after the paste can
// leave it set although the text was rolled back. An empty text succeeds with a count of 0 and
// touches nothing.
bool TaggedTextImportHelper::textImportSequence(std::int64_t position, const std::wstring& text, bool plain,
                                std::size_t& insertedLength)
{
    insertedLength = 0;
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase())
        return false;
    if (text.empty())
        return true;
    PreparedImportText prepared{text, false};
    prepareTaggedTextForImport(prepared);
    if (!host::InterfacePtr<host::ITextModelCmds>(story)) {
        logSoftwareAssert(DTP_POS, "textModelCmds");
        return false;
    }
    const std::int32_t at = taggedTextImportNarrow(position);
    // The prepared text is used for plain insertion too, so escapes such as "\<" have already been
    // resolved when the text holds no tags. Asking for plain skips the tagged import even if tags
    // were found.
    if (plain || !prepared.tagged) {
        // Story indexes count 16-bit units: a character beyond U+FFFF is two.
        const host::WideString wide = WStringToWideString(prepared.text);
        const std::u16string& units = wide.Units();
        const bool done = processTextCmd(story, "insertCmd", [&](host::ITextModelCmds& cmds) {
            return cmds.InsertCmd(at, units);
        });
        if (done)
            insertedLength = units.size();
        return done;
    }

    inTOVACommandSequence sequence(host::PMString(kTaggedTextImportSequenceName), true);
    inTOVATaggedTextExportPrefs prefs;
    if (!prefs.set())
        return false;
    // Nothing of the import stands before this mark.
    const std::int32_t start = sequence.setMark();
    bool ok = true;
    {
        // The import is one step of its caller's work: the host shows no bar
        // for it. Released after the merge, before the settings come back.
        host::ProgressBarSuppression quietBars;
        // The rewrite comes before the placeholder because it finds, or makes, the paragraph
        // styles: the first is needed for the placeholder and the last for the text after the
        // import.
        TaggedStringMerge merge(prepared.text, story);
        // With "AB|CD" and at = 2 the story becomes A B \r x \r C D. The x at index 3 is a
        // paragraph of its own, so it can take the first style without changing AB or CD, and
        // exporting 3 to 4 gives the formatting of this place.
        ok = processTextCmd(story, "insertCmd", [&](host::ITextModelCmds& cmds) { return cmds.InsertCmd(at, u"\rx\r"); });
        if (ok)
            ok = setParaStyle(story, at + 1, merge.firstParaStyleUID);
        if (ok) {
            const std::wstring header = getFormattedText(story, at + 1, at + 2);
            host::InterfacePtr<host::ICommand> importCmd(host::CmdUtils::CreateCommand(inTOVATextImportCmd::kClassID));
            if (!importCmd) {
                logSoftwareAssert(DTP_POS, "importCmd");
                return false;
            }
            host::InterfacePtr<IinTOVATextImportData> data(importCmd.get());
            if (!data) {
                logSoftwareAssert(DTP_POS, "importCmdData");
                return false;
            }
            // The placeholder check follows this call because markerMissing describes the text
            // that getMergeInto has just joined.
            data->set(merge.getMergeInto(header), story);
            // Without the placeholder in the header the body, or its last
            // character, would be lost.
            if (merge.markerMissing || header.empty())
                return false;
            ok = processCommand(importCmd.get());
            const host::UIDRef imported = data->getTarget();
            host::InterfacePtr<host::ITextModel> source(imported);
            // If the import wrote into the story itself, the guard below would delete that story.
            // The check must therefore stand before the guard is made.
            if (ok && (!source || imported == story)) {
                logSoftwareAssert(DTP_POS, "sourceTextModel");
                return false;
            }
            if (ok) {
                deletePageItemOnDestruct guard(imported, ok);
                const std::int32_t n = source->TotalLength();
                // The last two characters of the imported story are left behind, so a length of 7
                // pastes 5 characters. A length of 2 or less means an empty body; insertedLength
                // then stays 0.
                if (n > 2) {
                    ok = processTextCmd(story, "pasteCmd", [&](host::ITextModelCmds& cmds) {
                        return cmds.PasteCmd(at + 3, imported, 0, n - 2);
                    });
                    if (ok)
                        insertedLength = static_cast<std::size_t>(n - 2);
                    // The paste went in at at + 3, behind the whole placeholder, so the positions
                    // of the placeholder are still valid. First "x\r" goes, then the return at at,
                    // which joins the new text to what stood before it. In the example, five
                    // pasted characters end up at 2 to 7 between AB and CD.
                    if (ok)
                        ok = processTextCmd(story, "deleteCmd",
                                            [&](host::ITextModelCmds& cmds) { return cmds.DeleteCmd(at + 1, 2); });
                    if (ok) {
                        adjustRangeForDelete(position, position + 1);
                        ok = processTextCmd(story, "deleteCmd",
                                            [&](host::ITextModelCmds& cmds) { return cmds.DeleteCmd(at, 1); });
                    }
                    // After the deletions the pasted text ends at at + insertedLength, so this
                    // styles the paragraph in which the text after the insertion now stands.
                    if (ok)
                        ok = setParaStyle(story, at + static_cast<std::int64_t>(insertedLength),
                                          merge.lastParaStyleUID);
                }
            }
            // The guard has run by now, so ok includes the deletion of the imported story. The
            // mark was set after the export settings were changed, so this rollback takes the
            // placeholder away but leaves the settings for restore() to handle.
            if (ok && insertedLength == 0)
                sequence.rollBackToMark(static_cast<std::uint32_t>(start));  // an empty body: the story as before
        }
    }
    // A restore command that cannot be made aborts the sequence: ok would report rolled-back text as written.
    if (!prefs.restore())
        ok = false;
    // Without end() the destructor of the sequence rolls everything back, which is how the
    // failures above leave the story unchanged.
    if (ok)
        sequence.end();
    return ok;
}

bool TaggedTextImportHelper::insertText(const std::wstring& text, std::int64_t index, bool plain)
{
    std::size_t inserted = 0;
    return textImportSequence(index, text, plain, inserted);
}

bool TaggedTextImportHelper::insertTaggedText(const std::wstring& text, const dtpXMLElement& element, std::int64_t index)
{
    std::size_t inserted = 0;
    if (!textImportSequence(index, text, false, inserted))
        return false;
    // The range comes from the units really inserted, not from text.size(), which also counts tags
    // and escapes. Text that adds 3 units at index 10 is marked from 10 to 13.
    return markRange(element, index, index + static_cast<std::int64_t>(inserted));
}

bool TaggedTextImportHelper::replaceResolvedAttrib(const std::wstring& text, std::int64_t start, std::int64_t end)
{
    // One sequence: a failed insert must not lose the old text.
    inTOVACommandSequence sequence(host::PMString(kTaggedTextImportSequenceName), true);
    // The deletion closes the gap, so the new text goes in at start. A failure of either step
    // returns before end() and brings the old text back.
    if (!deleteText(start, end) || !insertText(text, start, false))
        return false;
    sequence.end();
    return true;
}

bool TaggedTextImportHelper::replaceTextInsertFirst(const std::wstring& text, std::int64_t start, std::int64_t end)
{
    const std::int64_t before = storyLast();
    if (start > before)
        return false;
    if (!text.empty() && !insertText(text, start, false))
        return false;
    // The old text has moved behind the new one by the growth of the story, measured because tags
    // in the text add no length. Replacing 5 to 8 with four characters gives a growth of 4 and
    // deletes 9 to 12. With an empty text the growth is 0 and this is a plain deletion.
    const std::int64_t growth = storyLast() - before;
    return deleteText(start + growth, end + growth);
}

bool TaggedTextImportHelper::isRightToLeft() const { return false; }

std::unique_ptr<dtpPageItem> TaggedTextImportHelper::insertTableFragment(dtpPageItem& owner, const dtpTable& table, dtpTableRef& tag,
                                                         std::int32_t index, std::int32_t endRow, bool flag,
                                                         std::int32_t strokeOrder)
{
    const auto rowCount = static_cast<std::int32_t>(table.fRows.size());
    // An endRow below the row count is the index of the last row to include, while one equal to
    // the count stands for the whole table. With 10 rows, 4 gives 5 rows and 10 gives 10.
    const std::int32_t rows = endRow < rowCount ? endRow + 1 : endRow;
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "model");
        return nullptr;
    }
    host::InterfacePtr<host::ITableUtils> utils(host::QueryUtils<host::ITableUtils>());
    if (!utils) {
        logSoftwareAssert(DTP_POS, "tableUtils");
        return nullptr;
    }
    if (rows <= 0) {
        logSoftwareAssert(DTP_POS, "endRow");
        return nullptr;
    }
    // One sequence: a table left half made would stand in the story unseen by the model.
    inTOVACommandSequence sequence(host::PMString(kTaggedTextImportSequenceName), true);
    host::NewTableSpec spec;
    spec.rows = rows;
    spec.cols = static_cast<std::int32_t>(table.fColumns.size());
    spec.rowHeight = 0;
    spec.columnWidth = table.getColumnsWidth(0, 1);
    spec.style = table.isValid() ? utils->GetDefaultTableStyle(story.GetDataBase()) : host::kInvalidUID;
    spec.direction = isRightToLeft() ? host::kTableRightToLeft : host::kTableLeftToRight;
    logMessageInCategory(DTP_POS, kLogDebug, "inTOVAPageItemBaseTextHelper", "Inserting table fragment with rows %d.\n",
                         rows);
    host::UID tableUID;
    if (!chkSuccess(utils->InsertTable(story, taggedTextImportNarrow(index), spec, &tableUID), "Error inserting table %d\n"))
        return nullptr;
    // The host is asked for the table at the index used for the insertion; the commands, the tag
    // and both helpers below work on this reference.
    const host::UIDRef model(story.GetDataBase(), utils->GetTableAt(story, taggedTextImportNarrow(index)));
    if (!model.GetUID().IsValid())
        return nullptr;
    inTOVAExtensions::tableInserted(model);
    host::InterfacePtr<host::ITableCommands> commands(model);
    if (!commands) {
        logSoftwareAssert(DTP_POS, "tableCommands");
        return nullptr;
    }
    if (strokeOrder != 1) {
        // Order 1 sends no command at all. The values 0, 2 and 3 are passed on, and others fall
        // back to 1, so 7 is applied as 1.
        const std::int32_t order = strokeOrder == 0 || strokeOrder == 2 || strokeOrder == 3 ? strokeOrder : 1;
        if (!chkSuccess(commands->ApplyTableAttributes({{host::kTableAttrStrokeOrder, host::AttrValue::Number(order)}}),
                        "strokeOrder %d\n"))
            return nullptr;
    }
    host::InterfacePtr<host::ITableModel> tableModel(model);
    if (!tableModel) {
        logSoftwareAssert(DTP_POS, "tableModel");
        return nullptr;
    }
    host::CellStrokeSpec none;
    none.sides = host::kAllSides;
    none.attributes = 0x01;
    none.weight = 0;
    const host::RowRange allRows = tableModel->GetTotalRows();
    const host::ColRange allColumns = tableModel->GetTotalCols();
    // The range covers the total rows and columns of the new table. A failure is reported but does
    // not stop the fragment, since the table remains usable with its default borders.
    chkSuccess(commands->ApplyCellStroke({allRows.start, allColumns.start, allRows.End(), allColumns.End()}, none),
               "Error setting cell borders to none %d.\n");

    // The table's element carries the tag; the first cell written would make it.
    inTOVAPageItemTextTableCellHelper(model.GetDataBase(), model.GetUID(), 0, 0).tagTable(tag);
    auto tableHelper = std::make_unique<inTOVAPageItemTableHelper>(model.GetDataBase(), model.GetUID());
    // The reference is taken before the pointer is moved into the item, because tableHelper is
    // empty afterwards and setERFlag still has to be called on the helper.
    inTOVAPageItemTableHelper& helper = *tableHelper;
    auto item = std::make_unique<dtpPageItemTable>(std::make_unique<inTOVATablePageItemHelper>(model),
                                                   std::move(tableHelper));
    item->setFirstRowData(&owner, table, tag, endRow);
    helper.setERFlag(endRow < rowCount);
    if (flag)
        inTOVAExtensions::tableUpdated(model);
    // Reached when the table is complete; the earlier returns leave the sequence open, so a
    // half-made table is rolled back. The caller owns the returned item.
    sequence.end();
    return item;
}

// Reading story ranges (plain, raw, tagged, converted), runs of ordinary
// characters, and the range edits that need no tagged import: delete,
// duplicate, copy into another story, a break character.
#include "host/Commands.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/text/dtpStringToTOVA.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/text/inTOVATaggedTextExport.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

using TextAccessHelper = inTOVAPageItemBaseTextHelper;

namespace {

// Turns ranges of a helper's story into strings or runs and sends small edits to the host as
// commands. Each operation takes its story afresh from storyRef(), so no story is cached between
// calls. Reads of plain, raw and run data go through walkCharacters, while tagged reads go through
// the host export under temporary preferences. The 32-bit overloads at the end forward to the
// 64-bit or neighbouring operations. Positions are narrowed to 32 bits where the host calls need
// them.
const char* const kTextAccessCategory = "inTOVAPageItemBaseTextHelper";

std::int32_t textAccessNarrow(std::int64_t index)
{
    // Clamps instead of wrapping, so an index of 3,000,000,000 becomes 2,147,483,647 and not a
    // negative position.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, INT32_MIN, INT32_MAX));
}

// Characters the host's text keeps for itself: markers, anchors, table marks
// and control characters other than tab, line feed and return.
bool isSpecialCharacter(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return false;
    return c < 0x20 || c == host::kTextChar_ZeroSpaceNoBreak || c == host::kTextChar_ObjectReplacementCharacter;
}

// Walks whole characters of [start, end) of the story.
template <class Visit>
bool walkCharacters(const host::UIDRef& story, std::int64_t start, std::int64_t end, Visit visit)
{
    // False means that nothing was visited, because the story has no text model or the range is
    // empty or reversed. The visitor gets the story position along with the character, since one
    // character may take two positions.
    host::InterfacePtr<host::ITextModel> model(story);
    if (!model || end <= start)
        return false;
    for (host::TextIterator it(model.get(), textAccessNarrow(start)); !it.IsEnd() && it.Position() < end; ++it)
        visit(it.Position(), *it);
    return true;
}

}  // namespace

host::UIDRef TextAccessHelper::storyRef()
{
    return toUIDRef(getTextModel());
}

std::wstring TextAccessHelper::getText(std::int64_t start, std::int64_t end, bool tagged)
{
    const host::UIDRef story = storyRef();
    std::wstring out;
    if (end <= start || !story.GetDataBase())
        return out;
    // Plain reading is not position-true: zero-space marks vanish and an object mark becomes a
    // twelve-character placeholder. Offsets in the result must therefore not be used as story
    // indexes; getRawText keeps the marks.
    if (!tagged) {
        walkCharacters(story, start, end, [&](std::int32_t, char32_t c) {
            if (c == host::kTextChar_ObjectReplacementCharacter)
                out += L"&lt;FFCC&gt;";
            else if (c != host::kTextChar_ZeroSpaceNoBreak)
                out.push_back(static_cast<wchar_t>(c));
        });
        return out;
    }
    inTOVATaggedTextExportPrefs prefs;
    // Without the export settings in place the export is not attempted, and the caller gets an
    // empty string.
    if (!prefs.set())
        return out;
    out = getFormattedText(story, start, end);
    // Cuts the export header off, so the text begins with its first paragraph style tag. When
    // there is no such tag, the export is returned with its header.
    const std::size_t first = out.find(L"<pstyle:");
    if (first != std::wstring::npos)
        out.erase(0, first);
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, L"\r\n") == 0) {
        // Say in which style the following paragraph goes on.
        host::InterfacePtr<host::ITextModel> model(story);
        if (!model) {
            logSoftwareAssert(DTP_POS, "strand");
        } else {
            // The style is read at `end`, the first position after the range. A range that closes
            // a paragraph before one in style Body thus ends in "\r\n<pstyle:Body>".
            host::InterfacePtr<host::IStyleInfo> info(story.GetDataBase(), model->GetParaStyleUID(textAccessNarrow(end)));
            if (!info)
                logSoftwareAssert(DTP_POS, "styleInfo");
            else
                out += L"<pstyle:" + PMStringToWString(info->GetName()) + L">";
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kTextAccessCategory, "getText processed result %ls\n", out.c_str());
    // Put back on every path: a workspace left with our settings would change
    // what the user's own exports write.
    prefs.restore();
    return out;
}

std::wstring TextAccessHelper::getRawText(std::int64_t start, std::int64_t end)
{
    std::wstring out;
    // Marks and control characters are kept here, unlike in the untagged getText.
    walkCharacters(storyRef(), start, end, [&](std::int32_t, char32_t c) { out.push_back(static_cast<wchar_t>(c)); });
    return out;
}

std::wstring TextAccessHelper::getConvertedText(std::int64_t start, std::int64_t end, const std::wstring& argument)
{
    // Conversion works on the tagged form and changes the string in place; an empty read skips it.
    std::wstring text = getText(start, end, true);
    if (!text.empty())
        dtpStringToTOVA::getInstance().convert(text, argument);
    return text;
}

std::wstring TextAccessHelper::convertText(const std::wstring& text, const std::wstring& argument)
{
    std::wstring copy = text;
    dtpStringToTOVA::getInstance().convert(copy, argument);
    return copy;
}

void TextAccessHelper::removeControlCharacters(std::wstring& text)
{
    dtpStringToTOVA::getInstance().removeControlCharacters(text);
}

// Collects the stretches between special characters as half-open ranges. With ordinary characters
// at 10 and 11, a mark at 12 and an ordinary one at 13, the mark closes (10, 12), and the code
// after the walk adds (13, 14).
std::vector<dtpTextRun> TextAccessHelper::getTextRuns(std::int32_t start, std::int32_t end)
{
    std::vector<dtpTextRun> runs;
    enum { kNone, kOrdinary, kSpecial } state = kNone;
    std::int32_t runStart = start, reached = start;
    walkCharacters(storyRef(), start, end, [&](std::int32_t index, char32_t c) {
        if (!isSpecialCharacter(c)) {
            if (state != kOrdinary)
                runStart = index;
            state = kOrdinary;
        } else {
            if (state == kOrdinary)
                runs.emplace_back(runStart, index);
            state = kSpecial;
        }
        // Characters above 0xFFFF take two story positions, so the end of a run must move by two
        // to cover them whole.
        reached = index + (c > 0xFFFF ? 2 : 1);
    });
    // Closes the run still open at the end of the range. If nothing was visited, this gives the
    // single empty run (start, start); a range ending in a special character adds nothing here, so
    // one made only of special characters gives no runs.
    if (state != kSpecial)
        runs.emplace_back(runStart, state == kNone ? start : reached);
    return runs;
}

void TextAccessHelper::stripStyleTag(std::wstring& text, bool strip)
{
    if (strip)
        stripLeadingTags(text);
}

// Prepares a paragraph for a deletion that will join it to the text behind the range. It has to
// run before deleteText, because it reads style and overrides at `end` while the range still
// stands in the story.
void TextAccessHelper::adjustRangeForDelete(std::int64_t start, std::int64_t end)
{
    if (start < 1)
        return;
    const host::UIDRef story = storyRef();
    host::InterfacePtr<host::ITextModel> model(story);
    if (!model) {
        logSoftwareAssert(DTP_POS, "model");
        return;
    }
    std::int32_t length = 0;
    const std::int32_t paraStart = model->GetParagraphStart(textAccessNarrow(start), &length);
    // For a paragraph starting at 20 with length 10, a range ending at 25 stops here, as 30 > 25,
    // while one ending at 30 goes on.
    if (paraStart + length > end)
        return;  // the deletion does not reach the paragraph's mark
    // Real text before the range survives the deletion and keeps its own style; only zero-space
    // marks may stand there for the style to change.
    for (std::int32_t i = paraStart; i < start; ++i)
        if (model->GetChar(i) != host::kTextChar_ZeroSpaceNoBreak)
            return;
    // The merged paragraph keeps the style of the text after the range.
    std::int32_t runEnd = 0;
    const host::UID style = model->GetParaStyleUID(textAccessNarrow(end), &runEnd);
    // If the style run found at `end` does not reach beyond `start`, there is nothing to carry
    // over.
    if (!style.IsValid() || runEnd <= start)
        return;
    host::InterfacePtr<host::ITextModelCmds> cmds(story);
    if (!cmds) {
        logSoftwareAssert(DTP_POS, "attributeStrand");
        return;
    }
    // Read before the style command runs, then applied after it, so that the overrides lie on top
    // of the new style.
    const host::AttrMap overrides = model->GetParaOverrides(textAccessNarrow(end));
    processCommand(host::InterfacePtr<host::ICommand>(
                       cmds->ApplyStyleCmd(paraStart, 0, host::StyleKind::kParagraph, style, false)).get());
    if (!overrides.empty())
        processCommand(host::InterfacePtr<host::ICommand>(
                           cmds->ApplyOverridesCmd(paraStart, 0, host::StyleKind::kParagraph, overrides)).get());
}

bool TextAccessHelper::deleteText(std::int64_t start, std::int64_t end)
{
    // An empty range counts as done and sends no command; a reversed range or a missing story is a
    // failure.
    if (end == start)
        return true;
    const host::UIDRef story = storyRef();
    if (end < start || !story.GetDataBase())
        return false;
    host::InterfacePtr<host::ITextModelCmds> cmds(story);
    if (!cmds) {
        logSoftwareAssert(DTP_POS, "textModelCmds");
        return false;
    }
    host::InterfacePtr<host::ICommand> cmd(cmds->DeleteCmd(textAccessNarrow(start), textAccessNarrow(end - start)));
    return processCommand(cmd.get());
}

bool TextAccessHelper::duplicateText(std::int64_t start, std::int64_t end, std::int64_t destination)
{
    const host::UIDRef story = storyRef();
    // The destination may not touch the source, edges included: for the range 10 to 20, the
    // destinations 10, 15 and 20 are refused, 9 and 21 accepted.
    if (end <= start || (destination >= start && destination <= end) || !story.GetDataBase())
        return false;
    host::InterfacePtr<host::ITextModelCmds> cmds(story);
    if (!cmds) {
        logSoftwareAssert(DTP_POS, "textModelCmds");
        return false;
    }
    // The same story is both target and source of the paste; the last two arguments are the
    // source's start and length, not its end.
    host::InterfacePtr<host::ICommand> cmd(cmds->PasteCmd(textAccessNarrow(destination), story, textAccessNarrow(start), textAccessNarrow(end - start)));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "pasteCmd");
        return false;
    }
    return processCommand(cmd.get());
}

void TextAccessHelper::copyRangeInto(dtpPageItemTextHelper& target, std::int32_t start, std::int32_t end,
                           std::int32_t destination)
{
    const host::UIDRef source = storyRef(), into = toUIDRef(target.getTextModel());
    if (end <= start || !source.GetDataBase() || !into.GetDataBase())
        return;
    inTOVACommandSequence sequence(host::PMString("0xa7a00kinTOVALogicStringKeyTextImportCmd"), true);
    host::InterfacePtr<host::ITextModelCmds> cmds(into);
    // The commands come from the receiving story, because the paste changes that one and only
    // reads from the source.
    if (!cmds) {
        logSoftwareAssert(DTP_POS, "textModelCmds");
        return;
    }
    host::InterfacePtr<host::ICommand> cmd(cmds->PasteCmd(destination, source, start, end - start));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "pasteCmd");
        return;
    }
    // The sequence is ended only after a successful paste. The early returns and a failed paste
    // leave the function without that call.
    if (processCommand(cmd.get()))
        sequence.end();
}

void TextAccessHelper::addBreakChar(std::int64_t index)
{
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase())
        return;
    host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(host::kInsertBreakCharCmdBoss));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "cmd");
        return;
    }
    host::InterfacePtr<host::IRangeData> range(cmd.get(), host::kRangeDataIID);
    if (!range) {
        logSoftwareAssert(DTP_POS, "rangeData");
        return;
    }
    // An empty range at the index makes this an insertion that replaces no text. Range, break kind
    // and story must all be set before the command is processed.
    range->Set({textAccessNarrow(index), textAccessNarrow(index)});
    host::InterfacePtr<host::IIntData> kind(cmd.get(), host::IIntData::kDefaultIID);
    if (!kind) {
        logSoftwareAssert(DTP_POS, "intData");
        return;
    }
    kind->Set(static_cast<std::int32_t>(host::BreakKind::kColumn));
    cmd->SetItemList(host::UIDList(story));
    processCommand(cmd.get());
}

// ---- the model's operations ----

bool TextAccessHelper::insertTaggedText(const std::wstring& text, std::int32_t index, bool plain)
{
    // The 32-bit index selects the 32-bit insertText overload, and `plain` still decides how the
    // text is taken.
    return insertText(text, index, plain);
}

bool TextAccessHelper::replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end)
{
    return replaceTextInsertFirst(text, start, end);
}

void TextAccessHelper::deleteText(std::int32_t start, std::int32_t end)
{
    // The casts select the 64-bit overload; without them this function would call itself without
    // end. The result is dropped, so callers of this form do not learn of a failure.
    deleteText(static_cast<std::int64_t>(start), static_cast<std::int64_t>(end));
}

std::wstring TextAccessHelper::getText(std::int32_t start, std::int32_t end, bool tagged, dtpRef*)
{
    // The casts avoid self-recursion here too, and the tag argument is ignored.
    return getText(static_cast<std::int64_t>(start), static_cast<std::int64_t>(end), tagged);
}

std::wstring TextAccessHelper::getCharacters(std::int32_t start, std::int32_t end)
{
    return getRawText(start, end);
}

std::wstring TextAccessHelper::convertPlacedValue(const std::wstring& placed, const std::wstring& server)
{
    return convertText(placed, server);
}

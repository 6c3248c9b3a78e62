// Tables in the story of a thread of frames (12 pt text: an empty
// auto-grow row is 14.4 + 2 x 4 inset = 22.4 pt high), their parts, tags
// and server tables.
#pragma once

#include "TextHelperTestSupport.h"

#include "host/table/Table.h"
#include "host/text/XML.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTable.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace texthelpertest {

// Tables in the story of a thread of frames on page 0.
class TableHelperTest : public TextHelperTest {
protected:
    // Frames 200 wide with these heights, 10 pt apart, threaded.
    host::UIDRef thread(const std::vector<double>& heights, double top = 36) {
        // Only the newest thread is remembered: a second call drops the earlier UIDs from the list
        // but leaves those frames in the document.
        fFrames.clear();
        for (double h : heights) {
            // Heights {100, 30} from the default top give frames spanning 36 to 136 and 146 to
            // 176.
            fFrames.push_back(host::AddTextFrame(fDB, 0, {300, top, 500, top + h}));
            top += h + 10;
            if (fFrames.size() > 1) {
                // Each frame is linked to the one before it, so the text flows in list order and
                // the first frame's story is the one for all of them.
                EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrames[fFrames.size() - 2]),
                                                     host::UIDRef(fDB, fFrames.back())),
                          host::kSuccess);
            }
        }
        // Needs at least one height, as front() on an empty list is undefined.
        return host::StoryOf(fDB, fFrames.front());
    }
    host::UIDRef table(const host::UIDRef& story, int rows, int cols, std::int32_t at = 0, double width = 60) {
        host::NewTableSpec spec;
        spec.rows = rows;
        spec.cols = cols;
        spec.columnWidth = width;
        host::UID uid;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void;
        // a failed insert therefore still runs on to the return.
        EXPECT_EQ(host::TableCmds::InsertTable(story, at, spec, &uid), host::kSuccess);
        return host::UIDRef(fDB, uid);
    }
    host::UID part(const host::UIDRef& model, int index) const {
        // Parts come from composition, so the story is recomposed first; otherwise the layout
        // could still describe the table before the last edit.
        host::InterfacePtr<host::ITextModel>(host::InterfacePtr<host::ITableModel>(model)->GetStoryRef())->Recompose();
        host::InterfacePtr<host::ITableLayout> layout(model);
        // An index past the last part gives the invalid UID instead of reaching the layout.
        return index < layout->GetPartCount() ? layout->GetNthFrame(index) : host::kInvalidUID;
    }
    int parts(const host::UIDRef& model) const {
        // Called only for its recompose; the UID it returns is dropped.
        part(model, 0);
        return host::InterfacePtr<host::ITableLayout>(model)->GetPartCount();
    }
    void setCell(const host::UIDRef& model, host::GridAddress cell, const std::u16string& text) {
        host::InterfacePtr<host::ITableModel> m(model);
        // Inserts at the cell's start, so text already there ends up behind the new text. A
        // failure leaves this function, not the calling test.
        ASSERT_EQ(host::TextCmds::InsertText(m->GetStoryRef(), m->GetCellTextStart(cell), text), host::kSuccess);
    }
    // The rows and columns a walk visits.
    static std::vector<std::pair<int, int>> walk(inTOVAPageItemTableHelper& helper) {
        std::vector<std::pair<int, int>> cells;
        // Moves the helper's own iterator, so row and column are read before the next step. A
        // helper without cells gives an empty list.
        for (auto item = helper.firstItem(); item; item = helper.nextItem())
            cells.emplace_back(helper.getIteratorRow(), helper.getIteratorColumn());
        return cells;
    }
    static dtpXMLElement tableTag(bool extraRow) {
        dtpXMLElement tag(L"TOVATABLE");
        tag.setAttribute(L"O", L"T-1");
        tag.setBoolAttribute(L"ER", extraRow);
        return tag;
    }
    static void tag(const host::UIDRef& model, const dtpXMLElement& element) {
        ASSERT_TRUE(inTOVAPageItemTextTableCellHelper(model.GetDataBase(), model.GetUID(), 0, 0).tagTable(element));
    }
    static bool extraRowFlag(inTOVAPageItemTableHelper& helper) {
        // Starts as false, so the answer is defined even if the lookup writes nothing.
        bool flag = false;
        helper.getXMLElement().getBoolAttribute(L"ER", flag);
        return flag;
    }
    // The table element's attributes in the host's order, "name=value;".
    static std::string elementAttributes(const host::UIDRef& model) {
        host::InterfacePtr<host::IXMLReferenceData> data(model);
        // Without reference data the element stays null, the loop ends at its first test and the
        // result is an empty string.
        host::InterfacePtr<host::IIDXMLElement> element(data ? data->GetReference().Instantiate() : nullptr);
        std::string out;
        for (int i = 0; element && i < element->GetAttributeCount(); ++i)
            out += element->GetAttributeNameAt(i).ToUTF8() + "=" + element->GetAttributeValueAt(i).ToUTF8() + ";";
        return out;
    }
    int alertsOf(dtpPlatformServices::AlertKind kind) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& alert : fPlatform.fAlerts)
            n += alert.fKind == kind;
        return n;
    }
    static dtpTable serverTable(int rows, int cols) {
        dtpTable t;
        t.fColumns.resize(static_cast<std::size_t>(cols));
        for (auto& c : t.fColumns) {
            c.fWidth.fUnit = 3;
            c.fWidth.fSize = 50;
        }
        // Rows keep their default heights; a test wanting fixed ones sets them afterwards. Zero
        // rows leaves a table with columns only.
        t.fRows.resize(static_cast<std::size_t>(rows));
        t.fValid = true;
        return t;
    }

    // Refilled by thread() in thread order, so index 0 is the first frame of the latest thread.
    std::vector<host::UID> fFrames;
};

}  // namespace texthelpertest

// Fakes for the table page item: host tables in text frames of the fakes
// kit's document, made of rows of cells. Each cell is a text item whose text
// helper keeps the cell's references; its row grows with its text (12 points
// a line) unless the row's height is fixed, and a cell is overset when its
// text needs more than its rows give. A table helper per table frame writes
// what the model sets (sizes, header and footer rows, keep-with-next) to the
// table's call list. While the kit lives, the fakes kit's factory and
// iterators make text frames as text items and table frames as table items.
#pragma once

#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "tests/support/model/FakeModel.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class dtpPageItemText;

namespace fakes {

struct FakeCell {
    std::int32_t fColumn = 0;
    std::int32_t fRowSpan = 1;
    std::wstring fText;
    std::vector<dtpMountedItemRecord> fReferences;
    std::int32_t fTextStart = 0;  // the cell's text in the table's story
    std::int32_t fTextEnd = 0;
    double fNeeded = 0.0;          // what its text needs; set from the text
    bool fOverset = false;         // overset whatever the heights
    bool fMissing = false;         // the host hands out no item for it
    bool fUpdateAnswer = true;     // its own update
    std::int32_t fLayerAnswer = 1; // its own layer actions
    bool fCompareAnswer = true;
};

struct FakeRow {
    double fHeight = 10.0;
    bool fAutoGrow = true;
    std::vector<FakeCell> fCells;  // the cells that start in the row
};

// One host table: the rows of one table frame.
struct FakeTable {
    std::uint32_t fUID = 0;
    std::vector<FakeRow> fRows;
    std::vector<double> fColumnWidths;
    dtpXMLElement fTag;
    bool fHasTextHelper = true;
    std::int32_t fOverset = 2;
    bool fFilled = false;
    double fDistance = 0.0;
    bool fTrialAnswer = true;
    std::uint32_t fSplitInto = 0;  // the frame a split makes, 0 none
    bool fIL = false;
    std::optional<std::pair<std::int32_t, std::int32_t>> fLocated;  // cell (row, index) at any location

    // What the model set: "resize rows 10 [0,2) grow", "header 0-1", ...
    std::vector<std::string> fCalls;
    std::int32_t fTagWrites = 0;
    std::int32_t fFinishes = 0;

    // The row's height as the host shows it: grown by its cells' text.
    double rowHeight(std::int32_t row) const;
    // The cell's state as the host composes it: 1 overset.
    std::int32_t cellOverset(std::int32_t row, const FakeCell& cell) const;
    FakeCell* cellAt(std::int32_t row, std::int32_t index);
};

// The calls each cell item received, "<operation> <row>,<index>[ detail]".
struct FakeCellLog {
    // What a cell's text helper was given to update the cell with.
    struct CellUpdate {
        std::int32_t fRow = 0;
        std::int32_t fIndex = 0;
        dtpXMLElement fTag;        // the table's tag
        bool fTableHelper = false; // a table helper came along
        std::size_t fTableRows = 0;
    };
    std::vector<std::string> fCalls;
    std::vector<CellUpdate> fCellUpdates;
    int count(const std::string& prefix) const;
    std::vector<std::string> with(const std::string& prefix) const;
};

class FakeTablePageItemKit {
public:
    explicit FakeTablePageItemKit(FakeDocumentModel& model);
    ~FakeTablePageItemKit();
    FakeTablePageItemKit(const FakeTablePageItemKit&) = delete;
    FakeTablePageItemKit& operator=(const FakeTablePageItemKit&) = delete;

    // A table frame anchored in the text frame, on its page and in its
    // story, with rows of cells of the given column count.
    FakeTable& addTable(std::uint32_t textFrame, std::int32_t rows, std::int32_t columns);
    FakeTable* table(std::uint32_t uid);
    std::unique_ptr<dtpPageItemTable> item(std::uint32_t uid);
    std::unique_ptr<dtpPageItemTable> item(const FakeTable& table) { return item(table.fUID); }
    // The item the kit makes over any frame (text frames as text items).
    std::unique_ptr<dtpPageItem> makeItem(std::uint32_t uid);

    FakeDocumentModel& fModel;
    std::deque<FakeTable> fTables;
    FakeCellLog fCellLog;

private:
    PageItemMaker fPrevious;
};

// The tag of a server table ("TT" set) or of a free-text table.
dtpXMLElement tableTag(const std::wstring& tableType, const std::wstring& objectID = L"",
                       const std::wstring& objectType = L"");
// A cell reference of kind 0 to an attribute of an object.
dtpMountedItemRecord cellReference(const std::wstring& attribute, const std::wstring& objectID = L"",
                                   const std::wstring& objectType = L"", std::int32_t kind = 0);

// Answers the questions about page items: the three-button question from a
// queue (or, with no user interface, not at all, so that its preset answer
// counts), OK/Cancel questions from another queue; records every question.
class FakeTableQuestions : public dtpPlatformServices {
public:
    FakeTableQuestions();
    ~FakeTableQuestions() override;

    bool showOkCancel(const std::wstring& text) override;
    bool selectPageItem(const dtpPageItemIDData& item) override;
    bool askAboutPageItem(const char* messageKey, const char* text1, const char* text2, const char* text3,
                          const dtpPageItemIDData& item, std::int32_t defaultAnswer, std::int32_t& answer) override;
    std::wstring getTranslatedString(const char* key) override;

    bool fUserInterface = true;
    std::deque<std::int32_t> fButtonAnswers;  // 1, 2 or 3; none left: the preset answer
    std::deque<bool> fOkAnswers;              // none left: Cancel
    std::vector<std::string> fAsked;          // message keys (OK/Cancel: the translated text)
    std::vector<std::int32_t> fPresets;       // the preset answer of each three-button question
    std::map<std::string, std::wstring> fTranslations;

private:
    dtpPlatformServices* fPrevious;
};

// Server tables with columns of the widths and rows of `height`, in
// points, whose rows do not grow: each cell's text as `texts` gives it, or
// "r<row>c<column>".
dtpTable fixedServerTable(const std::vector<double>& widths, const std::vector<std::vector<std::wstring>>& texts,
                          double height);
dtpTable fixedServerTable(const std::vector<double>& widths, int rows, double height);
// The drill's specs as the server gives them: columns of 100, 60 and 40,
// rows of 24, each cell "r<row>c<column>" with the one record of a plain cell.
// A row holds a line of the story's 12 pt text (14.4) with the cell's top
// and bottom insets (4 each), so every cell shows its text.
constexpr double kSpecsRowHeight = 24;
dtpTable specsServerTable(int rows);

// The retrieval service as the table tag reads it: one server table for
// every object, each read counted. Installed while it lives.
class FakeTableRetrieval : public dtpObjectRetrievalInterface {
public:
    FakeTableRetrieval();
    ~FakeTableRetrieval() override;

    bool getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                       const dtpAttribID& tableType, const std::wstring& versionID, const std::wstring& planID,
                       dtpTable& table) override;

    dtpTable fTable;
    std::int32_t fReads = 0;
    std::vector<std::wstring> fVersions;  // the version of each read

private:
    dtpObjectRetrievalInterface* fPrevious;
};

}  // namespace fakes

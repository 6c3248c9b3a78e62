// Layer actions on tables: the tag moves to the layer's version, and the
// table takes the server values, is rebuilt or has its cells updated.
#include "tests/model/TableTestSupport.h"

#include <gtest/gtest.h>

using fakes::FakeTable;

// Tests here start from the two-by-two table of placed(), whose PV table has other values than the
// server's but the same structure. A test that needs a structure difference has to make one.
class TableLayerAction : public TableUpdate {
protected:
    dtpLayerVersionMap layers(bool contextOverride) const {
        dtpLayerVersionMap map;
        dtpLayerVersionMap::Entry& entry = map[L"Layer 1"];
        entry.fVersionID = L"V2";
        entry.fContextID = dtpContextID(L"Ctx2");
        entry.fWorkspaceID = dtpWorkspaceID(L"W2");
        // The flag decides whether a C attribute already in the tag survives; the version and the
        // workspace reach the tag either way.
        entry.fContextOverride = contextOverride;
        return map;
    }
};

TEST_F(TableLayerAction, TheTagTakesTheLayersVersionAndAnOverrideDropsItsContext) {
    struct Case {
        const char* name;
        bool hasContext;
        bool contextOverride;
        bool contextAfter;
    };
    for (const Case& c : {Case{"override", true, true, false}, Case{"no override", true, false, true},
                          Case{"no context", false, true, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh table, so its finish count starts at zero. The retrieval is
        // shared and gathers the versions of all three cases.
        FakeTable& table = placed();
        if (c.hasContext)
            table.fTag.setAttribute(L"C", L"Ctx1");

        tables.item(table)->layerActionOnObject(dtpTOVAObjectRef(L"P5", L"Product"), layers(c.contextOverride), true,
                                                0, false);

        // The structures match: the cells take the server's values and the tag is written.
        EXPECT_EQ(table.fTag.hasAttribute(L"C"), c.contextAfter);
        EXPECT_EQ(table.fTag.getAttributeRef(L"VO"), L"V2");
        EXPECT_EQ(table.fTag.getAttributeRef(L"W"), L"W2");
        EXPECT_EQ(table.fTag.getAttributeRef(L"O"), L"P5");
        EXPECT_EQ(table.fFinishes, 1);
    }
    // One server read per case, with the layer's version V2.
    EXPECT_EQ(retrieval.fVersions, (std::vector<std::wstring>{L"V2", L"V2", L"V2"}));
}

TEST_F(TableLayerAction, UnderTheServerValuesChoiceCellsActWithModeOneForModeZero) {
    struct Case {
        std::int32_t mode;
        const char* cellCall;
    };
    for (const Case& c : {Case{0, "layerAction 0,0 mode 1"}, Case{2, "layerAction 0,0 mode 2"}}) {
        SCOPED_TRACE(c.mode);
        // The cell log outlives a case: without this the second case would count eight calls
        // instead of four.
        tables.fCellLog.fCalls.clear();
        FakeTable& table = placed();
        // One server row against two placed rows raises the question, and answer 1 takes the
        // server's values.
        retrieval.fTable.fRows.pop_back();  // the structures differ
        questions->fButtonAnswers = {1};

        tables.item(table)->layerActionOnObject(dtpTOVAObjectRef(L"P1", L"Product"), layers(false), true, c.mode,
                                                false);

        // The space after the name keeps layerActionOnObject calls out of the count. All four
        // cells act, although the server table is down to one row.
        EXPECT_EQ(tables.fCellLog.count("layerAction "), 4);
        EXPECT_EQ(tables.fCellLog.with("layerAction 0,0"), std::vector<std::string>{c.cellCall});
        // The placed table leaves the tag on this path, whereas a structure match stores the
        // server's table there.
        EXPECT_FALSE(table.fTag.hasAttribute(L"PV"));
        EXPECT_EQ(table.fFinishes, 1);
    }
}

TEST_F(TableLayerAction, AStructureMatchUpdatesTheCellsAndStoresTheServerTable) {
    FakeTable& table = placed();

    EXPECT_TRUE(tables.item(table)->layerAction(layers(false), true, true, 1, false));

    // The free-text cell 1,1 is updated along with the three that hold references.
    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"updateTableCell 0,0 A", "updateTableCell 0,1 B",
                                                       "updateTableCell 1,0 C", "updateTableCell 1,1 D"}));
    EXPECT_EQ(table.fTag.getAttributeRef(L"PV"), retrieval.fTable.toXML());
    EXPECT_EQ(table.fTag.getAttributeRef(L"VO"), L"V2");
}

TEST_F(TableLayerAction, AFreeTextTableHandsTheActionToItsCellsUntilOneFails) {
    FakeTable& table = page();
    table.fTag = fakes::tableTag(L"");
    // Cell 0,1 reports failure, so the two cells of row 1 are not asked.
    table.fRows[0].fCells[1].fLayerAnswer = 0;

    EXPECT_FALSE(tables.item(table)->layerAction(layers(false), true, true, 2, false));
    EXPECT_EQ(tables.fCellLog.fCalls,
              (std::vector<std::string>{"layerAction 0,0 compare mode 2", "layerAction 0,1 compare mode 2"}));

    tables.fCellLog.fCalls.clear();
    // The same failure stops this call after two cells as well and comes back as 0.
    EXPECT_EQ(tables.item(table)->layerActionOnObject(dtpTOVAObjectRef(L"P1", L"Product"), layers(false), true, 2,
                                                      false),
              0);
    EXPECT_EQ(tables.fCellLog.count("layerActionOnObject"), 2);
    EXPECT_EQ(retrieval.fReads, 0);
}

TEST_F(TableLayerAction, ATableOnAnotherLayerIsLeftAlone) {
    FakeTable& table = placed();
    dtpLayerVersionMap other;
    // With no entry for "Layer 1" both calls report success, true and 1, without a server read or
    // a cell call.
    other[L"Layer 9"].fVersionID = L"V2";

    EXPECT_TRUE(tables.item(table)->layerAction(other, true, true, 0, false));
    EXPECT_EQ(tables.item(table)->layerActionOnObject(dtpTOVAObjectRef(L"P1", L"Product"), other, true, 0, false), 1);
    EXPECT_EQ(retrieval.fReads, 0);
    EXPECT_TRUE(tables.fCellLog.fCalls.empty());
}

// The document command's unlocking and remounting of mounted plan cells, on
// stand-in documents, with the planned pages read from the TOVA test server.
#include "LogicServicesSupport.h"
#include "MountedCellSupport.h"

#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/model/dtpPageItem.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

// Records the cells taken out and mounted again.
class CellSeams : public inTOVALogicSeams {
public:
    // Logs the cell by its column ID, while the mount below logs the cell ID of the plan. The
    // expected call list can show both as C1 only because the two IDs agree for that cell.
    void unmountPlanCell(dtpDocument&, const ObjectPath& path) override
    {
        fCalls.push_back(L"unmount " + path.fPlannedPageID + L"/" + path.fCell.fColumnID);
    }
    // The index is used unchecked on the plan's cells, so the command must pass one the plan
    // holds. Answering true lets the command go on as after a mount that worked.
    bool mountPlanCell(dtpDocument&, const dtpObjectDetail& plannedPage, std::int32_t cellIndex) override
    {
        const std::wstring cell = plannedPage.fPagePlan.fCells[std::size_t(cellIndex)].fCellID;
        fCalls.push_back(L"mount " + plannedPage.fObjectRef.fObjectID + L"/" + cell + L" in " +
                         plannedPage.fWorkspaceID.fID);
        return true;
    }
    std::vector<std::wstring> fCalls;
};

class MountedItemsCmd : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first and the session next, since the installs, the connection
        // and the document build on them. The previous factory and retrieval are kept so that
        // TearDown can put them back.
        LiveServerTest::SetUp();
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        inTOVALogicRegistry::ensureRegistered();
        connect(httpServer());
        fPreviousRetrieval = dtpObjectRetrievalInterface::install(&fRetrieval);
        db = host::DocumentBuilder().Spreads({1}).Build();
        commands = host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(db));
        ASSERT_TRUE(commands);
    }
    void TearDown() override
    {
        // The command interface belongs to the session's document, so it is let go before the
        // session stops.
        commands = host::InterfacePtr<IinTOVALogicDocCmd>();
        dtpObjectRetrievalInterface::install(fPreviousRetrieval);
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    static UID mounted(host::IDataBase* in, const std::wstring& plannedPage, const std::wstring& cell, double left,
                       bool locked)
    {
        return mountedcells::mountedFrame(in, plannedPage, cell, left, locked);
    }
    static bool locked(host::IDataBase* in, UID frame) { return mountedcells::isLocked(in, frame); }

    dtpObjectRetrievalService fRetrieval;
    dtpObjectRetrievalInterface* fPreviousRetrieval = nullptr;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    host::IDataBase* db = nullptr;
    host::InterfacePtr<IinTOVALogicDocCmd> commands;
    CellSeams seams;
    // Declared after seams because it holds a reference to it: members are built in this order and
    // destroyed in reverse, so the installed object outlives its installation.
    inTOVAScopedLogicSeams installSeams{seams};
};

TEST_F(MountedItemsCmd, UnlockingClearsTheLockOfTheDocumentsOwnItemsOnly)
{
    const UID a = mounted(db, L"PP-11", L"C1", 10, true);
    const UID b = mounted(db, L"PP-11", L"C2", 100, true);
    host::IDataBase* other = host::DocumentBuilder().Spreads({1}).Build();
    const UID foreign = mounted(other, L"PP-11", L"C1", 10, true);
    const dtpMountedItemMap entries = commands->getMountedItems();
    // Two entries, not three: the foreign frame shows the same planned page and cell but lies in
    // another document.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& [cell, entry] : entries)
        EXPECT_TRUE(entry.fIL) << "listed as locked";

    // The map's first entry is the one for C1, so of this document's frames only a is chosen.
    std::set<dtpPageItemIDData> chosen = entries.begin()->second.fItems;
    chosen.insert(toPageItemID(UIDRef(other, foreign)));
    chosen.insert(toPageItemID(UIDRef(db, UID(99999))));  // gone
    commands->unlockItems(chosen);
    EXPECT_FALSE(locked(db, a));
    EXPECT_TRUE(locked(db, b)) << "not chosen";
    EXPECT_TRUE(locked(other, foreign)) << "another document's item";
    EXPECT_TRUE(seams.fCalls.empty());
}

// Each chosen cell is taken out and mounted again from its own planned page
// as the server has it; a cell its planned page no longer has stays.
TEST_F(MountedItemsCmd, RemountingMountsEachCellFromItsOwnPlannedPage)
{
    mounted(db, L"PP-11", L"C1", 10, false);
    mounted(db, L"PP-11", L"C1", 60, false);  // the same cell, other bounds: its own entry
    mounted(db, L"PP-12", L"C1", 200, false);
    const dtpMountedItemMap entries = commands->getMountedItems();
    ASSERT_EQ(entries.size(), 3u);
    // Clears the requests made so far, so that the count below covers the remounting alone.
    sHttp->reset();
    commands->remountItems(entries);
    // Two entries name PP-11/C1 at different bounds, yet one unmount and one mount are expected:
    // the work is done once for a cell, not once for an entry.
    EXPECT_EQ(seams.fCalls, (std::vector<std::wstring>{L"unmount PP-11/C1", L"mount PP-11/C1 in WS-MAIN"}))
        << "PP-12 has no cell C1: its item is not mounted from PP-11's";
    EXPECT_EQ(count("obj:getObjectList"), 2) << "one read per planned page";

    seams.fCalls.clear();
    // An empty choice must neither take out nor mount a cell.
    commands->remountItems({});
    EXPECT_TRUE(seams.fCalls.empty());
}

}  // namespace
}  // namespace indesigntest

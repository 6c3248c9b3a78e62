// Data holder access, the stored data interfaces, the set-data commands and
// the small host utilities.
#include "AdapterFixture.h"

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/HostIDs.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Stream.h"
#include "host/Subject.h"
#include "host/text/TextCmds.h"
#include "logic/core/Observer.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/plugin/inTOVALogicLifecycle.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/adapter/indtpTOVAUtils.h"
#include "logic/place/dtpPlacedPosition.h"
#include "tests/support/LogicImplementations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* const kUtilsCategory = "logic/indesign/adapter/indtpTOVAUtils.cpp";

// Counts the notifications of a changed process folder. It observes from construction on, so a
// test creates it before the first change it wants counted.
struct FolderWatch : Observer {
    FolderWatch() { observe(&dtpProcessFolderChange::instance()); }
    void update(Subject*) override { ++fCount; }
    int fCount = 0;
};

// Processes a set-data command of the class over the items with the record
// put into its data interface by `fill`.
template <class Interface, class Fill>
host::ErrorCode processSetData(host::ClassID cls, const host::UIDList& items, Fill fill)
{
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(cls));
    EXPECT_TRUE(command);
    // EXPECT_TRUE notes the failure but goes on, and ASSERT_TRUE is not possible in a function
    // that returns a value. Hence the plain return before the null command is used.
    if (!command)
        return host::kFailure;
    host::InterfacePtr<Interface> data(command);
    EXPECT_TRUE(data);
    // The record and the items both have to be in the command before it is processed.
    fill(*data);
    command->SetItemList(items);
    host::ErrorCode code = host::CmdUtils::ProcessCommand(command.get());
    // The code is saved first, then the host's global error is cleared, so that a refused command
    // does not weigh on the test's next step. Callers must use the returned code.
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    return code;
}

// Records made here differ in their object ID alone, so comparing two of them tells which ID was
// stored.
dtpTOVAPageItemDataHolder itemRecord(const wchar_t* id)
{
    dtpTOVAPageItemDataHolder record;
    record.fObject = dtpTOVAObjectRef(id, L"Product");
    return record;
}

}  // namespace

using AdapterData = AdapterTest;

TEST_F(AdapterData, WithoutAWorkspaceOneFallbackRecordServes)
{
    logCategories({});
    host::Session::Stop();
    const dtpTOVAAppDataHolder& first = getTOVAAppDataHolder();
    // The addresses are compared: both calls must return the same object, not two equal ones.
    EXPECT_EQ(&first, &getTOVAAppDataHolder());
    EXPECT_EQ(first, dtpTOVAAppDataHolder());
    EXPECT_NE(outLog().find("workspace"), std::string::npos);
}

TEST_F(AdapterData, ApplicationDataAreStoredOnTheWorkspaceUndoably)
{
    host::IDataBase* workspace = host::Session::Get()->GetWorkspaceDataBase();
    EXPECT_EQ(getTOVAAppDataHolder(), dtpTOVAAppDataHolder());
    // Created after the first read, so the counts below belong to the stores that follow.
    FolderWatch watch;

    dtpTOVAAppDataHolder changed = getTOVAAppDataHolder();
    changed.fCacheSize = 77;
    setTOVAAppDataHolder(changed);
    EXPECT_EQ(getTOVAAppDataHolder().fCacheSize, 77);
    // Changing the cache size alone does not notify the observers of the process folder.
    EXPECT_EQ(watch.fCount, 0);

    changed.fProcessFolder = dtpTOVAStringUtils::fromUTF8(fRoot + "/elsewhere/");
    setTOVAAppDataHolder(changed);
    EXPECT_EQ(watch.fCount, 1);
    EXPECT_EQ(host::CmdUtils::UndoName(workspace).GetUTF8String(), "0xa7a00kTOVALogicAppDataCmdKey");

    // Each store is an undo step of its own. The first undo takes back the folder and leaves the
    // cache size at 77; the second returns to the defaults.
    ASSERT_TRUE(host::CmdUtils::Undo(workspace));
    EXPECT_EQ(getTOVAAppDataHolder().fProcessFolder, L"");
    EXPECT_EQ(getTOVAAppDataHolder().fCacheSize, 77);
    ASSERT_TRUE(host::CmdUtils::Undo(workspace));
    EXPECT_EQ(getTOVAAppDataHolder(), dtpTOVAAppDataHolder());

    // Brings back the first step, the cache size of 77. The count is still 1 at the end, so
    // neither the undos, the redo nor the equal store notified anyone.
    host::CmdUtils::Redo(workspace);
    setTOVAAppDataHolder(getTOVAAppDataHolder());  // equal: the process folder stays
    EXPECT_EQ(watch.fCount, 1);
}

TEST_F(AdapterData, AFailedStoreIsLoggedAndDoesNotFailTheCaller)
{
    logCategories({});
    dtpTOVAAppDataHolder changed;
    changed.fCacheSize = 12;
    {
        // Makes the command fail in its Do step. The block ends the fault before the checks run.
        host::ScopedFault fault("kinTOVASetAppDataCmdBoss:Do");
        setTOVAAppDataHolder(changed);
    }
    // The setter has cleared the host's error itself, so the caller can go on with other commands.
    // The failure shows only in the log, with its code 1.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
    EXPECT_EQ(getTOVAAppDataHolder(), dtpTOVAAppDataHolder());
    EXPECT_NE(outLog().find("Storing the application data failed (1"), std::string::npos);
    EXPECT_TRUE(host::AlertLog::Records().empty());
}

TEST_F(AdapterData, SetAppDataCommandChecksItsItems)
{
    logCategories({});
    // An empty list is an error and not a command with nothing to do. The record is left unfilled,
    // as the items alone are tested here.
    EXPECT_NE(processSetData<IinTOVALogicAppPersistData>(inTOVASetDataCmds::kSetAppDataCmdBoss, host::UIDList(),
                                                         [](IinTOVALogicAppPersistData&) {}),
              host::kSuccess);
    ASSERT_EQ(host::AlertLog::Records().size(), 1u);
    EXPECT_EQ(host::AlertLog::Records()[0].text, "empty item list");
}

TEST_F(AdapterData, StoredRecordsChangeOnlyWhenTheyDiffer)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    host::InterfacePtr<IinTOVAPageItemData> data(db, frame);
    ASSERT_TRUE(data);

    // Adding the frame may have marked the database; clearing the mark ties each check below to
    // the call before it.
    db->SetModified(false);
    // A new frame already holds a default record, so storing an equal one must not mark the
    // document as changed.
    data->setHolder(dtpTOVAPageItemDataHolder());
    EXPECT_FALSE(db->IsModified());
    // setFlag returns the value from before the call: false, false again for the call that
    // switches it on, then true. Only the middle call changes the record and marks the database.
    EXPECT_FALSE(data->setFlag(false));
    EXPECT_FALSE(db->IsModified());
    EXPECT_FALSE(data->setFlag(true));
    EXPECT_TRUE(db->IsModified());
    EXPECT_TRUE(data->setFlag(true));
    // The flag is part of the record's text, so it is stored along with the rest.
    EXPECT_NE(data->getHolder().toString().find(L"FH=\"1\""), std::wstring::npos);
}

TEST_F(AdapterData, ReadingAnOlderTextMarksTheObjectChanged)
{
    host::IDataBase* workspace = host::Session::Get()->GetWorkspaceDataBase();
    host::InterfacePtr<IinTOVALogicAppPersistData> data(host::Session::Get()->GetActiveWorkspace());
    ASSERT_TRUE(data);
    // Feeds a text to the interface as if it had been stored: readWriteWString writes it to one
    // stream, and the bytes are read back through another. The result tells whether reading marked
    // the workspace as changed.
    auto streamIn = [&](std::wstring text) {
        host::MemoryStream out;
        readWriteWString(out, text);
        host::MemoryStream in(out.TakeBytes());
        // Cleared right before the read, so that the answer depends on the read alone.
        workspace->SetModified(false);
        data->ReadWrite(in, host::ImplementationID(0xa7a10));
        return workspace->IsModified();
    };
    const std::wstring current = dtpTOVAAppDataHolder().toString();
    // A text in the present form reads back without a mark, so merely opening data does not make
    // them look edited.
    EXPECT_FALSE(streamIn(current));
    // This text states the cache size and nothing else, unlike what toString writes now. The value
    // 3 is taken over and the workspace is marked, so the fuller text gets saved.
    EXPECT_TRUE(streamIn(L"<TOVAAPPDATA CS=\"3\" />"));
    EXPECT_EQ(data->getHolder().fCacheSize, 3);
}

// A stored record's text count is checked against the bytes that follow:
// a damaged count is a damaged stream, not a zero-filled gigabyte (1 << 29
// units were taken as they stood).
TEST_F(AdapterData, ARecordTextLongerThanItsStreamIsRefused)
{
    // ru_maxrss is the highest memory use so far and does not fall again, so a large buffer that
    // was filled and then freed would still show in the difference.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    // Two huge counts and one that is just too large: 5 units need 10 bytes, but only 8 follow.
    for (uint32_t count : {0x7FFFFFFFu, 1u << 29, 5u}) {
        host::MemoryStream out;
        out.XferInt32(count);
        const char16_t units[] = u"abcd";  // four units where `count` are stated
        // Eight bytes are the four letters at two bytes each; the literal's closing zero is not
        // written.
        out.XferBytes(const_cast<char16_t*>(units), 8);
        host::MemoryStream in(out.TakeBytes());
        std::wstring text = L"kept";
        readWriteWString(in, text);
        // The refusal shows in the stream's state, and the caller's text is left as it was.
        EXPECT_FALSE(in.IsGood()) << count;
        EXPECT_EQ(text, L"kept") << count;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The limit is 64 MiB, far below the gigabyte that 1 << 29 units of two bytes would fill.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // KiB
}

// A read that fails takes nothing from the stream: the item keeps its
// record, whether its text was written out before or not; a whole text
// read replaces it.
TEST_F(AdapterData, AStoredRecordReadFromADamagedStreamStaysAsItWas)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    host::InterfacePtr<IinTOVAPageItemData> data(db, frame);
    ASSERT_TRUE(data);
    const host::ImplementationID persist(0xa7a04);
    // Builds the bytes of a stored record: the record's text, written the way readWriteWString
    // writes it.
    auto textOf = [](const dtpTOVAPageItemDataHolder& record) {
        host::MemoryStream out;
        std::wstring text = record.toString();
        readWriteWString(out, text);
        return out.TakeBytes();
    };
    std::vector<std::uint8_t> cut = textOf(itemRecord(L"P8"));
    // Half of the bytes are gone, so the text ends before the length its count states.
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } damaged[] = {{"empty", {}}, {"cut short", cut}, {"count only", {5, 0}}};
    for (const auto& stream : damaged) {
        for (const bool writtenBefore : {false, true}) {
            // Both starting records differ from the P8 in the cut stream, so anything taken over
            // from it would show.
            data->setHolder(itemRecord(writtenBefore ? L"P1" : L"P2"));
            // A copy, taken before the damaged read. A reference could follow the item's record
            // and make the comparison meaningless.
            const dtpTOVAPageItemDataHolder before = data->getHolder();
            if (writtenBefore) {
                for (int i = 0; i < 2; ++i) {  // the second write finds its text settled
                    host::MemoryStream out;
                    data->ReadWrite(out, persist);
                }
            }
            host::MemoryStream in(stream.bytes);
            data->ReadWrite(in, persist);
            EXPECT_FALSE(in.IsGood()) << stream.name;
            EXPECT_EQ(data->getHolder(), before) << stream.name << " " << writtenBefore;
        }
    }
    // The counterpart to the damaged streams: with the same ID and a whole text, the item does
    // change to P9.
    host::MemoryStream in(textOf(itemRecord(L"P9")));
    data->ReadWrite(in, persist);
    EXPECT_TRUE(in.IsGood());
    EXPECT_EQ(data->getHolder(), itemRecord(L"P9"));
}

// Each change keeps the record before it: undone one by one, the item goes
// back through every earlier record, and redone forth again; its record then
// streams out and back as the last one.
TEST_F(AdapterData, SuccessivePageItemRecordsUndoAndRedoInTurn)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    const host::UIDList items(db, {frame});
    // Fetches the interface anew on each call, so the checks see what the item holds at that
    // moment.
    auto held = [&] { return host::InterfacePtr<IinTOVAPageItemData>(db, frame)->getHolder(); };
    // The first entry is what the frame holds before any command; it is the target of the last
    // undo and is not itself stored.
    const dtpTOVAPageItemDataHolder records[] = {dtpTOVAPageItemDataHolder(), itemRecord(L"P1"), itemRecord(L"P2"),
                                                 itemRecord(L"P3")};
    for (std::size_t i = 1; i < std::size(records); ++i)
        ASSERT_EQ(processSetData<IinTOVAPageItemData>(inTOVASetDataCmds::kSetPageItemDataCmdBoss, items,
                                                      [&](IinTOVAPageItemData& d) { d.setHolder(records[i]); }),
                  host::kSuccess);
    // Walks back from the last record: undoing step 3 must show P2, step 2 P1 and step 1 the
    // default record.
    for (std::size_t i = std::size(records) - 1; i > 0; --i) {
        ASSERT_TRUE(host::CmdUtils::Undo(db)) << i;
        EXPECT_EQ(held(), records[i - 1]) << i;
    }
    // Forward again, one step each: P1, P2, P3. Both directions check the record after each step,
    // so a step that skips or merges records is noticed where it happens.
    for (std::size_t i = 1; i < std::size(records); ++i) {
        ASSERT_TRUE(host::CmdUtils::Redo(db)) << i;
        EXPECT_EQ(held(), records[i]) << i;
    }
    host::MemoryStream out;
    // The undos and redos must not leave an outdated text behind: what is written out has to be
    // the text of P3, the record now held.
    host::InterfacePtr<IinTOVAPageItemData>(db, frame)->ReadWrite(out, host::ImplementationID(0xa7a04));
    host::MemoryStream in(out.TakeBytes());
    std::wstring text;
    readWriteWString(in, text);
    EXPECT_EQ(text, records[3].toString());

    // A record whose text reads back otherwise: once written out (beyond the
    // change's own keeping), the item holds what its text yields.
    std::wstring id = L"P";
    // Half of a surrogate pair on its own is no character, so it cannot pass through the text
    // unchanged.
    id += wchar_t(0xD800);
    host::InterfacePtr<IinTOVAPageItemData> data(db, frame);
    data->setHolder(itemRecord(id.c_str()));
    // Before the item is written out it still holds the ID exactly as given.
    EXPECT_EQ(held().fObject.fObjectID, id);
    host::MemoryStream again;
    data->ReadWrite(again, host::ImplementationID(0xa7a04));
    // Writing has replaced the lone surrogate with U+FFFD in the held record as well. The item now
    // equals what a later read of its text would give.
    EXPECT_EQ(held().fObject.fObjectID, L"P\uFFFD");
}

// A record given up to the command goes to its last item with its storage;
// every other item, and every record given by copy, gets a copy, so the
// command's record stays readable. Undo and redo work on either.
TEST_F(AdapterData, PageItemCommandHandsAGivenUpRecordToItsLastItemOnly)
{
    struct Case {
        const char* name;
        bool givenUp;
        int itemCount;
    };
    const Case cases[] = {{"copy, one item", false, 1}, {"given up, one item", true, 1},
                          {"copy, three items", false, 3}, {"given up, three items", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
        std::vector<host::UID> frames;
        // Frames are 50 high and start 60 apart, at 10, 70 and 130, so they do not overlap.
        for (int i = 0; i < c.itemCount; ++i)
            frames.push_back(host::AddFrame(db, 0, {10, 10.0 + 60 * i, 110, 60.0 + 60 * i}));
        const host::UIDList items(db, frames);
        // Long strings and a list, so that the record owns memory outside itself and handing it
        // over differs from copying it.
        dtpTOVAPageItemDataHolder record = itemRecord(L"P-with-a-long-identifier");
        record.fNoteID = L"a note identifier past any short string";
        record.fVersions = {L"V1", L"V2"};
        // Copied before the record is given up, because its content must not be relied on after
        // the move.
        const dtpTOVAPageItemDataHolder expected = record;

        host::InterfacePtr<host::ICommand> command(
            host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss));
        ASSERT_TRUE(command);
        host::InterfacePtr<IinTOVAPageItemData> data(command);
        ASSERT_TRUE(data);
        // The two ways to fill the command: takeHolder gives the record up, setHolder leaves the
        // caller's record intact.
        if (c.givenUp)
            data->takeHolder(std::move(record));
        else
            data->setHolder(record);
        command->SetItemList(items);
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);

        for (host::UID frame : frames)
            EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, frame)->getHolder(), expected);
        // Handed on at most once; a record given by copy is never handed on.
        EXPECT_EQ(data->releaseHolder(), nullptr);
        // Checked for copies alone, since a given-up record has left the command by now.
        if (!c.givenUp) {
            EXPECT_EQ(data->getHolder(), expected);
        }

        // One undo covers all items of the command, and each goes back to the default record.
        ASSERT_TRUE(host::CmdUtils::Undo(db));
        for (host::UID frame : frames)
            EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, frame)->getHolder(), dtpTOVAPageItemDataHolder());
        // The redo has to restore the record on all items even where the command has handed its
        // own record on.
        ASSERT_TRUE(host::CmdUtils::Redo(db));
        for (host::UID frame : frames)
            EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, frame)->getHolder(), expected);
    }

    // A record given by copy after one given up is not handed on, nor is a
    // stored item's own record.
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    const host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    host::InterfacePtr<host::ICommand> command(
        host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss));
    ASSERT_TRUE(command);
    host::InterfacePtr<IinTOVAPageItemData> data(command);
    ASSERT_TRUE(data);
    // The later setHolder also withdraws the permission to hand the record on. Otherwise P2 would
    // be given away although it came as a copy.
    data->takeHolder(itemRecord(L"P1"));
    data->setHolder(itemRecord(L"P2"));
    EXPECT_EQ(data->releaseHolder(), nullptr);
    host::InterfacePtr<IinTOVAPageItemData> stored(db, frame);
    ASSERT_TRUE(stored);
    // On a stored item takeHolder just stores. Releasing yields null and P3 stays, so an item
    // cannot lose its record this way.
    stored->takeHolder(itemRecord(L"P3"));
    EXPECT_EQ(stored->releaseHolder(), nullptr);
    EXPECT_EQ(stored->getHolder(), itemRecord(L"P3"));
}

TEST_F(AdapterData, PageItemAndPlacedPositionCommandsChangeAllItemsOrNone)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID a = host::AddFrame(db, 0, {10, 10, 110, 60});
    host::UID b = host::AddFrame(db, 0, {10, 70, 110, 120});
    // A page holds no page item record but does hold a placed position, so the same page makes the
    // first command fail and serves as a valid item for the last.
    host::UID page = host::PageRef(db, 0).GetUID();
    logCategories({});

    auto setItems = [&](const host::UIDList& items, const wchar_t* id) {
        return processSetData<IinTOVAPageItemData>(inTOVASetDataCmds::kSetPageItemDataCmdBoss, items,
                                                   [&](IinTOVAPageItemData& d) { d.setHolder(itemRecord(id)); });
    };
    // The page stands between the two frames. Frame a comes before it in the list and must still
    // be unchanged after the failure.
    EXPECT_NE(setItems(host::UIDList(db, {a, page, b}), L"P1"), host::kSuccess);
    EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, a)->getHolder(), dtpTOVAPageItemDataHolder());
    EXPECT_NE(outLog().find("inTOVAPageItemData"), std::string::npos);

    // Without the page the same command succeeds on both frames, and a single undo takes it back.
    EXPECT_EQ(setItems(host::UIDList(db, {a, b}), L"P2"), host::kSuccess);
    EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, b)->getHolder(), itemRecord(L"P2"));
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(host::InterfacePtr<IinTOVAPageItemData>(db, b)->getHolder(), dtpTOVAPageItemDataHolder());

    dtpPlacedPosition position;
    position.fObject = dtpTOVAObjectRef(L"P3", L"Product");
    // The placed position goes to a page and a frame in one command; both must hold it afterwards.
    EXPECT_EQ(processSetData<IinTOVALogicPlaceDataHolder>(
                  inTOVASetDataCmds::kSetPlaceDataHolderCmdBoss, host::UIDList(db, {page, a}),
                  [&](IinTOVALogicPlaceDataHolder& d) { d.setPlaceData(position); }),
              host::kSuccess);
    EXPECT_EQ(host::InterfacePtr<IinTOVALogicPlaceDataHolder>(db, page)->getPlaceData(), position);
    EXPECT_EQ(host::InterfacePtr<IinTOVALogicPlaceDataHolder>(db, a)->getPlaceData(), position);
}

TEST_F(AdapterData, DocumentDataSkipItemsWithoutThem)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    host::UIDRef document = host::LayoutUtils::GetDocument(db);
    dtpTOVADocDataHolder record;
    // Filled from text so that the record differs from the default one a document starts with.
    record.fromString(L"<TOVADOCDATA C=\"7\" />");
    auto setDoc = [&](const host::UIDList& items) {
        return processSetData<IinTOVALogicDocPersistData>(inTOVASetDataCmds::kSetDocDataCmdBoss, items,
                                                          [&](IinTOVALogicDocPersistData& d) { d.setHolder(record); });
    };
    // A frame has no document data, yet the command succeeds. This is unlike the page item
    // command, which refuses a list with an unsuitable item.
    EXPECT_EQ(setDoc(host::UIDList(db, {frame})), host::kSuccess);
    EXPECT_EQ(setDoc(host::UIDList(document)), host::kSuccess);
    EXPECT_EQ(host::InterfacePtr<IinTOVALogicDocPersistData>(document)->getHolder(), record);
}

TEST_F(AdapterData, NarrowingChecksItsRange)
{
    logCategories({});
    const uint64_t two31 = uint64_t(1) << 31;
    const uint64_t two63 = uint64_t(1) << 63;
    // 2147483647 is the largest value that fits, so it passes unchanged and nothing is logged. One
    // more, 2147483648, gives 0 and a log line.
    EXPECT_EQ(asInt32(two31 - 1), 2147483647);
    EXPECT_EQ(asInt(two31 - 1), 2147483647);
    // The same limit for 64 bits: 2^63 - 1 passes, 2^63 does not.
    EXPECT_EQ(asLong(two63 - 1), INT64_MAX);
    // Read before the failing calls, to show that values in range leave no trace.
    EXPECT_EQ(outLog(), "");
    EXPECT_EQ(asInt32(two31), 0);
    EXPECT_EQ(asInt(two31), 0);
    EXPECT_EQ(asLong(two63), 0);
    EXPECT_EQ(outLog(), "size_t too large for int32 2147483648\nsize_t too large for int 2147483648\n"
                        "size_t too large for long 9223372036854775808\n");
}

TEST_F(AdapterData, FlushingScheduledCommandsReportsFailuresButCodeTwo)
{
    logCategories({});
    // Schedules a command with a valid item, so that the fault alone makes it fail. The fault is
    // returned to the caller because the command runs at the flush, and the fault has to live
    // until then.
    auto scheduleFailing = [](host::ErrorCode code) {
        host::InterfacePtr<host::ICommand> command(
            host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetAppDataCmdBoss));
        command->SetItemList(host::UIDList(host::Session::Get()->GetActiveWorkspace()));
        host::CmdUtils::ScheduleCommand(command.get());
        return std::make_unique<host::ScopedFault>("kinTOVASetAppDataCmdBoss:Do", code);
    };
    {
        auto fault = scheduleFailing(2);
        flushScheduledCommands();
    }
    // Code 2 is left standing in the global error and raises no alert.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), 2);
    EXPECT_TRUE(host::AlertLog::Records().empty());
    // The first half leaves its code behind on purpose; it is cleared so that the second half
    // starts without an error.
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    {
        auto fault = scheduleFailing(host::kFailure);
        flushScheduledCommands();
    }
    // Any other failure, here code 1, is reported in an alert and then cleared.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
    ASSERT_EQ(host::AlertLog::Records().size(), 1u);
    // rfind from position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the host's wording after the code open.
    EXPECT_EQ(host::AlertLog::Records()[0].text.rfind("Process Scheduled Commands failed (1 : ", 0), 0u);
}

TEST_F(AdapterData, ParagraphStylesAreFoundByNameAndGroupPath)
{
    // The search is traced under this category; the log check below depends on it.
    logCategories({"inTOVACompatUtils"});
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID body = host::kInvalidUID, other = host::kInvalidUID;
    // The three bytes are U+E00B in UTF-8, the separator between style group and style name. The
    // literal is split because the B of "Body" is a hex digit and would be read as part of the
    // escape.
    ASSERT_EQ(host::TextCmds::CreateStyle(db, host::StyleKind::kParagraph, host::PMString("Text\xEE\x80\x8B" "Body"),
                                          {}, &body),
              host::kSuccess);
    ASSERT_EQ(host::TextCmds::CreateStyle(db, host::StyleKind::kParagraph, host::PMString("Notes\xEE\x80\x8B" "Body"),
                                          {}, &other),
              host::kSuccess);
    host::InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    ASSERT_TRUE(document);
    // Both groups hold a style named "Body". The plain name finds the one created first; a path
    // with a colon picks the group.
    EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString("Body")), body);
    EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString("Text:Body")), body);
    EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString("Notes:Body")), other);
    EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString("Missing")), host::kInvalidUID);
    EXPECT_NE(outLog().find("Match found for style after replacing InDesign Style Group path separator: Text:Body"),
              std::string::npos);
    EXPECT_NE(inTOVACompatUtils::getDefaultParaStyleUID(document.get()), host::kInvalidUID);
    // A missing document is answered like a missing style, with the invalid UID.
    EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(nullptr, host::PMString("Body")), host::kInvalidUID);
}

// Names outside ASCII match by the same rules: plain name, whole path, or the
// path written with ':'; case and length still count. A name that does not
// decode matches nothing but the empty name it decodes to.
TEST_F(AdapterData, ParagraphStyleNamesOutsideAsciiMatchByTheSameRules)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    // Creates a paragraph style and returns its UID, or the invalid UID after a noted failure.
    const auto style = [&](const host::PMString& name) {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::TextCmds::CreateStyle(db, host::StyleKind::kParagraph, name, {}, &uid), host::kSuccess);
        return uid;
    };
    // The name starts with half a surrogate pair, so it does not decode as a whole, although the
    // part after the separator is readable. It is created first, so the search meets it among the
    // valid names.
    const host::UID broken = style(host::PMString(host::WideString(std::u16string(u"\xD800\xE00B" u"Broken"))));
    const host::UID heading = style(host::PMString("Kapitel\xEE\x80\x8B\xC3\x9C" "berschrift"));
    const host::UID emoji = style(host::PMString("Gruppe\xEE\x80\x8B\xF0\x9F\x98\x80 Bild"));
    host::InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    ASSERT_TRUE(document);
    // The names that must not match are each close to a real one: a small letter for the capital,
    // the last letter missing, a semicolon for the colon, and the emoji next in the table.
    // "Broken" fails because the whole name did not decode.
    const struct {
        const char* name;
        host::UID expected;
    } cases[] = {
        {"\xC3\x9C" "berschrift", heading},
        {"Kapitel:\xC3\x9C" "berschrift", heading},
        {"Kapitel\xEE\x80\x8B\xC3\x9C" "berschrift", heading},
        {"\xC3\xBC" "berschrift", host::kInvalidUID},
        {"Kapitel:\xC3\x9C" "berschrif", host::kInvalidUID},
        {"Kapitel;\xC3\x9C" "berschrift", host::kInvalidUID},
        {"\xF0\x9F\x98\x80 Bild", emoji},
        {"Gruppe:\xF0\x9F\x98\x80 Bild", emoji},
        {"\xF0\x9F\x98\x81 Bild", host::kInvalidUID},
        {"Broken", host::kInvalidUID},
    };
    // The same answers whether the search is traced or not.
    for (const bool traced : {false, true}) {
        if (traced)
            logCategories({"inTOVACompatUtils"});
        // Emptied for each round, so the check for alerts below counts the reports of this round.
        host::AlertLog::Clear();
        for (const auto& c : cases)
            EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString(c.name)), c.expected)
                << c.name << (traced ? " traced" : "");
        // The broken name is still reported as its conversion reports it.
        EXPECT_FALSE(host::AlertLog::Records().empty());
        // This name is a lone half as well and decodes to the empty name, just as the broken
        // style's name does; so the two match.
        const host::PMString undecodable(host::WideString(std::u16string(u"\xDC00")));
        EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), undecodable), broken);
    }
    EXPECT_NE(outLog().find("Match found for style after replacing InDesign Style Group path separator: "
                            "Gruppe:\xF0\x9F\x98\x80 Bild"),
              std::string::npos);
}

TEST_F(AdapterData, DocumentDataOfAPageItem)
{
    EXPECT_EQ(getTOVADocDataHolder(nullptr), dtpTOVADocDataHolder());
    // Without a document there is one shared default record, so a caller may hold on to the
    // reference.
    EXPECT_EQ(&getTOVADocDataHolder(nullptr), &getTOVADocDataHolder(nullptr));
}

TEST_F(AdapterData, NoSetDataCommandRunsWhenMemoryIsLow)
{
    // All four set-data commands are asked. They are created but not processed, as the answer does
    // not depend on items or data.
    for (host::ClassID cls : {inTOVASetDataCmds::kSetAppDataCmdBoss, inTOVASetDataCmds::kSetDocDataCmdBoss,
                              inTOVASetDataCmds::kSetPageItemDataCmdBoss,
                              inTOVASetDataCmds::kSetPlaceDataHolderCmdBoss}) {
        host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(cls));
        ASSERT_TRUE(command) << std::hex << cls.value;
        EXPECT_FALSE(command->LowMemIsOK()) << std::hex << cls.value;
    }
}

// A program that links the library without loading the plug-in gets
// everything the plug-in registers from the registry's entry, whatever else
// it refers to: nothing depends on which units the linker keeps.
TEST(AdapterRegistry, EveryImplementationIsKnownByItsID)
{
    // Called first, and the test has no fixture of its own to prepare the host: the entry must be
    // enough by itself.
    inTOVALogicRegistry::ensureRegistered();
    std::vector<std::pair<uint32_t, std::string>> registered;
    for (const host::ImplementationEntry& entry : host::FactoryList::instance().entries())
        if ((entry.id.value & ~0xffu) == 0xa7a00)
            registered.emplace_back(entry.id.value, entry.name);
    std::vector<std::pair<uint32_t, std::string>> expected;
    for (const auto& [id, name] : testsupport::kLogicImplementations)
        expected.emplace_back(id, name);
    // The lists are compared in order, with IDs and names. Whoever adds, removes or renames an
    // implementation has to change the table in LogicImplementations.h too.
    EXPECT_EQ(registered, expected);

    for (const auto& [id, name] : testsupport::kLogicClasses)
        EXPECT_EQ(host::BossTable::instance().className(host::ClassID(id)), name) << std::hex << id;
    const auto startup = host::BossTable::instance().services(host::kStartupShutdownService);
    // The startup service is looked up by kind, the way a host would find it, and the plug-in's
    // boss must be among the answers.
    EXPECT_NE(std::find(startup.begin(), startup.end(), inTOVALogicStartupShutdown::kServiceBoss), startup.end());
    EXPECT_EQ(host::BossTable::instance().interfaceName(IinTOVAPageItemData::kDefaultIID), "IinTOVAPageItemData");

    // A second call registers nothing again.
    const std::size_t count = host::FactoryList::instance().size();
    inTOVALogicRegistry::ensureRegistered();
    EXPECT_EQ(host::FactoryList::instance().size(), count);
}

// The session's home folder answers on every call; without one, the
// password database's answer (read once a process) stands in.
TEST_F(AdapterTest, HomeFolderFollowsTheSessionOnEveryCall)
{
    // One object serves for the whole test, so a folder it remembered from an earlier call would
    // show.
    inTOVAPlatformServices services;
    EXPECT_EQ(services.homeFolder(), fHome);
    host::Session::Get()->SetHomeFolder(fHome + "/moved");
    EXPECT_EQ(services.homeFolder(), fHome + "/moved");
    // An empty folder counts as none and leads to the password database.
    host::Session::Get()->SetHomeFolder("");
    // Asked for the real user of the process, so the expected folder comes from the machine the
    // test runs on.
    struct passwd* own = ::getpwuid(::getuid());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(services.homeFolder(), std::string(own->pw_dir));
    // After the fallback has been used, the session's folder must win again.
    host::Session::Get()->SetHomeFolder(fHome);
    EXPECT_EQ(services.homeFolder(), fHome);
}

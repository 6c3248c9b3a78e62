// A hand-built scan of differences for the update models: frames of a
// stand-in database, records of every update type, short caption labels.
#pragma once

#include "host/Database.h"
#include "host/Object.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "tests/uimodels/UIModelsFixture.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"

#include <string>

// Builds scans of frame differences by hand and prints the tree that dtpDBUpdateModel makes of
// them, so that a test can compare a whole tree as one string. The record helpers fill in the
// fields of one update type, add() files a record under its frame and key, scan() combines them
// into a shared sample, and dump() walks the model. The model is reached through static functions
// and outlives the fixture, so SetUp and TearDown both return it to frame-first mode, no filter
// and an empty map. A test therefore has to call build() with its own map before it dumps rows.
class UpdateModelTest : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        // The keys are plain strings and have to match what the code under test asks for letter
        // for letter. Trailing blanks, as in "Frame " or "DB ", belong to the label and show up in
        // the dumped rows.
        const std::map<std::string, std::wstring> labels = {
            {"0xa7b00kinTOVAUIDBUFrameKey", L"Frame "},
            {"0xa7b00kinTOVAUIDBUContextKey", L"C="},
            {"0xa7b00kinTOVAUIDBUWorkspaceKey", L"W="},
            {"0xa7b00kinTOVAUIDBUObjecttKey", L"O="},
            {"0xa7b00kinTOVAUIDBUObjectTypeKey", L"T="},
            {"0xa7b00kinTOVAUIDBUAttribKey", L"Attr"},
            {"0xa7b00kinTOVAUIDBUAssetKey", L"Asset"},
            {"0xa7b00kinTOVAUIDBUTableKey", L"Table"},
            {"0xa7b00kinTOVAUIDBUCondRefGroupKey", L"CondRefs"},
            {"0xa7b00kinTOVAUIDBUCondRefAttribsKey", L"Refs "},
            {"0xa7b00kinTOVAUIDBUDBKey", L"DB "},
            {"0xa7b00kinTOVAUIDBUPlacedKey", L"Placed "},
            {"0xa7b00kinTOVAUIDBUAssetGroupKey", L"Assets"},
            {"0xa7b00kinTOVAUIDBUAttribGroupKey", L"Attributes"},
            {"0xa7b00kinTOVAUIDBUTableGroupKey", L"Tables"},
            {"0xa7b00kinTOVADBUTableStructureMatchKey", L"same "},
            {"0xa7b00kinTOVADBUTableStructureDiffKey", L"changed"},
            {"0xa7b00kinTOVAUIOLDBUSectionTemplatesKey", L"Sections"},
            {"0xa7b00kinTOVAUIOLDBURepeatAreasKey", L"RepeatAreas"},
            {"0xa7b00kinTOVAUIOLDBUAttributeGroupsKey", L"AttrGroups"},
            {"0xa7b00kinTOVAUIOLDBUSectionTemplateKey", L"Section "},
            {"0xa7b00kinTOVAUIOLDBURepeatAreaKey", L"RepeatArea "},
            {"0xa7b00kinTOVAUIOLDBUAttributeGroupKey", L"AttrGroup "},
            {"0xa7b00kinTOVAUIOLDBUAdditionsKey", L"+ "},
            {"0xa7b00kinTOVAUIOLDBUDeletionsKey", L"- "},
            {"0xa7b00kTOVAOLDBUSourceKey", L" from "},
            {"0xa7b00kTOVAOLDBUSourceObjectKey", L"object"},
            {"0xa7b00kTOVAOLDBUSourceKeyChildrenKey", L"children"},
        };
        // Entries are set one at a time, so translations stored earlier under other keys stay in
        // place.
        for (const auto& [key, text] : labels)
            fPlatform.fTranslations[key] = text;
        dtpDBUpdateModel::setMode(dtpDBUpdateModel::kFrameFirst);
        dtpDBUpdateModel::setHideFilter(false);
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    }
    void TearDown() override
    {
        dtpDBUpdateModel::setMode(dtpDBUpdateModel::kFrameFirst);
        dtpDBUpdateModel::setHideFilter(false);
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        UIModelsTest::TearDown();
    }

    // The ID is made from the fixture's own document and the number, so the same number gives the
    // same frame throughout a test. That is what lets add() collect several records on one frame.
    dtpPageItemIDData frame(uint32_t uid) { return toPageItemID(host::UIDRef(&fDocument, host::UID(uid))); }
    // The object type is fixed to Product and the last part is empty, so two keys differ only by
    // object, workspace or context. key(L"P-1") stands for P-1 in WS-MAIN and CTX-EN.
    static dtpFrameUpdateKey key(const std::wstring& object, const std::wstring& workspace = L"WS-MAIN",
                                 const std::wstring& context = L"CTX-EN")
    {
        return dtpFrameUpdateKey(dtpContextID(context), dtpWorkspaceID(workspace),
                                 dtpTOVAObjectRef(object, L"Product"), std::wstring());
    }
    // The placed text goes to dataValue and the database text to dbValue, so swapping the two
    // arguments reverses the direction of the difference.
    static dtpAttributeUpdateData text(const std::wstring& attribute, const std::wstring& placed,
                                       const std::wstring& database, const std::wstring& separator = L"")
    {
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(attribute);
        record.updateType = dtpAttributeUpdateData::kAttr;
        record.dataValue = placed;
        record.dbValue = database;
        record.textSep = separator;
        return record;
    }
    // Everything but the ID and the type keeps the record's defaults; table() and objects() start
    // from this and add their own fields.
    static dtpAttributeUpdateData ofType(int32_t type, const std::wstring& attribute)
    {
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(attribute);
        record.updateType = type;
        return record;
    }
    // The structure flag and the changed attributes are independent: a table may match in
    // structure and still list changes. With true and no changes the record describes an unchanged
    // table.
    static dtpAttributeUpdateData table(const std::wstring& attribute, bool sameStructure,
                                        std::set<dtpAttribID> changes = {})
    {
        dtpAttributeUpdateData record = ofType(dtpAttributeUpdateData::kTable, attribute);
        record.tableStructureMatch = sameStructure;
        record.attribChanges = std::move(changes);
        return record;
    }
    // Both lists are sets, so duplicates collapse and the order in the call is lost: {P-3, P-2} is
    // stored from P-2 on. The attribute ID is made from an empty string, because the record is
    // about objects.
    static dtpAttributeUpdateData objects(int32_t type, std::set<std::wstring> placed, std::set<std::wstring> listed)
    {
        dtpAttributeUpdateData record = ofType(type, L"");
        for (const std::wstring& id : placed)
            record.placedObjects.insert(dtpTOVAObjectRef(id, L"Product"));
        for (const std::wstring& id : listed)
            record.dbObjects.insert(dtpTOVAObjectRef(id, L"Product"));
        return record;
    }
    void add(dtpFrameUpdateDataMap& frames, uint32_t uid, const dtpFrameUpdateKey& at,
             const dtpAttributeUpdateData& record)
    {
        // The index operators create the frame and the key's list on first use, and push_back
        // keeps the order of the calls. The five calls for frame 10 thus end in one list under
        // P-1.
        frames[frame(uid)].updateLists[at].push_back(record);
    }

    // The scan every row test starts from: types 1, 2, 3, 7 and an object
    // list difference on frame 10; a text with nth value and a repeat area
    // on frame 20; only an unchanged table on frame 30.
    dtpFrameUpdateDataMap scan()
    {
        dtpFrameUpdateDataMap frames;
        add(frames, 10, key(L"P-1"), text(L"A-NAME", L"Drill", L"Drill 2"));
        add(frames, 10, key(L"P-1"), ofType(dtpAttributeUpdateData::kAsset, L"A-IMAGE"));
        add(frames, 10, key(L"P-1"), table(L"T-SPEC", true));
        // A condition reference names its attributes in attribChanges, here two of them, and
        // leaves its own attribute ID empty.
        dtpAttributeUpdateData condRef = ofType(dtpAttributeUpdateData::kCondRef, L"");
        condRef.attribChanges = {dtpAttribID(L"A-X"), dtpAttribID(L"A-Y")};
        add(frames, 10, key(L"P-1"), condRef);
        // P-2 is only placed, P-4 is only in the database list and P-3 is in both, so this one
        // record holds a difference in each direction and one object without any.
        add(frames, 10, key(L"P-1"), objects(dtpAttributeUpdateData::kTemplateSection, {L"P-3", L"P-2"}, {L"P-4", L"P-3"}));
        dtpAttributeUpdateData priced = text(L"A-PRICE", L"9", L"10");
        // text() has no parameter for the price number, so it is set on the finished record before
        // add() copies it.
        priced.attribID.fPriceNumber = 2;
        add(frames, 20, key(L"P-2"), priced);
        add(frames, 20, key(L"P-2"), objects(dtpAttributeUpdateData::kRepeatArea, {L"P-5"}, {}));
        add(frames, 20, key(L"P-2"), objects(dtpAttributeUpdateData::kAttrGroup, {}, {L"P-9"}));
        add(frames, 30, key(L"P-3"), table(L"T-OLD", true));
        return frames;
    }

    // The visible rows, one a line, indented by depth, with check state.
    static std::string dump()
    {
        std::string out;
        dumpBelow(dtpIntPath(), 0, out);
        return out;
    }
    // Each wide character is cut down to one char, so this suits plain ASCII labels and values
    // only.
    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // All frames of a test come from this one database and so differ only by their UID.
    host::IDataBase fDocument{"document"};

private:
    static void dumpBelow(const dtpIntPath& path, int depth, std::string& out)
    {
        // Rows come out in pre-order: a child's line is written before the call for its own
        // children, which stand two blanks further in.
        for (int32_t i = 0; i < dtpDBUpdateModel::getNumChildren(path); ++i) {
            const dtpIntPath child = dtpIntPath::child(path, i);
            out += std::string(static_cast<size_t>(depth) * 2, ' ') +
                   narrow(dtpDBUpdateModel::getRowText(dtpDBUpdateModel::getNode(child)));
            // The state is printed as a number in brackets for checkable rows only, so a dump also
            // shows which rows have no check box.
            if (dtpDBUpdateModel::isCheckable(child))
                out += " [" + std::to_string(dtpDBUpdateModel::getCheckState(child)) + "]";
            out += "\n";
            dumpBelow(child, depth + 1, out);
        }
    }
};

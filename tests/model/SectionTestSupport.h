// Template sections on the fakes kit: a retrieval service that answers the
// referenced objects of parent objects (or fails), frames of a section, and
// the model's own page items over them.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "tests/model/ModelTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SectionRetrieval : public dtpObjectRetrievalInterface {
public:
    // Replaces the active retrieval service for the life of this object; the destructor installs
    // the earlier one again.
    SectionRetrieval() : fPrevious(install(this)) {}
    ~SectionRetrieval() override { install(fPrevious); }

    std::vector<dtpObjectDetail> getRefObjects(const dtpContextID&, const dtpWorkspaceID&,
                                               const dtpTOVAObjectRef& object, const std::wstring&,
                                               const dtpAttribID::SourceRefID& source,
                                               const std::wstring&) override {
        // Counts failed reads too, so a test can prove with 0 that the service was not asked.
        ++fReads;
        fLastSource = source.fID;
        // A failed read and a parent without references both return an empty list; this flag is
        // what tells them apart. It is renewed by each call, so lastReadFailed speaks of the
        // latest getRefObjects and is not touched by getAttributeValue.
        fFailed = fFail;
        if (fFail)
            return {};
        std::vector<dtpObjectDetail> details;
        // A parent without an entry gets an empty one here and so yields no objects. Otherwise the
        // order of the list is the order of the answer, which decides the objects that refilled
        // parts receive.
        for (const std::wstring& id : fReferences[object.fObjectID]) {
            dtpObjectDetail detail;
            detail.fObjectRef = dtpTOVAObjectRef(id, L"Product");
            details.push_back(detail);
        }
        return details;
    }
    bool lastReadFailed() const override { return fFailed; }
    dtpAttributeValue getAttributeValue(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef& object,
                                        const dtpAttribID& attribute, const std::wstring&,
                                        const std::wstring&) override {
        dtpAttributeValue value;
        value.fAttribID = attribute;
        // The key joins both IDs, as in "P-1/A-NAME"; a key that was never set gives no values.
        value.fValues = fValues[object.fObjectID + L"/" + attribute.fID];
        return value;
    }

    // Parent object ID to the IDs of its referenced products.
    std::map<std::wstring, std::vector<std::wstring>> fReferences;
    // "object/attribute" to its values.
    std::map<std::wstring, std::vector<std::wstring>> fValues;
    bool fFail = false;
    int fReads = 0;
    std::wstring fLastSource;

private:
    bool fFailed = false;
    dtpObjectRetrievalInterface* fPrevious;
};

class SectionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model.fModelKinds = true;
        // The counts are shared by the whole process, so they are cleared here to let each test
        // compare with absolute numbers.
        dtpUpdateCounts::instance().reset();
    }
    static dtpTOVAObjectRef product(const std::wstring& id) { return dtpTOVAObjectRef(id, L"Product"); }
    static dtpObjectDetail detail(const std::wstring& id) {
        dtpObjectDetail result;
        result.fObjectRef = product(id);
        return result;
    }
    // A frame of section sid under the parent, showing the object (none: empty).
    fakes::FakeFrame& part(std::int64_t sid, const std::wstring& object, dtpBounds bounds,
                           const std::wstring& layer = L"Layer 1", fakes::Kind kind = fakes::Kind::kGraphic,
                           std::int32_t page = 0) {
        // Attribute, source, parent, context and workspace are the same for each part made here,
        // so two parts belong to different sections just by their number or layer, unless a test
        // changes the frame afterwards.
        fakes::FakeFrame& frame = model.add(kind, page, layer);
        frame.fBounds = bounds;
        frame.fData.fAttribID = dtpAttribID(L"A-NAME");
        frame.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"RT-ACCESSORY", L"");
        frame.fData.fParentObject = product(L"P-PARENT");
        frame.fData.fSectionInstanceID = sid;
        frame.fData.setContextID(dtpContextID(L"CTX-EN"));
        frame.fData.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
        // An empty ID leaves the object unset, which stands for a part that shows nothing.
        if (!object.empty())
            frame.fData.fObject = product(object);
        return frame;
    }
    // The model's own base page item over a frame.
    std::unique_ptr<dtpPageItem> base(std::uint32_t uid) {
        // Each call makes a new page item over the same frame. Frame data is shared through the
        // model, but mounted items belong to the one page item they were added to.
        return std::make_unique<dtpPageItem>(std::make_unique<fakes::FakePageItemHelper>(model, uid));
    }
    // The UID has to exist in the model, as the result of find is used unchecked. Deleted frames
    // can still be looked up.
    dtpBounds bounds(std::uint32_t uid) { return model.find(uid)->fBounds; }
    std::wstring objectOf(std::uint32_t uid) { return model.find(uid)->fData.fObject.fObjectID; }
    std::vector<std::uint32_t> uids(const dtpPageItemList& items) {
        std::vector<std::uint32_t> result;
        for (const auto& item : items)
            result.push_back(model.find(item->getPageItemIDData())->fUID);
        return result;
    }
    // Frames not deleted, with their objects, in UID order.
    std::vector<std::wstring> liveObjects() {
        // Group members have their own entry, and a frame without an object gives an empty text. A
        // group showing P-1 with an empty member therefore reads {"P-1", ""}.
        std::vector<std::wstring> result;
        for (const fakes::FakeFrame& frame : model.fFrames)
            if (!frame.fDeleted)
                result.push_back(frame.fData.fObject.fObjectID);
        return result;
    }

    // Built after the members of ModelTest and destroyed before them, so it takes over from the
    // service installed by then and gives way to it again first.
    SectionRetrieval references;
};

// Hyperlinks and URL destinations, and each document's table of them.
#include "host/BossImpl.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/Stream.h"
#include "host/text/TaggedText.h"
#include "host/text/TextPrivate.h"

#include <algorithm>

namespace host {
namespace text {
namespace {

// Keeps hyperlinks and URL destinations as persistent objects, and the lists of their UIDs in a
// table. A hyperlink names its destination by UID, and the table looks destinations up through the
// database on each query, so no key is cached. The linked text is not recorded here: character
// runs in the stories carry the hyperlink's UID as an attribute override, and FindHyperlinkText
// searches for it. Setters return early on equal values and otherwise call PreDirty before the
// first assignment.
class HyperlinkDestinationImpl : public CPMUnknown<IHyperlinkDestination> {
public:
    using CPMUnknown::CPMUnknown;
    const WideString& GetName() const override { return fName; }
    std::int32_t GetKey() const override { return fKey; }
    const WideString& GetURL() const override { return fURL; }
    bool IsHidden() const override { return fHidden; }
    void Set(const WideString& name, std::int32_t key, const WideString& url, bool hidden) override {
        if (name == fName && key == fKey && url == fURL && hidden == fHidden) return;
        PreDirty();
        fName = name;
        fKey = key;
        fURL = url;
        fHidden = hidden;
    }
    // One function serves reading and writing, so the order of these calls is the stored layout;
    // moving one makes data already saved unreadable.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        fName.ReadWrite(s);
        s.XferInt32(fKey);
        fURL.ReadWrite(s);
        s.XferBool(fHidden);
    }

private:
    WideString fName, fURL;
    std::int32_t fKey = 0;
    bool fHidden = false;
};

class HyperlinkImpl : public CPMUnknown<IHyperlink> {
public:
    using CPMUnknown::CPMUnknown;
    const WideString& GetName() const override { return fName; }
    UID GetDestinationUID() const override { return fDest; }
    void Set(const WideString& name, UID destination) override {
        if (name == fName && destination == fDest) return;
        PreDirty();
        fName = name;
        fDest = destination;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        fName.ReadWrite(s);
        s.XferID(fDest);
    }

private:
    WideString fName;
    UID fDest;
};

class HyperlinkTableImpl : public CPMUnknown<IHyperlinkTable> {
public:
    using CPMUnknown::CPMUnknown;
    // The highest key in use, never below 0: keys 3 and 7 give 7, an empty list gives 0.
    // Destinations that no longer resolve are skipped.
    std::int32_t GetKeyBase() const override {
        std::int32_t base = 0;
        for (UID d : fDests)
            if (auto dest = model::Get<IHyperlinkDestination>(fBoss->fDataBase, d)) base = std::max(base, dest->GetKey());
        return base;
    }
    const std::vector<UID>& GetHyperlinks() const override { return fLinks; }
    const std::vector<UID>& GetDestinations() const override { return fDests; }
    // When two destinations share a key, the one earlier in the list wins.
    UID FindDestination(std::int32_t key) const override {
        for (UID d : fDests)
            if (auto dest = model::Get<IHyperlinkDestination>(fBoss->fDataBase, d); dest && dest->GetKey() == key) return d;
        return kInvalidUID;
    }
    void AddHyperlink(UID hyperlink) override { insertChild(this, fLinks, hyperlink, -1); }
    void AddDestination(UID destination) override { insertChild(this, fDests, destination, -1); }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferUIDs(fLinks);
        s.XferUIDs(fDests);
    }

private:
    std::vector<UID> fLinks, fDests;
};

}  // namespace

using namespace taggedimpl;
CREATE_PERSIST_PMINTERFACE(HyperlinkDestinationImpl, kHyperlinkDestinationImpl);
CREATE_PERSIST_PMINTERFACE(HyperlinkImpl, kHyperlinkImpl);
CREATE_PERSIST_PMINTERFACE(HyperlinkTableImpl, kHyperlinkTableImpl);

namespace {
const BossRegistration sHyperlinkClasses[] = {
    {kHyperlinkBoss, "kHyperlinkBoss", ClassID(), {{kHyperlinkIID, ImplementationID(kHyperlinkImpl)}}},
    {kHyperlinkURLDestinationBoss,
     "kHyperlinkURLDestinationBoss",
     ClassID(),
     {{kHyperlinkDestinationIID, ImplementationID(kHyperlinkDestinationImpl)}}},
};
// The table is an interface added to kDocBoss, not an object of its own; QueryHyperlinkTable asks
// the database's root for it.
const AddInRegistration sHyperlinkTable(kDocBoss, kHyperlinkTableIID, ImplementationID(kHyperlinkTableImpl));
}  // namespace

}  // namespace text

namespace TaggedText {

InterfacePtr<IHyperlinkTable> QueryHyperlinkTable(IDataBase* db) {
    if (!db) return {};
    return InterfacePtr<IHyperlinkTable>(UIDRef(db, db->GetRootUID()), kHyperlinkTableIID);
}

// The first story that carries the link wins. The range spans from its first run to its last,
// plain text between them included: runs 5–8 and 12–15 give 5 and 15. Null outputs are skipped,
// and nothing is written when the result is false.
bool FindHyperlinkText(IDataBase* db, UID hyperlink, UIDRef* story, std::int32_t* start, std::int32_t* end) {
    for (UID uid : TextUtils::AllStories(db)) {
        InterfacePtr<ITextModel> model(UIDRef(db, uid), kTextModelIID);
        if (!model) continue;
        std::int32_t first = -1, last = -1;
        for (const auto& run : model->GetCharRuns(0, model->TotalLength())) {
            auto it = run.overrides.find(kTextAttrHyperlink);
            // The override holds the UID as a number, so it is cast to the UID's unsigned type
            // before comparing.
            if (it == run.overrides.end() || static_cast<std::uint32_t>(it->second.number) != hyperlink.Get()) continue;
            if (first < 0) first = run.start;
            last = run.start + run.length;
        }
        if (first < 0) continue;
        if (story) *story = UIDRef(db, uid);
        if (start) *start = first;
        if (end) *end = last;
        return true;
    }
    return false;
}

}  // namespace TaggedText

}  // namespace host

// Links: the document's link manager, links and resources, the link
// utilities, the relink and update-link handlers, and keeping links in
// step when their items are deleted or copied.
#include "host/graphics/Links.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPrivate.h"

#include <algorithm>

namespace host {

namespace graphics {
namespace {

using model::Get;

// The list holds only UIDs. The link objects themselves are made by NewLink and deleted by
// removeLinksOf, and those two keep the list in step with the objects that exist.
class LinkManagerImpl : public CPMUnknown<ILinkManager> {
public:
    using CPMUnknown::CPMUnknown;
    int GetLinkCount() const override { return static_cast<int>(fLinks.size()); }
    UID GetNthLinkUID(int index) const override {
        // An index outside 0 to count - 1, negative included, answers kInvalidUID instead of
        // reading past the vector.
        return index >= 0 && index < GetLinkCount() ? fLinks[static_cast<std::size_t>(index)] : kInvalidUID;
    }
    // Walks the whole list on each call. The caller's list is first replaced by an empty one on
    // this database, so whatever it held is lost, and a listed UID that yields no ILink is
    // skipped.
    std::int32_t QueryLinksByObjectUID(UID object, UIDList& links) const override {
        links = UIDList(fBoss->fDataBase);
        for (UID link : fLinks)
            if (auto l = Get<ILink>(fBoss->fDataBase, link); l && l->GetObject() == object) links.Append(link);
        return links.Length();
    }
    void AddLink(UID link) override { insertChild(this, fLinks, link, -1); }
    void RemoveLink(UID link) override { removeChild(this, fLinks, link); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferUIDs(fLinks); }

private:
    std::vector<UID> fLinks;
};

class LinkImpl : public CPMUnknown<ILink> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetObject() const override { return fObject; }
    UID GetResource() const override { return fResource; }
    void Set(UID object, UID resource) override {
        change(this, fObject, object);
        change(this, fResource, resource);
    }
    // One routine serves both reading and writing, so the order of the transfers is the stored
    // layout: object first, then resource.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferID(fObject);
        s.XferID(fResource);
    }

private:
    UID fObject, fResource;
};

// False covers both a missing URI utility and a URI that does not convert to a file. Callers use
// `file` only after true.
bool fileOfURI(const std::string& uri, IDFile& file) {
    InterfacePtr<IURIUtils> uris(QueryUtils<IURIUtils>());
    return uris && uris->URIToIDFile(uri, file);
}

class LinkResourceImpl : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;
    // Any form other than 0, not just 1, is taken as a request for the path. A URI that names no
    // file gives an empty string.
    std::string GetLongName(std::int32_t form) const override {
        if (form == 0) return fURI;
        IDFile file;
        return fileOfURI(fURI, file) ? file.GetPath() : std::string();
    }
    std::string GetURI() const override { return fURI; }
    // Worked out from the disk on each call. With a stamp of 100, a file time of 100 is kNormal,
    // while 90 and 110 are both kOutOfDate: the test is for difference, so an older file put back
    // in place counts too. A URI that names no file is reported as kMissing.
    LinkState GetState() const override {
        IDFile file;
        std::int64_t seconds = 0;
        if (!fileOfURI(fURI, file) || !FileUtils::DoesFileExist(file) || !FileUtils::GetModificationTime(file, seconds))
            return LinkState::kMissing;
        return seconds == fStamp ? LinkState::kNormal : LinkState::kOutOfDate;
    }
    std::int64_t GetStamp() const override { return fStamp; }
    void Set(const std::string& uri, std::int64_t stamp) override {
        change(this, fURI, uri);
        change(this, fStamp, stamp);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferString(fURI);
        s.XferInt64(fStamp);
    }

private:
    std::string fURI;
    std::int64_t fStamp = 0;
};

// The manager sits on the database's root object. A null result means that this database keeps no
// links, and callers test for it before doing anything else.
InterfacePtr<ILinkManager> managerOf(IDataBase* db) {
    return db ? Get<ILinkManager>(db, db->GetRootUID()) : InterfacePtr<ILinkManager>();
}

// Answers 0 when the URI names no file.
std::int64_t stampOf(const std::string& uri) {
    IDFile file;
    std::int64_t seconds = 0;
    if (fileOfURI(uri, file)) FileUtils::GetModificationTime(file, seconds);
    return seconds;
}

// Points a link at a file and reads the file into its image.
bool readInto(IDataBase* db, UID link, const std::string& uri) {
    auto l = Get<ILink>(db, link);
    if (!l) return Fail(kInvalidArgument, "not a link");
    IDFile file;
    if (!fileOfURI(uri, file)) return Fail(kInvalidArgument, "not a file URI");
    // The linked object decides what is needed: one with image data has the file's image
    // information read and applied, any other object only needs the file to exist.
    const UID object = l->GetObject();
    if (Get<IImageData>(db, object)) {
        ImageInfo info;
        ErrorCode code = kSuccess;
        std::string error;
        if (!LoadImageInfo(file, info, code, error)) return Fail(code, error.c_str());
        ApplyImageInfo(db, object, info);
    } else if (!FileUtils::DoesFileExist(file)) {
        return Fail(kFileError, "no such file");
    }
    // Comes after the checks and the image load, so a failure above leaves the link with its
    // former URI and stamp. With the fresh stamp, GetState answers kNormal until the file's time
    // changes again.
    Get<ILinkResource>(db, l->GetResource())->Set(uri, stampOf(uri));
    return true;
}

// Runs as the beforeDelete hook, while the item can still be recognised as a page item. The tests
// for a manager and a nonzero count come first, so documents without links skip the item lookup.
void removeLinksOf(IDataBase* db, UID object) {
    auto manager = managerOf(db);
    if (!manager || manager->GetLinkCount() == 0 || !LayoutUtils::IsPageItem(UIDRef(db, object))) return;
    UIDList links;
    // The links are gathered into a separate list first, because RemoveLink below changes the
    // manager's own list that the query walks.
    manager->QueryLinksByObjectUID(object, links);
    for (UID link : links.UIDs()) {
        // The resource UID has to be read while the link still exists. The link is then taken off
        // the manager before it is deleted, so that the list does not name a deleted object.
        const UID resource = Get<ILink>(db, link)->GetResource();
        manager->RemoveLink(link);
        if (db->Exists(resource)) db->DeleteObject(resource);
        db->DeleteObject(link);
    }
}

// Runs as the afterCopy hook, with `copies` mapping each source UID to its copy. Every link of a
// source item gets a new link and a new resource in `dst`; nothing is shared between the two
// items. NewLink without a stamp takes the file's present time, so the copy of an out-of-date link
// starts out as kNormal.
void copyLinks(IDataBase* src, IDataBase* dst, const std::map<UID, UID>& copies) {
    auto manager = managerOf(src);
    if (!manager || manager->GetLinkCount() == 0 || !managerOf(dst)) return;
    for (const auto& [from, to] : copies) {
        UIDList links;
        if (manager->QueryLinksByObjectUID(from, links) == 0) continue;
        for (UID link : links.UIDs())
            if (auto r = Get<ILinkResource>(src, Get<ILink>(src, link)->GetResource()))
                NewLink(dst, to, r->GetURI());
    }
}

class LinkUtilsImpl : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode RelinkLink(const UIDRef& link, const std::string& uri, UID* newLink) override {
        const ErrorCode code = LinkCmds::Relink(link, uri);
        // Relinking changes the resource behind the link and keeps the link object, so on success
        // the answer is the same UID that was passed in.
        if (newLink) *newLink = code == kSuccess ? link.GetUID() : kInvalidUID;
        return code;
    }
};

class LinkFileUtilsImpl : public CPMUnknown<ILinkFileUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool GetLinkFile(const UIDRef& link, IDFile& file) const override {
        InterfacePtr<ILink> l(link, kLinkIID);
        // When the reference is not a link, the lookup goes on with kInvalidUID, finds no resource
        // and the method answers false.
        InterfacePtr<ILinkResource> r(link.GetDataBase(), l ? l->GetResource() : kInvalidUID, kLinkResourceIID);
        return r && fileOfURI(r->GetURI(), file);
    }
};

// Runs a link command with the update-link responders told before and
// after, all in one sequence (one undo step).
ErrorCode withSignals(ClassID cls, const UIDList& links, const std::string& uri) {
    IDataBase* db = links.GetDataBase();
    if (!db || links.IsEmpty()) {
        // Fail gives the false that the Do functions return, so the error code is returned
        // separately here.
        Fail(kInvalidArgument, "no links");
        return kInvalidArgument;
    }
    ScopedSequence seq(PMString("Update link", PMString::kDontTranslateDuringCall));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return kFailure;
    cmd->SetItemList(links);
    GraphicsCmdSpec spec;
    spec.uri = uri;
    InterfacePtr<IGraphicsCmdData>(cmd.get(), kGraphicsCmdDataIID)->Set(spec);
    Session* session = Session::Get();
    const UIDRef doc = LayoutUtils::GetDocument(db);
    // Sent after the item list and the spec are set, so responders that look into the command find
    // it complete.
    if (session) session->Signal({kBeforeUpdateLinkSignalResponderService, doc, cmd.get()});
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // A failed command returns before the after signal and before seq.End(), so responders may see
    // a before without an after.
    if (code != kSuccess) return code;
    if (session) session->Signal({kAfterUpdateLinkSignalResponderService, doc, cmd.get()});
    return seq.End();
}

}  // namespace

// Tests for the manager first, so no file is looked up for a database that keeps no links.
UID NewLink(IDataBase* db, UID item, const std::string& uri) {
    return managerOf(db) ? NewLink(db, item, uri, stampOf(uri)) : kInvalidUID;
}

UID NewLink(IDataBase* db, UID item, const std::string& uri, std::int64_t stamp) {
    auto manager = managerOf(db);
    if (!manager) return kInvalidUID;
    // The resource is made first because the link stores its UID, and the link is listed last,
    // when both objects are filled in. Without a manager the function has already returned and no
    // object is left behind.
    const UID resource = db->NewObject(kLinkResourceBoss);
    Get<ILinkResource>(db, resource)->Set(uri, stamp);
    const UID link = db->NewObject(kLinkBoss);
    Get<ILink>(db, link)->Set(item, resource);
    manager->AddLink(link);
    return link;
}

bool DoRelink(GCtx& c) {
    // The spec carries one URI, so exactly one link is accepted.
    if (c.items.Length() != 1) return Fail(kInvalidArgument, "relink one link");
    return readInto(c.items.GetDataBase(), c.items[0], c.spec.uri);
}

// Reads each link again from the URI it already has. It stops at the first failure, by which time
// the links before it have been read.
bool DoUpdateLink(GCtx& c) {
    IDataBase* db = c.items.GetDataBase();
    for (UID link : c.items.UIDs()) {
        auto l = Get<ILink>(db, link);
        if (!l) return Fail(kInvalidArgument, "not a link");
        if (!readInto(db, link, Get<ILinkResource>(db, l->GetResource())->GetURI())) return false;
    }
    return true;
}

namespace {
using namespace graphicsimpl;
CREATE_PERSIST_PMINTERFACE(LinkManagerImpl, kLinkManagerImpl);
CREATE_PERSIST_PMINTERFACE(LinkImpl, kLinkImpl);
CREATE_PERSIST_PMINTERFACE(LinkResourceImpl, kLinkResourceImpl);
CREATE_PMINTERFACE(LinkUtilsImpl, kLinkUtilsImpl);
CREATE_PMINTERFACE(LinkFileUtilsImpl, kLinkFileUtilsImpl);

const BossRegistration sLinkClasses[] = {
    {kLinkBoss, "kLinkBoss", ClassID(), {{kLinkIID, ImplementationID(kLinkImpl)}}},
    {kLinkResourceBoss, "kLinkResourceBoss", ClassID(), {{kLinkResourceIID, ImplementationID(kLinkResourceImpl)}}},
};
const AddInRegistration sLinkAddIns[] = {
    {kDocBoss, kLinkManagerIID, ImplementationID(kLinkManagerImpl)},
    {kUtilsBoss, kLinkUtilsIID, ImplementationID(kLinkUtilsImpl)},
    {kUtilsBoss, kLinkFileUtilsIID, ImplementationID(kLinkFileUtilsImpl)},
};
// The constructor of sHooks does the registration during static initialisation; nothing needs to
// call it.
struct Hooks {
    Hooks() {
        model::ModelHooks h;
        h.beforeDelete = &removeLinksOf;
        h.afterCopy = &copyLinks;
        model::AddHooks(h);
        auto& t = BossTable::instance();
        t.nameInterface(kLinkManagerIID, "ILinkManager");
        t.nameInterface(kLinkIID, "ILink");
        t.nameInterface(kLinkResourceIID, "ILinkResource");
        t.nameInterface(kLinkUtilsIID, "ILinkUtils");
        t.nameInterface(kLinkFileUtilsIID, "ILinkFileUtils");
    }
} sHooks;
}  // namespace

}  // namespace graphics

// The URI stays empty because DoUpdateLink takes each link's own.
ErrorCode LinkCmds::UpdateLinks(const UIDList& links) { return graphics::withSignals(kUpdateLinkCmdBoss, links, {}); }

ErrorCode LinkCmds::Relink(const UIDRef& link, const std::string& uri) {
    return graphics::withSignals(kRelinkCmdBoss, UIDList(link), uri);
}

UID LinkUtils::LinkOf(const UIDRef& item) {
    auto manager = graphics::managerOf(item.GetDataBase());
    UIDList links;
    // With two or more links the answer is kInvalidUID, not the first one found.
    return manager && manager->QueryLinksByObjectUID(item.GetUID(), links) == 1 ? links[0] : kInvalidUID;
}

}  // namespace host

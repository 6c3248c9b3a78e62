// Fakes for the logic event hub's seams: the host's scripting side, the
// object retrieval and version services and the host's alerts.
#pragma once

#include "logic/core/dtpPlatformServices.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A declaration is enough here, because the fake only stores pointers to place data and never
// looks inside.
class dtpPlaceData;

// Stands in for the host's scripting side. It notes each event raised to scripts, lets a test play
// the script through fOnRaise, and knows a single host value, showError.
class LogicEventPlatformFake : public dtpLogicEventPlatform {
public:
    // Kind and name are copied while the event runs, because the hub clears its event kind
    // afterwards and tests look at the list later.
    struct Raised {
        std::int32_t kind;
        std::wstring name;
    };

    // Tests call this to work out the reference they expect for a document pointer. A null
    // document gives the null reference, any other one its address with the number 1.
    static dtpTOVALogicEvent::DocumentRef referenceOf(dtpDocument* document) {
        return document ? dtpTOVALogicEvent::DocumentRef{document, 1} : dtpTOVALogicEvent::DocumentRef();
    }

    void setPlatformDocument(dtpTOVALogicEvent& hub, dtpDocument* document) override {
        hub.setDocumentRef(referenceOf(document));
    }
    void raisePlatformEvent(dtpTOVALogicEvent& hub) override {
        // Noted before fOnRaise runs, so that a script that throws still leaves its entry.
        fRaised.push_back({hub.fEventKind, hub.getEventName(hub.fEventKind)});
        if (fOnRaise) fOnRaise(hub);
    }
    bool getPlatformValue(dtpTOVALogicEvent&, const std::wstring& name, std::wstring& value) override {
        // For other names the result is false and the output value is not touched.
        if (name != L"showError") return false;
        value = fShowError ? L"1" : L"0";
        return true;
    }
    bool setPlatformValue(dtpTOVALogicEvent&, const std::wstring& name, const std::wstring& value) override {
        if (name != L"showError") return false;
        // Any text other than 0 switches the value on, an empty one too.
        fShowError = value != L"0";
        return true;
    }

    std::vector<Raised> fRaised;
    std::function<void(dtpTOVALogicEvent&)> fOnRaise;
    // Filled by the tests' own fOnRaise callbacks, not by the fake.
    std::vector<dtpPlaceData*> fSeenByScript;
    bool fShowError = true;
};

// Answers from fields that a test fills beforehand and records what it was asked, so no server is
// needed.
class RetrievalFake : public dtpObjectRetrievalInterface {
public:
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t mode) override {
        fSingleRequests.push_back(request);
        fModes.push_back(mode);
        dtpObjectDetail detail;
        // The requested object is echoed back, so a caller gets a detail for the object it named,
        // with whatever user type the test put in fServerUserType.
        detail.fObjectRef = request.fObject;
        detail.fUserTypeID = fServerUserType;
        return detail;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override {
        fPathRequests.push_back(request);
        return fPaths;
    }
    dtpAttributeValue getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                        const std::wstring& versionID, const std::wstring&) override {
        // The question is kept as one text to compare, such as ctx|ws|obj|attr|ver. The last
        // parameter is not part of it.
        fAttributeAsks.push_back(context.fID + L"|" + workspace.fID + L"|" + object.fObjectID + L"|" + attribute.fID +
                                 L"|" + versionID);
        dtpAttributeValue value;
        value.fAttribID = attribute;
        value.fValues = {L"red", L"green"};
        return value;
    }
    bool hasPrefetchedObjectUserType(const std::wstring& objectID) override { return fUserTypes.count(objectID) != 0; }
    std::wstring getPrefetchedObjectUserType(const std::wstring& objectID) override {
        auto it = fUserTypes.find(objectID);
        // An unknown object gives its own ID back, so only hasPrefetchedObjectUserType tells a
        // miss from a hit.
        return it == fUserTypes.end() ? objectID : it->second;
    }
    void addUserTypeToCache(const dtpObjectDetail& detail) override {
        // Details with another status or without a user type are skipped, and an entry already
        // cached for the object stays.
        if (detail.fStatus == L"OK" && !detail.fUserTypeID.empty())
            fUserTypes[detail.fObjectRef.fObjectID] = detail.fUserTypeID;
    }
    void executeRestAPIGet(const std::string& path, std::size_t, std::vector<char>& body) override {
        fRestPaths.push_back(path);
        // The reply is appended, so bytes already in the buffer are kept.
        body.insert(body.end(), fRestBody.begin(), fRestBody.end());
    }

    std::vector<dtpObjectDetailRequest> fSingleRequests;
    std::vector<std::int32_t> fModes;
    std::vector<dtpObjectDetailRequest> fPathRequests;
    std::vector<std::vector<dtpObjectDetail>> fPaths;
    std::vector<std::wstring> fAttributeAsks;
    std::map<std::wstring, std::wstring> fUserTypes;
    std::wstring fServerUserType;
    std::vector<std::string> fRestPaths;
    std::string fRestBody;
};

class VersionFake : public dtpVersionInterface {
public:
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override {
        fAsked.push_back(versionID);
        dtpVersionDetail detail;
        detail.fVersionID = versionID;
        // Both IDs are derived from the version ID, so version 7 belongs to ctx-7 and ws-7 and a
        // mixed-up version shows in the result.
        detail.fContextID = dtpContextID(L"ctx-" + versionID);
        detail.fWorkspaceID = dtpWorkspaceID(L"ws-" + versionID);
        return detail;
    }
    std::vector<std::wstring> fAsked;
};

class AlertRecorder : public dtpPlatformServices {
public:
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    std::vector<std::pair<AlertKind, std::wstring>> fAlerts;
};

// Installs the fakes and gives the process-wide hub back as it was found.
class LogicEventFixture : public testing::Test {
protected:
    // Each install call returns the service that was active before, which is kept for the
    // destructor. The fakes are declared ahead of these pointers and so already exist when they
    // are installed.
    LogicEventFixture()
        : fPreviousRetrieval(dtpObjectRetrievalInterface::install(&fRetrieval)),
          fPreviousVersions(dtpVersionInterface::install(&fVersions)) {}
    // Runs before the members are destroyed, so the services stop pointing at the fakes while
    // those still exist. The hub fields are reset by hand because the hub outlives the fixture,
    // and values such as fPickupItemState also outlast the event that set them.
    ~LogicEventFixture() override {
        dtpObjectRetrievalInterface::install(fPreviousRetrieval);
        dtpVersionInterface::install(fPreviousVersions);
        dtpTOVALogicEvent& h = hub();
        h.fScriptEventHandlers.clear();
        h.fValueHandlers.clear();
        h.fPickupItemState = false;
        h.fRetriggerEvent = false;
        h.fCustomEventName.clear();
        h.fRowNumber = 0;
        h.setDocumentRef(dtpTOVALogicEvent::DocumentRef());
    }

    static dtpTOVALogicEvent& hub() { return dtpTOVALogicEvent::instance(); }

    LogicEventPlatformFake fPlatform;
    // Has to stay below fPlatform: members are destroyed in reverse order, so the scope ends while
    // the fake it refers to is still alive. The same holds for fAlertScope and fAlerts.
    dtpScopedLogicEventPlatform fPlatformScope{fPlatform};
    AlertRecorder fAlerts;
    dtpScopedPlatformServices fAlertScope{fAlerts};
    RetrievalFake fRetrieval;
    VersionFake fVersions;

private:
    dtpObjectRetrievalInterface* fPreviousRetrieval;
    dtpVersionInterface* fPreviousVersions;
};

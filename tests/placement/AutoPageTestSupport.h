// Automatic pagination against the TOVA test server serving the catalogue
// copy with real template documents: a host session with its own document
// folder, the host's page factory and cached documents, the placement engine,
// and recording fakes for the page justification and the server save, each
// able to fail.
#pragma once

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/model/dtpPageItemFactory.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TestPaths.h"

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace autopagetest {

// Where the place point stood when an item was asked for, as the server
// recorded the mount request.
struct Asked {
    // The value -1 stands for a number that the request did not carry, so it can be told from a
    // real index of 0.
    int page = -1, onPage = -1, column = -1, inColumn = -1;
    bool operator==(const Asked&) const = default;
};

// The mount requests of the server's request log, by the item's index in the
// section (the last request of each item).
inline std::map<int, Asked> mountRequests(const std::string& log) {
    // Searches the log as text instead of parsing it: it finds each start marker, cuts out the
    // object by counting braces and reads single numbers from the cut. A log without mount
    // requests gives an empty map.
    std::map<int, Asked> asked;
    const std::string start = "\"mountRequest\": {";
    for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
        // The marker already contains the opening brace, so counting starts just behind it at
        // depth 1. For {"a": {}} the depth runs 1, 2, 1, 0, and end then stands one past the
        // closing brace. Braces inside string values would be counted as well, and an object that
        // is never closed runs to the end of the log.
        std::size_t end = at + start.size();
        for (int depth = 1; end < log.size() && depth > 0; ++end)
            depth += log[end] == '{' ? 1 : log[end] == '}' ? -1 : 0;
        const std::string body = log.substr(at, end - at);
        // Takes the first match in the body and expects exactly one space after the colon, so it
        // depends on how the server formats its log. A name that is not found gives -1.
        const auto number = [&](const std::string& name) {
            std::smatch match;
            return std::regex_search(body, match, std::regex("\"" + name + "\": (-?[0-9]+)")) ? std::stoi(match[1])
                                                                                            : -1;
        };
        // Plain assignment lets a later request for the same index replace the earlier one.
        // Requests without nthInSection all share the key -1.
        asked[number("nthInSection")] = {number("pageNumber"), number("nthOnPage"), number("column"),
                                         number("nthInColumn")};
    }
    return asked;
}


struct Justified {
    std::int32_t pageIndex;
    std::int32_t mode;
    bool operator==(const Justified&) const = default;
};

// Stands in for the page justification: it changes no page, notes what it was asked and returns
// fAnswer. A test sets fAnswer to false to see how pagination copes with a failure.
class RecordingJustification : public dtpAutopageJustification {
public:
    bool justifyPages(dtpDocument&, std::int32_t pageIndex, std::int32_t mode) override {
        // Noted before answering, so a call that is made to fail is still on record.
        fCalls.push_back({pageIndex, mode});
        return fAnswer;
    }
    std::vector<Justified> fCalls;
    bool fAnswer = true;
};

struct Saved {
    std::wstring documentName;
    std::int32_t choice;
    std::wstring target;
    bool adopt;
    std::int32_t pages;
};

// Stands in for the server save. Nothing is sent; the document's name and page count are copied at
// the moment of the call, so later changes to the document do not alter the record.
class RecordingSave : public dtpDocumentSaveAction {
public:
    bool saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& target,
                        const dtpContextID&, std::vector<dtpPagePlanState>&, const std::wstring&, bool adopt) override {
        // A document without a helper is recorded with an empty name and 0 pages instead of being
        // dereferenced.
        dtpDocumentHelper* helper = document.getDocumentHelper();
        fCalls.push_back({helper ? helper->getDocumentName() : L"", choice, target.fObjectID, adopt,
                          helper ? helper->getNumPages() : 0});
        return fAnswer;
    }
    std::vector<Saved> fCalls;
    bool fAnswer = true;
};

// A saved document opened for a look; closed again with the object.
class UIDRefDocument {
public:
    // If the file can't be opened, fRef stays null and no document is made. Then document()
    // returns null and pages() returns -1, so a test can check for the failure without a crash.
    explicit UIDRefDocument(const std::string& path) {
        host::DocUtils::OpenDocument({host::IDFile(path), host::kSuppressUI}, &fRef);
        if (fRef != host::UIDRef::gNull)
            fDocument = std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(fRef));
    }
    // The unique_ptr member rules out copies of this object, so the reference is closed once.
    ~UIDRefDocument() {
        if (fRef != host::UIDRef::gNull)
            host::DocUtils::CloseDocument(fRef);
    }
    int pages() const { return fDocument && fDocument->getDocumentHelper() ? fDocument->getDocumentHelper()->getNumPages() : -1; }
    dtpDocument* document() const { return fDocument.get(); }

private:
    host::UIDRef fRef;
    std::unique_ptr<dtpDocument> fDocument;
};

// Fixture with one server for the whole suite and a fresh host session for each test. SetUp resets
// the server, connects to it, starts the session and then swaps in the factory, engine, cached
// documents and fakes, keeping what was installed before. TearDown puts those back.
class AutoPageTest : public servertest::ServerTest {
protected:
    static void SetUpTestSuite() { startServer(testsupport::templateCatalogue()); }
    // Takes the catalogue as a parameter, so a derived fixture with its own SetUpTestSuite can
    // serve another one.
    static void startServer(const std::string& catalogue) {
        sServer = new testsupport::TovaTestServer();
        testsupport::TovaTestServer::Options options;
        options.catalogue = catalogue;
        ASSERT_TRUE(sServer->start(options)) << sServer->error();
    }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        ServerTest::SetUp();
        // The server outlives a single test, so its state is reset first; otherwise counts and
        // rules of the previous test would carry over.
        ASSERT_TRUE(sServer && sServer->reset());
        // Makes the server report the same build date as the client code under test, so the two
        // agree.
        sServer->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(),
                         dtpAuthenticateInterface::getBuildDate());
        // Both strings are read here, so a derived fixture has to fill them before it calls this
        // SetUp; setting them later has no effect on the log.
        startLog(rule("dtpAutopage", "debug") + fLogRules, fDynamicConfig);
        dtpDBInterface::instance().clearCurrentConnection();
        dtpDBConnection connection;
        const std::string server = sServer->hostAndPort();
        connection.server = std::wstring(server.begin(), server.end());
        connection.user = L"demo";
        connection.password = base64Encode(std::string("demo"));
        dtpDBInterface::instance().setCurrentConnection(connection);
        dtpVersionMappingService::service();
        dtpObjectRetrievalService::process();
        host::SessionOptions session;
        session.documentFolder = fRoot + "/docs";
        session.homeFolder = fRoot;
        // The folder is created before the session starts with it.
        std::filesystem::create_directories(session.documentFolder);
        host::Session::Start(session);
        host::AlertLog::Clear();
        inTOVALogicRegistry::ensureRegistered();
        fPreviousFactory = dtpPageItemFactory::install(&fFactory);
        installPlacementEngine();
        // Installing null is the way to get hold of the previous creator: install returns what it
        // replaces, and the call on the next line hands nothing back.
        fPreviousCachedHelper = dtpCachedDocHelper::install(nullptr);
        installInTOVACachedDocHelper();
        fFiles = std::make_unique<dtpScopedDocumentFiles>(fDocumentFiles);
        fPreviousJustification = dtpAutopageJustification::install(&fJustification);
        fPreviousSave = dtpDocumentSaveAction::install(&fSave);
    }
    // Undoes SetUp, with the order mattering: the cached documents are flushed while the document
    // files, the cached document helper and the host session are still in place, and the session
    // is stopped only after that.
    void TearDown() override {
        dtpDocumentSaveAction::install(fPreviousSave);
        dtpAutopageJustification::install(fPreviousJustification);
        dtpCachedDoc::flushCache();
        fFiles.reset();
        dtpCachedDocHelper::install(fPreviousCachedHelper);
        dtpPageItemFactory::install(fPreviousFactory);
        host::Session::Stop();
        dtpDBInterface::instance().clearCurrentConnection();
        ServerTest::TearDown();
    }

    // Has to name the same folder that SetUp gives the session.
    std::string documentFolder() const { return fRoot + "/docs"; }
    static int count(const std::string& key) { return sServer->count(key); }
    // True only for status 200, so a test can assert that its rules were accepted before it relies
    // on them.
    static bool mountRules(const std::string& json) {
        return sServer->control("POST", "/mount", json).status == 200;
    }

    // A request for the generated section from firstPage, items [0, until).
    static std::wstring sectionRequest(int until, int firstPage = 3, const std::wstring& extra = L"") {
        // sectionRequest(5) gives firstPage="3" and untilNth="5", which asks for items 0 to 4. The
        // extra text is pasted in unescaped right after an attribute, so it must start with a
        // space and be well-formed XML attributes.
        return L"<autopage2 V=\"V-BASE\" processInternalID=\"run-1\" firstPage=\"" + std::to_wstring(firstPage) +
               L"\"" + extra + L"><mount sectionID=\"SEC-SERIES\" untilNth=\"" + std::to_wstring(until) +
               L"\" /></autopage2>";
    }

    std::string fLogRules;
    std::string fDynamicConfig;
    // The factory, the document files and the two fakes below are members installed by address, so
    // they must stay alive until TearDown has put the previous ones back.
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPreviousFactory = nullptr;
    dtpCachedDocHelper::Creator fPreviousCachedHelper = nullptr;
    inTOVADocumentFiles fDocumentFiles;
    std::unique_ptr<dtpScopedDocumentFiles> fFiles;
    RecordingJustification fJustification;
    dtpAutopageJustification* fPreviousJustification = nullptr;
    RecordingSave fSave;
    dtpDocumentSaveAction* fPreviousSave = nullptr;

    // Owned by the suite: created in startServer, deleted and set back to null in
    // TearDownTestSuite. Static because the suite functions run without a fixture object.
    static inline testsupport::TovaTestServer* sServer = nullptr;
};

}  // namespace autopagetest

// A started log writing the model's categories, a fakes kit document and a
// fake retrieval service that records the passes' batches.
#pragma once

#include "logic/server/dtpObjectRetrievalInterface.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/model/FakeModel.h"

#include <string>
#include <vector>

// Takes the place of the installed retrieval service for its own lifetime. Since each instance
// restores the one it found, nested instances have to be destroyed in reverse order.
class RecordingRetrieval : public dtpObjectRetrievalInterface {
public:
    RecordingRetrieval() : fPrevious(install(this)) {}
    ~RecordingRetrieval() override { install(fPrevious); }
    void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool mode) override {
        // Keeps the size of a batch and its mode, not the requests themselves.
        fPrefetches.push_back({requests.size(), mode});
    }
    void clearCaches(bool keep) override { fClears.push_back(keep); }

    struct Prefetch {
        std::size_t fRequests;
        bool fMode;
    };
    std::vector<Prefetch> fPrefetches;
    std::vector<bool> fClears;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// Base fixture for tests that check log text as well as the model's state.
class ModelTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        std::string rules;
        std::vector<const char*> categories = moreCategories();
        for (const char* category : {"logic/model/dtpDocumentPasses.cpp", "logic/model/dtpPageItem.cpp",
                                     "dtpPageItem", "layerAction", "relinkDocument", "getMountedLayerVersionData"})
            categories.push_back(category);
        // Each category gets a debug rule to the main target, as logged() can find only lines that
        // were really written.
        for (const char* category : categories)
            rules += std::string("\t<dtpLogRule category=\"") + category + "\" level=\"debug\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
    }
    // Further categories a fixture logs at debug level.
    virtual std::vector<const char*> moreCategories() const { return {}; }
    // How many log lines hold the text.
    int logged(const std::string& text) const {
        // Counts lines, not occurrences: a line holding the text twice adds 1.
        int count = 0;
        for (const std::string& line : lines(outLog()))
            count += line.find(text) != std::string::npos;
        return count;
    }

    fakes::FakeDocumentKit kit;
    // These references point into kit, so kit has to stay declared before them.
    fakes::FakeDocumentModel& model = kit.fModel;
    dtpDocument& document = kit.fDocument;
    RecordingRetrieval retrieval;
};

// Automatic pagination over module templates made at test time in a catalogue
// copy of the test's own: a page of one or three columns (172 points wide, 12
// apart) holding one frame at the margin corner, so that a module never splits
// and its height is known. Each template is listed as a section's template.
#pragma once

#include "AutoPageTestSupport.h"

#include <gtest/gtest.h>

#include "host/Builder.h"
#include "host/Layout.h"
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace autopagetest {

struct ModuleTemplate {
    const char* id;
    double width, height;
    int columns;
};

class AutoPageModuleTest : public AutoPageTest {
protected:
    // Inserts entries into a catalogue file right after the opening text.
    static bool insertAfter(const std::string& path, const std::string& opening, const std::string& entries) {
        std::string text = read(path);
        const std::size_t at = text.find(opening);
        if (at == std::string::npos)
            return false;
        text.insert(at + opening.size(), entries);
        std::ofstream(path) << text;
        return true;
    }
    // Makes the catalogue copy with the templates and starts the server on it.
    static void startWithTemplates(const std::vector<ModuleTemplate>& templates) {
        char pattern[] = "/tmp/quillon-modules-XXXXXX";
        sCatalogue = mkdtemp(pattern);
        std::filesystem::copy(testsupport::templateCatalogue(), sCatalogue, std::filesystem::copy_options::recursive);
        std::string assets, objects;
        host::Session::Start();
        for (const ModuleTemplate& t : templates) {
            const std::string file = std::string(t.id) + ".qtpl";
            host::IDataBase* db = host::DocumentBuilder()
                                      .Spreads({1})
                                      .PageSize(612, 792)
                                      .Margins({36, 36, 36, 36})
                                      .Columns(t.columns, 12)
                                      .Layer("Images")
                                      .Build();
            ASSERT_NE(db, nullptr);
            ASSERT_TRUE(host::AddFrame(db, 0, {36, 36, 36 + t.width, 36 + t.height}, "Images").IsValid());
            ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db),
                                                     host::IDFile(sCatalogue + "/assets/" + file)),
                      host::kSuccess);
            host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db));
            assets += "\"" + std::string(t.id) + "\": {\"name\": \"" + file + "\", \"file\": \"" + file +
                      "\", \"version\": \"1\", \"editDate\": \"30.06.2026 16:45:00\", \"download\": true, "
                      "\"userType\": \"UT-TEMPLATE\"},\n";
            objects += "{\"id\": \"" + std::string(t.id) + "\", \"type\": \"DTPDocument\", \"parent\": \"PUB-2027\", "
                       "\"name\": \"" + t.id + "\", \"userType\": \"UT-SECTION\", \"assets\": [[\"RT-TEMPLATE\", \"" +
                       t.id + "\"]]},\n";
        }
        host::Session::Stop();
        ASSERT_TRUE(insertAfter(sCatalogue + "/assets.json", "\"assets\": {", assets));
        ASSERT_TRUE(insertAfter(sCatalogue + "/objects.json", "\"objects\": [", objects));
        startServer(sCatalogue);
    }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
        std::filesystem::remove_all(sCatalogue);
    }

    // One mount information: a module from the template, with the server's
    // column handling model (2 balances), no gap.
    static std::string info(const std::string& templateID, int columnModel) {
        return R"({"mountOption": 1, "mountPosition": 0, "mountGap": 0.0, "overrideGapCalcMethod": 0,
            "overrideGap": 0.0, "columnHandlingModel": )" +
               std::to_string(columnModel) + R"(, "balanceGap": 0.0, "minFirstSplitSize": 0.0,
            "minLastSplitSize": 0.0, "objectRules": [], "scriptEventHandler": [],
            "template": ["RT-TEMPLATE", ")" + templateID + R"("]})";
    }

    static inline std::string sCatalogue;
};

}  // namespace autopagetest

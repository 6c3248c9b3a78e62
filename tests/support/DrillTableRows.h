#pragma once
// The drill's specs table rows as the sample catalogue holds them, changed
// by Python statements on `rows` (with the further arguments in sys.argv
// from 2 on): on success (status 0) `out` is the body of a test server
// "/uiviews" control request that puts them on the server. The statements
// and arguments are the test's own.

#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <string>

namespace testsupport {

inline ShellResult drillTableRowsChanged(const std::string& edit, const std::string& arguments = std::string()) {
    const std::string tables = sourceDir() + "/testserver/catalogue/tables.json";
    return runShellCommand("python3 -c 'import json, sys\n"
                           "rows = json.load(open(sys.argv[1]))[\"tables\"][\"T-DRILL-SPECS\"][\"rows\"]\n" +
                           edit +
                           "\n"
                           "print(json.dumps({\"tables\": {\"T-DRILL-SPECS\": rows}}))' " +
                           tables + " " + arguments);
}

}  // namespace testsupport

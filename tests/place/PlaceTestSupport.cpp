/*
 * Writes the text to a temporary file and accepts it only when xmllint succeeds without printing
 * anything.
 */
#include "tests/place/PlaceTestSupport.h"

#include "tests/core/CoreTestSupport.h"

bool xmllintAccepts(const std::wstring& xml, std::string& message) {
    TempDir dir;
    const std::string file = dir.path() + "/written.xml";
    writeUTF8File(file, xml);
    message = runCommand("xmllint --noout '" + file + "' 2>&1 && echo accepted");
    return message == "accepted\n";
}

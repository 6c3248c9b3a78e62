#include "tests/place/PlaceTestSupport.h"

#include "logic/core/dtpTOVAStringUtils.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

bool xmllintAccepts(const std::wstring& xml, std::string& message) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quillon-place-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "written.xml";
    {
        std::ofstream out(file, std::ios::binary);
        out << dtpTOVAStringUtils::toUTF8(xml);
    }
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    message.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        message = "cannot run xmllint";
        return false;
    }
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        message += chunk.data();
    const int status = ::pclose(pipe);
    fs::remove_all(dir);
    return status == 0;
}

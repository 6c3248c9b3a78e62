// Where a test program finds the sources (golden files, the test server,
// scripts) and the build tree (plug-ins, tools, the template catalogue).
//
// Found at run time rather than compiled in: the build tree is the nearest
// folder above the program that holds CMakeCache.txt, and the cache names
// the sources. A path in a compile definition would make every test object
// differ between two checkouts, so a compiler cache filled by one could not
// serve the other.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace detail {

inline std::string buildTree()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "CMakeCache.txt"))
            return folder.string();
    throw std::runtime_error("no CMakeCache.txt above the test program");
}

inline std::string sourceTree(const std::string& build)
{
    std::ifstream cache(build + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    throw std::runtime_error(build + "/CMakeCache.txt names no source folder");
}

}  // namespace detail

// The build tree ("<build>"), e.g. binaryDir() + "/bin/quillon-host".
inline const std::string& binaryDir()
{
    static const std::string dir = detail::buildTree();
    return dir;
}

// The checkout, e.g. sourceDir() + "/testserver/catalogue".
inline const std::string& sourceDir()
{
    static const std::string dir = detail::sourceTree(binaryDir());
    return dir;
}

// The catalogue copy with real template documents that the build makes.
inline std::string templateCatalogue() { return binaryDir() + "/testserver/template-catalogue"; }

}  // namespace testsupport

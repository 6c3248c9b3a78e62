// Zip packages: the package folder ("tmp/package") packed into one archive
// beside its document, "<document>.zip". The archive holds the first
// document of the folder under its name, further documents at the top, and
// the files of each sub-folder as "<folder>/<name>"; other files at the top
// are left out. The first document is deleted once the archive is complete.
#pragma once

#include <string>

// Packs the package folder; the archive's path (UTF-8) comes back in
// archivePath, empty when the folder holds no document and nothing to add.
bool zipPackage(std::string& archivePath);
// The same for any folder.
bool zipPackageFolder(const std::string& folder, std::string& archivePath);

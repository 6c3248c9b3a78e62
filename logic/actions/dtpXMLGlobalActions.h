// The global XML actions that move files and read logs: documents fetched
// from a server address and saved to the server, packages zipped and
// uploaded, export results downloaded, folios uploaded, the package folder
// emptied, the log options read and replaced, log files listed and sent;
// and the log monitoring and timing reports. Each takes the whole request
// and answers its reply text.
#pragma once

#include <string>

std::wstring xmlAction_fetchAndUploadDocument(const std::wstring& request);
std::wstring xmlAction_uploadPackage(const std::wstring& request);
std::wstring xmlAction_downloadFile(const std::wstring& request);
std::wstring xmlAction_clearPackageDirectory(const std::wstring& request);
std::wstring xmlAction_uploadFolio(const std::wstring& request);
std::wstring xmlAction_setLogConfig(const std::wstring& request);
std::wstring xmlAction_getLogConfig(const std::wstring& request);
std::wstring xmlAction_uploadLogFile(const std::wstring& request);
std::wstring xmlAction_getLogFileNames(const std::wstring& request);
std::wstring xmlAction_logMonitoring(const std::wstring& request);
std::wstring xmlAction_performance(const std::wstring& request);

// Sends the file to the server's file upload; the server's reference to it
// comes back in reply. False, and reply untouched, when the file cannot be
// read whole or the upload fails.
bool transmitFile(const std::string& path, std::wstring& reply);

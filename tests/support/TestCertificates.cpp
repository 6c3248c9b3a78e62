/*
 * Makes a short-lived CA and signs server certificates with it by running the openssl command
 * through runProcess. The constructor makes the folder, then the CA, then calls issue for the
 * default certificate; each step needs the files of the one before. Failures are recorded in
 * error_, which is never cleared, so one failed issue leaves ok() false for the rest of the
 * object's life.
 */
#include "tests/support/TestCertificates.h"

#include "tests/support/Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace testsupport {

namespace {

constexpr int kOpensslTimeoutMs = 30000;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TestCertificates::TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-certs-XXXXXX").string();
    // mkdtemp fills in the X's in place. When it fails, folder_ stays empty, which makes the
    // destructor remove nothing and issue refuse.
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder for certificates";
        return;
    }
    folder_ = pattern;
    caFile_ = folder_ + "/ca.pem";
    caKey_ = folder_ + "/ca.key";
    // EC keys: made in milliseconds, unlike RSA.
    if (!openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  caKey_, "-out", caFile_, "-days", "2", "-subj", "/CN=quillon test CA", "-addext",
                  "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})) {
        return;
    }
    issue("localhost", {"localhost"}, {"127.0.0.1"}, certFile_, keyFile_);
}

TestCertificates::~TestCertificates() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool TestCertificates::issue(const std::string& name, const std::vector<std::string>& dnsNames,
                             const std::vector<std::string>& ipAddresses, std::string& certFile,
                             std::string& keyFile) {
    if (folder_.empty() || dnsNames.empty()) {
        error_ = folder_.empty() ? "no certificate folder" : "a certificate needs a host name";
        return false;
    }
    std::string stem = folder_ + "/" + name;
    std::string names;
    for (const std::string& dns : dnsNames) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const std::string& ip : ipAddresses) names += ",IP:" + ip;
    {
        // The inner block closes the stream, so the file is complete before openssl reads it.
        std::ofstream extensions(stem + ".ext");
        extensions << "subjectAltName=" << names << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        if (!extensions) {
            error_ = "cannot write " + stem + ".ext";
            return false;
        }
    }
    if (!openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  stem + ".key", "-out", stem + ".csr", "-subj", "/CN=" + dnsNames.front()}) ||
        !openssl({"x509", "-req", "-in", stem + ".csr", "-CA", caFile_, "-CAkey", caKey_, "-CAcreateserial", "-out",
                  stem + ".pem", "-days", "2", "-extfile", stem + ".ext"})) {
        return false;
    }
    // The caller's strings are set only once both commands succeeded, so a failure leaves them as
    // they were.
    certFile = stem + ".pem";
    keyFile = stem + ".key";
    return true;
}

bool TestCertificates::openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"openssl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string log = folder_ + "/openssl.log";
    std::string error;
    int status = runProcess(command, log, kOpensslTimeoutMs, error);
    if (status != 0) {
        // error is set only when the command could not be run or overran its time; otherwise the
        // log is quoted. The log is appended to, so it also holds the output of earlier runs.
        error_ = "openssl " + arguments.front() + " failed: " + (error.empty() ? readFile(log) : error);
        return false;
    }
    return true;
}

}  // namespace testsupport

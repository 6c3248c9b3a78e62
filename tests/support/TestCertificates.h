#pragma once
// A test CA and server certificates made with the openssl command in a
// temporary folder that lives as long as the object.

#include <string>
#include <vector>

namespace testsupport {

class TestCertificates {
public:
    // Makes the CA and a server certificate for "localhost" and 127.0.0.1.
    TestCertificates();
    ~TestCertificates();                    // removes the folder
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const std::string& folder() const { return folder_; }
    const std::string& caFile() const { return caFile_; }      // PEM of the CA, for --cacert or CAINFO
    const std::string& certFile() const { return certFile_; }  // localhost server certificate
    const std::string& keyFile() const { return keyFile_; }

    // A further server certificate from the same CA (for another host name,
    // say). name becomes the file names' stem; false with error() set on failure.
    bool issue(const std::string& name, const std::vector<std::string>& dnsNames,
               const std::vector<std::string>& ipAddresses, std::string& certFile, std::string& keyFile);

private:
    bool openssl(const std::vector<std::string>& arguments);

    std::string folder_;
    std::string caFile_;
    std::string caKey_;
    std::string certFile_;
    std::string keyFile_;
    std::string error_;
};

}  // namespace testsupport

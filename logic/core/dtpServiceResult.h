#pragma once

#include <cstdio>
#include <string>

// Base of every record a server call returns. Results are values owned by
// their users and never destroyed through this base, hence no virtual
// destructor; a protected one keeps anyone from trying.
class dtpServiceInterface {
public:
    // Writes the diagnostic dump with wide-character output; returns the
    // character count of the last write.
    virtual int print(std::FILE* stream) const = 0;
    virtual std::wstring toString() const = 0;

protected:
    dtpServiceInterface() = default;
    dtpServiceInterface(const dtpServiceInterface&) = default;
    dtpServiceInterface& operator=(const dtpServiceInterface&) = default;
    ~dtpServiceInterface() = default;
};

// A result with the call's status text: exactly "OK" means success.
class dtpServiceResult : public dtpServiceInterface {
public:
    explicit dtpServiceResult(const std::wstring& status = std::wstring()) : fStatus(status) {}

    int print(std::FILE* stream) const override;
    std::wstring toString() const override;

    std::wstring fStatus;
};

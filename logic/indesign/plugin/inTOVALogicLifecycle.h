// The plug-in in the host's life cycle: start-up and shut-down, the
// responder that warns about documents from another platform and relinks
// on open, and the responder that keeps page item data across link updates.
#pragma once

#include "host/Session.h"

class inTOVALogicStartupShutdown : public host::CPMUnknown<host::IStartupShutdownService> {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kServiceBoss{0xa7a10};
    using host::CPMUnknown<host::IStartupShutdownService>::CPMUnknown;
    void Startup() override;
    void Shutdown() override;
};

class inTOVALogicDocResponder : public host::CPMUnknown<host::IResponder> {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kServiceBoss{0xa7a11};
    using host::CPMUnknown<host::IResponder>::CPMUnknown;
    void Respond(const host::SignalData& signal) override;
};

class inTOVALogicResponder : public host::CPMUnknown<host::IResponder> {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kServiceBoss{0xa7a12};
    using host::CPMUnknown<host::IResponder>::CPMUnknown;
    void Respond(const host::SignalData& signal) override;
};

class inTOVALogicServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    static const host::ImplementationID kImplementationID;
    using host::CPMUnknown<host::IK2ServiceProvider>::CPMUnknown;
    host::PMString GetName() const override;
    std::uint32_t GetServiceID() const override { return host::kInvalidService; }
    bool IsDefaultServiceProvider() const override { return false; }
    std::int32_t GetInstantiationPolicy() const override { return 0; }
    bool HasMultipleIDs() const override { return true; }
    std::vector<std::uint32_t> GetServiceIDs() const override;
};

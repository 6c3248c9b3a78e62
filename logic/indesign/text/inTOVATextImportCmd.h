// The command that turns tagged text into a new story of the target's
// database through the host's tagged-text import provider.
#pragma once

#include "host/Commands.h"
#include "logic/indesign/text/IinTOVATextImportData.h"

class inTOVATextImportData : public host::CPMUnknown<IinTOVATextImportData> {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVATextImportData(host::Boss* boss) : CPMUnknown(boss) {}
    void set(const std::wstring& text, const host::UIDRef& target) override;
    std::wstring getText() const override { return fText; }
    const host::UIDRef& getTarget() const override { return fTarget; }
    void setTarget(const host::UIDRef& target) override { fTarget = target; }

private:
    std::wstring fText;
    host::UIDRef fTarget;
};

class inTOVATextImportCmd : public host::Command {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kClassID{0xa7a02};

    explicit inTOVATextImportCmd(host::Boss* boss);
    void SetUpTarget() override;
    void Do() override;
    void DoNotify() override {}
    // Never while memory is low: a half-read story is worse than none.
    bool LowMemIsOK() const override { return false; }

private:
    bool import();
};

// The parameters of the tagged-text import command: the text and the story
// it is meant for; after the command, the story the import made.
#pragma once

#include "host/Object.h"

#include <string>

class IinTOVATextImportData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a03};

    virtual void set(const std::wstring& text, const host::UIDRef& target) = 0;
    virtual std::wstring getText() const = 0;
    virtual const host::UIDRef& getTarget() const = 0;
    virtual void setTarget(const host::UIDRef& target) = 0;
};

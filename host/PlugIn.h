// The plug-in entry object each plug-in library answers from GetPlugIn.
#pragma once

namespace host {

class IPlugIn {
public:
    virtual ~IPlugIn() = default;
    virtual const char* name() const = 0;
    virtual const char* buildStamp() const = 0;
};

using GetPlugInFunction = IPlugIn* (*)();

}  // namespace host

#define QUILLON_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

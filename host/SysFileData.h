// The file an object works on: the target of an export command, the file a
// preview view shows.
#pragma once

#include "host/Files.h"
#include "host/Object.h"

namespace host {

inline constexpr PMIID kSysFileDataIID{0xE03};

class ISysFileData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSysFileDataIID;
    virtual const IDFile& GetSysFile() const = 0;
    virtual void Set(const IDFile& file) = 0;
};

}  // namespace host

// The attributes of an edit box: a read-only box shows its text but takes
// no typing. Every edit box (text, number, password) carries them.
#pragma once

#include "host/Object.h"

namespace host {

inline constexpr PMIID kEditBoxAttributesIID{0x13040};

class IEditBoxAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kEditBoxAttributesIID;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool GetReadOnly() const = 0;
};

}  // namespace host

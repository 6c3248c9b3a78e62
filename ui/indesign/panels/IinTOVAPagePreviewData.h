// The preview the server keeps of the page produced from a planned page:
// its local file and size, and whether it is valid and newly changed.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Types.h"

class dtpObjectDetail;

class IinTOVAPagePreviewData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b09};
    // Takes the page's one asset; a page with none or several changes nothing.
    virtual void setPreview(const dtpObjectDetail& actualPage) = 0;
    virtual void clearValid() = 0;
    virtual bool isValid() const = 0;
    virtual host::PMRect getPageRect(host::PMPoint viewSize) const = 0;
    virtual host::IDFile getFile() const = 0;
    // Answers whether the preview changed since last asked, and clears it.
    virtual bool takeChanged() = 0;
};

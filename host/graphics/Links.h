// Links from placed items to their files: the document's link manager, the
// link and its resource, the relink and link file utilities, and the
// update-link command that tells responders before and after
// (kBeforeUpdateLinkSignalResponderService, kAfterUpdateLinkSignalResponderService,
// with the command in the signal data).
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/graphics/GraphicsIDs.h"

#include <string>

namespace host {

// On the document's root object: every link of the document.
class ILinkManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLinkManagerIID;
    virtual int GetLinkCount() const = 0;
    virtual UID GetNthLinkUID(int index) const = 0;
    // The links of an object into `links` (the manager's database); answers
    // their number.
    virtual std::int32_t QueryLinksByObjectUID(UID object, UIDList& links) const = 0;
    virtual void AddLink(UID link) = 0;  // by commands only
    virtual void RemoveLink(UID link) = 0;
};

// A link: the linked object and the resource it shows.
class ILink : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLinkIID;
    virtual UID GetObject() const = 0;
    virtual UID GetResource() const = 0;
    virtual void Set(UID object, UID resource) = 0;  // by commands only
};

enum class LinkState : std::int32_t { kNormal = 0, kMissing = 1, kOutOfDate = 2 };

// The file behind a link: its location as text in form 0 (the URI) or 1
// (the path), and its state, worked out from the file when asked.
class ILinkResource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLinkResourceIID;
    virtual std::string GetLongName(std::int32_t form) const = 0;
    virtual std::string GetURI() const = 0;
    virtual LinkState GetState() const = 0;
    // The file's modification time when last read (0: never).
    virtual std::int64_t GetStamp() const = 0;
    virtual void Set(const std::string& uri, std::int64_t stamp) = 0;  // by commands only
};

// Relinking: points a link at another file URI and reads that file into
// the linked image; answers the error code and the link after the relink.
class ILinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLinkUtilsIID;
    virtual ErrorCode RelinkLink(const UIDRef& link, const std::string& uri, UID* newLink) = 0;
};

// The file of a link; false when the link has none (or is not a link).
class ILinkFileUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLinkFileUtilsIID;
    virtual bool GetLinkFile(const UIDRef& link, IDFile& file) const = 0;
};

namespace LinkCmds {
// Reads each link's file anew into its object, inside one sequence that
// the before- and after-update-link responders join.
ErrorCode UpdateLinks(const UIDList& links);
ErrorCode Relink(const UIDRef& link, const std::string& uri);
}  // namespace LinkCmds

namespace LinkUtils {
// The one link of an item, kInvalidUID when it has none or several.
UID LinkOf(const UIDRef& item);
}  // namespace LinkUtils

}  // namespace host

/*
 * Builds, copies and releases the description of one object read, and grows its selector tree on
 * demand. A request starts without a selector: getSelector makes the root on the first call, and
 * both child accessors go through it, so asking for a child creates the root as well. Copies get a
 * tree of their own, while a move hands over the existing tree and leaves its source without one.
 */
#include "logic/server/dtpObjectDetailRequest.h"

#include "logic/server/dtpObjectDetailSelector.h"

dtpObjectDetailRequest::dtpObjectDetailRequest() = default;

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                               const dtpTOVAObjectRef& object, const dtpContextID& displayContext,
                                               const std::wstring& versionObjectID, const std::wstring& planID)
    : fWorkspaceID(workspace), fContextID(context), fObject(object), fVersionObjectID(versionObjectID),
      fPlanID(planID), fDisplayContextID(displayContext)
{
}

// The plan ID stays empty here as well.
dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpTOVAObjectRef& object)
    : fWorkspaceID(version.fWorkspaceID), fContextID(version.fContextID), fObject(object),
      fVersionObjectID(version.fVersionID)
{
}

// The unique_ptr member rules out a defaulted copy, so the fields are listed by hand: a new field
// must be added here too, or copies silently lose it.
dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpObjectDetailRequest& other)
    : fWorkspaceID(other.fWorkspaceID), fContextID(other.fContextID), fObject(other.fObject),
      fVersionObjectID(other.fVersionObjectID), fPlanID(other.fPlanID),
      fSelector(other.fSelector ? std::make_unique<dtpObjectDetailSelector>(*other.fSelector) : nullptr),
      fDisplayContextID(other.fDisplayContextID), fRequestedAttribs(other.fRequestedAttribs),
      fPathsUnder(other.fPathsUnder)
{
}

dtpObjectDetailRequest::dtpObjectDetailRequest(dtpObjectDetailRequest&& other) noexcept = default;

dtpObjectDetailRequest& dtpObjectDetailRequest::operator=(const dtpObjectDetailRequest& other)
{
    if (this != &other) {
        // The copy is complete before this request changes, so an exception while copying the tree
        // leaves it as it was. References taken earlier from getSelector are invalid after the
        // assignment.
        dtpObjectDetailRequest copy(other);
        *this = std::move(copy);
    }
    return *this;
}

dtpObjectDetailRequest& dtpObjectDetailRequest::operator=(dtpObjectDetailRequest&& other) noexcept = default;

// Defined here because deleting the selector needs its complete type, which the header only
// forward-declares.
dtpObjectDetailRequest::~dtpObjectDetailRequest() = default;

dtpObjectDetailSelector& dtpObjectDetailRequest::getSelector()
{
    if (!fSelector)
        fSelector = std::make_unique<dtpObjectDetailSelector>();
    return *fSelector;
}

dtpObjectDetailSelector& dtpObjectDetailRequest::getDefaultSelector()
{
    return getSelector().getSourceSelectorByName(std::wstring());
}

dtpObjectDetailSelector& dtpObjectDetailRequest::getSourceSelector(const dtpAttribID::SourceRefID& source)
{
    return getSelector().getSourceSelector(source);
}

#include "logic/core/dtpDB_ID.h"

#include "logic/core/dtpXMLElement.h"

#include <algorithm>
#include <type_traits>

int dtpDB_ID::compareText(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compare as unsigned code points: wchar_t is signed on this platform.
        const auto ca = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(a[i]));
        const auto cb = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int dtpDB_ID::compare(const dtpDB_ID& other) const
{
    return compareText(fID, other.fID);
}

bool dtpDB_ID::isEmpty() const
{
    return fID.empty();
}

void dtpDB_ID::clear()
{
    fID.clear();
}

// Identifiers as attributes of an element: a missing attribute gives an empty
// identifier.

void dtpXMLElement::readDBIDAttribute(std::wstring_view name, dtpDB_ID& out) const
{
    getAttribute(name, out.fID);
}

void dtpXMLElement::readContextIDAttribute(std::wstring_view name, dtpContextID& out) const
{
    getAttribute(name, out.fID);
}

void dtpXMLElement::readIDAttribute(std::wstring_view name, dtpWorkspaceID& out) const
{
    getAttribute(name, out.fID);
}

dtpContextID dtpXMLElement::contextIDAttribute(std::wstring_view name) const
{
    dtpContextID id;
    getAttribute(name, id.fID);
    return id;
}

dtpWorkspaceID dtpXMLElement::workspaceIDAttribute(std::wstring_view name) const
{
    dtpWorkspaceID id;
    getAttribute(name, id.fID);
    return id;
}

#pragma once

#include <string>

// A server identifier: the text by which the server names an object, context,
// workspace, attribute, ... Each kind has its own class so that one kind cannot
// be passed where another is expected. Identifiers are plain values.
class dtpDB_ID {
public:
    dtpDB_ID() = default;
    explicit dtpDB_ID(const std::wstring& id) : fID(id) {}
    dtpDB_ID(const dtpDB_ID&) = default;
    dtpDB_ID(dtpDB_ID&&) noexcept = default;
    dtpDB_ID& operator=(const dtpDB_ID&) = default;
    dtpDB_ID& operator=(dtpDB_ID&&) noexcept = default;
    // Inline: identifiers are destroyed by the hundred thousand as members of records.
    virtual ~dtpDB_ID() = default;

    // Negative, 0 or positive; the class of *this decides how it orders
    // against identifiers of other classes.
    virtual int compare(const dtpDB_ID& other) const;
    virtual bool isEmpty() const;
    virtual void clear();

    bool operator<(const dtpDB_ID& other) const { return compare(other) < 0; }
    bool operator==(const dtpDB_ID& other) const { return compare(other) == 0; }
    bool operator!=(const dtpDB_ID& other) const { return compare(other) != 0; }

    // Character codes compared as numbers; on an equal prefix the shorter text
    // comes first. Shared by every identifier comparison.
    static int compareText(const std::wstring& a, const std::wstring& b);

    std::wstring fID;
};

class dtpContextID : public dtpDB_ID {
public:
    using dtpDB_ID::dtpDB_ID;
    dtpContextID() = default;
};

class dtpWorkspaceID : public dtpDB_ID {
public:
    using dtpDB_ID::dtpDB_ID;
    dtpWorkspaceID() = default;
};

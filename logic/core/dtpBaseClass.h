#pragma once

// Common polymorphic base of documents, page items, their helpers and
// iterators, so that any of them can be owned and deleted through one type.
class dtpBaseClass {
public:
    dtpBaseClass() = default;
    dtpBaseClass(const dtpBaseClass&) = default;
    dtpBaseClass& operator=(const dtpBaseClass&) = default;
    virtual ~dtpBaseClass();
};

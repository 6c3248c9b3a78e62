// The address of a node in every tree of the UI: the child indices from the
// root down to the node. The empty path is the root. Tree widgets hand paths
// back and forth as node identities, and the models key their nodes by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class dtpIntPath {
public:
    dtpIntPath() = default;
    dtpIntPath(std::initializer_list<int32_t> indices) : fIndices(indices) {}
    explicit dtpIntPath(std::vector<int32_t> indices) : fIndices(std::move(indices)) {}

    void assign(const dtpIntPath& other);

    // Index by index from the front; a prefix sorts first. -1, 0 or 1.
    static int compare(const dtpIntPath& a, const dtpIntPath& b);
    // The path without its last index; the root is its own parent.
    static dtpIntPath parent(const dtpIntPath& path);
    static dtpIntPath child(const dtpIntPath& path, int32_t index);
    // "3, 0, 12"; the root gives the empty text.
    static std::string toString(const dtpIntPath& path);

    bool operator<(const dtpIntPath& other) const { return compare(*this, other) < 0; }
    bool operator==(const dtpIntPath& other) const { return fIndices == other.fIndices; }
    bool operator!=(const dtpIntPath& other) const { return fIndices != other.fIndices; }

    bool empty() const { return fIndices.empty(); }
    size_t size() const { return fIndices.size(); }
    int32_t operator[](size_t level) const { return fIndices[level]; }
    int32_t& operator[](size_t level) { return fIndices[level]; }
    int32_t back() const { return fIndices.back(); }
    const std::vector<int32_t>& indices() const { return fIndices; }

private:
    std::vector<int32_t> fIndices;
};

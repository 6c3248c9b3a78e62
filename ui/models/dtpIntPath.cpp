/*
 * Orders, shortens, extends and prints index paths; parent and child work on a copy, so the path
 * passed in keeps its value.
 */
#include "ui/models/dtpIntPath.h"

void dtpIntPath::assign(const dtpIntPath& other)
{
    if (&other != this)
        fIndices = other.fIndices;
}

int dtpIntPath::compare(const dtpIntPath& a, const dtpIntPath& b)
{
    // Indices compare as numbers, so {0, 2} sorts before {0, 10}; with prefixes first, a map keyed
    // by paths lists a node right before its descendants.
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

dtpIntPath dtpIntPath::parent(const dtpIntPath& path)
{
    dtpIntPath result(path);
    if (!result.fIndices.empty())
        result.fIndices.pop_back();
    return result;
}

dtpIntPath dtpIntPath::child(const dtpIntPath& path, int32_t index)
{
    dtpIntPath result(path);
    result.fIndices.push_back(index);
    return result;
}

std::string dtpIntPath::toString(const dtpIntPath& path)
{
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(path[i]);
    }
    return text;
}

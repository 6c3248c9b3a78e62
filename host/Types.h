// Plain value types of the stand-in host: object identity, geometry and
// error codes. Kept free of heavy includes: every plug-in source sees them.
#pragma once

#include <cstdint>
#include <functional>

namespace host {

// The number of an object in its database; 0 is no object.
class UID {
public:
    constexpr UID() = default;
    constexpr explicit UID(std::uint32_t v) : fValue(v) {}
    constexpr std::uint32_t Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }
    friend constexpr bool operator==(UID a, UID b) { return a.fValue == b.fValue; }
    friend constexpr auto operator<=>(UID a, UID b) { return a.fValue <=> b.fValue; }

private:
    std::uint32_t fValue = 0;
};
inline constexpr UID kInvalidUID{};

using PMReal = double;
using ErrorCode = std::int32_t;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;           // the user (or a test) cancelled
inline constexpr ErrorCode kLockedError = 3;      // the object is locked
inline constexpr ErrorCode kInvalidArgument = 4;  // bad command data
inline constexpr ErrorCode kFileError = 5;        // a file could not be read or written
inline constexpr ErrorCode kCorruptFile = 6;      // a document file is damaged or foreign

struct PMPoint {
    PMReal x = 0, y = 0;
    friend bool operator==(const PMPoint&, const PMPoint&) = default;
};

// left, top, right, bottom; y grows downwards.
struct PMRect {
    PMReal left = 0, top = 0, right = 0, bottom = 0;
    PMReal Width() const { return right - left; }
    PMReal Height() const { return bottom - top; }
    bool Contains(PMPoint p, PMReal tolerance = 0) const {
        return p.x >= left - tolerance && p.x <= right + tolerance && p.y >= top - tolerance &&
               p.y <= bottom + tolerance;
    }
    friend bool operator==(const PMRect&, const PMRect&) = default;
};

// Affine matrix mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct PMMatrix {
    PMReal a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static PMMatrix Translation(PMReal dx, PMReal dy) { return {1, 0, 0, 1, dx, dy}; }
    static PMMatrix Scale(PMReal sx, PMReal sy) { return {sx, 0, 0, sy, 0, 0}; }
    static PMMatrix Rotation(PMReal degrees);  // counter-clockwise on screen (y down)

    PMPoint Transform(PMPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    PMPoint TransformVector(PMPoint v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The bounding box of the transformed rectangle.
    PMRect Transform(const PMRect& r) const;
    // this, then `next`.
    PMMatrix Then(const PMMatrix& next) const;
    PMMatrix Inverse() const;  // identity when singular
    bool IsInvertible() const { return a * d - b * c != 0; }
    friend bool operator==(const PMMatrix&, const PMMatrix&) = default;
};

}  // namespace host

template <>
struct std::hash<host::UID> {
    std::size_t operator()(host::UID id) const noexcept { return std::hash<std::uint32_t>{}(id.Get()); }
};

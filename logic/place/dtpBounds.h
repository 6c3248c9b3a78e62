#pragma once

// Rectangle of the generic model: points, pasteboard space, y downwards.
struct dtpBounds {
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;

    dtpBounds() = default;
    dtpBounds(double left, double top, double right, double bottom)
        : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}

    // Grows to cover the given rectangle; never shrinks.
    void include(double left, double top, double right, double bottom);
    // Strict: rectangles that only share an edge do not intersect.
    bool intersects(const dtpBounds& other) const;

    bool operator==(const dtpBounds&) const = default;
};

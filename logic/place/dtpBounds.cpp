/*
 * Grows a rectangle to take in another, edge by edge, and tests two for overlap; a default
 * rectangle already covers the origin.
 */
#include "logic/place/dtpBounds.h"

void dtpBounds::include(double left, double top, double right, double bottom) {
    if (left < fLeft)
        fLeft = left;
    if (top < fTop)
        fTop = top;
    if (right > fRight)
        fRight = right;
    if (bottom > fBottom)
        fBottom = bottom;
}

bool dtpBounds::intersects(const dtpBounds& other) const {
    return other.fRight > fLeft && fRight > other.fLeft && other.fBottom > fTop && fBottom > other.fTop;
}

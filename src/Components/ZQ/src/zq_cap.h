// The cap: a capsule around a piece of a curve, an axis segment with a
// radius, and how far the piece bends away from its axis.
#pragma once

struct zq_cap {
    double start[3];  // the piece's dimension, at most 3, is used
    double axis[3];   // unit
    double length;
    double radius;
    // 0 straight; else the largest squared sine between the piece's
    // direction and the axis (3.0 for a piece that turns back).
    double bend;
};

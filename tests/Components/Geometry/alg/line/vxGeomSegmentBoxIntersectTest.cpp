/*
 * Tests segments against an axis-aligned box using tables of cases, each run in both directions
 * because swapping the ends must not change the answer. The box is closed: touching a face, edge
 * or corner counts as meeting it. A segment of no length is treated as a point.
 */
#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"

#include <gtest/gtest.h>

// Named, not anonymous: test sources are compiled together in unity builds.
namespace segmentBoxTest {

struct Case {
    float a[3], b[3];
    bool meets;
    const char* what;
};

void check(const vxGeom::BoundingBox& box, const Case& c)
{
    EXPECT_EQ(vxGeom::intersects(box, c.a, c.b), c.meets) << c.what;
    EXPECT_EQ(vxGeom::intersects(box, c.b, c.a), c.meets) << c.what << " reversed";
}

TEST(vxGeomSegmentBoxIntersect, UnitBox)
{
    const vxGeom::BoundingBox box{{0, 0, 0}, {1, 1, 1}};
    // Two cases pass close to the edge at x = 1, y = 1. The first is still at y = 1.53 when x = 1,
    // so it misses; the second has x + y = 1.9 all along, below the edge's 2, so it cuts through
    // the box.
    const Case cases[] = {
        {{0.2f, 0.2f, 0.2f}, {0.4f, 0.5f, 0.6f}, true, "inside"},
        {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, "through"},
        {{0.5f, 0.5f, 0.5f}, {3, 3, 3}, true, "leaving"},
        {{2, 0, 0}, {3, 1, 1}, false, "beyond one face"},
        {{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, "touching a face"},
        // The bounding boxes overlap, but the segment passes the corner.
        {{0.5f, 2.0f, 0.5f}, {2.0f, 0.6f, 0.5f}, false, "past an edge"},
        {{0.5f, 1.4f, 0.5f}, {1.4f, 0.5f, 0.5f}, true, "across an edge"},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, "a point inside"},
        {{1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, false, "a point outside"},
    };
    for (const Case& c : cases)
        check(box, c);
}

// Bounds that no float holds exactly: a test about the box's centre rounds
// the faces away from segments lying in them.
TEST(vxGeomSegmentBoxIntersect, NonDyadicBox)
{
    // The segments below use the same literals as these bounds, so their coordinates equal the
    // rounded face values exactly.
    const vxGeom::BoundingBox box{{0.1f, 0, 0}, {0.7f, 1, 1}};
    // The misses by 0.0001 rule out a tolerance of that size. In the last case x + z is 0.05 all
    // along, while the box needs at least 0.1, so they miss although their ranges overlap on each
    // axis.
    const Case cases[] = {
        {{0.1f, 0.25f, 0.25f}, {0.1f, 0.75f, 0.5f}, true, "in the lower x face"},
        {{0.7f, 0.2f, 0.9f}, {0.7f, 0.6f, 0.3f}, true, "in the upper x face"},
        {{0.3f, 1, 0.2f}, {0.6f, 1, 0.7f}, true, "in the upper y face"},
        {{0.1f, -0.5f, 0.5f}, {0.1f, 1.5f, 0.7f}, true, "across the lower x face, in its plane"},
        {{0.1f, 0, 0.2f}, {0.1f, 0, 0.9f}, true, "along an edge"},
        {{0.1f, 0, 0}, {0.7f, 0, 0}, true, "an x edge end to end"},
        {{0, 1, 1}, {0.9f, 1, 1}, true, "over an x edge, beyond both ends"},
        {{0.7f, 1, 1}, {1.2f, 1.5f, 2}, true, "touching the upper corner"},
        {{0.1f, 0, 0}, {-0.3f, -0.2f, -0.5f}, true, "touching the lower corner"},
        {{0.1f, 0.3f, 0.3f}, {0.1f, 0.3f, 0.3f}, true, "a point in a face"},
        {{0.0999f, 0.2f, 0.2f}, {0.0999f, 0.8f, 0.8f}, false, "just below the lower x face"},
        {{0.7001f, 0.2f, 0.2f}, {0.7001f, 0.8f, 0.8f}, false, "just above the upper x face"},
        {{0.3f, 1.0001f, 0.2f}, {0.6f, 1.0001f, 0.7f}, false, "just above the upper y face"},
        {{0, 0.5f, 0.05f}, {0.2f, 0.5f, -0.15f}, false, "past the lower edge, boxes overlapping"},
    };
    for (const Case& c : cases)
        check(box, c);
}

}  // namespace segmentBoxTest

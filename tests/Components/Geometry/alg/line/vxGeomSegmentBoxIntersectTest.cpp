#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"

#include <gtest/gtest.h>

namespace {

TEST(vxGeomSegmentBoxIntersect, Cases)
{
    const vxGeom::BoundingBox box{{0, 0, 0}, {1, 1, 1}};
    const struct {
        float a[3], b[3];
        bool meets;
        const char* what;
    } cases[] = {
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
    for (const auto& c : cases) {
        EXPECT_EQ(vxGeom::intersects(box, c.a, c.b), c.meets) << c.what;
        EXPECT_EQ(vxGeom::intersects(box, c.b, c.a), c.meets) << c.what << " reversed";
    }
}

}  // namespace

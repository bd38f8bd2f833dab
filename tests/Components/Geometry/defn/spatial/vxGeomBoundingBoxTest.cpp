/*
 * Pins down the arithmetic and edge cases of the float bounding box, its oriented counterpart and
 * the box's binary encoding. A box is valid while its minimum does not exceed its maximum on the
 * axes, so a flat or single-point box still counts, while an inverted one or one holding NaN
 * stands for "empty". Most tests build boxes through one small helper and compare all six
 * coordinates through another.
 */
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBoxIO.h"
#include "Components/Geometry/defn/spatial/vxGeomOrientedBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Stores the corners as given, without sorting or checking them, so tests can also build inverted
// or NaN boxes.
vxGeom::BoundingBox box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    vxGeom::BoundingBox b;
    b.mMin[0] = x0, b.mMin[1] = y0, b.mMin[2] = z0;
    b.mMax[0] = x1, b.mMax[1] = y1, b.mMax[2] = z1;
    return b;
}

void expectBox(const vxGeom::BoundingBox& b, float x0, float y0, float z0, float x1, float y1, float z1)
{
    EXPECT_FLOAT_EQ(b.mMin[0], x0);
    EXPECT_FLOAT_EQ(b.mMin[1], y0);
    EXPECT_FLOAT_EQ(b.mMin[2], z0);
    EXPECT_FLOAT_EQ(b.mMax[0], x1);
    EXPECT_FLOAT_EQ(b.mMax[1], y1);
    EXPECT_FLOAT_EQ(b.mMax[2], z1);
}

}  // namespace

TEST(GeomBoundingBox, InvalidBoxIsTheIdentityOfExtend)
{
    vxGeom::BoundingBox b;
    b.setInvalid();
    EXPECT_FALSE(b.isValid());
    EXPECT_TRUE(b.asRange3d().isUnbounded());

    b.extend(box(1, 2, 3, 4, 5, 6));
    expectBox(b, 1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(b.isValid());

    vxGeom::BoundingBox invalid;
    invalid.setInvalid();
    // Extending by an invalid box must change nothing; the first half covers the opposite case,
    // where an invalid box takes on the other's bounds.
    b.extend(invalid);
    expectBox(b, 1, 2, 3, 4, 5, 6);
}

TEST(GeomBoundingBox, NaNMakesABoxInvalid)
{
    // One NaN coordinate is enough, whichever corner holds it.
    EXPECT_FALSE(box(0, NAN, 0, 1, 1, 1).isValid());
    EXPECT_FALSE(box(0, 0, 0, 1, 1, NAN).isValid());
}

TEST(GeomBoundingBox, RangeConversions)
{
    const vxLinear::Range3d r = box(1, 2, 3, 4, 5, 6).asRange3d();
    EXPECT_EQ(r.min(), vxLinear::Point(1, 2, 3));
    EXPECT_EQ(r.max(), vxLinear::Point(4, 5, 6));

    // An unbounded range is narrowed untested: corners 1 and 0, still invalid.
    vxGeom::BoundingBox b;
    b = vxLinear::Range3d();
    expectBox(b, 1, 1, 1, 0, 0, 0);
    EXPECT_FALSE(b.isValid());
}

TEST(GeomBoundingBox, TouchingBoxesIntersectSeparatedOnesDoNot)
{
    const vxGeom::BoundingBox unit = box(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(unit.intersects(box(1, 0, 0, 2, 1, 1)));  // a face
    EXPECT_TRUE(unit.intersects(box(1, 1, 0, 2, 2, 1)));  // an edge
    EXPECT_TRUE(unit.intersects(box(1, 1, 1, 2, 2, 2)));  // a corner
    EXPECT_TRUE(unit.intersects(box(0.5f, 0.5f, 0.5f, 3, 3, 3)));
    // A gap on a single axis separates the boxes, even though x and y overlap fully here.
    EXPECT_FALSE(unit.intersects(box(0, 0, 1.001f, 1, 1, 2)));
    EXPECT_FALSE(unit.intersects(box(-2, 0, 0, -0.001f, 1, 1)));
}

TEST(GeomBoundingBox, ClipToDisjointBoxIsInvalid)
{
    vxGeom::BoundingBox b = box(0, 0, 0, 1, 1, 1);
    b.clipTo(box(2, 2, 2, 3, 3, 3));
    // Clipping keeps the larger minimum and the smaller maximum: max(0, 2) = 2 and min(1, 3) = 1,
    // so a disjoint pair leaves an inverted box.
    expectBox(b, 2, 2, 2, 1, 1, 1);
    EXPECT_FALSE(b.isValid());

    vxGeom::BoundingBox c = box(0, 0, 0, 2, 2, 2);
    c.clipTo(box(1, -1, 1, 3, 1, 3));
    expectBox(c, 1, 0, 1, 2, 1, 2);
}

TEST(GeomBoundingBox, CornersAndDiagonal)
{
    const vxGeom::BoundingBox b = box(0, 0, 0, 1, 2, 3);
    vxLinear::PointFlt p;
    // Bits 0, 1 and 2 of the index choose the maximum on x, y and z. 5 is binary 101, giving
    // maximum x, minimum y, maximum z; 13 is 1101, with the same low three bits.
    b.getPoint(5, p);
    EXPECT_EQ(p, vxLinear::PointFlt(1, 0, 3));
    b.getPoint(13, p);  // only the low bits count
    EXPECT_EQ(p, vxLinear::PointFlt(1, 0, 3));
    b.getPoint(0, p);
    EXPECT_EQ(p, b.minPt());
    b.getPoint(7, p);
    EXPECT_EQ(p, b.maxPt());
    EXPECT_FLOAT_EQ(b.diagonalLength(), std::sqrt(14.0f));
}

TEST(GeomBoundingBox, ScaleAboutCentre)
{
    vxGeom::BoundingBox b = box(0, 0, 0, 2, 2, 2);
    b.scale(2);
    // The centre stays at 1 while the half size grows from 1 to 2, giving -1 to 3.
    expectBox(b, -1, -1, -1, 3, 3, 3);

    vxGeom::BoundingBox c = box(0, 0, 0, 2, 4, 6);
    c.scale(0);
    expectBox(c, 1, 2, 3, 1, 2, 3);

    vxGeom::BoundingBox d = box(0, 0, 0, 2, 2, 2);
    // A negative factor swaps the corners: the minimum becomes 2 and the maximum 0.
    d.scale(-1);
    EXPECT_FALSE(d.isValid());
}

TEST(GeomBoundingBox, SquaredDistance)
{
    const vxGeom::BoundingBox unit = box(0, 0, 0, 1, 1, 1);
    // Only the distance outside the box counts on each axis: 2 on x, 0 on y, 2 on z, so 4 + 0 + 4
    // = 8.
    EXPECT_DOUBLE_EQ(unit.distance2(vxLinear::PointFlt(3, 0.5f, -2)), 8.0);
    EXPECT_DOUBLE_EQ(unit.distance2(vxLinear::PointFlt(0.5f, 0.5f, 0.5f)), 0.0);
    EXPECT_DOUBLE_EQ(unit.distance2(vxLinear::PointFlt(1, 1, 1)), 0.0);
}

TEST(GeomBoundingBox, TransformBoundsTheMovedCorners)
{
    vxGeom::BoundingBox b = box(0, 0, 0, 1, 1, 1);
    vxLinear::AffineMatrix m;
    m.rotateZ(M_PI / 4);
    b.transform(m);
    // At 45 degrees corner (1, 0) moves to (r, r), (0, 1) to (-r, r) and (1, 1) to (0, 2r), so the
    // new bounds are wider than the unit box on x and y.
    const float r = std::sqrt(0.5f);
    EXPECT_NEAR(b.mMin[0], -r, 1e-6);
    EXPECT_NEAR(b.mMax[0], r, 1e-6);
    EXPECT_NEAR(b.mMin[1], 0, 1e-6);
    EXPECT_NEAR(b.mMax[1], 2 * r, 1e-6);
    EXPECT_NEAR(b.mMin[2], 0, 1e-6);
    EXPECT_NEAR(b.mMax[2], 1, 1e-6);

    vxGeom::BoundingBox t = box(0, 0, 0, 1, 1, 1);
    vxLinear::AffineMatrix shift;
    shift.translate(1, 2, 3);
    t.transform(shift);
    expectBox(t, 1, 2, 3, 2, 3, 4);
}

TEST(GeomOrientedBox, FromRange)
{
    const vxGeom::OrientedBox o(vxLinear::Range3d(vxLinear::Point(1, 2, 3), vxLinear::Point(4, 6, 8)));
    EXPECT_EQ(o.mOrigin, vxLinear::Point(1, 2, 3));
    EXPECT_EQ(o.mXAxis, vxLinear::Normal::x);
    EXPECT_EQ(o.mYAxis, vxLinear::Normal::y);
    EXPECT_EQ(o.mZAxis, vxLinear::Normal::z);
    EXPECT_EQ(o.mSize, vxLinear::Vector(3, 4, 5));
    EXPECT_FALSE(o.isUnbounded());

    EXPECT_TRUE(vxGeom::OrientedBox(vxLinear::Range3d()).isUnbounded());

    vxGeom::OrientedBox z;
    // A default box has zero size and axes that are not yet valid directions.
    EXPECT_EQ(z.mSize, vxLinear::Vector(0, 0, 0));
    EXPECT_FALSE(z.mXAxis.isValid());
    vxGeom::OrientedBox u = o;
    u.setUnbounded();
    EXPECT_TRUE(u.isUnbounded());
    // Marking the box unbounded leaves its y size as it was, so that field alone does not reveal
    // the state.
    EXPECT_EQ(u.mSize.mY, 4.0);
}

TEST(GeomBoundingBox, SnapshotEncodingIsSixRawFloats)
{
    const vxGeom::BoundingBox b = box(1, 2, 3, 4, 5, 6);
    akTXN::Writer w;
    akTXN::IO<vxGeom::BoundingBox>::write(w, &b);
    ASSERT_EQ(w.length(), 24);

    char* data = nullptr;
    int length = 0;
    // The test owns the buffer from here; the reader below uses it, so it is freed last.
    w.stealBuffer(data, length);
    float floats[6];
    std::memcpy(floats, data, sizeof floats);
    // The minimum corner comes first: index 2 is its z, and index 3 is the maximum's x.
    EXPECT_EQ(floats[2], 3.0f);
    EXPECT_EQ(floats[3], 4.0f);

    vxGeom::BoundingBox back;
    // Starts out invalid so the final comparison can pass only if the read fills in the corners.
    back.setInvalid();
    akTXN::Reader r(data, length);
    akTXN::IO<vxGeom::BoundingBox>::read(r, &back);
    EXPECT_TRUE(r.atEnd());
    expectBox(back, 1, 2, 3, 4, 5, 6);
    delete[] data;
}

// Packet values of the vxLinear types.

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "ioBasePFTestSupport.h"

#include <gtest/gtest.h>

using namespace ioTest;
using namespace vxLinear;

// A point takes a marker byte, four length bytes, three doubles and one closing byte: 1 + 4 + 24 +
// 1 = 30. Its length 0x1d is 29, everything but the marker. A line wraps two such sub-packets in
// its own marker and length, 5 + 2 * 30 = 65, with the length 0x40 = 64.
TEST(vxLinearPF, PointIs30BytesAndLineNestsTwoSubPackets)
{
    EXPECT_EQ(
        binaryBytesOf([](ioWriteContext& w) { writePoint(w, Point(1, 2, 3)); }),
        hexBytes("2e 1d 00 00 00  00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 40  00 00 00 00 00 00 08 40  01"));
    const std::string line = binaryBytesOf([](ioWriteContext& w) { writeLine(w, Line{Point(1, 2, 3), Normal::z}); });
    EXPECT_EQ(line.size(), 65u);
    EXPECT_EQ(line.substr(0, 5), hexBytes("2e 40 00 00 00"));
}

TEST(vxLinearPF, EveryTypeRoundTripsInEveryEncoding)
{
    AffineMatrix matrix;
    // Fills the twelve entries, which lie together in memory, with -2, -1.5 and so on up to 3.5.
    // They all differ, so a swapped row or column cannot pass unnoticed.
    for (int i = 0; i < 12; ++i)
        (&matrix.m[0][0])[i] = 0.5 * i - 2;
    const Tuple2 tuple(1.5, -2);
    const Point2 point2(3, 4.25);
    const Point2Flt point2f(0.5f, -1);
    const Vector2Flt vector2f(2, 0.125f);
    const Point point(1, -2, 3.5);
    // 1e-3 has no exact binary form, so the text encodings must write enough digits to bring the
    // same double back.
    const Vector vector(-0.25, 8, 1e-3);
    const Line line{Point(1, 2, 3), Normal::y};
    const Plane plane{Point(0, 0, 4), Normal::x};

    for (const Encoding& encoding : kEncodings) {
        Tuple2 t;
        Point2 p2;
        Point2Flt p2f;
        Vector2Flt v2f;
        Point p;
        Vector v;
        Normal n;
        Line l;
        Plane pl;
        AffineMatrix m;
        // Values carry no names, so the reads must follow the order of the writes exactly; a new
        // type has to be added at the same place in both lists.
        roundTrip(
            encoding,
            [&](ioWriteContext& w) {
                writeTuple2(w, tuple);
                writePoint2(w, point2);
                writePoint2Flt(w, point2f);
                writeVector2Flt(w, vector2f);
                writePoint(w, point);
                writeVector(w, vector);
                writeNormal(w, Normal::z);
                writeLine(w, line);
                writePlane(w, plane);
                writeAffineMatrix(w, matrix);
            },
            [&](ioReadContext& r) {
                readTuple2(r, t);
                readPoint2(r, p2);
                readPoint2Flt(r, p2f);
                readVector2Flt(r, v2f);
                readPoint(r, p);
                readVector(r, v);
                readNormal(r, n);
                readLine(r, l);
                readPlane(r, pl);
                readAffineMatrix(r, m);
            });
        EXPECT_EQ(t, tuple);
        EXPECT_EQ(p2, point2);
        EXPECT_TRUE(p2f.mX == point2f.mX && p2f.mY == point2f.mY);
        EXPECT_TRUE(v2f.mX == vector2f.mX && v2f.mY == vector2f.mY);
        EXPECT_EQ(p, point);
        EXPECT_EQ(v, vector);
        EXPECT_TRUE(n == Normal::z && n.isValid());
        EXPECT_TRUE(l.mOrigin == line.mOrigin && l.mDirection == line.mDirection && l.mDirection.isValid());
        EXPECT_EQ(pl, plane);
        // Copying the entries into vectors compares all twelve exactly and prints them when they
        // differ.
        EXPECT_EQ(std::vector<double>(&m.m[0][0], &m.m[0][0] + 12),
                  std::vector<double>(&matrix.m[0][0], &matrix.m[0][0] + 12));
    }
}

TEST(vxLinearPF, NormalsAreTakenAsStored)
{
    // The invalid zero normal reads back as a zero normal marked valid; a
    // non-unit vector in the file stays non-unit.
    for (const Encoding& encoding : kEncodings) {
        Normal zero, stretched;
        roundTrip(
            encoding,
            [](ioWriteContext& w) {
                writeNormal(w, Normal());
                // This has length 5. Building a Normal from it would scale it to unit length, so a
                // point is written to get the unscaled values into the file.
                const Point long3(0, 3, 4);
                writePoint(w, long3);  // the same layout as a normal
            },
            [&](ioReadContext& r) {
                readNormal(r, zero);
                readNormal(r, stretched);
            });
        // The two compare equal though only one is valid: equality looks at the components, and
        // validity needs its own check.
        EXPECT_TRUE(zero == Normal() && zero.isValid());
        EXPECT_TRUE(stretched.mY == 3 && stretched.mZ == 4 && stretched.isValid());
    }
}

// The sub-packet starts with the point's own three doubles and bool, then goes on with a string
// and a second chunk. Leaving the sub-packet must pass over both, so that the int 77 in the outer
// chunk is still found.
TEST(vxLinearPF, ExtraValuesFromANewerWriterAreSkipped)
{
    for (const Encoding& encoding : kEncodings) {
        Point p;
        roundTrip(
            encoding,
            [](ioWriteContext& w) {
                const double values[3] = {7, 8, 9};
                w.startSubPacket();
                w.writeDoubleArray(values, 3);
                w.writeBool(true);
                w.writeCString("added later");
                w.startChunk();
                w.writeInt(5);
                w.endSubPacket();
            },
            [&](ioReadContext& r) { readPoint(r, p); });
        EXPECT_EQ(p, Point(7, 8, 9));
    }
}

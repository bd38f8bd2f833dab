// Packet-file values of the vxLinear types, in every encoding.

#pragma once

class ioReadContext;
class ioWriteContext;

namespace vxLinear {

struct AffineMatrix;
struct Line;
struct Normal;
struct Plane;
struct Point;
struct Point2;
struct Point2Flt;
struct Tuple2;
struct Vector;
struct Vector2Flt;

// Each value is one sub-packet: its doubles (or floats) as one array, then
// the bool true, which readers read and ignore. A line and a plane are an
// outer sub-packet holding two such sub-packets: the origin point, then the
// direction or normal. A matrix holds its twelve doubles row by row (X, Y, Z
// axis rows, then translation). The point (1, 2, 3) in the binary encoding:
//
//   2e 1d 00 00 00                sub-packet, length 29 = 4 + 24 + 1
//   00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 40  00 00 00 00 00 00 08 40
//   01                            true
//
// A reader expects the value next at the reading position and leaves the
// position just after its sub-packet, skipping whatever more it holds.
// Normals are taken as stored and marked valid, without normalising.

void writeTuple2(ioWriteContext& ctx, const Tuple2& value);
void readTuple2(ioReadContext& ctx, Tuple2& value);
void writePoint2(ioWriteContext& ctx, const Point2& value);
void readPoint2(ioReadContext& ctx, Point2& value);
void writePoint2Flt(ioWriteContext& ctx, const Point2Flt& value);
void readPoint2Flt(ioReadContext& ctx, Point2Flt& value);
void writeVector2Flt(ioWriteContext& ctx, const Vector2Flt& value);
void readVector2Flt(ioReadContext& ctx, Vector2Flt& value);
void writePoint(ioWriteContext& ctx, const Point& value);
void readPoint(ioReadContext& ctx, Point& value);
void writeVector(ioWriteContext& ctx, const Vector& value);
void readVector(ioReadContext& ctx, Vector& value);
void writeNormal(ioWriteContext& ctx, const Normal& value);
void readNormal(ioReadContext& ctx, Normal& value);
void writeLine(ioWriteContext& ctx, const Line& value);
void readLine(ioReadContext& ctx, Line& value);
void writePlane(ioWriteContext& ctx, const Plane& value);
void readPlane(ioReadContext& ctx, Plane& value);
void writeAffineMatrix(ioWriteContext& ctx, const AffineMatrix& value);
void readAffineMatrix(ioReadContext& ctx, AffineMatrix& value);

}  // namespace vxLinear

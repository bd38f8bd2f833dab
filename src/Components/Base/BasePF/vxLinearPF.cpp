/*
 * Stores the linear value types in a packet file and restores them. Tuples, points, vectors,
 * normals and matrices are reduced to a flat run of doubles or floats and handed to the
 * writeValues and readValues overloads, which own the sub-packet framing. Lines and planes open a
 * sub-packet of their own and nest the point and normal packets in it. A reader must make the same
 * calls, in the same order and with the same counts, as its writer, because the calls carry no
 * type or field name.
 */
#include "Components/Base/BasePF/vxLinearPF.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

namespace vxLinear {

namespace {

void writeValues(ioWriteContext& ctx, const double* values, int count)
{
    // The scope object lives until the function returns, so the array and the flag both fall
    // inside the sub-packet.
    ioSubPacketScope sub(ctx);
    ctx.writeDoubleArray(values, count);
    ctx.writeBool(true);
}

void writeValues(ioWriteContext& ctx, const float* values, int count)
{
    // The element type of the pointer selects this overload, so the Flt types are stored in single
    // precision rather than widened.
    ioSubPacketScope sub(ctx);
    ctx.writeFloatArray(values, count);
    ctx.writeBool(true);
}

void readValues(ioReadContext& ctx, double* values, int count)
{
    ioSubPacketScope sub(ctx);
    ctx.readDoubleArray(values, count);
    ctx.readBool();
}

void readValues(ioReadContext& ctx, float* values, int count)
{
    ioSubPacketScope sub(ctx);
    ctx.readFloatArray(values, count);
    ctx.readBool();
}

// As stored: a normal from a file is neither normalised nor checked.
void readStoredNormal(ioReadContext& ctx, Normal& value)
{
    // Starts as zeros, so a read that stores nothing would give the zero vector instead of
    // indeterminate values.
    double xyz[3] = {};
    readValues(ctx, xyz, 3);
    value.mX = xyz[0];
    value.mY = xyz[1];
    value.mZ = xyz[2];
    // Invalidity does not survive a round trip: a normal written as the zeros of an invalid one
    // comes back as (0, 0, 0) and marked valid.
    value.mValid = true;
}

}  // namespace

void writeTuple2(ioWriteContext& ctx, const Tuple2& value)
{
    // The array fixes the stored order, first then second; readTuple2 depends on it.
    const double values[2] = {value.mFirst, value.mSecond};
    writeValues(ctx, values, 2);
}

void readTuple2(ioReadContext& ctx, Tuple2& value)
{
    double values[2] = {};
    readValues(ctx, values, 2);
    value.set(values[0], values[1]);
}

void writePoint2(ioWriteContext& ctx, const Point2& value)
{
    writeValues(ctx, value.data(), 2);
}
void readPoint2(ioReadContext& ctx, Point2& value)
{
    readValues(ctx, value.data(), 2);
}
void writePoint2Flt(ioWriteContext& ctx, const Point2Flt& value)
{
    writeValues(ctx, value.data(), 2);
}
void readPoint2Flt(ioReadContext& ctx, Point2Flt& value)
{
    readValues(ctx, value.data(), 2);
}
void writeVector2Flt(ioWriteContext& ctx, const Vector2Flt& value)
{
    writeValues(ctx, value.data(), 2);
}
void readVector2Flt(ioReadContext& ctx, Vector2Flt& value)
{
    readValues(ctx, value.data(), 2);
}
void writePoint(ioWriteContext& ctx, const Point& value)
{
    writeValues(ctx, value.data(), 3);
}
void readPoint(ioReadContext& ctx, Point& value)
{
    readValues(ctx, value.data(), 3);
}
void writeVector(ioWriteContext& ctx, const Vector& value)
{
    writeValues(ctx, value.data(), 3);
}
void readVector(ioReadContext& ctx, Vector& value)
{
    readValues(ctx, value.data(), 3);
}

// The validity flag is not stored: an invalid normal is written as its zeros.
void writeNormal(ioWriteContext& ctx, const Normal& value)
{
    writeValues(ctx, value.data(), 3);
}
void readNormal(ioReadContext& ctx, Normal& value)
{
    readStoredNormal(ctx, value);
}

void writeLine(ioWriteContext& ctx, const Line& value)
{
    // The two nested calls open packets of their own. In the binary encoding each takes 30 bytes,
    // one lead byte plus a length of 29, so the outer length is 4 + 30 + 30 = 64.
    ioSubPacketScope sub(ctx);
    writePoint(ctx, value.mOrigin);
    writeNormal(ctx, value.mDirection);
}

void readLine(ioReadContext& ctx, Line& value)
{
    // Origin before direction, as writeLine stores them; both packets hold three doubles, so
    // swapped calls would go unnoticed.
    ioSubPacketScope sub(ctx);
    readPoint(ctx, value.mOrigin);
    readStoredNormal(ctx, value.mDirection);
}

void writePlane(ioWriteContext& ctx, const Plane& value)
{
    ioSubPacketScope sub(ctx);
    writePoint(ctx, value.mOrigin);
    writeNormal(ctx, value.mNormal);
}

void readPlane(ioReadContext& ctx, Plane& value)
{
    ioSubPacketScope sub(ctx);
    readPoint(ctx, value.mOrigin);
    readStoredNormal(ctx, value.mNormal);
}

void writeAffineMatrix(ioWriteContext& ctx, const AffineMatrix& value)
{
    // The 4×3 array is passed as twelve consecutive doubles, so the translation row is values 9 to
    // 11. The implicit fourth column is not stored.
    writeValues(ctx, &value.m[0][0], 12);
}
void readAffineMatrix(ioReadContext& ctx, AffineMatrix& value)
{
    readValues(ctx, &value.m[0][0], 12);
}

}  // namespace vxLinear

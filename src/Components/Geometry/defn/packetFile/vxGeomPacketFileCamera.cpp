/*
 * Writes a camera as nested sub-packets and reads it back. Both functions must keep the same order
 * and nesting, because values are told apart by position alone. Reading gathers everything into
 * local variables and passes it on to the camera only after the status and the values have been
 * checked.
 */
#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"

#include <algorithm>
#include <cmath>

namespace vxGeom::packetFile {

namespace {

bool finite(const double* values, int n)
{
    // False for NaN as well as for either infinity.
    return std::all_of(values, values + n, [](double v) { return std::isfinite(v); });
}

}  // namespace

void writeCamera(ioWriteContext& ctx, const Camera& camera)
{
    Viewport viewport;
    camera.getViewport(viewport);
    EyeSpaceFrustum frustum;
    camera.getFrustum(frustum);
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);

    // Lives to the end of the function, so the matrix and the last flag also fall inside this
    // sub-packet.
    ioSubPacketScope sub(ctx);

    double view[6];
    viewport.getOrigin(view[0], view[1]);
    viewport.getSize(view[2], view[3]);
    viewport.getDepthRange(view[4], view[5]);
    {
        // The braces end this scope before the frustum's begins, which makes the two sub-packets
        // neighbours rather than one inside the other.
        ioSubPacketScope inner(ctx);
        ctx.writeDoubleArray(view, 6);
    }

    vxLinear::Tuple2 leftBottom, rightTop;
    frustum.getFrame(leftBottom, rightTop);
    {
        ioSubPacketScope inner(ctx);
        vxLinear::writeTuple2(ctx, leftBottom);
        vxLinear::writeTuple2(ctx, rightTop);
        ctx.writeDouble(frustum.getNearDist());
        ctx.writeDouble(frustum.getFarDist());
        ctx.writeBool(frustum.getOrthographic());
    }

    vxLinear::writeAffineMatrix(ctx, worldToEye);
    ctx.writeBool(camera.getOpenFrustum());
}

void ReadInterface::readCamera(Camera& camera)
{
    ioReadContext& ctx = getContext();
    double view[6];
    vxLinear::Tuple2 leftBottom, rightTop;
    double nearDist = 0.0, farDist = 0.0;
    bool orthographic = false, open = false;
    vxLinear::AffineMatrix worldToEye;
    {
        // This block ends the outer sub-packet before the status is looked at.
        ioSubPacketScope sub(ctx);
        {
            ioSubPacketScope inner(ctx);
            ctx.readDoubleArray(view, 6);
        }

        {
            ioSubPacketScope inner(ctx);
            vxLinear::readTuple2(ctx, leftBottom);
            vxLinear::readTuple2(ctx, rightTop);
            nearDist = ctx.readDouble();
            farDist = ctx.readDouble();
            orthographic = ctx.readBool();
        }

        vxLinear::readAffineMatrix(ctx, worldToEye);
        open = ctx.readBool();
    }
    // One check covers all the reads above, since their results have so far gone only into locals.
    if (ctx.getStatus() != ioContextOk)
        return;

    // A value that is not finite would spread through every projection made
    // from the camera.
    const double frame[6] = {leftBottom.mFirst, leftBottom.mSecond, rightTop.mFirst,
                             rightTop.mSecond,  nearDist,           farDist};
    // The matrix is checked as 12 consecutive doubles starting at m[0][0], the viewport and the
    // frustum as six each.
    if (!finite(view, 6) || !finite(frame, 6) || !finite(&worldToEye.m[0][0], 12)) {
        ctx.setError(ioContextBadInput);
        return;
    }

    Viewport viewport;
    viewport.setOrigin(view[0], view[1]);
    viewport.setSize(view[2], view[3]);
    viewport.setDepthRange(view[4], view[5]);
    EyeSpaceFrustum frustum;
    frustum.setFrame(leftBottom, rightTop);
    frustum.setDepthRange(nearDist, farDist, false);
    frustum.setOrthographic(orthographic);

    // The camera is first touched here, after the last return, so it takes either all four
    // settings or none.
    camera.setViewport(viewport);
    camera.setFrustum(frustum);
    camera.setWorldToEye(worldToEye);
    camera.setOpenFrustum(open);
}

}  // namespace vxGeom::packetFile

// akGR::visibilityTest, picking in software: which of the active scene's
// draw items show in the small square around a touched pixel.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Framework/Graphics/akGRHitRecord.h"
#include "Framework/Graphics/akGRHitTestConfig.h"

namespace vxGeom {
class Camera;
}

namespace akGR {

class DrawSystem;

/// Rasterises the scene's visible, pickable items of space 0 and 1 (through
/// the camera, or its 2D pixel camera for the overlay) into a depth map of
/// 2 × radius + 1 pixels a side centred on the pixel `point` (viewport
/// pixels), leaving out what the occluder filter leaves out; then tests the
/// items that fell into it against the depths written, leaving out what the
/// candidate filter leaves out, and fills `records` with the items that
/// show, in the scene's draw order. Items drawn x-ray style or on top lie in
/// front of everything; with the alpha test, image-textured items other
/// than the document's surfaces do not count where their image is
/// transparent. A surface showing only a few fragments (at most the map's
/// side) that are at most a fifth of its fragments in the window only grazes
/// it from behind and is dropped; curves are kept.
///
/// Answers the nearest depth written, the largest float when nothing was.
/// Without an active item scene, answers 0 and leaves `records` alone; an
/// item without a compact-mesh geometry is skipped. Both say so on
/// "HitTest", which also traces every pass. Main thread; needs no GL.
float visibilityTest(const DrawSystem& system, const vxGeom::Camera& camera, const vxLinear::Point2& point,
                     const HitTestConfig& config, vx::vector<HitRecord>& records);

}  // namespace akGR

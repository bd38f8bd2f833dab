// The placement fields of every draw item, which the scenes file items by.
#pragma once

namespace akGR {

/// Where an item is drawn.
enum Space : int {
    kSpaceScene = 0,       ///< 3D, in world coordinates
    kSpaceScreen = 1,      ///< overlay in viewport pixels
    kSpaceBackground = 2,  ///< behind everything
};

/// How an item meets the depth of the scene.
enum DepthInteraction : int {
    kDepthTested = 0,
    kDepthXRay = 1,   ///< redrawn faintly where hidden; the emitter's default
    kDepthOnTop = 2,  ///< always in front
};

/// The integer draw type: 0 the document's surfaces (which cast shadows),
/// 1 the emitter's default; the 3D scene draws other types separately.
using Type = int;

/// Which way the texture coordinates of quads run.
enum CoordinateSystem : int {
    kCoordinatesUp = 0,    ///< v = 0 at the bottom
    kCoordinatesDown = 1,  ///< v = 0 at the top
};

}  // namespace akGR

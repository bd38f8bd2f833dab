// akSupport::DebugCode and akSupport::DebugAction, the numbers of the debug
// channels and of the platform's debug actions.
#pragma once

namespace akSupport {

/// The 49 debug codes. Most are print channels of one module; a few are
/// drawing switches that the document view tests.
enum DebugCode {
    kDebugFabrication = 0,
    kDebugSymmetricBrushing = 1,
    kDebugAltDiagonalAlg = 2,
    kDebugDrawSculptMeshEdges = 3,
    kDebugDrawMeshVertexNormals = 4,
    kDebugDrawXSectionBoxCenter = 5,
    kDebugDrawYSectionBoxCenter = 6,
    kDebugDrawZSectionBoxCenter = 7,
    kDebugDrawSculptChartColoring = 8,
    kDebugDrawSkeletonAffinity = 9,
    kDebugDrawFabSliceContours = 10,
    kDebugDrawSubdiv = 11,
    kDebugDrawTopoMeshEdges = 12,
    kDebugDrawDebugCnetInfo = 13,
    kDebugSkeleton = 14,
    kDebugTools = 15,
    kDebugUndo = 16,
    kDebugResources = 17,
    kDebugManips = 18,
    kDebugHUD = 19,
    kDebugHUDDraw = 20,
    kDebugHUDHitTest = 21,
    kDebugSelection = 22,
    kDebugSnapping = 23,
    kDebugHistoryUpdate = 24,
    kDebugHistory = 25,
    kDebugHistoryNewPruneAlgorithm = 26,
    kDebugHistoryDebugFile = 27,
    kDebugDataModelAlg = 28,
    kDebugTessellation = 29,
    kDebugSymmetry = 30,
    kDebugDataModelDefn = 31,
    kDebugHitTest = 32,
    kDebugDrawSelection = 33,
    kDebugMaterials = 34,
    kDebugAnimation = 35,
    kDebugAsyncTask = 36,
    kDebugCallStack1 = 37,
    kDebugCallStack2 = 38,
    kDebugEvents = 39,
    kDebugCursors = 40,
    kDebugGraphicsDraw = 41,
    kDebugRenCache = 42,
    kDebugRenDraw = 43,
    kDebugRenVBO = 44,
    kDebugGeometry = 45,
    kDebugGLWidget = 46,
    kDebugGL = 47,
    kDebugQTouch = 48,
};

constexpr int kNumDebugCodes = 49;

/// Actions the platform layer lists and fires; the engine gives them no meaning.
enum DebugAction {
    kDebugActionCopyTo = 0,
    kDebugActionCopyFrom = 1,
};

}  // namespace akSupport

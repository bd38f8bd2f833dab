// Immediate drawing shared by the frame code: the 2D pixel camera, the
// device viewport, meshes, strips, vertex arrays and the screen quad. They
// keep no state and draw at once on the current GL context (main thread).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Framework/Graphics/Geometry/akGRVertexAttribute.h"

namespace vxLinear {
struct AffineMatrix;
struct Range2d;
}  // namespace vxLinear
namespace vxGeom {
class Camera;
class CompactMesh;
class Viewport;
}  // namespace vxGeom
namespace vxRen {
class DeviceContext;
}

namespace akGR {

class Geometry;

/// Gives the camera the viewport and an orthographic frustum over it in
/// pixels (origin to origin + size), depths -1 to 1; the camera's
/// world-to-eye transform is kept.
void computeCamera2D(const vxGeom::Viewport& viewport, vxGeom::Camera& camera);
/// The same for the source camera's viewport; with `keepDepth`, the
/// source's near and far distances as the depth range.
void computeCamera2D(const vxGeom::Camera& source, vxGeom::Camera& camera, bool keepDepth);
/// The device viewport from the camera's, each value truncated.
void setViewport(vxRen::DeviceContext& context, const vxGeom::Camera& camera);
/// Loads the camera's eye-to-clip matrix as the projection matrix and its
/// world-to-eye matrix as the model-view matrix, leaving model-view current.
void loadCameraMatrices(vxRen::DeviceContext& context, const vxGeom::Camera& camera);
/// Pushes the depth-stencil and blend states and turns depth testing,
/// depth writes and blending off (replacing with factors one, zero), as for
/// copying an image; popFlatStates takes them back.
void pushFlatStates(vxRen::DeviceContext& context);
void popFlatStates(vxRen::DeviceContext& context);

/// The texture matrix that maps a texture-coordinate range onto the unit
/// square; the identity for the unit square itself.
vxLinear::AffineMatrix unitSquareTextureMatrix(const vxLinear::Range2d& range);

/// Draws the mesh's triangles (`surface`), else its line strips, else its
/// lines (unless it has a "W" array), from the arrays the caller enabled.
/// The indices go as 16-bit ones where they reach every vertex, else as
/// 32-bit ones where the driver offers them; otherwise the mesh is not drawn
/// and "Graphics Draw" says why. The camera is not used.
void drawMesh(const vxGeom::Camera& camera, const vxGeom::CompactMesh& mesh, bool surface);
/// A compact-mesh geometry's surface or curves; a mesh geometry's triangle
/// strips, else its line strips; nothing for another kind.
void drawGeometry(const vxGeom::Camera& camera, const vx::Reference<Geometry>& geometry);
/// Every strip of the key's 16-bit sequence, from its index buffer.
void drawMeshSequenceKey(const MeshSequenceKey& key, bool triangleStrips);
/// Two triangles over four vertices whose arrays the caller enabled.
void drawScreenAlignedQuad();

/// Points each attribute the program has at the mesh's array of its name,
/// in client memory; arrays the mesh lacks stay disabled.
void enableCompactMeshAttribs(const vxGeom::CompactMesh& mesh, const vx::list<vxRen::MeshAttribute>& attributes);
void disableCompactMeshAttribs(const vx::list<vxRen::MeshAttribute>& attributes);
/// The same for a geometry: a mesh geometry's arrays come from its vertex
/// buffers, bound (and locked) until disableAttribs.
void enableAttribs(const vx::Reference<Geometry>& geometry, const vx::list<vxRen::MeshAttribute>& attributes);
void disableAttribs(const vx::Reference<Geometry>& geometry, const vx::list<vxRen::MeshAttribute>& attributes);

}  // namespace akGR

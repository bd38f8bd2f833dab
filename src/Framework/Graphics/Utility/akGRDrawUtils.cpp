/*
 * Puts cameras, states, vertex arrays and meshes onto the GL for one draw. A caller sets viewport
 * and matrices, enables the arrays for a program's attributes, draws, and then disables them with
 * the same geometry and attribute list. Geometry is sorted by dynamic type: a compact mesh feeds
 * arrays and indices from client memory, a mesh geometry from bound buffers, so its pointers are
 * byte offsets. Indices from client memory pass through one helper that picks their width. What is
 * pushed or bound here stays so until the matching pop, disable or unbind.
 */
#include "Framework/Graphics/Utility/akGRDrawUtils.h"

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/GL/vxGL.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenDrawSlices.h"
#include "Components/Render/gl/vxRenMeshVBOMgr.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <vector>

namespace akGR {

namespace {

// The highest index of 65536 vertices is 65535, the largest 16-bit value; with one vertex more,
// index 65536 would narrow to 0.
constexpr int kMaxShortVertices = 65536;

// Draws `count` indices, narrowed to 16 bits when every vertex is reachable
// that way.
void drawIndices(GLenum mode, const int* indices, int count, int numVertices)
{
    // An empty mesh or strip ends here, before the width is chosen, so it makes no GL call and no
    // trace.
    if (count <= 0)
        return;
    if (numVertices <= kMaxShortVertices) {
        // Kept between calls: main thread only.
        static std::vector<unsigned short> narrowed;
        // A copy is made on each call. The GL takes the pointer as client memory only while no
        // element array buffer is bound.
        narrowed.assign(indices, indices + count);
        vxRen::drawElements(mode, count, GL_UNSIGNED_SHORT, narrowed.data());
    } else if (vxRen::getMeshVBOMgr().switches().uintIndices) {
        vxRen::drawElements(mode, count, GL_UNSIGNED_INT, indices);
    } else {
        akSupport::DebugPrint trace("drawMesh", akSupport::kDebugGraphicsDraw);
        trace("mesh of %d vertices not drawn: the driver offers no 32-bit indices", numVertices);
    }
}

// A vertex-attribute buffer of a mesh geometry for an attribute: by name
// without an identifier, else by identifier.
VertexAttributeBuffer* bufferFor(const Mesh& mesh, const vxRen::MeshAttribute& attribute)
{
    // The enable and disable functions both look buffers up here, so the same mesh and attribute
    // lead them to the same buffer.
    return attribute.mValue == VertexAttribute::kNone ? mesh.getBuffer(attribute.mName)
                                                      : mesh.getBufferByID(VertexAttribute::ID(attribute.mValue));
}

}  // namespace

void computeCamera2D(const vxGeom::Viewport& viewport, vxGeom::Camera& camera)
{
    camera.setViewport(viewport);
    double x = 0, y = 0, width = 0, height = 0;
    viewport.getOrigin(x, y);
    viewport.getSize(width, height);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    // The frame is given as two corners, not as origin and size: origin (10, 20) and size (640,
    // 480) give (10, 20) to (650, 500), so one eye-space unit is one pixel.
    frustum.setFrame(vxLinear::Tuple2(x, y), vxLinear::Tuple2(x + width, y + height));
    frustum.setDepthRange(-1, 1, false);
    camera.setFrustum(frustum);
}

void computeCamera2D(const vxGeom::Camera& source, vxGeom::Camera& camera, bool keepDepth)
{
    vxGeom::Viewport viewport;
    source.getViewport(viewport);
    // This writes the depth range -1 to 1 into the camera. With `keepDepth` the source must
    // therefore be another object, or its own distances would be overwritten before they are read
    // below.
    computeCamera2D(viewport, camera);
    if (!keepDepth)
        return;
    vxGeom::EyeSpaceFrustum sourceFrustum, frustum;
    source.getFrustum(sourceFrustum);
    // The frustum just computed is read back so that only its depths change; the orthographic
    // frame in pixels stays.
    camera.getFrustum(frustum);
    frustum.setDepthRange(sourceFrustum.getNearDist(), sourceFrustum.getFarDist(), false);
    camera.setFrustum(frustum);
}

void setViewport(vxRen::DeviceContext& context, const vxGeom::Camera& camera)
{
    vxGeom::Viewport viewport;
    camera.getViewport(viewport);
    double x = 0, y = 0, width = 0, height = 0;
    viewport.getOrigin(x, y);
    viewport.getSize(width, height);
    // Origin and size are cut separately, so the right edge can lose a pixel: x 0.6 with width
    // 10.6 ends at 11.2 but gives 0 and 10.
    context.stateMachine()->setViewport(int(x), int(y), int(width), int(height));
}

void loadCameraMatrices(vxRen::DeviceContext& context, const vxGeom::Camera& camera)
{
    vxRen::StateMachine& machine = *context.stateMachine();
    vxLinear::ProjMatrix projection;
    camera.getEyeToClip(projection);
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    // Both loads replace the current matrix without a push, so a caller that needs the old ones
    // saves them first.
    machine.matrixMode(vxRen::kProjection);
    machine.loadMatrix(projection);
    machine.matrixMode(vxRen::kModelView);
    machine.loadMatrix(worldToEye);
}

void pushFlatStates(vxRen::DeviceContext& context)
{
    vxRen::StateMachine& machine = *context.stateMachine();
    // Each push comes before its applySet, so that the pop finds the caller's state and not the
    // one set here.
    machine.pushState(vxRen::kDepthStencilState);
    vxRen::DepthStencilState noDepth;
    noDepth.depthTest(false);
    noDepth.depthWrite(false);
    machine.applySet(noDepth);
    machine.pushState(vxRen::kBlendState);
    vxRen::BlendState replace;
    replace.blendEnable(false);
    replace.blendOperation(vxRen::kAdd);
    // One and zero with addition give source * 1 + destination * 0, the plain source colour.
    replace.blendFactors(vxRen::kOne, vxRen::kZero);
    machine.applySet(replace);
}

void popFlatStates(vxRen::DeviceContext& context)
{
    vxRen::StateMachine& machine = *context.stateMachine();
    // Each pop names its kind of state. Both must run once for each pushFlatStates, or the flat
    // state leaks into later drawing.
    machine.popState(vxRen::kDepthStencilState);
    machine.popState(vxRen::kBlendState);
}

vxLinear::AffineMatrix unitSquareTextureMatrix(const vxLinear::Range2d& range)
{
    vxLinear::AffineMatrix m(1.0);
    if (range == vxLinear::Range2d::unitSquare)
        return m;
    // Each later call applies to the coordinate before the earlier ones, so the translation moves
    // the minimum to 0 first and the scale then divides by the extent. For the range (2, 4) to (6,
    // 12), the point (6, 12) becomes (4, 8) and then (1, 1).
    m.scale(1 / (range.mMax[0] - range.mMin[0]), 1 / (range.mMax[1] - range.mMin[1]), 1);
    if (range.mMin[0] != 0 || range.mMin[1] != 0)
        m.translate(-range.mMin[0], -range.mMin[1], 0);
    return m;
}

void drawMesh(const vxGeom::Camera&, const vxGeom::CompactMesh& mesh, bool surface)
{
    const int vertices = mesh.getNumVertices();
    if (surface) {
        // The counts passed on are indices, not primitives: three for a triangle here, two for a
        // line below.
        drawIndices(GL_TRIANGLES, mesh.getTrianglesRaw(), 3 * mesh.getNumTriangles(), vertices);
    } else if (mesh.getNumLineStrips()) {
        const int* points = mesh.getLineStripPoints();
        const int* lengths = mesh.getLineStripLengths();
        // The strips lie end to end in one index array, so lengths 3 and 2 start at 0 and 3. The
        // pointer must move by the current length before `s` advances.
        for (int s = 0; s < mesh.getNumLineStrips(); points += lengths[s], ++s)
            drawIndices(GL_LINE_STRIP, points, lengths[s], vertices);
    } else if (mesh.getNumLines() && !mesh.getAttributes("W")) {
        // The first line's index pair serves as the start of one flat array of pairs; the count
        // tested above makes element 0 exist.
        drawIndices(GL_LINES, mesh.getLines()[0].mV, 2 * mesh.getNumLines(), vertices);
    }
}

void drawGeometry(const vxGeom::Camera& camera, const vx::Reference<Geometry>& geometry)
{
    // A null geometry fails both casts and draws nothing. Where a compact mesh has both surface
    // and curves active, the surface wins.
    if (auto* compact = dynamic_cast<const CompactMeshGeometry*>(geometry.get())) {
        // Neither chosen: nothing is drawn.
        if (compact->hasSurfaceData() || compact->hasCurveData())
            drawMesh(camera, compact->mesh(), compact->hasSurfaceData());
    } else if (auto* mesh = dynamic_cast<const Mesh*>(geometry.get())) {
        if (mesh->getTriStrips().hasData())
            drawMeshSequenceKey(mesh->getTriStrips(), true);
        else if (mesh->getLineStrips().hasData())
            drawMeshSequenceKey(mesh->getLineStrips(), false);
    }
}

void drawMeshSequenceKey(const MeshSequenceKey& key, bool triangleStrips)
{
    // The index buffer stays bound over the whole loop, because the draws pass offsets into it and
    // not addresses.
    key->bind();
    const vxGeom::MeshSequenceShort& sequence =
        *static_cast<const MeshSequenceKeyData*>(key.shim()->keyData())->sequence();
    // The run starts are filled in on first use and found ready by later draws of the same
    // sequence.
    if (sequence.getNumRuns() > 0 && sequence.mStarts.empty())
        sequence.computeStarts();
    const unsigned short* first = sequence.mPoints.data();
    for (int s = 0; s < sequence.getNumRuns(); ++s) {
        // A start is a pointer into the points in client memory; its distance from the first
        // point, in bytes, is the position in the buffer. A run that starts at point 5 begins at
        // byte 10.
        const std::uintptr_t offset = std::uintptr_t(sequence.mStarts[s] - first) * sizeof(unsigned short);
        vxRen::drawElements(triangleStrips ? GL_TRIANGLE_STRIP : GL_LINE_STRIP, sequence.mLengths[s], GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(offset & ~std::uintptr_t(1)));
    }
    key->unbind();
}

void drawScreenAlignedQuad()
{
    // The corners must run around the quad, as both triangles share the diagonal from 0 to 2. The
    // vertices of quadMesh are ordered otherwise, with 1 and 2 on the diagonal, and don't fit.
    static const unsigned short indices[6] = {0, 1, 2, 3, 0, 2};
    vxRen::drawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
}

void enableCompactMeshAttribs(const vxGeom::CompactMesh& mesh, const vx::list<vxRen::MeshAttribute>& attributes)
{
    for (const vxRen::MeshAttribute& attribute : attributes) {
        const vxGeom::MeshAttributes* array = mesh.getAttributes(attribute.mName);
        // A negative location means that the program does not use the attribute; the GL accepts no
        // such index.
        if (attribute.mLocation < 0 || !array)
            continue;
        vx_glEnableVertexAttribArray(attribute.mLocation);
        // Stride 0 means tightly packed floats. The GL keeps only the pointer, so the mesh's
        // arrays must stay in place until the draw is done, and no array buffer may be bound here.
        vx_glVertexAttribPointer(attribute.mLocation, array->getDimension(), GL_FLOAT, GL_FALSE, 0,
                                 array->getArray().size() ? array->getData() : nullptr);
    }
}

void disableCompactMeshAttribs(const vx::list<vxRen::MeshAttribute>& attributes)
{
    // Arrays the mesh lacked are disabled too, which changes nothing in the GL, so the mesh itself
    // is not needed.
    for (const vxRen::MeshAttribute& attribute : attributes)
        if (attribute.mLocation >= 0)
            vx_glDisableVertexAttribArray(attribute.mLocation);
}

void enableAttribs(const vx::Reference<Geometry>& geometry, const vx::list<vxRen::MeshAttribute>& attributes)
{
    if (auto* compact = dynamic_cast<const CompactMeshGeometry*>(geometry.get())) {
        enableCompactMeshAttribs(compact->mesh(), attributes);
    } else if (auto* mesh = dynamic_cast<const Mesh*>(geometry.get())) {
        for (const vxRen::MeshAttribute& attribute : attributes) {
            VertexAttributeBuffer* buffer = bufferFor(*mesh, attribute);
            if (attribute.mLocation < 0 || !buffer)
                continue;
            const VertexAttribute* description = attribute.mValue == VertexAttribute::kNone
                                                     ? buffer->getAttribute(attribute.mName)
                                                     : buffer->getAttributeByID(VertexAttribute::ID(attribute.mValue));
            // The bind must precede vx_glVertexAttribPointer, which records the buffer bound at
            // that moment. Attributes that share a buffer bind it once each.
            buffer->getKey()->bind();
            // Offset and stride are counted in floats and turned into bytes: offset 3 and stride 8
            // become 12 and 32.
            const std::uintptr_t offset = buffer->getOffset(attribute.mName) * sizeof(float);
            vx_glEnableVertexAttribArray(attribute.mLocation);
            vx_glVertexAttribPointer(attribute.mLocation, description->mComponents, GL_FLOAT, GL_FALSE,
                                     buffer->getStride() * sizeof(float), reinterpret_cast<const void*>(offset));
        }
    }
}

void disableAttribs(const vx::Reference<Geometry>& geometry, const vx::list<vxRen::MeshAttribute>& attributes)
{
    if (dynamic_cast<const CompactMeshGeometry*>(geometry.get())) {
        disableCompactMeshAttribs(attributes);
    } else if (auto* mesh = dynamic_cast<const Mesh*>(geometry.get())) {
        for (const vxRen::MeshAttribute& attribute : attributes) {
            VertexAttributeBuffer* buffer = bufferFor(*mesh, attribute);
            // The same test as in enableAttribs, so each bind there meets one unbind here; a
            // different list would leave the two out of step.
            if (attribute.mLocation < 0 || !buffer)
                continue;
            vx_glDisableVertexAttribArray(attribute.mLocation);
            buffer->getKey()->unbind();
        }
    }
}

}  // namespace akGR

// vxRen::ShadedDraw, the frame's drawing of a vertex cache: opaque chunks by
// algorithm and format code, then transparent objects back to front.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Render/defn/vxRenShading.h"

namespace vxGeom {
class Camera;
class CompactMesh;
}  // namespace vxGeom

namespace vxRen {

class CacheGroup;
class DeviceContext;
class DrawChunk;
class DrawObject;
class MeshShortIndices;
class StateMachine;

/// What the algorithms and passes of one draw get: neither is owned.
class ShadedDrawContext {
public:
    ShadedDrawContext() = default;
    virtual ~ShadedDrawContext();

    void setDeviceContext(DeviceContext* context) { mDeviceContext = context; }
    DeviceContext* deviceContext() const { return mDeviceContext; }
    void setCamera(const vxGeom::Camera* camera) { mCamera = camera; }
    const vxGeom::Camera* getCamera() const { return mCamera; }

private:
    DeviceContext* mDeviceContext = nullptr;
    const vxGeom::Camera* mCamera = nullptr;
};

using FormatChunks = vx::map<int, vx::list<DrawChunk*>>;

class ShadedDraw {
public:
    ShadedDraw() = default;
    virtual ~ShadedDraw();
    ShadedDraw(const ShadedDraw&) = delete;
    ShadedDraw& operator=(const ShadedDraw&) = delete;

    /// The algorithm that draws a partition key.
    virtual ShadingAlg* getShadingAlg(ShadingAlg* key) = 0;
    /// Prepares the context for one object, or for none.
    virtual void resetDrawContext(ShadedDrawContext* context, DrawObject* object) = 0;
    virtual void preAlg(ShadingAlg& alg) = 0;
    virtual void postAlg(ShadingAlg& alg) = 0;

    void setDrawContext(ShadedDrawContext* context) { mContext = context; }

    /// Every pass of every partition entry, transparent or not, gets the scene.
    void preFrame(vx::list<CacheGroup*>& groups, SceneContext* scene);
    void drawOpaqueObjects(vx::list<CacheGroup*>& groups, bool activeOnly);
    /// `chunked` draws a multi-source chunk's source through its sub-indices
    /// rather than from its own meshes.
    void drawTransparentObjects(vx::list<CacheGroup*>& groups, bool activeOnly, bool chunked);

    void drawByShader(ShadingAlg* key, FormatChunks& formats, bool activeOnly);
    void drawPerObject(ShadingAlg& alg, FormatChunks& formats, bool activeOnly);
    void drawByChunks(ShadingAlg& alg, FormatChunks& formats, bool activeOnly);
    void setupForTransparency(ShadingAlg* alg, DrawChunk& chunk, const vxLinear::AffineMatrixFlt& modelView,
                              const vxLinear::ProjMatrixFlt* transform, bool flipped, bool activeOnly);
    /// With an object, only its triangles of the chunk mesh.
    void drawChunk(DrawChunk& chunk, ShadingPass& pass, DrawObject* object);
    /// Advances `index` by one per mesh with vertices, or by one for an
    /// inactive object skipped under activeOnly.
    void drawObject(DrawChunk* chunk, ShadingPass& pass, DrawObject* object, int& index, bool activeOnly);
    void drawMeshShaded(const vxGeom::CompactMesh& mesh, ShadingPass& pass, bool unused, bool singleCopy,
                        const MeshShortIndices* indices, int* offset, int* count);

    struct TransparentNode {
        DrawChunk* chunk;
        DrawObject* object;
        ShadingAlg* alg;
        float x, y, z;
        const vxLinear::ProjMatrixFlt* transform;
        bool flipped;
    };

private:
    StateMachine& stateMachine() const;
    void drawTransparentNode(TransparentNode& node, ShadingPass& pass, bool chunked, bool activeOnly, int& counter);
    void drawTransparentNodes(bool activeOnly, bool chunked);

    ShadedDrawContext* mContext = nullptr;
    vx::list<TransparentNode> mTransparent;
};

}  // namespace vxRen

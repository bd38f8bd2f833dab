// vxRen::ShadingAlg and vxRen::ShadingPass, the shading interfaces the
// graphics framework implements for its materials and the shaded draw drives.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/String/vxStringCString.h"

namespace vxGeom {
class CompactMesh;
}

namespace vxRen {

class DeviceContext;
class DrawChunk;
class DrawObject;
class MeshAttribute;
class ShadedDrawContext;
class ShadingPass;

/// Per-frame scene data handed through to the passes unread.
class SceneContext {
public:
    virtual ~SceneContext() = default;
};

/// A class of objects shaded alike, as a sequence of passes. A pass loop is
/// reset(context), then while morePasses(): getPass(), use it, nextPass().
class ShadingAlg {
public:
    virtual ~ShadingAlg() = default;
    /// Objects of equivalent algorithms share chunks and passes.
    virtual bool equivalent(const ShadingAlg& other) const = 0;
    /// Strict, and neither is before the other when equivalent.
    virtual bool operator<(const ShadingAlg& other) const = 0;
    virtual bool multipass() = 0;
    virtual bool morePasses() = 0;
    virtual void nextPass() = 0;
    virtual ShadingPass* getPass() = 0;
    virtual void reset(ShadedDrawContext* context) = 0;
    virtual bool hasTransparency() = 0;
    virtual bool hasPerObjectShading() = 0;
    virtual bool hasShaderGlow() = 0;
    virtual bool isHiddenGlowSource() = 0;
    virtual bool doubleSided() { return true; }

    /// For the draw channel's messages.
    vxString::CString mName;
};

class ShadingPass {
public:
    virtual ~ShadingPass() = default;
    virtual void enable() = 0;
    virtual bool wantDraw() { return true; }
    virtual void disable() = 0;
    virtual void preFrame(SceneContext*) {}
    virtual void preChunk(DrawChunk& chunk) = 0;
    virtual void postChunk(DrawChunk&) {}
    /// `meshCounter` runs over all meshes of one draw.
    virtual void preObject(DrawChunk* chunk, DrawObject* object, int meshCounter) = 0;
    virtual void postObject(DrawChunk*, int) {}
    virtual void preMesh(const vxGeom::CompactMesh&) {}
    virtual void postMesh(const vxGeom::CompactMesh&) {}
    /// Appends the vertex inputs the pass needs, in binding order.
    virtual void getAttributes(DeviceContext& context, vx::list<MeshAttribute>& attributes) = 0;
    /// Other than 1, the mesh draw thins the triangles to about 1/stride.
    virtual float stride() { return 1.0f; }
};

}  // namespace vxRen

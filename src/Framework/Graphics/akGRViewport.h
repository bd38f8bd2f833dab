// akGR::Viewport, a camera looking at a scene, optionally kept as an image
// in a backing-store framebuffer and only re-blitted.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

namespace akGR {

class Scene;

/// With backing store the scene is rendered once into a pooled framebuffer
/// of the viewport's size, and later draws show that image until the
/// setting changes, the size changes or the cache drops the framebuffer;
/// changes of the scene are not seen meanwhile.
class Viewport : public vx::ReferenceCount {
public:
    Viewport(const vxGeom::Camera& camera, vx::Reference<Scene> scene);
    ~Viewport() override;

    void setCamera(const vxGeom::Camera& camera) { mCamera = camera; }
    const vxGeom::Camera& getCamera() const { return mCamera; }
    const vx::Reference<Scene>& getScene() const { return mScene; }
    void setActivate(bool on) { mActive = on; }
    bool isActive() const { return mActive; }
    /// A change drops the held image, so the next draw renders anew.
    void setBackingStore(bool on);
    bool getBackingStore() const { return mBackingStore; }
    /// The framebuffer of the stored image; empty until rendered.
    const FBOKey& getBackingKey() const { return mBackingKey; }

    /// The scene with the camera, or the backing-store image.
    void draw();
    /// Blits the backing-store image over the viewport.
    void drawBackingStore();
    /// "View: <name>" on "Graphics Draw".
    void log() const;

    virtual void preDraw() {}
    virtual void postDraw() {}

    vxString::IString mName;

private:
    bool backingStoreReusable(double width, double height) const;
    void renderBackingStore(double width, double height);

    vxGeom::Camera mCamera;
    vx::Reference<Scene> mScene;
    bool mActive = true;
    FBOKey mBackingKey;
    vx::Reference<vxGeom::CompactMesh> mBackingQuad;
    bool mBackingStore = false;
};

}  // namespace akGR

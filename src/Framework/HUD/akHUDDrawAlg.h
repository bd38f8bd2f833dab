// akHUD::DrawAlg, which turns a HUD tree into retained draw items and lays
// out the viewports and render targets that show it over the 3D view.
//
// Every View2d has its own scene and a viewport whose orthographic camera
// covers the view's visible rectangle on screen; the viewports are attached
// frame by frame, in paint order, to the main render target. Only items
// whose modification flags say so are emitted again.
//
// An embedded 3D view renders its 3D view into an offscreen texture, which
// it shows as a textured rectangle; an embedded 2D view renders its 2D tree
// into an offscreen texture on a mesh. Offscreen targets render only in
// frames in which something under them changed.
//
// Hit testing picks the retained items of one view's scene at a time, front
// to back, so a view is hit only where it drew something opaque.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/HUD/akHUDHitItem.h"

namespace akGR {
class DrawSystem;
class RenderTarget;
class Scene;
class Viewport;
struct DrawContext;
}  // namespace akGR

namespace akHUD {

class EmbeddedView2d;
class EmbeddedView3d;
class Item;
class Object3d;
class View2d;
class View3d;

/// One per HUD manager. Main thread only; the draw system outlives it and
/// the root view stays valid while set.
class DrawAlg : public vxRTB::SignalClient {
public:
    /// What a view is drawn with, made on its first use in any pass.
    struct DrawData {
        DrawData(const View2d* view, vx::Reference<akGR::Viewport> viewport, vxRTB::Connection* connection);
        ~DrawData();
        DrawData(const DrawData&) = delete;
        DrawData& operator=(const DrawData&) = delete;

        const View2d* view;
        vx::Reference<akGR::Viewport> viewport;
        vxRTB::Connection* connection;
        /// The target the viewport is attached to in this frame, or null.
        vx::Reference<akGR::RenderTarget> target;
        // Only for an embedded 3D view and for the view an embedded 2D view
        // shows: the texture the content is rendered into, and its scene.
        vx::Reference<akGR::RenderTarget> offscreenTarget;
        vx::Reference<akGR::Scene> offscreenScene;
        akGR::FBOKey fboKey;
    };

    /// Takes a draw identifier and attaches the main target ("HUD Draw Alg",
    /// not cleared) at the end of the draw system's list.
    explicit DrawAlg(akGR::DrawSystem* system);
    ~DrawAlg();
    DrawAlg(const DrawAlg&) = delete;
    DrawAlg& operator=(const DrawAlg&) = delete;

    void setRoot(const View2d* root) { mRoot = root; }
    /// Emits the modified parts of the tree; leaves the active scene as it was.
    void draw();
    /// Attaches the visible views' viewports.
    void onPreDraw();
    /// Clears every modification flag.
    void onPostDraw();

    /// The draw pass's filter: lays a view out, then passes a visible item
    /// that is modified, below a modified item or above a change.
    static bool drawShouldVisit(const Item* item);

    /// The view's draw data, made when it has none.
    DrawData* findDrawData(const View2d* view);
    /// Fills the camera of the view's visible rectangle; true when it is empty.
    bool getAbsoluteCamera(const View2d* view, vxGeom::Camera& camera) const;
    /// Multiplies into `m` the transform from view coordinates to those of
    /// the view's viewport (y up).
    void getViewToViewport(const View2d* view, vxLinear::AffineMatrix2& m) const;

    /// The item under a point of the document viewport (pixels, y up): at
    /// most one hit, the front-most enabled item drawn opaque there.
    void hitTest(const vxLinear::Point2& point, vx::vector<HitItem>& result);
    /// The same over one view's subtree; the point is in pixels of the
    /// view's top view, y up.
    void hitTest(const vxLinear::Point2& point, View2d* view, vx::vector<HitItem>& result);
    /// Continues a hit on an embedded 3D view as a pick in its 3D scene.
    void hitTest(const vxLinear::Point2& point, EmbeddedView3d* view, vx::vector<HitItem>& result);

    int drawID() const { return mDrawID; }
    akGR::DrawSystem* drawSystem() const { return mDrawSystem; }
    const vx::Reference<akGR::RenderTarget>& mainTarget() const { return mMainTarget; }

private:
    class DrawTraversalState;
    class RasterTraversalState;
    using Map = vx::map<const View2d*, DrawData*>;

    DrawData* createDrawData(const View2d* view);
    void removeDrawData(Map::iterator position);
    void onRemoved(View2d* view);
    void draw(akGR::DrawContext& context, const View2d* view);
    void draw(akGR::DrawContext& context, const Object3d* object);
    /// Makes the offscreen target and scene of an embedded 3D view or of the
    /// view an embedded 2D view shows, when it has none or its buffer no
    /// longer has the view's whole-pixel size.
    void updateOffscreenResources(DrawData& data);
    /// The 2D stage on the view an embedded 2D view shows, at the point of
    /// its mesh under `point` (pixels of the 3D view's buffer).
    void hitTestEmbeddedView2d(const vxLinear::Point2& point, const View3d& view3d, const EmbeddedView2d& object,
                               vx::vector<HitItem>& result);

    akGR::DrawSystem* mDrawSystem;
    const View2d* mRoot = nullptr;
    int mDrawID;
    Map mDrawData;
    vx::Reference<akGR::RenderTarget> mMainTarget;
    vx::Reference<DrawTraversalState> mDrawState;
};

}  // namespace akHUD

// akHUD::DrawAlg, which turns a HUD tree into retained draw items and lays
// out the viewports and render targets that show it over the 3D view.
//
// Every View2d has its own scene and a viewport whose orthographic camera
// covers the view's visible rectangle on screen; the viewports are attached
// frame by frame, in paint order, to the main render target. Only items
// whose modification flags say so are emitted again.
//
// Not yet here: the 3D side of the tree. An embedded 3D view renders its 3D
// view offscreen, which needs the graphics framework's 3D scene passes, and
// the objects and embedded 2D views inside it are reached only through it.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"

namespace akGR {
class DrawSystem;
class RenderTarget;
class Viewport;
struct DrawContext;
}  // namespace akGR

namespace akHUD {

class Item;
class View2d;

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

    int drawID() const { return mDrawID; }
    akGR::DrawSystem* drawSystem() const { return mDrawSystem; }
    const vx::Reference<akGR::RenderTarget>& mainTarget() const { return mMainTarget; }

private:
    class DrawTraversalState;
    using Map = vx::map<const View2d*, DrawData*>;

    DrawData* createDrawData(const View2d* view);
    void removeDrawData(Map::iterator position);
    void onRemoved(View2d* view);
    void draw(akGR::DrawContext& context, const View2d* view);

    akGR::DrawSystem* mDrawSystem;
    const View2d* mRoot = nullptr;
    int mDrawID;
    Map mDrawData;
    vx::Reference<akGR::RenderTarget> mMainTarget;
    vx::Reference<DrawTraversalState> mDrawState;
};

}  // namespace akHUD

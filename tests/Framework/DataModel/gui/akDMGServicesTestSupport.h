// What the document view's tests without GL share: the services that the application's
// document registers for its view (a loader over the packaged resources, a
// draw system, the data-model algorithms' transaction manager, the
// modelling planes), a scene that records what is filed, and cameras.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/alg/akDMATxnManager.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <memory>
#include <string>
#include <vector>

namespace dmgtest {

/// Keeps what is filed, in order; draws nothing.
class RecordingScene : public akGR::DrawItemScene {
public:
    RecordingScene() : DrawItemScene(nullptr) {}
    void modified(akGR::DrawItem& item, ModificationType type) override
    {
        if (type == kAdded)
            items.push_back(&item);
        else if (type == kRemoved)
            items.remove(&item);
    }
    void draw(const vxGeom::Camera&) override {}
    const vx::list<akGR::DrawItem*>& getItemsInDrawOrder() const override { return items; }
    void getBoundingBox(vxGeom::BoundingBox&, akGR::ItemFilter) const override {}

    /// The filed items whose debug string is `name`.
    std::vector<akGR::DrawItem*> named(const std::string& name) const
    {
        std::vector<akGR::DrawItem*> out;
        for (akGR::DrawItem* item : items)
            if (name == item->mDebugString.asChar())
                out.push_back(item);
        return out;
    }

    vx::list<akGR::DrawItem*> items;
};

/// The services of an open document's view, added to a call information
/// table by install. The loader reads the resources the build copies beside
/// the test executable; the draw system files into a recording scene.
struct ViewServices {
    explicit ViewServices(akTXN::Manager& txn) : dmaTxn(txn) { drawSystem.setActiveScene(scene); }

    void install(akSupport::CallInfo& table)
    {
        table.add(&loader);
        table.add(&drawSystem);
        table.add(&dmaTxn);
        table.add(&planes);
    }

    akRES::Loader loader{nullptr};
    akGR::DrawSystem drawSystem{loader};
    vx::Reference<RecordingScene> scene{new RecordingScene};
    akDMA::TxnManager dmaTxn;
    akDMG::ModelingPlanes planes;
};

/// A perspective camera over a width × height viewport at `eye`, looking at
/// `target` with `up`, seeing ±0.5 at distance 1, depths 1 to 100.
inline vxGeom::Camera lookingCamera(const vxLinear::Point& eye, const vxLinear::Point& target,
                                    const vxLinear::Normal& up, int width = 100, int height = 100)
{
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(width, height);
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(false);
    frustum.setFrame(vxLinear::Tuple2(-0.5, -0.5), vxLinear::Tuple2(0.5, 0.5));
    frustum.setDepthRange(1, 100, false);
    camera.setFrustum(frustum);
    camera.setWorldToEye(target, eye, up);
    return camera;
}

/// The viewport pixel at which the camera shows `p`.
inline vxLinear::Point2 screenOf(const vxGeom::Camera& camera, const vxLinear::Point& p)
{
    vxLinear::Point window;
    camera.project(p, window, false);
    return vxLinear::Point2(window.mX, window.mY);
}

}  // namespace dmgtest

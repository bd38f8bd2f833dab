// akDMG::GraphicsPipeline, a document's view onto its draw system.
#pragma once

namespace akGR {
class DrawSystem;
}
namespace vxGeom {
struct BoundingBox;
class Camera;
}  // namespace vxGeom

namespace akDMG {

/// Registered in the document's call information under this type; the one
/// implementation is Default3DPipeline. Main thread only.
class GraphicsPipeline {
public:
    explicit GraphicsPipeline(akGR::DrawSystem& system) : mDrawSystem(system) {}
    virtual ~GraphicsPipeline() = default;
    GraphicsPipeline(const GraphicsPipeline&) = delete;
    GraphicsPipeline& operator=(const GraphicsPipeline&) = delete;

    /// The box of the active scene's items.
    virtual void getBoundingBox(vxGeom::BoundingBox& box) const = 0;
    /// The camera of the document's view.
    virtual void setCamera(const vxGeom::Camera& camera) = 0;

    akGR::DrawSystem& getDrawSystem() const { return mDrawSystem; }

protected:
    akGR::DrawSystem& mDrawSystem;
};

}  // namespace akDMG

// akDMG::MeshSnapFactory, snapping to a plain document mesh.
#pragma once

#include "Framework/DataModel/gui/snapping/akDMGSnapItem.h"

namespace akDMD {
class Mesh;
}

namespace akDMG {

/// Makes one item of priority 2 for its mesh. The item snaps whenever the
/// pointer is over the mesh (the first sub-mesh hit, in index order, wins):
/// to the first corner of the hit triangle, in the triangle's index order,
/// that lies within the snap distance of the surface point on screen, else
/// to the surface point; its result shows "DMG/PointSnapResult" or
/// "DMG/SurfaceSnapResult". It tears as soon as the pointer leaves the mesh.
/// Needs the document camera in the current call information; without it
/// nothing snaps and "Snapping" says so.
class MeshSnapFactory : public SnapItemFactory {
public:
    /// Not owned.
    explicit MeshSnapFactory(akDMD::Mesh* mesh) : mMesh(mesh) {}

    void getItems(SnapItemSet& items) override;

private:
    akDMD::Mesh* mMesh;
};

}  // namespace akDMG

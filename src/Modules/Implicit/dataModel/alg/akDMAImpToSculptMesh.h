// akDMA::ImpToSculptMesh, the background half of a bake: a skeleton's body as
// a charted sculpt mesh, handed to the main thread to join the document.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <memory>

namespace akDMD {
class Skeleton;
}
namespace akTXN {
class Manager;
}
namespace vxOS {
class AppOutput;
}
namespace vxUtil {
class Progress;
}

namespace akDMA {

struct ImpBakeSkeleton;

/// run() builds the mesh on the bake's thread, on a transaction manager of
/// its own that records nothing, so that the thread touches no main-thread
/// state (the document's manager above all) and only reads the document;
/// back on the main thread takeMesh() makes the mesh the document's.
class ImpToSculptMesh {
public:
    ImpToSculptMesh();
    /// Main thread; drops a mesh that was not taken.
    ~ImpToSculptMesh();
    ImpToSculptMesh(const ImpToSculptMesh&) = delete;
    ImpToSculptMesh& operator=(const ImpToSculptMesh&) = delete;

    /// The bake's thread, once: the half body (0.35 of `progress`), then its
    /// charts, mirrored whole (0.65). False, with the reason on `output` or
    /// standard output, when the body has no surface, a step fails or
    /// `progress` is cancelled.
    bool run(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton, vxUtil::Progress& progress);

    /// run() in its two halves: body() is the only half that reads the
    /// skeleton and its body, or the copy made of them where the document
    /// may be read; charts() works on what body() made. Each false as run()
    /// is.
    bool body(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton, vxUtil::Progress& progress);
    bool body(vxOS::AppOutput& output, const ImpBakeSkeleton& skeleton, vxUtil::Progress& progress);
    bool charts(vxOS::AppOutput& output, vxUtil::Progress& progress);

    /// Main thread, after run() returned: the mesh, now `manager`'s and
    /// recorded as created in its open transaction (akSCP::adoptMesh); null
    /// when run() made none or it was taken.
    vx::Reference<akSCP::Mesh> takeMesh(akTXN::Manager& manager);

private:
    vx::Reference<vxGeom::CompactMesh> mBody;  // from body() until charts()
    std::unique_ptr<akTXN::Manager> mManager;  // made by charts() on the bake's thread
    vx::Reference<akSCP::Mesh> mMesh;          // on mManager until taken
};

}  // namespace akDMA

// libFuzzer entry over the camera's sub-packets: any bytes must end in a
// status, never a crash or undefined behaviour, whether in the read or in
// the projections that the camera's users then make from what was read.
//
// Input as ioFuzzPackets.h says: each "fuzz.body" packet holds one camera,
// as the camera's owner writes it into its own packet. The test build
// replays the corpus in tests/data/GeomCameraPackets/corpus.

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"

namespace {

using vxGeom::Camera;

class Reader : public vxGeom::packetFile::ReadInterface {
public:
    using ReadInterface::ReadInterface;

    void body()
    {
        Camera camera;
        readCamera(camera);
        camera.update();
        vxLinear::ProjMatrix m;
        camera.getWorldToViewport(m);
        camera.getViewportToWorld(m);
        camera.getPickMatrix(vxLinear::Point2(1, 2), m, 3);
        vxLinear::Line ray;
        camera.getWorldSpaceRay(vxLinear::Point2(4, 5), ray);
        vxLinear::Point p;
        camera.getWorldSpacePoint(vxLinear::Point2(6, 7), 0.5, p);
        camera.project(vxLinear::Point(1, 2, 3), p, true);
        double distance;
        camera.pixelDistance(vxLinear::Point(0, 0, 0), vxLinear::Point(1, 1, 1), distance);
        camera.pixelScaleForDepth(2, 1);
    }
    void finish() {}
};

void registerTypes(ioPacketRegistry& registry, Reader* reader)
{
    registry.supportedType(new ioFuzz::BodyType<Reader>(reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioFuzz::readInput<Reader>(data, size, registerTypes);
    return 0;
}

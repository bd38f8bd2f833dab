/*
 * Describes the current camera as nested dictionaries for a project's metadata. It reads the
 * camera from the service table, converts its vectors and angle into property list items through
 * the two insert helpers, and gathers them under "camera", beside a format version and a fixed
 * "world" orientation.
 */
#include "Framework/DataModel/alg/akDMACameraJSON.h"

#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <stdexcept>

namespace akDMA {

namespace {

// The key gets an array with the numbers in the order of the vector; callers pass x, y, z.
void insert(akPLST::Dictionary& dictionary, const char* key, const vx::vector<double>& values)
{
    akPLST::ItemRef item;
    akPLST::convert(item, values);
    dictionary.insert(key, item);
}

void insert(akPLST::Dictionary& dictionary, const char* key, double value)
{
    akPLST::ItemRef item;
    akPLST::convert(item, value);
    dictionary.insert(key, item);
}

}  // namespace

vx::Reference<akPLST::Dictionary> getCameraAsJSON()
{
    const akDMD::Camera* attribute = akSupport::ci().get<akDMD::Camera>();
    if (!attribute)
        throw std::runtime_error("document model: no camera in the service table to describe");
    const vxGeom::Camera& camera = attribute->get();
    const vxLinear::Point eye = camera.getEyeLocation();
    const vxLinear::Normal view = camera.getViewVector();
    const vxLinear::Normal up = camera.getUpVector();
    // The view angle is not read from the camera directly: getFrustum fills this object, which
    // then gives the angle in radians.
    vxGeom::AngleAspect frustum;
    camera.getFrustum(frustum);

    vx::Reference<akPLST::Dictionary> description = new akPLST::Dictionary;
    akPLST::ItemRef version;
    // Converted directly as an int; the helper above would pass it on as a double.
    akPLST::convert(version, 1);
    description->insert("version", version);

    vx::Reference<akPLST::Dictionary> cameraEntry = new akPLST::Dictionary;
    insert(*cameraEntry, "eye", vx::vector<double>{eye.mX, eye.mY, eye.mZ});
    insert(*cameraEntry, "view", vx::vector<double>{view.mX, view.mY, view.mZ});
    insert(*cameraEntry, "up", vx::vector<double>{up.mX, up.mY, up.mZ});
    insert(*cameraEntry, "fov", frustum.getAngleOfViewRad());
    description->insert("camera", cameraEntry);

    vx::Reference<akPLST::Dictionary> world = new akPLST::Dictionary;
    // Constants that do not depend on the camera: Z points up and the front faces along negative
    // Y.
    insert(*world, "up", vx::vector<double>{0.0, 0.0, 1.0});
    insert(*world, "front", vx::vector<double>{0.0, -1.0, 0.0});
    description->insert("world", world);
    return description;
}

}  // namespace akDMA

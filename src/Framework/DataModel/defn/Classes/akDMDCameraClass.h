// akDMD::CameraClass, the class of the document's camera object, and
// akDMD::createCamera.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class Camera;

/// "qolm.ak.dmd.cameraClass": objects with one Camera attribute.
class CameraClass : public Class {
public:
    CameraClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new camera object, in no document, made by the camera class of the
/// service table's ClassRegistry; its Camera attribute.
Camera* createCamera();

}  // namespace akDMD

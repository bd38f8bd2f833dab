// The state uniforms: standard inputs whose value every setupUniforms
// recomputes from the render-state machine's matrices or from the camera.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRUniform.h"

namespace akGR {

/// "ModelViewMatrix": the state machine's model-view matrix.
class MVUniform : public UniformT<vxLinear::ProjMatrixFlt> {
public:
    MVUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "ModelViewProjMatrix": model-view, then projection, multiplied in doubles.
class MVPUniform : public UniformT<vxLinear::ProjMatrixFlt> {
public:
    MVPUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "ModelViewNormalMatrix": the inverse transpose of the model-view
/// matrix's linear part, without translation.
class MVNormalUniform : public UniformT<vxLinear::ProjMatrixFlt> {
public:
    MVNormalUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "TextureMatrix": the state machine's texture matrix.
class TextureMatrixUniform : public UniformT<vxLinear::ProjMatrixFlt> {
public:
    TextureMatrixUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "camPosInWorld": the camera's eye in world space.
class CameraPositionWorldUniform : public UniformT<vxLinear::Point> {
public:
    CameraPositionWorldUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "NearClip": the camera frustum's near distance.
class CameraNearClipUniform : public UniformT<float> {
public:
    CameraNearClipUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// "ClipRange": the camera frustum's far minus near distance.
class CameraClipRangeUniform : public UniformT<float> {
public:
    CameraClipRangeUniform();
    void update(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;
};

/// The normal matrix of an affine transform as a 4 by 4 matrix: inverse
/// transpose of the linear part, no translation.
vxLinear::ProjMatrixFlt normalMatrix(const vxLinear::AffineMatrix& m);

}  // namespace akGR

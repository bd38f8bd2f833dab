// akDMG::SculptDirectionalLight, one shadow-casting light of the photo room.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

#include <memory>

namespace akGR {
class DrawSystem;
struct LightShadowUniforms;
}  // namespace akGR

namespace akDMG {

/// A directional light whose orthographic camera frames the surfaces of the
/// draw system's active scene and renders them into a variance shadow map:
/// the two moments of the light depth, blurred by two separable passes.
/// Maps are 256 × 256 with a 4-tap blur while interactive, 512 × 512 with a
/// 16-tap blur otherwise, in two 16-bit float channels (8-bit RGBA where the
/// context cannot render those). A light renders again only after its view, the
/// rig's tilt or rotation, or the interactive switch changed; colour,
/// intensity and shadow factor are read by the shaders as they are.
/// A new map is made a step at a time (its depth pass a slice per step), and
/// until it is done the light keeps the previous map and camera, so that a
/// picture never pairs one with the other.
///
/// Needs the draw system, with an active draw-item scene, in the current
/// call information; without them updateShadows renders nothing and says so
/// on "Graphics Draw". Main thread only, with the GL context current.
class SculptDirectionalLight : public vx::ReferenceCount {
public:
    SculptDirectionalLight();
    ~SculptDirectionalLight();

    // Each marks the shadows out of date when the value changes.
    void setView(const vxLinear::AffineMatrix& view);
    /// Degrees about the x axis.
    void setRigTilt(double degrees);
    /// Degrees about the z axis.
    void setRigRotation(double degrees);
    void setInteractive(bool interactive);

    void setColor(const vxUtil::Color& color) { mColor = color; }
    void setIntensity(double intensity) { mIntensity = intensity; }
    void setShadowFactor(double factor) { mShadowFactor = factor; }
    double shadowFactor() const { return mShadowFactor; }

    /// One step of bringing the shadow map up to date: a slice of its depth
    /// pass, or once that is drawn, its blurs, after which the new map and
    /// camera take the old ones' place. True once up to date.
    bool updateShadows();
    bool shadowsUpToDate() const { return mShadowsUpToDate; }
    /// The finished map's texture; empty before the first update.
    const vxKRCache::Key<akGR::FBOTextureKeyData>& shadowMap() const { return mShadowMapTexture; }
    /// Towards the light: the light camera's eye-space +z in world space.
    vxLinear::Normal direction() const;
    /// The colour times the intensity, alpha kept.
    vxUtil::Color colorWithIntensity() const;
    float nearClip() const;
    float clipRange() const;
    /// World to the light's clip space, then to the map's [0, 1] range.
    const vxLinear::ProjMatrixFlt& worldToLightClip() const { return mWorldToLightClip; }
    /// World to the light's eye space.
    const vxLinear::ProjMatrixFlt& worldToLight() const { return mWorldToLight; }
    /// The map, matrices, depth range and shadow factor into a shader's
    /// uniforms of one light.
    void applyShadow(akGR::LightShadowUniforms& uniforms) const;

private:
    struct Pending;

    // Stores a setting's new value; a change puts the shadows out of date,
    // and a map being made for the old value is dropped.
    template <class T>
    void change(T& setting, const T& value)
    {
        if (setting == value)
            return;
        setting = value;
        mShadowsUpToDate = false;
        mPending.reset();
    }
    /// Places a light camera over the active scene for a map of `size`;
    /// false without a draw system and active draw-item scene.
    bool setupCamera(vxGeom::Camera& camera, int size) const;
    /// The map being made: its camera and depth pass.
    bool startPending(akGR::DrawSystem& drawSystem);
    /// The depth pass drawn: blurs it into the shadow map, taking its camera.
    void finishPending(akGR::DrawSystem& drawSystem);

    vxUtil::Color mColor{1, 1, 1, 1};
    vxLinear::AffineMatrix mView;
    double mIntensity = 1.0;
    double mShadowFactor = 1.0;
    double mRigTilt = 0;
    double mRigRotation = 0;
    akGR::FBOKey mDepthMap;
    vxKRCache::Key<akGR::FBOTextureKeyData> mDepthMapTexture;
    vxKRCache::Key<akGR::Sampler2DKeyData> mDepthMapSampler;
    akGR::FBOKey mShadowMap;
    vxKRCache::Key<akGR::FBOTextureKeyData> mShadowMapTexture;
    vxKRCache::Key<akGR::Sampler2DKeyData> mShadowMapSampler;
    vxLinear::ProjMatrixFlt mWorldToLightClip;
    vxLinear::ProjMatrixFlt mWorldToLight;
    vxGeom::Camera mCamera;
    bool mInteractive = false;
    bool mShadowsUpToDate = false;
    std::unique_ptr<Pending> mPending;
};

}  // namespace akDMG

// akMNP::SkelManip, the base of the skeleton room's manipulators: the
// document's skeleton and its anatomy, joints and limbs drawn in x-ray over
// the body, picking under a finger, and the drag planes.
#pragma once

#include <memory>

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Manipulators/akMNPManipulator.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

namespace akDMD {
class Modification;
class Object;
}  // namespace akDMD
namespace akGR {
class Draw;
class RenderTarget;
class Shader;
class UVXrayShader;
class XrayShader;
}  // namespace akGR
namespace vxGeom {
class CompactMesh;
}

namespace akMNP {

/// Made while a document with a skeleton is current; without a skeleton it
/// draws nothing, claims nothing and says so on "Manips". Joints hidden by
/// the body are neither picked nor shown; the body's front and back depth
/// maps are rendered at half the view's size before the document's view
/// every frame, from the first draw or camera change to destruction.
class SkelManip : public Manipulator {
public:
    using Vertex = akDMD::Skeleton::Vertex;
    using Segment = akDMD::Skeleton::Segment;

    ~SkelManip() override;

    /// A joint was tapped; null: none is nominated any more.
    vxRTB::SignalArg<Vertex*> sigVertexNominated;
    /// Where the user worked, for the camera.
    vxRTB::SignalArg<const vxLinear::Point&> sigPointOfInterest;
    vxRTB::SignalVoid sigInteractionEnd;

    akDMD::Skeleton* skeleton() const { return mSkeleton; }
    double pixelsPerInch() const { return mPixelsPerInch; }

    /// The joint and the limb under the event; a null out-pointer is not
    /// looked for. Hidden ones are dropped; the limb's parameter is kept.
    void intersectSkeleton(const akEV::MouseEvent& event, Vertex** vertexOut, Segment** segmentOut) const;
    double segmentParam() const { return mSegmentParam; }
    /// The index of the line seen most nearly end-on; -1 when none is.
    int getDominantAxis(const vx::vector<vxLinear::Line>& lines) const;
    /// The world axis through the joint seen most nearly end-on.
    vxLinear::Line getDominantWorldAxis(const Vertex* vertex) const;
    /// The view ray through the pixel meets the plane through the line's
    /// point normal to its direction; the ray's own point when parallel.
    vxLinear::Point project(const vxLinear::Point2& screenPoint, const vxLinear::Line& plane) const;
    void updateDepthTarget(bool cameraOnly);

    /// Joints and limbs into the subclass's open emission. A joint image
    /// that did not resolve gives white squares of iconWidth.
    void drawVerts(akGR::Draw& draw);
    void drawSegs(akGR::Draw& draw);
    /// Shaders fading with the depth maps, which they bring up to date.
    vx::Reference<akGR::XrayShader> shader();
    vx::Reference<akGR::UVXrayShader> shaderTex();
    /// Emits an icon in viewport pixels centred on `at` (z ignored) with
    /// the draw's current state: the image at its pixel size, or a square
    /// of iconWidth when the image did not resolve.
    void drawIcon(akGR::Draw& draw, const akRES::ImageKey& image, const vxLinear::Point& at) const;
    /// The image's pixel width; 0.3 inch (wider than a pick) for one that did
    /// not resolve.
    int iconWidth(const akRES::ImageKey& image) const;
    /// The image of the registered loader; null when none resolves.
    static akRES::ImageKey imageKey(const char* name);

protected:
    /// The joint image names the icon drawn at each joint; null: none (the
    /// manipulator then draws limbs only).
    explicit SkelManip(const char* jointImageName);

    virtual bool showVertex(const Vertex*) const { return true; }
    virtual void onObjectModified(const akDMD::Modification&) {}
    /// After undo or redo: nothing nominated any more.
    virtual void objectTxnModified(const akDMD::Object* object);
    void onCameraChanged(vxGeom::Camera* camera) override;

    /// The document camera, or null.
    const vxGeom::Camera* camera() const;
    /// True with a skeleton; else says on "Manips" what `what` could not do.
    bool usable(const char* what) const;

    akDMD::Skeleton* mSkeleton = nullptr;
    std::unique_ptr<akDMA::SkelAnatomy> mAnatomy;
    double mPixelsPerInch;

private:
    void objectModified(const akDMD::Modification& modification);
    void objectTxnModifiedSlot(const akDMD::Object* object) { objectTxnModified(object); }
    void releaseDepthTargets();

    akGR::FBOKey mFrontDepth;
    akGR::FBOKey mBackDepth;
    vx::Reference<akGR::RenderTarget> mFrontTarget;
    vx::Reference<akGR::RenderTarget> mBackTarget;
    vxKRCache::Key<akGR::FBOTextureKeyData> mFrontDepthTexture;
    vxKRCache::Key<akGR::FBOTextureKeyData> mBackDepthTexture;
    int mDepthWidth = 0;
    int mDepthHeight = 0;
    akRES::ImageKey mJointImage;
    vx::Reference<vxGeom::CompactMesh> mJointQuad;
    mutable double mSegmentParam = 0;
};

/// One mesh holding a copy of `mesh` under each placement, in order.
vx::Reference<vxGeom::CompactMesh> meshInstance(const vxGeom::CompactMesh& mesh,
                                                const vx::vector<vxLinear::AffineMatrix>& placements);

}  // namespace akMNP

// akDMG::SculptMeshDrawShading, the GPU textures of the sculpt mesh's charts
// and the choice of each chart's shader.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/akGRDrawPolicy.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akGR {
class Draw;
}
namespace akSCP {
class Chart;
class Mesh;
class Modification;
}  // namespace akSCP

namespace akDMG {

/// Per chart, in chart order: a cache key of the chart's texture image and
/// the key of an FBO of its size whose colour texture the cache fills from
/// that image whenever it makes the FBO (first use, after an eviction); both
/// cache entries go with the shading. A chart's image is uploaded lazily, by
/// apply, after the mesh reported its texture changed, or directly by the
/// GPU painting through writePixels.
///
/// A chart whose paint the painting could not read back into its image holds
/// unread paint: its FBO stays locked, so that the cache cannot make it again
/// from the image, until a read-back succeeds or an upload of an image
/// replaces the paint.
///
/// The chart count is that of construction. A chart that is not one of the
/// mesh's (null, or an index beyond that count) breaks the caller's contract:
/// nothing happens and the "Graphics Draw" debug code says so.
///
/// Main thread only, with the document's GL context current; the resource
/// cache and the draw system are found in the current call information.
class SculptMeshDrawShading {
public:
    /// Listens to the mesh's modifications.
    explicit SculptMeshDrawShading(const akSCP::Mesh& mesh);
    virtual ~SculptMeshDrawShading();
    SculptMeshDrawShading(const SculptMeshDrawShading&) = delete;
    SculptMeshDrawShading& operator=(const SculptMeshDrawShading&) = delete;

    /// Prepares the emitter for the chart's item: uploads the chart's image
    /// when its texture was marked modified, then sets the policy's shader
    /// over the chart's FBO; with "Draw Sculpt Chart Coloring" on, a flat
    /// colour per chart instead (the shader left as it is). A chart without
    /// texture coordinates, or a policy that is not a sculpt draw policy,
    /// gets no shader: the item shows the emitter's colour.
    void apply(akGR::Draw& draw, const akSCP::Chart* chart, vx::Reference<akGR::DrawPolicy> policy);
    /// Uploads the chart texture's current image into its FBO.
    void writePixels(const akSCP::Chart* chart);
    /// Uploads an RGBA image covering the FBO into it; any unread paint of
    /// the chart is gone.
    void writePixels(const akSCP::Chart* chart, vx::Reference<vxImage::Image> image);
    /// Reads the chart's FBO into an RGBA image (resized to the FBO). When
    /// GL cannot read it (an incomplete FBO, a lost context) the image is
    /// left as it was and the answer is false.
    bool readPixels(const akSCP::Chart* chart, vx::Reference<vxImage::Image> image);
    /// The chart's FBO key; empty for a chart that is not the mesh's.
    akGR::FBOKey getFBOKey(const akSCP::Chart* chart) const;
    /// Marks every chart texture modified (after undo or redo).
    void modified();
    /// Clears the modified marks of the charts set in `charts`, whose GPU
    /// textures the caller has already brought up to date.
    void clearModifiedFlags(const vxUtil::BitField& charts);
    /// Takes in the charts whose textures changed.
    void onMeshModified(const akSCP::Modification& modification);

    /// The charts whose images wait for their upload.
    const vxUtil::BitField& texturesModified() const { return mTexturesModified; }
    /// The charts whose textures hold paint their images lack.
    const vxUtil::BitField& unreadPaint() const { return mUnreadPaint; }
    /// Whether the chart's texture holds paint that its image lacks.
    void setUnreadPaint(const akSCP::Chart* chart, bool unread);

private:
    // The chart's index, or -1 (said on the debug code) when it is not the mesh's.
    int chartIndex(const akSCP::Chart* chart, const char* operation) const;

    vxRTB::SignalClient mSignalClient;
    const akSCP::Mesh& mMesh;
    vx::vector<akRES::ImageKey> mImageKeys;
    vx::vector<akGR::FBOKey> mFBOKeys;
    vxUtil::BitField mTexturesModified;
    vxUtil::BitField mUnreadPaint;
};

}  // namespace akDMG

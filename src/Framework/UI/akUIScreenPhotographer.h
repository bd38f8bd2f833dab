// akUI::ScreenPhotographer, an offscreen picture of the current document.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Resources/akRESExternalResource.h"

#include <chrono>
#include <memory>

namespace vxGeom {
class Camera;
}
namespace vxGL {
class Fence;
}
namespace vxRen {
class DrawSlices;
}
namespace akGR {
class TextureRenderTarget;
}

namespace akUI {

/// Draws the current document once into a buffer of its own, at its own
/// size, exactly as the document's view would show it: the same scene, a
/// copy of the graphics pipeline's current draw settings and the document
/// camera with the picture's aspect ratio. Pixels that nothing covers come
/// out as (0, 0, 0, 0). Callers choose what is drawn by changing the
/// pipeline's draw settings around the picture (the background is scene
/// item 0). The on-screen view is not touched.
///
/// Made on its caller's stack inside a document's engine context, which
/// holds the draw system, the graphics pipeline and the document camera.
/// Main thread only, with the document's GL context current.
class ScreenPhotographer {
public:
    /// `multisample` draws with four samples where the GL context offers
    /// multisampling, and with one where it does not; `flip` turns the image
    /// upside down after reading, so that its first row is the top of the
    /// picture. Nothing is drawn yet.
    ScreenPhotographer(int width, int height, bool multisample, bool flip);
    ~ScreenPhotographer();
    ScreenPhotographer(const ScreenPhotographer&) = delete;
    ScreenPhotographer& operator=(const ScreenPhotographer&) = delete;

    /// Draws the picture now and keeps it in place of the previous one, 8-bit
    /// RGBA with the bottom row first unless flipped; the draw system's
    /// preparations are finished first. A size that is not positive, a
    /// buffer the GL context cannot make or read, or a call outside a
    /// document's context leaves no image.
    void takeSnapshot();
    /// Hands the first slice of the picture's drawing to the GL
    /// (vxRen::DrawSlices), sending the document's sigOffscreenRenderBegin
    /// before and sigOffscreenRenderEnd after, and returns without waiting
    /// for the GL to finish it. Its buffer stays the picture's until
    /// readSnapshot. For a true picture the draw system is prepared.
    void drawSnapshot();
    /// Whether the GL has finished the picture drawSnapshot handed it (true
    /// when none is waiting): reading it then does not wait. Never waits:
    /// until the whole picture is handed to the GL, each call hands it the
    /// next slice; a multisampled picture is resolved once drawn, so it is
    /// asked again.
    bool snapshotDrawn();
    /// Reads the picture drawSnapshot handed to the GL, waiting for the GL
    /// if it has not finished, and keeps it in place of the previous one.
    /// Inside a document's context, as drawSnapshot.
    void readSnapshot();
    /// readSnapshot a band at a time, for a caller that must not hold its
    /// thread for the whole read: reads up to `rows` more of the picture's
    /// rows (at least one) straight into the image being made. True once the
    /// last is read and the picture kept as readSnapshot keeps it, or when
    /// none is waiting; until then there is no picture. A band GL cannot read
    /// ends the read with none. A drawing handed to the GL since the read
    /// began is read from its first row.
    bool readSnapshotRows(int rows);
    /// The last picture, or null.
    vx::Reference<vxImage::Image> getSnapshot() const { return mSnapshot; }
    /// The document camera with the picture's viewport, its aspect ratio
    /// width / height at the same angle of view, and near and far fitted to
    /// what the pipeline draws.
    vxGeom::Camera getCamera() const;

private:
    /// Sets the picture's buffer up and draws its first slice of `slice`.
    void startSnapshot(std::chrono::steady_clock::duration slice);
    void drawSlice();

    // Tells the resource cache of the picture's memory for the photographer's
    // lifetime, so that it makes room before the image is allocated.
    vx::Reference<akRES::ExternalResource> mMemoryMarker;
    vx::Reference<vxImage::Image> mSnapshot;
    // Between drawSnapshot and readSnapshot: the buffer drawn into, locked,
    // its drawing's slices, and the mark after its drawing, then after its
    // samples' resolve.
    vx::Reference<akGR::TextureRenderTarget> mTarget;
    std::unique_ptr<vxRen::DrawSlices> mSlices;
    std::unique_ptr<vxGL::Fence> mDrawn;
    bool mResolving = false;
    // While the picture is read in bands: the image being filled, the buffer
    // it is read from and how many rows of it are read.
    vx::Reference<vxImage::Image> mReading;
    vx::Reference<akGR::TextureRenderTarget> mReadFrom;
    int mRowsRead = 0;
    int mWidth;
    int mHeight;
    bool mMultisample;
    bool mFlip;
};

}  // namespace akUI

// akUI::ScreenPhotographer, an offscreen picture of the current document.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Resources/akRESExternalResource.h"

namespace vxGeom {
class Camera;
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

    /// Draws the picture now and keeps it in place of the previous one, 8-bit
    /// RGBA with the bottom row first unless flipped. Sends the document's
    /// sigOffscreenRenderBegin before and sigOffscreenRenderEnd after. A size
    /// that is not positive, a buffer the GL context cannot make or read, or
    /// a call outside a document's context leaves no image.
    void takeSnapshot();
    /// The last picture, or null.
    vx::Reference<vxImage::Image> getSnapshot() const { return mSnapshot; }
    /// The document camera with the picture's viewport, its aspect ratio
    /// width / height at the same angle of view, and near and far fitted to
    /// what the pipeline draws.
    vxGeom::Camera getCamera() const;

private:
    // Tells the resource cache of the picture's memory for the photographer's
    // lifetime, so that it makes room before the image is allocated.
    vx::Reference<akRES::ExternalResource> mMemoryMarker;
    vx::Reference<vxImage::Image> mSnapshot;
    int mWidth;
    int mHeight;
    bool mMultisample;
    bool mFlip;
};

}  // namespace akUI

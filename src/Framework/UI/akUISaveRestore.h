// akUI::renderThumbnail, save, saveAs, restore, import, readThumbnail and
// readThumbnailPNGInfo: the application's doors to project files.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMD {
class Document;
}
namespace akTXN {
class Manager;
}

namespace akUI {

class Document;

/// Broadcast by renderThumbnail before it takes the generic picture: a
/// module that draws the thumbnail better sets the image.
class RenderThumbnailMsg : public akSupport::Broadcaster::Message {
public:
    RenderThumbnailMsg(int width, int height) : mWidth(width), mHeight(height) {}
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    vx::Reference<vxImage::Image> getImage() const { return mImage; }
    void setImage(vx::Reference<vxImage::Image> image) { mImage = std::move(image); }

private:
    int mWidth;
    int mHeight;
    vx::Reference<vxImage::Image> mImage;
};

// Every function finds its services in the current call information
// (akSupport::ci()), reports failure as false or a null image and throws
// nothing of its own. Main thread only.

/// A picture of the current document of the given size: a module's answer to
/// RenderThumbnailMsg, or else an offscreen picture without the background
/// and, unless AK_THUMBNAIL_WANT_XRAY is set, without the x-ray passes; the
/// pipeline's draw settings are the same afterwards. Sends the document's
/// sigOffscreenRenderBegin before and sigOffscreenRenderEnd after. Null
/// without a current document or a picture.
vx::Reference<vxImage::Image> renderThumbnail(int width, int height);

/// Saves the current data-model document under `name` with a thumbnail of
/// `width` by `height` pixels and the metadata the modules give
/// (akPF::HeaderMetadataMsg; none when they give none). False, leaving any
/// file at `name` as it was, when there is no thumbnail or the file cannot
/// be written.
bool save(const vxString::IString& name, int width, int height);
/// False for an empty name, rendering nothing; else save().
bool saveAs(const vxString::IString& name, int width, int height);

/// Reads the project `name` into a new transaction manager and data-model
/// document, both the caller's on success. With `ask` the user first picks
/// the file with the factory's file dialog and `name` becomes the pick (also
/// when cancelled, which gives false). False, both outputs null, for a file
/// that does not read. A file that reads but holds no document gives true
/// with a null document: the caller makes a new one on the manager.
bool restore(akTXN::Manager*& manager, akDMD::Document*& document, vxString::IString& name, bool ask);

/// Lets the user pick a project and imports it as below; false when cancelled.
bool import(akTXN::Manager& manager, Document* document, akDMD::Document* model);
/// Merges the objects of the project `name` into `model` through `manager`,
/// inside the caller's transaction. On success the camera moves, over half a
/// second from the end of the current call, to frame the scene.
bool import(akTXN::Manager& manager, Document* document, akDMD::Document* model, const vxString::IString& name);

/// The decoded preview of the project `name`; null when its header does not read.
vx::Reference<vxImage::Image> readThumbnail(const vxString::IString& name);
/// Where the preview PNG lies in the project `name`: its byte offset and
/// length. False, both left as they were, when the header does not read.
bool readThumbnailPNGInfo(const vxString::IString& name, int& offset, int& size);

}  // namespace akUI

// akRES::ImageIO, the interface of the platform's image reader and writer. It
// is declared with the image type so that the framework core (the project
// header's preview) and the resource loader find the service without
// depending on the platform layer, which implements it (akImageIO).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"

namespace akRES {

/// Reads image files, encodes and decodes PNG bytes and names the
/// application's standard folders. One per application, found among the
/// services of the call information by this exact type.
class ImageIO {
public:
    ImageIO() = default;
    ImageIO(const ImageIO&) = delete;
    ImageIO& operator=(const ImageIO&) = delete;
    virtual ~ImageIO() = default;

    /// The picture of an image file, or null when it does not decode.
    virtual vx::Reference<vxImage::Image> load(const vxString::IString& path) = 0;
    /// The picture of a thumbnail's file, as load reads it; null also for a
    /// picture wider or taller than MaxThumbnailDimension, refused before
    /// anything is allocated for it.
    virtual vx::Reference<vxImage::Image> loadThumbnail(const vxString::IString& path) = 0;
    /// Encodes an image file; false when this service writes none.
    virtual bool save(vx::Reference<vxImage::Image> image, const vxString::IString& path) = 0;

    /// The root of the packaged resources; empty lets the resource loader
    /// find them beside the executable.
    virtual vxString::IString getResourceDirectory() { return vxString::IString(); }
    virtual vxString::IString getDocumentsDirectory() = 0;
    /// Where the user's own libraries are kept.
    virtual vxString::IString getAppSupportDirectory() = 0;
    /// The folder for temporary files.
    virtual vxString::IString getTemporaryDirectory() = 0;
    /// Created when missing.
    virtual vxString::IString getPrefsDirectory() = 0;

    /// Encodes an RGBA image (pixel type 1) as a complete PNG file, top row
    /// first, into a new array that the caller frees with delete[]. On failure
    /// (no image, another pixel type, an empty image) `data` is null and
    /// `size` 0.
    virtual void createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size) = 0;

    /// Decodes a complete PNG file held in memory into a new RGBA image, or
    /// null when the bytes do not decode.
    virtual vx::Reference<vxImage::Image> readPNGData(const unsigned char* data, unsigned int size) = 0;

    /// The largest width and height of a thumbnail that is decoded. The
    /// screens save 600 by 600 previews; a few kilobytes of PNG can claim a
    /// picture of gigabytes, which a browser of projects must not decode.
    static constexpr int MaxThumbnailDimension = 2048;
    /// Decodes a thumbnail, such as a project's preview, as readPNGData does;
    /// null also for a picture wider or taller than MaxThumbnailDimension,
    /// refused before anything is allocated for it.
    virtual vx::Reference<vxImage::Image> readThumbnailPNGData(const unsigned char* data, unsigned int size) = 0;
};

}  // namespace akRES

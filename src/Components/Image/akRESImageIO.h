// akRES::ImageIO, the interface of the application's image reader and writer
// service. It is declared with the image type so that the framework core (the
// project header's preview) can find the service without depending on the
// resources library, which implements it (akRES::PNGImageIO).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"

namespace akRES {

/// Encodes and decodes PNG bytes and names the application's temporary
/// directory. One per application, found among the services of the call
/// information by this exact type; a platform may derive from it.
class ImageIO {
public:
    ImageIO() = default;
    ImageIO(const ImageIO&) = delete;
    ImageIO& operator=(const ImageIO&) = delete;
    virtual ~ImageIO() = default;

    /// The folder for temporary files.
    virtual vxString::IString getTemporaryDirectory() = 0;

    /// Encodes an RGBA image (pixel type 1) as a complete PNG file, top row
    /// first, into a new array that the caller frees with delete[]. On failure
    /// (no image, another pixel type, an empty image) `data` is null and
    /// `size` 0.
    virtual void createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size) = 0;

    /// Decodes a complete PNG file held in memory into a new RGBA image, or
    /// null when the bytes do not decode.
    virtual vx::Reference<vxImage::Image> readPNGData(const unsigned char* data, unsigned int size) = 0;
};

}  // namespace akRES

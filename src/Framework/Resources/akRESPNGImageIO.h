// akRES::PNGImageIO, the image service of the application, over libpng.
#pragma once

#include "Components/Image/akRESImageIO.h"

namespace akRES {

/// The application's image service: PNG through libpng, temporary files under
/// vxOS::getTempDirectory(). Register it under akRES::ImageIO.
class PNGImageIO : public ImageIO {
public:
    vxString::IString getTemporaryDirectory() override;
    void createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size) override;
    /// Null also for a picture wider or taller than PNGMaxDimension, refused
    /// before anything is allocated for it.
    vx::Reference<vxImage::Image> readPNGData(const unsigned char* data, unsigned int size) override;
};

/// The largest width and height of a PNG picture that is read.
constexpr int PNGMaxDimension = 16384;

/// Decodes PNG bytes as PNGImageIO::readPNGData does, refusing a picture
/// wider or taller than maxDimension (at most PNGMaxDimension): for a caller
/// that wants no more than a thumbnail.
vx::Reference<vxImage::Image> readPNG(const unsigned char* data, unsigned int size, int maxDimension = PNGMaxDimension);

}  // namespace akRES

// vxImage::Image, the reference-counted raster every module shares.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/vxImagePixelTypes.h"

namespace vxImage {

/// An image of some pixel type; TypedImage owns the pixels. Row 0 is the
/// bottom row of a picture, as GL textures have it.
class Image : public vx::ReferenceCount {
public:
    explicit Image(PixelTypeId type) : mPixelType(type) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    PixelTypeId pixelType() const { return mPixelType; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    float recipWidth() const { return mRecipWidth; }
    float recipHeight() const { return mRecipHeight; }
    bool wrapU() const { return mWrapU; }
    bool wrapV() const { return mWrapV; }
    void setWrap(bool u, bool v)
    {
        mWrapU = u;
        mWrapV = v;
    }

    /// Bytes per pixel.
    virtual int sizeofPixel() const = 0;
    /// The pixel array, rows bottom first without gaps; null when empty.
    virtual const void* rawData() const = 0;
    virtual void* rawData() = 0;

protected:
    void setSize(int width, int height);

private:
    PixelTypeId mPixelType;
    int mWidth = 0;
    int mHeight = 0;
    // 1 / size, and 1 for a size that is not positive.
    float mRecipWidth = 1.0f;
    float mRecipHeight = 1.0f;
    bool mWrapU = false;
    bool mWrapV = false;
};

}  // namespace vxImage

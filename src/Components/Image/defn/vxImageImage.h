// vxImage::Image, the reference-counted raster every module shares.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImagePixelTypes.h"

namespace vxUtil {
struct IntRange2d;
}

namespace vxImage {

/// An image of some pixel type, its size and whether it repeats; the
/// TypedImage of the type owns the pixels, and code that needs them switches
/// on pixelType(). Row 0 is the bottom row of a picture, as GL textures have
/// it; only the borders to top-first files and platform pictures flip.
///
/// Images carry no lock: one thread fills an image, then it is shared
/// read-only.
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
    /// Whether samplers and the atlas packer repeat the image horizontally
    /// and vertically, rather than stopping at its edges.
    bool wrapU() const { return mWrapU; }
    bool wrapV() const { return mWrapV; }
    void setWrap(bool u, bool v)
    {
        mWrapU = u;
        mWrapV = v;
    }
    /// Origin (0, 0), size (width, height).
    void range(vxUtil::IntRange2d& range) const;

    /// Bytes per pixel.
    virtual int sizeofPixel() const = 0;
    /// The pixels' bytes, if any, plus the image object itself.
    virtual int numBytesUsed() const = 0;
    /// A new empty image of the same type; the caller takes the first
    /// reference.
    virtual Image* cloneType() const = 0;
    /// A new image of the same type, size, wrap flags and pixels.
    virtual Image* clone() const = 0;
    /// Changes the size of the array, not the picture: the pixels stay only
    /// when the count is unchanged, else a new array holds undefined values.
    /// False when an array was released for a size that holds no pixel (a
    /// side of 0 or less); true when the count is unchanged, also at 0.
    virtual bool resize(int width, int height) = 0;
    /// The pixel array, rows bottom first without gaps; null when empty.
    virtual const void* rawData() const = 0;
    virtual void* rawData() = 0;

protected:
    void setSize(int width, int height);
    void copyAttributes(const Image& other);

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

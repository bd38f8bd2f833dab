// vxRen::Sampler2D, a 2D texture that binds to a texture unit for sampling,
// with its size, wrap and filter settings.
#pragma once

#include <cstdint>

namespace vxRen {

enum MinificationFilter : int {
    kMinLinear = 0,
    kMinNearest = 1,
    kMinNearestMipmapNearest = 2,
    kMinLinearMipmapNearest = 3,
    kMinNearestMipmapLinear = 4,
    kMinLinearMipmapLinear = 5
};
enum MagnificationFilter : int { kMagLinear = 0, kMagNearest = 1 };

/// The GL filters; values outside the enumerations give GL_LINEAR.
unsigned int glFilter(MinificationFilter filter);
unsigned int glFilter(MagnificationFilter filter);

/// Bytes of a texture with a third more for its mipmaps, in 64 bits so that
/// large textures do not wrap.
std::uint64_t textureByteSize(int width, int height, int bytesPerPixel, bool mipmap);

class Sampler2D {
public:
    /// 0 × 0, repeating on both axes.
    explicit Sampler2D(bool mipmap) : mMinFilter(mipmap ? kMinLinearMipmapLinear : kMinLinear), mMipmap(mipmap) {}
    Sampler2D(int width, int height, bool wrapS, bool wrapT, bool mipmap)
        : mWidth(width), mHeight(height), mMinFilter(mipmap ? kMinLinearMipmapLinear : kMinLinear), mWrapS(wrapS),
          mWrapT(wrapT), mMipmap(mipmap)
    {
    }
    virtual ~Sampler2D() = default;
    Sampler2D(const Sampler2D&) = delete;
    Sampler2D& operator=(const Sampler2D&) = delete;

    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual void readPixels(int x, int y, int width, int height, char* out) = 0;

    void setUnit(int unit) { mUnit = unit; }
    /// GL repeat where on, clamp to edge where off; applied when bound.
    void setRepeat(bool s, bool t)
    {
        mWrapS = s;
        mWrapT = t;
    }
    bool repeatS() const { return mWrapS; }
    bool repeatT() const { return mWrapT; }
    int unit() const { return mUnit; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// The GL ES build keeps the filters it was made with.
    void setFilterMethod(MinificationFilter, MagnificationFilter) {}

protected:
    /// Sets wrap and filters of the texture bound to GL_TEXTURE_2D.
    void applySamplingParameters();

    int mUnit = 0;
    int mWidth = 0;
    int mHeight = 0;
    MinificationFilter mMinFilter;
    MagnificationFilter mMagFilter = kMagLinear;
    bool mWrapS = true;
    bool mWrapT = true;
    bool mCreated = false;
    bool mMipmap;
};

}  // namespace vxRen

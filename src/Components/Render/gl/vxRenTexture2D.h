// vxRen::Texture2D, a sampler backed by a GL texture loaded from raw data or
// from an image.
#pragma once

#include "Components/Render/defn/vxRenSampler2D.h"

namespace vxImage {
class Image;
}

namespace vxRen {

/// Units other than 0 are used only where multi-texturing is offered. The GL
/// name comes into being on the first load and goes with the object.
class Texture2D : public Sampler2D {
public:
    Texture2D(int unit, bool mipmap);
    ~Texture2D() override;

    /// Binds the texture on its unit with the sampler's settings; the active
    /// unit is left as it was.
    void enable() override;
    void disable() override;
    /// No effect on GL ES.
    void readPixels(int x, int y, int width, int height, char* out) override;

    /// Level 0 from data; builds mipmaps when asked. The unit's binding and
    /// the active unit are restored.
    void loadData(const void* data, int width, int height, int internalFormat, unsigned int format, unsigned int type);
    /// Grey bytes or RGBA bytes; other pixel types load nothing.
    virtual void loadImage(const vxImage::Image* image);
    /// The first rows × width pixels of the image, row by row, into the
    /// rectangle at (x, y) of the texture bound on the active unit.
    virtual void loadSubImage(const vxImage::Image* image, int x, int y, int width, int rows);

    unsigned int name() const { return mName; }

private:
    bool unitUsable() const;

    unsigned int mName = 0;
};

}  // namespace vxRen

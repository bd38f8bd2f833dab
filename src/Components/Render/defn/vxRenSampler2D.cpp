/*
 * Translates filter settings to GL, estimates texture memory and writes the wrap and filter
 * settings to the bound texture.
 */
#include "Components/Render/defn/vxRenSampler2D.h"

#include "Components/GL/vxGL.h"

namespace vxRen {

unsigned int glFilter(MinificationFilter filter)
{
    // Indexed by MinificationFilter, so the order must follow the enumeration's values.
    static const GLenum filters[] = {GL_LINEAR,
                                     GL_NEAREST,
                                     GL_NEAREST_MIPMAP_NEAREST,
                                     GL_LINEAR_MIPMAP_NEAREST,
                                     GL_NEAREST_MIPMAP_LINEAR,
                                     GL_LINEAR_MIPMAP_LINEAR};
    return filter >= 0 && filter < 6 ? filters[filter] : GL_LINEAR;
}

unsigned int glFilter(MagnificationFilter filter)
{
    return filter == kMagNearest ? GL_NEAREST : GL_LINEAR;
}

std::uint64_t textureByteSize(int width, int height, int bytesPerPixel, bool mipmap)
{
    // Widened before multiplying: 16384 × 16384 × 8 is 2^31, one more than a 32-bit int holds.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bytesPerPixel);
    // The result is truncated: 256 × 256 × 4 with mipmaps gives 349,437.
    return std::uint64_t(double(bytes) * (mipmap ? 1.333 : 1.0));
}

// Bind the texture first; GL applies these to the active unit's binding.
void Sampler2D::applySamplingParameters()
{
    vx_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mWrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    vx_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mWrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    vx_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(mMinFilter));
    vx_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(mMagFilter));
}

}  // namespace vxRen

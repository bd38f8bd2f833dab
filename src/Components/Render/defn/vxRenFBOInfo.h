// vxRen::FBOInfo, the description of an off-screen buffer, with the order and
// hash by which framebuffers are pooled.
#pragma once

#include <cstdint>

namespace vxRen {

class FBOInfo {
public:
    enum ColorBufferFormat { kRGBA8 = 0, kRG16F = 1 };

    FBOInfo() = default;
    FBOInfo(int width, int height, bool depth, bool mipmap, bool multisample, ColorBufferFormat colorFormat)
        : width(width), height(height), depth(depth), mipmap(mipmap), multisample(multisample), colorFormat(colorFormat)
    {
    }

    int width = -1;  // -1: unset
    int height = -1;
    bool depth = false;
    bool depthAsTexture = false;  // else a renderbuffer
    bool wrapS = false;           // true repeat, false clamp to edge
    bool wrapT = false;
    bool mipmap = false;
    bool multisample = false;  // a 4-sample twin resolved on unbind
    ColorBufferFormat colorFormat = kRGBA8;
};

/// -1, 0 or 1 by width, height, depth, depth as texture, mipmap, multisample
/// and colour format, the first that differs deciding; wrap takes no part.
int compare(const FBOInfo& a, const FBOInfo& b);
inline bool operator<(const FBOInfo& a, const FBOInfo& b)
{
    return compare(a, b) < 0;
}
/// The compared members as 32-bit words through vx::Hasher.
std::uint32_t hashValue(const FBOInfo& info);

/// The bytes the buffer takes: 4 per pixel, 6 with depth; a third more for
/// mipmaps; the multisampled twin once more. In 64 bits, so that large
/// buffers do not wrap.
std::uint64_t byteSize(const FBOInfo& info);

}  // namespace vxRen

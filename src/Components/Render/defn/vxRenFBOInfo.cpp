/*
 * Flattens a description into seven integers that both the comparison and the hash read, so
 * descriptions that compare equal also hash equal.
 */
#include "Components/Render/defn/vxRenFBOInfo.h"

#include "Components/Base/Root/vxHashFunction.h"

namespace vxRen {
namespace {

void words(const FBOInfo& info, int (&out)[7])
{
    // The order here is the sort priority.
    const int values[7] = {info.width,  info.height,      info.depth,      info.depthAsTexture,
                           info.mipmap, info.multisample, info.colorFormat};
    for (int i = 0; i < 7; ++i)
        out[i] = values[i];
}

}  // namespace

int compare(const FBOInfo& a, const FBOInfo& b)
{
    int x[7], y[7];
    words(a, x);
    words(b, y);
    for (int i = 0; i < 7; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

std::uint32_t hashValue(const FBOInfo& info)
{
    int w[7];
    words(info, w);
    vx::Hasher hasher;
    for (int word : w)
        hasher.add(std::uint32_t(word));
    return hasher.getHash();
}

std::uint64_t byteSize(const FBOInfo& info)
{
    const std::uint64_t base = std::uint64_t(info.width) * std::uint64_t(info.height) * (info.depth ? 6 : 4);
    const std::uint64_t color = info.mipmap ? std::uint64_t(float(base) * 1.333f) : base;
    // The twin adds the base size without the mipmap share: 100 by 100 with depth, multisampled
    // and without mipmaps, takes 60000 + 60000 bytes.
    return info.multisample ? color + base : color;
}

}  // namespace vxRen

/*
 * Keeps an image's size and its reciprocals in step by setting them together; no pixels are
 * allocated or copied here.
 */
#include "Components/Image/defn/vxImageImage.h"

#include "Components/Base/Utility/vxUtilIntRange2d.h"

namespace vxImage {

void Image::range(vxUtil::IntRange2d& range) const
{
    range = vxUtil::IntRange2d(0, 0, mWidth, mHeight);
}

void Image::setSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mRecipWidth = width > 0 ? 1.0f / float(width) : 1.0f;
    mRecipHeight = height > 0 ? 1.0f / float(height) : 1.0f;
}

// The pixel type and the pixels remain the caller's concern.
void Image::copyAttributes(const Image& other)
{
    setSize(other.mWidth, other.mHeight);
    setWrap(other.mWrapU, other.mWrapV);
}

}  // namespace vxImage

/*
 * Stores an image's size together with reciprocals that never divide by zero.
 */
#include "Components/Image/vxImageImage.h"

namespace vxImage {

void Image::setSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mRecipWidth = width > 0 ? 1.0f / float(width) : 1.0f;
    mRecipHeight = height > 0 ? 1.0f / float(height) : 1.0f;
}

}  // namespace vxImage

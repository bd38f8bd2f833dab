/*
 * Answers size queries on an image key from the width and height kept in its key data, going
 * through the cache to make and measure the image while the width is still 0. The measured size
 * belongs to the entry's key data, so it outlives this accessor and serves later ones on the same
 * entry.
 */
#include "Framework/Resources/akRESImageKeyAccessor.h"

#include "Framework/Resources/akRESImageKeyData.h"

namespace akRES {

ImageKeyAccessor::ImageKeyAccessor(vxKRCache::Shim* shim) : mShim(shim)
{
    // Called only for its check, which throws for an empty key or a removed entry; the manager is
    // looked up again when a size is needed.
    vxKRCache::managerOfKey(shim);
}

int ImageKeyAccessor::xSize() const
{
    return static_cast<int>(cacheResolution().mWidth);
}

int ImageKeyAccessor::ySize() const
{
    return static_cast<int>(cacheResolution().mHeight);
}

vxLinear::Tuple2 ImageKeyAccessor::size() const
{
    const ImageKeyData& data = cacheResolution();
    return vxLinear::Tuple2(data.mWidth, data.mHeight);
}

const ImageKeyData& ImageKeyAccessor::cacheResolution() const
{
    vxKRCache::Manager& cache = vxKRCache::managerOfKey(mShim.get());
    auto& data = static_cast<ImageKeyData&>(*mShim->keyData());
    if (data.mWidth == 0) {
        // The local reference holds the resource while its image is measured.
        const vx::Reference<ImageResource> resource(static_cast<ImageResource*>(cache.access(mShim.get())));
        if (const vx::Reference<vxImage::Image> image = resource->getImage()) {
            data.mWidth = image->width();
            data.mHeight = image->height();
        }
    }
    return data;
}

}  // namespace akRES

// akRES::ImageKeyAccessor, what an image key's arrow answers.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/KRCache/vxKRCacheShim.h"

namespace akRES {

class ImageKeyData;

/// The size of a keyed image, so `key->xSize()` works on any
/// vxKRCache::Key<ImageKeyData>. The first query makes the image (through the
/// cache) to measure it and keeps the size in the key data; later ones read
/// it from there. A key whose image is missing or 0 wide answers 0 x 0 and is
/// measured again on every query.
class ImageKeyAccessor {
public:
    /// Holds the key's entry while it is used; throws vxUtil::Error for an
    /// empty key or a removed entry.
    explicit ImageKeyAccessor(vxKRCache::Shim* shim);

    const ImageKeyAccessor* operator->() const { return this; }

    int xSize() const;
    int ySize() const;
    /// Width and height.
    vxLinear::Tuple2 size() const;

private:
    // The key data, with its size measured if it was not yet.
    const ImageKeyData& cacheResolution() const;

    vx::Reference<vxKRCache::Shim> mShim;
};

}  // namespace akRES

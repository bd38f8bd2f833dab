// akRES::ImageResource, the resource-cache entry that carries an image.
#pragma once

#include "Components/Image/defn/vxImageImage.h"
#include "Components/KRCache/vxKRCacheResource.h"

namespace akRES {

/// Holds the image an image key made; the image may be null (a missing
/// file), which callers test. A sizeless resource counts 0 bytes, for images
/// that their owners hold anyway.
///
/// Paging handles RGBA byte images only: onSerialize writes them, onPagedOut
/// then frees their pixels (the image shrinks to 0 x 0 for everyone holding
/// it) and onDeserialize reads them back into the same image. An image of any
/// other type stays in memory whole. If reading back fails the resource drops
/// its image. No image key marks its resource serialisable; subclasses' keys
/// may.
///
/// Page-file layout: width and height (int32, machine order), then width x
/// height RGBA pixels, bottom row first.
class ImageResource : public vxKRCache::Resource {
public:
    explicit ImageResource(vx::Reference<vxImage::Image> image, bool sizeless = false);

    vx::Reference<vxImage::Image> getImage() const { return mImage; }

    /// Pixel bytes plus 32; 0 without an image.
    unsigned long onGetSize() const override;
    void onSerialize(vxOS::IOStream& stream) override;
    void onPagedOut() override;
    void onDeserialize(vxOS::IOStream& stream) override;

private:
    bool pages() const;
    bool readBack(vxOS::IOStream& stream);

    vx::Reference<vxImage::Image> mImage;
    bool mPagedOut = false;
};

}  // namespace akRES

// akRES::ImageKeyData and its three kinds, file-name, procedural and unique:
// images named by resource-cache keys.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESImageResource.h"

namespace akRES {

class ImageGenerator;

/// The base of every image key's data. Equal key data share one cached
/// image, made by onCreateResource as an ImageResource the first time a key
/// is accessed. Keys convert to vxKRCache::Key<ImageKeyData>, whose arrow
/// gives the image's size (ImageKeyAccessor), kept here once measured.
class ImageKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = ImageResource;
    using Accessor = ImageKeyAccessor;

private:
    friend class ImageKeyAccessor;

    // 0 until measured.
    double mWidth = 0;
    double mHeight = 0;
};

using ImageKey = vxKRCache::Key<ImageKeyData>;

/// An image file, loaded through the akRES::Loader of the current service
/// table (akSupport::ci()) the first time it is needed. Keys of the same path
/// are equal whatever size they were given; the first one's size is the
/// entry's predetermined size. A missing file makes a resource without an
/// image. A thumbnail's key reads its file as a thumbnail
/// (Loader::loadThumbnailWithFilename), bounded in size, and is another key
/// than the same path's picture.
class FilenameImageKeyData : public ImageKeyData {
public:
    FilenameImageKeyData(const vxString::IString& path, unsigned long size, bool thumbnail = false);

    const vxString::IString& path() const { return mPath; }

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override { return mSize; }
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    /// Throws vxUtil::Error when no loader is among the services.
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    vxString::IString mPath;
    unsigned long mSize;
    bool mThumbnail;
};

/// An image a generator makes from input images. Keys of equal generators
/// (same class and parameters) over equal inputs in the same order are
/// equal. The inputs are sub-keys: removing one removes this key.
class ProceduralImageKeyData : public ImageKeyData {
public:
    explicit ProceduralImageKeyData(vx::Reference<ImageGenerator> generator);
    ProceduralImageKeyData(vx::Reference<ImageGenerator> generator, const vx::vector<ImageKey>& inputs);
    ~ProceduralImageKeyData() override;

    bool hasPredeterminedSize() const override;
    unsigned long getPredeterminedSize() const override;
    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override;
    /// Fewer inputs first; then the inputs pair by pair; then the generators.
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    vx::Reference<ImageGenerator> mGenerator;
    vx::vector<ImageKey> mInputs;
};

/// One image made in memory (a rendered thumbnail, a brush preview). Every
/// such key is distinct, and its entry goes with its last key. The key holds
/// the image only until its resource is made, which then holds the only
/// copy: it cannot be made twice, so whoever makes the key locks its
/// resource at once.
class UniqueImageKeyData : public ImageKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;

    explicit UniqueImageKeyData(vx::Reference<vxImage::Image> image);

    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    /// The image, the first time; a resource without an image after that.
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    mutable vx::Reference<vxImage::Image> mImage;
};

}  // namespace akRES

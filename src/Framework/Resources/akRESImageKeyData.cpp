/*
 * Gives the cache what it needs for each kind of image key: an order, a hash that agrees with that
 * order, and a way to make the image. File keys go to the current services' Loader, procedural
 * keys run their generator over their inputs, and unique keys hand over an image they already
 * hold. In each case the result is wrapped in an ImageResource, and an equal key must give an
 * equal hash for the cached image to be shared.
 */
#include "Framework/Resources/akRESImageKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Framework/Resources/akRESImageGenerator.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <cstring>

namespace akRES {

FilenameImageKeyData::FilenameImageKeyData(const vxString::IString& path, unsigned long size, bool thumbnail)
    : mPath(path), mSize(size), mThumbnail(thumbnail)
{
}

// Path first, then the thumbnail flag: for one path, the picture against its thumbnail gives 0 - 1
// = -1. The size is left out here and in onHash, so it cannot split one file into two entries.
int FilenameImageKeyData::onCompare(const KeyData* other) const
{
    const auto& file = *static_cast<const FilenameImageKeyData*>(other);
    if (const int order = mPath.compare(file.mPath))
        return order;
    return int(mThumbnail) - int(file.mThumbnail);
}

// Every byte of the path's UTF-8 form counts, so paths that differ only past
// their first non-ASCII characters still hash apart, whatever the locale.
std::uint32_t FilenameImageKeyData::onHash() const
{
    const char* text = mPath.asUTF8();
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    hasher.add(vx::hashfunction(text, static_cast<int>(std::strlen(text))));
    // Keeps a picture and the thumbnail of the same path apart in the hash, as onCompare does in
    // the order.
    hasher.add(std::uint32_t(mThumbnail));
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> FilenameImageKeyData::onCreateResource() const
{
    const Loader* loader = akSupport::ci().get<Loader>();
    if (!loader)
        throw vxUtil::Error(1, "no resource loader among the services to load %s", mPath.asUTF8());
    return new ImageResource(mThumbnail ? loader->loadThumbnailWithFilename(mPath)
                                        : loader->loadImageWithFilename(mPath));
}

ProceduralImageKeyData::ProceduralImageKeyData(vx::Reference<ImageGenerator> generator)
    : mGenerator(std::move(generator))
{
}

ProceduralImageKeyData::ProceduralImageKeyData(vx::Reference<ImageGenerator> generator,
                                               const vx::vector<ImageKey>& inputs)
    : mGenerator(std::move(generator)), mInputs(inputs)
{
}

// Defined here, where ImageGenerator is a complete type; the header only declares it, and
// releasing mGenerator needs the full class.
ProceduralImageKeyData::~ProceduralImageKeyData() = default;

bool ProceduralImageKeyData::hasPredeterminedSize() const
{
    return mGenerator->hasPredeterminedSize(mInputs);
}

unsigned long ProceduralImageKeyData::getPredeterminedSize() const
{
    return mGenerator->getPredeterminedSize(mInputs);
}

void ProceduralImageKeyData::onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const
{
    // Empty inputs are allowed and skipped, as they have no entry to visit.
    for (const ImageKey& input : mInputs)
        if (input)
            visitor.visit(input.shim());
}

int ProceduralImageKeyData::onCompare(const KeyData* other) const
{
    const auto& theirs = *static_cast<const ProceduralImageKeyData*>(other);
    // Settling the count first lets the loop below index both lists with one range: two inputs
    // against three gives -1 without looking at any of them.
    if (mInputs.size() != theirs.mInputs.size())
        return mInputs.size() < theirs.mInputs.size() ? -1 : 1;
    for (int i = 0; i < mInputs.size(); ++i)
        if (const int order = mInputs[i].compare(theirs.mInputs[i]))
            return order;
    return mGenerator->compare(theirs.mGenerator.get());
}

std::uint32_t ProceduralImageKeyData::onHash() const
{
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    // Inputs are hashed by their key data and in order, without making their images. An empty
    // input still adds a 0, so (empty, A) feeds the hasher 0 then A's hash, while (A, empty) feeds
    // it the reverse.
    for (const ImageKey& input : mInputs) {
        const vxKRCache::KeyData* data = input ? input.shim()->keyData() : nullptr;
        hasher.add(data ? data->hash() : 0);
    }
    hasher.add(mGenerator->hash());
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> ProceduralImageKeyData::onCreateResource() const
{
    // A null from the generator is wrapped too, giving a resource without an image.
    return new ImageResource((*mGenerator)(mInputs));
}

UniqueImageKeyData::UniqueImageKeyData(vx::Reference<vxImage::Image> image) : mImage(std::move(image)) {}

// Identity is the key data's own address, here and in onHash, so two keys made from the same image
// still differ.
int UniqueImageKeyData::onCompare(const KeyData* other) const
{
    return compareAddresses(this, other);
}

std::uint32_t UniqueImageKeyData::onHash() const
{
    return hashAddress(this);
}

vx::Reference<vxKRCache::Resource> UniqueImageKeyData::onCreateResource() const
{
    // The resource must take the image before the reset lets go of the key's reference. From then
    // on the resource's lifetime decides the image's, and a second call passes on null.
    vx::Reference<vxKRCache::Resource> resource(new ImageResource(mImage));
    mImage.reset();
    return resource;
}

}  // namespace akRES

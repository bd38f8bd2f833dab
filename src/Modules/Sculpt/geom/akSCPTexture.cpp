/*
 * Keeps a chart's image and clone seeds, and defines how undo handles the image. A transaction
 * passes the image through onTransact; write() saves the texel bytes after their count, and read()
 * puts them back into the image already in place. With no image the count is 0 and no bytes
 * follow.
 */
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/Transaction/akTXNObjectSize.h"

#include <algorithm>

namespace akSCP {

namespace {

std::int32_t numBytes(const vxImage::Image* image)
{
    return image && image->rawData() ? image->sizeofPixel() * image->width() * image->height() : 0;
}

}  // namespace

Texture::Texture(akTXN::Manager& manager, vx::Reference<vxImage::Image> image)
    : akTXN::Object(&manager), mImage{std::move(image)}
{
}

void Texture::setCloneSeeds(const vx::map<int, PixelIndex>& seeds)
{
    // The map iterates in key order, so mSeeds comes out sorted, as the binary search in
    // findCloneSeed needs.
    mSeeds.clear();
    for (const auto& [pixel, source] : seeds)
        mSeeds.push_back({pixel, source});
}

PixelIndex Texture::findCloneSeed(int pixel) const
{
    const auto* found = std::lower_bound(mSeeds.begin(), mSeeds.end(), pixel,
                                         [](const texImpl::PixelCloneSeed& seed, int p) { return seed.mPixel < p; });
    // An exact match is not required: with seeds at 4 and 9, asking for 5 returns the source of 9,
    // and asking for 10 returns the none chart.
    return found == mSeeds.end() ? PixelIndex() : found->mSource;
}

void Texture::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mImage);
    s.doEnd(this);
}

void Texture::onTxnGetSize(akTXN::ObjectSize& size) const
{
    size.raiseBase(sizeof(Texture));
    size.add(mClones.size() * sizeof(PixelClone) + numBytes(mImage.mImage.get()));
}

void write(akTXN::Writer& w, const Texture::Image& texels)
{
    const std::int32_t count = numBytes(texels.mImage.get());
    w.writeData(&count, sizeof count);
    if (count > 0)
        w.writeData(texels.mImage->rawData(), count);
}

void read(akTXN::Reader& r, Texture::Image& texels)
{
    std::int32_t count = 0;
    r.readData(&count, sizeof count);
    if (count > 0)
        r.readData(texels.mImage->rawData(), count);
}

void clear(akTXN::Clear&, Texture::Image&) {}

}  // namespace akSCP

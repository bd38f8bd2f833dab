/*
 * Draws a colour ramp into a column of RGBA bytes by way of the image cache. The ramp hands a copy
 * of its entries and the length to a generator and makes a cache key from it. The generator's hash
 * and comparison let equal ramps meet in one image, and its drawing step fills the rows one
 * segment between neighbouring entries at a time.
 */
#include "Framework/Materials/akMATRamp.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESImageGenerator.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace akMAT {

namespace {

/// A colour channel as a byte: trunc(value × 255), limited to 0 to 255.
unsigned char toByte(double channel)
{
    const double scaled = channel * 255;
    // The negated test also catches NaN, whose cast to a byte would be undefined.
    if (!(scaled > 0))
        return 0;
    return scaled >= 255 ? 255 : static_cast<unsigned char>(scaled);
}

/// Draws a copy of a ramp's entries: the copy, not the ramp, keeps the
/// image's cache key equal to itself when the ramp changes afterwards, and
/// makes ramps of other colours keys of other images.
class RampGenerator : public akRES::ImageGenerator {
public:
    RampGenerator(const Ramp::Entries& entries, int length) : mEntries(entries), mLength(length) {}

protected:
    int onCompare(const ImageGenerator* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& inputs) const override;

private:
    Ramp::Entries mEntries;
    int mLength;
};

int RampGenerator::onCompare(const ImageGenerator* other) const
{
    const auto& theirs = *static_cast<const RampGenerator*>(other);
    if (const int order = akRES::compareParameter(mLength, theirs.mLength))
        return order;
    // Equal sizes let the loop below test only one of its two iterators for the end.
    if (const int order = akRES::compareParameter(mEntries.size(), theirs.mEntries.size()))
        return order;
    for (auto mine = mEntries.begin(), their = theirs.mEntries.begin(); mine != mEntries.end(); ++mine, ++their) {
        if (mine->position != their->position)
            return mine->position < their->position ? -1 : 1;
        if (const int order = akRES::compareParameter(mine->color, their->color))
            return order;
    }
    return 0;
}

// Colours stay out of the hash: ramps that differ only in them collide, and onCompare tells them
// apart. Position bits are fit to hash because the constructor's 0.0 keeps out −0.0, which is
// equal but has other bits.
std::uint32_t RampGenerator::onHash() const
{
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    hasher.add(static_cast<std::uint32_t>(mLength));
    for (const Ramp::Entry& entry : mEntries) {
        std::uint64_t bits;
        std::memcpy(&bits, &entry.position, sizeof bits);
        hasher.add(static_cast<std::uint32_t>(bits));
        hasher.add(static_cast<std::uint32_t>(bits >> 32));
    }
    return hasher.getHash();
}

vx::Reference<vxImage::Image> RampGenerator::onGenerate(const vx::vector<akRES::ImageKey>&) const
{
    if (mLength < 1)
        return nullptr;
    vxImage::Byte4* rows = new vxImage::Byte4[mLength];
    for (auto p = mEntries.begin(), q = std::next(p); q != mEntries.end(); p = q++) {
        // Each segment starts where the previous one ended, so no row is left out. With length 10
        // and positions 0, 0.25 and 1, the first segment fills rows 0 and 1, the second rows 2 to
        // 9.
        const int start = static_cast<int>(mLength * p->position);
        const int n = static_cast<int>(mLength * q->position) - start;
        for (int k = 0; k < n; ++k) {
            // A single row takes t = 0, since k / (n - 1) would be 0 / 0.
            const double t = n == 1 ? 0.0 : static_cast<double>(k) / (n - 1);
            const auto mix = [&](float from, float to) { return toByte((1 - t) * from + t * to); };
            rows[start + k] = {mix(p->color.red, q->color.red), mix(p->color.green, q->color.green),
                               mix(p->color.blue, q->color.blue), mix(p->color.alpha, q->color.alpha)};
        }
    }
    return new vxImage::ImageRGBA(rows, 1, mLength);
}

}  // namespace

Ramp::Ramp(const vxUtil::Color& first, const vxUtil::Color& last)
{
    // Entries are never removed, so these two guarantee onGenerate at least one segment and a span
    // over the full length.
    mEntries.insert({0.0, first});
    mEntries.insert({1.0, last});
}

void Ramp::addEntry(double position, const vxUtil::Color& color)
{
    // Also refuses NaN, which would break the entries' order.
    if (!(position >= 0 && position <= 1))
        return;
    mEntries.insert({position, color});
}

akRES::ImageKey Ramp::generateImage(int length)
{
    if (mImage && mImage.shim()->keyData())
        return mImage;
    mImage = vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new RampGenerator(mEntries, length)));
    return mImage;
}

}  // namespace akMAT

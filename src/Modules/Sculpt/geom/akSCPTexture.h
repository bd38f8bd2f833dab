// akSCP::Texture, the paint image of one chart, and the texel copies that
// keep its gutter and seams continuous with the neighbouring charts.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Transaction/IO/akTXNIO.h"
#include "Framework/Transaction/akTXNObject.h"

#include <cstdint>

namespace akSCP {

class ReadInterface;
class WriteInterface;

/// One texel of one chart image; texel (x, y) of a W-wide image is y * W + x.
struct PixelIndex {
    std::uint16_t mChart = 0xFFFF;
    std::int32_t mPixel = 0;
};

/// Copy texel mPixel of the owning texture's image into mTarget; a negative
/// mPixel has no source and is skipped.
struct PixelClone {
    std::int32_t mPixel = -1;
    PixelIndex mTarget;
};

namespace texImpl {

/// Gutter texel mPixel of the owning texture stands for texel mSource.
struct PixelCloneSeed {
    std::int32_t mPixel = 0;
    PixelIndex mSource;
};

}  // namespace texImpl

/// The image is RGBA with four bytes a texel and keeps its size for life, so
/// undo records its texels and writes them back into the same image. Seeds
/// and clones are not recorded: they follow the topology, which never changes.
class Texture : public akTXN::Object {
public:
    /// The image as undo sees it: its texel bytes.
    struct Image {
        vx::Reference<vxImage::Image> mImage;
    };

    /// `image` may be none.
    Texture(akTXN::Manager& manager, vx::Reference<vxImage::Image> image);
    /// No image, for readPF to fill.
    explicit Texture(ReadInterface& reader);

    void writePF(WriteInterface& writer) const;
    void readPF(ReadInterface& reader);

    vx::Reference<vxImage::Image> image() const { return mImage.mImage; }
    const vx::vector<PixelClone>& clones() const { return mClones; }

    /// The seeds in key order.
    void setCloneSeeds(const vx::map<int, PixelIndex>& seeds);
    bool hasCloneSeeds() const { return !mSeeds.empty(); }
    /// The source of the first seed whose texel is not below `pixel`; the
    /// none chart when every seed is below it.
    PixelIndex findCloneSeed(int pixel) const;

    /// Call inside a transaction before texels change in place.
    void transactImage() { transact(); }

    void onTransact(akTXN::Serializer& s) override;
    void onTxnGetSize(akTXN::ObjectSize& size) const override;

    Image mImage;
    vxLinear::Vector2Flt mUVScale{1.0f, 1.0f};
    vxLinear::Point2Flt mUVOffset{0.0f, 0.0f};
    /// Copies whose source texel is in this image, in the order found.
    vx::vector<PixelClone> mClones;
    /// One per gutter texel, sorted by texel, no duplicates.
    vx::vector<texImpl::PixelCloneSeed> mSeeds;
};

// The undo form of the texels: their byte count, then the bytes.
void write(akTXN::Writer& w, const Texture::Image& texels);
void read(akTXN::Reader& r, Texture::Image& texels);
void clear(akTXN::Clear&, Texture::Image&);

}  // namespace akSCP

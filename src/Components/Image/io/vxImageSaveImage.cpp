/*
 * Writes a packed atlas of RGBA tiles to an image file without ever building the whole atlas in
 * memory. The tiles are first checked and sorted by their top row; a scan from the atlas's last
 * row down then moves each from a pending list to an active one, copies its pixels into a single
 * row buffer, and drops it once passed. The checks come before the writer is made, so a packing
 * that fails them starts no output.
 */
#include "Components/Image/io/vxImageSaveImage.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Image/io/vxImageScanLineWriter.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace vxImage {

namespace {

constexpr int kPixelSize = sizeof(Byte4);

struct Tile {
    vxUtil::IntRange2d interior;
    int index;

    int endRow() const { return interior.y() + interior.height(); }
    auto key() const
    {
        return std::make_tuple(endRow(), interior.y(), interior.x(), interior.width(), interior.height(), index);
    }
};

// The copying in saveImage does no bounds checks and relies on these. The sums are taken in 64
// bits so that a large offset cannot overflow. An empty interior passes without pixel data, since
// sortedTiles leaves it out.
bool tileFits(const vxUtil::IntRange2d& interior, const Image* image, int width, int height)
{
    if (!image || image->pixelType() != PixelType_Byte4)
        return false;
    if (interior.width() < 0 || interior.height() < 0 || interior.x() < 0 || interior.y() < 0 ||
        static_cast<long long>(interior.x()) + interior.width() > width ||
        static_cast<long long>(interior.y()) + interior.height() > height)
        return false;
    return interior.width() == 0 || interior.height() == 0 ||
           (image->rawData() && interior.width() <= image->width() && interior.height() <= image->height());
}

// The tiles in the order the scan meets them: the last entry is the next to
// reach its top row as the rows are written from the atlas's last down.
bool sortedTiles(const vx::vector<Image*>& images, const Packing& packing, std::vector<Tile>& tiles)
{
    if (packing.xSize() <= 0 || packing.ySize() <= 0 || packing.sizeofPixel() != kPixelSize ||
        images.size() != packing.numTiles())
        return false;
    tiles.reserve(packing.numTiles());
    for (int i = 0; i < packing.numTiles(); ++i) {
        const vxUtil::IntRange2d interior = packing.tileInterior(i);
        if (!tileFits(interior, images[i], packing.xSize(), packing.ySize()))
            return false;
        if (interior.width() > 0 && interior.height() > 0)
            tiles.push_back(Tile{interior, i});
    }
    // Ascending order puts the highest top row at the back, where it is cheap to pop. The index as
    // last key makes the order total, so overlapping tiles give the same picture on every run.
    std::sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a.key() < b.key(); });
    return true;
}

}  // namespace

bool saveImage(const vxString::IString& path, const vx::vector<Image*>& images, const Packing& packing,
               vxUtil::Progress& progress)
{
    std::vector<Tile> pending;
    if (!sortedTiles(images, packing, pending))
        return false;
    const int width = packing.xSize();
    const int height = packing.ySize();
    ScanLineWriter writer(path, SourceImgInfo{width, height, 4, 8, width, height, false});
    if (!writer.valid())
        return false;

    std::vector<unsigned char> row(static_cast<size_t>(width) * kPixelSize);
    std::vector<Tile> active;
    const int step = int(height * 0.1);
    // PNG rows run top first, image rows bottom first.
    for (int r = height - 1; r >= 0; --r) {
        // With 100 rows the step is 10, and the first report, at r = 89, is 11 / 100. Below 10
        // rows the step is 0, which must not reach the modulo.
        if (step > 0 && r != height - 1 && (height - 1 - r) % step == 0)
            progress.set(double(height - r) / height);
        // Pixels that no tile covers stay opaque white.
        std::memset(row.data(), 255, row.size());
        // The equality suffices because every tile's top row lies inside the atlas and the scan
        // visits each row; a tile above it would block all those behind it. Rows 2 to 7 have end
        // row 8 and join at r = 7.
        while (!pending.empty() && pending.back().endRow() - 1 == r) {
            active.push_back(pending.back());
            pending.pop_back();
        }
        // Tiles that the scan has passed are dropped as the rest are copied.
        size_t kept = 0;
        for (const Tile& tile : active) {
            if (r < tile.interior.y())
                continue;
            const Image& image = *images[tile.index];
            const unsigned char* pixels = static_cast<const unsigned char*>(image.rawData());
            // The source stride is the image's own width, which may exceed the interior's; the
            // interior takes the image's first columns and rows.
            std::memcpy(row.data() + static_cast<size_t>(tile.interior.x()) * kPixelSize,
                        pixels + static_cast<size_t>(r - tile.interior.y()) * image.width() * kPixelSize,
                        static_cast<size_t>(tile.interior.width()) * kPixelSize);
            // kept never runs ahead of the tile being read, so compacting in place overwrites no
            // unread entry.
            active[kept++] = tile;
        }
        active.resize(kept);
        writer.write(row.data());
        if (!writer.valid())
            return false;
    }
    writer.finish();
    return writer.valid();
}

}  // namespace vxImage

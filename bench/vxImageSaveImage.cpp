// Writing the mesh export's texture atlas as a PNG file: saveImage streams a
// described atlas of painted RGBA tiles row by row straight from the tiles,
// beside libpng's simplified writer (png_image_write_to_file) on the same
// pixels. The baseline does what a user of that writer would: compose the
// atlas in memory (white, then each tile copied in) and write it, both in
// the timed loop ("compose+write"); "write" times the write alone, the atlas
// composed beforehand. Both use libpng's default compression and filtering
// and write to a file under $TMPDIR. After the run a table gives ours over
// theirs, from the medians.

#include "Components/Image/io/vxImageSaveImage.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/alg/vxImagePack.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string outputPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// Chart textures as a paint room leaves them: soft colour gradients with
// brush-like stripes and a little grain, opaque.
vx::Reference<vxImage::ImageRGBA> paintedTile(int width, int height, uint32_t seed)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
    image->resize(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 29) - 4;
            const float stripe = 40.0f * std::sin(0.05f * (x + 2 * y) + float(seed));
            auto channel = [&](float base) {
                return static_cast<unsigned char>(std::fmin(255.0f, std::fmax(0.0f, base + stripe + grain)));
            };
            image->at(x, y) = vxImage::Byte4{channel(120.0f + 100.0f * x / width), channel(80.0f + 60.0f * y / height),
                                             channel(150.0f - 50.0f * (x + y) / (width + height)), 255};
        }
    }
    return image;
}

struct Atlas {
    std::vector<vx::Reference<vxImage::ImageRGBA>> tiles;
    vx::vector<vxImage::Image*> images;
    vxImage::Packing packing{0, 1};
    std::vector<vxImage::Byte4> composed;  // bottom row first, as images are
};

const Atlas& atlas()
{
    static const Atlas* a = [] {
        Atlas* atlas = new Atlas;
        const int sizes[][2] = {{512, 384}, {384, 256}, {256, 256}, {256, 192}, {320, 128}, {192, 192},
                                {160, 224}, {128, 128}, {128, 96},  {96, 160},  {64, 64},   {200, 48}};
        uint32_t seed = 1;
        for (const auto& size : sizes) {
            atlas->tiles.push_back(paintedTile(size[0], size[1], seed++));
            atlas->images.push_back(atlas->tiles.back().get());
        }
        atlas->packing = vxImage::Packing(atlas->images.size(), 1);
        vxImage::imagePack(atlas->packing, atlas->images, 0.5f, false, false);
        return atlas;
    }();
    return *a;
}

// The composition a user of the simplified writer does first.
void compose(const Atlas& a, std::vector<vxImage::Byte4>& pixels)
{
    const int width = a.packing.xSize();
    pixels.assign(size_t(width) * a.packing.ySize(), vxImage::Byte4{255, 255, 255, 255});
    for (int i = 0; i < a.images.size(); ++i) {
        const vxUtil::IntRange2d interior = a.packing.tileInterior(i);
        const vxImage::ImageRGBA& tile = *a.tiles[i];
        for (int y = 0; y < tile.height(); ++y)
            std::memcpy(&pixels[size_t(interior.y() + y) * width + interior.x()], &tile.at(0, y),
                        size_t(tile.width()) * 4);
    }
}

bool writeComposed(const Atlas& a, const std::vector<vxImage::Byte4>& pixels, const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = a.packing.xSize();
    image.height = a.packing.ySize();
    image.format = PNG_FORMAT_RGBA;
    // A negative stride walks the rows from the last, the picture's top.
    const png_int_32 stride = -png_int_32(image.width) * 4;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), stride, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

void ours(benchmark::State& state)
{
    const Atlas& a = atlas();
    const std::string path = outputPath("vxImageSaveImage_ours.png");
    const vxString::IString name(path.c_str(), vxString::UTF8);
    for (auto _ : state) {
        vxUtil::Progress progress;
        if (!vxImage::saveImage(name, a.images, a.packing, progress))
            state.SkipWithError("saveImage failed");
    }
    std::remove(path.c_str());
}

void theirs(benchmark::State& state, bool withCompose)
{
    const Atlas& a = atlas();
    const std::string path = outputPath("vxImageSaveImage_theirs.png");
    std::vector<vxImage::Byte4> pixels;
    if (!withCompose)
        compose(a, pixels);
    for (auto _ : state) {
        if (withCompose)
            compose(a, pixels);
        if (!writeComposed(a, pixels, path))
            state.SkipWithError("png_image_write_to_file failed");
    }
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    atlas();
    benchmark::RegisterBenchmark("ours", ours)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->MinTime(0.5);
    benchmark::RegisterBenchmark("theirs_compose+write", theirs, true)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("theirs_write", theirs, false)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2)
        ->MinTime(0.5);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d x %d atlas of %d tiles; below 1 is faster)\n", atlas().packing.xSize(),
                atlas().packing.ySize(), atlas().images.size());
    vxBench::printRatio("vs compose+write", reporter.time("ours"), reporter.time("theirs_compose+write"));
    vxBench::printRatio("vs write alone", reporter.time("ours"), reporter.time("theirs_write"));
    benchmark::Shutdown();
    return 0;
}

// Loading an EXR environment picture of 2048 x 1024 RGBA halves, beside
// OpenEXR's RgbaInputFile reading the same file into an array of its RGBA
// pixels, as a program using the library directly would. Ours decodes the
// same way and then converts the halves into the shifted float RGB image, so
// the ratio is the price of that conversion. Both sides decode with
// OpenEXR's global thread count as the application leaves it, read the file
// from the page cache and allocate their pixels on every load. The file is
// written once per compression: ZIP, OpenEXR's default, PIZ, and none, where
// decoding is cheapest and the conversion weighs most. After the run a table
// gives ours over theirs, from the medians.

#include "Components/Image/exr/vxImageLoadEXR.h"
#include "vxBenchRatio.h"

#include <OpenEXR/ImfArray.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 2048, kHeight = 1024;

struct Variant {
    const char* name;
    Imf::Compression compression;
};

const Variant kVariants[] = {
    {"zip", Imf::ZIP_COMPRESSION},
    {"piz", Imf::PIZ_COMPRESSION},
    {"none", Imf::NO_COMPRESSION},
};

// A sky-like picture: smooth gradients, a bright sun, a little noise.
std::string writePicture(const Variant& variant)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxImageLoadEXR." + variant.name + ".XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(1);
    }
    close(fd);
    std::vector<Imf::Rgba> pixels(size_t(kWidth) * kHeight);
    uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            const float noise = float(state >> 8) / float(1 << 24) * 0.02f;
            const float dx = (x - 1500) / 40.0f, dy = (y - 300) / 40.0f;
            const float sun = 200.0f * std::exp(-(dx * dx + dy * dy));
            const float sky = 1.0f - float(y) / kHeight;
            pixels[size_t(y) * kWidth + x] =
                Imf::Rgba(0.3f * sky + sun + noise, 0.5f * sky + sun + noise, 0.9f * sky + 0.8f * sun + noise, 1.0f);
        }
    const Imath::Box2i window({0, 0}, {kWidth - 1, kHeight - 1});
    Imf::RgbaOutputFile out(path.c_str(),
                            Imf::Header(window, window, 1, {0, 0}, 1, Imf::INCREASING_Y, variant.compression));
    out.setFrameBuffer(pixels.data(), 1, kWidth);
    out.writePixels(kHeight);
    return path;
}

void ours(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        vx::Reference<vxImage::Image> image = vxImage::loadEXR(path.c_str());
        benchmark::DoNotOptimize(image->rawData());
    }
}

void theirs(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        Imf::RgbaInputFile file(path.c_str(), Imf::globalThreadCount());
        const Imath::Box2i& window = file.dataWindow();
        const int width = window.max.x - window.min.x + 1, height = window.max.y - window.min.y + 1;
        Imf::Array2D<Imf::Rgba> pixels(height, width);
        file.setFrameBuffer(Imf::ComputeBasePointer(&pixels[0][0], window), 1, width);
        file.readPixels(window.min.y, window.max.y);
        benchmark::DoNotOptimize(&pixels[0][0]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    for (const Variant& variant : kVariants) {
        paths.push_back(writePicture(variant));
        const std::string name = std::string("loadEXR/") + variant.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), ours, paths.back())
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.2)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark((name + "/theirs").c_str(), theirs, paths.back())
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.2)
            ->MinTime(0.5);
    }
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d x %d RGBA halves, OpenEXR global threads %d; below 1 is faster)\n",
                kWidth, kHeight, Imf::globalThreadCount());
    for (const Variant& variant : kVariants) {
        const std::string name = std::string("loadEXR/") + variant.name;
        vxBench::printRatio(name, reporter.time(name + "/ours"), reporter.time(name + "/theirs"));
    }
    for (const std::string& path : paths)
        unlink(path.c_str());
    benchmark::Shutdown();
    return 0;
}

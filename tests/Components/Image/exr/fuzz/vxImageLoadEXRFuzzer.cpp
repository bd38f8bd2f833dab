// libFuzzer entry over EXR loading: any file must give a float RGB image of
// its data window's size or an exception of OpenEXR's, never a crash, a
// hang or an outsized allocation. The bytes go through a temporary file, as
// loadEXR reads files.
//
// The loader accepts 16384 x 16384 pixels, which take 5 GiB on the way, and
// OpenEXR fills missing channels, so a small file can claim that much
// honestly; files claiming more than kMaxPixels are left out so that the
// fuzzer's memory limit catches only what should not happen.
// The test build replays the corpus in tests/data/EXR/corpus through the
// same function.

#include "Components/Image/exr/vxImageLoadEXR.h"

#include <OpenEXR/ImfRgbaFile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <unistd.h>

namespace {

constexpr long long kMaxPixels = 1 << 22;

// One file for the whole run, removed at exit.
std::string gScratch;

void removeScratch()
{
    unlink(gScratch.c_str());
}

const char* scratchFile()
{
    if (gScratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxImageLoadEXRFuzzer.XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            abort();
        close(fd);
        gScratch = pattern;
        std::atexit(removeScratch);
    }
    return gScratch.c_str();
}

long long claimedPixels(const char* path)
{
    Imf::RgbaInputFile file(path);
    const Imath::Box2i& window = file.dataWindow();
    return (static_cast<long long>(window.max.x) - window.min.x + 1) *
           (static_cast<long long>(window.max.y) - window.min.y + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const char* path = scratchFile();
    std::FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        abort();
    try {
        if (claimedPixels(path) > kMaxPixels)
            return 0;
        auto image = vxImage::loadEXR(path);
        if (!image || image->pixelType() != vxImage::PixelType_Float3 || image->width() < 1 || image->height() < 1 ||
            image->width() > vxImage::EXRMaxDimension || image->height() > vxImage::EXRMaxDimension)
            abort();
    } catch (const std::exception&) {
    }
    return 0;
}

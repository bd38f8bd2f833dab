// libFuzzer entry over EXR loading: any file must give a float RGB image of
// its data window's size, within what the file's bytes justify, or an
// exception of OpenEXR's, never a crash, a hang or an outsized allocation.
// The bytes go through a temporary file, as loadEXR reads files.
// The test build replays the corpus in tests/data/EXR/corpus through the
// same function.

#include "Components/Image/exr/vxImageCheckEXRHeaders.h"
#include "Components/Image/exr/vxImageLoadEXR.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <unistd.h>

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const char* path = scratchFile();
    std::FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        abort();
    try {
        auto image = vxImage::loadEXR(path);
        if (!image || image->pixelType() != vxImage::PixelType_Float3 || image->width() < 1 || image->height() < 1 ||
            image->width() > vxImage::EXRMaxDimension || image->height() > vxImage::EXRMaxDimension ||
            2.0 * image->width() * image->height() > double(vxImage::EXRMaxInflation) * double(size))
            abort();
    } catch (const std::exception&) {
    }
    return 0;
}

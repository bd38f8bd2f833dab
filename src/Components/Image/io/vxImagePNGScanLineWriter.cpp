/*
 * Streams 8-bit RGBA rows into a PNG file through libpng. The constructor opens the file and
 * writes the header, the rows follow from the top down, and finish completes the file; the
 * destructor releases what was acquired. One validity flag links the steps: it is raised once the
 * header is out, and a later failure lowers it, which turns further calls into no-ops.
 */
#include "Components/Image/io/vxImagePNGScanLineWriter.h"

namespace vxImage {

PNGScanLineWriter::PNGScanLineWriter(const char* path, const SourceImgInfo& info)
{
    mFile = std::fopen(path, "wb");
    if (!mFile) {
        std::printf("could not open file %s for writing\n", path);
        return;
    }
    // The header of the libpng built against, so that a mismatched run-time
    // library is refused rather than misused.
    mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, nullptr);
    if (!mPng) {
        std::printf("Could not create write struct\n");
        return;
    }
    mInfo = png_create_info_struct(mPng);
    if (!mInfo) {
        std::printf("Could not create info struct\n");
        return;
    }
    if (info.channels != 4 || info.bitsPerChannel != 8) {
        std::printf("only 8-bit RGBA rows can be written\n");
        return;
    }
    start(info);
}

PNGScanLineWriter::~PNGScanLineWriter()
{
    // Runs after a constructor that returned early too, so each resource is tested; mInfo may
    // still be null, which libpng accepts.
    if (mPng)
        png_destroy_write_struct(&mPng, &mInfo);
    if (mFile)
        std::fclose(mFile);
}

void PNGScanLineWriter::start(const SourceImgInfo& info)
{
    if (setjmp(png_jmpbuf(mPng))) {
        std::printf("Error during png creation\n");
        return;
    }
    png_init_io(mPng, mFile);
    png_set_IHDR(mPng, mInfo, info.width, info.height, info.bitsPerChannel, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(mPng, mInfo);
    mValid = true;
}

void PNGScanLineWriter::write(const void* row)
{
    if (!mValid)
        return;
    // Set anew in each member: a jump may only land in a function that has not returned, and start
    // has.
    if (setjmp(png_jmpbuf(mPng))) {
        mValid = false;
        return;
    }
    png_write_row(mPng, static_cast<png_const_bytep>(row));
}

void PNGScanLineWriter::finish()
{
    if (!mValid)
        return;
    if (setjmp(png_jmpbuf(mPng))) {
        mValid = false;
        return;
    }
    png_write_end(mPng, nullptr);
    // The last bytes may still sit in the stream's buffer: a full disk shows
    // only when they are flushed.
    if (std::fflush(mFile) != 0 || std::ferror(mFile)) {
        std::printf("could not finish writing the file\n");
        mValid = false;
    }
}

void PNGScanLineWriter::onError(png_structp png, png_const_charp message)
{
    std::printf("writepng libpng error: %s\n", message);
    // libpng requires that its error handler does not return.
    png_longjmp(png, 1);
}

}  // namespace vxImage

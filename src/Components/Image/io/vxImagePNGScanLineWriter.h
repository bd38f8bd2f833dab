// vxImage::PNGScanLineWriter, the libpng side of ScanLineWriter.
#pragma once

#include "Components/Image/io/vxImageSourceImgInfo.h"

#include <png.h>

#include <cstdio>

namespace vxImage {

/// Holds the open file and libpng's structures. libpng reports an error by
/// calling the error handler, which prints libpng's message and jumps back
/// to the setjmp of the call that failed; only libpng's own frames and the
/// calling member function lie in between, none with a destructor to skip.
class PNGScanLineWriter {
public:
    PNGScanLineWriter(const char* path, const SourceImgInfo& info);
    ~PNGScanLineWriter();
    PNGScanLineWriter(const PNGScanLineWriter&) = delete;
    PNGScanLineWriter& operator=(const PNGScanLineWriter&) = delete;

    bool valid() const { return mValid; }
    void write(const void* row);
    void finish();

private:
    static void onError(png_structp png, png_const_charp message);
    void start(const SourceImgInfo& info);

    std::FILE* mFile = nullptr;
    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
    bool mValid = false;
};

}  // namespace vxImage

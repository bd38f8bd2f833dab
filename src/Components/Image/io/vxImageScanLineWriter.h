// vxImage::ScanLineWriter, writing a picture to a file one row at a time.
#pragma once

#include "Components/Image/io/vxImageSourceImgInfo.h"

#include <memory>

namespace vxString {
class IString;
}

namespace vxImage {

class PNGScanLineWriter;

/// Writes a PNG file, top row first, from rows handed in one at a time, so
/// that the picture never needs to exist whole in memory. Only 8-bit RGBA
/// (4 channels, 8 bits) is written; any other description leaves the
/// writer invalid. Failures print a line on standard output and make
/// valid() false for good; a file already partly written stays on disk.
class ScanLineWriter {
public:
    /// Opens the file (path in UTF-8) and writes the PNG header.
    ScanLineWriter(const vxString::IString& path, const SourceImgInfo& info);
    ~ScanLineWriter();
    ScanLineWriter(const ScanLineWriter&) = delete;
    ScanLineWriter& operator=(const ScanLineWriter&) = delete;

    /// No error so far.
    bool valid() const;
    /// Appends one row of width x 4 bytes; nothing once invalid.
    void write(const void* row);
    /// Ends the file and flushes it; a failed flush makes the writer invalid.
    void finish();

private:
    std::unique_ptr<PNGScanLineWriter> mImpl;
};

}  // namespace vxImage
